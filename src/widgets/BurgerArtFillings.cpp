/*
 * Draws every filling kind, both seen from the side and seen from above on a plate. The public
 * entry points filling() and fillingTopView() both go through drawCached. It renders layer() or
 * plate() once into an image, keyed by view, kind, size and pixel ratio, and then blits that image
 * on later calls. layer() dispatches on the filling type to private painters built from the shared
 * helpers (slab, slices, ringRow, roundedBody, wavyBand). plate() draws its strips through
 * filling(), so the plate view reuses the side-view pictures. The only shared state is the
 * function-local image cache, which is cleared whenever it reaches 512 entries.
 */
#include "widgets/BurgerArt.h"

#include "widgets/BurgerArtPaint.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

using namespace BurgerPaint;

namespace {

// The outline colour shared by several bodies, the bacon strips, the cheese slice and the mayo
// dollops.
constexpr QRgb kLayerOutline = 0x1F3A2A18;

// The pieces of every row-of-pieces kind, fixed by kind so a wider layer
// makes wider pieces rather than more of them.
constexpr int kTomatoSlices = 3;
constexpr int kAvocadoSlices = 3;
constexpr int kCucumberSlices = 5;
constexpr int kPickleSlices = 4;
constexpr int kJalapenoRings = 4;
constexpr int kBellPepperRings = 3;
constexpr int kPineappleRings = 3;
constexpr int kOliveRings = 4;
constexpr int kOnionRings = 3;
constexpr int kOnionPieces = 3;
constexpr int kRedOnionPieces = 4;
constexpr int kSausageSlices = 3;
constexpr int kShrimps = 3;
// pieceCount returns these same constants, so the count a caller reads always matches what the
// painters below draw.
constexpr int kCornKernels = 8;
constexpr int kMayoDollops = 3;
constexpr int kMushrooms = 3;

// The centre of piece i of n in the row S.
qreal pieceX(const QRectF &s, int i, int n)
{
    // Each piece sits in the middle of an equal slot. With s.left() = 0, a width of 90 and n = 3,
    // the centres are at 15, 45 and 75.
    return s.left() + (i + 0.5) * s.width() / n;
}

// A rounded body across S: base fill, details clipped to it, outline.
template <typename Details>
void roundedBody(QPainter &painter, const QRectF &body, qreal radius, QRgb base, QRgb outline, qreal outlineWidth,
                 Details details)
{
    const QPainterPath path = roundedRect(body, radius);
    fillThenClip(painter, path, base, details);
    // The outline is stroked last so it sits above the clipped details and is not covered by them.
    stroke(painter, path, outline, outlineWidth);
}

// A row of rings of the layer's own making: fill, optional highlight oval,
// optional stroked edges.
struct RingRow
{
    // Share of the rect's width that the row spans, passed to BurgerArt::inset.
    qreal inset;
    int count;
    // Ring width as a share of one slot, where a slot is s.width() / count.
    qreal widthOfSlot;
    // Ring height as a share of the whole rect's height.
    qreal heightOfLayer;
    // How far the hole is shrunk from the outer oval, as a share of the smaller of the ring's
    // width and height.
    qreal hole;
    QRgb ring;
    // When set, a thin oval stroked just inside each ring; its width is highlightWidth times the
    // ring height.
    std::optional<QRgb> highlight;
    qreal highlightWidth; // of H
    // When set, both edges of the ring are stroked, edgeWidth pixels wide.
    std::optional<QRgb> edge;
    qreal edgeWidth;
};

// Builds a row of rings from a RingRow. For example, the pineapple on a 120 x 20 rect has inset
// 0.9, so s is 108 wide. Three slots of 36 with widthOfSlot 0.84 give w = 30.24, and h = 0.96 × 20
// = 19.2. Then m = 19.2, and the hole is shrunk by 0.26 × 19.2 ≈ 5 px.
void ringRow(QPainter &painter, const QRectF &rect, const RingRow &row)
{
    const QRectF s = BurgerArt::inset(rect, row.inset);
    const qreal w = row.widthOfSlot * s.width() / row.count;
    const qreal h = row.heightOfLayer * rect.height();
    // Basing the hole on the narrower side keeps the ring band even when slices are tall and thin
    // or short and wide.
    const qreal m = std::min(w, h);
    for (int i = 0; i < row.count; ++i) {
        const QRectF outer = centredRect(QPointF(pieceX(s, i, row.count), rect.center().y()), w, h);
        const QPainterPath ring = ringPath(outer, shrunk(outer, row.hole * m));
        fill(painter, ring, row.ring);
        if (row.highlight)
            stroke(painter, ovalPath(shrunk(outer, 0.07 * h)), *row.highlight, row.highlightWidth * h);
        if (row.edge)
            stroke(painter, ring, *row.edge, row.edgeWidth);
    }
}

} // namespace

