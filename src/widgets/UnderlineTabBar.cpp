/*
 * Paints a QTabBar entirely by itself: a faint baseline across the bottom, then each tab's label
 * centred in its tabRect. The current tab gets a demi-bold label in the accent colour, a short
 * rounded underline and, when focus marks show, a dashed focus rectangle. Tab sizes are measured
 * in the demi-bold font, so a tab keeps its width when it becomes the selected one.
 */
#include "widgets/UnderlineTabBar.h"

#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"

#include <QPainter>

UnderlineTabBar::UnderlineTabBar(const QColor &accent, QWidget *parent)
    : QTabBar(parent)
    , m_accent(accent)
{
    // Expanding tabs share out the whole bar's width; with no base and document mode, Qt draws no
    // frame of its own under the custom painting.
    setExpanding(true);
    setDrawBase(false);
    setDocumentMode(true);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    // A fixed 15 px size, the font that tabSizeHint measures and paintEvent draws in.
    f.setPixelSize(15);
    setFont(f);
}

void UnderlineTabBar::setIdleColor(const QColor &color)
{
    m_idle = color;
    update();
}

QSize UnderlineTabBar::tabSizeHint(int index) const
{
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(bold);
    // The bold width plus 16 px on each side, and the line height plus 22: a label 40 px wide in
    // bold asks for a 72 px tab.
    return {metrics.horizontalAdvance(tabText(index)) + 32, metrics.height() + 22};
}

void UnderlineTabBar::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(
        QPen(m_idle.isValid() ? QColor(m_idle.red(), m_idle.green(), m_idle.blue(), 60) : scheme.outlineVariant, 1));
    // Half a pixel up, so the 1 px line falls exactly on the last pixel row and is not smeared
    // over two.
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    for (int i = 0; i < count(); ++i) {
        const QRect box = tabRect(i);
        const bool selected = i == currentIndex();
        QFont f = font();
        f.setWeight(selected ? QFont::DemiBold : QFont::Normal);
        painter.setFont(f);
        painter.setPen(selected ? m_accent : (m_idle.isValid() ? m_idle : scheme.onSurfaceVariant));
        painter.drawText(box, Qt::AlignCenter, tabText(i));
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_accent);
            // Inset 12 px on each side and 3 px tall at the tab's bottom: a 72 px tab gets a 48 px
            // underline.
            painter.drawRoundedRect(QRectF(box.left() + 12, box.bottom() - 2, box.width() - 24, 3), 1.5, 1.5);
        }
        if (selected && FocusMarks::shows(this)) {
            painter.setPen(QPen(AppTheme::focusRing(scheme), 1, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box.adjusted(4, 4, -5, -6));
        }
    }
}
