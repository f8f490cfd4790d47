/*
 * Tests how VocabTestService stores test results and plans in Preferences, alongside the pure
 * pieces: VocabPlan's goal, target, gap and day arithmetic, goals per bank level, the fixed
 * self-assessment and intensity tables, and recommendBook with projectRates. Service calls return
 * futures that await resolves. FakeClock fixes the current time used for saving and day counting.
 * ScopedTimeZone sets the zone for the calendar-day test.
 */
#include "core/Preferences.h"
#include "services/VocabTestService.h"
#include "services/VocabTestSession.h"
#include "support/FakeClock.h"
#include "support/ParamName.h"
#include "support/ScopedTimeZone.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Fills every field, so a round trip through storage checks them all; the level entries read, as
// RecommendTest uses them, as level index, words asked and words known.
VocabTestResult resultOf(qint64 vocabulary, const QDateTime &createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0)))
{
    VocabTestResult result;
    result.vocabulary = vocabulary;
    result.tierName = QStringLiteral("四级");
    result.tierDesc = QStringLiteral("具备大学英语基础，冲刺六级正合适");
    result.falseAlarms = 1;
    result.nonwordTotal = 4;
    result.levels = {LevelResult{1, 3, 3}, LevelResult{2, 3, 1}};
    result.unknownWords = {QStringLiteral("abate")};
    result.createdAt = createdAt;
    return result;
}

// One level per size, with ids l0…, names L0… and books book0…, and totalUnique as their sum; no
// level carries words.
VocabBank bankOf(const std::vector<qint64> &sizes)
{
    VocabBank bank;
    for (qsizetype i = 0; i < qsizetype(sizes.size()); ++i) {
        bank.levels.append(VocabLevel{QStringLiteral("l%1").arg(i),
                                      QStringLiteral("L%1").arg(i),
                                      QStringLiteral("book%1").arg(i),
                                      sizes[size_t(i)],
                                      {}});
        bank.totalUnique += sizes[size_t(i)];
    }
    return bank;
}

QStringList storedHistory()
{
    // The raw stored strings, before any decoding.
    return Preferences::instance().get(PrefKeys::vocabTestHistory);
}

} // namespace

using VocabTestResultsTest = EnvTest;

TEST_F(VocabTestResultsTest, SavedResultIsTheLastResultAndHeadsTheHistory)
{
    FakeClock clock(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    EXPECT_FALSE(await(VocabTestService::loadLastResult()).has_value());
    EXPECT_TRUE(await(VocabTestService::loadHistory()).isEmpty());

    await(VocabTestService::saveResult(resultOf(4000)));
    await(VocabTestService::saveResult(resultOf(4780)));
    // The last result is the latest save, and the history lists the newest first.
    EXPECT_EQ(await(VocabTestService::loadLastResult()), std::optional<VocabTestResult>(resultOf(4780)));
    const QList<VocabTestResult> history = await(VocabTestService::loadHistory());
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].vocabulary, 4780);
    EXPECT_EQ(history[1].vocabulary, 4000);
    // The stored last-result text is the same string as the head of the stored history.
    EXPECT_EQ(Preferences::instance().get(PrefKeys::vocabTestLastResult), storedHistory().constFirst());
    // Saved and checked on the same day under the fake clock, so zero days.
    EXPECT_EQ(await(VocabTestService::daysSinceLastTest()), std::optional<int>(0));
}