// Only the row-of-pieces kinds are listed. Every other kind, the sauces included, falls to the
// default and reports 0.
int BurgerArt::pieceCount(FillingType type)
{
    switch (type) {
    case FillingType::tomato:
        return kTomatoSlices;
    case FillingType::avocado:
        return kAvocadoSlices;
    case FillingType::cucumber:
        return kCucumberSlices;
    case FillingType::pickle:
        return kPickleSlices;
    case FillingType::jalapeno:
        return kJalapenoRings;
    case FillingType::bellPepper:
        return kBellPepperRings;
    case FillingType::pineapple:
        return kPineappleRings;
    case FillingType::blackOlive:
        return kOliveRings;
    case FillingType::onionRings:
        return kOnionRings;
    case FillingType::onion:
        return kOnionPieces;
    case FillingType::redOnion:
        return kRedOnionPieces;
    case FillingType::sausage:
        return kSausageSlices;
    case FillingType::shrimp:
        return kShrimps;
    case FillingType::corn:
        return kCornKernels;
    case FillingType::mayo:
        return kMayoDollops;
    case FillingType::mushroom:
        return kMushrooms;
    default:
        return 0;
    }
}

// The margin is at least 4 px and otherwise three quarters of the height. A 20 px layer gets 15 px
// on each side, which leaves room for the egg, the cheese drips and similar overhangs in the
// cached picture.
void BurgerArt::filling(QPainter &painter, const QRectF &rect, FillingType type)
{
    // Room for the kinds that reach past their rectangle.
    drawCached(painter, rect, qMax<qreal>(4, rect.height() * 0.75), u'l', type, &BurgerArt::layer);
}

// Draws the side view of one kind straight to the painter. Jalapeño, bell pepper and the three
// sauces call the public helpers directly with their own parameters, and onion and red onion share
// one painter through a flag. The switch has no default, so a type not listed draws nothing.
void BurgerArt::layer(QPainter &painter, const QRectF &rect, FillingType type)
{
    Scope scope(painter);
    switch (type) {
    case FillingType::beefPatty:
        return beef(painter, rect);
    case FillingType::pork:
        return pork(painter, rect);
    case FillingType::egg:
        return egg(painter, rect);
    case FillingType::lettuce:
        return lettuce(painter, rect);
    case FillingType::tomato:
        return tomato(painter, rect);
    case FillingType::cheese:
        return cheese(painter, rect);
    case FillingType::bacon:
        return bacon(painter, rect);
    case FillingType::onion:
        return onion(painter, rect, false);
    case FillingType::pickle:
        return pickle(painter, rect);
    case FillingType::cucumber:
        return cucumber(painter, rect);
    case FillingType::fishFillet:
        return fish(painter, rect);
    case FillingType::chicken:
        return chicken(painter, rect);
    case FillingType::purpleCabbage:
        return cabbage(painter, rect);
    case FillingType::redOnion:
        return onion(painter, rect, true);
    case FillingType::mushroom:
        return mushroom(painter, rect);
    case FillingType::jalapeno:
        // Jalapeño and bell pepper differ only in ring count, colours and hole size (0.28 against
        // 0.34).
        return pepperRings(painter, rect, kJalapenoRings, 0xFF7ACB7A, 0xFF2F7A35, 0.28);
    case FillingType::avocado:
        return avocado(painter, rect);
    case FillingType::bellPepper:
        return pepperRings(painter, rect, kBellPepperRings, 0xFFF5A93C, 0xFFB96410, 0.34);
    case FillingType::ketchup:
        // The three sauces differ only in colours and in amplitude, wave count and thickness.
        // Mustard has the most waves (2.8) and the thinnest band (0.52); barbecue has the flattest
        // wave (0.07) and the thickest band (0.88).
        return sauceSquiggle(painter, rect, 0xFFC62B25, 0xFFE04A42, 0.12, 1.8, 0.72);
    case FillingType::mayo:
        return dollops(painter, rect);
    case FillingType::mustard:
        return sauceSquiggle(painter, rect, 0xFFDCA016, 0xFFF5C542, 0.15, 2.8, 0.52);
    case FillingType::bbqSauce:
        return sauceSquiggle(painter, rect, 0xFF6E3418, 0xFF8E4A28, 0.07, 1.1, 0.88);
    case FillingType::thousandIsland:
        return speckBand(painter, rect);
    case FillingType::cheddar:
        return cheddar(painter, rect);
    case FillingType::blueCheese:
        return blueCheese(painter, rect);
    case FillingType::ham:
        return ham(painter, rect);
    case FillingType::sausage:
        return sausage(painter, rect);
    case FillingType::onionRings:
        return onionRings(painter, rect);
    case FillingType::hashBrown:
        return hashBrown(painter, rect);
    case FillingType::pineapple:
        return pineapple(painter, rect);
    case FillingType::shrimp:
        return shrimp(painter, rect);
    case FillingType::coleslaw:
        return coleslaw(painter, rect);
    case FillingType::corn:
        return corn(painter, rect);
    case FillingType::blackOlive:
        return blackOlive(painter, rect);
    }
}

