#pragma once

#include "models/Word.h"

#include <QDateTime>
#include <QFuture>

// The stored word after a progress change, and whether it was remembered
// just before that change (read in the same database job).
struct WordProgressChange
{
    Word word;
    bool wasRemembered = false;
};

// Writes of a word's progress: the targeted changes the study screens make
// and the whole-row write of the sync merge. Each runs as one job on the main
// database's worker and returns a future; failures come out of the future.
// "Now" is read from Clock::current() when an operation is called.
class WordProgress
{
public:
    WordProgress() = delete;

    // Writes every column of `word.toMap()` into its row: a whole-row write for
    // the sync merge. Does nothing for a word without id. Progress actions use
    // the targeted operations below instead, which cannot undo a change made
    // from another screen meanwhile.
    static QFuture<void> updateWord(const Word &word);

    // ----- targeted progress changes -----
    // Each changes only its own columns of the stored row in one job and
    // returns the row as stored afterwards. The first progress action on a
    // word records its book as original_book_id (an existing one is kept).
    // An id without a row fails the future.

    // Sets is_remembered.
    static QFuture<WordProgressChange> markRemembered(qint64 wordId);
    // Sets is_mastered and is_remembered.
    static QFuture<WordProgressChange> markMastered(qint64 wordId);
    // Clears is_mastered; the word stays remembered.
    static QFuture<Word> unmarkMastered(qint64 wordId);
    // Sets or clears is_in_wordbook (only putting it in records the book).
    static QFuture<Word> setInWordBook(qint64 wordId, bool inWordBook);
    // A rating in review: last_reviewed_at = `reviewedAt` (whole seconds),
    // memory_level, review_count + 1, is_remembered.
    static QFuture<Word> recordReview(qint64 wordId, const QDateTime &reviewedAt, int memoryLevel);
    // Adding the word to review: review_count + 1, is_remembered.
    static QFuture<Word> markAddedToReview(qint64 wordId);
};
