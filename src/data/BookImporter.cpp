#include "data/BookImporter.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/LocalFileRead.h"
#include "core/MemoryRelease.h"
#include "core/Preferences.h"
#include "core/WorkPool.h"
#include "data/AppDatabase.h"
#include "data/NdjsonWordParser.h"
#include "data/WriteAheadLog.h"
#include "models/Schema.h"
#include "utils/FutureWatch.h"
#include "utils/PromiseFinisher.h"

#include <QDebug>
#include <QDir>
#include <QPromise>
#include <QScopeGuard>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace {

const QString insertBookSql = QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3, %4) VALUES (?, ?, 0)")
                                  .arg(Schema::Book::table, Schema::Book::id, Schema::Book::name,
                                       Schema::Book::wordCount);
const QString updateWordCountSql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                       .arg(Schema::Book::table, Schema::Book::wordCount, Schema::Book::id);

const QString selectBookIdsSql = QStringLiteral("SELECT %1 FROM %2").arg(Schema::Book::id, Schema::Book::table);
const QString countWordsSql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(Schema::Word::table);
const QString insertWordSql = QString::fromLatin1(WordRowBuilder::insertSql);

// A book's rows as the insert binds them: every text of every row in UTF-8,
// one after another in one block. A whole book parsed ahead then takes
// about the size of its file, not twice that in UTF-16 strings, and the
// database worker binds the texts as they are instead of converting them.
struct BookRows
{
    // Columns of a row kept as text, in the order of the insert's parameters
    // (the book key and the time are the same for every row of a book).
    enum Text { Word, UsPhonetic, UkPhonetic, UsSpeech, UkSpeech, Definition, Detail, TextCount };
    struct Span
    {
        qsizetype from = 0;
        // -1 for a missing (NULL) text.
        qsizetype size = -1;
    };
    using Row = std::array<Span, TextCount>;

    QByteArray texts;
    QList<Row> rows;

    qsizetype size() const { return rows.size(); }
    void append(const ParsedWordRow &row)
    {
        Row spans;
        const auto put = [&](Text column, const QString *text) {
            if (!text)
                return;
            const qsizetype from = texts.size();
            texts.append(text->toUtf8());
            spans[column] = {from, texts.size() - from};
        };
        const auto optional = [](const std::optional<QString> &text) { return text ? &*text : nullptr; };
        put(Word, &row.word);
        put(UsPhonetic, optional(row.usPhonetic));
        put(UkPhonetic, optional(row.ukPhonetic));
        put(UsSpeech, optional(row.usSpeech));
        put(UkSpeech, optional(row.ukSpeech));
        put(Definition, &row.definition);
        put(Detail, &row.detailJson);
        rows.append(spans);
    }
};

// A book's text, parsed and turned into rows; or why it could not be read.
struct LoadedBook
{
    std::shared_ptr<const BookRows> rows;
    QString error;
};

// Lines of a book's text: with a bound on how many entries it may hold.
qsizetype lineCount(const QByteArray &text)
{
    qsizetype lines = 0;
    const char *at = text.constData();
    const char *const end = at + text.size();
    while (at < end) {
        const void *next = std::memchr(at, '\n', size_t(end - at));
        if (!next)
            break;
        ++lines;
        at = static_cast<const char *>(next) + 1;
    }
    return lines + 1;
}

QString statusText(const QString &bookId)
{
    return QStringLiteral("导入 ") + bookId + QStringLiteral("...");
}