// The margin is 0 because the plate clips everything to its oval. The 'p' prefix keeps these
// pictures apart from the side views, which use 'l'.
void BurgerArt::fillingTopView(QPainter &painter, const QRectF &r, FillingType type)
{
    drawCached(painter, r, 0, u'p', type, &BurgerArt::plate);
}

// Falls back to a pixel ratio of 1 when the painter has no device.
void BurgerArt::drawCached(QPainter &painter, const QRectF &r, qreal margin, char16_t kind, FillingType type,
                           void (*paint)(QPainter &, const QRectF &, FillingType))
{
    // The selector shows every plate at once and the cross-section up to every
    // layer, so both are kept as pictures per kind, size and pixel ratio. Under
    // a scale or rotation a picture would blur: those are drawn afresh.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Only an identity or pure translation reuses a picture. Any scale, rotation or shear, or an
    // empty rect, is painted directly with no caching.
    if (painter.transform().type() > QTransform::TxTranslate || r.isEmpty()) {
        paint(painter, r, type);
        return;
    }
    const QString key = QString(kind) + QString::number(int(type)) + u':' + QString::number(r.width(), 'f', 2) + u'x'
        + QString::number(r.height(), 'f', 2) + u'@' + QString::number(dpr, 'f', 2);
    // Function-local, so it lives for the rest of the program and both views share it.
    static QHash<QString, QImage> s_pictures;
    auto found = s_pictures.constFind(key);
    if (found == s_pictures.constEnd()) {
        // The whole cache is dropped at 512 entries instead of evicting single pictures; the next
        // calls repaint what they need.
        if (s_pictures.size() >= 512)
            s_pictures.clear();
        // The picture is the rect grown by the margin on every side, rounded up to whole device
        // pixels. A 120 x 20 rect with a 15 px margin at ratio 2 becomes 150 x 50 logical, or a
        // 300 x 100 pixel image.
        const QSizeF size = r.size() + QSizeF(2 * margin, 2 * margin);
        QImage image(QSize(qCeil(size.width() * dpr), qCeil(size.height() * dpr)), QImage::Format_ARGB32_Premultiplied);
        // With the ratio set on the image, the painter below works in logical units and the blit
        // draws the picture at logical size.
        image.setDevicePixelRatio(dpr);
        // A new QImage holds undefined pixels, so it is cleared before painting to keep the area
        // around the art transparent.
        image.fill(Qt::transparent);
        QPainter imagePainter(&image);
        // The art is drawn offset by the margin, so anything reaching above or left of the rect
        // still lands inside the image.
        paint(imagePainter, QRectF(QPointF(margin, margin), r.size()), type);
        // The image painter must be finished before the image is copied into the cache.
        imagePainter.end();
        found = s_pictures.insert(key, image);
    }
    // Shifting back by the margin puts the rect's part of the picture exactly over `r`.
    painter.drawImage(r.topLeft() - QPointF(margin, margin), *found);
}

void BurgerArt::plate(QPainter &painter, const QRectF &r, FillingType type)
{
    Scope scope(painter);
    const qreal w = r.width();
    const qreal h = r.height();
    const QPainterPath plate = ovalPath(r);
    fill(painter, plate, 0xFFF7F2E8);
    // The clip is scoped with save/restore so that the rim stroked afterwards is not cut down to
    // its inner half.
    painter.save();
    painter.setClipPath(plate, Qt::IntersectClip);
    // Three overlapping strips, wider than the plate; the clip trims them.
    for (qreal f : {0.19, 0.5, 0.81})
        filling(painter, centredRect(QPointF(r.center().x(), r.top() + f * h), 1.42 * w, 0.44 * h), type);
    stroke(painter, ovalPath(shrunk(r, 0.02 * w)), 0x14000000, 0.05 * w);
    painter.restore();
    stroke(painter, plate, 0x333A2A18, 1);
    fillCircle(painter, QPointF(r.center().x() - 0.3 * w, r.top() + 0.16 * h), 0.03 * w, 0x1FFFFFFF);
}

