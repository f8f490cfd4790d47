/*
 * Tests the pure geometry and text helpers behind object detection. FitGeometry scales a picture
 * to fit an area and centres it, turning picture boxes into area rectangles. AnnotationGeometry
 * uses that mapping to add an entry at a pressed point, hit-test entries, drag boxes within the
 * picture, order boxes for drawing and place their number badges. DetectionText covers the
 * palette, confidence labels and colours, search and row queries, and the placing banner. Most
 * cases use a 1000 × 500 picture in a 500 × 500 area.
 */
#include "providers/objectdetection/DetectionEntry.h"
#include "support/ParamName.h"

#include <gtest/gtest.h>

namespace {

// en is the upper-cased cn, so rowQuery can tell which name it returned.
DetectionEntry boxed(const QString &cn, const BBox &box)
{
    RecognizedObject object;
    object.cn = cn;
    object.en = cn.toUpper();
    object.confidence = 0.9;
    object.source = QStringLiteral("DeepSeek");
    object.box = box;
    return DetectionEntry::fromObject(object);
}

const QSizeF picture(1000, 500);
const QSizeF area(500, 500);

} // namespace

TEST(FitGeometry, AWidePictureInASquareAreaSitsInTheMiddle)
{
    // scale = min(500 / 1000, 500 / 500) = 0.5. The fitted picture is 250 high, so offsetY = (500
    // − 250) / 2 = 125.
    const FitGeometry fit = FitGeometry::of(picture, area);
    EXPECT_DOUBLE_EQ(fit.scale, 0.5);
    EXPECT_DOUBLE_EQ(fit.offsetX, 0);
    EXPECT_DOUBLE_EQ(fit.offsetY, 125);
    // Left 200 × 0.5 = 100, top 150 × 0.5 + 125 = 200, right 320 × 0.5 = 160, bottom 200 × 0.5 +
    // 125 = 225.
    EXPECT_EQ(fit.displayRect(BBox{200, 150, 120, 50}), QRectF(QPointF(100, 200), QPointF(160, 225)));
    // A picture or area with a zero side gives an invalid fit.
    EXPECT_FALSE(FitGeometry::of(QSizeF(0, 500), area).isValid());
    EXPECT_FALSE(FitGeometry::of(picture, QSizeF(500, 0)).isValid());
}

TEST(AnnotationAdd, ALongPressOnNoBoxAddsAManualEntryWithItsCornerAtThePoint)
{
    // Area point (100, 200) is picture pixel (200, 150). A new box is 120 × 50 with its top-left
    // corner there.
    const auto added = AnnotationGeometry::addedEntry(QPointF(100, 200), picture, area);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->nameCn, QStringLiteral("新标注"));
    EXPECT_EQ(added->nameEn, QString());
    EXPECT_EQ(added->object.source, QStringLiteral("手动添加"));
    EXPECT_DOUBLE_EQ(added->object.confidence, 1.0);
    EXPECT_TRUE(added->manual);
    EXPECT_EQ(added->object.box, (BBox{200, 150, 120, 50}));

    // 25 high: the badge stands above the box.
    const QList<std::optional<QRectF>> rects{FitGeometry::of(picture, area).displayRect(*added->object.box)};
    // The displayed box is (100, 200)–(160, 225). Its 24-square badge sits at x + 2 = 102 and y −
    // 26 = 174. The badge tests show the badge at y + 2, inside a taller box.
    const auto badges = AnnotationGeometry::placeBadges(rects, AnnotationGeometry::drawingOrder(rects), area);
    EXPECT_EQ(badges.at(0), QRectF(102, 174, 24, 24));
}

TEST(AnnotationAdd, APlacementCarriesTheNamesAndItsOwnSource)
{
    // Area point (0, 125) is the picture's top-left corner, pixel (0, 0).
    const auto placed = AnnotationGeometry::addedEntry(QPointF(0, 125), picture, area,
                                                       std::make_pair(QStringLiteral("猫"), QStringLiteral("cat")));
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->nameCn, QStringLiteral("猫"));
    EXPECT_EQ(placed->nameEn, QStringLiteral("cat"));
    EXPECT_EQ(placed->object.source, QStringLiteral("手动放置"));
    EXPECT_EQ(placed->object.box, (BBox{0, 0, 120, 50}));
}

