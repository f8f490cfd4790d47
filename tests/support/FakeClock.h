#pragma once

#include "core/Clock.h"

// A clock that stands still until the test moves it; installs itself as the
// process-wide clock for its lifetime.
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
    void set(const QDateTime &when) { m_now = when; }
    void advanceSecs(qint64 secs) { m_now = m_now.addSecs(secs); }
    void advanceDays(int days) { m_now = m_now.addDays(days); }

private:
    QDateTime m_now;
};
