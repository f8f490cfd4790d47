/*
 * Tests for the daily counters and check-in streaks kept in the daily_stats and checkin tables,
 * run on the word-tables fixture with its settable clock. Each test seeds rows through raw SQL or
 * the DailyRecords calls, moves the clock where the case needs it, and then reads the results back
 * through the async getters, awaiting every future. With no clock set, rows land on 2024-05-01,
 * which is the fixture's starting day. The last test repeats the streak checks across both
 * daylight-saving switches in Berlin.
 */
#include "WordTablesTest.h"

#include "data/DailyRecords.h"
#include "support/ScopedTimeZone.h"

namespace {

using DailyRecordsTest = WordTablesTest;

// On empty tables the streak reads 0 and the days-since value reads -1, which stands for never
// checked in.
TEST_F(DailyRecordsTest, EmptyTables)
{
    EXPECT_EQ(await(DailyRecords::getCheckinStreak()), 0);
    EXPECT_EQ(await(DailyRecords::daysSinceLastCheckin()), -1);
    EXPECT_FALSE(await(DailyRecords::hasCheckedInToday()));
    EXPECT_TRUE(await(DailyRecords::getDailyStatsForDays()).isEmpty());
    const DailyCounts today = await(DailyRecords::getTodayStats());
    EXPECT_EQ(today.learned, 0);
    EXPECT_EQ(today.mastered, 0);
    EXPECT_EQ(today.reviewed, 0);
}

// ----- daily counters -----

TEST_F(DailyRecordsTest, RecordDailyStatAccumulates)
{
    // The third argument is the reviewed count, so two calls on one day give words_reviewed 2 in a
    // single row.
    await(DailyRecords::recordDailyStat(0, 0, 1));
    await(DailyRecords::recordDailyStat(0, 0, 1));
    const Rows stored = await(DailyRecords::getAllDailyStats());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().value(QStringLiteral("date")).toString(), QStringLiteral("2024-05-01"));
    EXPECT_EQ(stored.first().value(QStringLiteral("words_reviewed")).toInt(), 2);
    EXPECT_EQ(stored.first().value(QStringLiteral("words_learned")).toInt(), 0);
    EXPECT_EQ(stored.first().value(QStringLiteral("words_mastered")).toInt(), 0);

    // Overlapping calls each count.
    QList<QFuture<void>> pending;
    // Twenty calls are started before any is awaited. Learned gains 1 each time, giving 20.
    // Mastered gains only on odd i, giving 10. Reviewed stays at the 2 from above.
    for (int i = 0; i < 20; ++i)
        pending << DailyRecords::recordDailyStat(1, i % 2, 0);
    for (const QFuture<void> &f : pending)
        await(f);
    const DailyCounts today = await(DailyRecords::getTodayStats());
    EXPECT_EQ(today.learned, 20);
    EXPECT_EQ(today.mastered, 10);
    EXPECT_EQ(today.reviewed, 2);
}

TEST_F(DailyRecordsTest, UpsertDailyStatKeepsTheLargerCount)
{
    // The column order is date, learned, mastered, reviewed. The second row leaves learned and
    // reviewed NULL.
    execute(QStringLiteral("INSERT INTO daily_stats VALUES ('2024-04-20', 4, 1, 2), ('2024-04-21', NULL, 7, NULL)"));
    await(DailyRecords::upsertDailyStat(QStringLiteral("2024-04-20"), 3, 0, 5));
    await(DailyRecords::upsertDailyStat(QStringLiteral("2024-04-21"), 0, 2, 1));
    await(DailyRecords::upsertDailyStat(QStringLiteral("2024-04-22"), 1, 2, 3));

    const Rows stored = await(DailyRecords::getAllDailyStats());
    ASSERT_EQ(stored.size(), 3);
    auto counts = [](const Row &row) {
        return QVariantList{row.value(QStringLiteral("words_learned")), row.value(QStringLiteral("words_mastered")),
                            row.value(QStringLiteral("words_reviewed"))};
    };
    // Each column keeps its maximum: max(4,3)=4, max(1,0)=1, max(2,5)=5.
    EXPECT_EQ(counts(stored[0]), (QVariantList{qint64(4), qint64(1), qint64(5)}));
    // A stored NULL stays unless the new number is larger.
    EXPECT_EQ(counts(stored[1]), (QVariantList{QVariant(), qint64(7), qint64(1)}));
    // A day with no stored row is inserted exactly as given.
    EXPECT_EQ(counts(stored[2]), (QVariantList{qint64(1), qint64(2), qint64(3)}));
}

