/*
 * Checks the WordCounts counters against tables filled through the shared WordTablesTest fixture.
 * On empty tables every counter is zero and no books come back. With rows present it checks the
 * totals for the whole store and for one book. The today count and the daily record keys follow
 * the local calendar day of the time zone in force.
 */
#include "WordTablesTest.h"

#include "data/DailyRecords.h"
#include "data/WordCounts.h"
#include "data/WordLists.h"
#include "data/WordProgress.h"
#include "support/ScopedTimeZone.h"

namespace {

using WordCountsTest = WordTablesTest;

TEST_F(WordCountsTest, EmptyTables)
{
    EXPECT_EQ(await(WordCounts::getWordCount()), 0);
    EXPECT_EQ(await(WordCounts::getWordCountByBook(QStringLiteral("CET4_3"))), 0);
    EXPECT_EQ(await(WordCounts::getLearnedCount()), 0);
    EXPECT_EQ(await(WordCounts::getMasteredCount()), 0);
    EXPECT_EQ(await(WordCounts::getTotalReviewCount()), 0);
    EXPECT_EQ(await(WordCounts::getTodayLearnedCount()), 0);
    EXPECT_TRUE(await(WordCounts::getAvailableBooks()).isEmpty());
}

TEST_F(WordCountsTest, CountsAndBooks)
{
    // The expected book list keeps this insertion order, which is not the binary order of the ids.
    execute(QStringLiteral("INSERT INTO book (id, name) VALUES ('high_school', 'H'), ('CET4_3', 'C'), ('GRE_2', 'G')"));
    addWord(QStringLiteral("a"), QStringLiteral("CET4_3"), {{QStringLiteral("review_count"), 3}});
    addWord(QStringLiteral("b"), QStringLiteral("CET4_3"), {{QStringLiteral("review_count"), QVariant()}});
    addWord(QStringLiteral("c"), QStringLiteral("GRE_2"), {{QStringLiteral("review_count"), 4}});

    EXPECT_EQ(await(WordCounts::getAvailableBooks()),
              (QStringList{QStringLiteral("high_school"), QStringLiteral("CET4_3"), QStringLiteral("GRE_2")}));
    EXPECT_EQ(await(WordCounts::getWordCount()), 3);
    EXPECT_EQ(await(WordCounts::getWordCountByBook(QStringLiteral("CET4_3"))), 2);
    // Review counts 3, null and 4 add up to 7, so a null count adds nothing.
    EXPECT_EQ(await(WordCounts::getTotalReviewCount()), 7);
}

// ----- local calendar days -----

TEST_F(WordCountsTest, TodayLearnedCountUsesTheLocalDay)
{
    if (!ScopedTimeZone::available("Asia/Shanghai"))
        GTEST_SKIP() << "no time zone data";
    // Shanghai is 8 hours ahead of UTC, so both reviews below (00:10 on May 1 and 23:50 on April
    // 30 local) fall on April 30 in UTC; only a local day splits them.
    ScopedTimeZone zone("Asia/Shanghai");
    clock.set(local(2024, 5, 1, 0, 30));
    const qint64 justNow = addWord(QStringLiteral("justnow"), QStringLiteral("CET4_3"));
    const qint64 lastNight = addWord(QStringLiteral("lastnight"), QStringLiteral("CET4_3"));
    const qint64 notRemembered = addWord(QStringLiteral("seen"), QStringLiteral("CET4_3"));
    await(WordProgress::recordReview(justNow, local(2024, 5, 1, 0, 10), 1));
    await(WordProgress::recordReview(lastNight, local(2024, 4, 30, 23, 50), 1));
    // This word gets a review time only through updateWord, not through recordReview; the expected
    // count of 1 shows that a review time alone does not make it count.
    WordChanges seenToday;
    seenToday.lastReviewedAt = local(2024, 5, 1, 0, 20);
    await(WordProgress::updateWord(await(WordLists::getWordById(notRemembered))->copyWith(seenToday)));

    EXPECT_EQ(await(WordCounts::getTodayLearnedCount()), 1);

    // Day keys follow the local day too.
    await(DailyRecords::recordDailyStat(1));
    await(DailyRecords::checkin());
    // A key built from the UTC day would read 2024-04-30 here.
    EXPECT_EQ(await(DailyRecords::getAllDailyStats()).first().value(QStringLiteral("date")).toString(),
              QStringLiteral("2024-05-01"));
    EXPECT_EQ(await(DailyRecords::getAllCheckins()).first().value(QStringLiteral("date")).toString(),
              QStringLiteral("2024-05-01"));
}

} // namespace
