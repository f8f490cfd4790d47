/*
 * Starts SyncService downloads from two sources: the repeating timer wired to triggerSync in the
 * constructor, and application state changes, where only a move into active counts. Neither fires
 * until start runs, and stop disconnects and halts both.
 */
#include "services/SyncScheduler.h"

#include "services/SyncService.h"

#include <QGuiApplication>

SyncScheduler &SyncScheduler::instance()
{
    static SyncScheduler scheduler(SyncService::instance());
    return scheduler;
}

SyncScheduler::SyncScheduler(SyncService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
    connect(&m_periodic, &QTimer::timeout, this, &SyncScheduler::triggerSync);
}

void SyncScheduler::start()
{
    if (!m_listening) {
        // Without a QGuiApplication there is no state to follow; the timer still runs, and a later
        // start tries to listen again.
        if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            m_lastState = QGuiApplication::applicationState();
            connect(app, &QGuiApplication::applicationStateChanged, this, &SyncScheduler::didChangeAppLifecycleState);
            m_listening = true;
        }
    }
    m_periodic.start(m_period);
    m_started = true;
}

void SyncScheduler::stop()
{
    if (m_listening) {
        if (QCoreApplication *app = QCoreApplication::instance())
            disconnect(app, nullptr, this, nullptr);
        m_listening = false;
    }
    m_periodic.stop();
    m_started = false;
}

void SyncScheduler::didChangeAppLifecycleState(Qt::ApplicationState state)
{
    // Active after active is not a resume, so a repeated active notice starts nothing.
    const bool resumed = state == Qt::ApplicationActive && m_lastState != Qt::ApplicationActive;
    m_lastState = state;
    if (!resumed)
        return;
    triggerSync();
    if (m_onAppResume)
        m_onAppResume();
}

void SyncScheduler::triggerSync()
{
    // Signed out, the download itself does nothing.
    if (m_service.isSyncing())
        return;
    m_service.downloadAll();
    // Emitted whenever a download is asked for, even when signed out.
    emit syncTriggered();
}
