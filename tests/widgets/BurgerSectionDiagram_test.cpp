/*
 * Checks the burger cross-section sheet, its drawing canvas and the helper that shows the sheet
 * from below. BurgerSectionSheet is built straight from a BurgerState and probed through its named
 * child labels, its canvas and its scroll area. BurgerSectionCanvas width rules are checked both
 * as plain functions and through setAvailableWidth. BurgerSectionDiagram::show puts the content
 * inside a BottomSheet under a host widget and returns a QFuture that finishes when the sheet
 * closes, whether by the done button, by Escape or by the host being destroyed. Tests that depend
 * on layout process events before they measure.
 */
#include "support/TestEnv.h"
#include "widgets/BottomSheet.h"
#include "widgets/BurgerSectionDiagram.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString labelText(const QWidget &sheet, const char *name)
{
    auto *label = sheet.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
}

QList<FillingType> manyLayers(int count)
{
    QList<FillingType> layers;
    // Cycles through the filling types by index modulo kFillingTypeCount, so any count gives valid
    // values, and types repeat once the count passes the number of types.
    for (int i = 0; i < count; ++i)
        layers.append(static_cast<FillingType>(i % kFillingTypeCount));
    return layers;
}

} // namespace

TEST(BurgerSectionSheetTest, AnEmptyBurgerShowsTheEmptyHintAndNoDrawing)
{
    // A default BurgerState has no fillings, which is the empty case.
    const BurgerSectionSheet sheet(BurgerState{});
    EXPECT_EQ(labelText(sheet, "sectionTitle"), QStringLiteral("配料剖面图"));
    EXPECT_EQ(labelText(sheet, "layerCount"), QStringLiteral("共 0 层"));
    EXPECT_EQ(labelText(sheet, "sectionHint"), QStringLiteral("还没有配料，先去「我的汉堡」添加一层"));
    EXPECT_EQ(labelText(sheet, "emptyBurger"), QStringLiteral("空的汉堡"));
    // For an empty burger the calorie box and the canvas are not created at all; they are not
    // merely hidden.
    EXPECT_EQ(sheet.findChild<QWidget *>(QStringLiteral("calorieBox")), nullptr);
    EXPECT_EQ(sheet.canvas(), nullptr);
    EXPECT_EQ(sheet.findChild<QPushButton *>(QStringLiteral("doneButton"))->text(), QStringLiteral("完成"));
}

TEST(BurgerSectionSheetTest, TwoLayersShowTheCountCaloriesAndADrawingWithLabels)
{
    const BurgerSectionSheet sheet(BurgerState{.fillings = {FillingType::beefPatty, FillingType::lettuce}});
    EXPECT_EQ(labelText(sheet, "layerCount"), QStringLiteral("共 2 层"));
    EXPECT_EQ(labelText(sheet, "sectionHint"), QStringLiteral("每收集 300 个单词解锁一层 · 从上面包往下数"));
    // The total is bun plus fillings: 230 + 253 = 483, as the breakdown on the next line spells
    // out.
    EXPECT_EQ(labelText(sheet, "calorieTotal"), QStringLiteral("约 483 kcal · 标准"));
    EXPECT_EQ(labelText(sheet, "calorieBreakdown"), QStringLiteral("面包 230 + 馅料 253 kcal （按常见分量估算）"));
    EXPECT_EQ(labelText(sheet, "emptyBurger"), QStringLiteral("<none>"));
    ASSERT_NE(sheet.canvas(), nullptr);
    const BurgerMascotPainter &painter = sheet.canvas()->painter();
    EXPECT_TRUE(painter.showLabels);
    // The canvas keeps this width beside the burger for labels; the width test below shows
    // canvasWidthFor exceeding burgerWidthFor by exactly 186.
    EXPECT_DOUBLE_EQ(painter.labelWidth, 186);
    EXPECT_DOUBLE_EQ(painter.topBunHeight, 34);
    EXPECT_DOUBLE_EQ(painter.bottomBunHeight, 34);
    EXPECT_DOUBLE_EQ(painter.layerHeight, 22);
    // The expected height fits 62 plus 20 per layer, 62 + 2 × 20 = 102, which is the same rule the
    // 30-layer test uses; it is not the plain sum of the painter heights above (34 + 34 + 2 × 22 =
    // 112).
    EXPECT_DOUBLE_EQ(sheet.canvas()->drawingHeight(), 102);
    // The widget only has to be at least as tall as the drawing.
    EXPECT_GE(sheet.canvas()->height(), 102);
}

TEST(BurgerSectionSheetTest, TheBurgersOwnBunCountsInTheTotal)
{
    const BurgerState burger{.fillings = {FillingType::egg}, .bunStyle = BunStyle::charcoal};
    const BurgerSectionSheet sheet(burger);
    // The expected strings are built from burgerCalories and bunCaloriesOf with the charcoal bun,
    // not from fixed numbers, so the check proves the sheet uses the burger's own bun style.
    const qint64 total = burgerCalories(burger.fillings, BunStyle::charcoal);
    EXPECT_EQ(sheet.totalText(),
              QStringLiteral("约 ") + QString::number(total) + QStringLiteral(" kcal · ") + calorieGradeLabel(total));
    EXPECT_TRUE(
        sheet.breakdownText().startsWith(QStringLiteral("面包 ") + QString::number(bunCaloriesOf(BunStyle::charcoal))));
}

