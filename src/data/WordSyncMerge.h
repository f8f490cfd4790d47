#pragma once

#include "core/ServerTime.h"
#include "data/Database.h"
#include "models/SyncEntries.h"

#include <QFuture>
#include <QList>
#include <QSet>

#include <utility>

// The learner's progress as the sync sends it, and the merge of what it
// downloads: word progress, review records, daily counters and check-ins.
// Each operation runs as one job on the main database's worker; a merge runs
// in one transaction of that job.
class WordSyncMerge
{
public:
    WordSyncMerge() = delete;

    // id, progress columns, modified_at and the field groups' change times,
    // word and book_id of every word with
    // a progress flag set or a change time (a change that cleared every flag
    // still has to reach the other installations), in id order.
    static QFuture<RowTable> getAllWordsWithProgress();
    // Every review record's id, scheduling columns and modified_at with its word's
    // text and book ("word", "book_id"), in record order.
    static QFuture<RowTable> getAllReviewItemsForSync();
    // The downloaded kinds, each merged in one transaction of one job (see
    // SyncEntries.h for the rules); entries whose word is not here are skipped.
    static QFuture<MergeTally> mergeWordProgress(const QList<WordProgressEntry> &entries);
    // A review entry's schedule is bounded first to what the scheduler makes,
    // with the interval counted from now by the server's clock (see
    // SyncMergeRule::maxIntervalDays and ServerTime). An entry without a
    // change time never replaces a record changed here at or after
    // `lastUploadedMs` (the server's clock when the last upload the server
    // took was gathered): that change never reached the server.
    static QFuture<MergeTally> mergeReviewItems(const QList<ReviewEntry> &entries, qint64 lastUploadedMs = 0);
    // Each counter keeps the larger number.
    static QFuture<void> mergeDailyStats(const QList<DailyStatEntry> &entries);
    // Stores the days (replacing a local row of the same day), then gives
    // every stored day the streak of the consecutive stored days ending on
    // it, so today's check-in builds on the run actually stored.
    static QFuture<void> mergeCheckins(const QList<CheckinEntry> &entries);

    // After this run's first accepted reading of the backend's clock: moves
    // every provisional change time (see ServerTime) that its column still
    // holds to where the settlement puts it and drops every mark, then does
    // as boundChangeTimes, all in one transaction: a crash leaves either the
    // stamps moved and unmarked, or both as they were. Gives the number of
    // marks settled.
    static QFuture<int> settleProvisionalStamps(const ServerTime::Settlement &settlement, qint64 presentMs);
    // The rows (table, id) holding a provisional change time: they go up only
    // once it is settled.
    static QFuture<QSet<std::pair<QString, qint64>>> provisionalRows();
    // Brings every change time further past `presentMs` (this installation's
    // reading of the server's clock) than SyncMergeRule::clockAllowanceMs
    // back to `presentMs`, as a download reads such a time: run before each
    // upload (with ServerTime::boundingPresentMs), so none goes up past the
    // server's clock. A row with a provisional time is left to its settlement.
    static QFuture<void> boundChangeTimes(qint64 presentMs);
};
