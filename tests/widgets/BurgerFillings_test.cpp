/*
 * Checks the burger filling artwork by rendering it into transparent ARGB images and testing
 * pixels, using helpers that draw a callback into an image, count painted runs along a row, find
 * the first and last painted rows, and measure colour distance. With these the tests check that
 * each kind looks different, that piece counts hold and stay fixed as the layer widens, that
 * spills reach past the layer, that kept pictures match fresh drawing at scale 2, that top views
 * stay on their plate, and that painter state is restored. The preview widgets' rectangle maths
 * and repaint rules are checked directly, and parameterised suites run once per filling index,
 * named through fillingName.
 */
#include "widgets/BurgerArt.h"
#include "widgets/FillingViews.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace {

// Draws the callback into a fully transparent image, so any alpha above zero afterwards comes from
// the callback alone; the painter is ended before the image is returned so that all painting is
// finished on it.
QImage renderArt(const QSize &size, const std::function<void(QPainter &)> &draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    painter.end();
    return image;
}

// The default 240 x 80 image leaves a 20 px margin on each side of the usual 200 px wide layer at
// x 20, so art drawn a little past the layer still lands in the image.
QImage sideView(FillingType type, const QRectF &rect, const QSize &size = QSize(240, 80))
{
    return renderArt(size, [&](QPainter &p) { BurgerArt::filling(p, rect, type); });
}

// Separate runs of painted pixels along one row.
int runsAlong(const QImage &image, int y)
{
    // A run is counted on each step from unpainted to painted; for example paint at x 10 to 20 and
    // 30 to 40 gives 2.
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < image.width(); ++x) {
        // Alpha must exceed 60, so faint antialiased fringes between pieces do not join or split
        // runs.
        const bool painted = qAlpha(image.pixel(x, y)) > 60;
        if (painted && !inside)
            ++runs;
        inside = painted;
    }
    return runs;
}

// First and last rows holding a painted pixel.
std::pair<int, int> paintedRows(const QImage &image)
{
    // Both stay -1 when no row holds paint; here any alpha above zero counts, unlike the threshold
    // in runsAlong.
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                if (first < 0)
                    first = y;
                last = y;
                // One painted pixel settles the row, so the scan moves on to the next row.
                break;
            }
    return {first, last};
}

// Sums the absolute red, green and blue differences and ignores alpha; for example (10, 20, 30)
// against (12, 18, 30) gives 4.
int colourDistance(const QColor &a, QRgb b)
{
    return qAbs(a.red() - qRed(b)) + qAbs(a.green() - qGreen(b)) + qAbs(a.blue() - qBlue(b));
}

// Builds a test name from the kind's English name by dropping spaces and replacing one non-ASCII
// character with n, since gtest parameter names may hold only letters, digits and underscores; a
// two-word name becomes one word.
std::string fillingName(const ::testing::TestParamInfo<int> &info)
{
    return fillingMeta(static_cast<FillingType>(info.param))
        .nameEn.toString()
        .replace(QChar(0xF1), u'n')
        .remove(u' ')
        .toStdString();
}

} // namespace

// Every pair of kinds is compared once, drawn into the same rectangle, so two kinds sharing
// identical art fail with both names printed.
TEST(FillingArtTest, EveryKindDrawsItsOwnLayer)
{
    QList<QImage> images;
    for (int i = 0; i < kFillingTypeCount; ++i)
        images.append(sideView(static_cast<FillingType>(i), QRectF(20, 25, 200, 30)));
    for (int i = 0; i < kFillingTypeCount; ++i)
        for (int j = i + 1; j < kFillingTypeCount; ++j)
            EXPECT_NE(images[i], images[j]) << fillingName({i, 0}) << " and " << fillingName({j, 0});
}

