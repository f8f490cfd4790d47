/*
 * Passes each index upkeep request to the shared WordRepository and returns the future it gives
 * back.
 */
#include "data/FtsMaintenance.h"

#include "data/WordRepository.h"

QFuture<void> FtsMaintenance::ensureIndex()
{
    return WordRepository::instance().ensureFtsIndex();
}

QFuture<void> FtsMaintenance::rebuildAfterImport()
{
    return WordRepository::instance().rebuildFtsAfterImport();
}
