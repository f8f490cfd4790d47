/*
 * Paints a PressableChip itself from a selected flag: a rounded box, a dashed focus ring when
 * shown, and the centred text. Selected uses an indigo fill and white semi-bold text; unselected
 * uses the surface fill with an outline.
 */
#include "pages/dailyexpression/PhraseChip.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/Labels.h"

#include <QPainter>

namespace {
constexpr int kPhrasePadX = 16;
constexpr int kPhrasePadY = 8;
} // namespace

PhraseChip::PhraseChip(const QString &text, QWidget *parent)
    : PressableChip(text, parent)
{
    setObjectName(QStringLiteral("phraseChip"));
}

void PhraseChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QFont PhraseChip::labelFont(bool selected) const
{
    return sizedFont(font(), 14, selected ? QFont::DemiBold : QFont::Normal);
}

QSize PhraseChip::sizeHint() const
{
    const QFontMetrics metrics(labelFont(true));
    // The size is always measured with the semi-bold font, so selecting a chip does not change its
    // width or reflow the row. For example, a 60-pixel label gives a width of 92.
    return {metrics.horizontalAdvance(text()) + 2 * kPhrasePadX, metrics.height() + 2 * kPhrasePadY};
}

void PhraseChip::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel outline inside the widget and sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(m_selected ? AccentColors::indigo : scheme.outlineVariant, 1));
    painter.setBrush(m_selected ? AccentColors::indigo : scheme.surfaceContainerLow);
    painter.drawRoundedRect(box, 10, 10);
    if (FocusMarks::shows(this)) {
        // On the indigo fill the focus ring is white, so it stays visible.
        painter.setPen(QPen(m_selected ? QColor(Qt::white) : AppTheme::focusRing(scheme), 1.2, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(3, 3, -3, -3), 7, 7);
    }
    painter.setFont(labelFont(m_selected));
    painter.setPen(m_selected ? QColor(Qt::white) : scheme.onSurface);
    painter.drawText(box, Qt::AlignCenter, text());
}
