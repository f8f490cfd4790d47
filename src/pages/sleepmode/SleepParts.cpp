/*
 * Paints the sleep mode's custom controls and preview rows: chips in three styles, large mode
 * buttons, round icon control buttons and single-line word rows. Each class keeps a few flags and
 * a colour, and works out its look at paint time from the widget's theme scheme, so a palette
 * change needs only a repaint. A SleepChip's size depends on its selection and icon, so
 * setSelected and setIconName also call updateGeometry to make the layout measure it again.
 * SleepPreviewRow computes one Layout from the current width and uses it both for painting and for
 * reporting the shown text, so the two always agree.
 */
#include "pages/sleepmode/SleepParts.h"

#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kSleepChipHeight = 34;
constexpr int kSleepChipPadX = 14;
constexpr int kChipIcon = 16;
constexpr int kModeHeight = 76;
constexpr int kControlCircle = 64;
constexpr int kControlIcon = 32;
constexpr int kRowPad = 12;
constexpr int kOrdinalWidth = 30;
constexpr int kRowGap = 16;
// Below this the definition is left out rather than shown as a lone ellipsis.
constexpr int kLeastDefinition = 24;

// Takes the colour by value, so the caller's own colour keeps its alpha.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}
} // namespace

SleepChip::SleepChip(const QString &label, Style style, const QColor &color, QWidget *parent)
    : QAbstractButton(parent)
    , m_style(style)
    , m_color(color)
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // Only the Fill style widens with its layout; the other styles keep the width that sizeHint
    // gives.
    setSizePolicy(style == Style::Fill ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Action chips start with the done_all icon, which setIconName can replace or clear.
    if (style == Style::Action)
        m_iconName = QStringLiteral("done_all");
}

void SleepChip::setSelected(bool selected)
{
    // Returns early on an unchanged value, so a repeated call triggers no re-layout or repaint.
    if (selected == m_selected)
        return;
    m_selected = selected;
    // Geometry changes as well as paint, because a selected Tint chip gains a check icon and grows
    // wider.
    updateGeometry();
    update();
}

void SleepChip::setIconName(const QString &name)
{
    m_iconName = name;
    updateGeometry();
    update();
}

QSize SleepChip::sizeHint() const
{
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    // Measured at demi-bold whatever the state, so the text part of the width is the same whether
    // or not the chip is selected.
    int width = QFontMetrics(bold).horizontalAdvance(text()) + 2 * kSleepChipPadX;
    // Must match the same test in paintEvent. For example, 40 px of text in a selected Tint chip
    // gives 40 + 28 + 20 = 88 px wide and 34 high.
    const bool withIcon = (m_style == Style::Tint && m_selected) || (m_style == Style::Action && !m_iconName.isEmpty());
    if (withIcon)
        width += kChipIcon + 4;
    return {width, kSleepChipHeight};
}

QSize SleepChip::minimumSizeHint() const
{
    // A Fill chip may shrink to its text plus 8 px, measured in the normal font; the other styles
    // never go below their full hint.
    return m_style == Style::Fill ? QSize(QFontMetrics(font()).horizontalAdvance(text()) + 8, kSleepChipHeight)
                                  : sizeHint();
}

