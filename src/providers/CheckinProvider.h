#pragma once

#include <QFuture>
#include <QObject>

#include <chrono>

// Root state holder of the daily check-in. The learner never checks in by
// hand: init() (started by the registry when it creates the holder) stores
// today's check-in unless one exists and, when a session token is saved,
// posts it to the backend; failures of that post are ignored.
class CheckinProvider : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultConnectTimeout{5000};
    static constexpr std::chrono::milliseconds defaultReceiveTimeout{10000};

    explicit CheckinProvider(QObject *parent = nullptr);

    // Reads the gap since the last check-in, checks in for today when needed,
    // then reads the streak; notifies once at the end. A failing step ends it
    // there without a notification.
    QFuture<void> init();
    // init() has run to its end (or stopped at a failure).
    bool initialized() const { return m_initialized; }

    bool checkedInToday() const { return m_checkedInToday; }
    int streak() const { return m_streak; }
    // Whole days from the newest check-in before today's to now; -1 when
    // there was none.
    int daysSinceLastCheckin() const { return m_daysSinceLastCheckin; }

    // Time-outs of the check-in post (tests shorten them).
    void setUploadTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive);
    // Check-in posts still waiting for their reply.
    int pendingUploads() const { return m_pendingUploads; }

signals:
    void changed();

private:
    void uploadCheckin();

    bool m_initialized = false;
    bool m_checkedInToday = false;
    int m_streak = 0;
    int m_daysSinceLastCheckin = -1;
    std::chrono::milliseconds m_connectTimeout = defaultConnectTimeout;
    std::chrono::milliseconds m_receiveTimeout = defaultReceiveTimeout;
    int m_pendingUploads = 0;
};
