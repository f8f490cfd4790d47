/*
 * Paints detection boxes and their numbered badges, with picture coordinates fitted into the paint
 * area. paint() maps each entry's box through FitGeometry and lets AnnotationGeometry choose the
 * drawing order and the badge spots. It then draws every box with its corner handles before any
 * badge, so badges lie above all boxes. Fills, outlines, badge discs and rims go through
 * drawPiece, which hands them to AnnotationPieces when one is given so that later paints can reuse
 * them; handles and numbers are always drawn directly.
 */
#include "pages/objectdetection/AnnotationPainter.h"

#include "pages/objectdetection/AnnotationPieces.h"
#include "theme/AppColors.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <bit>

namespace {

// The colour's four 16-bit channels, bit for bit, as a key value.
double channels(const QColor &color)
{
    // Copying the bits keeps apart colours that differ in any channel, so two colours never share
    // a key through rounding.
    return std::bit_cast<double>(quint64(color.rgba64()));
}

// Draws in place when no pieces are kept.
void drawPiece(AnnotationPieces *pieces, QPainter &painter, const QByteArray &what, const QRectF &bounds,
               const std::function<void(QPainter &)> &piece)
{
    // With a null pieces the shape goes straight onto the painter.
    if (pieces)
        pieces->draw(painter, what, bounds, piece);
    else
        piece(painter);
}

} // namespace

namespace AnnotationPainter {

void paint(QPainter &painter, const QSizeF &area, const QList<DetectionEntry> &entries, const QSizeF &picture,
           std::optional<int> selected, AnnotationPieces *pieces)
{
    // An invalid fit draws nothing at all.
    const FitGeometry fit = FitGeometry::of(picture, area);
    if (!fit.isValid())
        return;
    // There is one slot per entry, null when the entry has no box, so indices stay aligned with
    // entries, palette colours and badge numbers.
    QList<std::optional<QRectF>> rects;
    rects.reserve(entries.size());
    bool any = false;
    for (const DetectionEntry &entry : entries) {
        if (entry.object.box) {
            rects.append(fit.displayRect(*entry.object.box));
            any = true;
        } else {
            rects.append(std::nullopt);
        }
    }
    // Without any box there is nothing to order or badge.
    if (!any)
        return;
    const QList<int> order = AnnotationGeometry::drawingOrder(rects);
    const QList<std::optional<QRectF>> badges = AnnotationGeometry::placeBadges(rects, order, area);
    // The selected entry turns amber; every other entry takes its palette colour by index.
    auto colorOf = [&selected](int index) {
        return selected == index ? QColor::fromRgba(DetectionText::amber) : DetectionText::paletteColor(index);
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int index : order) {
        // The dereference relies on drawingOrder listing only indices whose slot holds a rect.
        const QRectF &r = *rects.at(index);
        const QColor color = colorOf(index);
        const QColor fill = AppColors::withOpacity(color, 0.10);
        // The fill key holds colour and size but not position, so a moved box of the same size can
        // reuse its piece.
        drawPiece(pieces, painter, AnnotationPieces::key('f', {channels(fill), r.width(), r.height()}), r,
                  [&r, &fill](QPainter &on) {
                      on.setPen(Qt::NoPen);
                      on.setBrush(fill);
                      on.drawRect(r);
                  });
        QPen stroke(AppColors::withOpacity(color, 0.95), selected == index ? 3.0 : 2.5);
        stroke.setJoinStyle(Qt::MiterJoin);
        // The pen is centred on the rect's edge, so the bounds grow by half its width, 1.25 px for
        // a 2.5 px pen.
        const qreal half = stroke.widthF() / 2;
        drawPiece(pieces, painter,
                  AnnotationPieces::key('b', {channels(stroke.color()), stroke.widthF(), r.width(), r.height()}),
                  r.adjusted(-half, -half, half, half), [&r, &stroke](QPainter &on) {
                      on.setPen(stroke);
                      on.setBrush(Qt::NoBrush);
                      on.drawRect(r);
                  });
        for (const QPointF &corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
            drawHandle(painter, corner, color);
    }

    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // Badge labels are elided to 20 px less than the area width, and never to less than zero.
    const qreal labelWidth = qMax<qreal>(0, area.width() - 20);
    for (int index : order) {
        const QPointF center = badges.at(index)->center();
        const QColor color = colorOf(index);
        const QRectF disc(center - QPointF(12, 12), QSizeF(24, 24));
        drawPiece(pieces, painter, AnnotationPieces::key('d', {channels(color)}), disc,
                  [&center, &color](QPainter &on) {
                      on.setPen(Qt::NoPen);
                      on.setBrush(color);
                      on.drawEllipse(center, 12, 12);
                  });
        // The rim key carries no values because its pen and size are the same for every badge.
        drawPiece(pieces, painter, AnnotationPieces::key('r', {}), disc.adjusted(-0.75, -0.75, 0.75, 0.75),
                  [&center](QPainter &on) {
                      on.setPen(QPen(AppColors::withOpacity(Qt::white, 0.90), 1.5));
                      on.setBrush(Qt::NoBrush);
                      on.drawEllipse(center, 12, 12);
                  });
        // Badge numbers are 1-based, so entry 0 shows 1.
        const QString label = metrics.elidedText(QString::number(index + 1), Qt::ElideRight, labelWidth);
        const qreal width = metrics.horizontalAdvance(label);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(center.x() - width / 2, center.y() - metrics.height() / 2, width, metrics.height()),
                         Qt::AlignCenter | Qt::TextSingleLine, label);
    }
    painter.restore();
}

void drawHandle(QPainter &painter, const QPointF &center, const QColor &color)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::withOpacity(color, 0.50));
    painter.drawEllipse(center, 6, 6);
    painter.setBrush(AppColors::withOpacity(Qt::white, 0.80));
    painter.drawEllipse(center, 3, 3);
    painter.restore();
}

} // namespace AnnotationPainter
