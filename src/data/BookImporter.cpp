#include "data/BookImporter.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/LocalFileRead.h"
#include "core/MemoryRelease.h"
#include "core/Preferences.h"
#include "data/AppDatabase.h"
#include "data/NdjsonWordParser.h"
#include "data/WriteAheadLog.h"
#include "models/Schema.h"
#include "utils/PromiseFinisher.h"

#include <QDir>
#include <QPromise>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>

namespace {

const QString insertBookSql = QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3, %4) VALUES (?, ?, 0)")
                                  .arg(Schema::Book::table, Schema::Book::id, Schema::Book::name,
                                       Schema::Book::wordCount);
const QString updateWordCountSql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                       .arg(Schema::Book::table, Schema::Book::wordCount, Schema::Book::id);
const QString selectBookIdsSql = QStringLiteral("SELECT %1 FROM %2").arg(Schema::Book::id, Schema::Book::table);
const QString countWordsSql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(Schema::Word::table);
const QString insertWordSql = QString::fromLatin1(WordRowBuilder::insertSql);

// Function-local statics: the catalogue may be read during static
// initialisation of other files (test tables, for one).
const QList<BookInfo> &catalogueList()
{
    static const QList<BookInfo> books = {
        {QStringLiteral("CET4_3"), QStringLiteral("CET4"), 2607,
         QStringLiteral("word/dict-master/book/CET4_3/CET4_3.json")},
        {QStringLiteral("CET6_3"), QStringLiteral("CET6"), 2345,
         QStringLiteral("word/dict-master/book/CET6_3/CET6_3.json")},
        {QStringLiteral("KaoYan_2"), QStringLiteral("考研"), 4533,
         QStringLiteral("word/dict-master/book/KaoYan_2/KaoYan_2.json")},
        {QStringLiteral("TOEFL_2"), QStringLiteral("TOEFL"), 9213,
         QStringLiteral("word/dict-master/book/TOEFL_2/TOEFL_2.json")},
        {QStringLiteral("GRE_2"), QStringLiteral("GRE"), 7199,
         QStringLiteral("word/dict-master/book/GRE_2/GRE_2.json")},
        {QStringLiteral("IELTS_2"), QStringLiteral("IELTS"), 3427,
         QStringLiteral("word/dict-master/book/IELTS_2/IELTS_2.json")},
        {QStringLiteral("SAT_2"), QStringLiteral("SAT"), 4423,
         QStringLiteral("word/dict-master/book/SAT_2/SAT_2.json")},
        {QStringLiteral("GMAT_2"), QStringLiteral("GMAT"), 3254,
         QStringLiteral("word/dict-master/book/GMAT_2/GMAT_2.json")},
        {QStringLiteral("primary_school"), QStringLiteral("小学英语"), 819,
         QStringLiteral("word/dict-master/book/primary_school.json")},
        {QStringLiteral("middle_school"), QStringLiteral("初中英语"), 2841,
         QStringLiteral("word/dict-master/book/middle_school.json")},
        {QStringLiteral("high_school"), QStringLiteral("高中英语"), 5540,
         QStringLiteral("word/dict-master/book/high_school.json")},
        {QStringLiteral("common_supplement"), QStringLiteral("常用词汇补充"), 796,
         QStringLiteral("word/dict-master/book/common_supplement/common_supplement.json")},
        {QStringLiteral("proper_nouns"), QStringLiteral("专有名词"), 2685,
         QStringLiteral("word/dict-master/book/proper_nouns/proper_nouns.json")},
        {QStringLiteral("all_slang"), QStringLiteral("美剧俚语大全"), 4676,
         QStringLiteral("word/dict-master/book/all_slang/all_slang.json")},
    };
    return books;
}

const QStringList &quickStartList()
{
    static const QStringList ids = {QStringLiteral("CET4_3"),         QStringLiteral("CET6_3"),
                                    QStringLiteral("primary_school"), QStringLiteral("middle_school"),
                                    QStringLiteral("high_school"),    QStringLiteral("all_slang")};
    return ids;
}

const BookInfo *findBook(const QString &id)
{
    for (const BookInfo &book : catalogueList()) {
        if (book.id == id)
            return &book;
    }
    return nullptr;
}

// A book's text, parsed and turned into rows; or why it could not be read.
struct LoadedBook
{
    std::shared_ptr<const QList<ParsedWordRow>> rows;
    QString error;
};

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
    auto rows = std::make_shared<QList<ParsedWordRow>>();
    {
        const QByteArray text = std::move(read.bytes);

        // One entry per line.
        rows->reserve(text.count('\n') + 1);
        // One time for the whole book: reading the clock builds a local date.
        const qint64 createdAt = Clock::current().nowMs();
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
    rows->squeeze();
    return {rows, {}};
}

