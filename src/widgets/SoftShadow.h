#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

// The shadow of a rounded rectangle, moved by `offset` and blurred by
// `blurRadius` (about twice the Gaussian sigma): layers that fade from the
// edge outwards, which is close enough at these sizes. The layers of a shape
// are drawn once into a small image kept for the next paint (a dozen
// antialiased fills cost milliseconds on every repaint of the mascot); a
// scaled or rotated painter, or a fractional device pixel ratio, gets the
// layers drawn straight.
void paintSoftShadow(QPainter &painter, const QRectF &box, qreal radius, const QColor &color, QPointF offset,
                     qreal blurRadius);
