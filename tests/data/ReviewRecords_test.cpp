/*
 * Checks ReviewRecords against the fixture's word tables, with each review item's date set from
 * the test clock. Words come from addWord, and each ReviewRecords call is awaited before its
 * result is checked. The tests cover which items are due at the current time, that a second insert
 * for a word replaces its record, updates by id, the raw upsert, a failed insert for an unknown
 * word, and empty tables.
 */
#include "WordTablesTest.h"

#include "data/ReviewRecords.h"
#include "data/WordLists.h"

namespace {

using ReviewRecordsTest = WordTablesTest;

TEST_F(ReviewRecordsTest, DueIncludesNowAndNotASecondLater)
{
    const qint64 a = addWord(QStringLiteral("a"), QStringLiteral("CET4_3"));
    const qint64 b = addWord(QStringLiteral("b"), QStringLiteral("CET4_3"));
    await(ReviewRecords::insertReviewItem(ReviewItem::newFor(a, clock.now())));
    // Word b falls due one second after now, so only a is due at first.
    await(ReviewRecords::insertReviewItem(ReviewItem::newFor(b, clock.now().addSecs(1))));

    const QList<ReviewItem> due = await(ReviewRecords::getDueReviewItems());
    ASSERT_EQ(due.size(), 1);
    EXPECT_EQ(due.first().wordId, a);
    EXPECT_EQ(await(ReviewRecords::getPendingReviewCount()), 1);
    EXPECT_EQ(await(ReviewRecords::getAllReviewItems()).size(), 2);

    // b's date now equals the clock, so both items are due: an item is due at exactly its date.
    clock.advanceSecs(1);
    EXPECT_EQ(await(ReviewRecords::getDueReviewItems()).size(), 2);
}

TEST_F(ReviewRecordsTest, InsertReplacesTheWordsRecord)
{
    const qint64 a = addWord(QStringLiteral("a"), QStringLiteral("CET4_3"));
    await(ReviewRecords::insertReviewItem(ReviewItem::newFor(a, clock.now())));
    ReviewItem again = ReviewItem::newFor(a, clock.now().addDays(6));
    again.interval = 6;
    // A second insert for the same word replaces its record, so one item remains, with interval 6.
    await(ReviewRecords::insertReviewItem(again));

    const QList<ReviewItem> all = await(ReviewRecords::getAllReviewItems());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().interval, 6);

    const std::optional<ReviewItem> stored = await(ReviewRecords::getReviewItemByWordId(a));
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->id);
    // The fields checked below show the order of copyWith's arguments: date, interval, ease
    // factor, repetitions.
    await(ReviewRecords::updateReviewItem(stored->copyWith(clock.now(), 15, 2.36, 3)));
    const ReviewItem updated = *await(ReviewRecords::getReviewItemByWordId(a));
    EXPECT_EQ(updated.interval, 15);
    EXPECT_DOUBLE_EQ(updated.easeFactor, 2.36);
    EXPECT_EQ(updated.repetitions, 3);
    EXPECT_EQ(updated.nextReviewDate, clock.now());

    // Without an id there is nothing to update.
    ReviewItem unsaved = updated.copyWith(clock.now().addDays(1), 99);
    unsaved.id.reset();
    await(ReviewRecords::updateReviewItem(unsaved));
    // The interval stays 15 rather than 99, because the update without an id changed nothing.
    EXPECT_EQ(await(ReviewRecords::getReviewItemByWordId(a))->interval, 15);
    EXPECT_FALSE(await(ReviewRecords::getReviewItemByWordId(404)));
}

TEST_F(ReviewRecordsTest, RawReviewUpsertInsertsThenUpdates)
{
    const qint64 a = addWord(QStringLiteral("a"), QStringLiteral("CET4_3"));
    await(ReviewRecords::upsertReviewItemRaw(a, clock.now().addMSecs(900), 6, 2.2, 2));
    ReviewItem item = *await(ReviewRecords::getReviewItemByWordId(a));
    // The date was set 900 ms past now, yet it reads back as now.
    EXPECT_EQ(item.nextReviewDate, clock.now());
    EXPECT_EQ(item.interval, 6);

    // A second upsert for the word updates the same row and keeps its id.
    await(ReviewRecords::upsertReviewItemRaw(a, clock.now().addDays(3), 3, 1.9, 0));
    const QList<ReviewItem> all = await(ReviewRecords::getAllReviewItems());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().id, item.id);
    EXPECT_EQ(all.first().interval, 3);
    EXPECT_DOUBLE_EQ(all.first().easeFactor, 1.9);
    EXPECT_EQ(all.first().repetitions, 0);
}

TEST_F(ReviewRecordsTest, ReviewRecordForMissingWordFails)
{
    // Word 404 was never added, so the insert fails and failureOf returns a non-empty message.
    EXPECT_FALSE(failureOf(ReviewRecords::insertReviewItem(ReviewItem::newFor(404, clock.now()))).isEmpty());
}

TEST_F(ReviewRecordsTest, EmptyTables)
{
    EXPECT_EQ(await(ReviewRecords::getPendingReviewCount()), 0);
    EXPECT_TRUE(await(ReviewRecords::getDueReviewItems()).isEmpty());
}

} // namespace
