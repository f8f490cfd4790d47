/*
 * Draws a cartoon burger out of vector layers: top and bottom buns, slab patties, sliced
 * vegetables, rings, wavy ribbons, sauce and a face with several eye, nose and mouth styles. Each
 * routine paints into a rectangle the caller gives. Most sizes are fractions of that rectangle,
 * and some are fixed pixel amounts. Routines open a Scope on the painter, fill a shape, clip extra
 * shading to it and then stroke its outline. A cache of blurred oval images, keyed on size,
 * colour, blur and pixel ratio, backs the soft highlight on the top bun.
 */
#include "widgets/BurgerArt.h"

#include "theme/AppColors.h"
#include "widgets/BurgerArtPaint.h"

#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr QRgb kOutline = 0x3FA06414;
constexpr qreal kHighlightSigma = 3.0;

// One pass of a normalised Gaussian over the alpha bytes, along rows
// (horizontal) or columns.
void blurAlpha(QImage &mask, qreal sigma, bool horizontal)
{
    // A radius of 3 sigma covers nearly all of the Gaussian's weight; at least 1 keeps a tiny
    // sigma still averaging neighbours. Sigma 3 gives radius 9 and 19 taps.
    const int radius = std::max(1, qCeil(3 * sigma));
    std::vector<float> kernel(2 * radius + 1);
    float total = 0;
    for (int i = -radius; i <= radius; ++i) {
        kernel[i + radius] = std::exp(-float(i * i) / float(2 * sigma * sigma));
        total += kernel[i + radius];
    }
    // Weights summing to 1 leave a flat alpha area unchanged.
    for (float &k : kernel)
        k /= total;

    const int w = mask.width();
    const int h = mask.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    // Each line is copied first because results are written back into the same image; every output
    // must read only unblurred values.
    std::vector<float> in(length);
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < length; ++i)
            in[i] = horizontal ? mask.constScanLine(line)[i] : mask.constScanLine(i)[line];
        for (int i = 0; i < length; ++i) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int j = i + k;
                // Taps past the line's ends are dropped without renormalising, so alpha fades
                // toward the edges; callers leave a margin for this.
                if (j >= 0 && j < length)
                    sum += in[j] * kernel[k + radius];
            }
            const auto value = static_cast<uchar>(std::clamp(std::lround(sum), 0L, 255L));
            if (horizontal)
                mask.scanLine(line)[i] = value;
            else
                mask.scanLine(i)[line] = value;
        }
    }
}

// A sesame seed: its place as shares of the bun's width and of the dome's height, its rotation in
// radians, and a size factor.
struct Seed
{
    qreal x;
    qreal y;
    qreal angle;
    qreal scale;
};

constexpr std::array<Seed, 8> kSeeds{{
    {0.24, 0.32, -0.5, 1.0},
    {0.38, 0.14, 0.3, 0.88},
    {0.52, 0.06, -0.12, 1.05},
    {0.66, 0.17, 0.46, 0.92},
    {0.8, 0.34, -0.38, 0.98},
    {0.5, 0.3, 0.18, 0.82},
    {0.31, 0.46, 0.52, 0.78},
    {0.7, 0.48, -0.44, 0.84},
}};

// An oval of `size` in `color`, blurred with `sigma`, inside a margin wide
// enough for the blur.
QImage blurredOvalImage(const QSizeF &size, QRgb color, qreal sigma, qreal margin, qreal dpr)
{
    // The margin on every side keeps the blur's falloff from being cut at the image edge.
    const QSizeF area = size + QSizeF(2 * margin, 2 * margin);
    // Example: a 20 × 10 oval with margin 10 at ratio 2 covers 40 × 30 logical units, so 80 × 60
    // pixels.
    const QSize pixels(std::max(1, qCeil(area.width() * dpr)), std::max(1, qCeil(area.height() * dpr)));
    QImage mask(pixels, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing, true);
        // Scaling by the pixel ratio lets the oval be given in logical units; the blur sigma below
        // is scaled the same way.
        maskPainter.scale(dpr, dpr);
        maskPainter.setPen(Qt::NoPen);
        // Only the alpha byte lands in an Alpha8 mask; the colour's channels are applied after the
        // blur.
        maskPainter.setBrush(QColor(0, 0, 0, qAlpha(color)));
        maskPainter.drawEllipse(QRectF(QPointF(margin, margin), size));
    }
    blurAlpha(mask, sigma * dpr, true);
    // Two one-dimensional passes, rows then columns, make a two-dimensional Gaussian.
    blurAlpha(mask, sigma * dpr, false);

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar *alpha = mask.constScanLine(y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int a = alpha[x];
            // Premultiplied format: each channel is scaled by alpha / 255, so a channel of 200
            // under alpha 128 becomes 100.
            out[x] = qRgba(qRed(color) * a / 255, qGreen(color) * a / 255, qBlue(color) * a / 255, a);
        }
    }
    // With the ratio set, drawImage draws the image at its logical size.
    image.setDevicePixelRatio(dpr);
    return image;
}

} // namespace

