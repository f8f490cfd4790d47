#pragma once

#include <QFuture>

// Upkeep of the word full-text index that start-up runs in the background;
// the work is done by WordRepository (ensureFtsIndex, rebuildFtsAfterImport).
namespace FtsMaintenance {
// Fills the index when it is empty (once per process); never fails.
QFuture<void> ensureIndex();
// Rebuilds the index after an import added words.
QFuture<void> rebuildAfterImport();
} // namespace FtsMaintenance
