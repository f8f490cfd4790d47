#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

// The numbers the statistics page shows, computed without widgets: the page
// formats nothing itself.
namespace StatsFigures {

// "85.7%": correct answers over answered questions with one decimal; "0.0%"
// while nothing has been answered.
QString accuracyText(int correct, int answered);

// value over total clamped to 0..1; 0 when the total is below 1.
double progressRatio(int value, int total);

// The ratio as a whole percentage, rounded ("100%" for 0.996).
QString percentText(double ratio);

} // namespace StatsFigures

// One column of the weekly activity chart.
struct WeekDayActivity
{
    QDate date;
    // Learned + mastered + reviewed of that day's counters.
    qint64 value = 0;
    // Checked in, or any activity.
    bool active = false;
    bool today = false;
    // In pixels, between WeeklyActivity::minBarHeight and maxBarHeight.
    double barHeight = 0;
    // "一" … "日".
    QString weekdayLabel;
};

namespace WeeklyActivity {

constexpr double minBarHeight = 4;
constexpr double maxBarHeight = 40;
constexpr int days = 7;

// The seven local dates today − 6 … today, oldest first. `dailyRows` are
// daily-statistics rows ("date", "words_learned", "words_mastered",
// "words_reviewed"; a missing count is 0); bars scale to the largest day
// among the rows.
QList<WeekDayActivity> compute(const QDate &today, const QSet<QString> &checkinDays,
                               const QList<QVariantMap> &dailyRows);

// "一" for Monday … "日" for Sunday.
QString weekdayLabel(const QDate &date);

} // namespace WeeklyActivity
