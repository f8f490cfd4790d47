#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

// Cloud sync of the learning progress. For now it holds the upload trigger:
// each change of learning state restarts a short timer, and when the timer
// runs out while the learner is signed in, everything goes up in one upload.
class SyncService : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultUploadDelay{3000};

    // Created on first use.
    static SyncService &instance();

    // Learning state changed: cancels a pending upload and schedules a new
    // one after the upload delay. Never fails towards the caller.
    void onDataChanged();

    bool isUploadPending() const { return m_debounce.isActive(); }
    // Drops a scheduled upload without sending it.
    void cancelPendingUpload();

    // The wait between the last change and the upload (tests shorten it).
    std::chrono::milliseconds uploadDelay() const { return m_debounce.intervalAsDuration(); }
    void setUploadDelay(std::chrono::milliseconds delay) { m_debounce.setInterval(delay); }

signals:
    // onDataChanged() (re)started the timer.
    void uploadScheduled();
    // The timer ran out with a session token saved; the upload begins.
    void uploadStarted();

private:
    explicit SyncService(QObject *parent = nullptr);

    void onUploadDue();
    // Gathers every data kind and sends it in one request.
    void upload();

    QTimer m_debounce;
};