// Slabs ----------------------------------------------------------------------

void BurgerArt::beef(QPainter &painter, const QRectF &rect)
{
    // Three grill marks in the slab's shade colour.
    slab(painter, rect, 0xFF6E4022, 0xFF4A2712, 0xFF8B5730, {.marks = 3, .markColor = 0xFF4A2712, .markW = 0.1});
}

void BurgerArt::chicken(QPainter &painter, const QRectF &rect)
{
    slab(painter, rect, 0xFFE0B26C, 0xFFB0823C, 0xFFF1CC8B, {.marks = 4, .markColor = 0x59FFF0CE, .markW = 0.14});
}

// Three flakes are drawn as diagonal streaks that rise to the right by a tenth of the width. They
// are clipped to a rounded rect on the 0.96 inset so they stop short of the slab's ends.
void BurgerArt::fish(QPainter &painter, const QRectF &r)
{
    slab(painter, r, 0xFFE3B569, 0xFFAE8038, 0xFFEFCB88);
    const qreal h = r.height();
    const QRectF s = inset(r, 0.96);
    painter.save();
    painter.setClipPath(roundedRect(s, 0.38 * h), Qt::IntersectClip);
    painter.setPen(linePen(0x66FFF2D2, 0.16 * h));
    for (int k = 0; k < 3; ++k)
        painter.drawLine(QPointF(s.left() + (0.22 + 0.28 * k) * s.width(), r.top() + 0.74 * h),
                         QPointF(s.left() + (0.32 + 0.28 * k) * s.width(), r.top() + 0.26 * h));
    painter.restore();
}

void BurgerArt::pork(QPainter &painter, const QRectF &r)
{
    slab(painter, r, 0xFFC79579, 0xFF9E6E55, 0xFFDCAF95);
    const qreal h = r.height();
    const QRectF s = inset(r, 0.96);
    painter.save();
    painter.setClipPath(roundedRect(s, 0.38 * h), Qt::IntersectClip);
    fillRect(painter, QRectF(s.left() + 0.1 * s.width(), r.top() + 0.4 * h, 0.34 * s.width(), 0.13 * h), 0xF2F6E4D6);
    fillRect(painter, QRectF(s.left() + 0.56 * s.width(), r.top() + 0.62 * h, 0.34 * s.width(), 0.13 * h), 0xF2F6E4D6);
    painter.restore();
}

// Rounded bodies ----------------------------------------------------------------

void BurgerArt::cheddar(QPainter &painter, const QRectF &r)
{
    // A light band on the top 0.32 and a dark band on the bottom 0.22, both clipped to the rounded
    // body.
    const qreal h = r.height();
    roundedBody(painter, r, 0.16 * h, 0xFFE88B1E, kLayerOutline, 0.8, [&] {
        fillRect(painter, QRectF(r.left(), r.top(), r.width(), 0.32 * h), 0xFFF7A93E);
        fillRect(painter, QRectF(r.left(), r.bottom() - 0.22 * h, r.width(), 0.22 * h), 0xFFCB6F0E);
    });
}

void BurgerArt::blueCheese(QPainter &painter, const QRectF &r)
{
    struct Vein
    {
        qreal x, y, radius;
    };
    // Positions are shares of the width and height, and radii are shares of the height. The vein
    // at 0.93 runs over the right end, where the body's clip trims it.
    static constexpr std::array<Vein, 5> kVeins{
        {{0.13, 0.36, 0.1}, {0.36, 0.64, 0.08}, {0.57, 0.3, 0.09}, {0.78, 0.6, 0.07}, {0.93, 0.38, 0.05}}};
    const qreal h = r.height();
    roundedBody(painter, r, 0.18 * h, 0xFFF3EEDF, kLayerOutline, 0.8, [&] {
        for (const Vein &v : kVeins)
            fillCircle(painter, QPointF(r.left() + v.x * r.width(), r.top() + v.y * h), v.radius * h, 0xFF8C9AA6);
    });
}

// Ham uses its own outline colour instead of kLayerOutline.
void BurgerArt::ham(QPainter &painter, const QRectF &r)
{
    const qreal h = r.height();
    const QRectF s = inset(r, 0.98);
    roundedBody(painter, s, 0.3 * h, 0xFFE9989E, 0x33C4797F, 0.8, [&] {
        fillRect(painter, QRectF(s.left(), s.top(), s.width(), 0.28 * h), 0xFFF6BFC3);
        fillCircle(painter, QPointF(s.left() + 0.28 * s.width(), s.top() + 0.54 * h), 0.1 * h, 0xFFFBE2E4);
        fillCircle(painter, QPointF(s.left() + 0.62 * s.width(), s.top() + 0.66 * h), 0.075 * h, 0xFFFBE2E4);
    });
}