// A box of std::nullopt means the press is refused. Traced through: x 480 gives pixel 960, which
// leaves exactly 40 before the right edge, so the box narrows to 40. x 480.5 gives pixel 961,
// which leaves 39, so it is refused. y 360 gives 470 and a 30-high box. y 361 gives 472 and is
// refused. y 20 gives −210, which clamps to 0.
struct AddCase
{
    const char *name;
    QPointF point;
    QSizeF picture;
    std::optional<BBox> box;
};

class AnnotationAddEdges : public ::testing::TestWithParam<AddCase>
{
};

TEST_P(AnnotationAddEdges, RefusesBoxesThatDoNotFitBeforeTheEdges)
{
    const AddCase &c = GetParam();
    // The area stays 500 × 500 while the picture varies, so the pictures narrower than 40 or lower
    // than 30 are refused wherever the press falls.
    const auto added = AnnotationGeometry::addedEntry(c.point, c.picture, area);
    ASSERT_EQ(added.has_value(), c.box.has_value());
    if (c.box) {
        EXPECT_EQ(added->object.box, c.box);
    }
}

// In the 1000 × 500 picture a point (x, y) of the area is picture pixel (2x, 2y − 250).
INSTANTIATE_TEST_SUITE_P(
    Cases, AnnotationAddEdges,
    ::testing::Values(AddCase{"exactly40FromTheRight", QPointF(480, 200), picture, BBox{960, 150, 40, 50}},
                      AddCase{"under40FromTheRight", QPointF(480.5, 200), picture, std::nullopt},
                      AddCase{"exactly30FromTheBottom", QPointF(100, 360), picture, BBox{200, 470, 120, 30}},
                      AddCase{"under30FromTheBottom", QPointF(100, 361), picture, std::nullopt},
                      AddCase{"outsideThePictureBelow", QPointF(100, 450), picture, std::nullopt},
                      AddCase{"aboveThePictureClampsToTop", QPointF(100, 20), picture, BBox{200, 0, 120, 50}},
                      AddCase{"pictureNarrowerThan40", QPointF(250, 250), QSizeF(39, 400), std::nullopt},
                      AddCase{"pictureLowerThan30", QPointF(250, 250), QSizeF(400, 29), std::nullopt}),
    ParamName());

TEST(AnnotationHitTest, TheHigherNumberWinsAndRightAndBottomEdgesAreOutside)
{
    const FitGeometry fit = FitGeometry::of(picture, area);
    // Entry a maps to (0, 125)–(200, 325). Entry b maps to (100, 225)–(200, 325), inside a. Entry
    // c has no box and can never be hit.
    QList<DetectionEntry> entries{boxed(QStringLiteral("a"), BBox{0, 0, 400, 400}),
                                  boxed(QStringLiteral("b"), BBox{200, 200, 200, 200})};
    RecognizedObject unboxed;
    unboxed.cn = QStringLiteral("c");
    entries.append(DetectionEntry::fromObject(unboxed));
    // Entry 2 covers (100, 225)–(200, 325) in the area.
    EXPECT_EQ(AnnotationGeometry::hitTest(entries, fit, QPointF(150, 250)), 1);
    EXPECT_EQ(AnnotationGeometry::hitTest(entries, fit, QPointF(50, 150)), 0);
    // The top-left corner counts as inside.
    EXPECT_EQ(AnnotationGeometry::hitTest(entries, fit, QPointF(100, 225)), 1);
    // x = 200 is the right edge of both boxes and falls outside. y = 325 in the next check is the
    // bottom edge and falls outside too.
    EXPECT_EQ(AnnotationGeometry::hitTest(entries, fit, QPointF(200, 250)), std::nullopt);
    EXPECT_EQ(AnnotationGeometry::hitTest(entries, fit, QPointF(150, 325)), std::nullopt);
    EXPECT_EQ(AnnotationGeometry::hitTest(entries, fit, QPointF(199.9, 324.9)), 1);
    // A default FitGeometry is invalid, so nothing is hit.
    EXPECT_EQ(AnnotationGeometry::hitTest(entries, FitGeometry{}, QPointF(150, 250)), std::nullopt);
}

