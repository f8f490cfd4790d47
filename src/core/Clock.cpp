#include "core/Clock.h"

#include <atomic>

namespace {
const Clock s_systemClock;
std::atomic<const Clock *> s_current{&s_systemClock};
} // namespace

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

const Clock &Clock::current()
{
    return *s_current.load();
}

void Clock::setCurrent(const Clock *clock)
{
    s_current.store(clock ? clock : &s_systemClock);
}