// Eleven alternating light and dark stripes. Each is 0.024 of the width and is centred on its
// slot, because the left edge is the slot centre minus 0.012. For k = 0 the left edge is at 0.5/11
// − 0.012 ≈ 0.034 of the width.
void BurgerArt::hashBrown(QPainter &painter, const QRectF &r)
{
    const qreal h = r.height();
    const QRectF s = inset(r, 0.98);
    roundedBody(painter, s, 0.26 * h, 0xFFD9A24E, kLayerOutline, 0.8, [&] {
        for (int k = 0; k < 11; ++k) {
            const qreal x = s.left() + ((k + 0.5) / 11 - 0.012) * s.width();
            fillRect(painter, QRectF(x, s.top() + 0.16 * h, 0.024 * s.width(), 0.68 * h),
                     k % 2 == 0 ? 0xFFEDBC72 : 0xFFC08A3A);
        }
    });
}

void BurgerArt::speckBand(QPainter &painter, const QRectF &r)
{
    const qreal h = r.height();
    const QRectF s = inset(r, 0.99);
    const QRectF body(s.left(), s.top() + 0.16 * h, s.width(), 0.68 * h);
    roundedBody(painter, body, 0.24 * h, 0xFFEFA98F, kLayerOutline, 0.7, [&] {
        for (int k = 0; k < 9; ++k) {
            const QPointF at(s.left() + (0.06 + 0.11 * k) * s.width(), s.top() + (k % 2 == 0 ? 0.36 : 0.62) * h);
            fillCircle(painter, at, 0.075 * h, 0xFFC96A55);
        }
    });
}

// Bands ----------------------------------------------------------------------

void BurgerArt::cabbage(QPainter &painter, const QRectF &r)
{
    // The two ribbons are 1.9 apart in phase so their waves do not run in step.
    const QRectF s = inset(r, 0.98);
    ribbon(painter, s, 0xFF7B3F9D, 0xFF9C63BC, 0.4, 0);
    ribbon(painter, s, 0xFF8B4BAE, 0xFFB183CE, 0.68, 1.9);
}

// Two strips are centred at 0.32 and 0.7 of the height, each 0.44 thick, so they overlap around
// 0.5 and the lower one covers the upper. Each gets a narrower fat streak, 0.24 as thick and
// shifted slightly down, and is outlined only after both fills.
void BurgerArt::bacon(QPainter &painter, const QRectF &r)
{
    const qreal h = r.height();
    const QRectF s = inset(r, 0.96);
    const qreal t = 0.44 * h;
    for (int i = 0; i < 2; ++i) {
        const qreal phase = 0.9 * i;
        const qreal y = r.top() + (i == 0 ? 0.32 : 0.7) * h;
        const QPainterPath strip = wavyBand(phase, s.left() + 0.02 * s.width(), s.right() - 0.02 * s.width(), y, t,
                                            0.06 * h, 1.4);
        fill(painter, strip, 0xFFC2402F);
        fill(painter,
             wavyBand(phase, s.left() + 0.1 * s.width(), s.right() - 0.1 * s.width(), y + 0.06 * t, 0.24 * t, 0.06 * h,
                      1.4),
             0xFFF6E2C6);
        stroke(painter, strip, kLayerOutline, 0.7);
    }
}

// Three 0.3-thick bands sit at 0.3, 0.52 and 0.74 of the height with a 0.05 amplitude. The top
// band reaches up to 0.1, inside the 0.16 light strip; the middle band only reaches 0.32.
void BurgerArt::coleslaw(QPainter &painter, const QRectF &r)
{
    const qreal h = r.height();
    const QRectF s = inset(r, 0.98);
    for (const auto &[centre, phase] : {std::pair{0.3, 0.0}, std::pair{0.52, 1.3}, std::pair{0.74, 2.4}}) {
        const QPainterPath band = wavyBand(phase, s.left() + 0.02 * s.width(), s.right() - 0.02 * s.width(),
                                           r.top() + centre * h, 0.3 * h, 0.05 * h, 2);
        // The light strip sits at the top of the layer: only the upper band reaches it.
        fillThenClip(painter, band, 0xFFDCE8BE,
                     [&] { fillRect(painter, QRectF(s.left(), r.top(), s.width(), 0.16 * h), 0xFFF2F7E4); });
        stroke(painter, band, 0x33A8BC7A, 0.6);
    }
}

