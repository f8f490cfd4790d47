#pragma once

#include <QObject>

#include <functional>

// Runs the battle page's waits and ticks: the matching and ready pauses, the
// dots, the countdown and the pause after an answer. The default uses
// single-shot timers; tests hand in one they fire by hand, so no test waits
// real seconds.
class BattleScheduler
{
public:
    virtual ~BattleScheduler() = default;

    // Calls `step` once, `ms` from now, unless `context` is gone by then.
    virtual void after(int ms, QObject *context, std::function<void()> step);
};
