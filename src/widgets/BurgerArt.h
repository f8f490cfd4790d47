#pragma once

#include "models/Burger.h"

#include <QBrush>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QRgb>

#include <optional>

class QPainter;

// The optional marks of BurgerArt::slab.
struct BurgerSlabMarks
{
    int marks = 0;
    // The shade colour when unset.
    std::optional<QRgb> markColor{};
    qreal markW = 0.11;
};

// The optional seeds of BurgerArt::slices.
struct BurgerSliceSeeds
{
    int seeds = 0;
    // The slice's seed colour when unset.
    std::optional<QRgb> seedColor{};
};

// The burger mascot's vector art: static, stateless routines that draw into a
// destination rectangle, shapes given as fractions of it plus a few fixed
// pixel sizes (bun corners and strips, stroke widths, the blur). Everything is
// antialiased, and every routine restores the painter state it changed.
class BurgerArt
{
public:
    BurgerArt() = delete;

    static void topBun(QPainter &painter, const QRectF &rect, BunStyle style);
    static void bottomBun(QPainter &painter, const QRectF &rect, BunStyle style);
    // The face on a top bun drawn into the same rectangle: cheeks, eyes, nose, mouth.
    static void face(QPainter &painter, const QRectF &rect, EyeStyle eye, NoseStyle nose, MouthStyle mouth);
    // One filling layer seen from the side. A few kinds reach a little past
    // the rectangle (the egg, the cheese drips, the barbecue band).
    static void filling(QPainter &painter, const QRectF &rect, FillingType type);
    // The filling seen from above on a round plate inscribed in the rectangle;
    // nothing is drawn outside the plate.
    static void fillingTopView(QPainter &painter, const QRectF &rect, FillingType type);
    // How many separate pieces a layer of this kind shows (slices, rings,
    // kernels...), whatever its width; 0 for the continuous layers.
    static int pieceCount(FillingType type);

    // Where the face parts sit on a top bun of the given rectangle.
    struct FaceAnchors
    {
        QPointF leftEye;
        QPointF rightEye;
        // Radius of a round eye.
        qreal eyeRadius = 0;
        QRectF leftCheek;
        QRectF rightCheek;
        QPointF nose;
        QPointF mouth;
        // Half the width of the mouth.
        qreal mouthHalfWidth = 0;
    };
    static FaceAnchors faceAnchors(const QRectF &rect);
    // The size of the sunglasses on a bun drawn into `rect`, as a share of
    // their full size: 1 on a bun at least 0.55 as high as wide, less on a
    // flatter one (the mascot's), never below 0.6.
    static qreal sunglassesScale(const QRectF &rect);
    // A slab lower than this (in pixels) draws its grill marks subtle.
    static constexpr qreal kSubtleMarksBelow = 24;
    // How far above the top of a face drawn on a bun of `width` x `height`
    // its ink can reach, whatever its eyes (the sparkle dots reach furthest),
    // with a pixel for the soft edge; 0 when it stays on the bun.
    static qreal faceReachAbove(qreal width, qreal height);
    // Lid strokes keep 1.6 px at small sizes so they never vanish.
    static qreal winkLidWidth(qreal eyeRadius);
    static qreal sleepyLidWidth(qreal eyeRadius);

    // Building blocks shared by the bun, face and filling painters.
    static QBrush flatBrush(QRgb color);
    // An oval in `color` through a normal blur of `sigma` logical pixels.
    static void blurredOval(QPainter &painter, const QRectF &oval, QRgb color, qreal sigma);
    static QPen linePen(QRgb color, qreal width);
    // A vertical linear gradient over `rect` (top centre to bottom centre);
    // without stops the colours are spread evenly.
    static QBrush gradientBrush(const QRectF &rect, const QList<QRgb> &colors, const QList<qreal> &stops = {});
    // `rect` narrowed to `fraction` of its width, centred, same height.
    static QRectF inset(const QRectF &rect, qreal fraction);
    // A closed band `thickness` high whose centre line is a sine wave of
    // `waves` periods between x0 and x1, sampled at 23 points.
    static QPainterPath wavyBand(qreal phase, qreal x0, qreal x1, qreal centreY, qreal thickness, qreal amplitude,
                                 qreal waves);

