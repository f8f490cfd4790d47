/*
 * Checks BurgerMascotPainter's height and width formulas, when it asks for a repaint, and how it
 * lays out labels and the stack, then the BurgerMascot widget's size hint, bounce and squash
 * animations and tap handling. Painter tests render into transparent images through renderMascot
 * and look at single pixels or column ranges. Widget tests jump animations to chosen times with
 * setCurrentTime instead of waiting, and send simulated mouse input through QTest.
 */
#include "support/ParamName.h"
#include "widgets/BurgerMascot.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

// Takes the first count filling kinds in enum order, cast from indices 0 to count - 1.
QList<FillingType> layers(int count)
{
    QList<FillingType> list;
    for (int i = 0; i < count; ++i)
        list.append(static_cast<FillingType>(i));
    return list;
}

BurgerMascotPainter crossSection(const BurgerState &burger)
{
    // Labels are shown, and the remaining arguments set the top bun, bottom bun and layer heights
    // and the label width, in the order the repaint cases below vary them.
    return BurgerMascotPainter{burger, true, 34, 34, 22, 186};
}

QImage renderMascot(const BurgerMascotPainter &painter, qreal burgerWidth)
{
    // The image is the burger's width plus the label column, with the height rounded up.
    const QSize size(qCeil(burgerWidth + painter.labelWidth), qCeil(painter.totalHeight()));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, QSizeF(size));
    p.end();
    return image;
}

