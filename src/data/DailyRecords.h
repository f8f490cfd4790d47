#pragma once

#include "data/Database.h"

#include <QDate>
#include <QFuture>
#include <QString>

// Today's three counters of table daily_stats.
struct DailyCounts
{
    int learned = 0;
    int mastered = 0;
    int reviewed = 0;
};

// One row per day: the counters of table daily_stats and the check-ins of
// table checkin. Each operation runs as one job on the main database's worker
// and returns a future; failures come out of the future.
//
// Days are local calendar days: "today", "yesterday" and "N days back" are
// steps of QDate, so a daylight-saving change or a learner just past midnight
// east of UTC lands on the right day. "Now" is read from Clock::current()
// when an operation is called.
class DailyRecords
{
public:
    DailyRecords() = delete;

    // The day key of a local date ("2024-05-01").
    static QString dayKey(const QDate &date);

    // ----- daily counters -----

    // Adds to today's counters in one upsert statement (safe to overlap).
    static QFuture<void> recordDailyStat(int learned = 0, int mastered = 0, int reviewed = 0);
    static QFuture<DailyCounts> getTodayStats();
    // Rows of today and the six days before that have counters, oldest first.
    static QFuture<Rows> getDailyStatsForDays();
    static QFuture<Rows> getAllDailyStats();
    // Merges downloaded counters: each column keeps the larger number.
    static QFuture<void> upsertDailyStat(const QString &date, int learned, int mastered, int reviewed);

    // ----- check-ins -----

    // Stores today's check-in with yesterday's streak + 1 (or 1).
    static QFuture<void> checkin();
    static QFuture<bool> hasCheckedInToday();
    // Calendar days from the newest check-in to today; -1 without any.
    static QFuture<int> daysSinceLastCheckin();
    // Streak of the newest check-in, however old; 0 without any.
    static QFuture<int> getCheckinStreak();
    // {date, streak} of today and the six days before, oldest first.
    static QFuture<Rows> getCheckinsForDays();
    static QFuture<Rows> getAllCheckins();
    static QFuture<void> upsertCheckin(const QString &date, int streak);
    // Recounts today's streak from the stored days; writes only when today
    // has a check-in.
    static QFuture<void> recalculateCheckinStreak();
};