TEST(BurgerSectionCanvasTest, WidthFollowsTheSpaceOffered)
{
    // Each canvas width is the burger width plus 186 label pixels: 190 + 186 = 376, and 90 + 186 =
    // 276.
    EXPECT_DOUBLE_EQ(BurgerSectionCanvas::burgerWidthFor(500), 190);
    EXPECT_DOUBLE_EQ(BurgerSectionCanvas::canvasWidthFor(500), 376);
    EXPECT_DOUBLE_EQ(BurgerSectionCanvas::burgerWidthFor(250), 90);
    EXPECT_DOUBLE_EQ(BurgerSectionCanvas::canvasWidthFor(250), 276);
    EXPECT_DOUBLE_EQ(BurgerSectionCanvas::burgerWidthFor(334), 140);

    BurgerSectionCanvas canvas(BurgerState{.fillings = {FillingType::egg}});
    canvas.setAvailableWidth(500);
    EXPECT_EQ(canvas.width(), 376);
    canvas.setAvailableWidth(250);
    EXPECT_EQ(canvas.width(), 276);
}

TEST(BurgerSectionCanvasTest, TheSheetOffersTheCanvasItsDrawingAreasWidth)
{
    BurgerSectionSheet sheet(BurgerState{.fillings = {FillingType::egg, FillingType::corn}});
    sheet.resize(300, 600);
    sheet.show();
    // Showing the sheet and processing events lets the layout run, so the scroll area's viewport
    // has its real width before it is read.
    QCoreApplication::processEvents();
    const int offered = sheet.drawingArea()->viewport()->width();
    // The canvas is given canvasWidthFor of the viewport width, rounded to whole pixels.
    EXPECT_EQ(sheet.canvas()->width(), qRound(BurgerSectionCanvas::canvasWidthFor(offered)));
}

// Each test gets a fresh 600×700 host shown on screen, so sheets opened on it are measured against
// a known height; the unique_ptr lets a test destroy the host partway through.
class BurgerSectionShowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(600, 700);
        host->show();
    }
    std::unique_ptr<QWidget> host;
};

TEST_F(BurgerSectionShowTest, AManyLayeredBurgerScrollsInsideTheSheet)
{
    // Both the BottomSheet and its content end up as descendants of the host, which is how the
    // findChild calls below locate them.
    const QFuture<void> closed = BurgerSectionDiagram::show(host.get(), BurgerState{.fillings = manyLayers(30)});
    auto *sheet = host->findChild<BottomSheet *>();
    auto *content = host->findChild<BurgerSectionSheet *>();
    ASSERT_TRUE(sheet && content);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet->isFitted());
    // A tall sheet is capped at 85% of the host's 700 pixels: qRound(595.0) = 595.
    EXPECT_EQ(sheet->surface()->height(), qRound(700 * 0.85));
    // Thirty layers need 62 + 600 = 662 pixels of drawing, more than the capped sheet can hold, so
    // the drawing area must scroll.
    EXPECT_DOUBLE_EQ(content->canvas()->drawingHeight(), 62 + 20 * 30);
    EXPECT_GT(content->drawingArea()->verticalScrollBar()->maximum(), 0);
    // Only the drawing area scrolls, so the done button below it stays on screen.
    EXPECT_TRUE(content->findChild<QPushButton *>(QStringLiteral("doneButton"))->isVisible());

    QTest::mouseClick(content->findChild<QPushButton *>(QStringLiteral("doneButton")), Qt::LeftButton);
    // waitUntil keeps polling, because the future may finish only after the close has gone through
    // the event loop.
    EXPECT_TRUE(waitUntil([&] { return closed.isFinished(); }));
}

TEST_F(BurgerSectionShowTest, ASmallBurgerTakesOnlyTheHeightItNeeds)
{
    const QFuture<void> closed = BurgerSectionDiagram::show(host.get(), BurgerState{.fillings = {FillingType::egg}});
    auto *sheet = host->findChild<BottomSheet *>();
    ASSERT_NE(sheet, nullptr);
    QCoreApplication::processEvents();
    // One layer needs less than the cap, so the sheet takes only its content's height and nothing
    // scrolls.
    EXPECT_LT(sheet->surface()->height(), qRound(700 * 0.85));
    auto *content = host->findChild<BurgerSectionSheet *>();
    EXPECT_EQ(content->drawingArea()->verticalScrollBar()->maximum(), 0);
    // Escape sent to the BottomSheet closes it just as the done button does.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return closed.isFinished(); }));
}

TEST_F(BurgerSectionShowTest, AHostThatGoesAwayFinishesTheFuture)
{
    const QFuture<void> closed = BurgerSectionDiagram::show(host.get(), BurgerState{});
    // Destroying the host takes the sheet with it, and the future must still finish rather than
    // stay pending.
    host.reset();
    EXPECT_TRUE(waitUntil([&] { return closed.isFinished(); }));
}
