/*
 * Stores per-day learning counters and daily check-ins, building each statement from the Schema
 * names and running it as one job through WordJobs::inDatabase, whose future the caller receives.
 * Every operation that depends on "today" reads Clock::current() on the calling thread before
 * queuing, so the day is fixed when the call is made, not when the job runs. Counters only grow
 * through an upsert that adds to the existing row. A check-in's streak is either derived from the
 * previous day's row or recounted from all stored days.
 */
#include "data/DailyRecords.h"

#include "core/Clock.h"
#include "data/WordJobs.h"
#include "models/Schema.h"

#include <QDateTime>
#include <QDebug>
#include <QSet>

namespace C = Schema::Checkin;
namespace D = Schema::DailyStats;

using WordJobs::count;
using WordJobs::countValue;
using WordJobs::holdsInteger;
using WordJobs::inDatabase;

namespace {

// Seven parameters: the day and three counts for a new row, then the same three counts again as
// increments when that day's row already exists; with learned at 4, adding 2 leaves 6.
const QString todayStatsUpsert = QStringLiteral("INSERT INTO ") % D::table % u'(' % D::date % u',' % D::wordsLearned
    % u',' % D::wordsMastered % u',' % D::wordsReviewed % QStringLiteral(") VALUES (?, ?, ?, ?) ON CONFLICT(") % D::date
    % QStringLiteral(") DO UPDATE SET ") % D::wordsLearned % u'=' % D::wordsLearned % QStringLiteral(" + ?, ")
    % D::wordsMastered % u'=' % D::wordsMastered % QStringLiteral(" + ?, ") % D::wordsReviewed % u'=' % D::wordsReviewed
    % QStringLiteral(" + ?");

} // namespace

QString DailyRecords::dayKey(const QDate &date)
{
    // ISO dates are zero-padded year-month-day strings, so text comparison and ORDER BY on the
    // date column follow calendar order, which the ">=" filters and the newest-first queries below
    // rely on.
    return date.toString(Qt::ISODate);
}

// ----- daily counters -----

QFuture<void> DailyRecords::recordDailyStat(int learned, int mastered, int reviewed)
{
    const QString today = dayKey(Clock::current().today());
    return inDatabase([=](SqlConnection &db) {
        // The three counts are passed twice, once for the inserted values and once for the
        // increments.
        db.execute(todayStatsUpsert, {today, learned, mastered, reviewed, learned, mastered, reviewed});
    });
}

QFuture<DailyCounts> DailyRecords::getTodayStats()
{
    const QString today = dayKey(Clock::current().today());
    return inDatabase([today](SqlConnection &db) {
        DailyCounts counts;
        const Rows rows = db.query(QStringLiteral("SELECT * FROM ") % D::table % QStringLiteral(" WHERE ") % D::date
                                       % QStringLiteral(" = ?"),
                                   {today});
        // With no row for today, all three counts stay zero.
        if (!rows.isEmpty()) {
            counts.learned = countValue(rows.first().value(D::wordsLearned));
            counts.mastered = countValue(rows.first().value(D::wordsMastered));
            counts.reviewed = countValue(rows.first().value(D::wordsReviewed));
        }
        return counts;
    });
}

QFuture<Rows> DailyRecords::getDailyStatsForDays()
{
    // Six days back plus today makes a seven-day window; rows are compared as day-key strings.
    const QString since = dayKey(Clock::current().today().addDays(-6));
    return inDatabase([since](SqlConnection &db) {
        return db.query(QStringLiteral("SELECT * FROM ") % D::table % QStringLiteral(" WHERE ") % D::date
                            % QStringLiteral(" >= ? ORDER BY ") % D::date % QStringLiteral(" ASC"),
                        {since});
    });
}

QFuture<Rows> DailyRecords::getAllDailyStats()
{
    return inDatabase([](SqlConnection &db) {
        return db.query(QStringLiteral("SELECT * FROM ") % D::table % QStringLiteral(" ORDER BY ") % D::date
                        % QStringLiteral(" ASC"));
    });
}

QFuture<void> DailyRecords::upsertDailyStat(const QString &date, int learned, int mastered, int reviewed)
{
    return inDatabase([=](SqlConnection &db) {
        db.execute(WordJobs::keepLargerDailyStats(), {date, learned, mastered, reviewed});
    });
}

// ----- check-ins -----

QFuture<void> DailyRecords::checkin()
{
    const QDate today = Clock::current().today();
    const QString todayKey = dayKey(today);
    const QString yesterdayKey = dayKey(today.addDays(-1));
    return inDatabase([todayKey, yesterdayKey](SqlConnection &db) {
        // The transaction begins before yesterday is read, so reading yesterday's streak and
        // writing today's happen as one unit on this connection.
        db.transaction([&] {
            const Rows yesterday = db.query(QStringLiteral("SELECT ") % C::streak % QStringLiteral(" FROM ") % C::table
                                                % QStringLiteral(" WHERE ") % C::date % QStringLiteral(" = ?"),
                                            {yesterdayKey});
            qint64 streak = 1;
            if (!yesterday.isEmpty()) {
                const QVariant previous = yesterday.first().value(C::streak);
                // An unreadable streak fails the whole check-in, which rolls back and reaches the
                // caller through the future, instead of silently restarting the streak at 1.
                if (!holdsInteger(previous))
                    throw SqlError(QStringLiteral("check-in of %1 holds an unreadable streak").arg(yesterdayKey));
                // For example, a stored streak of 4 yesterday gives 5 today. Checking in twice on
                // the same day computes the same value again.
                streak = previous.toLongLong() + 1;
            }
            db.execute(WordJobs::replaceCheckin(), {todayKey, streak});
        });
    });
}