TEST_F(VocabTestResultsTest, HistoryKeepsTwentyAndDropsWhatNoLongerDecodes)
{
    // Twenty stored results, newest first (vocabulary 20 … 1), the third broken.
    QStringList stored;
    for (int i = 20; i >= 1; --i)
        stored.append(resultOf(i).toJsonString());
    // The replacement lacks fields a result needs, so it no longer decodes.
    stored[2] = QStringLiteral(R"({"vocabulary":18,"tierName":"x"})");
    Preferences::instance().set(PrefKeys::vocabTestHistory, stored);

    const QList<VocabTestResult> before = await(VocabTestService::loadHistory());
    // Loading skips the broken entry and keeps the other 19.
    EXPECT_EQ(before.size(), 19);

    // Saving puts the new result first and keeps at most twenty entries that still decode: one new
    // plus 19 good fills twenty exactly.
    await(VocabTestService::saveResult(resultOf(100)));
    const QList<VocabTestResult> after = await(VocabTestService::loadHistory());
    ASSERT_EQ(after.size(), 20);
    std::vector<qint64> vocabularies;
    for (const VocabTestResult &r : after)
        vocabularies.push_back(r.vocabulary);
    // The new one, then 20, 19, 17 … 1: the broken entry is gone and the
    // oldest one moved up into the last place.
    std::vector<qint64> expected{100, 20, 19};
    for (qint64 v = 17; v >= 1; --v)
        expected.push_back(v);
    EXPECT_EQ(vocabularies, expected);
    EXPECT_EQ(storedHistory().size(), 20);
    // The stored strings themselves are rewritten, headed by the new result's JSON.
    EXPECT_EQ(storedHistory().constFirst(), resultOf(100).toJsonString());

    // One more save pushes the oldest out.
    await(VocabTestService::saveResult(resultOf(200)));
    // Vocabulary 1 is the oldest then, so 2 becomes the last entry.
    EXPECT_EQ(await(VocabTestService::loadHistory()).constLast().vocabulary, 2);
}

TEST_F(VocabTestResultsTest, UndecodableLastResultReadsAsNone)
{
    // Empty, cut, array and partly filled texts all read as no last result, and then as no day
    // count either.
    for (const char *text :
         {"", "{", "[]", R"({"vocabulary":1})", R"({"vocabulary":1,"tierName":"a","tierDesc":"b"})"}) {
        Preferences::instance().set(PrefKeys::vocabTestLastResult, QString::fromUtf8(text));
        EXPECT_FALSE(await(VocabTestService::loadLastResult()).has_value()) << text;
        EXPECT_FALSE(await(VocabTestService::daysSinceLastTest()).has_value()) << text;
    }
    // A history whose entries all fail to decode loads as empty rather than failing.
    Preferences::instance().set(PrefKeys::vocabTestHistory, QStringList{"not json", "[]", "{}"});
    EXPECT_TRUE(await(VocabTestService::loadHistory()).isEmpty());
}

TEST_F(VocabTestResultsTest, PlanRoundTrips)
{
    // The time carries milliseconds, so equality after save and load shows createdAt keeps them.
    FakeClock clock(QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 123)));
    const VocabBank bank = bankOf({1000, 2000, 3000, 4000});
    const QList<StudyGoal> goals = VocabTestService::goalsFor(bank);
    // goals[2] is level 2, whose target is 1000 + 2000 + 3000 = 6000. The gap is 6000 − 4780 =
    // 1220, and at 40 a day 1220 / 40 = 30.5 rounds up to 31 days.
    const StudyPlan plan = VocabPlan::build(bank, goals[2], StudyIntensity::standard(), resultOf(4780),
                                            VocabRecommendation{QStringLiteral("book2"), QStringLiteral("why")},
                                            QStringLiteral("Book Two"));
    EXPECT_EQ(plan.goalId, QStringLiteral("book2"));
    EXPECT_EQ(plan.goalName, QStringLiteral("L2"));
    EXPECT_EQ(plan.dailyNew, 40);
    EXPECT_EQ(plan.targetVocab, 6000);
    EXPECT_EQ(plan.currentVocab, 4780);
    EXPECT_EQ(plan.gap, 1220);
    EXPECT_EQ(plan.days, 31);
    EXPECT_EQ(plan.recommendBookId, QStringLiteral("book2"));
    EXPECT_EQ(plan.recommendBookName, QStringLiteral("Book Two"));
    EXPECT_EQ(plan.createdAt, clock.now());

    await(VocabTestService::savePlan(plan));
    EXPECT_EQ(await(VocabTestService::loadPlan()), std::optional<StudyPlan>(plan));
}

