/*
 * Loads a StatsSnapshot from a test database under a fixed clock and checks each figure it
 * gathers. load returns a QFuture tied to a context QObject. The tests await it, make one of its
 * queries fail by dropping a table, or destroy the context before it finishes.
 */
#include "providers/stats/StatsSnapshot.h"

#include "support/FakeClock.h"
#include "support/TestDatabase.h"

#include <QObject>

#include <memory>

namespace {

class StatsSnapshotTest : public DatabaseTest
{
protected:
    // The clock sits on a fixed morning, so the day of the daily row and the learned-today count
    // are known.
    FakeClock clock{QDateTime(QDate(2024, 5, 5), QTime(9, 30))};
    QObject context;
};

TEST_F(StatsSnapshotTest, AnEmptyStoreGivesZeros)
{
    const StatsSnapshot s = await(StatsSnapshot::load(&context));
    EXPECT_EQ(s.wordTotal, 0);
    EXPECT_EQ(s.learnedToday, 0);
    EXPECT_EQ(s.reviewTotal, 0);
    EXPECT_EQ(s.masteredTotal, 0);
    EXPECT_TRUE(s.checkinDays.isEmpty());
    EXPECT_EQ(s.today.learned + s.today.mastered + s.today.reviewed, 0);
    EXPECT_TRUE(s.dailyRows.isEmpty());
}

TEST_F(StatsSnapshotTest, ReadsAllSevenValues)
{
    const qint64 now = clock.nowSecs();
    insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"),
               {{QStringLiteral("is_remembered"), 1},
                {QStringLiteral("last_reviewed_at"), now},
                {QStringLiteral("review_count"), 3}});
    insertWord(QStringLiteral("pear"), QStringLiteral("n. 梨"), QStringLiteral("CET4_3"),
               {{QStringLiteral("is_mastered"), 1}, {QStringLiteral("review_count"), 2}});
    insertWord(QStringLiteral("plum"), QStringLiteral("n. 李子"), QStringLiteral("CET4_3"));
    await(DailyRecords::upsertDailyStat(QStringLiteral("2024-05-03"), 4, 0, 1));
    await(DailyRecords::upsertDailyStat(QStringLiteral("2024-05-05"), 1, 2, 3));
    await(DailyRecords::upsertDailyStat(QStringLiteral("2024-04-20"), 9, 9, 9));
    await(DailyRecords::upsertCheckin(QStringLiteral("2024-05-04"), 1));
    await(DailyRecords::upsertCheckin(QStringLiteral("2024-05-05"), 2));

    const StatsSnapshot s = await(StatsSnapshot::load(&context));
    EXPECT_EQ(s.wordTotal, 3);
    // One of the three words counts as learned today; apple is the only one that is remembered
    // with a review time at the clock's now.
    EXPECT_EQ(s.learnedToday, 1);
    // The review total sums review_count over the words: 3 + 2 = 5.
    EXPECT_EQ(s.reviewTotal, 5);
    EXPECT_EQ(s.masteredTotal, 1);
    EXPECT_EQ(s.checkinDays, (QSet<QString>{QStringLiteral("2024-05-04"), QStringLiteral("2024-05-05")}));
    // Today's counters come from the row for the clock's day alone, not from a sum over all rows.
    EXPECT_EQ(s.today.learned, 1);
    EXPECT_EQ(s.today.mastered, 2);
    EXPECT_EQ(s.today.reviewed, 3);
    // The row fifteen days back is left out, and the other two come oldest first.
    ASSERT_EQ(s.dailyRows.size(), 2);
    EXPECT_EQ(s.dailyRows.first().value(QStringLiteral("date")).toString(), QStringLiteral("2024-05-03"));
}

TEST_F(StatsSnapshotTest, OneFailingQueryFailsTheWhole)
{
    execute(QStringLiteral("DROP TABLE daily_stats"));
    QFuture<StatsSnapshot> loaded = StatsSnapshot::load(&context);
    ASSERT_TRUE(waitUntil([&] { return loaded.isFinished(); }));
    // The failure surfaces as the exception rethrown by waitForFinished, not as a partly filled
    // snapshot.
    EXPECT_THROW(loaded.waitForFinished(), std::exception);
}

TEST_F(StatsSnapshotTest, AGoneContextCancelsQuietly)
{
    auto owner = std::make_unique<QObject>();
    QFuture<StatsSnapshot> loaded = StatsSnapshot::load(owner.get());
    owner.reset();
    ASSERT_TRUE(waitUntil([&] { return loaded.isFinished(); }));
    // Destroying the context before the result arrives cancels the future instead of delivering a
    // result or throwing.
    EXPECT_TRUE(loaded.isCanceled());
}

} // namespace
