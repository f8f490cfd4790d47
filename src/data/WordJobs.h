#pragma once

// What the classes over the main database's word tables share (WordLists,
// WordProgress, WordCounts, ReviewRecords, DailyRecords, WordSyncMerge and
// WordSearch): running a job on the database worker, and the few statement
// pieces that two of them write alike. For those classes only (and
// markProvisional for LongSentenceRepository, whose rows sync too).

#include "core/ServerTime.h"
#include "data/AppDatabase.h"
#include "data/Database.h"

#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace WordJobs {

// Awaits the main database and runs `job` on its worker.
template <typename F> auto inDatabase(F &&job)
{
    return AppDatabase::instance().run(std::forward<F>(job));
}

// Runs a one-number query; NULL or no row counts as 0.
QFuture<int> count(const QString &sql, const QVariantList &params = {});

// A counted value as read: NULL or missing counts as 0.
int countValue(const QVariant &value);
bool holdsInteger(const QVariant &value);
// Whole seconds since the epoch, rounded down (also before 1970).
qint64 floorSecs(const QDateTime &when);

// "SELECT * FROM word WHERE id = ?".
const QString &selectWordById();

// Every local change also moves the row's change time forward, to now or,
// when a merged copy from a faster clock left a later time, just past it, so
// the sync sees this change as the newest: "<column> = MAX(?, …)", bound to
// now in milliseconds.
QString stampModified(const QString &column);
// After a local change stamped with `stamp`: when the stamp is provisional,
// marks each of `columns` of the row that holds it (in the caller's
// transaction), so the first accepted reading of the backend's clock settles
// it. A store without the mark table (a failed upgrade step) keeps the stamp
// unmarked, with a console line.
void markProvisional(SqlConnection &db, const QString &table, qint64 rowId, const QStringList &columns,
                     const ServerTime::Stamp &stamp);
// A field group's change time as the row holds it: its own column; a row
// from before the groups had times has only modified_at (or, older still,
// its last review) standing for all of them. Written out whenever a group
// of the row changes, so modified_at can move on without speaking for the
// groups that did not change.
QString groupTimeAsStored(const QString &column);

// Stores a day's counters (date, learned, mastered, reviewed); each column
// of an existing row keeps the larger number.
const QString &keepLargerDailyStats();
// Stores a day's check-in (date, streak), replacing the day's row.
const QString &replaceCheckin();

} // namespace WordJobs