TEST(VocabTestGoals, OneGoalPerLevel)
{
    const QList<StudyGoal> goals = VocabTestService::goalsFor(bankOf({1000, 2000}));
    // Each goal takes its level's book as id, the level's name and its index; a bank with no
    // levels gives no goals.
    EXPECT_EQ(goals, (QList<StudyGoal>{{"book0", "L0", 0}, {"book1", "L1", 1}}));
    EXPECT_TRUE(VocabTestService::goalsFor(VocabBank{}).isEmpty());
}

TEST(VocabTestTables, RowsInTheirOrder)
{
    const QList<SelfAssessLevel> &levels = SelfAssessLevel::all();
    ASSERT_EQ(levels.size(), 6);
    std::vector<qint64> starts;
    QStringList ids;
    for (const SelfAssessLevel &level : levels) {
        starts.push_back(level.startLevel);
        ids.append(level.id);
    }
    EXPECT_EQ(starts, (std::vector<qint64>{0, 1, 2, 3, 4, 7}));
    EXPECT_EQ(ids, (QStringList{"primary", "junior", "senior", "cet4", "cet6", "abroad"}));
    EXPECT_EQ(levels.constLast().name, QStringLiteral("出国 / GRE"));

    const QList<StudyIntensity> &intensities = StudyIntensity::all();
    ASSERT_EQ(intensities.size(), 4);
    std::vector<qint64> daily;
    std::vector<qint64> reviews;
    for (const StudyIntensity &intensity : intensities) {
        daily.push_back(intensity.dailyNew);
        reviews.push_back(VocabPlan::reviewsPerDay(intensity.dailyNew));
    }
    EXPECT_EQ(daily, (std::vector<qint64>{20, 40, 80, 120}));
    // Reviews per day come out at one and a half times the new words: 20 gives 30, 120 gives 180.
    EXPECT_EQ(reviews, (std::vector<qint64>{30, 60, 120, 180}));
    EXPECT_EQ(StudyIntensity::standard().id, QStringLiteral("normal"));
    EXPECT_EQ(StudyIntensity::standard().note, QStringLiteral("每天 40 个新词，推荐"));
}

// --- plan arithmetic --------------------------------------------------------

struct PlanCase
{
    const char *name;
    qint64 vocabulary;
    qint64 dailyNew;
    // Expected: the default goal's level, its target, the gap and the days.
    qint64 goalLevel;
    qint64 target;
    qint64 gap;
    qint64 days;
};

class VocabPlanTest : public ::testing::TestWithParam<PlanCase>
{
};

// The default goal is the first level whose running total exceeds the vocabulary times 1.05, or
// the last level when none does. The target is that running total, here 1000, 3000, 6000 or 10000.
// The gap never drops below zero, and days are the gap over the daily count, rounded up.
TEST_P(VocabPlanTest, DefaultGoalTargetGapAndDays)
{
    const PlanCase &c = GetParam();
    const VocabBank bank = bankOf({1000, 2000, 3000, 4000});
    const QList<StudyGoal> goals = VocabTestService::goalsFor(bank);
    const std::optional<StudyGoal> goal = VocabPlan::defaultGoal(bank, goals, c.vocabulary);
    ASSERT_TRUE(goal.has_value());
    EXPECT_EQ(goal->levelIndex, c.goalLevel);
    const qint64 target = VocabPlan::target(bank, *goal);
    EXPECT_EQ(target, c.target);
    const qint64 gap = VocabPlan::gap(target, c.vocabulary);
    EXPECT_EQ(gap, c.gap);
    EXPECT_EQ(VocabPlan::days(gap, c.dailyNew), c.days);
}