// Runs on the thread pool. An existing local file wins over the shipped one,
// even when it holds no entries. Something else under the local name (a pipe,
// a device, a folder) is passed over with a console line, and a local file
// past the size cap fails the book: neither is read.
LoadedBook loadBook(const QString &bookId, const QString &localPath, const QString &shippedPath)
{
    // The whole file is parsed in memory; a huge file dropped into the local
    // folder is refused instead of exhausting it.
    const auto tooLarge = [](const QString &path) {
        return QStringLiteral("%1 is larger than %2 MiB")
            .arg(QDir::toNativeSeparators(path))
            .arg(BookImporter::maxBookFileBytes / (1024 * 1024));
    };
    // A book not yet read when the app closes is left for the next start.
    if (Database::isAbandoningLongWork())
        return {nullptr, QStringLiteral("abandoned: the app is closing")};
    QString path = localPath;
    LocalFileRead::Result read;
    read.refusal = LocalFileRead::Refusal::Missing;
    if (!localPath.isEmpty()) {
        read = LocalFileRead::readRegular(localPath, BookImporter::maxBookFileBytes);
        if (read.refusal == LocalFileRead::Refusal::NotRegular)
            qWarning().noquote() << "Local book file skipped:" << QDir::toNativeSeparators(localPath) << read.error;
    }
    if (read.refusal == LocalFileRead::Refusal::Missing || read.refusal == LocalFileRead::Refusal::NotRegular) {
        path = shippedPath;
        read = LocalFileRead::readRegular(shippedPath, BookImporter::maxBookFileBytes);
    }
    if (read.refusal == LocalFileRead::Refusal::TooLarge)
        return {nullptr, tooLarge(path)};
    if (!read.ok())
        return {nullptr, QStringLiteral("cannot read %1: %2").arg(QDir::toNativeSeparators(path), read.error)};
    auto rows = std::make_shared<BookRows>();
    {
        const QByteArray text = std::move(read.bytes);

        // One entry per line; the rows' texts take about the file's size.
        rows->rows.reserve(lineCount(text));
        rows->texts.reserve(text.size());
        // The time is bound when the rows go in, not here.
        const qint64 createdAt = 0;
        // Each entry becomes its row as soon as it is read, so the parsed
        // entries of a whole book never lie in memory beside its rows.
        // A book takes a while to parse on a busy machine; the exit waits for
        // the thread pool, so closing the app stops the parse.
        struct Abandoned
        {
        };
        int parsed = 0;
        try {
            NdjsonWordParser::forEachEntry(text, [&](ParsedWordEntry &&entry) {
                if (++parsed % 256 == 0 && Database::isAbandoningLongWork())
                    throw Abandoned{};
                rows->append(WordRowBuilder::build(entry, bookId, createdAt));
            });
        } catch (const Abandoned &) {
            return {nullptr, QStringLiteral("abandoned: the app is closing")};
        }
    }
    rows->rows.squeeze();
    rows->texts.squeeze();
    return {rows, {}};
}

// While it lives, commits on `connection` leave the write-ahead log to a
// later checkpoint.
class WithoutCheckpoints
{
public:
    explicit WithoutCheckpoints(SqlConnection &connection)
        : m_connection(connection)
    {
        m_wal = connection.scalar(QStringLiteral("PRAGMA journal_mode")).toString() == QLatin1String("wal");
        m_pages = m_wal ? connection.scalar(QStringLiteral("PRAGMA wal_autocheckpoint")).toLongLong() : 0;
        if (m_pages > 0)
            connection.execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    }
    ~WithoutCheckpoints()
    {
        if (m_pages <= 0)
            return;
        try {
            m_connection.execute(QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(m_pages));
        } catch (const SqlError &error) {
            qWarning().noquote() << "book import: automatic checkpoints not restored:" << error.message();
        }
    }
    WithoutCheckpoints(const WithoutCheckpoints &) = delete;
    WithoutCheckpoints &operator=(const WithoutCheckpoints &) = delete;

    bool inWal() const { return m_wal; }

private:
    SqlConnection &m_connection;
    bool m_wal = false;
    qint64 m_pages = 0;
};