    using SlabMarks = BurgerSlabMarks;
    // A rounded slab with a light top band, a shaded bottom band and optional
    // vertical marks.
    static void slab(QPainter &painter, const QRectF &rect, QRgb main, QRgb shade, QRgb light,
                     const SlabMarks &marks = {});

    using SliceSeeds = BurgerSliceSeeds;
    // A row of `count` round slices: skin oval, flesh oval (flesh fraction),
    // optional seeds; the row takes `widthFraction` of the width.
    static void slices(QPainter &painter, const QRectF &rect, int count, QRgb seedColor, QRgb flesh, QRgb skin,
                       qreal fleshFraction, qreal widthFraction, const SliceSeeds &seeds = {});
    // A row of `count` rings, each an oval with an oval hole.
    static void pepperRings(QPainter &painter, const QRectF &rect, int count, QRgb ring, QRgb edge, qreal holeFraction);
    // One wavy ribbon across the rectangle, its centre at `centre` of the height.
    static void ribbon(QPainter &painter, const QRectF &rect, QRgb fill, QRgb highlight, qreal centre, qreal phase);
    // One wavy sauce band along the middle of the rectangle.
    static void sauceSquiggle(QPainter &painter, const QRectF &rect, QRgb main, QRgb highlight, qreal amplitude,
                              qreal waves, qreal thickness);

private:
    static QPainterPath topBunDome(const QRectF &rect);
    static void sesame(QPainter &painter, const QRectF &rect, QRgb color, qreal shoulderY);
    static void drawEyes(QPainter &painter, QPointF left, QPointF right, EyeStyle style, qreal r, qreal glasses = 1.0);
    static void drawRoundEye(QPainter &painter, QPointF centre, qreal r, bool highlight, bool lookDown);
    static void drawNose(QPainter &painter, QPointF point, NoseStyle style);
    static void drawMouth(QPainter &painter, QPointF point, MouthStyle style, qreal m);

    // The plate view itself, drawn afresh.
    static void plate(QPainter &painter, const QRectF &rect, FillingType type);
    // The side view itself, drawn afresh.
    static void layer(QPainter &painter, const QRectF &rect, FillingType type);
    // Draws through a picture kept per kind, size and pixel ratio, with a
    // margin around the rectangle for art that reaches past it.
    static void drawCached(QPainter &painter, const QRectF &rect, qreal margin, char16_t kind, FillingType type,
                           void (*paint)(QPainter &, const QRectF &, FillingType));
    // Continuous layers.
    static void beef(QPainter &painter, const QRectF &rect);
    static void chicken(QPainter &painter, const QRectF &rect);
    static void fish(QPainter &painter, const QRectF &rect);
    static void pork(QPainter &painter, const QRectF &rect);
    static void cheddar(QPainter &painter, const QRectF &rect);
    static void blueCheese(QPainter &painter, const QRectF &rect);
    static void ham(QPainter &painter, const QRectF &rect);
    static void hashBrown(QPainter &painter, const QRectF &rect);
    static void speckBand(QPainter &painter, const QRectF &rect);
    static void cabbage(QPainter &painter, const QRectF &rect);
    static void bacon(QPainter &painter, const QRectF &rect);
    static void coleslaw(QPainter &painter, const QRectF &rect);
    static void egg(QPainter &painter, const QRectF &rect);
    static void lettuce(QPainter &painter, const QRectF &rect);
    static void cheese(QPainter &painter, const QRectF &rect);
    // Rows of pieces.
    static void tomato(QPainter &painter, const QRectF &rect);
    static void avocado(QPainter &painter, const QRectF &rect);
    static void cucumber(QPainter &painter, const QRectF &rect);
    static void pickle(QPainter &painter, const QRectF &rect);
    static void pineapple(QPainter &painter, const QRectF &rect);
    static void blackOlive(QPainter &painter, const QRectF &rect);
    static void onionRings(QPainter &painter, const QRectF &rect);
    static void onion(QPainter &painter, const QRectF &rect, bool red);
    static void sausage(QPainter &painter, const QRectF &rect);
    static void shrimp(QPainter &painter, const QRectF &rect);
    static void corn(QPainter &painter, const QRectF &rect);
    static void dollops(QPainter &painter, const QRectF &rect);
    static void mushroom(QPainter &painter, const QRectF &rect);
};