// Shaped fillings ------------------------------------------------------------

void BurgerArt::egg(QPainter &painter, const QRectF &r)
{
    // The white is a 15-point polygon whose radius wobbles between 0.9 and 1.1 of the ellipse.
    // Because ry is 0.62 of the height, the white reaches past the rect: on a 100 x 20 rect, ry =
    // 12.4 and the edge can reach 13.64 from the centre, 3.64 px beyond the top or bottom. The
    // yolk and its highlight are drawn on top, the highlight shifted up and left.
    const QRectF s = inset(r, 0.56);
    const QPointF c = r.center();
    const qreal rx = 0.5 * s.width();
    const qreal ry = 0.62 * r.height();
    QPainterPath white;
    for (int k = 0; k < 15; ++k) {
        // Point 14 falls at the same angle as point 0 but with a different wobble; closeSubpath
        // joins the two.
        const qreal phi = 2 * M_PI * k / 14;
        const qreal wobble = 1 + 0.1 * std::sin(2.3 * k);
        const QPointF point(c.x() + std::cos(phi) * rx * wobble, c.y() + std::sin(phi) * ry * wobble);
        if (k == 0)
            white.moveTo(point);
        else
            white.lineTo(point);
    }
    white.closeSubpath();
    fill(painter, white, 0xFFFFFDF4);
    stroke(painter, white, 0xFFE0D4B4, 0.8);
    fillOval(painter, centredRect(c, 0.6 * rx, 1.02 * ry), 0xFFF6C43E);
    fillOval(painter, centredRect(c + QPointF(-0.1 * rx, -0.26 * ry), 0.2 * rx, 0.24 * ry), 0xB3FFF2C4);
}

// The leaf band starts 0.14 of the height down and is b high. Six quadratic arcs each span a sixth
// of the width, their control points alternating far above and below the edge line. A high control
// point sits above the rect, but the curve's peak only reaches about a + 0.12 × b, so the edge
// stays inside. A darker band covers the bottom 0.26 × b.
void BurgerArt::lettuce(QPainter &painter, const QRectF &r)
{
    const qreal a = r.top() + 0.14 * r.height();
    const qreal b = 0.86 * r.height();
    const qreal d = r.width() / 6;
    QPainterPath leaf(QPointF(r.left(), a + 0.54 * b));
    for (int i = 0; i < 6; ++i) {
        const qreal k = i % 2 == 0 ? -1 : 0.42;
        leaf.quadTo(QPointF(r.left() + (i + 0.5) * d, a + (0.06 + 0.34 * k) * b),
                    QPointF(r.left() + (i + 1) * d, a + 0.52 * b));
    }
    leaf.lineTo(r.right(), r.bottom());
    leaf.lineTo(r.left(), r.bottom());
    leaf.closeSubpath();
    fillThenClip(painter, leaf, 0xFF5FBA62,
                 [&] { fillRect(painter, QRectF(r.left(), r.bottom() - 0.26 * b, r.width(), 0.26 * b), 0xFF409E48); });
    stroke(painter, leaf, 0xFF2E7A36, 0.8);
}

void BurgerArt::cheese(QPainter &painter, const QRectF &r)
{
    struct Drip
    {
        qreal x, length;
    };
    static constexpr std::array<Drip, 3> kDrips{{{0.16, 1.25}, {0.46, 0.92}, {0.78, 1.35}}};
    const qreal w = r.width();
    const qreal h = r.height();
    const qreal hs = 0.76 * h;
    const qreal s = r.top() + hs;
    for (const Drip &drip : kDrips) {
        // Square top corners (hidden under the slice), round bottom ones.
        const qreal radius = 0.035 * w;
        // Starting a pixel above the slice's bottom edge closes any seam between drip and slice.
        const QRectF body(r.left() + drip.x * w - 0.035 * w, s - 1, 0.07 * w, drip.length * 0.34 * h);
        QPainterPath path;
        path.addRoundedRect(body, radius, radius);
        // The added rect covers the rounding at the top corners; min keeps it no taller than a
        // very short drip.
        path.addRect(QRectF(body.left(), body.top(), body.width(), std::min(body.height(), radius)));
        // Winding fill makes the overlap of the two shapes stay filled, and simplified() merges
        // them into one outline.
        path.setFillRule(Qt::WindingFill);
        fill(painter, path.simplified(), 0xFFE9A81A);
    }
    const QRectF slice(r.left(), r.top(), w, hs);
    fillRect(painter, slice, 0xFFF6C33E);
    fillRect(painter, QRectF(r.left(), r.top(), w, 0.34 * hs), 0xFFFFD96B);
    fillRect(painter, QRectF(r.left(), s - 0.2 * hs, w, 0.2 * hs), 0xFFDEA118);
    QPainterPath outline;
    outline.addRect(slice);
    stroke(painter, outline, kLayerOutline, 0.8);
}

