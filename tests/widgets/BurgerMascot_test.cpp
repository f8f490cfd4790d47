#include "support/ParamName.h"
#include "widgets/BurgerMascot.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QList<FillingType> layers(int count)
{
    QList<FillingType> list;
    for (int i = 0; i < count; ++i)
        list.append(static_cast<FillingType>(i));
    return list;
}

BurgerMascotPainter crossSection(const BurgerState &burger)
{
    return BurgerMascotPainter{burger, true, 34, 34, 22, 186};
}

QImage render(const BurgerMascotPainter &painter, qreal burgerWidth)
{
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
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

TEST(BurgerMascotPainterTest, TotalHeightGrowsPerLayer)
{
    for (int n : {0, 1, 5, 34}) {
        const BurgerState burger{.fillings = layers(n)};
        EXPECT_DOUBLE_EQ(BurgerMascotPainter::mascot(burger).totalHeight(), 50 + 10 * n);
        EXPECT_DOUBLE_EQ(crossSection(burger).totalHeight(), 62 + 20 * n);
    }
}

TEST(BurgerMascotPainterTest, MascotWidthIsClamped)
{
    EXPECT_DOUBLE_EQ(BurgerMascotPainter::mascotWidth(100), 84);
    EXPECT_DOUBLE_EQ(BurgerMascotPainter::mascotWidth(50), 80);
    EXPECT_DOUBLE_EQ(BurgerMascotPainter::mascotWidth(400), 120);
    EXPECT_DOUBLE_EQ(BurgerMascotPainter::mascotWidth(-1), 120);
}

struct RepaintCase
{
    const char *name;
    BurgerMascotPainter next;
    bool repaint;
};

class BurgerMascotRepaintTest : public ::testing::TestWithParam<RepaintCase>
{
};

TEST_P(BurgerMascotRepaintTest, ComparedWithTheMascotOfTwoLayers)
{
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
    const int labelsFrom = 190 + 14;
    EXPECT_TRUE(paintedBetween(render(crossSection(twoLayers), 190), labelsFrom, 190 + 186));
    EXPECT_FALSE(paintedBetween(render(crossSection(BurgerState{}), 190), labelsFrom, 190 + 186));
    BurgerMascotPainter hidden = crossSection(twoLayers);
    hidden.showLabels = false;
    EXPECT_FALSE(paintedBetween(render(hidden, 190), labelsFrom, 190 + 186));
    BurgerMascotPainter noRoom = crossSection(twoLayers);
    noRoom.labelWidth = 0;
    EXPECT_EQ(render(noRoom, 190).width(), 190);
}

TEST(BurgerMascotPainterTest, StackFillsItsHeightAndWidthWithoutSpilling)
{
    const BurgerMascotPainter painter = BurgerMascotPainter::mascot(
        BurgerState{.fillings = {FillingType::beefPatty, FillingType::lettuce}});
    const QImage image = render(painter, 100);
    ASSERT_EQ(image.size(), QSize(100, 70));
    // Bun colours at the top centre and near the bottom centre; the layers between.
    EXPECT_GT(qAlpha(image.pixel(50, 2)), 200);
    EXPECT_GT(qAlpha(image.pixel(50, 62)), 200);
    EXPECT_GT(qAlpha(image.pixel(50, 24 + 6)), 200);
    // The bottom bun is 0.964 of the width: the outermost columns stay clear
    // above the shadow.
    EXPECT_EQ(qAlpha(image.pixel(0, 10)), 0);
    EXPECT_EQ(qAlpha(image.pixel(99, 10)), 0);
}
