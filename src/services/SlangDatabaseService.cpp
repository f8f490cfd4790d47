#include "services/SlangDatabaseService.h"

#include "core/AppPaths.h"
#include "data/KeptPrefixAnswers.h"
#include "services/SlangLikeScan.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>

#include <atomic>

#include <sqlite3.h>

namespace {

QPointer<SlangDatabaseService> g_override;

const QString createSlangs = QStringLiteral("CREATE TABLE slangs ("
                                            "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                            "show_name TEXT NOT NULL, "
                                            "season INTEGER NOT NULL, "
                                            "episode INTEGER NOT NULL, "
                                            "episode_title TEXT, "
                                            "episode_plot TEXT, "
                                            "phrase TEXT NOT NULL, "
                                            "meaning TEXT, "
                                            "context TEXT, "
                                            "culture_note TEXT, "
                                            "character_intro TEXT, "
                                            "UNIQUE(show_name, season, episode, phrase))");

const QString createIndex = QStringLiteral(
    "CREATE INDEX idx_show_season_episode ON slangs(show_name, season, episode)");
const QString createIndexIfMissing = QStringLiteral(
    "CREATE INDEX IF NOT EXISTS idx_show_season_episode ON slangs(show_name, season, episode)");

// External content: the index keeps no copy of the texts; character_intro
// is not searched.
const QString createFts = QStringLiteral(
    "CREATE VIRTUAL TABLE IF NOT EXISTS slang_fts USING fts5("
    "phrase, meaning, context, show_name, episode_title, episode_plot, culture_note, "
    "content='slangs', content_rowid='id', tokenize='unicode61 remove_diacritics 0')");

const QString rebuildFts = QStringLiteral("INSERT INTO slang_fts(slang_fts) VALUES('rebuild')");

// The last complete import of the shipped files: the fingerprint of what it
// read, the rows it handed to the insert and the table's row count after it.
const QString createShippedImport = QStringLiteral("CREATE TABLE IF NOT EXISTS shipped_import ("
                                                   "id INTEGER PRIMARY KEY CHECK (id = 1), "
                                                   "fingerprint TEXT NOT NULL, "
                                                   "handed INTEGER NOT NULL, "
                                                   "row_count INTEGER NOT NULL)");
const QString shippedImportFor = QStringLiteral(
    "SELECT handed, row_count FROM shipped_import WHERE id = 1 AND fingerprint = ?");
const QString recordShipped = QStringLiteral(
    "INSERT OR REPLACE INTO shipped_import (id, fingerprint, handed, row_count) "
    "VALUES (1, ?, ?, (SELECT COUNT(*) FROM slangs))");
const QString forgetShipped = QStringLiteral("DELETE FROM shipped_import");

const QString insertSlang = QStringLiteral(
    "INSERT OR IGNORE INTO slangs (id, show_name, season, episode, episode_title, episode_plot, phrase, "
    "meaning, context, culture_note, character_intro) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
// Whether a row with the table's unique key is in (the key the insert's
// IGNORE skips on).
const QString slangKeyPresent = QStringLiteral(
    "SELECT 1 FROM slangs WHERE show_name = ? AND season = ? AND episode = ? AND phrase = ? LIMIT 1");

// A stored row with the key whose texts differ from the given ones.
const QString slangTextsDiffer = QStringLiteral(
    "SELECT 1 FROM slangs WHERE show_name = ? AND season = ? AND episode = ? AND phrase = ? AND NOT "
    "(meaning IS ? AND context IS ? AND culture_note IS ? AND episode_title IS ? AND episode_plot IS ?) LIMIT 1");
const QString updateSlangTexts = QStringLiteral(
    "UPDATE slangs SET meaning = ?, context = ?, culture_note = ?, episode_title = ?, episode_plot = ? "
    "WHERE show_name = ? AND season = ? AND episode = ? AND phrase = ?");

const QString ftsSearch = QStringLiteral("SELECT slangs.* FROM slang_fts JOIN slangs ON slangs.id = slang_fts.rowid "
                                         "WHERE slang_fts MATCH ? ORDER BY slang_fts.rank LIMIT %1")
                              .arg(SlangDatabaseService::searchLimit);

// The pattern is lower-cased. LIKE folds ASCII letters itself and SQLite's
// LOWER() folds nothing else, so LOWER(column) would give the same rows at
// twice the cost of the scan.
const QString likeSearch = QStringLiteral("SELECT * FROM slangs WHERE show_name LIKE ? OR phrase LIKE ? "
                                          "OR meaning LIKE ? OR context LIKE ? OR episode_title LIKE ? "
                                          "OR episode_plot LIKE ? OR culture_note LIKE ? "
                                          "ORDER BY show_name ASC, season ASC, episode ASC LIMIT %1")
                               .arg(SlangDatabaseService::searchLimit);

// The LIKE step for rows the in-memory scan proposes, by id: SQLite has the
// last word on every row returned.
const QString likeConfirm = QStringLiteral("SELECT * FROM slangs WHERE id IN (SELECT value FROM json_each(?)) AND "
                                           "(show_name LIKE ? OR phrase LIKE ? OR meaning LIKE ? OR context LIKE ? "
                                           "OR episode_title LIKE ? OR episode_plot LIKE ? OR culture_note LIKE ?)");
const QString rowsById = QStringLiteral("SELECT * FROM slangs WHERE id IN (SELECT value FROM json_each(?))");

// The full-text step's answers kept for the prefixes that match the most
// rows (see KeptPrefixAnswers); ranking fewer rows than this takes a few
// milliseconds.
const KeptPrefixAnswers &keptAnswers()
{
    static const KeptPrefixAnswers kept(QStringLiteral("slang_fts"));
    return kept;
}
constexpr qint64 hotPrefixRows = 2000;

QString idArray(const std::vector<qint64> &ids)
{
    QString json = QStringLiteral("[");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            json += QLatin1Char(',');
        json += QString::number(ids[i]);
    }
    return json + QLatin1Char(']');
}

// `rows` in the order of `ids`; ids without a row are left out.
QList<Slang> inOrder(const Rows &rows, const std::vector<qint64> &ids)
{
    QHash<qint64, const Row *> byId;
    for (const Row &row : rows)
        byId.insert(row.value(QStringLiteral("id")).toLongLong(), &row);
    QList<Slang> slangs;
    for (qint64 id : ids) {
        if (const Row *row = byId.value(id))
            slangs.append(Slang::fromMap(*row));
    }
    return slangs;
}

// The kept key of a MATCH text that is one prefix term of Latin letters and
// digits: the tokenizer folds the letters, so "S" asks what "s" asks.
std::optional<QString> hotPrefixKey(const QString &match)
{
    static const QRegularExpression single(QStringLiteral("^\"([A-Za-z0-9]+)\"\\*$"));
    const QRegularExpressionMatch found = single.match(match);
    if (!found.hasMatch())
        return std::nullopt;
    return found.captured(1).toLower();
}

// Works out and keeps the full-text answer of every hot prefix, unless the
// kept ones already belong to the index as it is. Failures only leave the
// search without them. The file may be written meanwhile by an import, so
// the ranking stays on this connection.
void refreshTopRanks(SqlConnection &db)
{
    try {
        keptAnswers().keep(db, hotPrefixRows, false, 0, [](SqlConnection &connection, const QString &prefix) {
            std::vector<qint64> ids;
            connection.forEachRowReader(ftsSearch, {QString(QLatin1Char('"') + prefix + QStringLiteral("\"*"))},
                                        [&ids](const RowReader &row) { ids.push_back(row.integer(0)); });
            return ids;
        });
    } catch (const SqlError &error) {
        qWarning().noquote() << "Slang database: prefix ranks not kept:" << error.message();
    }
}

// Whether the full-text index holds an entry for every row (it has one per
// row it indexed). Throws when there is no index.
bool ftsHasEveryRow(SqlConnection &db)
{
    return db.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM slangs) = (SELECT COUNT(*) FROM slang_fts_docsize)"))
               .toLongLong()
        == 1;
}

