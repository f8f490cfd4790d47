/*
 * Building blocks of the statistics page. StatsPanel and StatBox paint their own rounded
 * backgrounds. StatTile is a push button whose look comes from a style sheet rebuilt by restyle().
 * AchievementBanner paints itself entirely, and statsPanelHeader builds a title row. The tile and
 * the box keep their icon pixmap and label colours in step with the theme by restyling when the
 * palette changes. The banner also records where it painted its texts and icons in dynamic
 * properties, so those rectangles must track the drawing code.
 */
#include "pages/stats/StatsParts.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/FillColors.h"
#include "widgets/FocusMarks.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal kPanelRadius = 16;

// Labels on a tile ignore the mouse, so presses and hovers over the icon, value or caption reach
// the StatTile button underneath.
QLabel *passiveLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

StatsPanel::StatsPanel(QWidget *parent)
    : QWidget(parent)
{
}

void StatsPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::schemeFor(this).surfaceContainerLow);
    // The half-pixel inset keeps the antialiased rounded edge inside the widget rectangle.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kPanelRadius, kPanelRadius);
}

// Without a trailing label the row holds just the title and a stretch. If one is given, it is
// reparented into the header and restyled as muted 13 px text; the caller keeps the pointer and
// can change its text later.
QWidget *statsPanelHeader(const QString &title, QLabel *trailing, QWidget *parent)
{
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QLabel(title, header);
    setSizedFont(heading, 16, QFont::Bold);
    row->addWidget(heading);
    row->addStretch(1);
    if (trailing) {
        trailing->setParent(header);
        trailing->setForegroundRole(QPalette::PlaceholderText);
        setSizedFont(trailing, 13);
        row->addWidget(trailing);
    }
    return header;
}

// The labels are only children of this button. Naming them from `key` lets each part of a tile be
// found separately, for example a "words" key gives "wordsTile", "wordsCount" and "wordsLabel".
StatTile::StatTile(const QString &key, const QString &icon, const QString &label, const QColor &color, QWidget *parent)
    : QPushButton(parent)
    , m_icon(icon)
    , m_color(color)
{
    setObjectName(key + QStringLiteral("Tile"));
    setMinimumHeight(104);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 12, 6, 12);
    column->setSpacing(4);
    m_iconLabel = passiveLabel(QString(), this);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(m_iconLabel);
    m_value = passiveLabel(QStringLiteral("0"), this);
    m_value->setObjectName(key + QStringLiteral("Count"));
    m_value->setAlignment(Qt::AlignCenter);
    setSizedFont(m_value, 22, QFont::Bold);
    column->addWidget(m_value);
    m_label = passiveLabel(label, this);
    m_label->setObjectName(key + QStringLiteral("Label"));
    m_label->setAlignment(Qt::AlignCenter);
    setSizedFont(m_label, 12);
    column->addWidget(m_label);
    // Called last so restyle() runs once all three labels exist. It also leaves every new tile
    // non-interactive until a caller opts in.
    setInteractive(false);
}

void StatTile::setValue(const QString &value)
{
    m_value->setText(value);
}

QString StatTile::value() const
{
    return m_value->text();
}

void StatTile::setInteractive(bool interactive)
{
    m_interactive = interactive;
    setCursor(interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(interactive ? Qt::StrongFocus : Qt::NoFocus);
    // Rebuilds the style sheet, because the hover and focus rules are only added for interactive
    // tiles.
    restyle();
}

void StatTile::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // The m_label check skips palette changes that arrive before the constructor has created the
    // labels, when restyle() would dereference null pointers.
    if (m_label && event->type() == QEvent::PaletteChange
        && int(AppTheme::schemeFor(this).brightness) != m_styledBrightness)
        restyle();
}

void StatTile::restyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_styledBrightness = int(scheme.brightness);
    const TagColors colors = AppColors::tag(scheme, m_color);
    const QString name = objectName();
    // Each selector targets this button's object name, so the background and border rules do not
    // cascade into the child labels. The transparent 2 px border reserves the space the focus
    // border uses, so showing focus does not shift the contents.
    QString sheet = QStringLiteral(
                        "QPushButton#%1 { background: %2; border: 2px solid transparent; border-radius: 16px; }")
                        .arg(name, colors.background.name());
    if (m_interactive) {
        // Only interactive tiles get a hover colour (the tile colour composited over the surface
        // at 0.26) and a focus border. The border appears when the dynamic property focusMark is
        // "true".
        sheet +=
            QStringLiteral(
                "QPushButton#%1:hover { background: %2; } QPushButton#%1[focusMark=\"true\"] { border-color: %3; }")
                .arg(name, AppColors::composite(m_color, 0.26, scheme.surface).name(),
                     AppTheme::focusRing(scheme).name());
    }
    setStyleSheet(sheet);
    // The icon is rasterised in the tag text colour, so it is redrawn on each restyle instead of
    // following the palette by itself.
    m_iconLabel->setPixmap(MaterialIcons::pixmap(m_icon, colors.text, 22));
    setLabelColor(m_value, colors.text);
    setLabelColor(m_label, scheme.onSurfaceVariant);
}

