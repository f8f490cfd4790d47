#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>

class Preferences;
class QTimer;

// Counts how long the app runs each local day, in steps of 5 seconds, under
// the preference "usage_" + yyyyMMdd, and asks for one rest reminder once a
// day's count reaches two hours. Runs from the home screen's first frame to
// the end of the process; there is no stop.
class UsageTracker : public QObject
{
    Q_OBJECT
public:
    // Seconds added per tick.
    static constexpr int stepSeconds = 5;
    static constexpr std::chrono::milliseconds defaultInterval{stepSeconds * 1000};
    // Shows the rest reminder for `minutes` over `context` (the screen that
    // hosts reminders). The UI installs it; it may open a modal dialog, as
    // it is called outside the tick.
    using Reminder = std::function<void(QObject *context, int minutes)>;

    static UsageTracker &instance();

    // The process uses instance(); tests make their own with a short interval.
    explicit UsageTracker(std::chrono::milliseconds interval = defaultInterval, QObject *parent = nullptr);

    // Does its work on the first call only: keeps `context` and the open
    // preference store, loads today's count and starts the periodic tick.
    // Fails, leaving the tracker not started, when no store is open.
    QFuture<void> init(QObject *context);
    bool isStarted() const { return m_started; }
    bool isTicking() const;

    void setReminder(Reminder reminder) { m_reminder = std::move(reminder); }

    int todaySeconds() const { return m_todaySeconds; }
    QString todayKey() const { return m_todayKey; }
    // Seconds after which a reminder is due, each once per day.
    const QList<int> &thresholds() const { return m_thresholds; }

public slots:
    // One step of the count: rolls over at a date change, adds 5 seconds,
    // asks for a reminder per threshold just reached and stores the count
    // (in memory at once; the file within a minute and at close).
    // The timer calls it; tests may call it directly.
    void tick();

private:
    static QString keyFor(const QDate &date);

    std::chrono::milliseconds m_interval;
    QTimer *m_timer = nullptr;
    QPointer<Preferences> m_prefs;
    QPointer<QObject> m_context;
    Reminder m_reminder;
    int m_todaySeconds = 0;
    QString m_todayKey;
    bool m_started = false;
    bool m_storeGoneReported = false;
    QList<int> m_thresholds{7200};
    QSet<int> m_shown;
};