// The kept full-text answer for `match`, or none when it is not kept (or no
// longer applies).
std::optional<QList<Slang>> keptRanks(SqlConnection &db, const QString &match)
{
    const std::optional<QString> key = hotPrefixKey(match);
    if (!key)
        return std::nullopt;
    const std::optional<std::vector<qint64>> ids = keptAnswers().answer(db, *key);
    if (!ids)
        return std::nullopt;
    try {
        QList<Slang> hits = inOrder(db.query(rowsById, {idArray(*ids)}), *ids);
        // A row gone since would have let a later one in.
        if (hits.size() != qsizetype(ids->size()))
            return std::nullopt;
        return hits;
    } catch (const SqlError &) {
        return std::nullopt;
    }
}

// Each step of its own: without FTS5 the file works from the LIKE scan alone.
void tryStatement(SqlConnection &db, const QString &sql)
{
    try {
        db.execute(sql);
    } catch (const SqlError &error) {
        qWarning().noquote() << "Slang database:" << sql.left(40) << "failed:" << error.message();
    }
}

void onSlangCreate(SqlConnection &db)
{
    db.execute(createSlangs);
    db.execute(createIndex);
    tryStatement(db, createFts);
    db.execute(createShippedImport);
}

void onSlangUpgrade(SqlConnection &db, int oldVersion)
{
    // Version 1 rows had another layout; the importers fill the table again.
    if (oldVersion < 2) {
        db.execute(QStringLiteral("DROP TABLE IF EXISTS slangs"));
        db.execute(createSlangs);
        db.execute(createIndexIfMissing);
    }
    if (oldVersion < 3) {
        tryStatement(db, createFts);
        tryStatement(db, rebuildFts);
    }
    if (oldVersion < 4)
        db.execute(createShippedImport);
}

