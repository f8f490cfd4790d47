#include "widgets/SoftShadow.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>

void paintSoftShadow(QPainter &painter, const QRectF &box, qreal radius, const QColor &color, QPointF offset,
                     qreal blurRadius)
{
    const int steps = std::max(2, qCeil(blurRadius));
    const qreal reach = 0.65 * blurRadius;
    // Layers stack up to the colour's own alpha where all of them overlap.
    QColor layer = color;
    layer.setAlphaF(1.0 - std::pow(1.0 - color.alphaF(), 1.0 / steps));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(layer);
    for (int i = 0; i < steps; ++i) {
        const qreal spread = reach - 2 * reach * i / (steps - 1);
        const QRectF rect = box.translated(offset).adjusted(-spread, -spread, spread, spread);
        const qreal r = std::max<qreal>(0, radius + spread);
        painter.drawRoundedRect(rect, r, r);
    }
    painter.restore();
}
