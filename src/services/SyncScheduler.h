#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class SyncService;

// Keeps the local copy fresh: a download every 300 seconds and one whenever
// the app returns to the foreground, after which the resume callback runs.
// A download is skipped, not queued, while a manual sync runs.
class SyncScheduler : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultPeriod{300 * 1000};

    // The app's scheduler over SyncService::instance(); creating it starts nothing.
    static SyncScheduler &instance();
    // Tests drive their own scheduler over their own service.
    explicit SyncScheduler(SyncService &service, QObject *parent = nullptr);

    // Run after each return to the foreground; the home screen sets it.
    void setOnAppResume(std::function<void()> callback) { m_onAppResume = std::move(callback); }
    const std::function<void()> &onAppResume() const { return m_onAppResume; }

    // The time between periodic downloads (tests shorten it); takes effect
    // at the next start().
    std::chrono::milliseconds period() const { return m_period; }
    void setPeriod(std::chrono::milliseconds period) { m_period = period; }

    // Listens to the application's state and starts the periodic download
    // (a running period is restarted); the first comes one period later.
    void start();
    // For the close: no more downloads, and no timer left running for the
    // application object's end.
    void stop();
    bool isStarted() const { return m_started; }
    // The periodic download's timer runs.
    bool isTicking() const { return m_periodic.isActive(); }
    // The application's state changed; a change to active from any other
    // state is a return to the foreground.
    void didChangeAppLifecycleState(Qt::ApplicationState state);

signals:
    // A download was started.
    void syncTriggered();

private:
    void triggerSync();

    SyncService &m_service;
    std::function<void()> m_onAppResume;
    QTimer m_periodic;
    std::chrono::milliseconds m_period = defaultPeriod;
    Qt::ApplicationState m_lastState = Qt::ApplicationActive;
    bool m_started = false;
    bool m_listening = false;
};