TEST(FillingArtTest, OnionAndRedOnionDifferInCountAndColoursOnly)
{
    const QRectF rect(20, 25, 200, 30);
    const QImage onion = sideView(FillingType::onion, rect);
    const QImage red = sideView(FillingType::redOnion, rect);
    // Row 40 is the vertical middle of the layer, which spans y 25 to 55.
    EXPECT_EQ(runsAlong(onion, 40), 3);
    EXPECT_EQ(runsAlong(red, 40), 4);
    // The flesh at the middle of the first piece.
    const QRectF s = BurgerArt::inset(rect, 0.9);
    // The first piece's middle is at a sixth of the inset width for three pieces (a third, halved)
    // and at an eighth for four pieces (a quarter, halved).
    EXPECT_LT(colourDistance(onion.pixelColor(int(s.left() + s.width() / 6), 40), 0xFFF3E9FA), 10);
    EXPECT_LT(colourDistance(red.pixelColor(int(s.left() + s.width() / 8), 40), 0xFFFBE7E4), 10);
    // The outer skin ring near the top of the piece.
    EXPECT_LT(colourDistance(onion.pixelColor(int(s.left() + s.width() / 6), 29), 0xFF8A55A6), 20);
    EXPECT_LT(colourDistance(red.pixelColor(int(s.left() + s.width() / 8), 29), 0xFFC9534A), 20);
}

// Turns the integer parameter back into a FillingType for each case.
class FillingPiecesTest : public ::testing::TestWithParam<int>
{
protected:
    FillingType type() const { return static_cast<FillingType>(GetParam()); }
};

TEST_P(FillingPiecesTest, AWiderLayerMakesWiderPiecesNotMore)
{
    const int pieces = BurgerArt::pieceCount(type());
    // A kind with no pieces is one continuous layer, so there are no runs to count.
    if (pieces == 0)
        GTEST_SKIP() << "a continuous layer";
    // The same count must appear at both widths, so a wider layer only stretches the pieces.
    for (int width : {200, 400}) {
        const QRectF rect(20, 20, width, 40);
        // Near the top of the pieces, above any ring's hole.
        const QImage image = sideView(type(), rect, QSize(width + 40, 80));
        // 40 - int(0.38 * 40) = 40 - 15 = 25, which is 5 px below the layer top at y 20.
        EXPECT_EQ(runsAlong(image, 40 - int(0.38 * 40)), pieces) << width;
    }
}

// Range excludes its end, giving one case for each index from 0 to kFillingTypeCount - 1.
INSTANTIATE_TEST_SUITE_P(Kinds, FillingPiecesTest, ::testing::Range(0, kFillingTypeCount), fillingName);

TEST(FillingArtTest, PieceCountsByKind)
{
    // Kinds missing from this map are expected to report zero pieces.
    const std::map<FillingType, int> expected{
        {FillingType::cucumber, 5},   {FillingType::pickle, 4},    {FillingType::jalapeno, 4},
        {FillingType::blackOlive, 4}, {FillingType::redOnion, 4},  {FillingType::corn, 8},
        {FillingType::tomato, 3},     {FillingType::avocado, 3},   {FillingType::bellPepper, 3},
        {FillingType::onion, 3},      {FillingType::pineapple, 3}, {FillingType::onionRings, 3},
        {FillingType::sausage, 3},    {FillingType::shrimp, 3},    {FillingType::mayo, 3},
        {FillingType::mushroom, 3}};
    for (int i = 0; i < kFillingTypeCount; ++i) {
        const auto type = static_cast<FillingType>(i);
        const auto found = expected.find(type);
        EXPECT_EQ(BurgerArt::pieceCount(type), found == expected.end() ? 0 : found->second) << i;
    }
}

TEST(FillingArtTest, SpillingKindsReachPastTheLayerInSideView)
{
    // The layer spans y 40 to 80, and the 120 px tall image leaves 40 px below it and 40 above it
    // for spills.
    const QRectF rect(20, 40, 200, 40);
    const auto [cheeseTop, cheeseBottom] = paintedRows(sideView(FillingType::cheese, rect, QSize(240, 120)));
    // The longest drip hangs 0.22 h - 1 below the layer.
    EXPECT_GE(cheeseBottom, 80 + 6);
    // Cheese may reach at most one row above the layer top.
    EXPECT_GE(cheeseTop, 39);
    const auto [eggTop, eggBottom] = paintedRows(sideView(FillingType::egg, rect, QSize(240, 120)));
    // Egg must reach at least 5 rows past both the top and the bottom of the layer.
    EXPECT_LE(eggTop, 40 - 5);
    EXPECT_GE(eggBottom, 80 + 5);
}