TEST(AnnotationMove, StaysInsideThePictureAndKeepsItsSize)
{
    DetectionEntry entry = boxed(QStringLiteral("杯子"), BBox{100, 100, 200, 100});
    entry.nameCn = QStringLiteral("水杯");
    // The fitted 500 × 250 area holds the 1000 × 500 picture, so one unit dragged is two picture
    // pixels.
    const QSizeF fitted(500, 250);
    // −500 units is −1000 pixels, which clamps the left side to 0. The renamed nameCn is carried
    // into object.cn.
    const auto left = AnnotationGeometry::movedEntry(entry, picture, fitted, -500, 0);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->object.box, (BBox{0, 100, 200, 100}));
    EXPECT_EQ(left->object.cn, QStringLiteral("水杯"));
    EXPECT_EQ(left->nameCn, QStringLiteral("水杯"));
    // The drag clamps to 1000 − 200 = 800 across and 500 − 100 = 400 down, keeping the box's size.
    const auto right = AnnotationGeometry::movedEntry(entry, picture, fitted, 1000, 1000);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->object.box, (BBox{800, 400, 200, 100}));
    // Half a unit of the area is one picture pixel.
    EXPECT_EQ(AnnotationGeometry::movedEntry(entry, picture, fitted, 5, -5)->object.box, (BBox{110, 90, 200, 100}));
    // Without an area size the scale counts as 1 / 1000.
    EXPECT_EQ(AnnotationGeometry::movedEntry(entry, picture, std::nullopt, 0.1, 0)->object.box,
              (BBox{200, 100, 200, 100}));
}

TEST(AnnotationMove, ABoxLargerThanThePictureOrNoBoxDoesNotMove)
{
    const QSizeF fitted(500, 250);
    // A 1200-wide box cannot fit in a 1000-wide picture, so movedEntry returns nothing. An entry
    // with no box also returns nothing.
    EXPECT_FALSE(
        AnnotationGeometry::movedEntry(boxed(QStringLiteral("墙"), BBox{0, 0, 1200, 100}), picture, fitted, 10, 10));
    RecognizedObject unboxed;
    unboxed.cn = QStringLiteral("天空");
    EXPECT_FALSE(AnnotationGeometry::movedEntry(DetectionEntry::fromObject(unboxed), picture, fitted, 10, 10));
    // Reaching beyond the picture but fitting inside it: the first drag brings it in.
    const auto inside = AnnotationGeometry::movedEntry(boxed(QStringLiteral("门"), BBox{900, -20, 200, 100}), picture,
                                                       fitted, 0, 0);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->object.box, (BBox{800, 0, 200, 100}));
}

TEST(AnnotationBadges, LargestBoxDrawsFirstAndEqualAreasKeepListOrder)
{
    const QList<std::optional<QRectF>> rects{QRectF(0, 0, 10, 10), std::nullopt, QRectF(0, 0, 50, 50),
                                             QRectF(20, 20, 10, 10)};
    // The areas are 100, none, 2500 and 100. The missing rectangle is skipped, the largest goes
    // first, and the two equal areas keep their list order, 0 before 3.
    EXPECT_EQ(AnnotationGeometry::drawingOrder(rects), (QList<int>{2, 0, 3}));
}

TEST(AnnotationBadges, TheSmallerBoxKeepsItsBadgeAndTheOtherMovesDown26AtATime)
{
    const QList<std::optional<QRectF>> rects{QRectF(100, 100, 200, 200), QRectF(110, 100, 50, 50),
                                             QRectF(105, 100, 100, 100)};
    // Every badge wants the spot (x + 2, y + 2). Box 1 is the smallest and keeps (112, 102). Box 2
    // overlaps it and moves 26 down to 128. Box 0 overlaps badges at 102 and 128, so it moves to
    // 154. The placement runs in the reverse of the drawing order.
    const auto badges = AnnotationGeometry::placeBadges(rects, AnnotationGeometry::drawingOrder(rects), area);
    EXPECT_EQ(badges.at(1), QRectF(112, 102, 24, 24));
    EXPECT_EQ(badges.at(2), QRectF(107, 128, 24, 24));
    EXPECT_EQ(badges.at(0), QRectF(102, 154, 24, 24));
}