// Creates or upgrades the file in one exclusive transaction; any failure
// rolls back, closes the file and fails the open.
void initialiseSlang(SqlConnection &db)
{
    initDatabaseFactory();
    try {
        if (db.scalar(QStringLiteral("PRAGMA user_version")).toInt() >= SlangDatabaseService::schemaVersion)
            return;
        db.transaction(
            [&] {
                const int version = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
                if (version >= SlangDatabaseService::schemaVersion)
                    return;
                if (version == 0)
                    onSlangCreate(db);
                else
                    onSlangUpgrade(db, version);
                db.execute(QStringLiteral("PRAGMA user_version = %1").arg(SlangDatabaseService::schemaVersion));
            },
            SqlConnection::TransactionMode::Exclusive);
    } catch (...) {
        db.close();
        throw;
    }
}

QList<Slang> toSlangs(const Rows &rows)
{
    QList<Slang> slangs;
    slangs.reserve(rows.size());
    for (const Row &row : rows)
        slangs.append(Slang::fromMap(row));
    return slangs;
}

QList<int> toInts(const Rows &rows, const QString &column)
{
    QList<int> numbers;
    numbers.reserve(rows.size());
    for (const Row &row : rows)
        numbers.append(row.value(column).toInt());
    return numbers;
}

} // namespace

const QString SlangDatabaseService::fileName = QStringLiteral("slang_words.db");

struct SlangDatabaseService::Handle
{
    QString path;
    DatabasePtr db;
    // Set on the worker once the schema is in place; jobs run one at a time
    // there, so the first job opens and the ones queued behind it find it done.
    std::atomic<bool> ready = false;
    // Used on the worker only, like the connection.
    std::unique_ptr<SlangLikeScan> scan;
};

namespace {

// The LIKE step. The in-memory scan proposes rows in the step's order and
// SQLite's LIKE confirms them, a few at a time, until the limit is reached;
// text the scan cannot take runs the statement itself.
QList<Slang> likeStep(SqlConnection &db, std::unique_ptr<SlangLikeScan> &scan, const QString &lowered,
                      const QString &pattern)
{
    if (SlangLikeScan::canScan(lowered)) {
        try {
            if (!scan || scan->stamp() != SlangLikeScan::stampOf(db))
                scan = std::make_unique<SlangLikeScan>(SlangLikeScan::load(db));
            QList<Slang> hits;
            std::size_t from = 0;
            std::size_t batch = 64;
            while (hits.size() < SlangDatabaseService::searchLimit && from < scan->rowCount()) {
                const std::vector<qint64> ids = scan->nextMatches(lowered, from, batch);
                if (ids.empty())
                    break;
                const QString list = idArray(ids);
                for (const Slang &hit : inOrder(
                         db.query(likeConfirm, {list, pattern, pattern, pattern, pattern, pattern, pattern, pattern}),
                         ids)) {
                    if (hits.size() == SlangDatabaseService::searchLimit)
                        break;
                    hits.append(hit);
                }
                batch *= 4;
            }
            return hits;
        } catch (const SqlError &error) {
            qWarning().noquote() << "Slang database: scan failed, running the LIKE statement:" << error.message();
            scan.reset();
        }
    }
    return toSlangs(db.query(likeSearch, {pattern, pattern, pattern, pattern, pattern, pattern, pattern}));
}

} // namespace