// Runs `body` in one transaction whose commit does not wait for the disk
// (synchronous=NORMAL), where the file keeps a write-ahead log: the file
// stays whole either way, and an application that ends keeps the batch. A
// power cut may lose such commits, but not the record that their book was
// imported: books are recorded only at the end of the import, after the log
// is synced (makeDurable), which makes every commit before it durable.
// Without that wait per batch a book imports several times faster, and
// without it per book the import's writes reach the disk in one go.
//
// Nor does the commit copy the log into the file (an automatic checkpoint):
// the batches of a book all touch the same index pages, which each
// checkpoint would write again, waiting for the disk twice. The log grows
// through the import instead, and the end of the import copies it in once
// and empties it.
void writeBatch(SqlConnection &connection, const std::function<void()> &body)
{
    const WithoutCheckpoints deferred(connection);
    const qint64 level = connection.scalar(QStringLiteral("PRAGMA synchronous")).toLongLong();
    const bool lighter = level > 1 && deferred.inWal();
    if (lighter)
        connection.execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    const auto restore = [&] {
        if (lighter)
            connection.execute(QStringLiteral("PRAGMA synchronous = %1").arg(level));
    };
    try {
        connection.transaction(body);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// After an import's commits that did not wait for the disk: the
// write-ahead log they went to is synced, so all of them are on the disk
// before a book is recorded as imported. (A commit that waits would not do:
// a write that changes nothing commits nothing.) Without a log every commit
// waited already.
void makeDurable(SqlConnection &connection)
{
    sqlite3 *db = connection.raw();
    sqlite3_file *log = nullptr;
    int rc = sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
    if (rc != SQLITE_OK)
        throw SqlError(
            QStringLiteral("cannot reach the write-ahead log: %1").arg(QString::fromUtf8(sqlite3_errstr(rc))), rc);
    if (!log || !log->pMethods
        || connection.scalar(QStringLiteral("PRAGMA journal_mode")).toString() != QLatin1String("wal"))
        return;
    rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    if (rc != SQLITE_OK)
        throw SqlError(QStringLiteral("cannot sync the write-ahead log: %1").arg(QString::fromUtf8(sqlite3_errstr(rc))),
                       rc);
}

[[noreturn]] void failInsert(sqlite3 *db, int code)
{
    throw SqlError(QStringLiteral("%1: %2").arg(QString::fromUtf8(sqlite3_errmsg(db)), insertWordSql), code);
}

// Inserts rows [from, from + count) of a book on the worker, inside the
// caller's transaction. The texts are bound straight from the book's block:
// no value is copied or converted per row.
void insertRows(SqlConnection &connection, const BookRows &book, const QByteArray &bookId, qint64 createdAt,
                qsizetype from, qsizetype count)
{
    sqlite3 *db = connection.raw();
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = insertWordSql.toUtf8();
    int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        failInsert(db, rc);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(stmt, sqlite3_finalize);
    // The parameters' places in WordRowBuilder::insertSql.
    constexpr std::array<int, BookRows::TextCount> place = {1, 2, 3, 4, 5, 6, 9};
    constexpr int bookPlace = 7;
    constexpr int createdAtPlace = 8;
    static_assert(WordRowBuilder::insertParameterCount == 9);
    if ((rc = sqlite3_bind_text(stmt, bookPlace, bookId.constData(), int(bookId.size()), SQLITE_STATIC)) != SQLITE_OK
        || (rc = sqlite3_bind_int64(stmt, createdAtPlace, createdAt)) != SQLITE_OK)
        failInsert(db, rc);
    for (qsizetype i = from; i < from + count; ++i) {
        const BookRows::Row &row = book.rows.at(i);
        for (int column = 0; column < BookRows::TextCount; ++column) {
            const BookRows::Span span = row[column];
            rc = span.size < 0 ? sqlite3_bind_null(stmt, place[column])
                               : sqlite3_bind_text(stmt, place[column], book.texts.constData() + span.from,
                                                   int(span.size), SQLITE_STATIC);
            if (rc != SQLITE_OK)
                failInsert(db, rc);
        }
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE)
            failInsert(db, rc);
        sqlite3_reset(stmt);
    }
}

// The catalogue books with rows stored from older shipped books.
// The test is spelt out rather than bound, so the partial index of such rows
// answers it: a later start then reads no page of the table.
const QString staleBooksSql = QStringLiteral("SELECT DISTINCT book_id FROM word WHERE ")
    % WordRowBuilder::olderRowTest() % QStringLiteral(" AND COALESCE(source, 'builtin') = 'builtin'");

struct RefreshCounts
{
    int removed = 0;
    int changed = 0;
    int added = 0;
};

// Inside a database job: brings the stored rows of `bookId` in line with
// `book`, the book as shipped now, in one transaction. Progress columns are
// never written: a word that stays keeps them, a word that goes takes its
// review item and detail rows along.
RefreshCounts refreshBookRows(SqlConnection &connection, const BookRows &book, const QString &bookId, qint64 createdAt)
{
    namespace W = Schema::Word;
    static const std::array<QString, BookRows::TextCount> columns = {
        W::word, W::usPhonetic, W::ukPhonetic, W::usSpeech, W::ukSpeech, W::definition, W::detailJson};
    const auto text = [&book](qsizetype index, int column) -> QVariant {
        const BookRows::Span span = book.rows.at(index)[column];
        if (span.size < 0)
            return QVariant(QMetaType::fromType<QString>());
        return QString::fromUtf8(book.texts.constData() + span.from, span.size);
    };
    // A head word given twice keeps its first entry, as the import does.
    QHash<QString, qsizetype> shipped;
    for (qsizetype i = book.size() - 1; i >= 0; --i)
        shipped[text(i, BookRows::Word).toString()] = i;

    RefreshCounts counts;
    connection.transaction([&] {
        const Rows stored = connection.query(
            QStringLiteral("SELECT id, word, us_phonetic, uk_phonetic, us_speech, uk_speech, definition, detail_json "
                           "FROM word WHERE book_id = ? AND COALESCE(source, 'builtin') = 'builtin'"),
            {bookId});
        QSet<QString> present;
        for (const Row &row : stored) {
            const qint64 id = row.value(W::id).toLongLong();
            const QString word = row.value(W::word).toString();
            present.insert(word);
            const auto at = shipped.constFind(word);
            if (at == shipped.constEnd()) {
                for (const QString &table :
                     {Schema::ReviewItem::table, Schema::WordDefinition::table, Schema::WordSentence::table,
                      Schema::WordSynonym::table, Schema::WordPhrase::table, Schema::WordRel::table,
                      Schema::WordExam::table})
                    connection.execute(QStringLiteral("DELETE FROM ") % table % QStringLiteral(" WHERE word_id = ?"),
                                       {id});
                connection.execute(QStringLiteral("DELETE FROM word WHERE id = ?"), {id});
                ++counts.removed;
                continue;
            }
            bool same = true;
            for (int column = BookRows::UsPhonetic; column < BookRows::TextCount && same; ++column) {
                const QVariant now = text(*at, column);
                const QVariant was = row.value(columns[column]);
                same = now.isNull() == was.isNull() && now.toString() == was.toString();
            }
            if (same) {
                connection.execute(QStringLiteral("UPDATE word SET data_version = ? WHERE id = ?"),
                                   {WordRowBuilder::dataVersion, id});
                continue;
            }
            QVariantList values;
            for (int column = BookRows::UsPhonetic; column < BookRows::TextCount; ++column)
                values.append(text(*at, column));
            values << WordRowBuilder::dataVersion << id;
            connection.execute(QStringLiteral("UPDATE word SET us_phonetic = ?, uk_phonetic = ?, us_speech = ?, "
                                              "uk_speech = ?, definition = ?, detail_json = ?, data_version = ? "
                                              "WHERE id = ?"),
                               values);
            ++counts.changed;
        }
        const QByteArray bookKey = bookId.toUtf8();
        for (qsizetype i = 0; i < book.size(); ++i) {
            const QString word = text(i, BookRows::Word).toString();
            if (present.contains(word) || shipped.value(word) != i)
                continue;
            insertRows(connection, book, bookKey, createdAt, i, 1);
            ++counts.added;
        }
        connection.execute(updateWordCountSql, {int(book.size()), bookId});
    });
    return counts;
}

// The books recorded as imported that still have their row in this
// database file (a replaced or emptied file has none).
QStringList importedAndPresent(const Rows &bookRows)
{
    QSet<QString> present;
    for (const Row &row : bookRows)
        present.insert(row.value(Schema::Book::id).toString());
    QStringList ids = BookImporter::importedBookIds();
    ids.removeIf([&](const QString &id) { return !present.contains(id); });
    return ids;
}

template <typename T> QFuture<T> ready(T value)
{
    return QtFuture::makeReadyFuture(std::move(value));
}

// Starts reading and parsing `book` on the thread pool.
QFuture<LoadedBook> startLoad(const BookInfo &book, const QString &localDataDir)
{
    const QString local = localDataDir.isEmpty() ? QString() : QDir(localDataDir).filePath(book.shippedPath);
    return runFinishedHere(WorkPool::instance(), [id = book.id, local, shipped = AppPaths::asset(book.shippedPath)] {
        return loadBook(id, local, shipped);
    });
}

} // namespace

