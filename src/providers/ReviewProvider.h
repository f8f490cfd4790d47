#pragma once

#include "models/Word.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>

#include <memory>
#include <optional>

// Root state holder of the review queue: the words whose review records are
// due, the position in that list and a loading flag. A rating reschedules the
// word with EbbinghausAlgorithm. It also adds words to review for the study
// screens and hands the due words to the loop quiz without touching the queue.
//
// Like WordProvider it changes a word's progress only through the
// repository's targeted operations on the word's id.
class ReviewProvider : public QObject
{
    Q_OBJECT
public:
    explicit ReviewProvider(QObject *parent = nullptr);

    // The due words read so far: a long list shows its first words while the
    // rest are still being read.
    const QList<Word> &dueWords() const { return m_dueWords; }
    // Every due word, those still being read included; -1 while a long list,
    // its first words already shown, is still being counted.
    int dueCount() const { return m_dueCount; }
    int currentIndex() const { return m_currentIndex; }
    bool isLoading() const { return m_isLoading; }
    // The learner moved past the last word read while the next page is read:
    // the move is made once it comes, and no word is current meanwhile.
    bool waitsForNextWord() const { return m_moveWhenRead; }
    // The word at currentIndex; none when the index lies outside the list or
    // the queue waits for its next word.
    std::optional<Word> currentWord() const;

    // Refills the list with the words of the due review records (records whose
    // word is gone are left out) and goes back to the first. The first words
    // show (loading ends) as soon as they are read, before a long list is
    // counted (changed() once it is); the others follow a page at
    // a time on the database worker, and the future finishes once every one is
    // in. Never fails: a failure leaves the list empty (or as far as it was read).
    QFuture<void> loadDueReviews();
    // Rates the word (`quality` 0 to 5), stores its next review, then moves on;
    // after the last word the list is loaded again (not awaited). Fails for a
    // word without id, and on a failed read or write (without moving on).
    QFuture<void> markAsRemembered(const Word &word, int quality);
    // Moves on without rating.
    void skipWord();
    // Makes the word due now (a new record, or its record made due with its
    // schedule kept) and marks it remembered. The queue itself changes only
    // at the next load.
    QFuture<void> addWordToReview(const Word &word);
    // The due words, without touching the queue; empty on failure.
    QFuture<QList<Word>> fetchDueWords();
    // Review records due now, words gone included.
    QFuture<int> pendingReviewCount();

signals:
    void changed();

private:
    void moveToNext();
    // Keeps the words of a replaced queue until they can be freed.
    void retire(QList<Word> &&words);
    // Takes the count of the load `generation`, unless a newer load or the
    // last page came first.
    void takeCount(quint64 generation, QFuture<int> counted);
    // Reads the pages after the record `afterRecordId` into the list.
    void readRest(const std::shared_ptr<QPromise<void>> &promise, quint64 generation, qint64 nowSecs,
                  qint64 afterRecordId);

    QList<Word> m_dueWords;
    // The words of the queues that loads replaced, freed while the new
    // queue's later pages are read.
    QList<Word> m_replaced;
    int m_dueCount = 0;
    // More pages of the list are being read; a move past the last word read
    // waits for them.
    bool m_readingMore = false;
    bool m_moveWhenRead = false;
    int m_currentIndex = 0;
    bool m_isLoading = false;
    // Bumped by each load; only the latest one publishes its list.
    quint64 m_loadGeneration = 0;
};
