#pragma once

// The write-ahead log beside a database file: how large it may stay on disk,
// and emptying it after a large write.

#include "data/Database.h"

#include <QtGlobal>

namespace WriteAheadLog {

// The log's size once it starts over: every connection sets it when it
// opens. About what the automatic checkpoints let the log reach (1,000
// pages); a larger transaction (an import, an index fill) grows it past this
// for as long as it runs.
constexpr qint64 sizeLimitBytes = qint64(4) * 1024 * 1024;

// How long a connection waits for another's lock; every connection sets it
// when it opens.
constexpr int busyTimeoutMs = 5000;

// Copies the log into the file and empties it, after a large write whose log
// would otherwise keep that size on disk until the log starts over. Does
// not wait: false (the log left to a later checkpoint) while another
// connection reads an older state or writes, inside a transaction, or once
// the app is closing (Database::abandonLongWork()). Does
// nothing to a file without such a log. Call inside a database job.
bool truncate(SqlConnection &connection);

} // namespace WriteAheadLog