struct BookImporter::ReadAhead
{
    QHash<QString, QFuture<LoadedBook>> loads;
};

struct BookImporter::Refresh
{
    QPromise<RefreshOutcome> promise;
    RefreshOutcome outcome;
    QStringList ids;
    int index = 0;
    QString localDataDir;
};

struct BookImporter::Run
{
    QList<const BookInfo *> books;
    bool markComplete = false;
    QPromise<ImportOutcome> promise;
    ImportOutcome outcome;
    // The book being imported, and how far its rows went in.
    int index = 0;
    std::shared_ptr<const BookRows> rows;
    // When the book's rows go in (their created_at).
    qint64 createdAt = 0;
    int batchStart = 0;
    // Books are read and parsed one ahead of the inserts.
    QList<QFuture<LoadedBook>> loads;
    QString localDataDir;
};

BookImporter::BookImporter(DatabasePtr database, ProgressCallback onProgress, QObject *parent)
    : QObject(parent)
    , m_database(std::move(database))
    , m_onProgress(std::move(onProgress))
    , m_readAhead(std::make_unique<ReadAhead>())
{
}

BookImporter::~BookImporter() = default;

QFuture<bool> BookImporter::needsImport(const DatabasePtr &database)
{
    if (!Preferences::instance().get(PrefKeys::booksImportedV8))
        return ready(true);
    return database->scalar(countWordsSql).then([](const QVariant &count) { return count.toLongLong() <= 0; });
}

