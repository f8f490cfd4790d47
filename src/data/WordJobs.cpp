/*
 * Implements the helpers shared by the word-table classes: a counting job on the database worker,
 * value conversions, and SQL fragments built from schema names. Statements that never vary are
 * built once in function-local statics and returned by reference. The fragment builders return a
 * fresh string for each column they are given. markProvisional is the only helper that writes, and
 * it runs on the caller's connection inside the caller's transaction.
 */
#include "data/WordJobs.h"

#include "models/Schema.h"

#include <QDebug>

namespace W = Schema::Word;
namespace C = Schema::Checkin;
namespace D = Schema::DailyStats;

namespace {

// Meant for ON CONFLICT DO UPDATE, where excluded names the proposed row. Stored 5 and incoming 3
// keeps 5. Stored NULL and incoming 3 gives 3.
QString largerOf(const QString &column)
{
    // A stored NULL counts as 0 and is kept unless the new number is larger.
    return column % QStringLiteral(" = CASE WHEN COALESCE(") % column % QStringLiteral(", 0) < excluded.") % column
        % QStringLiteral(" THEN excluded.") % column % QStringLiteral(" ELSE ") % column % QStringLiteral(" END");
}

} // namespace

namespace WordJobs {

QFuture<int> count(const QString &sql, const QVariantList &params)
{
    // The SQL and its parameters are captured by value, so they outlive the caller's strings until
    // the job runs.
    return inDatabase([sql, params](SqlConnection &db) { return countValue(db.scalar(sql, params)); });
}

int countValue(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.toInt() : 0;
}

bool holdsInteger(const QVariant &value)
{
    // Only a 64-bit integer variant passes; an int, a double or a numeric text gives false.
    return value.typeId() == QMetaType::LongLong;
}

qint64 floorSecs(const QDateTime &when)
{
    const qint64 ms = when.toMSecsSinceEpoch();
    // Integer division truncates toward zero, so negative values are rounded away from zero by
    // hand. For example, -1500 ms gives -((1500+999)/1000) = -2, while 1500 ms gives 1.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

const QString &selectWordById()
{
    static const QString sql = QStringLiteral("SELECT * FROM ") % W::table % QStringLiteral(" WHERE ") % W::id
        % QStringLiteral(" = ?");
    return sql;
}

QString stampModified(const QString &column)
{
    // With now bound as 1000 ms: a stored 1200 gives MAX(1000, 1201) = 1201, and a stored NULL
    // gives MAX(1000, 1) = 1000.
    return column % QStringLiteral(" = MAX(?, COALESCE(") % column % QStringLiteral(", 0) + 1)");
}

void markProvisional(SqlConnection &db, const QString &table, qint64 rowId, const QStringList &columns,
                     const ServerTime::Stamp &stamp)
{
    namespace P = Schema::ProvisionalStamp;
    if (!stamp.provisional)
        return;
    // Only a column that holds the stamp: one a merged time or a later one
    // outranked was not stamped here.
    for (const QString &column : columns) {
        try {
            // The INSERT … SELECT reads from the changed row itself, so it inserts nothing,
            // without error, when that column no longer holds stamp.ms. INSERT OR REPLACE
            // overwrites an earlier mark with the same key.
            db.execute(
                QStringLiteral("INSERT OR REPLACE INTO ") % P::table % u'(' % P::tableName % u',' % P::rowId % u','
                    % P::columnName % u',' % P::stampMs % u',' % P::run % u',' % P::monotonicMs % u',' % P::wallOffsetMs
                    % QStringLiteral(") SELECT ?, ?, ?, ?, ?, ?, ? FROM ") % table
                    % QStringLiteral(" WHERE id = ? AND ") % column % QStringLiteral(" = ?"),
                {table, rowId, column, stamp.ms, stamp.run, stamp.monotonicMs, stamp.wallOffsetMs, rowId, stamp.ms});
        } catch (const SqlError &error) {
            qWarning().noquote() << "word repository: a provisional change time could not be marked:"
                                 << error.message();
            // The first failure ends the loop, so the columns after it stay unmarked.
            return;
        }
    }
}

QString groupTimeAsStored(const QString &column)
{
    // The fallback order is the group's column, then modified_at, then last_reviewed_at times 1000
    // (seconds to milliseconds), then 0.
    return QStringLiteral("COALESCE(") % column % QStringLiteral(", ") % W::modifiedAt % QStringLiteral(", ")
        % W::lastReviewedAt % QStringLiteral(" * 1000, 0)");
}

const QString &keepLargerDailyStats()
{
    static const QString sql = QStringLiteral("INSERT INTO ") % D::table % u'(' % D::date % u',' % D::wordsLearned
        % u',' % D::wordsMastered % u',' % D::wordsReviewed % QStringLiteral(") VALUES (?, ?, ?, ?) ON CONFLICT(")
        % D::date % QStringLiteral(") DO UPDATE SET ") % largerOf(D::wordsLearned) % QStringLiteral(", ")
        % largerOf(D::wordsMastered) % QStringLiteral(", ") % largerOf(D::wordsReviewed);
    return sql;
}

const QString &replaceCheckin()
{
    // INSERT OR REPLACE deletes the day's conflicting row before inserting. Any column not listed
    // here therefore returns to its default.
    static const QString sql = QStringLiteral("INSERT OR REPLACE INTO ") % C::table % u'(' % C::date % u',' % C::streak
        % QStringLiteral(") VALUES (?, ?)");
    return sql;
}

} // namespace WordJobs