SlangDatabaseService::SlangDatabaseService(QObject *parent)
    : QObject(parent)
{
}

SlangDatabaseService &SlangDatabaseService::instance()
{
    if (g_override)
        return *g_override;
    static SlangDatabaseService service;
    return service;
}

void SlangDatabaseService::setInstance(SlangDatabaseService *service)
{
    g_override = service;
}

std::shared_ptr<SlangDatabaseService::Handle> SlangDatabaseService::handle(QString *error)
{
    const QString folder = AppPaths::appSupportDir();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        *error = QStringLiteral("application-support folder is not available: %1").arg(folder);
        return nullptr;
    }
    const QString path = QDir(folder).filePath(fileName);
    const QMutexLocker lock(&m_mutex);
    if (!m_handle || m_handle->path != path) {
        auto fresh = std::make_shared<Handle>();
        fresh->path = path;
        fresh->db = Database::forPath(path);
        m_handle = fresh;
    }
    return m_handle;
}

template <typename F> auto SlangDatabaseService::inDatabase(F &&job)
{
    using R = std::invoke_result_t<std::decay_t<F> &, SqlConnection &>;
    QString error;
    const std::shared_ptr<Handle> target = handle(&error);
    if (!target)
        return QtFuture::makeExceptionalFuture<R>(SqlError(error, SQLITE_CANTOPEN));
    return target->db->run([target, job = std::forward<F>(job)](SqlConnection &connection) mutable -> R {
        if (!target->ready.load()) {
            initialiseSlang(connection);
            // A file from before the kept ranks gets them once.
            refreshTopRanks(connection);
            target->ready.store(true);
        }
        return job(connection);
    });
}

QFuture<DatabasePtr> SlangDatabaseService::database()
{
    QString error;
    const std::shared_ptr<Handle> target = handle(&error);
    if (!target)
        return QtFuture::makeExceptionalFuture<DatabasePtr>(SqlError(error, SQLITE_CANTOPEN));
    const std::weak_ptr<Database> db = target->db;
    return inDatabase([db](SqlConnection &) { return db.lock(); });
}

QFuture<QList<Slang>> SlangDatabaseService::getSlangs(const std::optional<QString> &showName, std::optional<int> season,
                                                      std::optional<int> episode)
{
    QStringList conditions;
    QVariantList params;
    if (showName) {
        conditions << QStringLiteral("show_name = ?");
        params << *showName;
    }
    if (season) {
        conditions << QStringLiteral("season = ?");
        params << *season;
    }
    if (episode) {
        conditions << QStringLiteral("episode = ?");
        params << *episode;
    }
    QString sql = QStringLiteral("SELECT * FROM slangs");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY season ASC, episode ASC");
    return inDatabase([sql, params](SqlConnection &db) { return toSlangs(db.query(sql, params)); });
}

QFuture<QStringList> SlangDatabaseService::getShowNames()
{
    return inDatabase([](SqlConnection &db) {
        QStringList names;
        for (const Row &row : db.query(QStringLiteral("SELECT DISTINCT show_name FROM slangs ORDER BY show_name ASC")))
            names.append(row.value(QStringLiteral("show_name")).toString());
        return names;
    });
}

QFuture<QList<int>> SlangDatabaseService::getSeasons(const QString &showName)
{
    return inDatabase([showName](SqlConnection &db) {
        return toInts(
            db.query(QStringLiteral("SELECT DISTINCT season FROM slangs WHERE show_name = ? ORDER BY season ASC"),
                     {showName}),
            QStringLiteral("season"));
    });
}

QFuture<QList<int>> SlangDatabaseService::getEpisodes(const QString &showName, int season)
{
    return inDatabase([showName, season](SqlConnection &db) {
        return toInts(db.query(QStringLiteral("SELECT DISTINCT episode FROM slangs WHERE show_name = ? AND season = ? "
                                              "ORDER BY episode ASC"),
                               {showName, season}),
                      QStringLiteral("episode"));
    });
}

