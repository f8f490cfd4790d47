#include "services/SlangDatabaseService.h"

#include <QFuture>
#include <QPointer>

namespace {
QPointer<SlangDatabaseService> g_override;
}

SlangDatabaseService::SlangDatabaseService(QObject *parent)
    : QObject(parent)
{
}

SlangDatabaseService &SlangDatabaseService::instance()
{
    if (g_override)
        return *g_override;
    static SlangDatabaseService service;
    return service;
}

void SlangDatabaseService::setInstance(SlangDatabaseService *service)
{
    g_override = service;
}

QFuture<int> SlangDatabaseService::getSlangCount()
{
    return QtFuture::makeReadyFuture(0);
}

QFuture<QList<Slang>> SlangDatabaseService::searchSlangs(const QString &query)
{
    Q_UNUSED(query);
    return QtFuture::makeReadyFuture(QList<Slang>());
}