QFuture<bool> BookImporter::needsImport()
{
    return AppDatabase::instance().whenOpen([](const DatabasePtr &database) { return needsImport(database); });
}

QFuture<ImportOutcome> BookImporter::importQuickStart()
{
    return m_database->scalar(countWordsSql)
        .then(this,
              [this](const QVariant &count) {
                  Preferences &prefs = Preferences::instance();
                  const bool words = count.toLongLong() > 0;
                  if (prefs.get(PrefKeys::booksImportedV8)) {
                      if (words)
                          return ready(ImportOutcome{});
                      prefs.set(PrefKeys::booksImportedV8, false);
                  }
                  // An empty word table means nothing recorded as imported is there any more.
                  if (!words)
                      prefs.set(PrefKeys::importedBookIds, QStringList{});
                  return doImport(ShippedBooks::quickStartIds(), false);
              })
        .unwrap();
}

QFuture<ImportOutcome> BookImporter::importRemainingBooks()
{
    if (Preferences::instance().get(PrefKeys::booksImportedV8)) {
        m_readAhead->loads.clear();
        return ready(ImportOutcome{});
    }
    return m_database->query(selectBookIdsSql)
        .then(this,
              [this](const Rows &bookRows) {
                  const QStringList imported = importedAndPresent(bookRows);
                  QStringList ids;
                  for (const QString &id : ShippedBooks::remainingIds()) {
                      if (!imported.contains(id))
                          ids.append(id);
                  }
                  // Books read ahead that are no longer to be imported.
                  m_readAhead->loads.removeIf([&ids](const auto &load) { return !ids.contains(load.key()); });
                  return doImport(ids, true);
              })
        .unwrap();
}

