/*
 * Tests the startup splash screen: its waiting state before any report, how setProgress turns a
 * message, a count and a total into status text, an optional counter and a bar fraction, and that
 * it emits initRequested exactly once after it is first shown. Parameterised cases pin the edge
 * cases: a single step, zero and negative totals, and a count past its total.
 */
#include "pages/SplashScreen.h"
#include "support/ParamName.h"
#include "support/TestEnv.h"

#include <QSignalSpy>

// A new splash shows its default status text with no counter and an empty bar.
TEST(SplashScreenTest, WaitsWithAnEmptyBarAndNoCounter)
{
    SplashScreen splash;
    EXPECT_EQ(splash.statusText(), QStringLiteral("正在准备..."));
    EXPECT_FALSE(splash.isCounterShown());
    EXPECT_DOUBLE_EQ(splash.barFraction(), 0.0);
}

// counter is compared only when counterShown is set; fraction is the expected fill of the bar.
struct SplashCase
{
    const char *name;
    int progress;
    int total;
    bool counterShown;
    const char *counter;
    double fraction;
};

class SplashScreenReportTest : public ::testing::TestWithParam<SplashCase>
{
};

TEST_P(SplashScreenReportTest, ShowsTheReport)
{
    const SplashCase c = GetParam();
    SplashScreen splash;
    splash.setProgress(QStringLiteral("导入 CET4_3..."), c.progress, c.total);
    EXPECT_EQ(splash.statusText(), QStringLiteral("导入 CET4_3..."));
    EXPECT_EQ(splash.isCounterShown(), c.counterShown);
    if (c.counterShown) {
        EXPECT_EQ(splash.counterText(), QString::fromUtf8(c.counter));
    }
    EXPECT_DOUBLE_EQ(splash.barFraction(), c.fraction);
}

// A total of 1 hides the counter while 2607 shows it even at 0; 18828 of 54358 fills about 0.346;
// 60000 of 54358 is held at 1.0 while the counter still shows the raw numbers; a total of 0 or -1
// hides the counter and leaves the bar at 0.
INSTANTIATE_TEST_SUITE_P(Reports, SplashScreenReportTest,
                         ::testing::Values(SplashCase{"SingleStepNotStarted", 0, 1, false, "", 0.0},
                                           SplashCase{"NotStarted", 0, 2607, true, "0 / 2607", 0.0},
                                           SplashCase{"PartWay", 18828, 54358, true, "18828 / 54358", 18828.0 / 54358},
                                           SplashCase{"PastTheTotal", 60000, 54358, true, "60000 / 54358", 1.0},
                                           SplashCase{"ZeroTotal", 3, 0, false, "", 0.0},
                                           SplashCase{"NegativeTotal", 3, -1, false, "", 0.0}),
                         ParamName());

// initRequested must not fire on construction, must fire once the shown window is on screen, and
// must not fire again on repaints or progress reports.
TEST(SplashScreenTest, AsksForTheRoutineOnceAfterItIsShown)
{
    SplashScreen splash;
    QSignalSpy requested(&splash, &SplashScreen::initRequested);
    EXPECT_TRUE(requested.isEmpty());
    splash.resize(800, 600);
    splash.show();
    ASSERT_TRUE(waitUntil([&] { return requested.count() == 1; }));
    splash.repaint();
    splash.setProgress(QStringLiteral("导入 GRE_2..."), 5, 10);
    splash.repaint();
    // Pending events are flushed so that a queued second emission would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(requested.count(), 1);
}
