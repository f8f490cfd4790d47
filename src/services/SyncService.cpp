#include "services/SyncService.h"

#include "core/SecretStore.h"

#include <QDebug>

SyncService &SyncService::instance()
{
    static SyncService service;
    return service;
}

SyncService::SyncService(QObject *parent)
    : QObject(parent)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(defaultUploadDelay);
    connect(&m_debounce, &QTimer::timeout, this, &SyncService::onUploadDue);
}

void SyncService::onDataChanged()
{
    // A burst of changes (a learner clicking through cards) becomes one upload.
    m_debounce.start();
    emit uploadScheduled();
}

void SyncService::cancelPendingUpload()
{
    m_debounce.stop();
}

void SyncService::onUploadDue()
{
    if (!SecretStore::instance().contains(SecretKeys::authToken))
        return;
    upload();
}

void SyncService::upload()
{
    emit uploadStarted();
    qInfo().noquote() << "sync: changes are waiting to be uploaded; the upload is not in place yet";
}
