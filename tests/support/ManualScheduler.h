#pragma once

#include "utils/StepScheduler.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <utility>

// Keeps the waits until the test fires them, oldest first.
class ManualScheduler : public StepScheduler
{
public:
    void after(int ms, QObject *context, std::function<void()> step) override
    {
        m_waits.append({ms, QPointer<QObject>(context), std::move(step)});
    }

    // Lengths of the waits not fired yet, oldest first.
    QList<int> pending() const
    {
        QList<int> lengths;
        for (const Wait &wait : m_waits)
            lengths.append(wait.ms);
        return lengths;
    }
    int pending(int ms) const { return int(pending().count(ms)); }
    // The oldest wait of `ms` runs (unless its owner is gone); false when none.
    bool fire(int ms) { return fireOldest({ms}); }
    // The oldest wait of any of these lengths runs.
    bool fireOldest(const QList<int> &lengths)
    {
        for (qsizetype i = 0; i < m_waits.size(); ++i) {
            if (!lengths.contains(m_waits.at(i).ms))
                continue;
            return runAt(i);
        }
        return false;
    }
    // The newest wait of `ms` runs: the one behind an older wait of the same
    // length (a battle's ready pause behind its last countdown step).
    bool fireNewest(int ms)
    {
        for (qsizetype i = m_waits.size() - 1; i >= 0; --i) {
            if (m_waits.at(i).ms != ms)
                continue;
            return runAt(i);
        }
        return false;
    }
    // Runs every wait now pending, once.
    void fireAll()
    {
        const QList<Wait> waits = std::exchange(m_waits, {});
        for (const Wait &wait : waits) {
            if (wait.context)
                wait.step();
        }
    }
    // The oldest wait whose length is not `except` runs; returns its length, or 0.
    int fireOldestExcept(int except)
    {
        for (qsizetype i = 0; i < m_waits.size(); ++i) {
            if (m_waits.at(i).ms == except)
                continue;
            const Wait wait = m_waits.takeAt(i);
            if (wait.context)
                wait.step();
            return wait.ms;
        }
        return 0;
    }

private:
    // Takes the wait at `i` off the list and runs it (unless its owner is gone).
    bool runAt(qsizetype i)
    {
        const Wait wait = m_waits.takeAt(i);
        if (wait.context)
            wait.step();
        return true;
    }
    struct Wait
    {
        int ms;
        QPointer<QObject> context;
        std::function<void()> step;
    };
    QList<Wait> m_waits;
};
