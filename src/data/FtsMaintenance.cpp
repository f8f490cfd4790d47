#include "data/FtsMaintenance.h"

#include <QFuture>

QFuture<void> FtsMaintenance::ensureIndex()
{
    return QtFuture::makeReadyFuture();
}

QFuture<void> FtsMaintenance::rebuildAfterImport()
{
    return QtFuture::makeReadyFuture();
}
