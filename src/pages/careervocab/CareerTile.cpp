#include "pages/careervocab/CareerTile.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"

#include <QPainter>
#include <QPainterPath>

CareerTile::CareerTile(const QString &iconName, const QString &name, int totalWords, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(iconName)
    , m_total(totalWords)
{
    setText(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(name);
}

void CareerTile::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QString CareerTile::countText() const
{
    return QString::number(m_total) + QStringLiteral("词");
}

QSize CareerTile::sizeHint() const
{
    return {96, 98};
}

void CareerTile::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor accent = AppTheme::brand();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal border = m_selected ? 2.0 : 1.0;
    const QRectF box = QRectF(rect()).adjusted(border / 2 + 1, border / 2 + 1, -border / 2 - 1, -border / 2 - 1);
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    painter.fillPath(path,
                     m_selected ? AppColors::tag(scheme, accent).background
                                : (underMouse() ? scheme.surfaceContainerHigh : scheme.surfaceContainerLow));
    painter.setPen(QPen(m_selected ? accent : AppColors::withOpacity(scheme.outlineVariant, 0.8), border));
    painter.drawPath(path);
    if (FocusMarks::shows(this)) {
        // Inside the border, so the selected accent and the keyboard mark show together.
        painter.setPen(QPen(AppTheme::focusRing(scheme), 1.5, Qt::DashLine));
        painter.drawRoundedRect(box.adjusted(3, 3, -3, -3), 11, 11);
    }

    const QColor ink = m_selected ? accent : scheme.onSurfaceVariant;
    MaterialIcons::paint(painter, QRectF(width() / 2.0 - 14, 12, 28, 28), m_icon, ink);

    QFont nameFont = font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(m_selected ? QFont::Bold : QFont::Medium);
    painter.setFont(nameFont);
    painter.setPen(m_selected ? accent : scheme.onSurface);
    const QRect nameRect(6, 46, width() - 12, 22);
    painter.drawText(nameRect, Qt::AlignCenter,
                     QFontMetrics(nameFont).elidedText(text(), Qt::ElideRight, nameRect.width()));

    QFont countFont = font();
    countFont.setPixelSize(12);
    painter.setFont(countFont);
    painter.setPen(m_selected ? AppColors::tag(scheme, accent).text : scheme.onSurfaceVariant);
    painter.drawText(QRect(6, 68, width() - 12, 18), Qt::AlignCenter, countText());
}