// Layers and plates are drawn through kept pictures unless the painter scales
// or turns. Drawn at twice the size both ways (a device with pixel ratio 2, and
// a painter scaled by 2), a kept picture must show what fresh drawing shows,
// spills past the layer included.
class CachedArtTest : public ::testing::TestWithParam<int>
{
};

TEST_P(CachedArtTest, AKeptPictureShowsWhatFreshDrawingShows)
{
    const auto type = static_cast<FillingType>(GetParam());
    // With scaled false the image gets device pixel ratio 2 and the painter is left unscaled,
    // which takes the kept picture path; with scaled true the painter is scaled by 2, which forces
    // fresh drawing, so both images are 400 x 240 device pixels of the same scene.
    const auto draw = [&](bool scaled) {
        QImage image(QSize(200, 120) * 2, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        if (!scaled)
            image.setDevicePixelRatio(2);
        QPainter painter(&image);
        if (scaled)
            painter.scale(2, 2);
        BurgerArt::filling(painter, QRectF(20, 30, 120, 30), type);
        BurgerArt::fillingTopView(painter, QRectF(145, 40, 50, 50), type);
        return image;
    };
    const QImage kept = draw(false);
    const QImage fresh = draw(true);
    // The plate's rim may be smoothed a little differently; inside and outside
    // it, and everywhere around the layer, the pixels must agree.
    const QPointF plateCentre(2 * 170, 2 * 65);
    int differing = 0;
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x) {
            const QRgb a = kept.pixel(x, y);
            const QRgb b = fresh.pixel(x, y);
            // Each channel, alpha included, may differ by up to 8.
            const bool same = qAbs(qAlpha(a) - qAlpha(b)) <= 8 && qAbs(qRed(a) - qRed(b)) <= 8
                && qAbs(qGreen(a) - qGreen(b)) <= 8 && qAbs(qBlue(a) - qBlue(b)) <= 8;
            // The extra 0.5 measures from the pixel's centre rather than its corner.
            const qreal fromCentre = std::hypot(x + 0.5 - plateCentre.x(), y + 0.5 - plateCentre.y());
            // Pixels within 2.5 device pixels of the rim are allowed to differ.
            if (!same && qAbs(fromCentre - 50) > 2.5)
                ++differing;
        }
    // At most 4 stray differing pixels elsewhere are tolerated.
    EXPECT_LE(differing, 4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CachedArtTest, ::testing::Range(0, kFillingTypeCount), fillingName);

class PlateViewTest : public ::testing::TestWithParam<int>
{
};

TEST_P(PlateViewTest, NothingLiesOutsideThePlate)
{
    const auto type = static_cast<FillingType>(GetParam());
    const QRectF plate(10, 10, 60, 60);
    const QImage image = renderArt(QSize(80, 80), [&](QPainter &p) { BurgerArt::fillingTopView(p, plate, type); });
    // The plate (10, 10, 60, 60) is centred at (40, 40) with radius 30.
    const QPointF centre = plate.center();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Dividing by 31 instead of the radius 30 leaves a one-pixel band past the rim for its
            // antialiased edge.
            const qreal dx = (x + 0.5 - centre.x()) / 31;
            const qreal dy = (y + 0.5 - centre.y()) / 31;
            if (dx * dx + dy * dy > 1.0) {
                // ASSERT stops at the first painted pixel found outside, instead of reporting
                // every one.
                ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
            }
        }
    // The plate shows the filling, not just the plate colour.
    EXPECT_GT(colourDistance(image.pixelColor(40, 40), 0xFFF7F2E8)
                  + colourDistance(image.pixelColor(40, 25), 0xFFF7F2E8),
              30);
}

// Only these kinds are run here.
INSTANTIATE_TEST_SUITE_P(Spilling, PlateViewTest,
                         ::testing::Values(int(FillingType::egg), int(FillingType::cheese), int(FillingType::bbqSauce),
                                           int(FillingType::lettuce)),
                         fillingName);

