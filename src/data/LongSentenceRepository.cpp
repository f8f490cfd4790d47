/*
 * Gives asynchronous access to the long_sentence table. Each method builds its SQL from
 * Schema::LongSentence names and runs one job through AppDatabase::instance().run, returning that
 * job's future. allColumns fixes the column order that selects, inserts and updates share.
 * modified_at is not among those columns, so only updateFlags and mergeStates write it:
 * updateFlags when the user marks a sentence here, and mergeStates when downloaded states are
 * applied or a kept local state is re-stamped. getAllWithTimestamps gives the rows a sync uploads.
 */
#include "data/LongSentenceRepository.h"

#include "core/ServerTime.h"
#include "data/AppDatabase.h"
#include "data/WordJobs.h"
#include "models/Schema.h"

#include <QDebug>

namespace L = Schema::LongSentence;

namespace {

const QStringList &allColumns()
{
    static const QStringList columns{L::id,           L::sentence,   L::translation, L::source,         L::context,
                                     L::isRemembered, L::isMastered, L::createdAt,   L::lastReviewedAt, L::reviewCount};
    return columns;
}

QString selectAll()
{
    return QStringLiteral("SELECT ") % allColumns().join(QStringLiteral(", ")) % QStringLiteral(" FROM ") % L::table;
}

// The flags are stored as the integers 1 and 0.
QVariant flagValue(bool on)
{
    return on ? 1 : 0;
}

} // namespace

QFuture<QList<LongSentence>> LongSentenceRepository::getAll()
{
    return AppDatabase::instance().run([](SqlConnection &db) {
        QList<LongSentence> sentences;
        db.forEachRow(selectAll() % QStringLiteral(" ORDER BY ") % L::createdAt % QStringLiteral(" DESC"), {},
                      [&sentences](const Row &row) {
                          // fromMap may throw for a malformed row; catching it per row keeps the
                          // other rows in the list.
                          try {
                              sentences.append(LongSentence::fromMap(row));
                          } catch (const LongSentenceMapError &error) {
                              qWarning().noquote()
                                  << "Skipping long sentence" << row.value(L::id).toString() << ":" << error.what();
                          }
                      });
        return sentences;
    });
}

QFuture<qint64> LongSentenceRepository::insert(const LongSentence &sentence)
{
    // Only columns that both allColumns and the map hold are written, in allColumns order. A key
    // the map lacks leaves that column's default.
    QVariantMap map = sentence.toMap();
    // The table assigns the key.
    map.remove(L::id);
    QStringList columns;
    QStringList marks;
    QVariantList params;
    for (const QString &column : allColumns()) {
        if (!map.contains(column))
            continue;
        columns << column;
        marks << QStringLiteral("?");
        params << map.value(column);
    }
    // For example, with only sentence and translation present this gives "INSERT INTO
    // <table>(sentence,translation) VALUES (?,?)".
    const QString sql = QStringLiteral("INSERT INTO ") % L::table % u'(' % columns.join(u',')
        % QStringLiteral(") VALUES (") % marks.join(u',') % u')';
    return AppDatabase::instance().run([sql, params](SqlConnection &db) {
        db.execute(sql, params);
        // The id is read on the same connection within the same job, straight after the insert.
        return db.lastInsertId();
    });
}

QFuture<void> LongSentenceRepository::update(const LongSentence &sentence)
{
    // A record without an id queues no job at all and gets a future that is already finished.
    if (!sentence.id)
        return QtFuture::makeReadyFuture();
    const QVariantMap map = sentence.toMap();
    QStringList sets;
    QVariantList params;
    for (const QString &column : allColumns()) {
        if (column == L::id || !map.contains(column))
            continue;
        sets << column % QStringLiteral(" = ?");
        params << map.value(column);
    }
    // The id goes last to match the trailing "WHERE id = ?".
    params << *sentence.id;
    const QString sql = QStringLiteral("UPDATE ") % L::table % QStringLiteral(" SET ") % sets.join(QStringLiteral(", "))
        % QStringLiteral(" WHERE ") % L::id % QStringLiteral(" = ?");
    return AppDatabase::instance().run([sql, params](SqlConnection &db) { db.execute(sql, params); });
}

