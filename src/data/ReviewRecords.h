#pragma once

#include "models/ReviewItem.h"
#include "models/Word.h"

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

    // One page of the words of the due records.
    struct DueWords
    {
        // Whole words, in record order; records whose word is gone are left out.
        QList<Word> words;
        // The record of the last word: the next page starts after it.
        qint64 lastRecordId = 0;
        // False when more words follow this page.
        bool complete = true;
    };

    // Records due now or earlier, in stored order.
    static QFuture<QList<ReviewItem>> getDueReviewItems();
    static QFuture<QList<ReviewItem>> getAllReviewItems();
    // The words of the records due at `nowSecs` or earlier whose record id
    // lies above `afterRecordId`, in record order, at most `limit` of them
    // (0: all), read in one statement on the worker. A queue shows the first
    // page while it reads the rest.
    static QFuture<DueWords> getDueWords(qint64 nowSecs, qint64 afterRecordId = 0, int limit = 0);
    // The words of the records due at `nowSecs` or earlier (records whose word
    // is gone are not counted).
    static QFuture<int> getDueWordCount(qint64 nowSecs);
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