TEST_F(DailyRecordsTest, SevenDayWindowsOldestFirst)
{
    // This seeds 2024-04-22 through 2024-05-01 and skips 04-28 (back 3). That leaves nine check-in
    // rows and a gap inside the seven-day window.
    for (int back = 9; back >= 0; --back) {
        const QString day = DailyRecords::dayKey(QDate(2024, 5, 1).addDays(-back));
        if (back == 3)
            continue;
        execute(QStringLiteral("INSERT INTO daily_stats (date, words_learned) VALUES (?, ?)"), {day, back});
        execute(QStringLiteral("INSERT INTO checkin (date, streak) VALUES (?, ?)"), {day, 10 - back});
    }

    // The window is the seven calendar days ending today, 04-25 to 05-01, oldest first. It has six
    // rows because 04-28 is missing.
    const QStringList expected{QStringLiteral("2024-04-25"), QStringLiteral("2024-04-26"),
                               QStringLiteral("2024-04-27"), QStringLiteral("2024-04-29"),
                               QStringLiteral("2024-04-30"), QStringLiteral("2024-05-01")};
    QStringList statDays, checkinDays;
    for (const Row &row : await(DailyRecords::getDailyStatsForDays()))
        statDays << row.value(QStringLiteral("date")).toString();
    const Rows checkins = await(DailyRecords::getCheckinsForDays());
    for (const Row &row : checkins)
        checkinDays << row.value(QStringLiteral("date")).toString();
    EXPECT_EQ(statDays, expected);
    EXPECT_EQ(checkinDays, expected);
    // Check-in rows carry only the date and streak columns.
    EXPECT_EQ(checkins.first().keys(), (QStringList{QStringLiteral("date"), QStringLiteral("streak")}));
    EXPECT_EQ(await(DailyRecords::getAllCheckins()).size(), 9);
}

// ----- check-ins -----

TEST_F(DailyRecordsTest, CheckinContinuesAStreak)
{
    execute(QStringLiteral("INSERT INTO checkin (date, streak) VALUES ('2024-04-30', 6)"));
    // Just after midnight, yesterday's streak of 6 continues to 7.
    clock.set(local(2024, 5, 1, 0, 5));
    await(DailyRecords::checkin());
    EXPECT_EQ(await(DailyRecords::getCheckinStreak()), 7);
    EXPECT_TRUE(await(DailyRecords::hasCheckedInToday()));

    // Twice on one day stores the same row again.
    clock.set(local(2024, 5, 1, 23, 55));
    await(DailyRecords::checkin());
    const Rows all = await(DailyRecords::getAllCheckins());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.last().value(QStringLiteral("date")).toString(), QStringLiteral("2024-05-01"));
    EXPECT_EQ(all.last().value(QStringLiteral("streak")).toInt(), 7);
}

TEST_F(DailyRecordsTest, CheckinAfterAGapStartsOver)
{
    // 04-30 is missing before today (05-01), so the stored 6 is not continued.
    execute(QStringLiteral("INSERT INTO checkin (date, streak) VALUES ('2024-04-29', 6)"));
    await(DailyRecords::checkin());
    EXPECT_EQ(await(DailyRecords::getCheckinStreak()), 1);

    // How old the newest row is does not matter for the stored streak.
    clock.advanceDays(5);
    EXPECT_EQ(await(DailyRecords::getCheckinStreak()), 1);
    EXPECT_FALSE(await(DailyRecords::hasCheckedInToday()));
}

TEST_F(DailyRecordsTest, CheckinWithUnreadableStreakFails)
{
    // The streak column holds text, so the check-in must report a failure and write no row for
    // today.
    execute(QStringLiteral("INSERT INTO checkin (date, streak) VALUES ('2024-04-30', 'six')"));
    EXPECT_FALSE(failureOf(DailyRecords::checkin()).isEmpty());
    EXPECT_FALSE(await(DailyRecords::hasCheckedInToday()));
}

