/*
 * Mirrors SyncService for the screens: each statusChanged signal runs onStatus, which copies the
 * service's state, while syncNow starts a full sync unless one is already mirrored as running.
 */
#include "providers/SyncProvider.h"

#include "services/SyncService.h"

SyncProvider::SyncProvider(QObject *parent)
    : SyncProvider(SyncService::instance(), parent)
{
}

SyncProvider::SyncProvider(SyncService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
    connect(&m_service, &SyncService::statusChanged, this, &SyncProvider::onStatus);
}

QFuture<void> SyncProvider::syncNow()
{
    if (m_isSyncing)
        return QtFuture::makeReadyFuture();
    return m_service.syncAll();
}

void SyncProvider::onStatus(SyncStatus status)
{
    // Compared before overwriting, so changed is emitted only when at least one of the four
    // mirrored values differs.
    const bool same = status == m_status && m_isSyncing == m_service.isSyncing() && m_lastError == m_service.lastError()
        && m_lastSyncTime == m_service.lastSyncTime();
    m_status = status;
    m_isSyncing = m_service.isSyncing();
    m_lastError = m_service.lastError();
    m_lastSyncTime = m_service.lastSyncTime();
    if (!same)
        emit changed();
}
