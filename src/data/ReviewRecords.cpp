/*
 * Reads and writes the per-word review schedule records in review_item. Each public method builds
 * its SQL from Schema names and runs it through WordJobs::inDatabase, returning a QFuture with the
 * result. Rows are read through ReviewItem::fromMap, or through the WordRows readers for due
 * words. insertReviewItem and updateReviewItem take a ServerTime stamp on the calling side, write
 * it into modified_at and pass the same stamp to WordJobs::markProvisional in one transaction.
 * upsertReviewItemRaw writes only the schedule fields.
 */
#include "data/ReviewRecords.h"

#include "core/Clock.h"
#include "core/ServerTime.h"
#include "data/WordJobs.h"
#include "data/WordRows.h"
#include "models/Schema.h"

namespace R = Schema::ReviewItem;
namespace W = Schema::Word;

using WordJobs::count;
using WordJobs::floorSecs;
using WordJobs::inDatabase;
using WordJobs::stampModified;

namespace {

// A row that fromMap rejects raises SqlError with its message, so one bad row ends the whole read
// instead of being skipped.
ReviewItem readReviewItem(const Row &row)
{
    QString error;
    std::optional<ReviewItem> item = ReviewItem::fromMap(row, &error);
    if (!item)
        throw SqlError(error);
    return *item;
}

QList<ReviewItem> readReviewItems(const Rows &rows)
{
    QList<ReviewItem> items;
    items.reserve(rows.size());
    for (const Row &row : rows)
        items << readReviewItem(row);
    return items;
}

// Both fragments are built once and reused by the queries below; byId keeps every result in record
// id order.
const QString selectReviewItems = QStringLiteral("SELECT * FROM ") % R::table;
const QString byId = QStringLiteral(" ORDER BY ") % R::id;

} // namespace

QFuture<QList<ReviewItem>> ReviewRecords::getDueReviewItems()
{
    // The time is read when the call is made, not when the queued query runs.
    const qint64 now = Clock::current().nowSecs();
    return inDatabase([now](SqlConnection &db) {
        return readReviewItems(db.query(
            selectReviewItems % QStringLiteral(" WHERE ") % R::nextReviewDate % QStringLiteral(" <= ?") % byId, {now}));
    });
}

QFuture<ReviewRecords::DueWords> ReviewRecords::getDueWords(qint64 nowSecs, qint64 afterRecordId, int limit)
{
    // Pages through due records by id: each page takes records with id above afterRecordId, in id
    // order, joined to their words. With limit 50, a full page of 50 is marked incomplete, and the
    // caller passes its lastRecordId as the next afterRecordId; a shorter page ends the walk. A
    // limit ≤ 0 binds -1, which SQLite reads as no limit, so the single page is complete.
    return inDatabase([nowSecs, afterRecordId, limit](SqlConnection &db) {
        // The record's id comes after the word's columns; the subquery names
        // its columns apart from the word's.
        static const QString sql = QStringLiteral("SELECT ") % WordRows::leadingColumns() % u',' % W::detailJson
            % QStringLiteral(",due_record FROM ") % W::table % QStringLiteral(" JOIN (SELECT ") % R::id
            % QStringLiteral(" AS due_record,") % R::wordId % QStringLiteral(" AS due_word FROM ") % R::table
            % QStringLiteral(" WHERE ") % R::nextReviewDate % QStringLiteral(" <= ? AND ") % R::id
            % QStringLiteral(" > ?) ON ") % W::id % QStringLiteral(" = due_word ORDER BY due_record LIMIT ?");
        // The selected columns are the leading word columns, then detail_json, then due_record, so
        // the record id sits one past detail_json.
        constexpr int recordColumn = WordRows::leadingColumnCount + 1;
        DueWords page;
        db.forEachRowReader(sql, {nowSecs, afterRecordId, limit > 0 ? limit : -1}, [&page](const RowReader &row) {
            page.words.append(WordRows::readWhole(row));
            page.lastRecordId = row.integer(recordColumn);
        });
        page.complete = limit <= 0 || page.words.size() < limit;
        return page;
    });
}

QFuture<int> ReviewRecords::getDueWordCount(qint64 nowSecs)
{
    // The join counts only records whose word row exists. getPendingReviewCount, by contrast,
    // counts every due record and reads the clock itself.
    return count(QStringLiteral("SELECT COUNT(*) FROM ") % R::table % QStringLiteral(" JOIN ") % W::table
                     % QStringLiteral(" ON ") % W::table % u'.' % W::id % u'=' % R::table % u'.' % R::wordId
                     % QStringLiteral(" WHERE ") % R::nextReviewDate % QStringLiteral(" <= ?"),
                 {nowSecs});
}

QFuture<QList<ReviewItem>> ReviewRecords::getAllReviewItems()
{
    return inDatabase([](SqlConnection &db) { return readReviewItems(db.query(selectReviewItems % byId)); });
}

QFuture<std::optional<ReviewItem>> ReviewRecords::getReviewItemByWordId(qint64 wordId)
{
    return inDatabase([wordId](SqlConnection &db) -> std::optional<ReviewItem> {
        const Rows rows = db.query(selectReviewItems % QStringLiteral(" WHERE ") % R::wordId % QStringLiteral(" = ?")
                                       % byId % QStringLiteral(" LIMIT 1"),
                                   {wordId});
        if (rows.isEmpty())
            return std::nullopt;
        return readReviewItem(rows.first());
    });
}