QFuture<int> SlangDatabaseService::getSlangCount()
{
    return inDatabase([](SqlConnection &db) {
        const Rows rows = db.query(QStringLiteral("SELECT COUNT(*) as count FROM slangs"));
        return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("count")).toInt();
    });
}

QFuture<void> SlangDatabaseService::insertSlangs(const QList<Slang> &slangs)
{
    if (slangs.isEmpty())
        return QtFuture::makeReadyFuture();
    return inDatabase([this, slangs](SqlConnection &db) {
        // Every start imports the shipped files again. Rows already in are
        // left out before writing, so a file of repeats opens no write
        // transaction (the rollback journal and its syncs cost more than
        // the look-ups). The insert still skips what a run overlapping this
        // one added meanwhile.
        QList<QVariantList> fresh;
        for (const Slang &slang : slangs) {
            const QVariantMap map = slang.toMap();
            const QVariant id = map.value(QStringLiteral("id"));
            const QVariant show = map.value(QStringLiteral("show_name"));
            const QVariant season = map.value(QStringLiteral("season"));
            const QVariant episode = map.value(QStringLiteral("episode"));
            const QVariant phrase = map.value(QStringLiteral("phrase"));
            if (id.isNull() && db.scalar(slangKeyPresent, {show, season, episode, phrase}).isValid())
                continue;
            fresh.append({id, show, season, episode, map.value(QStringLiteral("episode_title")),
                          map.value(QStringLiteral("episode_plot")), phrase, map.value(QStringLiteral("meaning")),
                          map.value(QStringLiteral("context")), map.value(QStringLiteral("culture_note")),
                          map.value(QStringLiteral("character_intro"))});
        }
        qint64 added = 0;
        if (!fresh.isEmpty()) {
            db.transaction([&] {
                for (const QVariantList &row : std::as_const(fresh))
                    added += db.execute(insertSlang, row);
            });
        }
        // Readers of what the library holds (the slang card's show) read it
        // again; they are queued to their own thread.
        if (added > 0)
            emit libraryChanged();
        // No triggers keep the index in step; a file without FTS5 has none.
        // Rows are only added here (refreshSlangTexts rebuilds after its own
        // changes), so with none added the index stays as it
        // is (every start imports the shipped files again, all repeats then),
        // unless it lacks rows an earlier run added and did not index.
        try {
            if (added > 0 || !ftsHasEveryRow(db))
                db.execute(rebuildFts);
        } catch (const SqlError &) {
            return;
        }
        refreshTopRanks(db);
    });
}

QFuture<int> SlangDatabaseService::refreshSlangTexts(const QList<Slang> &slangs)
{
    if (slangs.isEmpty())
        return QtFuture::makeReadyFuture(0);
    return inDatabase([slangs](SqlConnection &db) {
        // Every start reads the shipped files again; only rows whose texts
        // changed with a new release are written, so a start without such a
        // change opens no write transaction.
        QList<QVariantList> changed;
        for (const Slang &slang : slangs) {
            const QVariantMap map = slang.toMap();
            const QVariantList key = {map.value(QStringLiteral("show_name")), map.value(QStringLiteral("season")),
                                      map.value(QStringLiteral("episode")), map.value(QStringLiteral("phrase"))};
            const QVariantList texts = {map.value(QStringLiteral("meaning")), map.value(QStringLiteral("context")),
                                        map.value(QStringLiteral("culture_note")),
                                        map.value(QStringLiteral("episode_title")),
                                        map.value(QStringLiteral("episode_plot"))};
            if (db.scalar(slangTextsDiffer, key + texts).isValid())
                changed.append(texts + key);
        }
        qint64 updated = 0;
        if (!changed.isEmpty()) {
            db.transaction([&] {
                for (const QVariantList &row : std::as_const(changed))
                    updated += db.execute(updateSlangTexts, row);
            });
        }
        if (updated > 0) {
            try {
                db.execute(rebuildFts);
            } catch (const SqlError &) {
                // no full-text index in this SQLite build
            }
            refreshTopRanks(db);
        }
        return int(updated);
    });
}