void BookImporter::readRemainingAhead()
{
    if (Preferences::instance().get(PrefKeys::booksImportedV8))
        return;
    const QStringList imported = importedBookIds();
    const QString localDataDir = AppPaths::localDataDir();
    for (const QString &id : ShippedBooks::remainingIds()) {
        if (!imported.contains(id) && !m_readAhead->loads.contains(id))
            m_readAhead->loads.insert(id, startLoad(*ShippedBooks::find(id), localDataDir));
    }
}

QFuture<ImportOutcome> BookImporter::importBookIds(const QStringList &ids)
{
    const bool any = std::any_of(ids.begin(), ids.end(),
                                 [](const QString &id) { return ShippedBooks::find(id) != nullptr; });
    if (!any)
        return ready(ImportOutcome{});
    return doImport(ids, true);
}

QFuture<RefreshOutcome> BookImporter::refreshStoredBooks()
{
    auto refresh = std::make_shared<Refresh>();
    refresh->localDataDir = AppPaths::localDataDir();
    refresh->promise.start();
    QFuture<RefreshOutcome> future = refresh->promise.future();
    m_database->query(staleBooksSql)
        .then(this,
              [this, refresh](const Rows &rows) {
                  QSet<QString> stale;
                  for (const Row &row : rows)
                      stale.insert(row.value(Schema::Word::bookId).toString());
                  // In catalogue order; rows of a key outside it are no shipped book's.
                  for (const BookInfo &book : ShippedBooks::catalogue()) {
                      if (stale.contains(book.id))
                          refresh->ids.append(book.id);
                  }
                  // Before any row changes: the search indexes are refilled
                  // afterwards even when the app closes in between.
                  if (!refresh->ids.isEmpty())
                      Preferences::instance().set(PrefKeys::booksRefreshIndexPending, true);
                  refreshNext(refresh);
              })
        .onFailed(this, [refresh](const SqlError &error) {
            refresh->promise.setException(error);
            refresh->promise.finish();
        });
    return future;
}

void BookImporter::refreshNext(const RefreshPtr &refresh)
{
    if (refresh->index >= refresh->ids.size() || Database::isAbandoningLongWork()) {
        if (!refresh->outcome.refreshedIds.isEmpty())
            qInfo().noquote() << "book refresh:" << refresh->outcome.refreshedIds.join(QStringLiteral(", "))
                              << "brought in line;" << refresh->outcome.removed << "words removed,"
                              << refresh->outcome.changed << "changed," << refresh->outcome.added << "added";
        refresh->promise.addResult(refresh->outcome);
        refresh->promise.finish();
        // Every row of a refreshed book was written again, through the
        // write-ahead log: it goes back to empty rather than keep that size.
        if (!refresh->outcome.refreshedIds.isEmpty())
            static_cast<void>(m_database->run([](SqlConnection &connection) { WriteAheadLog::truncate(connection); }));
        return;
    }
    const QString id = refresh->ids.at(refresh->index);
    const auto failed = [this, refresh, id](const QString &error) {
        qWarning().noquote() << "book refresh:" << id << "failed:" << error;
        refresh->outcome.failedIds.append(id);
        ++refresh->index;
        refreshNext(refresh);
    };
    startLoad(*ShippedBooks::find(id), refresh->localDataDir)
        .then(this, [this, refresh, id, failed](const LoadedBook &loaded) {
            if (!loaded.error.isEmpty()) {
                failed(loaded.error);
                return;
            }
            m_database
                ->run([rows = loaded.rows, id, createdAt = Clock::current().nowMs()](SqlConnection &connection) {
                    return refreshBookRows(connection, *rows, id, createdAt);
                })
                .then(this,
                      [this, refresh, id](const RefreshCounts &counts) {
                          refresh->outcome.refreshedIds.append(id);
                          refresh->outcome.removed += counts.removed;
                          refresh->outcome.changed += counts.changed;
                          refresh->outcome.added += counts.added;
                          ++refresh->index;
                          refreshNext(refresh);
                      })
                .onFailed(this, [failed](const SqlError &error) { failed(error.message()); });
        });
}