QFuture<qint64> ReviewRecords::insertReviewItem(const ReviewItem &item)
{
    const QVariantMap map = item.toMap();
    const ServerTime::Stamp stamp = ServerTime::stamp();
    // The word id appears twice: once as the column value and once for the subquery that finds the
    // word's latest change time.
    const QVariantList params = {map.value(R::id),
                                 map.value(R::wordId),
                                 map.value(R::nextReviewDate),
                                 map.value(R::intervalDays),
                                 map.value(R::easeFactor),
                                 map.value(R::repetitions),
                                 stamp.ms,
                                 map.value(R::wordId)};
    return inDatabase([params, stamp](SqlConnection &db) {
        qint64 id = 0;
        // The replaced record's change time still counts for the new one.
        db.transaction([&] {
            // modified_at becomes the larger of the stamp and one past the highest stored
            // modified_at for the word. With stamp 1000 and a stored 1500, the new record gets
            // 1501.
            db.execute(QStringLiteral("INSERT OR REPLACE INTO ") % R::table % u'(' % R::id % u',' % R::wordId % u','
                           % R::nextReviewDate % u',' % R::intervalDays % u',' % R::easeFactor % u',' % R::repetitions
                           % u',' % R::modifiedAt
                           % QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, (SELECT MAX(?, COALESCE(MAX(") % R::modifiedAt
                           % QStringLiteral("), 0) + 1) FROM ") % R::table % QStringLiteral(" WHERE ") % R::wordId
                           % QStringLiteral(" = ?))"),
                       params);
            id = db.lastInsertId();
            WordJobs::markProvisional(db, R::table, id, {R::modifiedAt}, stamp);
        });
        return id;
    });
}

QFuture<void> ReviewRecords::updateReviewItem(const ReviewItem &item)
{
    // A record without an id has no row to update, so the returned future is already finished and
    // the database is not touched.
    if (!item.id)
        return QtFuture::makeReadyFuture();
    const QVariantMap map = item.toMap();
    const ServerTime::Stamp stamp = ServerTime::stamp();
    // The values follow the placeholders: five schedule fields, then stamp.ms for the
    // stampModified part, then the id for WHERE.
    const QVariantList params = {map.value(R::wordId),     map.value(R::nextReviewDate), map.value(R::intervalDays),
                                 map.value(R::easeFactor), map.value(R::repetitions),    stamp.ms,
                                 map.value(R::id)};
    return inDatabase([params, stamp, id = *item.id](SqlConnection &db) {
        db.transaction([&] {
            db.execute(QStringLiteral("UPDATE ") % R::table % QStringLiteral(" SET ") % R::wordId
                           % QStringLiteral(" = ?, ") % R::nextReviewDate % QStringLiteral(" = ?, ") % R::intervalDays
                           % QStringLiteral(" = ?, ") % R::easeFactor % QStringLiteral(" = ?, ") % R::repetitions
                           % QStringLiteral(" = ?, ") % stampModified(R::modifiedAt) % QStringLiteral(" WHERE ") % R::id
                           % QStringLiteral(" = ?"),
                       params);
            WordJobs::markProvisional(db, R::table, id, {R::modifiedAt}, stamp);
        });
    });
}

QFuture<int> ReviewRecords::getPendingReviewCount()
{
    return count(QStringLiteral("SELECT COUNT(*) as cnt FROM ") % R::table % QStringLiteral(" WHERE ")
                     % R::nextReviewDate % QStringLiteral(" <= ?"),
                 {Clock::current().nowSecs()});
}

QFuture<void> ReviewRecords::upsertReviewItemRaw(qint64 wordId, const QDateTime &nextReviewDate, int interval,
                                                 double easeFactor, int repetitions)
{
    // The due time is converted by floorSecs before the work is queued.
    const qint64 due = floorSecs(nextReviewDate);
    return inDatabase([=](SqlConnection &db) {
        db.transaction([&] {
            // Updates every record of the word and inserts one only when the update changed no
            // row; the transaction keeps the two steps together. modified_at is not written and
            // markProvisional is not called here.
            const qint64 changed = db.execute(QStringLiteral("UPDATE ") % R::table % QStringLiteral(" SET ")
                                                  % R::nextReviewDate % QStringLiteral(" = ?, ") % R::intervalDays
                                                  % QStringLiteral(" = ?, ") % R::easeFactor % QStringLiteral(" = ?, ")
                                                  % R::repetitions % QStringLiteral(" = ? WHERE ") % R::wordId
                                                  % QStringLiteral(" = ?"),
                                              {due, interval, easeFactor, repetitions, wordId});
            if (changed == 0) {
                db.execute(QStringLiteral("INSERT INTO ") % R::table % u'(' % R::wordId % u',' % R::nextReviewDate
                               % u',' % R::intervalDays % u',' % R::easeFactor % u',' % R::repetitions
                               % QStringLiteral(") VALUES (?, ?, ?, ?, ?)"),
                           {wordId, due, interval, easeFactor, repetitions});
            }
        });
    });
}
