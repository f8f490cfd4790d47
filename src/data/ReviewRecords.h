#pragma once

#include "models/ReviewItem.h"

#include <QDateTime>
#include <QFuture>
#include <QList>

#include <optional>

// The review schedule: table review_item, one record per word. Each
// operation runs as one job on the main database's worker and returns a
// future; an unreadable record fails it. "Now" is read from Clock::current()
// when an operation is called.
class ReviewRecords
{
public:
    ReviewRecords() = delete;

    // Records due now or earlier, in stored order.
    static QFuture<QList<ReviewItem>> getDueReviewItems();
    static QFuture<QList<ReviewItem>> getAllReviewItems();
    static QFuture<std::optional<ReviewItem>> getReviewItemByWordId(qint64 wordId);
    // Inserts, replacing the word's existing record; gives the new row id.
    static QFuture<qint64> insertReviewItem(const ReviewItem &item);
    // Updates the record with the item's id; nothing for an item without id.
    static QFuture<void> updateReviewItem(const ReviewItem &item);
    static QFuture<int> getPendingReviewCount();
    // Inserts the word's record or updates the four scheduling columns of it.
    static QFuture<void> upsertReviewItemRaw(qint64 wordId, const QDateTime &nextReviewDate, int interval,
                                             double easeFactor, int repetitions);
};