QFuture<std::optional<int>> SlangDatabaseService::shippedImportUpToDate(const QString &fingerprint)
{
    return inDatabase([fingerprint](SqlConnection &db) -> std::optional<int> {
        const RowTable recorded = db.queryByPosition(shippedImportFor, {fingerprint});
        if (recorded.isEmpty())
            return std::nullopt;
        // Rows are never taken out, so fewer than the import left means a
        // table emptied or replaced since.
        const qint64 rowCount = recorded.rows.first().at(1).toLongLong();
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM slangs")).toLongLong() < rowCount)
            return std::nullopt;
        try {
            // The import's insert mends an index that lacks rows; so does
            // the next one.
            if (!ftsHasEveryRow(db))
                return std::nullopt;
        } catch (const SqlError &) {
            // no full-text index in this SQLite build
        }
        return recorded.rows.first().at(0).toInt();
    });
}

QFuture<void> SlangDatabaseService::recordShippedImport(const QString &fingerprint, int handed)
{
    return inDatabase([fingerprint, handed](SqlConnection &db) { db.execute(recordShipped, {fingerprint, handed}); });
}

QFuture<void> SlangDatabaseService::forgetShippedImport()
{
    return inDatabase([](SqlConnection &db) {
        if (db.scalar(QStringLiteral("SELECT 1 FROM shipped_import LIMIT 1")).isValid())
            db.execute(forgetShipped);
    });
}

QFuture<QList<Slang>> SlangDatabaseService::searchSlangs(const QString &query)
{
    if (query.isEmpty())
        return QtFuture::makeReadyFuture(QList<Slang>());
    const QString match = buildSlangFtsQuery(query);
    const QString lowered = query.toLower();
    // Not escaped: "%" and "_" typed by the learner stay wildcards.
    const QString pattern = QLatin1Char('%') + lowered + QLatin1Char('%');
    QString error;
    const std::shared_ptr<Handle> target = handle(&error);
    return inDatabase([match, lowered, pattern, target](SqlConnection &db) {
        if (!match.isEmpty()) {
            std::optional<QList<Slang>> hits = keptRanks(db, match);
            if (!hits) {
                try {
                    hits = toSlangs(db.query(ftsSearch, {match}));
                } catch (const SqlError &) {
                    // No index, or a query FTS5 rejects: the LIKE step answers.
                }
            }
            if (hits && !hits->isEmpty())
                return *hits;
        }
        std::unique_ptr<SlangLikeScan> none;
        return likeStep(db, target ? target->scan : none, lowered, pattern);
    });
}

QFuture<QList<Slang>> SlangDatabaseService::searchSlangsPlain(const QString &query)
{
    if (query.isEmpty())
        return QtFuture::makeReadyFuture(QList<Slang>());
    const QString match = buildSlangFtsQuery(query);
    const QString pattern = QLatin1Char('%') + query.toLower() + QLatin1Char('%');
    return inDatabase([match, pattern](SqlConnection &db) {
        if (!match.isEmpty()) {
            try {
                QList<Slang> hits = toSlangs(db.query(ftsSearch, {match}));
                if (!hits.isEmpty())
                    return hits;
            } catch (const SqlError &) {
            }
        }
        return toSlangs(db.query(likeSearch, {pattern, pattern, pattern, pattern, pattern, pattern, pattern}));
    });
}

bool SlangDatabaseService::isCjk(char16_t unit)
{
    return (unit >= 0x4E00 && unit <= 0x9FFF) || (unit >= 0x3400 && unit <= 0x4DBF)
        || (unit >= 0xF900 && unit <= 0xFAFF);
}

SlangDatabaseService::CjkParts SlangDatabaseService::splitCjk(const QString &token)
{
    CjkParts parts;
    for (const QChar unit : token) {
        if (isCjk(unit.unicode()))
            parts.cjk.append(unit);
        else
            parts.other.append(unit);
    }
    return parts;
}

QString SlangDatabaseService::buildSlangFtsQuery(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList terms;
    for (const QString &token : trimmed.split(blanks, Qt::SkipEmptyParts)) {
        const CjkParts parts = splitCjk(token);
        if (!parts.other.isEmpty()) {
            QString quoted = parts.other;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            terms << QLatin1Char('"') + quoted + QStringLiteral("\"*");
        }
        for (const QChar unit : parts.cjk)
            terms << QLatin1Char('"') + unit + QLatin1Char('"');
    }
    return terms.join(QStringLiteral(" AND "));
}