// Runs `body` in one transaction whose commit does not wait for the disk
// (synchronous=NORMAL), where the file keeps a write-ahead log: the file
// stays whole either way, and an application that ends keeps the batch. A
// power cut may lose such batches, but not the record that their book was
// imported: the book's last step (its word count) commits as usual, and
// that wait for the log's sync makes every batch before it durable too.
// Without that wait per batch a book imports several times faster.
void writeBatch(SqlConnection &connection, const std::function<void()> &body)
{
    const QVariant level = connection.scalar(QStringLiteral("PRAGMA synchronous"));
    const bool lighter = level.toLongLong() > 1
        && connection.scalar(QStringLiteral("PRAGMA journal_mode")).toString() == QLatin1String("wal");
    if (lighter)
        connection.execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    const auto restore = [&] {
        if (lighter)
            connection.execute(QStringLiteral("PRAGMA synchronous = %1").arg(level.toLongLong()));
    };
    try {
        connection.transaction(body);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

QVariant optionalValue(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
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

} // namespace

struct BookImporter::Run
{
    QList<const BookInfo *> books;
    bool markComplete = false;
    QPromise<ImportOutcome> promise;
    ImportOutcome outcome;
    // The book being imported, and how far its rows went in.
    int index = 0;
    std::shared_ptr<const QList<ParsedWordRow>> rows;
    // Rows written so far, and rows handed to the worker (written or queued).
    int batchStart = 0;
    int queuedUpTo = 0;
    // The book's batches on the worker's queue; set once one of them failed,
    // so the ones queued behind it write nothing.
    struct Writes
    {
        int inFlight = 0;
        std::atomic_bool failed{false};
    };
    std::shared_ptr<Writes> writes;
    // Books are read and parsed one ahead of the inserts.
    QList<QFuture<LoadedBook>> loads;
    QString localDataDir;
};

BookImporter::BookImporter(DatabasePtr database, ProgressCallback onProgress, QObject *parent)
    : QObject(parent)
    , m_database(std::move(database))
    , m_onProgress(std::move(onProgress))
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
                  return doImport(quickStartList(), false);
              })
        .unwrap();
}

QFuture<ImportOutcome> BookImporter::importRemainingBooks()
{
    if (Preferences::instance().get(PrefKeys::booksImportedV8))
        return ready(ImportOutcome{});
    return m_database->query(selectBookIdsSql)
        .then(this,
              [this](const Rows &bookRows) {
                  const QStringList imported = importedAndPresent(bookRows);
                  QStringList ids;
                  for (const QString &id : remainingIds()) {
                      if (!imported.contains(id))
                          ids.append(id);
                  }
                  return doImport(ids, true);
              })
        .unwrap();
}

QFuture<ImportOutcome> BookImporter::importBookIds(const QStringList &ids)
{
    const bool any = std::any_of(ids.begin(), ids.end(), [](const QString &id) { return findBook(id) != nullptr; });
    if (!any)
        return ready(ImportOutcome{});
    return doImport(ids, true);
}

const QList<BookInfo> &BookImporter::catalogue()
{
    return catalogueList();
}

QStringList BookImporter::allBookIds()
{
    QStringList ids;
    for (const BookInfo &book : catalogueList())
        ids.append(book.id);
    return ids;
}

QList<std::pair<QString, QString>> BookImporter::allBooks()
{
    QList<std::pair<QString, QString>> books;
    for (const BookInfo &book : catalogueList())
        books.append({book.id, book.name});
    return books;
}

std::optional<QString> BookImporter::catalogueName(const QString &id)
{
    for (const BookInfo &book : catalogueList()) {
        if (book.id == id)
            return book.name;
    }
    return std::nullopt;
}

QStringList BookImporter::quickStartIds()
{
    return quickStartList();
}

QStringList BookImporter::remainingIds()
{
    QStringList ids;
    for (const BookInfo &book : catalogueList()) {
        if (!quickStartList().contains(book.id))
            ids.append(book.id);
    }
    return ids;
}

int BookImporter::totalWordCount()
{
    int total = 0;
    for (const BookInfo &book : catalogueList())
        total += book.expectedEntries;
    return total;
}