// Whether anything is painted in the columns from x0 to x1.
bool paintedBetween(const QImage &image, int x0, int x1)
{
    // The range is x0 up to but not including x1, and the scan returns at the first painted pixel.
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

TEST(BurgerMascotPainterTest, TotalHeightGrowsPerLayer)
{
    // Zero layers gives the base height alone: 50 for the mascot and 62 for the cross-section.
    for (int n : {0, 1, 5, 34}) {
        const BurgerState burger{.fillings = layers(n)};
        EXPECT_DOUBLE_EQ(BurgerMascotPainter::mascot(burger).totalHeight(), 50 + 10 * n);
        EXPECT_DOUBLE_EQ(crossSection(burger).totalHeight(), 62 + 20 * n);
    }
}

TEST(BurgerMascotPainterTest, MascotWidthIsClamped)
{
    // 100 gives 84, anything small is raised to 80, anything large is capped at 120, and -1 also
    // gives 120.
    EXPECT_DOUBLE_EQ(BurgerMascotPainter::mascotWidth(100), 84);
    EXPECT_DOUBLE_EQ(BurgerMascotPainter::mascotWidth(50), 80);
    EXPECT_DOUBLE_EQ(BurgerMascotPainter::mascotWidth(400), 120);
    EXPECT_DOUBLE_EQ(BurgerMascotPainter::mascotWidth(-1), 120);
}

struct RepaintCase
{
    // The name labels each generated case.
    const char *name;
    BurgerMascotPainter next;
    bool repaint;
};

class BurgerMascotRepaintTest : public ::testing::TestWithParam<RepaintCase>
{
};

TEST_P(BurgerMascotRepaintTest, ComparedWithTheMascotOfTwoLayers)
{
    // Every case is compared with this two-layer mascot of egg and ham; the cases show that other
    // fillings or another wordsAtLastCheck with the same count cause no repaint, while the layer
    // count, face styles, bun style, labels and each size field do.
    const BurgerMascotPainter previous = BurgerMascotPainter::mascot(
        BurgerState{.fillings = {FillingType::egg, FillingType::ham}});
    EXPECT_EQ(GetParam().next.shouldRepaint(previous), GetParam().repaint);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, BurgerMascotRepaintTest,
    ::testing::Values(
        RepaintCase{"SameBurger", BurgerMascotPainter{BurgerState{.fillings = {FillingType::egg, FillingType::ham}}},
                    false},
        RepaintCase{"SameCountOtherFillings",
                    BurgerMascotPainter{BurgerState{.fillings = {FillingType::corn, FillingType::ham}}}, false},
        RepaintCase{"SameCountOtherCheck",
                    BurgerMascotPainter{BurgerState{.fillings = layers(2), .wordsAtLastCheck = 600}}, false},
        RepaintCase{"OneMoreLayer", BurgerMascotPainter{BurgerState{.fillings = layers(3)}}, true},
        RepaintCase{"OtherEyes", BurgerMascotPainter{BurgerState{.fillings = layers(2), .eyeStyle = EyeStyle::heart}},
                    true},
        RepaintCase{"OtherNose", BurgerMascotPainter{BurgerState{.fillings = layers(2), .noseStyle = NoseStyle::none}},
                    true},
        RepaintCase{"OtherMouth",
                    BurgerMascotPainter{BurgerState{.fillings = layers(2), .mouthStyle = MouthStyle::tongue}}, true},
        RepaintCase{"OtherBun", BurgerMascotPainter{BurgerState{.fillings = layers(2), .bunStyle = BunStyle::spinach}},
                    true},
        RepaintCase{"Labels", BurgerMascotPainter{BurgerState{.fillings = layers(2)}, true}, true},
        RepaintCase{"TopBunHeight", BurgerMascotPainter{BurgerState{.fillings = layers(2)}, false, 30}, true},
        RepaintCase{"BottomBunHeight", BurgerMascotPainter{BurgerState{.fillings = layers(2)}, false, 28, 30}, true},
        RepaintCase{"LayerHeight", BurgerMascotPainter{BurgerState{.fillings = layers(2)}, false, 28, 28, 14}, true},
        RepaintCase{"LabelWidth", BurgerMascotPainter{BurgerState{.fillings = layers(2)}, false, 28, 28, 12, 50},
                    true}),
    ParamName());

TEST(BurgerMascotPainterTest, LabelsOnlyWhenAllThreeConditionsHold)
{
    const BurgerState twoLayers{.fillings = {FillingType::beefPatty, FillingType::cheese}};
    // Labels are looked for from 14 px past the 190 px burger to the end of the 186 px label
    // column.
    const int labelsFrom = 190 + 14;
    EXPECT_TRUE(paintedBetween(renderMascot(crossSection(twoLayers), 190), labelsFrom, 190 + 186));
    // An empty burger has no labels to draw.
    EXPECT_FALSE(paintedBetween(renderMascot(crossSection(BurgerState{}), 190), labelsFrom, 190 + 186));
    BurgerMascotPainter hidden = crossSection(twoLayers);
    hidden.showLabels = false;
    EXPECT_FALSE(paintedBetween(renderMascot(hidden, 190), labelsFrom, 190 + 186));
    BurgerMascotPainter noRoom = crossSection(twoLayers);
    noRoom.labelWidth = 0;
    // With no label width the image is only the burger's 190 px.
    EXPECT_EQ(renderMascot(noRoom, 190).width(), 190);
}

TEST(BurgerMascotPainterTest, StackFillsItsHeightAndWidthWithoutSpilling)
{
    const BurgerMascotPainter painter = BurgerMascotPainter::mascot(
        BurgerState{.fillings = {FillingType::beefPatty, FillingType::lettuce}});
    const QImage image = renderMascot(painter, 100);
    // Two layers give a height of 50 + 10 * 2 = 70.
    ASSERT_EQ(image.size(), QSize(100, 70));
    // Bun colours at the top centre and near the bottom centre; the layers between.
    EXPECT_GT(qAlpha(image.pixel(50, 2)), 200);
    EXPECT_GT(qAlpha(image.pixel(50, 62)), 200);
    // Row 30 falls in the filling layers between the buns.
    EXPECT_GT(qAlpha(image.pixel(50, 24 + 6)), 200);
    // The bottom bun is 0.964 of the width: the outermost columns stay clear
    // above the shadow.
    EXPECT_EQ(qAlpha(image.pixel(0, 10)), 0);
    EXPECT_EQ(qAlpha(image.pixel(99, 10)), 0);
}

namespace {

// Runs an animation to its end without waiting for it.
void finish(QVariantAnimation *animation)
{
    // Setting the current time to the duration puts the animation at its end value and lets it
    // stop.
    animation->setCurrentTime(animation->duration());
}

} // namespace

TEST(BurgerMascotTest, SizedFromTheAvailableWidth)
{
    BurgerMascot mascot(BurgerState{.fillings = layers(3)});
    // With no available width set, the width is the 120 maximum, and three layers give a height of
    // 50 + 30 = 80.
    EXPECT_EQ(mascot.sizeHint(), QSize(120, 80));
    mascot.setAvailableWidth(100);
    EXPECT_EQ(mascot.sizeHint(), QSize(84, 80));
    mascot.setAvailableWidth(50);
    EXPECT_EQ(mascot.sizeHint(), QSize(80, 80));
}

TEST(BurgerMascotTest, BouncesInFromNothingWhenCreated)
{
    BurgerMascot mascot(BurgerState{});
    EXPECT_DOUBLE_EQ(mascot.bounce(), 0);
    EXPECT_EQ(mascot.bounceAnimation()->state(), QAbstractAnimation::Running);
    // A quarter of the way through the bounce.
    mascot.bounceAnimation()->setCurrentTime(BurgerMascot::bounceMs / 4);
    // The elastic curve overshoots before it settles.
    EXPECT_GT(mascot.bounce(), 1.0);
    finish(mascot.bounceAnimation());
    EXPECT_DOUBLE_EQ(mascot.bounce(), 1);
    EXPECT_DOUBLE_EQ(mascot.horizontalScale(), 1);
    EXPECT_DOUBLE_EQ(mascot.verticalScale(), 1);
}

TEST(BurgerMascotTest, BounceReplaysOnANewLayerCountButNotOnAStyle)
{
    BurgerMascot mascot(BurgerState{.fillings = {FillingType::egg}});
    finish(mascot.bounceAnimation());

    // Changing only the eye style keeps bounce at 1 and does not restart the animation, while the
    // burger itself is still replaced.
    mascot.setBurger(BurgerState{.fillings = {FillingType::egg}, .eyeStyle = EyeStyle::heart});
    EXPECT_DOUBLE_EQ(mascot.bounce(), 1);
    EXPECT_NE(mascot.bounceAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(mascot.burger().eyeStyle, EyeStyle::heart);

    // Going from one layer to two restarts the bounce from 0, and the size hint height grows to
    // 70.
    mascot.setBurger(BurgerState{.fillings = {FillingType::egg, FillingType::corn}, .eyeStyle = EyeStyle::heart});
    EXPECT_DOUBLE_EQ(mascot.bounce(), 0);
    EXPECT_EQ(mascot.bounceAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(mascot.sizeHint().height(), 70);
    finish(mascot.bounceAnimation());
    EXPECT_DOUBLE_EQ(mascot.bounce(), 1);
}

TEST(BurgerMascotTest, SquashFollowsItsThreeSegments)
{
    EXPECT_DOUBLE_EQ(BurgerMascot::squashAt(0), 1.0);
    EXPECT_DOUBLE_EQ(BurgerMascot::squashAt(1), 1.0);
    // The eased curve passes 0.3 and 0.8 of its way at the segment ends.
    qreal lowest = 2;
    qreal highest = 0;
    // Samples 1001 points from 0 to 1; the 0.002 tolerance covers samples that miss the exact
    // lowest and highest points.
    for (int i = 0; i <= 1000; ++i) {
        lowest = std::min(lowest, BurgerMascot::squashAt(i / 1000.0));
        highest = std::max(highest, BurgerMascot::squashAt(i / 1000.0));
    }
    EXPECT_NEAR(lowest, 0.85, 0.002);
    EXPECT_NEAR(highest, 1.05, 0.002);
}

TEST(BurgerMascotTest, TwoQuickTapsRestartTheSquashAndCallOnTapTwice)
{
    int taps = 0;
    BurgerMascot mascot(BurgerState{.fillings = layers(2)}, [&taps] { ++taps; });
    // Two layers give a 120 x 70 widget, so (60, 30) lies inside it.
    mascot.resize(mascot.sizeHint());
    mascot.show();
    finish(mascot.bounceAnimation());

    QTest::mouseClick(&mascot, Qt::LeftButton, {}, QPoint(60, 30));
    EXPECT_EQ(taps, 1);
    ASSERT_TRUE(mascot.isSquashing());
    mascot.squashAnimation()->setCurrentTime(BurgerMascot::squashMs / 3);
    EXPECT_LT(mascot.squash(), 1.0);
    // While squashing, the burger widens as it flattens.
    EXPECT_NEAR(mascot.horizontalScale(), 2 - mascot.squash(), 1e-9);
    EXPECT_NEAR(mascot.verticalScale(), mascot.squash(), 1e-9);

    // A second tap mid-squash counts again and restarts the squash at time 0.
    QTest::mouseClick(&mascot, Qt::LeftButton, {}, QPoint(60, 30));
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(mascot.squashAnimation()->currentTime(), 0);
    EXPECT_DOUBLE_EQ(mascot.squash(), 1.0);
    finish(mascot.squashAnimation());
    EXPECT_FALSE(mascot.isSquashing());
    EXPECT_DOUBLE_EQ(mascot.squash(), 1.0);
    EXPECT_DOUBLE_EQ(mascot.horizontalScale(), 1.0);
}

TEST(BurgerMascotTest, APressThatBecomesADragIsNoTap)
{
    int taps = 0;
    BurgerMascot mascot(BurgerState{}, [&taps] { ++taps; });
    mascot.resize(mascot.sizeHint());
    mascot.show();
    // The pointer moves from (20, 20) to (60, 40) before release, so the press turns into a drag.
    QTest::mousePress(&mascot, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(&mascot, QPoint(60, 40));
    QTest::mouseRelease(&mascot, Qt::LeftButton, {}, QPoint(60, 40));
    EXPECT_EQ(taps, 0);
    EXPECT_FALSE(mascot.isSquashing());
}

TEST(BurgerMascotTest, PaintsTheBurgerCentredOnceItHasGrown)
{
    BurgerMascot mascot(BurgerState{.fillings = layers(2)});
    mascot.resize(200, 100);
    const auto shot = [&mascot] {
        QImage image(mascot.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        mascot.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // Before the bounce finishes, the bounce value is still 0 and nothing is painted.
    EXPECT_FALSE(paintedBetween(shot(), 0, 200));
    finish(mascot.bounceAnimation());
    // The 120 x 70 burger sits in the middle: x from 40 to 160, y from 15 to 85.
    const QImage shown = shot();
    // Rows 17 and 80 lie inside the burger's rows 15 to 85, while the outer 28 columns on each
    // side stay empty.
    EXPECT_GT(qAlpha(shown.pixel(100, 17)), 200);
    EXPECT_GT(qAlpha(shown.pixel(100, 80)), 200);
    EXPECT_FALSE(paintedBetween(shown, 0, 28));
    EXPECT_FALSE(paintedBetween(shown, 172, 200));
}
