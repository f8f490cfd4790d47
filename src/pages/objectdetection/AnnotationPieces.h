#pragma once

#include <QHash>
#include <QImage>
#include <QRectF>

#include <functional>
#include <initializer_list>

class QPainter;

// Antialiased strokes are the slow part of painting the boxes (Qt strokes a
// path and rasterises it on every call), so each box outline and badge
// circle is drawn once alone onto a transparent image and then copied.
// A piece drawn alone holds, pixel for pixel, the premultiplied colour the
// painter would blend in place, and copying it blends with the same
// arithmetic, so a copy gives exactly the pixels of drawing in place as long
// as it lands on whole device pixels. Pieces are found again by what they
// show and where they sit inside a device pixel, so a pan by whole pixels and
// a box drag reuse all but the moved box. Pieces no paint used are dropped at
// the end of the next one.
class AnnotationPieces
{
public:
    // Largest total of kept pixels; what does not fit is drawn in place.
    static constexpr qint64 maxPixels = 4 * 1024 * 1024;

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    void beginPaint();
    void endPaint();

    // Draws `piece`, one shape in logical coordinates that lies inside
    // `bounds`, through a kept image when the painter maps without rotation;
    // `what` names everything the shape depends on besides its position
    // (kind, colour, size, pen), as built by key().
    void draw(QPainter &painter, const QByteArray &what, const QRectF &bounds,
              const std::function<void(QPainter &)> &piece);

    // A name for draw(): the kind, then the exact bits of each value.
    static QByteArray key(char kind, std::initializer_list<double> values);

    int keptCount() const { return int(m_pieces.size()); }

private:
    struct Piece
    {
        QImage image;
        bool used = false;
    };

    QHash<QByteArray, Piece> m_pieces;
    qint64 m_pixels = 0;
    bool m_enabled = true;
};
