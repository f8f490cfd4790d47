#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// Paints a Material icon of `iconSize` centred on a rounded square `tile`
// filled with `fill`, as the feature grid and the feature settings show each
// feature. Leaves the painter's pen and brush as they were.
void paintIconTile(QPainter &painter, const QRectF &tile, qreal radius, const QColor &fill, const QString &iconName,
                   qreal iconSize, const QColor &iconColor);
