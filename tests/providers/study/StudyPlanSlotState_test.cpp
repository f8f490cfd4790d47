/*
 * Tests how the study-plan slot decides what to show. StudyPlanBannerModel::make turns a plan,
 * today's done count, pending reviews and days since the last vocabulary test into banner text and
 * flags. StudyPlanSlotState::content picks the nudge, the banner or nothing from the state's
 * fields, and StudyPlanSlotState::load fills those fields from stored preferences and daily
 * records. The banner and content tests are table-driven with rows named through ParamName, while
 * the load test needs a test database and a fake clock.
 */
#include "core/Preferences.h"
#include "data/DailyRecords.h"
#include "providers/study/StudyPlanSlotState.h"
#include "support/FakeClock.h"
#include "support/ParamName.h"
#include "support/TestDatabase.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

// Builds a plan with a fixed goal and creation time, so only the daily target and the remaining
// days vary between rows; the heading check in the banner test relies on goalName set here.
StudyPlan planOf(qint64 dailyNew, qint64 days)
{
    StudyPlan plan;
    plan.goalId = QStringLiteral("CET4_3");
    plan.goalName = QStringLiteral("四级");
    plan.dailyNew = dailyNew;
    plan.days = days;
    plan.createdAt = QDateTime(QDate(2024, 4, 1), QTime(9, 0));
    return plan;
}

} // namespace

// One banner row: the inputs dailyNew, done, days, sinceTest and reviews come first, then the
// expected outputs. An empty reminder means the retest is not due, which the test reads by looking
// at its first character.
struct BannerCase
{
    const char *name;
    qint64 dailyNew;
    int done;
    qint64 days;
    std::optional<int> sinceTest;
    int reviews;
    double progress;
    bool reached;
    const char *progressText;
    const char *daysLeft;
    const char *retestLabel;
    const char *reminder;
};

class StudyPlanBannerModelTest : public ::testing::TestWithParam<BannerCase>
{
};

TEST_P(StudyPlanBannerModelTest, WorksOutWhatTheBannerShows)
{
    const BannerCase &c = GetParam();
    const auto model = StudyPlanBannerModel::make(planOf(c.dailyNew, c.days), c.done, c.reviews, c.sinceTest);
    // Progress is done over dailyNew, capped at 1: 19 of 20 gives 0.95 and 25 of 20 gives 1.0. A
    // zero target counts as met with 1.0.
    EXPECT_DOUBLE_EQ(model.progress, c.progress);
    EXPECT_EQ(model.reached, c.reached);
    EXPECT_EQ(model.progressText, QString::fromUtf8(c.progressText));
    EXPECT_EQ(model.daysLeft, QString::fromUtf8(c.daysLeft));
    EXPECT_EQ(model.retestLabel, QString::fromUtf8(c.retestLabel));
    // retestDue is expected exactly when a reminder text exists, so the table needs only the
    // reminder column.
    EXPECT_EQ(model.retestDue, *c.reminder != '\0');
    EXPECT_EQ(model.reminder, QString::fromUtf8(c.reminder));
    // The go-review button shows for one pending review or more, but the review text is expected
    // even when the count is zero.
    EXPECT_EQ(model.showGoReview, c.reviews >= 1);
    EXPECT_EQ(model.reviewText, QStringLiteral("待复习 %1").arg(c.reviews));
    EXPECT_EQ(model.heading, QStringLiteral("今日任务 · 四级"));
}

// The rows around thirty days pin the retest threshold: 29 days keeps the plain retest label,
// while 30 switches the label and adds a reminder carrying the day count. No stored test (nullopt)
// behaves like a recent one, and zero days left expects an empty days text.
INSTANTIATE_TEST_SUITE_P(
    Table, StudyPlanBannerModelTest,
    ::testing::Values(
        BannerCase{"overTarget", 20, 25, 10, 3, 0, 1.0, true, "已达标", "还剩 10 天", "重新测评", ""},
        BannerCase{"exactlyTarget", 20, 20, 10, 3, 2, 1.0, true, "已达标", "还剩 10 天", "重新测评", ""},
        BannerCase{"oneShort", 20, 19, 10, 3, 2, 0.95, false, "19 / 20", "还剩 10 天", "重新测评", ""},
        BannerCase{"sevenOfTwenty", 20, 7, 1, 0, 1, 0.35, false, "7 / 20", "还剩 1 天", "重新测评", ""},
        BannerCase{"zeroTarget", 0, 0, 5, 3, 0, 1.0, true, "已达标", "还剩 5 天", "重新测评", ""},
        BannerCase{"noDaysLeft", 40, 0, 0, 3, 0, 0.0, false, "0 / 40", "", "重新测评", ""},
        BannerCase{"twentyNineDays", 40, 10, 3, 29, 0, 0.25, false, "10 / 40", "还剩 3 天", "重新测评", ""},
        BannerCase{"thirtyDays", 40, 10, 3, 30, 4, 0.25, false, "10 / 40", "还剩 3 天", "该复测了",
                   "距离上次测评已经 30 天，重新测一次看看涨了多少"},
        BannerCase{"noTestStored", 40, 10, 3, std::nullopt, 0, 0.25, false, "10 / 40", "还剩 3 天", "重新测评", ""}),
    ParamName());