QFuture<bool> DailyRecords::hasCheckedInToday()
{
    const QString today = dayKey(Clock::current().today());
    return inDatabase([today](SqlConnection &db) {
        return !db.query(QStringLiteral("SELECT 1 FROM ") % C::table % QStringLiteral(" WHERE ") % C::date
                             % QStringLiteral(" = ? LIMIT 1"),
                         {today})
                    .isEmpty();
    });
}

QFuture<int> DailyRecords::daysSinceLastCheckin()
{
    // Both the date and the time of day are needed below, so the full local moment is captured
    // here.
    const QDateTime now = Clock::current().now().toLocalTime();
    return inDatabase([now](SqlConnection &db) {
        const Rows rows = db.query(QStringLiteral("SELECT ") % C::date % QStringLiteral(" FROM ") % C::table
                                   % QStringLiteral(" ORDER BY ") % C::date % QStringLiteral(" DESC"));
        // Rows come newest first, so the first date that parses decides the result. Dates that
        // fail to parse are skipped with a warning, and -1 is returned only when no row is
        // readable.
        for (const Row &row : rows) {
            const QString key = row.value(C::date).toString();
            const QDate last = QDate::fromString(key, Qt::ISODate);
            if (!last.isValid()) {
                qWarning().noquote() << "word repository: skipping check-in with unreadable date" << key;
                continue;
            }
            // Whole days from that day's midnight to now, counted toward zero:
            // the calendar distance, except that a day still ahead only counts
            // once its midnight has passed.
            qint64 days = last.daysTo(now.date());
            // For example, with the newest check-in dated one day ahead and the time now 10:00,
            // daysTo gives -1 and this raises it to 0. At exactly midnight the result stays -1.
            if (days < 0 && now.time() != QTime(0, 0))
                ++days;
            return static_cast<int>(days);
        }
        return -1;
    });
}

QFuture<int> DailyRecords::getCheckinStreak()
{
    // Only the newest row is read, so a streak that has since been broken still reports its last
    // stored value.
    return count(QStringLiteral("SELECT ") % C::streak % QStringLiteral(" FROM ") % C::table
                 % QStringLiteral(" ORDER BY ") % C::date % QStringLiteral(" DESC LIMIT 1"));
}

QFuture<Rows> DailyRecords::getCheckinsForDays()
{
    const QString since = dayKey(Clock::current().today().addDays(-6));
    return inDatabase([since](SqlConnection &db) {
        return db.query(QStringLiteral("SELECT ") % C::date % QStringLiteral(", ") % C::streak
                            % QStringLiteral(" FROM ") % C::table % QStringLiteral(" WHERE ") % C::date
                            % QStringLiteral(" >= ? ORDER BY ") % C::date % QStringLiteral(" ASC"),
                        {since});
    });
}

QFuture<Rows> DailyRecords::getAllCheckins()
{
    return inDatabase([](SqlConnection &db) {
        return db.query(QStringLiteral("SELECT ") % C::id % QStringLiteral(", ") % C::date % QStringLiteral(", ")
                        % C::streak % QStringLiteral(" FROM ") % C::table % QStringLiteral(" ORDER BY ") % C::date
                        % QStringLiteral(" ASC"));
    });
}

QFuture<void> DailyRecords::upsertCheckin(const QString &date, int streak)
{
    return inDatabase([date, streak](SqlConnection &db) { db.execute(WordJobs::replaceCheckin(), {date, streak}); });
}

QFuture<void> DailyRecords::recalculateCheckinStreak()
{
    const QDate today = Clock::current().today();
    return inDatabase([today](SqlConnection &db) {
        db.transaction([&] {
            // A set of day keys, so that each backward step of the walk below is a single lookup.
            QSet<QString> days;
            for (const Row &row : db.query(QStringLiteral("SELECT ") % C::date % QStringLiteral(" FROM ") % C::table
                                           % QStringLiteral(" ORDER BY ") % C::date % QStringLiteral(" DESC")))
                days.insert(row.value(C::date).toString());
            int streak = 0;
            // The walk counts back from today while each day has a row. If today, yesterday and
            // the day before are present but the day before that is missing, the streak is 3.
            // Without a row for today the loop stops at once, giving 0, and nothing is written.
            for (QDate day = today; days.contains(dayKey(day)); day = day.addDays(-1))
                ++streak;
            if (streak >= 1)
                db.execute(WordJobs::replaceCheckin(), {dayKey(today), streak});
        });
    });
}
