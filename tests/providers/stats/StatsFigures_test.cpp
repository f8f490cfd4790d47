/*
 * Checks the pure figure helpers behind the statistics page: accuracy and progress text, and the
 * seven-bar weekly chart. WeeklyActivity::compute takes the day to end on, a set of check-in dates
 * as ISO strings and repository-style day rows. It returns one entry per day with its summed
 * value, active flag and bar height. The tests fix that day, so dates and weekday labels are
 * predictable.
 */
#include "providers/stats/StatsFigures.h"

#include "support/ParamName.h"

#include <gtest/gtest.h>

namespace {

// Builds a row shaped as the daily statistics query returns it, with the date as an ISO string.
// The counts are QVariants so that a test can pass null values for missing columns.
QVariantMap dayRow(const QDate &date, QVariant learned, QVariant mastered = 0, QVariant reviewed = 0)
{
    return {{QStringLiteral("date"), date.toString(Qt::ISODate)},
            {QStringLiteral("words_learned"), learned},
            {QStringLiteral("words_mastered"), mastered},
            {QStringLiteral("words_reviewed"), reviewed}};
}

// A Sunday, so the week runs Monday … Sunday.
const QDate kToday(2024, 5, 5);

TEST(StatsFigures, AccuracyHasOneDecimalAndIsZeroWithoutAnswers)
{
    // With no answers the text is 0.0% and nothing is divided; 6 of 7 is 85.714…, shown with one
    // decimal as 85.7%.
    EXPECT_EQ(StatsFigures::accuracyText(0, 0), QStringLiteral("0.0%"));
    EXPECT_EQ(StatsFigures::accuracyText(6, 7), QStringLiteral("85.7%"));
    EXPECT_EQ(StatsFigures::accuracyText(3, 3), QStringLiteral("100.0%"));
}

struct RatioCase
{
    const char *name;
    int value;
    int total;
    double ratio;
    const char *percent;
};

class ProgressRatio : public ::testing::TestWithParam<RatioCase>
{
};

// The ratio is value over total, clamped to 0 … 1, and 0 when the total is 0. percentText rounds
// to a whole percent, so 0.996 becomes 100%.
TEST_P(ProgressRatio, IsClampedAndRounded)
{
    const RatioCase &c = GetParam();
    const double ratio = StatsFigures::progressRatio(c.value, c.total);
    EXPECT_DOUBLE_EQ(ratio, c.ratio);
    EXPECT_EQ(StatsFigures::percentText(ratio), QString::fromUtf8(c.percent));
}

INSTANTIATE_TEST_SUITE_P(Edges, ProgressRatio,
                         ::testing::Values(RatioCase{"TotalZero", 5, 0, 0.0, "0%"},
                                           RatioCase{"NothingLearned", 0, 100, 0.0, "0%"},
                                           RatioCase{"Half", 50, 100, 0.5, "50%"},
                                           RatioCase{"AlmostAllRoundsUp", 996, 1000, 0.996, "100%"},
                                           RatioCase{"LearnedAboveTotal", 120, 100, 1.0, "100%"}),
                         ParamName());

TEST(WeeklyActivity, SevenDaysOldestFirstEndingToday)
{
    const QList<WeekDayActivity> week = WeeklyActivity::compute(kToday, {}, {});
    ASSERT_EQ(week.size(), 7);
    // The week starts six days before the given day, here the Monday, and ends on that day.
    EXPECT_EQ(week.first().date, QDate(2024, 4, 29));
    EXPECT_EQ(week.last().date, kToday);
    QStringList labels;
    for (const WeekDayActivity &day : week) {
        labels << day.weekdayLabel;
        // Only the last entry, the given day, is flagged as today.
        EXPECT_EQ(day.today, day.date == kToday);
    }
    EXPECT_EQ(labels.join(QString()), QStringLiteral("一二三四五六日"));
}

TEST(WeeklyActivity, ANewLearnerGetsSevenInactiveStubs)
{
    for (const WeekDayActivity &day : WeeklyActivity::compute(kToday, {}, {})) {
        EXPECT_EQ(day.value, 0);
        EXPECT_FALSE(day.active);
        // Days with no value keep the minimum bar height instead of zero, so an empty week still
        // draws seven stubs.
        EXPECT_DOUBLE_EQ(day.barHeight, WeeklyActivity::minBarHeight);
    }
}

struct BarCase
{
    const char *name;
    int daysBack;
    int value;
    bool active;
    double height;
};

class WeeklyBars : public ::testing::TestWithParam<BarCase>
{
};

// One week: 10 three days back (the largest), 5 (split over the three
// counters) yesterday, a check-in without activity two days back, nothing
// four days back.
TEST_P(WeeklyBars, ScaleToTheLargestDay)
{
    const BarCase &c = GetParam();
    const QList<QVariantMap> rows{dayRow(kToday.addDays(-3), 10), dayRow(kToday.addDays(-1), 2, 1, 2)};
    const QSet<QString> checkins{kToday.addDays(-2).toString(Qt::ISODate)};
    const QList<WeekDayActivity> week = WeeklyActivity::compute(kToday, checkins, rows);
    // Index 6 is the given day, so 6 minus the days back finds that day's entry.
    const WeekDayActivity &day = week.at(6 - c.daysBack);
    EXPECT_EQ(day.value, c.value);
    EXPECT_EQ(day.active, c.active);
    EXPECT_DOUBLE_EQ(day.barHeight, c.height);
}

INSTANTIATE_TEST_SUITE_P(Week, WeeklyBars,
                         ::testing::Values(BarCase{"LargestDay", 3, 10, true, 40}, BarCase{"HalfOfIt", 1, 5, true, 20},
                                           BarCase{"EmptyDay", 4, 0, false, 4},
                                           BarCase{"CheckinWithoutActivity", 2, 0, true, 4}),
                         ParamName());

TEST(WeeklyActivity, RowsWithOnlyZerosAndMissingCountsKeepStubs)
{
    // Null counts are read as zero, so such a row gives the same stub as no row at all.
    const QList<QVariantMap> rows{dayRow(kToday, QVariant(), QVariant(), QVariant())};
    const QList<WeekDayActivity> week = WeeklyActivity::compute(kToday, {}, rows);
    EXPECT_EQ(week.last().value, 0);
    EXPECT_FALSE(week.last().active);
    EXPECT_DOUBLE_EQ(week.last().barHeight, WeeklyActivity::minBarHeight);
}

TEST(WeeklyActivity, RowsOutsideTheWeekStillSetTheScale)
{
    // The repository returns only the week; a stray older row is not shown
    // but, as a row, counts for the largest day.
    const QList<QVariantMap> rows{dayRow(kToday.addDays(-9), 20), dayRow(kToday, 5)};
    const QList<WeekDayActivity> week = WeeklyActivity::compute(kToday, {}, rows);
    // The older row's 20 sets the scale although it is not among the seven entries, so today's 5
    // gets 5 / 20 × 40 = 10.
    EXPECT_DOUBLE_EQ(week.last().barHeight, 10);
}

} // namespace