QStringList BookImporter::importedBookIds()
{
    const QStringList stored = Preferences::instance().get(PrefKeys::importedBookIds);
    QStringList ids;
    for (const BookInfo &book : catalogueList()) {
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
        if (const BookInfo *book = findBook(id))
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
        const QString local = run->localDataDir.isEmpty() ? QString()
                                                          : QDir(run->localDataDir).filePath(book.shippedPath);
        run->loads.append(runFinishedHere(nullptr, [id = book.id, local, shipped = AppPaths::asset(book.shippedPath)] {
            return loadBook(id, local, shipped);
        }));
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
            failBook(run, loaded.error);
            return;
        }
        prefetch(run, run->index + prefetchAhead);
        run->rows = loaded.rows;
        run->batchStart = 0;
        run->queuedUpTo = 0;
        run->writes = std::make_shared<Run::Writes>();
        report(statusText(run->books.at(run->index)->id), 0, int(run->rows->size()));
        runBatch(run);
    });
}

void BookImporter::runBatch(const RunPtr &run)
{
    const BookInfo &book = *run->books.at(run->index);
    const int total = int(run->rows->size());
    const std::shared_ptr<Run::Writes> writes = run->writes;
    if (run->batchStart >= total) {
        if (writes->inFlight > 0)
            return;
        m_database->execute(updateWordCountSql, {total, book.id})
            .then(this, [this, run](qint64) { finishBook(run); })
            .onFailed(this, [this, run](const SqlError &error) { failBook(run, error.message()); });
        return;
    }

    // A few batches wait on the worker's queue, so it goes on with the next
    // while this thread takes in the one before (the reports, a repaint of
    // the splash); each is still a transaction of its own, written in order.
    while (run->queuedUpTo < total && writes->inFlight < batchesQueued) {
        const int from = run->queuedUpTo;
        const int count = std::min(batchSize, total - from);
        run->queuedUpTo += count;
        ++writes->inFlight;
        m_database
            ->run([rows = run->rows, from, count, writes](SqlConnection &connection) {
                // A batch before it failed: the book is given up, as it was
                // when one batch was handed over after the other.
                if (writes->failed.load())
                    return false;
                try {
                    writeBatch(connection, [&] {
                        for (int i = from; i < from + count; ++i) {
                            const ParsedWordRow &row = rows->at(i);
                            connection.execute(insertWordSql, {row.word, optionalValue(row.usPhonetic),
                                                               optionalValue(row.ukPhonetic),
                                                               optionalValue(row.usSpeech), optionalValue(row.ukSpeech),
                                                               row.definition, row.bookId, row.createdAt,
                                                               row.detailJson});
                        }
                    });
                } catch (...) {
                    // Set here, before the worker takes the next batch.
                    writes->failed.store(true);
                    throw;
                }
                return true;
            })
            .then(this,
                  [this, run, count, writes](bool written) {
                      --writes->inFlight;
                      // Behind a failed batch of its book: nothing was written.
                      if (!written)
                          return;
                      run->batchStart += count;
                      run->outcome.done += count;
                      report(statusText(run->books.at(run->index)->id), run->outcome.done, totalWordCount());
                      // This step already runs as an event of the UI thread's loop,
                      // so the splash screen repaints between batches without a pause.
                      runBatch(run);
                  })
            .onFailed(this, [this, run, writes](const SqlError &error) {
                // Only one batch fails: those behind it write nothing.
                --writes->inFlight;
                failBook(run, error.message());
            });
    }
}

void BookImporter::finishBook(const RunPtr &run)
{
    const QString id = run->books.at(run->index)->id;
    markImported(id);
    run->outcome.importedIds.append(id);
    run->rows.reset();
    ++run->index;
    startBook(run);
}

void BookImporter::failBook(const RunPtr &run, const QString &error)
{
    const QString id = run->books.at(run->index)->id;
    qWarning().noquote() << "book import:" << id << "failed:" << error;
    report(QStringLiteral("导入 ") + id + QStringLiteral(" 失败: ") + error, run->outcome.done, totalWordCount());
    run->outcome.failedIds.append(id);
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
        static_cast<void>(QtConcurrent::run(&MemoryRelease::trim));
    // The run's rows went through the write-ahead log: it goes back to empty
    // rather than keep that size on disk.
    if (run->outcome.done > 0)
        static_cast<void>(m_database->run([](SqlConnection &connection) { WriteAheadLog::truncate(connection); }));
    if (!run->markComplete) {
        run->promise.addResult(run->outcome);
        run->promise.finish();
        return;
    }
    // Book rows tell whether the recorded books belong to this database file.
    m_database->query(selectBookIdsSql)
        .then(this,
              [run](const Rows &bookRows) {
                  if (importedAndPresent(bookRows).size() == catalogueList().size())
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

void BookImporter::markImported(const QString &bookId)
{
    Preferences &prefs = Preferences::instance();
    QStringList ids = prefs.get(PrefKeys::importedBookIds);
    if (ids.contains(bookId))
        return;
    ids.append(bookId);
    prefs.set(PrefKeys::importedBookIds, ids);
}
