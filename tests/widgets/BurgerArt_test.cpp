/*
 * Tests the burger drawing helpers. The geometry functions of BurgerArt, such as inset, wavy
 * bands, face anchors, lid widths and the sunglasses scale, are checked against worked numbers.
 * The painters for buns, fillings, faces and FacePreviewPainter are checked by rendering into
 * transparent images and sampling pixels. render() gives a painter on a cleared ARGB image,
 * paintedBounds() finds what was drawn, and distance() compares colours by their summed RGB
 * difference, so antialiasing and gradients pass within a tolerance. Bun tests run once per bun
 * style, and face tests render a single large face through FaceShot.
 */
#include "support/ParamName.h"
#include "widgets/BurgerArt.h"
#include "widgets/BurgerMascot.h"
#include "widgets/FacePreview.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

QImage render(const QSize &size, const std::function<void(QPainter &)> &draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    painter.end();
    return image;
}

// The smallest rectangle holding every pixel that is not fully transparent.
QRect paintedBounds(const QImage &image)
{
    // Starts as a null rect, so a picture with nothing drawn gives an empty rect; each pixel with
    // any alpha is united in.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The sum of the three channel differences, from 0 to 765; alpha is ignored.
int distance(const QColor &a, QRgb b)
{
    return qAbs(a.red() - qRed(b)) + qAbs(a.green() - qGreen(b)) + qAbs(a.blue() - qBlue(b));
}

// Rounds the point to the nearest pixel before reading it.
QColor at(const QImage &image, QPointF point)
{
    return image.pixelColor(point.toPoint());
}

void expectNear(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

void expectNear(const QRectF &actual, const QRectF &expected)
{
    expectNear(actual.topLeft(), expected.topLeft());
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// Test names come from the style's English name with its spaces removed.
std::string bunName(const ::testing::TestParamInfo<int> &info)
{
    return bunStyleMeta(static_cast<BunStyle>(info.param)).nameEn.toString().remove(u' ').toStdString();
}

} // namespace

TEST(BurgerArtGeometryTest, InsetNarrowsAroundTheCentre)
{
    const QRectF rect(10, 20, 100, 40);
    // The height is kept and the width scales about the centre: 0.5 of 100 is 50, so the left edge
    // moves 25 to 35.
    expectNear(BurgerArt::inset(rect, 0.5), QRectF(35, 20, 50, 40));
    expectNear(BurgerArt::inset(rect, 0.96), QRectF(12, 20, 96, 40));
    expectNear(BurgerArt::inset(rect, 1.0), rect);
}

TEST(BurgerArtGeometryTest, WavyBandHasStraightEndsOverWholePeriods)
{
    // 23 upper samples, 23 lower ones back, then the closing point.
    for (qreal waves : {1.0, 2.0, 3.0}) {
        const QPainterPath band = BurgerArt::wavyBand(0, 10, 250, 50, 8, 6, waves);
        ASSERT_EQ(band.elementCount(), 47);
        expectNear(band.elementAt(0), QPointF(10, 46));
        expectNear(QPointF(band.elementAt(22)), QPointF(250, 46));
        expectNear(QPointF(band.elementAt(23)), QPointF(250, 54));
        expectNear(QPointF(band.elementAt(45)), QPointF(10, 54));
    }
    // A quarter-period phase lifts both ends by the amplitude.
    const QPainterPath lifted = BurgerArt::wavyBand(M_PI / 2, 0, 100, 50, 8, 6, 1.5);
    // The edges fit an offset of 6·sin(phase + 2π·waves·t). At t = 0, sin(π/2) = 1, so 46 and 54
    // become 52 and 60.
    expectNear(QPointF(lifted.elementAt(0)), QPointF(0, 52));
    expectNear(QPointF(lifted.elementAt(45)), QPointF(0, 60));
    // With 1.5 waves the far end sits half a period on: the other way.
    expectNear(QPointF(lifted.elementAt(22)), QPointF(100, 40));
}

TEST(BurgerArtGeometryTest, FaceAnchorsOfTheMascotsTopBun)
{
    // The top bun of a 100-wide mascot.
    const BurgerArt::FaceAnchors face = BurgerArt::faceAnchors(QRectF(QPointF(6, 0), QPointF(94, 28)));
    expectNear(face.leftEye, QPointF(38.12, 11.2));
    expectNear(face.rightEye, QPointF(61.88, 11.2));
    EXPECT_NEAR(face.eyeRadius, 9.504, 1e-9);
    expectNear(face.leftCheek, QRectF(20.3 - 5.72, 15.12 - 1.4, 11.44, 2.8));
    expectNear(face.rightCheek, QRectF(79.7 - 5.72, 15.12 - 1.4, 11.44, 2.8));
    expectNear(face.nose, QPointF(50, 15.68));
    expectNear(face.mouth, QPointF(50, 19.32));
    // A flat bun's mouth narrows as its glasses do (to 0.6).
    EXPECT_NEAR(face.mouthHalfWidth, 12.672, 1e-9);
}

// On the mascot, at every width it is drawn at, the smile ends above the
// first layer, which covers the top bun's lowest pixels: a smile cut there by
// a beef patty read as teeth.
TEST(BurgerArtGeometryTest, TheMascotsSmileEndsAboveTheFirstLayer)
{
    const BurgerMascotPainter mascot;
    for (const qreal width : {80.0, 100.0, 120.0}) {
        // Each side is inset by 6 % of the width; at 100 that gives the 6 to 94 bun used above.
        const qreal b = 0.06 * width;
        const QRectF top(QPointF(b, 0), QPointF(width - b, mascot.topBunHeight));
        const BurgerArt::FaceAnchors face = BurgerArt::faceAnchors(top);
        // The smile's curve dips a quarter of its half width below the anchor; its line is 1.7 wide.
        const qreal lowest = face.mouth.y() + 0.25 * face.mouthHalfWidth + 0.85;
        // It must stay at least 4 px above the top bun's bottom edge, which the first layer
        // covers.
        EXPECT_LT(lowest, mascot.topBunHeight - 4) << "at " << width << " px";
    }
}

TEST(BurgerArtGeometryTest, LidLinesKeepAMinimumWidth)
{
    // Lid width has a floor of 1.6. Above it the numbers fit 0.3 of the argument for a wink and
    // 0.34 for sleepy eyes, so 5.3 (1.59) and 4.7 (1.598) just fall to the floor.
    EXPECT_DOUBLE_EQ(BurgerArt::winkLidWidth(2), 1.6);
    EXPECT_DOUBLE_EQ(BurgerArt::winkLidWidth(5.3), 1.6);
    EXPECT_DOUBLE_EQ(BurgerArt::winkLidWidth(10), 3.0);
    EXPECT_DOUBLE_EQ(BurgerArt::sleepyLidWidth(4.7), 1.6);
    EXPECT_DOUBLE_EQ(BurgerArt::sleepyLidWidth(10), 3.4);
}

TEST(BurgerArtGeometryTest, FacePreviewBunRectangle)
{
    // For a 48 px square the bun is inset 6 % from each side (2.88, width 42.24), starts 10 % down
    // (4.8) and is 80 % high (38.4).
    expectNear(FacePreviewPainter::bunRect(QSizeF(48, 48)), QRectF(2.88, 4.8, 42.24, 38.4));
}

TEST(BurgerArtGeometryTest, PainterStateIsRestored)
{
    // Each helper draws on a painter with a set transform, clip, pen and brush and no
    // antialiasing, and each must leave them as it found them.
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.translate(3, 4);
    painter.setClipRect(QRect(0, 0, 90, 90));
    const QPen pen(Qt::blue, 2);
    painter.setPen(pen);
    painter.setBrush(Qt::green);
    const QRectF rect(5, 5, 80, 40);
    BurgerArt::topBun(painter, rect, BunStyle::classic);
    BurgerArt::face(painter, rect, EyeStyle::sunglasses, NoseStyle::dot, MouthStyle::tongue);
    BurgerArt::bottomBun(painter, rect, BunStyle::spinach);
    BurgerArt::slab(painter, rect, 0xFF8B4513, 0xFF5A2A0A, 0xFFB06030, {.marks = 3});
    BurgerArt::ribbon(painter, rect, 0xFF66BB6A, 0xFF81C784, 0.5, 0);
    EXPECT_EQ(painter.transform(), QTransform::fromTranslate(3, 4));
    EXPECT_EQ(painter.clipBoundingRect(), QRectF(0, 0, 90, 90));
    EXPECT_EQ(painter.pen(), pen);
    EXPECT_EQ(painter.brush().color(), QColor(Qt::green));
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
}

class BunRenderTest : public ::testing::TestWithParam<int>
{
protected:
    BunStyle style() const { return static_cast<BunStyle>(GetParam()); }
    const BunStyleMeta &meta() const { return bunStyleMeta(style()); }

    // The rect is 120 by 60 at (20, 20) inside a 160 by 100 image, so any drawing past it would
    // show.
    const QRectF rect{20, 20, 120, 60};
};

TEST_P(BunRenderTest, TopBunStaysInsideItsRectangleAndShowsItsGradient)
{
    const QImage image = render(QSize(160, 100), [&](QPainter &p) { BurgerArt::topBun(p, rect, style()); });
    // The outline's half pixel may reach just past the edge, nothing more.
    EXPECT_TRUE(rect.adjusted(-1, -1, 1, 1).contains(paintedBounds(image))) << paintedBounds(image).x();
    EXPECT_GE(paintedBounds(image).width(), 119);
    // The blurred highlight stays inside the dome: the rounded top corners are empty.
    EXPECT_EQ(qAlpha(image.pixel(21, 21)), 0);
    EXPECT_EQ(qAlpha(image.pixel(138, 21)), 0);
    // A point near the crown left of centre must be closer to the light stop, and one near the
    // base right of centre closer to the dark stop, than either is to the middle stop.
    const QColor top = image.pixelColor(80 - 12, 22);
    EXPECT_LT(distance(top, meta().topLight), distance(top, meta().topMid));
    const QColor bottom = image.pixelColor(80 + 20, 76);
    EXPECT_LT(distance(bottom, meta().topDark), distance(bottom, meta().topMid));
}

TEST_P(BunRenderTest, SeedsOnlyOnSesameBuns)
{
    const QImage image = render(QSize(160, 100), [&](QPainter &p) { BurgerArt::topBun(p, rect, style()); });
    // The first seed of the table.
    const QPointF seed(20 + 0.24 * 120, 20 + (0.1 + 0.86 * 0.32) * (0.62 * 60));
    // Sesame buns must show the seed colour within 12 there; other buns must be more than 60 away
    // from it.
    if (meta().hasSesame)
        EXPECT_LT(distance(at(image, seed), meta().sesameColor), 12);
    else
        EXPECT_GT(distance(at(image, seed), meta().sesameColor), 60);
}

TEST_P(BunRenderTest, BottomBunRunsFromLightToDark)
{
    const QRectF bun(20, 20, 120, 30);
    const QImage image = render(QSize(160, 70), [&](QPainter &p) { BurgerArt::bottomBun(p, bun, style()); });
    EXPECT_TRUE(bun.adjusted(-1, -1, 1, 1).contains(paintedBounds(image)));
    EXPECT_GE(paintedBounds(image).height(), 30);
    // (80, 25) near the top must be closer to the light stop, and (30, 46) near the bottom left
    // closer to the dark one.
    const QColor upper = image.pixelColor(80, 25);
    EXPECT_LT(distance(upper, meta().bottomLight), distance(upper, meta().bottomDark));
    const QColor lower = image.pixelColor(30, 46);
    EXPECT_LT(distance(lower, meta().bottomDark), distance(lower, meta().bottomLight));
    // The strip under the fillings darkens the top edge.
    EXPECT_LT(image.pixelColor(80, 21).lightness(), upper.lightness());
}

// One run for each bun style, from 0 to kBunStyleCount − 1.
INSTANTIATE_TEST_SUITE_P(Styles, BunRenderTest, ::testing::Range(0, kBunStyleCount), bunName);

namespace {

// A face alone on a transparent picture, large enough for clean samples.
struct FaceShot
{
    QRectF rect{20, 60, 200, 100};
    // Declared after rect, so rect is initialised first and the anchors are computed from it.
    BurgerArt::FaceAnchors anchors = BurgerArt::faceAnchors(rect);
    QImage image;

    FaceShot(EyeStyle eye, NoseStyle nose, MouthStyle mouth)
    {
        // Each shot renders in its constructor, into a 240 by 180 image around the 200 by 100 face
        // rect.
        image = render(QSize(240, 180), [&](QPainter &p) { BurgerArt::face(p, rect, eye, nose, mouth); });
    }
    qreal r() const { return anchors.eyeRadius; }
};

// Colours the face painter is expected to use for pupils, eye whites, the mouth's inside and
// outlines, compared within a small distance.
constexpr QRgb kPupil = 0xFF26221E;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kMouthInside = 0xFFC63B36;
constexpr QRgb kLine = 0xFF3A322C;

} // namespace

TEST(FaceRenderTest, EveryStyleDrawsInsideThePreview)
{
    // Every eye style is paired with every mouth style, with a triangle nose on a classic bun.
    for (int eye = 0; eye < kEyeStyleCount; ++eye) {
        for (int mouth = 0; mouth < kMouthStyleCount; ++mouth) {
            const FacePreviewPainter styles{static_cast<EyeStyle>(eye), NoseStyle::triangle,
                                            static_cast<MouthStyle>(mouth), BunStyle::classic};
            const QImage image = render(QSize(84, 84), [&](QPainter &p) {
                // Drawn at an offset so that anything past the square shows.
                p.translate(20, 20);
                // The 84 square less 40 gives a 44 by 44 preview at (20, 20), and the bounds may
                // reach one pixel past it, from 19 to 64.
                styles.paint(p, QSizeF(84, 84) - QSizeF(40, 40));
            });
            const QRect bounds = paintedBounds(image);
            EXPECT_TRUE(QRect(19, 19, 46, 46).contains(bounds)) << eye << " " << mouth;
            // More than 30 wide shows that a face was drawn, not just a speck.
            EXPECT_GT(bounds.width(), 30);
        }
    }
}

TEST(FaceRenderTest, RoundEyesHavePupilsAndWhites)
{
    const FaceShot shot(EyeStyle::round, NoseStyle::dot, MouthStyle::smile);
    for (QPointF eye : {shot.anchors.leftEye, shot.anchors.rightEye}) {
        // The centre is pupil, a point down and left within the eye is white, and 1.15 radii to
        // the right is outside the eye.
        EXPECT_LT(distance(at(shot.image, eye), kPupil), 10);
        EXPECT_LT(distance(at(shot.image, eye + QPointF(-0.75 * shot.r(), 0.3 * shot.r())), kWhite), 10);
        EXPECT_EQ(qAlpha(shot.image.pixel((eye + QPointF(1.15 * shot.r(), 0)).toPoint())), 0);
    }
}

TEST(FaceRenderTest, WideEyesAreLargerAndLookDown)
{
    const FaceShot shot(EyeStyle::wide, NoseStyle::dot, MouthStyle::smile);
    const QPointF eye = shot.anchors.rightEye;
    // A wide eye is still white at 1.15 radii, where a round eye is already empty.
    EXPECT_LT(distance(at(shot.image, eye + QPointF(1.15 * shot.r(), 0)), kWhite), 10);
    // The pupil sits lower and is larger: dark where a round eye is white.
    const QPointF below = eye + QPointF(0.13 * shot.r(), 0.65 * shot.r());
    EXPECT_LT(distance(at(shot.image, below), kPupil), 10);
    const FaceShot round(EyeStyle::round, NoseStyle::dot, MouthStyle::smile);
    EXPECT_LT(distance(at(round.image, below), kWhite), 10);
}

TEST(FaceRenderTest, TheLeftEyeWinks)
{
    const FaceShot shot(EyeStyle::wink, NoseStyle::dot, MouthStyle::smile);
    // The winking left eye shows white below its centre and a lid line above it, while the right
    // eye keeps its pupil.
    EXPECT_LT(distance(at(shot.image, shot.anchors.leftEye + QPointF(0, 0.5 * shot.r())), kWhite), 10);
    EXPECT_LT(distance(at(shot.image, shot.anchors.leftEye + QPointF(0, -0.33 * shot.r())), kLine), 10);
    EXPECT_LT(distance(at(shot.image, shot.anchors.rightEye), kPupil), 10);
}

TEST(FaceRenderTest, EyeStylesShowTheirOwnColours)
{
    const FaceShot sunglasses(EyeStyle::sunglasses, NoseStyle::dot, MouthStyle::smile);
    // Sunglasses show the lens colour on the eye and the frame colour at the midpoint between the
    // eyes.
    EXPECT_LT(distance(at(sunglasses.image, sunglasses.anchors.rightEye), 0xFF241F1C), 10);
    const QPointF bridge = (sunglasses.anchors.leftEye + sunglasses.anchors.rightEye) / 2;
    EXPECT_LT(distance(at(sunglasses.image, bridge), 0xFF2F2B28), 10);

    const FaceShot heart(EyeStyle::heart, NoseStyle::dot, MouthStyle::smile);
    EXPECT_LT(distance(at(heart.image, heart.anchors.leftEye), 0xFFE0453F), 10);

    const FaceShot sparkle(EyeStyle::sparkle, NoseStyle::dot, MouthStyle::smile);
    // The sparkle's star sits up and to the right of the left eye, 1.55 radii across and 1.25 up.
    const QPointF star = sparkle.anchors.leftEye + QPointF(1.55 * sparkle.r(), -1.25 * sparkle.r());
    EXPECT_LT(distance(at(sparkle.image, star), 0xFFFFD54F), 10);

    // Sleepy eyes are lids only: nothing below the line where an eyeball would be.
    const FaceShot sleepy(EyeStyle::sleepy, NoseStyle::dot, MouthStyle::smile);
    EXPECT_LT(distance(at(sleepy.image, sleepy.anchors.leftEye), kLine), 10);
    EXPECT_EQ(qAlpha(sleepy.image.pixel((sleepy.anchors.leftEye + QPointF(0, 0.6 * sleepy.r())).toPoint())), 0);
}

TEST(FaceRenderTest, NoNoseLeavesTheRestOfTheFaceUnchanged)
{
    const FaceShot dot(EyeStyle::round, NoseStyle::dot, MouthStyle::openSmile);
    const FaceShot none(EyeStyle::round, NoseStyle::none, MouthStyle::openSmile);
    const FaceShot triangle(EyeStyle::round, NoseStyle::triangle, MouthStyle::openSmile);
    const QPoint nose = dot.anchors.nose.toPoint();
    // With no nose the nose point stays clear, while dot and triangle noses cover it mostly
    // opaquely.
    EXPECT_EQ(qAlpha(none.image.pixel(nose)), 0);
    EXPECT_GT(qAlpha(dot.image.pixel(nose)), 150);
    EXPECT_GT(qAlpha(triangle.image.pixel(nose)), 150);
    // The nose keeps its pixel size: it differs only within a few pixels of its point.
    const QRect noseArea(nose - QPoint(4, 4), nose + QPoint(4, 4));
    // Outside the 8 by 8 square around that point, all three images must match pixel for pixel.
    for (int y = 0; y < dot.image.height(); ++y)
        for (int x = 0; x < dot.image.width(); ++x)
            if (!noseArea.contains(x, y)) {
                ASSERT_EQ(dot.image.pixel(x, y), none.image.pixel(x, y)) << x << "," << y;
                ASSERT_EQ(triangle.image.pixel(x, y), none.image.pixel(x, y)) << x << "," << y;
            }
}

TEST(FaceRenderTest, MouthStyles)
{
    const FaceShot smile(EyeStyle::round, NoseStyle::dot, MouthStyle::smile);
    const QPointF mouth = smile.anchors.mouth;
    const qreal m = smile.anchors.mouthHalfWidth;
    // A smile is a line: its lowest point is 0.25 m below the mouth point.
    EXPECT_LT(distance(at(smile.image, mouth + QPointF(0, 0.25 * m)), kLine), 10);
    // The smile's line passes below the mouth point and leaves the point itself clear.
    EXPECT_EQ(qAlpha(smile.image.pixel(mouth.toPoint())), 0);

    const FaceShot open(EyeStyle::round, NoseStyle::dot, MouthStyle::openSmile);
    // The open smile shows its inside colour left of centre and a second colour lower down in the
    // middle.
    EXPECT_LT(distance(at(open.image, mouth + QPointF(-0.5 * m, 0.08 * m)), kMouthInside), 10);
    EXPECT_LT(distance(at(open.image, mouth + QPointF(0, 0.3 * m)), 0xFFF07C72), 10);

    const FaceShot surprised(EyeStyle::round, NoseStyle::dot, MouthStyle::surprised);
    // A surprised mouth is filled at the mouth point.
    EXPECT_LT(distance(at(surprised.image, mouth), kMouthInside), 10);

    const FaceShot straight(EyeStyle::round, NoseStyle::dot, MouthStyle::straight);
    EXPECT_LT(distance(at(straight.image, mouth + QPointF(0.5 * m, 0)), kLine), 10);
    // A straight mouth draws a line through half its half width and is clear by 0.8 of it.
    EXPECT_EQ(qAlpha(straight.image.pixel((mouth + QPointF(0.8 * m, 0)).toPoint())), 0);
}

TEST(FacePreviewTest, RepaintsOnlyWhenAStyleChanges)
{
    // shouldRepaint is false for an equal copy and true once the bun or the nose differs.
    const FacePreviewPainter base{};
    FacePreviewPainter other = base;
    EXPECT_FALSE(other.shouldRepaint(base));
    other.bun = BunStyle::charcoal;
    EXPECT_TRUE(other.shouldRepaint(base));
    other = base;
    other.nose = NoseStyle::none;
    EXPECT_TRUE(other.shouldRepaint(base));

    FacePreview preview(base, 48);
    EXPECT_EQ(preview.size(), QSize(48, 48));
    const QImage shown = preview.grab().toImage();
    // On a 48 px preview, (24, 7) lies just inside the bun's top edge at 4.8, so it must be close
    // to the light stop of the first entry in kBunStyleMeta.
    EXPECT_LT(distance(shown.pixelColor(24, 7), kBunStyleMeta[0].topLight), 40);
}

TEST(BurgerArtGeometryTest, SunglassesShrinkOnlyOnAFlatBun)
{
    struct Case
    {
        QRectF bun;
        qreal scale;
    };
    // The scale goes by height over width. The preview bun (0.91) and 0.55 keep full size, 0.44
    // gives 0.8, and the mascot's 0.32 and 0.1 give 0.6.
    const Case cases[] = {
        {QRectF(2.88, 4.8, 42.24, 38.4), 1.0}, // a preview card's bun
        {QRectF(0, 0, 100, 55), 1.0},          {QRectF(0, 0, 100, 44), 0.8},
        {QRectF(6, 0, 88, 28), 0.6}, // the mascot's top bun
        {QRectF(0, 0, 100, 10), 0.6},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(BurgerArt::sunglassesScale(c.bun), c.scale, 1e-9) << c.bun.height() / c.bun.width();
}

// On the mascot's flat top bun the glasses keep below the dome's crown
// instead of standing above it.
TEST(FaceRenderTest, SunglassesStayBelowTheCrownOfAFlatBun)
{
    // Four times the 88 by 28 bun that starts at x = 6.
    const QRectF bun(24, 40, 352, 112); // the mascot's top bun, four times over
    const QImage image = render(QSize(400, 200), [&](QPainter &p) {
        BurgerArt::face(p, bun, EyeStyle::sunglasses, NoseStyle::dot, MouthStyle::smile);
    });
    int glassesTop = image.height();
    // Scans rows from the top for the first fully opaque pixel in the frame colour; break leaves
    // the row, and the outer condition then ends the scan.
    for (int y = 0; y < image.height() && glassesTop == image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255 && distance(image.pixelColor(x, y), 0xFF2F2B28) < 20) {
                glassesTop = y;
                break;
            }
    // The frame may not start higher than 15 % of the bun's height, which is 16.8 px below its
    // top.
    EXPECT_GE(glassesTop, bun.top() + 0.15 * bun.height());
    // Still glasses: the lens sits on each eye.
    const BurgerArt::FaceAnchors anchors = BurgerArt::faceAnchors(bun);
    EXPECT_LT(distance(at(image, anchors.leftEye), 0xFF241F1C), 10);
}

// A small beef patty's grill marks are subtle (under the face dark bars read
// as teeth); a large one keeps them dark.
TEST(FillingRenderTest, SmallBeefMarksAreSubtle)
{
    // Renders only the beef patty filling at the given size, so the sample falls on a grill mark.
    const auto markColour = [](const QSizeF &size) {
        const QRectF rect(QPointF(0, 0), size);
        const QImage image = render(size.toSize(),
                                    [&](QPainter &p) { BurgerArt::filling(p, rect, FillingType::beefPatty); });
        // The middle mark, halfway down the slab.
        return image.pixelColor(QPoint(int(size.width() / 2), int(size.height() / 2)));
    };
    constexpr QRgb shade = 0xFF4A2712;
    // At 300 by 60 the mark stays close to the dark shade; at 110 by 14 it must be more than 30
    // away from it.
    EXPECT_LT(distance(markColour(QSizeF(300, 60)), shade), 12);
    EXPECT_GT(distance(markColour(QSizeF(110, 14)), shade), 30);
}