// Rows of pieces -------------------------------------------------------------

void BurgerArt::tomato(QPainter &painter, const QRectF &rect)
{
    // Tomato and avocado pass no SliceSeeds, so their seed count stays 0.
    slices(painter, rect, kTomatoSlices, 0, 0xFFE0685E, 0xFFCE4038, 0.62, 0.92);
}

void BurgerArt::avocado(QPainter &painter, const QRectF &rect)
{
    slices(painter, rect, kAvocadoSlices, 0, 0xFFA5CE86, 0xFF3F7D3A, 0.42, 0.74);
}

void BurgerArt::cucumber(QPainter &painter, const QRectF &rect)
{
    // Three seeds per slice, with no markColor-style override, so the slice's own seed colour is
    // used.
    slices(painter, rect, kCucumberSlices, 0xFF3F8A4A, 0xFFC6E8C8, 0xFF6FBB78, 0.66, 0.92, {.seeds = 3});
}

void BurgerArt::pickle(QPainter &painter, const QRectF &rect)
{
    slices(painter, rect, kPickleSlices, 0xFF6E7C4A, 0xFFBCCB92, 0xFF8B9A61, 0.66, 0.92, {.seeds = 3});
}

void BurgerArt::pineapple(QPainter &painter, const QRectF &rect)
{
    // Fields in RingRow order: inset 0.9, 3 rings, 0.84 of a slot, 0.96 of the height, hole 0.26,
    // ring colour, highlight 0.09 of the height, and an edge of 0.8 px.
    ringRow(painter, rect, {0.9, kPineappleRings, 0.84, 0.96, 0.26, 0xFFF2C13C, 0xFFFBDC7A, 0.09, 0xFFD19E1E, 0.8});
}

void BurgerArt::blackOlive(QPainter &painter, const QRectF &rect)
{
    // Olives have a highlight but no edge stroke.
    ringRow(painter, rect, {0.86, kOliveRings, 0.86, 0.94, 0.3, 0xFF4A423C, 0xFF6E645C, 0.08, std::nullopt, 0});
}

void BurgerArt::onionRings(QPainter &painter, const QRectF &rect)
{
    // Onion rings have an edge stroke but no highlight.
    ringRow(painter, rect, {0.94, kOnionRings, 0.84, 0.96, 0.3, 0xFFE0A03C, std::nullopt, 0, 0xFFB87A22, 0.9});
}

// The flag picks both the piece count (4 red, 3 white) and the colours. Each piece is a pale oval
// with two stroked rings inside it, 0.08 and 0.3 of the height in from the edge.
void BurgerArt::onion(QPainter &painter, const QRectF &r, bool red)
{
    const QRectF s = inset(r, 0.9);
    const int n = red ? kRedOnionPieces : kOnionPieces;
    const qreal w = 0.86 * s.width() / n;
    const qreal h = 0.96 * r.height();
    for (int i = 0; i < n; ++i) {
        const QRectF oval = centredRect(QPointF(pieceX(s, i, n), r.center().y()), w, h);
        fillOval(painter, oval, red ? 0xFFFBE7E4 : 0xFFF3E9FA);
        stroke(painter, ovalPath(shrunk(oval, 0.08 * h)), red ? 0xFFC9534A : 0xFF8A55A6, 0.24 * h);
        stroke(painter, ovalPath(shrunk(oval, 0.3 * h)), red ? 0xFFE79A92 : 0xFFBB95D2, 0.14 * h);
    }
}

// Each slice has a casing ring, a lighter centre oval at 0.46 of its size, and a small gloss dot
// up and to the left of centre.
void BurgerArt::sausage(QPainter &painter, const QRectF &r)
{
    const QRectF s = inset(r, 0.86);
    const qreal w = 0.86 * s.width() / kSausageSlices;
    const qreal h = 0.96 * r.height();
    const qreal cy = r.center().y();
    for (int i = 0; i < kSausageSlices; ++i) {
        const qreal x = pieceX(s, i, kSausageSlices);
        const QRectF oval = centredRect(QPointF(x, cy), w, h);
        fillOval(painter, oval, 0xFFC4674E);
        stroke(painter, ovalPath(shrunk(oval, 0.09 * h)), 0xFFA8543C, 0.14 * h);
        fillOval(painter, centredRect(QPointF(x, cy), 0.46 * w, 0.46 * h), 0xFFD98A70);
        fillCircle(painter, QPointF(x - 0.14 * w, cy - 0.1 * h), 0.06 * h, 0x66FFF0E8);
    }
}

