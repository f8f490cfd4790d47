/*
 * Fills a rounded rectangle with one colour and paints a named Material icon centred in it, in a
 * square box of iconSize measured out from the tile's centre.
 */
#include "widgets/IconTile.h"

#include "widgets/MaterialIcons.h"

#include <QPainter>
#include <QPainterPath>

void paintIconTile(QPainter &painter, const QRectF &tile, qreal radius, const QColor &fill, const QString &iconName,
                   qreal iconSize, const QColor &iconColor)
{
    QPainterPath path;
    path.addRoundedRect(tile, radius, radius);
    painter.fillPath(path, fill);
    const QPointF centre = tile.center();
    MaterialIcons::paint(painter, QRectF(centre.x() - iconSize / 2, centre.y() - iconSize / 2, iconSize, iconSize),
                         iconName, iconColor);
}