QStringList BookImporter::importedBookIds()
{
    const QStringList stored = Preferences::instance().get(PrefKeys::importedBookIds);
    QStringList ids;
    for (const BookInfo &book : ShippedBooks::catalogue()) {
        if (stored.contains(book.id))
            ids.append(book.id);
    }
    return ids;
}

void BookImporter::saveLastBook(const QString &bookId)
{
    Preferences::instance().set(PrefKeys::lastSelectedBook, bookId);
}

QFuture<ImportOutcome> BookImporter::doImport(const QStringList &ids, bool markComplete)
{
    auto run = std::make_shared<Run>();
    for (const QString &id : ids) {
        if (const BookInfo *book = ShippedBooks::find(id))
            run->books.append(book);
    }
    run->markComplete = markComplete;
    run->localDataDir = AppPaths::localDataDir();
    run->promise.start();
    QFuture<ImportOutcome> future = run->promise.future();

    if (run->books.isEmpty()) {
        finishRun(run);
        return future;
    }

    prefetch(run, prefetchAhead);
    QList<QVariantList> bookRows;
    for (const BookInfo *book : run->books)
        bookRows.append(QVariantList{book->id, book->name});
    m_database
        ->run([bookRows](SqlConnection &connection) {
            connection.transaction([&] {
                for (const QVariantList &row : bookRows)
                    connection.execute(insertBookSql, row);
            });
        })
        .then(this, [this, run] { startBook(run); })
        .onFailed(this, [run](const SqlError &error) {
            run->promise.setException(error);
            run->promise.finish();
        });
    return future;
}

// Reading and parsing a book takes longer than inserting it, so the next few
// books are parsed side by side on the thread pool while this one is written.
void BookImporter::prefetch(const RunPtr &run, int index)
{
    while (run->loads.size() <= index && run->loads.size() < run->books.size()) {
        const BookInfo &book = *run->books.at(run->loads.size());
        QFuture<LoadedBook> ahead = m_readAhead->loads.take(book.id);
        run->loads.append(ahead.isValid() ? std::move(ahead) : startLoad(book, run->localDataDir));
    }
}

void BookImporter::startBook(const RunPtr &run)
{
    if (run->index >= run->books.size()) {
        finishRun(run);
        return;
    }
    prefetch(run, run->index);
    QFuture<LoadedBook> load = run->loads.at(run->index);
    // Drop our copy so the parsed rows are freed once the book is done.
    run->loads[run->index] = QFuture<LoadedBook>();
    load.then(this, [this, run](const LoadedBook &loaded) {
        if (!loaded.error.isEmpty()) {
            failBook(run, std::make_exception_ptr(std::runtime_error(loaded.error.toStdString())));
            return;
        }
        prefetch(run, run->index + prefetchAhead);
        run->rows = loaded.rows;
        run->createdAt = Clock::current().nowMs();
        run->batchStart = 0;
        report(statusText(run->books.at(run->index)->id), 0, int(run->rows->size()));
        runBatch(run);
    });
}

void BookImporter::runBatch(const RunPtr &run)
{
    const BookInfo &book = *run->books.at(run->index);
    const int total = int(run->rows->size());
    if (run->batchStart >= total) {
        m_database
            ->run([total, id = book.id](SqlConnection &connection) {
                writeBatch(connection, [&] { connection.execute(updateWordCountSql, {total, id}); });
            })
            .then(this, [this, run] { finishBook(run); })
            .onFailed(this, [this, run](const SqlError &error) { failBook(run, std::make_exception_ptr(error)); });
        return;
    }

    const int from = run->batchStart;
    const int count = std::min(batchSize, total - from);
    m_database
        ->run([rows = run->rows, bookId = book.id.toUtf8(), createdAt = run->createdAt, from,
               count](SqlConnection &connection) {
            writeBatch(connection, [&] { insertRows(connection, *rows, bookId, createdAt, from, count); });
        })
        .then(this,
              [this, run, count] {
                  run->batchStart += count;
                  run->outcome.done += count;
                  report(statusText(run->books.at(run->index)->id), run->outcome.done, ShippedBooks::totalWordCount());
                  // This step already runs as an event of the UI thread's loop,
                  // so the splash screen repaints between batches without a pause.
                  runBatch(run);
              })
        .onFailed(this, [this, run](const SqlError &error) { failBook(run, std::make_exception_ptr(error)); });
}

