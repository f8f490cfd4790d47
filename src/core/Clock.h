#pragma once

#include <QDate>
#include <QDateTime>

// Every "now" of the logic goes through the current clock, so tests can
// move time with a fake one.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const;
    // Today's local calendar date.
    QDate today() const { return now().toLocalTime().date(); }
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
    qint64 nowSecs() const { return now().toSecsSinceEpoch(); }
    // Milliseconds on a clock that only moves forward, at the pace of real
    // time, from an arbitrary start in this process: setting the wall clock
    // (by hand or by the network time service) does not move it.
    virtual qint64 monotonicMs() const;

    // The process-wide clock; the system clock unless a test installed another.
    static const Clock &current();
    // Installs `clock` (not owned) or, with nullptr, the system clock again.
    static void setCurrent(const Clock *clock);
};
