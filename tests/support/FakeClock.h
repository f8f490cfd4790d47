#pragma once

#include "core/Clock.h"

// A clock that stands still until the test moves it; installs itself as the
// process-wide clock for its lifetime. set() is a change of the wall clock
// (its monotonic time stays); advancing moves both, as time passing does.
class FakeClock : public Clock
{
public:
    explicit FakeClock(const QDateTime &start = QDateTime(QDate(2024, 5, 1), QTime(10, 0)))
        : m_now(start)
    {
        Clock::setCurrent(this);
    }
    ~FakeClock() override { Clock::setCurrent(nullptr); }

    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonicMs; }
    void set(const QDateTime &when) { m_now = when; }
    void advanceSecs(qint64 secs)
    {
        m_now = m_now.addSecs(secs);
        m_monotonicMs += secs * 1000;
    }
    void advanceDays(int days)
    {
        m_now = m_now.addDays(days);
        m_monotonicMs += qint64(days) * 24 * 3600 * 1000;
    }
    // Time passes without the wall clock being read anew (a test that sets
    // the wall clock itself).
    void elapseMs(qint64 ms) { m_monotonicMs += ms; }

private:
    QDateTime m_now;
    qint64 m_monotonicMs = 1000;
};
