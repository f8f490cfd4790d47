#pragma once

#include "services/SyncDataTypes.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

class SyncService;

// Root state holder that mirrors the sync service for the screens and offers
// the manual sync. On each status event it copies the service's state as the
// service left it, and notifies when anything changed.
class SyncProvider : public QObject
{
    Q_OBJECT
public:
    // Mirrors SyncService::instance().
    explicit SyncProvider(QObject *parent = nullptr);
    explicit SyncProvider(SyncService &service, QObject *parent = nullptr);

    SyncStatus status() const { return m_status; }
    bool isSyncing() const { return m_isSyncing; }
    std::optional<QString> lastError() const { return m_lastError; }
    std::optional<QDateTime> lastSyncTime() const { return m_lastSyncTime; }

    // A full sync (upload, then download). Completes at once while one is
    // shown as running; otherwise when it has ended, after this holder took
    // its final state. Read lastError() afterwards (none means success).
    QFuture<void> syncNow();

signals:
    void changed();

private:
    void onStatus(SyncStatus status);

    SyncService &m_service;
    SyncStatus m_status = SyncStatus::upToDate;
    bool m_isSyncing = false;
    std::optional<QString> m_lastError;
    std::optional<QDateTime> m_lastSyncTime;
};
