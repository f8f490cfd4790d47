#pragma once

#include "models/LongSentence.h"
#include "models/SyncEntries.h"

#include <QFuture>
#include <QList>
#include <QVariantMap>

#include <optional>

// Access to the saved long sentences (table long_sentence of the main
// database). Stateless: every call reads the file as it is now, one
// statement each, and a failing statement fails the future.
class LongSentenceRepository
{
public:
    LongSentenceRepository() = default;

    // Every row, newest created_at first. A row that cannot be read at all
    // is skipped with a console line, so it never empties the list.
    QFuture<QList<LongSentence>> getAll();
    // Stores a new row; the table assigns the id. Gives the new id.
    QFuture<qint64> insert(const LongSentence &sentence);
    // Writes every column of the record to its row; a record without id
    // writes nothing.
    QFuture<void> update(const LongSentence &sentence);
    // Sets only the two flags of row `id` (and moves its change time
    // forward), so review times and counts that the sync stored meanwhile stay.
    QFuture<void> updateFlags(qint64 id, bool isRemembered, bool isMastered);
    QFuture<void> remove(qint64 id);
    // The row with all ten columns, as stored; nothing when there is none.
    QFuture<std::optional<QVariantMap>> getById(qint64 id);
    // Number of saved sentences; 0 when the table is missing (a file made
    // before the table existed).
    QFuture<int> getCount();
    // The rows that are remembered or mastered or carry a change time (an
    // unmarking still has to reach the other installations), in table order,
    // each with exactly id, is_remembered, is_mastered, last_reviewed_at,
    // review_count, modified_at and sentence as stored.
    QFuture<QList<QVariantMap>> getAllWithTimestamps();
    // Merges downloaded sentence states in one transaction (see
    // SyncEntries.h): an entry whose text names another sentence than the row
    // with its id goes to the row with that text; none, and it is skipped.
    QFuture<MergeTally> mergeStates(const QList<LongSentenceEntry> &entries);
    // Sets only the flags, last_reviewed_at (the text verbatim) and
    // review_count of row `id`; no such row, no change.
    QFuture<void> updateStateOnly(qint64 id, bool isMastered, bool isRemembered, const QString &lastReviewedAt,
                                  int reviewCount);
};
