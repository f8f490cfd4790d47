/*
 * Paints its source as a pixmap scaled about its centre and faded, and draws it unchanged at scale
 * 1 and full opacity. Both setters skip near-equal values and then schedule a repaint. setScale
 * also refreshes the bounding rect, which boundingRectFor widens when the scale is above 1.
 */
#include "pages/culturequiz/ScaleEffect.h"

#include <QPainter>

ScaleEffect::ScaleEffect(QObject *parent)
    : QGraphicsEffect(parent)
{
}

void ScaleEffect::setScale(qreal scale)
{
    if (qFuzzyCompare(m_scale, scale))
        return;
    m_scale = scale;
    updateBoundingRect();
    update();
}

void ScaleEffect::setOpacity(qreal opacity)
{
    if (qFuzzyCompare(m_opacity, opacity))
        return;
    m_opacity = opacity;
    update();
}

QRectF ScaleEffect::boundingRectFor(const QRectF &sourceRect) const
{
    // An overshooting pop grows past the widget; leave it room.
    const qreal grow = qMax<qreal>(0, m_scale - 1);
    // A 200 by 50 source at scale 1.1 has a grow of 0.1. It gains 10 pixels on the left and right
    // and 2.5 at the top and bottom. Scales below 1 leave it unchanged.
    return sourceRect.adjusted(-sourceRect.width() * grow / 2, -sourceRect.height() * grow / 2,
                               sourceRect.width() * grow / 2, sourceRect.height() * grow / 2);
}

void ScaleEffect::draw(QPainter *painter)
{
    if (qFuzzyCompare(m_scale, 1.0) && m_opacity >= 1.0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    const QSizeF size = pixmap.deviceIndependentSize();
    const QPointF centre(offset.x() + size.width() / 2, offset.y() + size.height() / 2);
    painter->save();
    // The opacity is clamped to 0–1 and multiplied with the painter's own.
    painter->setOpacity(painter->opacity() * qBound(0.0, m_opacity, 1.0));
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(centre);
    painter->scale(m_scale, m_scale);
    // The pixmap is drawn centred on the origin, which has been moved to the source's centre.
    painter->drawPixmap(QPointF(-size.width() / 2, -size.height() / 2), pixmap);
    painter->restore();
}
