#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Keeps the local copy fresh: a download every 300 seconds and one whenever
// the app returns to the foreground, after which the resume callback runs.
class SyncScheduler : public QObject
{
    Q_OBJECT
public:
    static constexpr int periodMs = 300 * 1000;

    // Created on first use; creating it starts nothing.
    static SyncScheduler &instance();

    // Run after each return to the foreground; the home screen sets it.
    void setOnAppResume(std::function<void()> callback) { m_onAppResume = std::move(callback); }
    const std::function<void()> &onAppResume() const { return m_onAppResume; }

    // Listens to the application's state and starts the periodic download
    // (a running period is restarted).
    void start();
    bool isStarted() const { return m_started; }
    // The application's state changed; a change to active from any other
    // state is a return to the foreground.
    void didChangeAppLifecycleState(Qt::ApplicationState state);

signals:
    // A download was asked for (the sync service answers it once it exists).
    void syncTriggered();

private:
    explicit SyncScheduler(QObject *parent = nullptr);
    void triggerSync();

    std::function<void()> m_onAppResume;
    QTimer m_periodic;
    Qt::ApplicationState m_lastState = Qt::ApplicationActive;
    bool m_started = false;
    bool m_listening = false;
};