TEST(AnnotationBadges, WrapToTheTopAndStopAfterThirtyMoves)
{
    // A low area has room for one badge only: the second wraps between y = 2
    // and y = 28, both crowded, and stays where the 30th move left it.
    const QSizeF low(100, 60);
    QList<std::optional<QRectF>> rects;
    for (int i = 0; i < 4; ++i)
        rects.append(QRectF(10, 10, 40 + i, 40 + i));
    const auto badges = AnnotationGeometry::placeBadges(rects, AnnotationGeometry::drawingOrder(rects), low);
    EXPECT_EQ(badges.at(0), QRectF(12, 12, 24, 24));
    EXPECT_EQ(badges.at(1), QRectF(12, 28, 24, 24));
    for (int i = 2; i < 4; ++i) {
        ASSERT_TRUE(badges.at(i));
        // Only y moves, so every badge keeps x = 12.
        EXPECT_EQ(badges.at(i)->x(), 12);
    }
}

TEST(DetectionPalette, TheThirteenthColourIsTheFirst)
{
    EXPECT_EQ(DetectionText::paletteColor(0), QColor::fromRgba(0xFFEF4444));
    // Index 12 repeats index 0, so the palette wraps after twelve colours.
    EXPECT_EQ(DetectionText::paletteColor(12), DetectionText::paletteColor(0));
    EXPECT_EQ(DetectionText::paletteColor(11), QColor::fromRgba(0xFFEAB308));
    EXPECT_EQ(DetectionText::paletteColor(13), QColor::fromRgba(0xFF3B82F6));
}

struct ConfidenceCase
{
    const char *name;
    double confidence;
    const char *text;
    QRgb color;
};

class DetectionConfidence : public ::testing::TestWithParam<ConfidenceCase>
{
};

TEST_P(DetectionConfidence, TruncatesToWholePercentInItsColour)
{
    // The text truncates rather than rounds: 0.7999 gives 79%. The colour changes at 0.8 and at
    // 0.5, and each bound belongs to the higher band.
    EXPECT_EQ(DetectionText::confidenceText(GetParam().confidence), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(DetectionText::confidenceColor(GetParam().confidence), QColor::fromRgba(GetParam().color));
}

INSTANTIATE_TEST_SUITE_P(Cases, DetectionConfidence,
                         ::testing::Values(ConfidenceCase{"eighty", 0.8, "80%", 0xFF22C55E},
                                           ConfidenceCase{"justUnderEighty", 0.7999, "79%", 0xFFF59E0B},
                                           ConfidenceCase{"fifty", 0.5, "50%", 0xFFF59E0B},
                                           ConfidenceCase{"justUnderFifty", 0.4999, "49%", 0xFFEF4444},
                                           ConfidenceCase{"byHand", 1.0, "100%", 0xFF22C55E},
                                           ConfidenceCase{"zero", 0.0, "0%", 0xFFEF4444}),
                         ParamName());

TEST(DetectionQueries, SearchBoxTrimsAndRowsPreferTheEnglishName)
{
    // searchQuery trims the input and gives std::nullopt when nothing is left.
    EXPECT_EQ(DetectionText::searchQuery(QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(DetectionText::searchQuery(QStringLiteral("  apple \t")), QStringLiteral("apple"));
    DetectionEntry entry = boxed(QStringLiteral(" 苹果 "), BBox{});
    // rowQuery takes nameEn as it stands, with no trimming, and falls back to nameCn once nameEn
    // is empty.
    EXPECT_EQ(DetectionText::rowQuery(entry), QStringLiteral(" 苹果 ").toUpper());
    entry.nameEn.clear();
    EXPECT_EQ(DetectionText::rowQuery(entry), QStringLiteral(" 苹果 "));
    EXPECT_EQ(DetectionText::placingBanner(QStringLiteral("猫")), QStringLiteral("点击图片放置\"猫\""));
    // With no name, the banner keeps its quotes around an empty string.
    EXPECT_EQ(DetectionText::placingBanner(std::nullopt), QStringLiteral("点击图片放置\"\""));
}