QFuture<void> LongSentenceRepository::updateFlags(qint64 id, bool isRemembered, bool isMastered)
{
    // The stamp is taken when the call is made, on the calling thread, not when the job runs.
    const ServerTime::Stamp stamp = ServerTime::stamp();
    return AppDatabase::instance().run([id, isRemembered, isMastered, stamp](SqlConnection &db) {
        // The change time goes to now, or just past a later one a merge left.
        db.transaction([&] {
            // For example, with stamp.ms 1000 and a stored 1500 the column becomes 1501; with NULL
            // stored it becomes MAX(1000, 1) = 1000.
            db.execute(QStringLiteral("UPDATE ") % L::table % QStringLiteral(" SET ") % L::isRemembered
                           % QStringLiteral(" = ?, ") % L::isMastered % QStringLiteral(" = ?, ") % L::modifiedAt
                           % QStringLiteral(" = MAX(?, COALESCE(") % L::modifiedAt % QStringLiteral(", 0) + 1) WHERE ")
                           % L::id % QStringLiteral(" = ?"),
                       {flagValue(isRemembered), flagValue(isMastered), stamp.ms, id});
            // This runs in the same transaction as the update, so both take effect or neither
            // does.
            WordJobs::markProvisional(db, L::table, id, {L::modifiedAt}, stamp);
        });
    });
}

QFuture<void> LongSentenceRepository::remove(qint64 id)
{
    return AppDatabase::instance().run([id](SqlConnection &db) {
        db.execute(QStringLiteral("DELETE FROM ") % L::table % QStringLiteral(" WHERE ") % L::id
                       % QStringLiteral(" = ?"),
                   {id});
    });
}

QFuture<std::optional<QVariantMap>> LongSentenceRepository::getById(qint64 id)
{
    return AppDatabase::instance().run([id](SqlConnection &db) -> std::optional<QVariantMap> {
        const Rows rows = db.query(selectAll() % QStringLiteral(" WHERE ") % L::id % QStringLiteral(" = ? LIMIT 1"),
                                   {id});
        if (rows.isEmpty())
            return std::nullopt;
        return rows.first();
    });
}

QFuture<int> LongSentenceRepository::getCount()
{
    return AppDatabase::instance().run([](SqlConnection &connection) {
        // The table is looked up first, so a file without it gives 0 instead of a failed
        // statement.
        const QVariant present = connection.scalar(
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {L::table});
        if (present.toLongLong() == 0)
            return 0;
        const QVariant count = connection.scalar(QStringLiteral("SELECT COUNT(*) as cnt FROM ") % L::table);
        return count.isValid() ? count.toInt() : 0;
    });
}

QFuture<QList<QVariantMap>> LongSentenceRepository::getAllWithTimestamps()
{
    return AppDatabase::instance().run([](SqlConnection &db) {
        return db.query(
            QStringLiteral("SELECT ") % L::id % QStringLiteral(", ") % L::isRemembered % QStringLiteral(", ")
            % L::isMastered % QStringLiteral(", ") % L::lastReviewedAt % QStringLiteral(", ") % L::reviewCount
            % QStringLiteral(", ") % L::modifiedAt % QStringLiteral(", ") % L::sentence % QStringLiteral(" FROM ")
            % L::table % QStringLiteral(" WHERE ") % L::isRemembered % QStringLiteral(" = 1 OR ") % L::isMastered
            % QStringLiteral(" = 1 OR ") % L::modifiedAt % QStringLiteral(" IS NOT NULL ORDER BY ") % L::id);
    });
}

