#pragma once

#include "data/DailyRecords.h"

#include <QFuture>
#include <QSet>
#include <QString>

class QObject;

// What the statistics page loads itself from the repository, read together so
// the page replaces all of it at once or nothing.
struct StatsSnapshot
{
    int wordTotal = 0;
    // Words learned today: today's "learned" counter (as in `today`).
    int learnedToday = 0;
    int reviewTotal = 0;
    int masteredTotal = 0;
    // Day keys of today and the six days before that have a check-in.
    QSet<QString> checkinDays;
    DailyCounts today;
    // Daily-statistics rows of today and the six days before, oldest first.
    Rows dailyRows;

    // Starts the six queries at once. The future holds the
    // snapshot once every query has answered, and fails with the first
    // failure when any of them failed. Nothing is delivered once `context`
    // is gone (the future is then cancelled).
    static QFuture<StatsSnapshot> load(QObject *context);
};
