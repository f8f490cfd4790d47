#pragma once

#include <QFuture>

// Upkeep of the word full-text index that start-up runs in the background.
// Both are no-ops until the word search brings the index.
namespace FtsMaintenance {
// Builds the index when it is missing or out of step with table `word`.
QFuture<void> ensureIndex();
// Rebuilds the index after an import added words.
QFuture<void> rebuildAfterImport();
} // namespace FtsMaintenance