using namespace BurgerPaint;

QBrush BurgerArt::flatBrush(QRgb color)
{
    return QBrush(QColor::fromRgba(color));
}

QPen BurgerArt::linePen(QRgb color, qreal width)
{
    QPen pen(QColor::fromRgba(color));
    pen.setWidthF(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QBrush BurgerArt::gradientBrush(const QRectF &rect, const QList<QRgb> &colors, const QList<qreal> &stops)
{
    QLinearGradient gradient(QPointF(rect.center().x(), rect.top()), QPointF(rect.center().x(), rect.bottom()));
    const qsizetype n = colors.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Colours without a stop are spread evenly: three colours and no stops go to 0, 0.5 and 1,
        // and a single colour goes to 0.
        const qreal at = i < stops.size() ? stops[i] : (n > 1 ? qreal(i) / qreal(n - 1) : 0.0);
        gradient.setColorAt(at, QColor::fromRgba(colors[i]));
    }
    return QBrush(gradient);
}

QRectF BurgerArt::inset(const QRectF &rect, qreal fraction)
{
    const qreal w = rect.width();
    // Example: a 100 px wide rect at 0.96 keeps its height and becomes 96 wide, starting 2 px in.
    return QRectF(rect.left() + (1 - fraction) * w / 2, rect.top(), fraction * w, rect.height());
}

QPainterPath BurgerArt::wavyBand(qreal phase, qreal x0, qreal x1, qreal centreY, qreal thickness, qreal amplitude,
                                 qreal waves)
{
    // The band is a closed polygon: along the upper edge left to right, then back along the lower
    // edge.
    constexpr int kSamples = 23;
    std::array<QPointF, kSamples> upper;
    std::array<QPointF, kSamples> lower;
    for (int i = 0; i < kSamples; ++i) {
        const qreal s = qreal(i) / (kSamples - 1);
        const qreal x = x0 + (x1 - x0) * s;
        // s runs from 0 to 1, so `waves` full periods span the band, shifted by `phase`.
        const qreal v = std::sin(2 * M_PI * waves * s + phase);
        upper[i] = QPointF(x, centreY + amplitude * v - thickness / 2);
        lower[i] = QPointF(x, centreY + amplitude * v + thickness / 2);
    }
    QPainterPath path(upper[0]);
    for (int i = 1; i < kSamples; ++i)
        path.lineTo(upper[i]);
    for (int i = kSamples - 1; i >= 0; --i)
        path.lineTo(lower[i]);
    path.closeSubpath();
    return path;
}

void BurgerArt::slab(QPainter &painter, const QRectF &rect, QRgb main, QRgb shade, QRgb light, const SlabMarks &marks)
{
    Scope scope(painter);
    const qreal h = rect.height();
    const QRectF s = inset(rect, 0.96);
    const QPainterPath slab = roundedRect(s, 0.38 * h);
    fill(painter, slab, main);
    painter.save();
    painter.setClipPath(slab, Qt::IntersectClip);
    // A light strip over the top 32 % and a shade over the bottom 22 %, both clipped to the slab's
    // rounded shape.
    painter.fillRect(QRectF(s.left(), rect.top(), s.width(), 0.32 * h), flatBrush(light));
    painter.fillRect(QRectF(s.left(), rect.bottom() - 0.22 * h, s.width(), 0.22 * h), flatBrush(shade));
    QRgb markColor = marks.markColor.value_or(shade);
    qreal markW = marks.markW;
    // On a small burger dark bars under the face read as a row of teeth:
    // there they are thinner and only half as dark against the slab.
    if (h < kSubtleMarksBelow && qAlpha(markColor) == 255) {
        markColor = AppColors::lerp(QColor::fromRgba(markColor), QColor::fromRgba(main), 0.5).rgba();
        markW *= 0.5;
    }
    for (int k = 1; k <= marks.marks; ++k) {
        // Marks split the slab's width evenly inside its ends: three marks sit at 1/4, 2/4 and
        // 3/4; markW is a share of that width.
        const qreal x = s.left() + k * s.width() / (marks.marks + 1);
        const qreal mw = markW * s.width();
        painter.fillRect(QRectF(x - mw / 2, rect.top() + 0.14 * h, mw, 0.68 * h), flatBrush(markColor));
    }
    painter.restore();
    stroke(painter, slab, 0x1F3A2A18, 0.8);
}

void BurgerArt::slices(QPainter &painter, const QRectF &rect, int count, QRgb seedColor, QRgb flesh, QRgb skin,
                       qreal fleshFraction, qreal widthFraction, const SliceSeeds &seeds)
{
    if (count <= 0)
        return;
    Scope scope(painter);
    const QRectF s = inset(rect, widthFraction);
    // Each slice gets an equal slot and fills 88 % of it, leaving gaps: 100 px and 4 slices give
    // 25 px slots and 22 px ovals.
    const qreal slot = s.width() / count;
    const qreal w = 0.88 * slot;
    const qreal h = 0.96 * rect.height();
    const qreal cy = rect.center().y();
    const QRgb seedFill = seeds.seedColor.value_or(seedColor);
    for (int i = 0; i < count; ++i) {
        const QPointF centre(s.left() + (i + 0.5) * slot, cy);
        fillOval(painter, centredRect(centre, w, h), skin);
        fillOval(painter, centredRect(centre, fleshFraction * w, fleshFraction * h), flesh);
        for (int j = 0; j < seeds.seeds; ++j) {
            // Seeds sit on a ring, and each slice's ring is turned 0.4 rad further so the seeds do
            // not line up; zero seeds skips the loop and its division.
            const qreal theta = 2 * M_PI * j / seeds.seeds + 0.4 * i;
            fillCircle(painter, QPointF(centre.x() + std::cos(theta) * 0.24 * w, cy + std::sin(theta) * 0.26 * h),
                       0.06 * h, seedFill);
        }
    }
}

void BurgerArt::pepperRings(QPainter &painter, const QRectF &rect, int count, QRgb ring, QRgb edge, qreal holeFraction)
{
    if (count <= 0)
        return;
    Scope scope(painter);
    const QRectF s = inset(rect, 0.94);
    const qreal slot = s.width() / count;
    const qreal w = 0.86 * slot;
    const qreal h = 0.94 * rect.height();
    // The hole is set by holeFraction times the ring's smaller side.
    const qreal shrink = holeFraction * std::min(w, h);
    for (int i = 0; i < count; ++i) {
        const QRectF outer = centredRect(QPointF(s.left() + (i + 0.5) * slot, rect.center().y()), w, h);
        const QPainterPath path = ringPath(outer, shrunk(outer, shrink));
        fill(painter, path, ring);
        // The outline is at least 0.7 px, so small rings keep an edge.
        stroke(painter, path, edge, std::max(0.07 * h, 0.7));
    }
}

void BurgerArt::ribbon(QPainter &painter, const QRectF &rect, QRgb fill, QRgb highlight, qreal centre, qreal phase)
{
    Scope scope(painter);
    const qreal w = rect.width();
    const qreal h = rect.height();
    // The band spans 96 % of the width; `centre` places it as a share of the height, 0.42 h thick
    // with a 0.09 h swing over 1.5 waves.
    const QPainterPath band = wavyBand(phase, rect.left() + 0.02 * w, rect.right() - 0.02 * w, rect.top() + centre * h,
                                       0.42 * h, 0.09 * h, 1.5);
    // Qualified because the `fill` parameter, a colour, hides the function of the same name.
    BurgerPaint::fill(painter, band, fill);
    painter.save();
    painter.setClipPath(band, Qt::IntersectClip);
    // A highlight strip from 0.24 h above the band's centre, 0.14 h tall, shows only inside the
    // band.
    painter.fillRect(QRectF(rect.left(), rect.top() + (centre - 0.24) * h, w, 0.14 * h), flatBrush(highlight));
    painter.restore();
    stroke(painter, band, 0x599A5FBB, 0.7);
}

void BurgerArt::sauceSquiggle(QPainter &painter, const QRectF &rect, QRgb main, QRgb highlight, qreal amplitude,
                              qreal waves, qreal thickness)
{
    Scope scope(painter);
    const qreal h = rect.height();
    const QRectF s = inset(rect, 0.98);
    const QPainterPath band = wavyBand(0, s.left() + 0.02 * s.width(), s.right() - 0.02 * s.width(), rect.center().y(),
                                       thickness * h, amplitude * h, waves);
    fill(painter, band, main);
    painter.save();
    painter.setClipPath(band, Qt::IntersectClip);
    painter.fillRect(QRectF(s.left(), rect.top(), s.width(), 0.3 * h), flatBrush(highlight));
    painter.restore();
    stroke(painter, band, 0x1F3A2A18, 0.7);
}

QPainterPath BurgerArt::topBunDome(const QRectF &r)
{
    const qreal w = r.width();
    const qreal h = r.height();
    const qreal cx = r.center().x();
    const qreal shoulder = r.top() + 0.62 * h;
    // The bottom corners are a fixed 3 × 3.5 px at every size.
    QPainterPath path(QPointF(r.left() + 3, r.bottom()));
    path.lineTo(r.right() - 3, r.bottom());
    path.quadTo(QPointF(r.right(), r.bottom()), QPointF(r.right(), r.bottom() - 3.5));
    path.lineTo(r.right(), shoulder);
    // The sides rise to the shoulder at 62 % of the height, then two cubics with control points 10
    // % down and 24 % in meet at the top centre as a rounded crown.
    path.cubicTo(QPointF(r.right(), r.top() + 0.1 * h), QPointF(r.right() - 0.24 * w, r.top()), QPointF(cx, r.top()));
    path.cubicTo(QPointF(r.left() + 0.24 * w, r.top()), QPointF(r.left(), r.top() + 0.1 * h),
                 QPointF(r.left(), shoulder));
    path.lineTo(r.left(), r.bottom() - 3.5);
    path.quadTo(QPointF(r.left(), r.bottom()), QPointF(r.left() + 3, r.bottom()));
    path.closeSubpath();
    return path;
}

void BurgerArt::blurredOval(QPainter &painter, const QRectF &oval, QRgb color, qreal sigma)
{
    // Drawn into a mask at the device's pixel ratio and blurred there. The
    // blur is the costly step of a bun, and the picture depends only on the
    // oval's size, colour and blur, so a few recent ones are kept.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The margin matches the blur's radius plus one pixel: sigma 3 gives 10.
    const qreal margin = qCeil(3 * sigma) + 1;
    // Sizes rounded to two decimals let near-equal ovals share an entry; the pixel ratio is part
    // of the key because the image is rasterised for it.
    const QString key = QString::number(oval.width(), 'f', 2) + u'x' + QString::number(oval.height(), 'f', 2) + u'#'
        + QString::number(color, 16) + u'~' + QString::number(sigma) + u'@' + QString::number(dpr, 'f', 2);
    static QHash<QString, QImage> s_ovals;
    auto found = s_ovals.constFind(key);
    if (found == s_ovals.constEnd()) {
        // At 32 entries the whole cache is cleared rather than one entry evicted, so it never
        // holds more than 32 images.
        if (s_ovals.size() >= 32)
            s_ovals.clear();
        found = s_ovals.insert(key, blurredOvalImage(oval.size(), color, sigma, margin, dpr));
    }
    // Offset by the margin, so the oval itself lands on the given rectangle.
    painter.drawImage(oval.topLeft() - QPointF(margin, margin), *found);
}

void BurgerArt::sesame(QPainter &painter, const QRectF &r, QRgb color, qreal shoulderY)
{
    const qreal w = r.width();
    for (const Seed &seed : kSeeds) {
        painter.save();
        // Seeds spread between 10 % and 96 % of the way from the top to the shoulder.
        painter.translate(r.left() + seed.x * w, r.top() + (0.1 + 0.86 * seed.y) * (shoulderY - r.top()));
        painter.rotate(qRadiansToDegrees(seed.angle));
        const qreal len = 0.05 * w * seed.scale;
        const qreal thick = 0.03 * w * seed.scale;
        // A small shadow oval just below and right of the seed, in the rotated frame, painted
        // first so the seed covers most of it.
        fillOval(painter, centredRect(QPointF(0.5, 0.9), len, thick), 0x2E8A5A16);
        fillOval(painter, centredRect(QPointF(0, 0), len, thick), color);
        painter.restore();
    }
}

void BurgerArt::topBun(QPainter &painter, const QRectF &r, BunStyle style)
{
    const BunStyleMeta &meta = bunStyleMeta(style);
    Scope scope(painter);
    const qreal w = r.width();
    const qreal h = r.height();
    const QPainterPath dome = topBunDome(r);
    painter.fillPath(dome, gradientBrush(r, {meta.topLight, meta.topMid, meta.topDark}, {0.0, 0.45, 1.0}));

    painter.save();
    painter.setClipPath(dome, Qt::IntersectClip);
    // A soft highlight at the upper left, clipped to the dome so its blur does not spill outside.
    blurredOval(painter, centredRect(QPointF(r.center().x() - 0.16 * w, r.top() + 0.26 * h), 0.48 * w, 0.2 * h),
                0x3DFFFFFF, kHighlightSigma);
    painter.fillRect(QRectF(r.left(), r.bottom() - 2.6, w, 2.6), flatBrush(0x4DFFF3DC));
    painter.restore();

    stroke(painter, dome, kOutline, 1);
    if (meta.hasSesame)
        sesame(painter, r, meta.sesameColor, r.top() + 0.62 * h);
}

void BurgerArt::bottomBun(QPainter &painter, const QRectF &r, BunStyle style)
{
    const BunStyleMeta &meta = bunStyleMeta(style);
    Scope scope(painter);
    const qreal w = r.width();
    const qreal h = r.height();
    // Corner radii: 0.25 h at the top and 0.46 h at the bottom. Each arcTo sweeps a negative
    // angle, turning clockwise around the bun.
    const qreal top = 0.25 * h;
    const qreal bottom = 0.46 * h;
    // A rounded rectangle with smaller upper corners than lower ones.
    QPainterPath bun(QPointF(r.left() + top, r.top()));
    bun.lineTo(r.right() - top, r.top());
    bun.arcTo(QRectF(r.right() - 2 * top, r.top(), 2 * top, 2 * top), 90, -90);
    bun.lineTo(r.right(), r.bottom() - bottom);
    bun.arcTo(QRectF(r.right() - 2 * bottom, r.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
    bun.lineTo(r.left() + bottom, r.bottom());
    bun.arcTo(QRectF(r.left(), r.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
    bun.lineTo(r.left(), r.top() + top);
    bun.arcTo(QRectF(r.left(), r.top(), 2 * top, 2 * top), 180, -90);
    bun.closeSubpath();

    painter.fillPath(bun, gradientBrush(r, {meta.bottomLight, meta.bottomDark}));
    painter.save();
    painter.setClipPath(bun, Qt::IntersectClip);
    // A dark 3.2 px band under the top edge and a pale oval near the bottom, both clipped to the
    // bun.
    painter.fillRect(QRectF(r.left(), r.top(), w, 3.2), flatBrush(0x38000000));
    fillOval(painter, QRectF(r.left() + 0.2 * w, r.bottom() - 5.5, 0.6 * w, 3.2), 0x38FFFFFF);
    painter.restore();
    stroke(painter, bun, kOutline, 1);
}

BurgerArt::FaceAnchors BurgerArt::faceAnchors(const QRectF &r)
{
    const qreal w = r.width();
    const qreal h = r.height();
    const qreal cx = r.center().x();
    const qreal eyeY = r.top() + 0.4 * h;
    // Half the eye spacing: the eyes are 0.27 w apart, and the cheeks sit at 2.5 times this from
    // the centre.
    const qreal a = 0.135 * w;
    FaceAnchors anchors;
    anchors.leftEye = QPointF(cx - a, eyeY);
    anchors.rightEye = QPointF(cx + a, eyeY);
    anchors.eyeRadius = 0.108 * w;
    anchors.leftCheek = centredRect(QPointF(cx - 2.5 * a, eyeY + 0.14 * h), 0.13 * w, 0.1 * h);
    anchors.rightCheek = centredRect(QPointF(cx + 2.5 * a, eyeY + 0.14 * h), 0.13 * w, 0.1 * h);
    anchors.nose = QPointF(cx, eyeY + 0.16 * h);
    // On a flat bun (the mascot's) the mouth narrows as the glasses do and
    // keeps above the bun's lowest 15 %, which the layer below covers: a smile
    // cut off there by a beef patty read as a row of teeth.
    anchors.mouthHalfWidth = 0.24 * w * sunglassesScale(r);
    // Example: a 100 × 20 bun gives a scale of 0.6 and m = 14.4; eyeY + 0.29 h is 13.8, while 20 -
    // 3 - 4.32 = 12.68, so the mouth sits at 12.68.
    anchors.mouth = QPointF(cx, std::min(eyeY + 0.29 * h, r.bottom() - 0.15 * h - 0.3 * anchors.mouthHalfWidth));
    return anchors;
}

qreal BurgerArt::faceReachAbove(qreal width, qreal height)
{
    const FaceAnchors anchors = faceAnchors(QRectF(0, 0, width, height));
    const qreal r = anchors.eyeRadius;
    // The highest sparkle dot (2 r above the eye, 0.22 r round), the wide
    // eye (1.28 r) with its outline, the round eye.
    const qreal highest = std::max({2.22 * r, 1.28 * r + 0.4, r + 0.4});
    // How far the face reaches above the rect's top, plus 1 px, or 0 if it fits. A 100 × 40 bun
    // gives r = 10.8, highest 23.76, eye at 16, so 8.76.
    return std::max(0.0, highest - anchors.leftEye.y() + 1);
}

qreal BurgerArt::winkLidWidth(qreal eyeRadius)
{
    // The lid is at least 1.6 px wide, so it stays visible on a small face.
    return std::max(0.3 * eyeRadius, 1.6);
}

qreal BurgerArt::sleepyLidWidth(qreal eyeRadius)
{
    return std::max(0.34 * eyeRadius, 1.6);
}

void BurgerArt::face(QPainter &painter, const QRectF &rect, EyeStyle eye, NoseStyle nose, MouthStyle mouth)
{
    Scope scope(painter);
    const FaceAnchors anchors = faceAnchors(rect);
    // Cheeks go first so the eyes are drawn over them.
    fillOval(painter, anchors.leftCheek, 0x2EE57373);
    fillOval(painter, anchors.rightCheek, 0x2EE57373);
    drawEyes(painter, anchors.leftEye, anchors.rightEye, eye, anchors.eyeRadius, sunglassesScale(rect));
    drawNose(painter, anchors.nose, nose);
    drawMouth(painter, anchors.mouth, mouth, anchors.mouthHalfWidth);
}

namespace {

constexpr QRgb kEyeWhite = 0xFFFFFFFF;
constexpr QRgb kEyeOutline = 0x33262018;
constexpr QRgb kLid = 0xFF3A322C;
constexpr QRgb kFrame = 0xFF2F2B28;

} // namespace

void BurgerArt::drawRoundEye(QPainter &painter, QPointF c, qreal r, bool highlight, bool lookDown)
{
    QPainterPath ball;
    ball.addEllipse(c, r, r);
    fill(painter, ball, kEyeWhite);
    stroke(painter, ball, kEyeOutline, 0.8);
    // Looking down moves the pupil lower and makes it a little larger.
    const qreal k = lookDown ? 0.16 : 0.06;
    const qreal p = lookDown ? 0.44 : 0.42;
    fillCircle(painter, QPointF(c.x() + 0.1 * r, c.y() + k * r), p * r, 0xFF26221E);
    if (highlight) {
        fillCircle(painter, QPointF(c.x() - 0.34 * r, c.y() - 0.36 * r), 0.24 * r, 0xFFFFFFFF);
        fillCircle(painter, QPointF(c.x() + 0.3 * r, c.y() + 0.34 * r), 0.13 * r, 0x99FFFFFF);
    }
}

qreal BurgerArt::sunglassesScale(const QRectF &rect)
{
    // The glasses are wide, square-cornered and sized by the bun's width: on
    // a tall preview bun they sit well inside the dome, on the mascot's flat
    // one their corners stood above it and covered the mouth. On a bun flatter
    // than 0.55 (height to width) they shrink with it, to 0.6 at the least.
    if (rect.width() <= 0)
        return 1.0;
    // Example: 44 high and 100 wide gives 0.44 / 0.55 = 0.8; any ratio of 0.55 or more gives 1,
    // and a width of zero or less returns 1 before dividing.
    return std::clamp(rect.height() / rect.width() / 0.55, 0.6, 1.0);
}

void BurgerArt::drawEyes(QPainter &painter, QPointF left, QPointF right, EyeStyle style, qreal r, qreal glasses)
{
    switch (style) {
    case EyeStyle::round:
        drawRoundEye(painter, left, r, true, false);
        drawRoundEye(painter, right, r, true, false);
        return;
    case EyeStyle::sparkle:
        for (QPointF c : {left, right}) {
            drawRoundEye(painter, c, r, false, false);
            // Three yellow dots of falling size scatter up and to the right of each eye.
            fillCircle(painter, QPointF(c.x() + 1.55 * r, c.y() - 1.25 * r), 0.42 * r, 0xFFFFD54F);
            fillCircle(painter, QPointF(c.x() + 2.35 * r, c.y() - 0.65 * r), 0.26 * r, 0xFFFFD54F);
            fillCircle(painter, QPointF(c.x() + 0.85 * r, c.y() - 2 * r), 0.22 * r, 0xFFFFD54F);
        }
        return;
    case EyeStyle::wink: {
        // Always the left eye winks.
        QPainterPath ball;
        ball.addEllipse(left, r, r);
        fill(painter, ball, kEyeWhite);
        stroke(painter, ball, kEyeOutline, 0.8);
        // The winking lid arches upward over a white ball that has no pupil.
        QPainterPath lid(QPointF(left.x() - 0.95 * r, left.y() + 0.1 * r));
        lid.quadTo(QPointF(left.x(), left.y() - 0.75 * r), QPointF(left.x() + 0.95 * r, left.y() + 0.1 * r));
        stroke(painter, lid, kLid, winkLidWidth(r));
        drawRoundEye(painter, right, r, false, false);
        return;
    }
    case EyeStyle::sunglasses: {
        // Drawn at `glasses` times the size of the eye's own box; see sunglassesScale.
        const qreal g = glasses * r;
        for (QPointF c : {left, right}) {
            // Frame, dark lens and a translucent glare patch at the upper left, stacked in that
            // order.
            fill(painter, roundedRect(centredRect(c, 3.05 * g, 1.95 * g), 0.45 * g), kFrame);
            fill(painter, roundedRect(centredRect(c, 2.62 * g, 1.5 * g), 0.35 * g), 0xFF241F1C);
            fill(painter,
                 roundedRect(centredRect(QPointF(c.x() - 0.55 * g, c.y() - 0.42 * g), 0.85 * g, 0.3 * g), 0.15 * g),
                 0x40FFFFFF);
        }
        // The bridge is centred between the eyes, a little above them, with a fixed 1 px corner
        // radius.
        fill(painter, roundedRect(centredRect((left + right) / 2 - QPointF(0, 0.06 * g), 1.4 * g, 0.45 * g), 1),
             kFrame);
        return;
    }
    case EyeStyle::heart:
        for (QPointF c : {left, right}) {
            const qreal a = 0.95 * r;
            const qreal x = c.x();
            const qreal y = c.y();
            // The heart runs from its bottom point at y + a through two mirrored cubics that meet
            // at a notch at y - 0.72 a.
            QPainterPath heart(QPointF(x, y + a));
            heart.cubicTo(QPointF(x - 1.05 * a, y + 0.18 * a), QPointF(x - 1.2 * a, y - 0.62 * a),
                          QPointF(x, y - 0.72 * a));
            heart.cubicTo(QPointF(x + 1.2 * a, y - 0.62 * a), QPointF(x + 1.05 * a, y + 0.18 * a), QPointF(x, y + a));
            heart.closeSubpath();
            fill(painter, heart, 0xFFE0453F);
        }
        return;
    case EyeStyle::sleepy:
        for (QPointF c : {left, right}) {
            QPainterPath lid(QPointF(c.x() - 0.95 * r, c.y() + 0.1 * r));
            // A slightly slanted line with no eyeball.
            lid.lineTo(c.x() + 0.95 * r, c.y() - 0.05 * r);
            stroke(painter, lid, kLid, sleepyLidWidth(r));
        }
        return;
    case EyeStyle::wide:
        // Eyes 1.28 times larger, looking down; faceReachAbove counts this size.
        drawRoundEye(painter, left, 1.28 * r, true, true);
        drawRoundEye(painter, right, 1.28 * r, true, true);
        return;
    }
}

void BurgerArt::drawNose(QPainter &painter, QPointF p, NoseStyle style)
{
    // Fixed pixel sizes: the nose does not grow with the bun.
    constexpr QRgb kNose = 0xCC5A4A3E;
    switch (style) {
    case NoseStyle::dot:
        // A 4.4 × 3.4 px oval.
        fillOval(painter, centredRect(p, 4.4, 3.4), kNose);
        return;
    case NoseStyle::triangle: {
        QPainterPath tri(QPointF(p.x(), p.y() - 2.4));
        tri.lineTo(p.x() + 2.8, p.y() + 1.8);
        tri.lineTo(p.x() - 2.8, p.y() + 1.8);
        tri.closeSubpath();
        fill(painter, tri, kNose);
        return;
    }
    case NoseStyle::none:
        return;
    }
}

void BurgerArt::drawMouth(QPainter &painter, QPointF p, MouthStyle style, qreal m)
{
    constexpr QRgb kInside = 0xFFC63B36;
    constexpr QRgb kTongue = 0xFFF07C72;
    constexpr qreal kLineWidth = 1.7;
    const qreal x = p.x();
    const qreal y = p.y();
    // An open mouth: a curve below a straight upper edge, with the tongue
    // drawn over it unclipped.
    const auto openMouth = [&](qreal control, QPointF tongueCentre, qreal tongueW, qreal tongueH) {
        QPainterPath mouth(QPointF(x - m, y - 0.1 * m));
        // closeSubpath adds the straight upper edge; `control` sets how deep the curve hangs.
        mouth.quadTo(QPointF(x, y + control * m), QPointF(x + m, y - 0.1 * m));
        mouth.closeSubpath();
        fill(painter, mouth, kInside);
        stroke(painter, mouth, kLid, kLineWidth);
        // The tongue is filled after the outline, so it lies over the stroke.
        fillOval(painter, centredRect(tongueCentre, tongueW, tongueH), kTongue);
    };
    switch (style) {
    case MouthStyle::smile: {
        QPainterPath smile(QPointF(x - m, y - 0.12 * m));
        // The ends sit slightly above y, and the control point pulls the middle down into a smile.
        smile.quadTo(QPointF(x, y + 0.62 * m), QPointF(x + m, y - 0.12 * m));
        stroke(painter, smile, kLid, kLineWidth);
        return;
    }
    case MouthStyle::openSmile:
        openMouth(0.86, QPointF(x, y + 0.3 * m), 0.62 * m, 0.34 * m);
        return;
    case MouthStyle::tongue:
        openMouth(0.7, QPointF(x, y + 0.46 * m), 0.56 * m, 0.46 * m);
        return;
    case MouthStyle::straight: {
        QPainterPath line(QPointF(x - 0.72 * m, y));
        line.lineTo(x + 0.72 * m, y);
        stroke(painter, line, kLid, kLineWidth);
        return;
    }
    case MouthStyle::surprised: {
        QPainterPath oval;
        // An oval 1.05 m wide and 0.86 m tall, centred on the mouth point.
        oval.addEllipse(centredRect(p, 1.05 * m, 0.86 * m));
        fill(painter, oval, kInside);
        stroke(painter, oval, kLid, kLineWidth);
        return;
    }
    case MouthStyle::catMouth: {
        QPainterPath cat(QPointF(x - 0.78 * m, y - 0.06 * m));
        // Two curves dip below y and meet back at the centre point, giving the mouth's two bumps.
        cat.quadTo(QPointF(x - 0.36 * m, y + 0.56 * m), QPointF(x, y));
        cat.quadTo(QPointF(x + 0.36 * m, y + 0.56 * m), QPointF(x + 0.78 * m, y - 0.06 * m));
        stroke(painter, cat, kLid, kLineWidth);
        return;
    }
    }
}
