#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

// The shadow of a rounded rectangle, moved by `offset` and blurred by
// `blurRadius` (about twice the Gaussian sigma): layers that fade from the
// edge outwards, which is close enough at these sizes and costs no image.
void paintSoftShadow(QPainter &painter, const QRectF &box, qreal radius, const QColor &color, QPointF offset,
                     qreal blurRadius);
