/*
 * Paints a fixed-size square widget: a rounded square filled with a settable background colour,
 * with a white book icon centred on it.
 */
#include "widgets/AppMark.h"

#include "theme/AppTheme.h"
#include "widgets/MaterialIcons.h"

#include <QPainter>
#include <QPainterPath>

AppMark::AppMark(int size, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_radius(radius)
    , m_background(AppTheme::brand())
{
    setFixedSize(size, size);
}

void AppMark::setBackground(const QColor &color)
{
    // An unchanged colour returns early, so no repaint is queued.
    if (color == m_background)
        return;
    m_background = color;
    update();
}

void AppMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    square.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(square, m_background);
    // The icon takes 60 % of the square, as a 24 px icon in a 40 px box.
    const qreal icon = m_size * 0.6;
    // For the default size 40 the icon is 24 wide, leaving (40 - 24) / 2 = 8 on every side.
    const QRectF iconRect((m_size - icon) / 2, (m_size - icon) / 2, icon, icon);
    MaterialIcons::paint(painter, iconRect, QStringLiteral("menu_book"), Qt::white);
}