// InsanePace: 1220 / 120 = 10.17 gives 11 days; Nothing: 1000 / 80 = 12.5 gives 13;
// JustPastTheFirst: 2047 / 20 = 102.35 gives 103; PastTheWholeBank leaves a gap and days of 0.
INSTANTIATE_TEST_SUITE_P(VocabPlan, VocabPlanTest,
                         ::testing::Values(
                             // 4780 × 1.05 = 5019: the third level (6000) is the first above it.
                             PlanCase{"StandardPace", 4780, 40, 2, 6000, 1220, 31},
                             PlanCase{"InsanePace", 4780, 120, 2, 6000, 1220, 11},
                             // No target above 10080: the last goal.
                             PlanCase{"AboveEveryTarget", 9600, 40, 3, 10000, 400, 10},
                             PlanCase{"PastTheWholeBank", 12000, 40, 3, 10000, 0, 0},
                             // 952 × 1.05 = 999.6, just below the first target.
                             PlanCase{"JustBelowTheFirst", 952, 20, 0, 1000, 48, 3},
                             // 953 × 1.05 = 1000.65: the first target no longer counts.
                             PlanCase{"JustPastTheFirst", 953, 20, 1, 3000, 2047, 103},
                             PlanCase{"Nothing", 0, 80, 0, 1000, 1000, 13}),
                         ParamName());

TEST(VocabPlanEdges, GapNeverBelowZeroAndNoGoalsGiveNone)
{
    const VocabBank bank = bankOf({1000, 2000});
    // A vocabulary past the target gives a gap of 0, not −500.
    EXPECT_EQ(VocabPlan::gap(1000, 1500), 0);
    EXPECT_EQ(VocabPlan::days(0, 40), 0);
    EXPECT_EQ(VocabPlan::target(bank, StudyGoal{"book0", "L0", 0}), 1000);
    // With no goals there is nothing to default to, so none.
    EXPECT_FALSE(VocabPlan::defaultGoal(bank, {}, 100).has_value());
}

// --- recommendation ---------------------------------------------------------

struct RecommendCase
{
    const char *name;
    // Number of levels in the bank, each of size 1000.
    int levels;
    // Level entries handed to the result, in order; a later entry for the same level replaces an
    // earlier one.
    std::vector<LevelResult> results;
    const char *book;
    // Exact reason text expected, percentages included.
    const char16_t *reason;
};

class RecommendTest : public ::testing::TestWithParam<RecommendCase>
{
};

TEST_P(RecommendTest, PicksTheBookAndSaysWhy)
{
    const RecommendCase &c = GetParam();
    const VocabBank bank = bankOf(std::vector<qint64>(size_t(c.levels), 1000));
    VocabTestResult result = resultOf(1000);
    result.levels = QList<LevelResult>(c.results.begin(), c.results.end());
    // Without over-claiming the rates quoted are the raw ones.
    result.falseAlarms = 0;
    const VocabRecommendation recommendation = recommendBook(bank, result);
    EXPECT_EQ(recommendation.bookId, QString::fromLatin1(c.book));
    EXPECT_EQ(recommendation.reason, QString::fromUtf16(c.reason));
}