void SleepChip::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    // The default look for unselected Fill and Tint chips. Hovering lifts the fill one container
    // level, which relies on WA_Hover being set in the constructor.
    QColor fill = underMouse() ? scheme.surfaceContainerHighest : scheme.surfaceContainerHigh;
    QPen border(scheme.outlineVariant, 1);
    QColor ink = scheme.onSurface;
    // The Action style ignores selection for colour: surface fill, with the border at 60% of the
    // chip colour and the text in the chip colour.
    if (m_style == Style::Action) {
        fill = scheme.surface;
        border = QPen(withAlpha(m_color, 0.6), 1);
        ink = m_color;
    } else if (m_selected && m_style == Style::Tint) {
        // A translucent fill of the chip colour: 32% alpha on a dark surface (lightness under 0.5)
        // and 16% on a light one, with a 1.5 px solid border.
        fill = withAlpha(m_color, scheme.surface.lightnessF() < 0.5 ? 0.32 : 0.16);
        border = QPen(m_color, 1.5);
        ink = scheme.onSurface;
    } else if (m_selected) {
        fill = m_color;
        border = QPen(Qt::NoPen);
        ink = Qt::white;
    }
    // The focus ring replaces whatever border the style chose above.
    if (FocusMarks::shows(this))
        border = QPen(AppTheme::focusRing(scheme), 2);
    painter.setPen(border);
    painter.setBrush(fill);
    // Fill chips get 10 px corners; the other styles are pills with a radius of half the height.
    painter.drawRoundedRect(box, m_style == Style::Fill ? 10 : box.height() / 2,
                            m_style == Style::Fill ? 10 : box.height() / 2);

    QFont f = font();
    f.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    painter.setFont(f);
    const bool withIcon = (m_style == Style::Tint && m_selected) || (m_style == Style::Action && !m_iconName.isEmpty());
    const int textWidth = QFontMetrics(f).horizontalAdvance(text());
    const int contentWidth = textWidth + (withIcon ? kChipIcon + 4 : 0);
    // The text and the optional icon are centred together as one block, so x starts at half of the
    // leftover width.
    int x = (width() - contentWidth) / 2;
    if (withIcon) {
        const QString icon = m_style == Style::Tint ? QStringLiteral("check") : m_iconName;
        const QColor iconColor = m_style == Style::Tint ? m_color : ink;
        MaterialIcons::paint(painter, QRectF(x, (height() - kChipIcon) / 2.0, kChipIcon, kChipIcon), icon, iconColor);
        x += kChipIcon + 4;
    }
    painter.setPen(ink);
    painter.drawText(QRect(x, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void SleepChip::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // Repaints on a palette change because the colours are looked up only inside paintEvent.
    if (event->type() == QEvent::PaletteChange)
        update();
}

SleepModeButton::SleepModeButton(const QString &iconName, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_iconName(iconName)
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SleepModeButton::setCurrent(bool current)
{
    if (current == m_current)
        return;
    m_current = current;
    update();
}

QSize SleepModeButton::sizeHint() const
{
    return {140, kModeHeight};
}

void SleepModeButton::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor accent = AppTheme::brand();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal penWidth = m_current ? 2.5 : 1;
    // Inset by the pen width, 2.5 px when current and 1 px otherwise, so the thicker border stays
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(penWidth, penWidth, -penWidth, -penWidth);
    QPen border(m_current ? accent : scheme.outlineVariant, penWidth);
    if (FocusMarks::shows(this))
        border = QPen(AppTheme::focusRing(scheme), 2);
    painter.setPen(border);
    painter.setBrush(m_current ? accent : scheme.surfaceContainerHigh);
    painter.drawRoundedRect(box, 14, 14);
    const QColor ink = m_current ? QColor(Qt::white) : scheme.onSurfaceVariant;
    // A 28 px icon 12 px from the top, with the label in the band from 44 to 68 px, inside the 76
    // px height that sizeHint gives.
    MaterialIcons::paint(painter, QRectF((width() - 28) / 2.0, 12, 28, 28), m_iconName, ink);
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(m_current ? QFont::Bold : QFont::Medium);
    painter.setFont(f);
    painter.setPen(ink);
    painter.drawText(QRect(0, 44, width(), 24), Qt::AlignCenter, text());
}

void SleepModeButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}

// The first icon, label and colour go through set, the same path that later updates take.
SleepControlButton::SleepControlButton(const QString &iconName, const QString &label, const QColor &color,
                                       QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    set(iconName, label, color);
}

void SleepControlButton::set(const QString &iconName, const QString &label, const QColor &color)
{
    // Replaces all three values at once and repaints; the label also becomes the accessible name.
    m_iconName = iconName;
    m_color = color;
    setText(label);
    setAccessibleName(label);
    update();
}

QSize SleepControlButton::sizeHint() const
{
    // 96 px wide, and the 64 px circle plus 34 px for the label below it, 98 px high in all.
    return {96, kControlCircle + 34};
}

void SleepControlButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle((width() - kControlCircle) / 2.0, 2, kControlCircle, kControlCircle);
    // With focus, the outline becomes full-opacity and 2.5 px in place of the 55%, 1.5 px one; the
    // fill is always the colour at 22%.
    painter.setPen(QPen(withAlpha(m_color, FocusMarks::shows(this) ? 1.0 : 0.55), FocusMarks::shows(this) ? 2.5 : 1.5));
    painter.setBrush(withAlpha(m_color, 0.22));
    painter.drawEllipse(circle);
    MaterialIcons::paint(painter,
                         QRectF(circle.center().x() - kControlIcon / 2.0, circle.center().y() - kControlIcon / 2.0,
                                kControlIcon, kControlIcon),
                         m_iconName, m_color);
    QFont f = font();
    f.setPixelSize(14);
    painter.setFont(f);
    // The label is white at 80% alpha rather than a scheme colour, unlike the chips and mode
    // buttons.
    painter.setPen(withAlpha(QColor(Qt::white), 0.8));
    painter.drawText(QRect(0, kControlCircle + 8, width(), 22), Qt::AlignCenter, text());
}

