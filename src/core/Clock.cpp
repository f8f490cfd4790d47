/*
 * Hands out time through a process-wide clock pointer, atomic so any thread may read it; nullptr
 * restores the static system clock.
 */
#include "core/Clock.h"

#include <QElapsedTimer>

#include <atomic>

namespace {
const Clock s_systemClock;
std::atomic<const Clock *> s_current{&s_systemClock};
} // namespace

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 Clock::monotonicMs() const
{
    // Started on the first call, so values count from then.
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

const Clock &Clock::current()
{
    return *s_current.load();
}

void Clock::setCurrent(const Clock *clock)
{
    s_current.store(clock ? clock : &s_systemClock);
}