// A barely known level just above a fully known one is chosen, and both rates are quoted. When
// every measured level is known, the next unmeasured one is chosen. A barely known level with no
// known level below must be shored up. A mostly known top level gets the move-on reason. With
// nothing measured, L3 of four is chosen. Rates are rounded: 1 of 3 reads as 33%, 2 of 3 as 67%.
INSTANTIATE_TEST_SUITE_P(
    VocabRecommendation, RecommendTest,
    ::testing::Values(
        RecommendCase{"WeakAboveAKnownLevel",
                      4,
                      {{1, 3, 3}, {2, 3, 1}},
                      "book2",
                      u"你在「L1」已掌握 100%，但「L2」只认得 33%，从这里开始性价比最高。"},
        RecommendCase{
            "NextLevelNotMeasured", 10, {{3, 3, 3}, {4, 3, 3}}, "book5", u"这一层还没测到，从「L5」开始最稳。"},
        RecommendCase{"WeakAtTheBottom", 4, {{0, 3, 1}}, "book0", u"「L0」只认得 33%，先把这一层补起来。"},
        RecommendCase{"WeakWithTheLevelBelowUnmeasured",
                      6,
                      {{4, 3, 0}, {5, 3, 3}},
                      "book4",
                      u"「L4」只认得 0%，先把这一层补起来。"},
        RecommendCase{
            "LastLevelKnown", 4, {{2, 3, 3}, {3, 3, 2}}, "book3", u"「L3」你已经掌握 67%，可以往下一个难度进发了。"},
        RecommendCase{"NothingMeasured", 4, {}, "book3", u"这一层还没测到，从「L3」开始最稳。"},
        // A later entry for a level replaces an earlier one.
        RecommendCase{"LaterEntryCounts",
                      4,
                      {{3, 3, 3}, {1, 3, 0}, {1, 3, 2}},
                      "book3",
                      u"「L3」你已经掌握 100%，可以往下一个难度进发了。"}),
    ParamName());

TEST(VocabRecommendationFigures, QuotesTheRatesTheLevelBarsShow)
{
    // 2 of 5 made-up words claimed: the bars show 56 % and 11 % where the
    // learner said yes to 67 % and 33 %; the reason must not quote the latter.
    const VocabBank bank = bankOf({1000, 1000, 1000, 1000});
    VocabTestResult result = resultOf(1000);
    result.levels = {{0, 3, 2}, {1, 3, 1}};
    result.falseAlarms = 2;
    result.nonwordTotal = 5;
    // 2 / 5 = 0.4 is the false-alarm rate handed to projectRates, which returns one rate per
    // level.
    const QList<double> bars = projectRates(bank, result.levels, 0.4);
    ASSERT_EQ(std::llround(bars.at(0) * 100), 56);
    ASSERT_EQ(std::llround(bars.at(1) * 100), 11);

    const VocabRecommendation recommendation = recommendBook(bank, result);
    // L0 is still the level to shore up, but its bar rate is quoted.
    EXPECT_EQ(recommendation.bookId, QStringLiteral("book0"));
    EXPECT_EQ(recommendation.reason, QStringLiteral("「L0」只认得 56%，先把这一层补起来。"));
    EXPECT_FALSE(recommendation.reason.contains(QStringLiteral("67%")));
}

TEST(VocabTestDays, CountsCalendarDaysAcrossADaylightSavingChange)
{
    // Without data for this zone the short night below cannot occur, so the test is skipped.
    ScopedTimeZone zone("Europe/Berlin");
    if (!ScopedTimeZone::available("Europe/Berlin"))
        GTEST_SKIP() << "no time zone data";
    TestEnv env;
    // The night of 28 to 29 March 2026 is an hour short: under 24 hours
    // pass, yet it is the next day.
    await(VocabTestService::saveResult(resultOf(4780, QDateTime(QDate(2026, 3, 28), QTime(23, 30)))));
    FakeClock clock(QDateTime(QDate(2026, 3, 29), QTime(23, 10)));
    // Confirms that under 24 hours pass, so counting elapsed hours instead of calendar days would
    // give 0 and fail.
    ASSERT_LT(QDateTime(QDate(2026, 3, 28), QTime(23, 30)).secsTo(clock.now()), 24 * 3600);
    EXPECT_EQ(await(VocabTestService::daysSinceLastTest()), std::optional<int>(1));
    // Later on the same evening as the save, which is still day 0.
    clock.set(QDateTime(QDate(2026, 3, 28), QTime(23, 59)));
    EXPECT_EQ(await(VocabTestService::daysSinceLastTest()), std::optional<int>(0));
}
