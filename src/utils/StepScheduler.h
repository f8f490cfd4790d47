#pragma once

#include <QObject>

#include <functional>

// Runs the waits of a step-by-step routine (a reading loop, a countdown).
// The default uses single-shot timers; tests hand in one they fire by hand,
// so no test waits real seconds.
class StepScheduler
{
public:
    virtual ~StepScheduler() = default;

    // Calls `step` once, `ms` from now, unless `context` is gone by then.
    virtual void after(int ms, QObject *context, std::function<void()> step);

    // The timer-based scheduler shared by every user that was given none.
    static StepScheduler &standard();
};
