/*
 * Paints one row of the shortcut list as a button: the action's icon, its label over a subtitle
 * naming the default, and a chip with the bound key. refresh reads the binding from StudyShortcuts
 * and shows a reset button left of the chip only for a customized binding; pressing it emits
 * resetRequested with the row's action. chipRect sizes the chip from the badge text, and
 * placeReset, the resize handler and the painting all place things from it, so refresh must run
 * after a binding changes.
 */
#include "pages/shortcuts/ShortcutRow.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"
#include "widgets/NavRow.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {
constexpr int kHeight = 64;
constexpr int kPadding = 16;
constexpr int kActionIconSize = 22;
constexpr qreal kChipMinWidth = 46;
constexpr qreal kChipHeight = 30;

// Each action maps to a Material icon name; a value outside the enum gets an empty name.
QString actionIcon(StudyAction action)
{
    switch (action) {
    case StudyAction::prev:
        return QStringLiteral("arrow_back");
    case StudyAction::next:
        return QStringLiteral("arrow_forward");
    case StudyAction::showDetail:
        return QStringLiteral("unfold_more");
    case StudyAction::addWordBook:
        return QStringLiteral("bookmark_add_outlined");
    case StudyAction::addReview:
        return QStringLiteral("replay");
    case StudyAction::markRemembered:
        return QStringLiteral("check_circle_outline");
    case StudyAction::markMastered:
        return QStringLiteral("star_border");
    case StudyAction::speak:
        return QStringLiteral("volume_up_outlined");
    }
    return {};
}

// One font serves both chipRect's measuring and the chip's painting, so the measured width fits
// the drawn badge.
QFont chipFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    return font;
}
} // namespace

ShortcutRow::ShortcutRow(StudyAction action, QWidget *parent)
    : QAbstractButton(parent)
    , m_action(action)
{
    setObjectName(QStringLiteral("shortcutRow"));
    // The action's name is stored as the dynamic property "studyAction" on the row.
    setProperty("studyAction", StudyActions::name(action));
    setText(StudyActions::label(action));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);

    m_reset = new QToolButton(this);
    m_reset->setObjectName(QStringLiteral("resetOneButton"));
    m_reset->setToolTip(QStringLiteral("恢复默认"));
    m_reset->setAutoRaise(true);
    m_reset->setIconSize(QSize(18, 18));
    m_reset->setFixedSize(30, 30);
    // The reset button starts hidden; refresh shows it only while the binding is customized.
    m_reset->hide();
    connect(m_reset, &QToolButton::clicked, this, [this] { emit resetRequested(m_action); });
    // refresh uses the reset button's size and visibility, so it runs after the button is built.
    refreshIcons();
    refresh();
}

void ShortcutRow::refresh()
{
    const StudyShortcuts &shortcuts = StudyShortcuts::instance();
    m_badge = StudyShortcuts::keyBadge(shortcuts.keyFor(m_action));
    m_customized = shortcuts.isCustomized(m_action);
    // The accessible description joins the subtitle and the key badge with a full-width comma.
    setAccessibleDescription(subtitle() + QStringLiteral("，") + m_badge);
    m_reset->setVisible(m_customized);
    // The badge may have changed the chip's width, so the reset button is placed again.
    placeReset();
    update();
}

QString ShortcutRow::subtitle() const
{
    if (!m_customized)
        return QStringLiteral("默认绑定");
    // A customized row shows its default key, the default-key badge after a "默认：" prefix.
    return QStringLiteral("默认：") + StudyShortcuts::keyBadge(StudyActions::defaultKey(m_action));
}

QSize ShortcutRow::sizeHint() const
{
    return {360, kHeight};
}

QRectF ShortcutRow::chipRect() const
{
    const qreal textWidth = QFontMetricsF(chipFont(font())).horizontalAdvance(m_badge);
    // The chip is the badge text plus 10 pixels on each side, at least 46 wide: an 18-pixel badge
    // gives 46, a 40-pixel one gives 60.
    const qreal width = qMax(kChipMinWidth, textWidth + 20);
    // The chip is right-aligned 16 pixels from the edge and vertically centred: in the 64-pixel
    // row a 30-pixel chip starts at 17.
    return {this->width() - kPadding - width, (height() - kChipHeight) / 2, width, kChipHeight};
}

void ShortcutRow::placeReset()
{
    const QRectF chip = chipRect();
    // The button sits 8 pixels left of the chip and vertically centred; with a 360-wide row and a
    // 46-wide chip, the chip starts at 298 and the button at 260.
    m_reset->move(int(chip.left()) - 8 - m_reset->width(), (height() - m_reset->height()) / 2);
}

void ShortcutRow::refreshIcons()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_reset->setIcon(MaterialIcons::icon(QStringLiteral("undo"), scheme.onSurfaceVariant));
    m_reset->setStyleSheet(FocusMarks::flatIconButtonSheet(QStringLiteral("resetOneButton"), scheme));
}

void ShortcutRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // The chip is anchored to the right edge, so a resize moves it and the button must follow.
    placeReset();
}

void ShortcutRow::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // The icon colour and style sheet come from the scheme, so they are rebuilt when the palette
    // or style changes.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshIcons();
}

void ShortcutRow::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased rounded edge and the focus stroke inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    QColor fill = scheme.surfaceContainer;
    // Pressed rows get an 8 % on-surface tint and hovered rows 4 %; pressing takes precedence.
    if (isDown())
        fill = AppColors::composite(scheme.onSurface, 0.08, fill);
    else if (underMouse())
        fill = AppColors::composite(scheme.onSurface, 0.04, fill);
    painter.fillPath(path, fill);
    if (FocusMarks::shows(this)) {
        painter.setPen(QPen(AppTheme::focusRing(scheme), 2));
        painter.drawPath(path);
    }

    MaterialIcons::paint(painter,
                         QRectF(kPadding, box.center().y() - kActionIconSize / 2.0, kActionIconSize, kActionIconSize),
                         actionIcon(m_action), scheme.primary);

    const QRectF chip = chipRect();
    // The titles start after the padding, the 22-pixel icon and a 14-pixel gap, at 52.
    const qreal left = kPadding + kActionIconSize + 14;
    // The text stops 8 pixels before the reset button when it shows, else before the chip; with a
    // 360-wide row and a 46-wide uncustomized chip that is 290, leaving 238 pixels of text.
    const qreal right = m_customized ? m_reset->geometry().left() - 8 : chip.left() - 8;
    const qreal textWidth = right - left;
    QFont labelFont = font();
    labelFont.setPixelSize(14);
    labelFont.setWeight(QFont::DemiBold);
    QFont subFont = font();
    subFont.setPixelSize(12);
    paintRowTitles(painter, left, textWidth, box.center().y(),
                   {text(), subtitle(), labelFont, subFont, scheme.onSurface, scheme.onSurfaceVariant, 2});

    QPainterPath chipPath;
    chipPath.addRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // A customized chip is tinted and outlined in the primary colour with primary text; a default
    // one is surface-filled with a subtle outline.
    if (m_customized) {
        painter.fillPath(chipPath, AppColors::composite(scheme.primary, 0.12, scheme.surfaceContainer));
        painter.setPen(QPen(scheme.primary, 1));
    } else {
        painter.fillPath(chipPath, scheme.surface);
        painter.setPen(QPen(scheme.outlineVariant, 1));
    }
    painter.drawPath(chipPath);
    painter.setFont(chipFont(font()));
    painter.setPen(m_customized ? scheme.primary : scheme.onSurface);
    painter.drawText(chip, Qt::AlignCenter, m_badge);
}
