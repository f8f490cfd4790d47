/*
 * Paints the slang page's three small controls by hand: a pill chip that switches between an
 * accent fill and the scheme's highest surface container, a tab button with an icon over a label,
 * and a combo box that hides Qt's own arrow and draws one of its own. The two buttons keep only a
 * selected flag, and setSelected stores it and schedules a repaint. Nothing here clears the other
 * chips or tabs when one is selected. Colours are read from the widget's theme scheme at paint
 * time, and the dashed focus ring is drawn only when FocusMarks says it shows.
 */
#include "pages/slang/SlangControls.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"

#include <QPainter>

namespace {

} // namespace

// The font is set once here to the given pixel size at demi-bold weight, so sizeHint measures the
// text in the same font the chip paints it with.
SlangChip::SlangChip(const QString &text, const QColor &accent, int pixelSize, QWidget *parent)
    : QAbstractButton(parent)
    , m_accent(accent)
    , m_pixelSize(pixelSize)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QFont chipFont = font();
    chipFont.setPixelSize(pixelSize);
    chipFont.setWeight(QFont::DemiBold);
    setFont(chipFont);
}

// Does not compare with the old value or emit anything; setting the same state again only
// schedules another repaint.
void SlangChip::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

// Lets callers read the colour paintEvent fills with; the unselected colour is looked up from the
// widget's current scheme on every call.
QColor SlangChip::fillColor() const
{
    return m_selected ? m_accent : AppTheme::schemeFor(this).surfaceContainerHighest;
}

QSize SlangChip::sizeHint() const
{
    // Width is the text advance plus 16 px on each side, height the font's pixel size plus 10
    // above and below; a 14 px font and 40 px of text give 72 × 34.
    return {fontMetrics().horizontalAdvance(text()) + 32, m_pixelSize + 20};
}

void SlangChip::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so the 1 px outline lies wholly inside the widget instead of being
    // clipped at its edges.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(m_selected ? QPen(m_accent, 1) : QPen(scheme.outlineVariant, 1));
    painter.setBrush(fillColor());
    // A corner radius of half the height rounds both ends into a pill whatever the width.
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    if (FocusMarks::shows(this)) {
        painter.setPen(QPen(AppTheme::focusRing(scheme), 1.5, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // The dashed ring is inset 2 px and its radius cut by 2, so it follows the pill's curve
        // just inside the outline.
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), box.height() / 2 - 2, box.height() / 2 - 2);
    }
    painter.setPen(m_selected ? QColor(Qt::white) : scheme.onSurfaceVariant);
    painter.drawText(box, Qt::AlignCenter, text());
}

SlangTabButton::SlangTabButton(const QString &icon, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Fixed at the same 56 px height that sizeHint reports, while the width stretches to share the
    // switch's row with the other tabs.
    setFixedHeight(56);
}

void SlangTabButton::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void SlangTabButton::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor color = m_selected ? AppTheme::brand() : scheme.onSurfaceVariant;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // A 22 px icon, centred horizontally and 7 px below the top; the label below runs from 31 to
    // 49 px, so both fit inside the 56 px height.
    MaterialIcons::paint(painter, QRectF(box.center().x() - 11, box.top() + 7, 22, 22), m_icon, color);
    QFont labelFont = font();
    labelFont.setPixelSize(12);
    labelFont.setWeight(m_selected ? QFont::DemiBold : QFont::Medium);
    painter.setFont(labelFont);
    painter.setPen(color);
    painter.drawText(QRectF(box.left(), box.top() + 31, box.width(), 18), Qt::AlignCenter, text());
    if (FocusMarks::shows(this)) {
        painter.setPen(QPen(AppTheme::focusRing(scheme), 1.5, Qt::DashLine));
        painter.drawRoundedRect(box.adjusted(3, 3, -3, -3), 8, 8);
    }
}

ShowPicker::ShowPicker(QWidget *parent)
    : QComboBox(parent)
{
    setObjectName(QStringLiteral("showPicker"));
    setPlaceholderText(QStringLiteral("选择美剧"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Zero widths hide the native drop-down and arrow, and the 28 px right padding keeps the text
    // clear of the arrow painted in paintEvent.
    setStyleSheet(QStringLiteral("QComboBox { border: none; background: transparent; font-size: 16px;"
                                 " font-weight: 600; padding-right: 28px; }"
                                 " QComboBox::drop-down { border: none; width: 0px; }"
                                 " QComboBox::down-arrow { image: none; width: 0px; }"));
}

void ShowPicker::paintEvent(QPaintEvent *event)
{
    // The base class draws the current text first, and the arrow is then painted on top in the 28
    // px strip that the padding keeps free.
    QComboBox::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    MaterialIcons::paint(painter, QRectF(width() - 28, (height() - 24) / 2.0, 24, 24),
                         QStringLiteral("keyboard_arrow_down"), AccentColors::periwinkle);
    FocusMarks::paintRing(painter, this, QRectF(rect()), 10);
}
