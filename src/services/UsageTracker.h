#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>

// Counts how long the app runs each day and reminds the learner to rest.
// Only the start is in place; the counting comes with the statistics pages.
class UsageTracker : public QObject
{
    Q_OBJECT
public:
    static UsageTracker &instance();

    // Does its work on the first call only: keeps `context` (the screen that
    // hosts the reminders) and starts tracking.
    QFuture<void> init(QObject *context);
    bool isStarted() const { return m_started; }

private:
    using QObject::QObject;

    QPointer<QObject> m_context;
    bool m_started = false;
};