TEST_F(DailyRecordsTest, DaysSinceLastCheckin)
{
    EXPECT_EQ(await(DailyRecords::daysSinceLastCheckin()), -1);
    await(DailyRecords::upsertCheckin(QStringLiteral("2024-04-30"), 3));
    // Times at both ends of the day and in the middle all count one calendar day back. The
    // streamed time names the iteration that fails.
    for (const QTime &time : {QTime(0, 0, 1), QTime(10, 0), QTime(23, 59, 59)}) {
        clock.set(QDateTime(QDate(2024, 5, 1), time));
        EXPECT_EQ(await(DailyRecords::daysSinceLastCheckin()), 1) << time.toString().toStdString();
    }
    await(DailyRecords::checkin());
    EXPECT_EQ(await(DailyRecords::daysSinceLastCheckin()), 0);
    clock.set(local(2024, 5, 11, 8, 0));
    // 05-01 to 05-11 is ten calendar days.
    EXPECT_EQ(await(DailyRecords::daysSinceLastCheckin()), 10);
}

TEST_F(DailyRecordsTest, RecalculateStreakCountsBackFromToday)
{
    await(DailyRecords::upsertCheckin(QStringLiteral("2024-04-28"), 1));
    await(DailyRecords::upsertCheckin(QStringLiteral("2024-04-30"), 1));
    // Recalculation writes only when today has a row.
    await(DailyRecords::recalculateCheckinStreak());
    EXPECT_EQ(await(DailyRecords::getAllCheckins()).size(), 2); // nothing today: nothing written

    await(DailyRecords::upsertCheckin(QStringLiteral("2024-05-01"), 1));
    await(DailyRecords::recalculateCheckinStreak());
    // Counting back from 05-01: 04-30 is present and 04-29 is missing, so the streak is 2 and
    // 04-28 is not counted.
    EXPECT_EQ(await(DailyRecords::getCheckinStreak()), 2);
}

struct DstCase
{
    const char *name;
    QDate yesterday;
    QDateTime now; // made in the zone
};

// Days that are 23 or 25 hours long still step one calendar day back.
TEST_F(DailyRecordsTest, DaylightSavingDaysKeepTheStreak)
{
    if (!ScopedTimeZone::available("Europe/Berlin"))
        GTEST_SKIP() << "no time zone data";
    // The zone is set before the cases are built so their times are made in it.
    ScopedTimeZone zone("Europe/Berlin");
    // In Berlin, 2024-03-31 lasts 23 hours and 2024-10-27 lasts 25. Each pair checks the day after
    // the short or long day and the day itself.
    const DstCase cases[] = {
        {"after_23_hour_day", QDate(2024, 3, 31), local(2024, 4, 1, 0, 30)},
        {"on_23_hour_day", QDate(2024, 3, 30), local(2024, 3, 31, 23, 30)},
        {"after_25_hour_day", QDate(2024, 10, 27), local(2024, 10, 28, 0, 30)},
        {"on_25_hour_day", QDate(2024, 10, 26), local(2024, 10, 27, 23, 30)},
    };
    for (const DstCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The table is cleared each pass so the cases stay independent. Two earlier days with
        // streaks 1 and 2 mean today should give 3.
        execute(QStringLiteral("DELETE FROM checkin"));
        execute(QStringLiteral("INSERT INTO checkin (date, streak) VALUES (?, 1), (?, 2)"),
                {DailyRecords::dayKey(c.yesterday.addDays(-1)), DailyRecords::dayKey(c.yesterday)});
        clock.set(c.now);

        EXPECT_EQ(await(DailyRecords::daysSinceLastCheckin()), 1);
        await(DailyRecords::checkin());
        EXPECT_EQ(await(DailyRecords::getCheckinStreak()), 3);
        // Resetting today's streak to 1 and then recalculating must rebuild 3 from the three
        // consecutive dates.
        await(DailyRecords::upsertCheckin(DailyRecords::dayKey(c.now.date()), 1));
        await(DailyRecords::recalculateCheckinStreak());
        EXPECT_EQ(await(DailyRecords::getCheckinStreak()), 3);
        EXPECT_EQ(await(DailyRecords::getCheckinsForDays()).size(), 3);
    }
}

} // namespace