// The ordinal is stored already formatted with a trailing dot, and newlines in the definition
// become spaces, since both are painted on a single line.
SleepPreviewRow::SleepPreviewRow(int ordinal, const QString &text, const QString &definition, bool divider,
                                 QWidget *parent)
    : QWidget(parent)
    , m_ordinal(QString::number(ordinal) + QLatin1Char('.'))
    , m_text(text)
    , m_definition(QString(definition).replace(QLatin1Char('\n'), QLatin1Char(' ')))
    , m_divider(divider)
{
    setObjectName(QStringLiteral("previewRow"));
    setFixedHeight(rowHeight);
    setAccessibleName(m_ordinal + QLatin1Char(' ') + text);
}

QFont SleepPreviewRow::plainFont() const
{
    QFont f = font();
    f.setPixelSize(14);
    return f;
}

QFont SleepPreviewRow::boldFont() const
{
    QFont f = plainFont();
    f.setWeight(QFont::DemiBold);
    return f;
}

SleepPreviewRow::Layout SleepPreviewRow::layoutAt(int width) const
{
    Layout layout;
    layout.ordinal = QRect(kRowPad, 0, kOrdinalWidth, rowHeight);
    const int textLeft = layout.ordinal.right() + 4;
    // Room for the word after the ordinal column and a 4 px gap, clamped so it never goes
    // negative.
    const int available = std::max(0, width - textLeft - kRowPad);
    // Whole pixels rounded up, so the word's own width never cuts its last letter.
    const int needed = int(std::ceil(QFontMetricsF(boldFont()).horizontalAdvance(m_text))) + 1;
    // The word takes what it needs, up to all of the room. At width 300 the text starts at 45 and
    // has 243 px, so an 80 px word ends at 124, and the definition starts at 141 with 147 px.
    const int textWidth = std::min(needed, available);
    layout.text = QRect(textLeft, 0, textWidth, rowHeight);
    // Elided only when it does not fit, so a word that fits is never measured by elidedText.
    layout.shownText = needed <= available ? m_text
                                           : QFontMetrics(boldFont()).elidedText(m_text, Qt::ElideRight, textWidth);
    const int left = layout.text.right() + 1 + kRowGap;
    const int room = width - kRowPad - left;
    // When the definition is empty or its room is under kLeastDefinition, its rect and text stay
    // empty and paintEvent skips it.
    if (!m_definition.isEmpty() && room >= kLeastDefinition) {
        layout.definition = QRect(left, 0, room, rowHeight);
        layout.shownDefinition = QFontMetrics(plainFont()).elidedText(m_definition, Qt::ElideRight, room);
    }
    return layout;
}

QString SleepPreviewRow::shownText() const
{
    // Recomputed from the current width rather than cached, so it matches what the next paint
    // draws.
    return layoutAt(width()).shownText;
}

QString SleepPreviewRow::shownDefinition() const
{
    return layoutAt(width()).shownDefinition;
}

void SleepPreviewRow::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const Layout layout = layoutAt(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(plainFont());
    painter.setPen(scheme.onSurfaceVariant);
    painter.drawText(layout.ordinal, Qt::AlignVCenter | Qt::AlignLeft, m_ordinal);
    painter.setFont(boldFont());
    painter.setPen(scheme.onSurface);
    painter.drawText(layout.text, Qt::AlignVCenter | Qt::AlignLeft, layout.shownText);
    if (!layout.shownDefinition.isEmpty()) {
        painter.setFont(plainFont());
        painter.setPen(scheme.onSurfaceVariant);
        // Right-aligned, so a short definition sits against the row's right padding.
        painter.drawText(layout.definition, Qt::AlignVCenter | Qt::AlignRight, layout.shownDefinition);
    }
    if (m_divider) {
        painter.setPen(QPen(scheme.outlineVariant, 1));
        // At height - 0.5, the 1 px line lands on the last pixel row instead of straddling two.
        painter.drawLine(QPointF(kRowPad, height() - 0.5), QPointF(width() - kRowPad, height() - 0.5));
    }
}