void BookImporter::finishBook(const RunPtr &run)
{
    const QString id = run->books.at(run->index)->id;
    // Recorded at the end of the run, once its writes are on the disk.
    run->outcome.importedIds.append(id);
    run->rows.reset();
    ++run->index;
    startBook(run);
}

void BookImporter::failBook(const RunPtr &run, const std::exception_ptr &error)
{
    const QString id = run->books.at(run->index)->id;
    const QString why = failureText(error);
    qWarning().noquote() << "book import:" << id << "failed:" << why;
    report(QStringLiteral("导入 ") + id + QStringLiteral(" 失败: ") + why, run->outcome.done,
           ShippedBooks::totalWordCount());
    run->outcome.failedIds.append(id);
    run->outcome.failures.insert(id, error);
    run->rows.reset();
    ++run->index;
    startBook(run);
}

void BookImporter::finishRun(const RunPtr &run)
{
    // The books' text and rows are gone; their pages go back to the system
    // rather than stay resident for the rest of the session. Not after the
    // quick start: the remaining books follow seconds later and take that
    // memory again, and a trim holds the allocator's lock while it hands
    // back page after page, which the parses of those books wait on.
    if (run->markComplete)
        static_cast<void>(QtConcurrent::run(&WorkPool::instance(), &MemoryRelease::trim));
    if (run->outcome.importedIds.isEmpty()) {
        recordRun(run);
        return;
    }
    m_database->run([](SqlConnection &connection) { makeDurable(connection); })
        .then(this, [this, run] { recordRun(run); })
        .onFailed(this, [this, run](const SqlError &error) {
            qWarning().noquote() << "book import: the imported books could not be made durable:" << error.message();
            // Not recorded: the next import writes what they lack.
            run->outcome.failedIds.append(run->outcome.importedIds);
            for (const QString &id : std::as_const(run->outcome.importedIds))
                run->outcome.failures.insert(id, std::make_exception_ptr(error));
            run->outcome.importedIds.clear();
            recordRun(run);
        });
}

void BookImporter::recordRun(const RunPtr &run)
{
    markImported(run->outcome.importedIds);
    // The run's rows went through the write-ahead log: it goes back to empty
    // rather than keep that size on disk. After the run's own steps, which
    // need not wait for the copy.
    const auto emptyLog = [this, wrote = run->outcome.done > 0] {
        if (wrote)
            static_cast<void>(m_database->run([](SqlConnection &connection) { WriteAheadLog::truncate(connection); }));
    };
    if (!run->markComplete) {
        run->promise.addResult(run->outcome);
        run->promise.finish();
        emptyLog();
        return;
    }
    // Book rows tell whether the recorded books belong to this database file.
    const auto finished = qScopeGuard(emptyLog);
    m_database->query(selectBookIdsSql)
        .then(this,
              [run](const Rows &bookRows) {
                  if (importedAndPresent(bookRows).size() == ShippedBooks::catalogue().size())
                      Preferences::instance().set(PrefKeys::booksImportedV8, true);
                  run->promise.addResult(run->outcome);
                  run->promise.finish();
              })
        .onFailed(this, [run](const SqlError &error) {
            run->promise.setException(error);
            run->promise.finish();
        });
}

void BookImporter::report(const QString &status, int done, int total)
{
    if (m_onProgress)
        m_onProgress(status, done, total);
    emit progress(status, done, total);
}

void BookImporter::markImported(const QStringList &bookIds)
{
    Preferences &prefs = Preferences::instance();
    const QStringList stored = prefs.get(PrefKeys::importedBookIds);
    QStringList ids = stored;
    for (const QString &id : bookIds) {
        if (!ids.contains(id))
            ids.append(id);
    }
    if (ids != stored)
        prefs.set(PrefKeys::importedBookIds, ids);
}
