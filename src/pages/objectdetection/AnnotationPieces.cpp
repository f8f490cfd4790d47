/*
 * Keeps rasterised copies of single shapes, keyed by what they show and where they sit inside a
 * device pixel. A paint pass brackets its draw() calls with beginPaint() and endPaint().
 * beginPaint clears every piece's used mark, draw marks each piece it reuses or creates, and
 * endPaint drops the rest and subtracts their pixels from the running total. Disabling empties the
 * store.
 */
#include "pages/objectdetection/AnnotationPieces.h"

#include <QPainter>

#include <cmath>

void AnnotationPieces::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled) {
        // Zeroing the count along with the pieces keeps m_pixels equal to the total area of the
        // stored images.
        m_pieces.clear();
        m_pixels = 0;
    }
}

void AnnotationPieces::beginPaint()
{
    for (Piece &piece : m_pieces)
        piece.used = false;
}

void AnnotationPieces::endPaint()
{
    for (auto it = m_pieces.begin(); it != m_pieces.end();) {
        if (it->used) {
            ++it;
        } else {
            // Widening to qint64 keeps width × height from overflowing int.
            m_pixels -= qint64(it->image.width()) * it->image.height();
            it = m_pieces.erase(it);
        }
    }
}

QByteArray AnnotationPieces::key(char kind, std::initializer_list<double> values)
{
    QByteArray key(1, kind);
    key.reserve(1 + qsizetype(values.size() * sizeof(double)));
    for (double value : values)
        key.append(reinterpret_cast<const char *>(&value), sizeof value);
    return key;
}

void AnnotationPieces::draw(QPainter &painter, const QByteArray &what, const QRectF &bounds,
                            const std::function<void(QPainter &)> &piece)
{
    const QTransform device = painter.deviceTransform();
    // An axis-aligned copy cannot reproduce rotation or shear, so such painters draw in place.
    if (!m_enabled || device.type() > QTransform::TxScale || painter.device() == nullptr) {
        piece(painter);
        return;
    }
    // Without the world transform the painter still scales by the device
    // pixel ratio (and may shift); the copy is placed through that mapping.
    painter.save();
    painter.resetTransform();
    const QTransform base = painter.deviceTransform();
    painter.restore();
    const qreal ratio = base.m11();
    // The copy is only placed when the base mapping scales x and y by the same positive ratio, the
    // device pixel ratio.
    if (base.type() > QTransform::TxScale || ratio <= 0 || base.m22() != ratio) {
        piece(painter);
        return;
    }
    // Where the shape lands in device pixels, with a pixel to spare for the
    // antialiased edge.
    const QRectF onDevice = device.mapRect(bounds).adjusted(-1, -1, 1, 1);
    const QPoint origin(int(std::floor(onDevice.left())), int(std::floor(onDevice.top())));
    const QSize size(int(std::ceil(onDevice.right())) - origin.x(), int(std::ceil(onDevice.bottom())) - origin.y());
    if (size.isEmpty()) {
        piece(painter);
        return;
    }
    // The part of the position below a whole pixel decides the antialiasing.
    const QPointF inside = device.map(bounds.topLeft()) - QPointF(origin);
    const QByteArray name = what
        + key('@',
              {device.m11(), device.m22(), inside.x(), inside.y(), double(size.width()), double(size.height()), ratio});
    auto found = m_pieces.find(name);
    if (found == m_pieces.end()) {
        const qint64 pixels = qint64(size.width()) * size.height();
        // When a new piece would exceed maxPixels, the shape is drawn in place and nothing is
        // stored.
        if (m_pixels + pixels > maxPixels) {
            piece(painter);
            return;
        }
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter onImage(&image);
        onImage.setRenderHints(painter.renderHints());
        // Drawing through the device transform shifted by minus origin puts the shape at the same
        // sub-pixel offset inside the image that it has on the device.
        onImage.setTransform(device * QTransform::fromTranslate(-origin.x(), -origin.y()));
        piece(onImage);
        onImage.end();
        // Copied 1:1 onto device pixels.
        image.setDevicePixelRatio(ratio);
        m_pixels += pixels;
        found = m_pieces.insert(name, Piece{image, false});
    }
    found->used = true;

    painter.save();
    painter.resetTransform();
    // Subtracting the base offset and dividing by the ratio turns the device origin back into the
    // base's logical units, so the image lands exactly on origin.
    painter.drawImage(QPointF((origin.x() - base.dx()) / ratio, (origin.y() - base.dy()) / ratio), found->image);
    painter.restore();
}
