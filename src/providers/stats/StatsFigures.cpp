/*
 * Turns raw counts into the stats page's display values: percentages, clamped ratios, and one
 * activity column per day for the days ending today, scaled against the busiest day in the given
 * rows.
 */
#include "providers/stats/StatsFigures.h"

#include "data/DailyRecords.h"
#include "models/Schema.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace StatsFigures {

QString accuracyText(int correct, int answered)
{
    // 3 correct of 4 gives "75.0%"; with nothing answered it is "0.0%" instead of a division by
    // zero.
    const double percent = answered > 0 ? double(correct) / answered * 100 : 0.0;
    return QString::number(percent, 'f', 1) + QLatin1Char('%');
}

double progressRatio(int value, int total)
{
    if (total < 1)
        return 0;
    return std::clamp(double(value) / total, 0.0, 1.0);
}

QString percentText(double ratio)
{
    // lround rounds halves away from zero, so 0.125 gives "13%".
    return QString::number(std::lround(ratio * 100)) + QLatin1Char('%');
}

} // namespace StatsFigures

namespace WeeklyActivity {

namespace {

int count(const QVariantMap &row, const QString &column)
{
    const QVariant value = row.value(column);
    // A missing or null column counts as 0.
    return value.isNull() ? 0 : value.toInt();
}

} // namespace

QString weekdayLabel(const QDate &date)
{
    static const QString labels[] = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                     QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                     QStringLiteral("日")};
    // Qt numbers Monday 1 to Sunday 7; an invalid date gives 0 and so an empty label.
    const int day = date.dayOfWeek();
    return day >= 1 && day <= 7 ? labels[day - 1] : QString();
}

QList<WeekDayActivity> compute(const QDate &today, const QSet<QString> &checkinDays,
                               const QList<QVariantMap> &dailyRows)
{
    namespace D = Schema::DailyStats;
    // Summed in 64 bits: three stored counters may each be near the int's end.
    QHash<QString, qint64> valueByDay;
    qint64 largest = 0;
    for (const QVariantMap &row : dailyRows) {
        const qint64 value = qint64(count(row, D::wordsLearned)) + count(row, D::wordsMastered)
            + count(row, D::wordsReviewed);
        // A second row for the same date replaces the first in the map, though both still count
        // toward largest.
        valueByDay.insert(row.value(D::date).toString(), value);
        largest = std::max(largest, value);
    }
    // With no rows the scale is 1, so every column stays a stub.
    const qint64 scale = dailyRows.isEmpty() ? 1 : largest;

    QList<WeekDayActivity> week;
    week.reserve(days);
    // Oldest first: back runs from days - 1 down to 0, which is today.
    for (int back = days - 1; back >= 0; --back) {
        WeekDayActivity day;
        day.date = today.addDays(-back);
        const QString key = DailyRecords::dayKey(day.date);
        day.value = valueByDay.value(key, 0);
        day.active = checkinDays.contains(key) || day.value > 0;
        day.today = back == 0;
        // If every row sums to 0, scale is 0 and each bar is minBarHeight; otherwise 30 against a
        // largest of 120 gives a quarter of maxBarHeight, raised to minBarHeight if smaller.
        day.barHeight = scale < 1 ? minBarHeight
                                  : std::clamp(double(day.value) / scale * maxBarHeight, minBarHeight, maxBarHeight);
        day.weekdayLabel = weekdayLabel(day.date);
        week.append(day);
    }
    return week;
}

} // namespace WeeklyActivity
