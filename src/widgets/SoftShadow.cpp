#include "widgets/SoftShadow.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <list>
#include <tuple>

namespace {

void paintLayers(QPainter &painter, const QRectF &box, qreal radius, const QColor &color, qreal blurRadius)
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
        const QRectF rect = box.adjusted(-spread, -spread, spread, spread);
        const qreal r = std::max<qreal>(0, radius + spread);
        painter.drawRoundedRect(rect, r, r);
    }
    painter.restore();
}

// A drawn shadow, by everything its pixels depend on: the shape, the colour,
// the blur, the pixel ratio and where the shape starts within its first pixel.
struct Drawn
{
    qreal width;
    qreal height;
    qreal radius;
    QRgb color;
    qreal blurRadius;
    int pixelRatio;
    qreal fractionX;
    qreal fractionY;
    QImage image;

    auto key() const { return std::tie(width, height, radius, color, blurRadius, pixelRatio, fractionX, fractionY); }
};

// A few shapes are shadowed at a time (the mascot's box and its folded
// circle, a drop card): the ones drawn last are kept, up to a small size.
constexpr qsizetype keptBytes = 4 * 1024 * 1024;

const QImage &drawnShadow(const Drawn &wanted, const QRectF &area, const QRectF &box, qreal radius, const QColor &color,
                          qreal blurRadius)
{
    thread_local std::list<Drawn> kept;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->key() == wanted.key()) {
            kept.splice(kept.begin(), kept, it);
            return kept.front().image;
        }
    }
    Drawn drawn = wanted;
    const QSize pixels(qCeil((area.width() + 1) * wanted.pixelRatio), qCeil((area.height() + 1) * wanted.pixelRatio));
    drawn.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    drawn.image.setDevicePixelRatio(wanted.pixelRatio);
    drawn.image.fill(Qt::transparent);
    {
        QPainter painter(&drawn.image);
        painter.translate(QPointF(wanted.fractionX, wanted.fractionY) - area.topLeft());
        paintLayers(painter, box, radius, color, blurRadius);
    }
    kept.push_front(std::move(drawn));
    qsizetype bytes = 0;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        bytes += it->image.sizeInBytes();
        if (bytes > keptBytes && it != kept.begin()) {
            kept.erase(it, kept.end());
            break;
        }
    }
    return kept.front().image;
}

} // namespace

void paintSoftShadow(QPainter &painter, const QRectF &box, qreal radius, const QColor &color, QPointF offset,
                     qreal blurRadius)
{
    const QRectF shadowBox = box.translated(offset);
    const QPaintDevice *device = painter.device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    const QTransform &transform = painter.worldTransform();
    if (transform.type() > QTransform::TxTranslate || ratio != std::round(ratio) || ratio < 1 || !box.isValid()) {
        paintLayers(painter, shadowBox, radius, color, blurRadius);
        return;
    }
    const qreal reach = 0.65 * blurRadius;
    const QRectF area = shadowBox.adjusted(-reach, -reach, reach, reach);
    // Where the area starts on the device, split into whole pixels and the
    // fraction the layers are drawn at within the image.
    const QPointF start = transform.map(area.topLeft()) * ratio;
    const QPointF whole(std::floor(start.x()), std::floor(start.y()));
    const QPointF fraction = (start - whole) / ratio;
    Drawn wanted{area.width(), area.height(), radius,       color.rgba(), blurRadius,
                 int(ratio),   fraction.x(),  fraction.y(), QImage()};
    const QImage &image = drawnShadow(wanted, area, shadowBox, radius, color, blurRadius);
    painter.drawImage(area.topLeft() - fraction, image);
}