TEST(FillingArtTest, PaintersLeaveTransformAndClipAsFound)
{
    // The image is never filled, since only the painter's state is checked afterwards.
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // The translation and clip are set beforehand so any save without restore, or any transform or
    // clip left behind, shows after each kind's two draw calls.
    painter.translate(5, 6);
    painter.setClipRect(QRect(0, 0, 150, 150));
    for (int i = 0; i < kFillingTypeCount; ++i) {
        BurgerArt::filling(painter, QRectF(10, 10, 120, 30), static_cast<FillingType>(i));
        BurgerArt::fillingTopView(painter, QRectF(10, 50, 80, 80), static_cast<FillingType>(i));
        ASSERT_EQ(painter.transform(), QTransform::fromTranslate(5, 6)) << i;
        ASSERT_EQ(painter.clipBoundingRect(), QRectF(0, 0, 150, 150)) << i;
        // Antialiasing starts off, so it must be off again after drawing.
        ASSERT_FALSE(painter.testRenderHint(QPainter::Antialiasing)) << i;
    }
}

TEST(FillingViewsTest, RectangleMaths)
{
    // For 48 x 48 the layer is 0.9 of the width starting at 0.05 of it, and 0.4 of the height
    // (19.2) centred vertically at 14.4.
    EXPECT_EQ(FillingPreviewPainter::layerRect(QSizeF(48, 48)), QRectF(2.4, 14.4, 43.2, 19.2));
    // Below 25 px the layer keeps 10 px.
    EXPECT_EQ(FillingPreviewPainter::layerRect(QSizeF(40, 20)), QRectF(2, 5, 36, 10));
    // The plate is a square whose side is the smaller dimension, centred: 100 x 60 gives side 60
    // at x 20, and 52 x 80 gives side 52 at y 14.
    EXPECT_EQ(FillingTopViewPainter::plateRect(QSizeF(100, 60)), QRectF(20, 0, 60, 60));
    EXPECT_EQ(FillingTopViewPainter::plateRect(QSizeF(52, 80)), QRectF(0, 14, 52, 52));
}

TEST(FillingViewsTest, NonSquareTopViewDrawsOnlyItsCentredPlate)
{
    const FillingTopViewPainter painter{FillingType::tomato};
    const QImage image = renderArt(QSize(100, 60), [&](QPainter &p) { painter.paint(p, QSizeF(100, 60)); });
    for (int y = 0; y < 60; ++y) {
        // Columns 18 and 81 lie just outside the plate's span of x 20 to 80, while (50, 30) lies
        // inside it.
        EXPECT_EQ(qAlpha(image.pixel(18, y)), 0);
        EXPECT_EQ(qAlpha(image.pixel(81, y)), 0);
    }
    EXPECT_GT(qAlpha(image.pixel(50, 30)), 0);
}

TEST(FillingViewsTest, RepaintOnlyWhenTheKindChanges)
{
    // Repainting depends only on the filling kind.
    EXPECT_FALSE(FillingPreviewPainter{FillingType::egg}.shouldRepaint(FillingPreviewPainter{FillingType::egg}));
    EXPECT_TRUE(FillingPreviewPainter{FillingType::egg}.shouldRepaint(FillingPreviewPainter{FillingType::ham}));
    EXPECT_FALSE(FillingTopViewPainter{FillingType::corn}.shouldRepaint(FillingTopViewPainter{FillingType::corn}));
    EXPECT_TRUE(FillingTopViewPainter{FillingType::corn}.shouldRepaint(FillingTopViewPainter{FillingType::ham}));

    // The second constructor argument gives the widget's square size.
    FillingPreview preview(FillingType::beefPatty, 48);
    EXPECT_EQ(preview.size(), QSize(48, 48));
    FillingTopView plate(FillingType::corn, 52);
    EXPECT_EQ(plate.size(), QSize(52, 52));
    // Grabbing the widget shows that the top view is painted at its centre.
    const QImage shown = plate.grab().toImage();
    EXPECT_GT(qAlpha(shown.pixel(26, 26)), 0);
}