StatBox::StatBox(const QString &name, const QString &icon, const QString &label, const QColor &color, bool large,
                 QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 10, 8, 10);
    column->setSpacing(2);
    m_iconLabel = new QLabel(this);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(m_iconLabel);
    m_value = new QLabel(QStringLiteral("0"), this);
    m_value->setObjectName(name);
    m_value->setAlignment(Qt::AlignCenter);
    setSizedFont(m_value, large ? 20 : 15, QFont::Bold);
    column->addWidget(m_value);
    m_label = new QLabel(label, this);
    m_label->setAlignment(Qt::AlignCenter);
    setSizedFont(m_label, 12);
    column->addWidget(m_label);
    // Unlike StatTile, this box sets no style sheet. restyle() only sets the pixmap and label
    // colours, and the background is painted directly from m_color.
    restyle();
}

void StatBox::setValue(const QString &value)
{
    m_value->setText(value);
}

QString StatBox::value() const
{
    return m_value->text();
}

void StatBox::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Restyles on every palette change once the labels exist, without the brightness check
    // StatTile needs against its own style sheet.
    if (m_label && event->type() == QEvent::PaletteChange)
        restyle();
}

void StatBox::restyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const TagColors colors = AppColors::tag(scheme, m_color);
    m_iconLabel->setPixmap(MaterialIcons::pixmap(m_icon, colors.text, 20));
    // Both label colours go through AppColors::readable against the tint background that
    // paintEvent fills, so the value and caption follow the same background.
    setLabelColor(m_value, AppColors::readable(colors.text, colors.background));
    setLabelColor(m_label, AppColors::readable(scheme.onSurfaceVariant, colors.background));
}

void StatBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The tint is looked up again at paint time from the current scheme rather than cached, so a
    // theme change needs no extra state here.
    painter.setBrush(AppColors::tag(AppTheme::schemeFor(this), m_color).background);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

AchievementBanner::AchievementBanner(QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("achievementBanner"));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("学习成就"));
    // Without WA_Hover the widget would not repaint on entering or leaving, and the
    // hover-dependent gradient start would go stale.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

QSize AchievementBanner::sizeHint() const
{
    return {400, 84};
}

void AchievementBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Amber to orange, both ends deep enough for the white lines on them
    // (the second line is a touch see-through).
    const QColor lineInk(255, 255, 255, 225);
    // Both gradient ends pass through FillColors::behind with the line ink. The hovered start is
    // first lightened to 108% and then adjusted again, so hovering cannot push it past that limit.
    const QColor from = FillColors::behind(AccentColors::amber, lineInk);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, underMouse() ? FillColors::behind(from.lighter(108), lineInk) : from);
    gradient.setColorAt(1, FillColors::behind(AccentColors::orange, lineInk));
    painter.setBrush(gradient);
    // A focus ring is stroked only while FocusMarks reports it should show; otherwise the card has
    // no outline.
    painter.setPen(FocusMarks::shows(this) ? QPen(AppTheme::focusRing(AppTheme::schemeFor(this)), 2) : QPen(Qt::NoPen));
    painter.drawRoundedRect(box, kPanelRadius, kPanelRadius);

    const qreal iconBox = 48;
    const QRectF badge(box.left() + 18, box.center().y() - iconBox / 2, iconBox, iconBox);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 56));
    painter.drawEllipse(badge);
    MaterialIcons::paint(painter, badge.adjusted(10, 10, -10, -10), QStringLiteral("emoji_events"), Qt::white);

    // The text starts 16 px right of the 48 px badge, 83 px in with the one-pixel inset. The text
    // width subtracts a further 48 px to keep clear of the arrow painted 38 px from the right
    // edge. At the 400 px hint that leaves 398 − 83 − 48 = 267 px.
    const qreal textLeft = badge.right() + 16;
    QFont titleFont = font();
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(textLeft, box.top() + 16, box.width() - textLeft - 48, 26),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("学习成就"));
    QFont lineFont = font();
    lineFont.setPixelSize(13);
    painter.setFont(lineFont);
    painter.setPen(lineInk);
    painter.drawText(QRectF(textLeft, box.top() + 44, box.width() - textLeft - 48, 22),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("解锁成就，获得奖励"));
    const QRectF arrow(box.right() - 38, box.center().y() - 10, 20, 20);
    MaterialIcons::paint(painter, arrow, QStringLiteral("arrow_forward_ios"), Qt::white);
    // Where the texts and icons are painted, for the checks that read them.
    setProperty("paintedTextRects",
                QVariantList{QRectF(textLeft, box.top() + 16, box.width() - textLeft - 48, 26).toAlignedRect(),
                             QRectF(textLeft, box.top() + 44, box.width() - textLeft - 48, 22).toAlignedRect()});
    setProperty("paintedIconRects",
                QVariantList{badge.adjusted(10, 10, -10, -10).toAlignedRect(), arrow.toAlignedRect()});
}
