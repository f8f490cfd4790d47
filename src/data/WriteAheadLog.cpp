#include "data/WriteAheadLog.h"

#include <sqlite3.h>

bool WriteAheadLog::truncate(SqlConnection &connection)
{
    // Once the app closes, the copy (seconds after an import) is left to a
    // later checkpoint.
    if (!connection.isOpen() || connection.inTransaction() || Database::isAbandoningLongWork())
        return false;
    sqlite3 *db = connection.raw();
    // Without waiting: a reader on another connection (a search while the
    // index is rebuilt) holds the log, and a later checkpoint takes it then.
    sqlite3_busy_timeout(db, 0);
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    return rc == SQLITE_OK;
}