namespace {

std::optional<QDateTime> readInstant(const QVariant &value)
{
    // Only string values are read; NULL or any other type gives nothing, as does text that
    // ISODateWithMs cannot parse.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

// Compares a downloaded state with the stored one, the server's first: above
// 0 when the server's is larger (remembered, mastered, more reviews, a later
// review text), so two equal change times settle on the same state.
int compareStates(const LongSentenceEntry &server, const QVariantMap &local)
{
    // A local flag counts as set only when it is exactly 1. The fields are compared in the order
    // remembered, mastered, review count, and the first difference decides. For example, server
    // remembered against local not remembered gives 1.
    const std::pair<qint64, qint64> integers[] = {
        {server.remembered ? 1 : 0, local.value(L::isRemembered).toLongLong() == 1 ? 1 : 0},
        {server.mastered ? 1 : 0, local.value(L::isMastered).toLongLong() == 1 ? 1 : 0},
        {server.reviewCount, local.value(L::reviewCount).toLongLong()},
    };
    for (const auto &[ours, theirs] : integers) {
        if (ours != theirs)
            return ours > theirs ? 1 : -1;
    }
    // The review times are compared as plain strings, so they order by time only when both use the
    // same text format.
    const QString localReviewed = local.value(L::lastReviewedAt).toString();
    return server.lastReviewedAt > localReviewed ? 1 : server.lastReviewedAt < localReviewed ? -1 : 0;
}

} // namespace

QFuture<MergeTally> LongSentenceRepository::mergeStates(const QList<LongSentenceEntry> &entries)
{
    return AppDatabase::instance().run([entries](SqlConnection &db) {
        const QString select = QStringLiteral("SELECT ") % L::id % QStringLiteral(", ") % L::sentence
            % QStringLiteral(", ") % L::lastReviewedAt % QStringLiteral(", ") % L::modifiedAt % QStringLiteral(", ")
            % L::isRemembered % QStringLiteral(", ") % L::isMastered % QStringLiteral(", ") % L::reviewCount
            % QStringLiteral(" FROM ") % L::table;
        MergeTally tally;
        db.transaction([&] {
            for (const LongSentenceEntry &entry : entries) {
                // The row is first looked up by the entry's id. If the entry carries text and that
                // row is missing or holds other text, the lowest-id row with exactly that text is
                // used instead.
                Rows rows = db.query(select % QStringLiteral(" WHERE ") % L::id % QStringLiteral(" = ?"),
                                     {entry.sentenceId});
                if (!entry.sentence.isEmpty()
                    && (rows.isEmpty() || rows.first().value(L::sentence).toString() != entry.sentence))
                    rows = db.query(select % QStringLiteral(" WHERE ") % L::sentence % QStringLiteral(" = ? ORDER BY ")
                                        % L::id % QStringLiteral(" LIMIT 1"),
                                    {entry.sentence});
                if (rows.isEmpty()) {
                    ++tally.skipped;
                    continue;
                }
                const Row &row = rows.first();
                const std::optional<QDateTime> server = readInstant(QVariant(entry.lastReviewedAt));
                const std::optional<QDateTime> local = readInstant(row.value(L::lastReviewedAt));
                const QVariant localMs = row.value(L::modifiedAt);
                // The local change time is modified_at when stored, otherwise last_reviewed_at in
                // milliseconds, otherwise 0.
                const qint64 localTime = localMs.isNull() || !localMs.isValid()
                    ? (local ? local->toMSecsSinceEpoch() : 0)
                    : localMs.toLongLong();
                const int valueOrder = compareStates(entry, row);
                // Without a server change time, the server state is taken only when its review
                // time parses and is later than the local one, or the local one is missing or
                // unreadable.
                const bool take = entry.modifiedMs
                    ? SyncMergeRule::serverFieldWins(*entry.modifiedMs, localTime, valueOrder)
                    : server && (!local || *local < *server);
                if (!take) {
                    // The state kept here is not the server's: it goes up
                    // stamped past the server's, so any server keeps it.
                    if (entry.modifiedMs && valueOrder != 0) {
                        ++tally.localNewer;
                        if (localTime <= *entry.modifiedMs)
                            db.execute(QStringLiteral("UPDATE ") % L::table % QStringLiteral(" SET ") % L::modifiedAt
                                           % QStringLiteral(" = ? WHERE ") % L::id % QStringLiteral(" = ?"),
                                       {*entry.modifiedMs + 1, row.value(L::id)});
                    }
                    // Rows counted as localNewer are counted as skipped too.
                    ++tally.skipped;
                    continue;
                }
                // COALESCE keeps the stored modified_at when the entry has none, and an empty
                // review text is stored as NULL.
                db.execute(QStringLiteral("UPDATE ") % L::table % QStringLiteral(" SET ") % L::isRemembered
                               % QStringLiteral(" = ?, ") % L::isMastered % QStringLiteral(" = ?, ") % L::lastReviewedAt
                               % QStringLiteral(" = ?, ") % L::reviewCount % QStringLiteral(" = ?, ") % L::modifiedAt
                               % QStringLiteral(" = COALESCE(?, ") % L::modifiedAt % QStringLiteral(") WHERE ") % L::id
                               % QStringLiteral(" = ?"),
                           {flagValue(entry.remembered), flagValue(entry.mastered),
                            entry.lastReviewedAt.isEmpty() ? QVariant() : QVariant(entry.lastReviewedAt),
                            entry.reviewCount, entry.modifiedMs ? QVariant(*entry.modifiedMs) : QVariant(),
                            row.value(L::id)});
                ++tally.applied;
            }
        });
        return tally;
    });
}

QFuture<void> LongSentenceRepository::updateStateOnly(qint64 id, bool isMastered, bool isRemembered,
                                                      const QString &lastReviewedAt, int reviewCount)
{
    // A null string stores NULL, while an empty non-null string stores empty text. modified_at is
    // left untouched here.
    const QVariant reviewed = lastReviewedAt.isNull() ? QVariant() : QVariant(lastReviewedAt);
    return AppDatabase::instance().run([id, isMastered, isRemembered, reviewed, reviewCount](SqlConnection &db) {
        db.execute(QStringLiteral("UPDATE ") % L::table % QStringLiteral(" SET ") % L::isRemembered
                       % QStringLiteral(" = ?, ") % L::isMastered % QStringLiteral(" = ?, ") % L::lastReviewedAt
                       % QStringLiteral(" = ?, ") % L::reviewCount % QStringLiteral(" = ? WHERE ") % L::id
                       % QStringLiteral(" = ?"),
                   {flagValue(isRemembered), flagValue(isMastered), reviewed, reviewCount, id});
    });
}
