#include "services/SlangDatabaseService.h"

#include <QFuture>

SlangDatabaseService &SlangDatabaseService::instance()
{
    static SlangDatabaseService service;
    return service;
}

QFuture<int> SlangDatabaseService::getSlangCount()
{
    return QtFuture::makeReadyFuture(0);
}