// One content row: whether a plan exists, the days since the last test, the two hide switches, and
// the expected choice.
struct ContentCase
{
    const char *name;
    bool hasPlan;
    std::optional<int> sinceTest;
    bool bannerHidden;
    bool nudgeHidden;
    StudyPlanSlotState::Content content;
};

class StudyPlanSlotContentTest : public ::testing::TestWithParam<ContentCase>
{
};

TEST_P(StudyPlanSlotContentTest, ChoosesNudgeBannerOrNothing)
{
    const ContentCase &c = GetParam();
    StudyPlanSlotState state;
    if (c.hasPlan)
        state.plan = planOf(20, 3);
    state.daysSinceLastTest = c.sinceTest;
    state.planBannerHidden = c.bannerHidden;
    state.nudgeHidden = c.nudgeHidden;
    EXPECT_EQ(state.content(), c.content);
}

using Content = StudyPlanSlotState::Content;
// The rows fix the precedence. Without a plan, the nudge shows only when no test was ever taken
// and the nudge is not hidden. With a plan, the banner shows unless it is hidden, and the nudge
// switch no longer matters.
INSTANTIATE_TEST_SUITE_P(
    Table, StudyPlanSlotContentTest,
    ::testing::Values(ContentCase{"firstRun", false, std::nullopt, false, false, Content::nudge},
                      ContentCase{"nudgeTurnedOff", false, std::nullopt, false, true, Content::nothing},
                      ContentCase{"testedWithoutPlan", false, 0, false, false, Content::nothing},
                      ContentCase{"plan", true, 2, false, false, Content::banner},
                      ContentCase{"planWithoutTest", true, std::nullopt, false, false, Content::banner},
                      ContentCase{"planBannerClosed", true, 2, true, false, Content::nothing},
                      ContentCase{"planNudgeOffIrrelevant", true, std::nullopt, false, true, Content::banner}),
    ParamName());

TEST(StudyPlanSlotStateTest, StartsWithNothingShown)
{
    // A freshly constructed state must choose nothing, not the nudge, even though it has neither a
    // plan nor a test.
    EXPECT_EQ(StudyPlanSlotState().content(), Content::nothing);
}

using StudyPlanSlotLoadTest = DatabaseTest;

// Stores a plan, a last result from a few days before the fake now, the nudge-hidden switch and
// one daily stat, then checks that load reads every value back.
TEST_F(StudyPlanSlotLoadTest, ReadsTheSixValues)
{
    FakeClock clock(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    Preferences::instance().set(PrefKeys::vocabTestPlan, planOf(20, 4).toJsonText());
    Preferences::instance().set(
        PrefKeys::vocabTestLastResult,
        QStringLiteral("{\"vocabulary\":1,\"tierName\":\"a\",\"tierDesc\":\"b\",\"falseAlarms\":0,"
                       "\"nonwordTotal\":0,\"createdAt\":%1}")
            .arg(QDateTime(QDate(2024, 4, 28), QTime(20, 0)).toMSecsSinceEpoch()));
    Preferences::instance().set(PrefKeys::vocabTestNudgeHidden, true);
    // The expected todayDone of 5 matches the sum of this call's first two arguments.
    await(DailyRecords::recordDailyStat(3, 2, 7));

    QObject context;
    const StudyPlanSlotState state = await(StudyPlanSlotState::load(&context));
    ASSERT_TRUE(state.plan.has_value());
    EXPECT_EQ(state.plan->dailyNew, 20);
    EXPECT_EQ(state.todayDone, 5);
    // No words were stored, so nothing is pending review.
    EXPECT_EQ(state.pendingReviews, 0);
    EXPECT_EQ(state.daysSinceLastTest, std::optional<int>(3));
    EXPECT_FALSE(state.planBannerHidden);
    EXPECT_TRUE(state.nudgeHidden);
    EXPECT_EQ(state.content(), Content::banner);
}