// Five dots sit on a circle inside each body and are clipped to it: even j gives three light dots,
// odd j gives two dark ones.
void BurgerArt::shrimp(QPainter &painter, const QRectF &r)
{
    const QRectF s = inset(r, 0.9);
    const qreal w = 0.88 * s.width() / kShrimps;
    const qreal h = 0.98 * r.height();
    const qreal cy = r.center().y();
    for (int i = 0; i < kShrimps; ++i) {
        const qreal x = pieceX(s, i, kShrimps);
        const QPainterPath body = ovalPath(centredRect(QPointF(x, cy), w, h));
        // Each shrimp's dots turn one radian further than the last one's.
        fillThenClip(painter, body, 0xFFE8B96A, [&] {
            for (int j = 0; j < 5; ++j) {
                const qreal theta = 2 * M_PI * j / 5 + i;
                fillCircle(painter, QPointF(x + std::cos(theta) * 0.24 * w, cy + std::sin(theta) * 0.22 * h), 0.085 * h,
                           j % 2 == 0 ? 0xFFFFE9B8 : 0xFFC99242);
            }
        });
        stroke(painter, body, 0x33A9762A, 0.8);
    }
}

// Eight kernels each take 0.84 of a slot, which leaves gaps. The 0.42 × kw radius makes them
// almost pill-shaped, the top 0.36 is highlighted, and they have no outline.
void BurgerArt::corn(QPainter &painter, const QRectF &r)
{
    const QRectF s = inset(r, 0.96);
    const qreal kw = 0.84 * s.width() / kCornKernels;
    const qreal kh = 0.92 * r.height();
    const qreal kt = r.center().y() - kh / 2;
    for (int i = 0; i < kCornKernels; ++i) {
        const qreal x = pieceX(s, i, kCornKernels);
        const QRectF kernel(x - kw / 2, kt, kw, kh);
        fillThenClip(painter, roundedRect(kernel, 0.42 * kw), 0xFFF2C63C,
                     [&] { fillRect(painter, QRectF(kernel.left(), kt, kw, 0.36 * kh), 0xFFFFE082); });
    }
}

// The corner radius follows the height (0.42 × dh), so the dollops stay rounded however wide the
// layer gets.
void BurgerArt::dollops(QPainter &painter, const QRectF &r)
{
    const QRectF s = inset(r, 0.92);
    const qreal dw = 0.84 * s.width() / kMayoDollops;
    const qreal dh = 0.96 * r.height();
    const qreal dt = r.center().y() - dh / 2;
    for (int i = 0; i < kMayoDollops; ++i) {
        const QRectF dollop(pieceX(s, i, kMayoDollops) - dw / 2, dt, dw, dh);
        const QPainterPath path = roundedRect(dollop, 0.42 * dh);
        fillThenClip(painter, path, 0xFFF2EBD4,
                     [&] { fillRect(painter, QRectF(dollop.left(), dt, dw, 0.34 * dh), 0xFFFFFBF0); });
        stroke(painter, path, kLayerOutline, 0.7);
    }
}

// The row spans only 0.62 of the width. The stem is drawn first and the cap over it. The cap's
// base is at 0.8 of the height while the stem ends near 0.85, so a little stem shows below the
// cap. The cap's top is at 0.14 − 0.066 = 0.074 of the height.
void BurgerArt::mushroom(QPainter &painter, const QRectF &r)
{
    const qreal h = r.height();
    const QRectF s = inset(r, 0.62);
    const qreal d = 0.78 * s.width() / kMushrooms;
    const qreal c0 = r.top() + 0.14 * h;
    const qreal b = 0.66 * h;
    const qreal s0 = c0 + 0.44 * b;
    for (int i = 0; i < kMushrooms; ++i) {
        const qreal x = pieceX(s, i, kMushrooms);
        fill(painter, roundedRect(QRectF(x - 0.17 * d, s0, 0.34 * d, 0.42 * h), 0.1 * d), 0xFFF1E5DC);
        QPainterPath cap(QPointF(x - d / 2, c0 + b));
        cap.quadTo(QPointF(x - d / 2, c0 - 0.1 * b), QPointF(x, c0 - 0.1 * b));
        cap.quadTo(QPointF(x + d / 2, c0 - 0.1 * b), QPointF(x + d / 2, c0 + b));
        cap.closeSubpath();
        fill(painter, cap, 0xFFA8846F);
        stroke(painter, cap, 0xFF6E5245, 0.8);
    }
}
