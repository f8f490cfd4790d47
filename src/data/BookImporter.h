#pragma once

#include "data/Database.h"
#include "data/ShippedBooks.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

// What one import run did, book by book.
struct ImportOutcome
{
    // Catalogue books whose steps all succeeded in this run, in order.
    QStringList importedIds;
    // Catalogue books that failed in this run, in order.
    QStringList failedIds;
    // Why each of failedIds failed: the database's SqlError, or a
    // std::runtime_error when its file could not be read.
    QHash<QString, std::exception_ptr> failures;
    // Entries written (or found already present) in this run.
    int done = 0;

    bool allSucceeded() const { return failedIds.isEmpty(); }
};

// What one refresh of the stored books did (BookImporter::refreshStoredBooks).
struct RefreshOutcome
{
    // Books brought in line with the shipped ones in this run, in order.
    QStringList refreshedIds;
    // Books that could not be read or written; tried again at the next start.
    QStringList failedIds;
    // Rows taken out (the shipped book no longer holds their word), rows
    // whose texts changed, and rows added (words the shipped book gained).
    int removed = 0;
    int changed = 0;
    int added = 0;

    bool wroteWords() const { return removed + changed + added > 0; }
};

// Fills the main database with the shipped word books of the catalogue
// (ShippedBooks). Importing only ever adds missing rows: a learner's progress on
// words that exist is never touched.
//
// A book counts as imported once every step of its import succeeded (rows
// written and word_count updated); the importer keeps those book ids in the
// preferences. "books_imported_v8" is set only when every catalogue book has
// been imported, so a book that failed or was never reached is tried again by
// the next remaining-books import instead of being skipped for good.
//
// Lives on the UI thread: file reading and parsing run on the thread pool,
// inserts on the database worker, reports and preference writes here.
class BookImporter : public QObject
{
    Q_OBJECT
public:
    // (status text, entries done, total)
    using ProgressCallback = std::function<void(const QString &status, int done, int total)>;

    explicit BookImporter(DatabasePtr database, ProgressCallback onProgress = {}, QObject *parent = nullptr);
    ~BookImporter() override;

    // True unless "books_imported_v8" is set and table word has rows.
    static QFuture<bool> needsImport(const DatabasePtr &database);
    // The same on the main database.
    static QFuture<bool> needsImport();

    // First-start import of the quick-start books; never sets "books_imported_v8".
    QFuture<ImportOutcome> importQuickStart();
    // Background import of the remaining books not imported yet; sets the
    // flag when every catalogue book has then been imported.
    QFuture<ImportOutcome> importRemainingBooks();
    // Imports the given books (keys outside the catalogue are ignored); sets the
    // flag when every catalogue book has then been imported.
    QFuture<ImportOutcome> importBookIds(const QStringList &ids);
    // Reads and parses, on the thread pool, the remaining books that
    // importRemainingBooks would import now, so that it finds them parsed and
    // only writes them; nothing is written here. A book read ahead goes in
    // as it was read then. What the next importRemainingBooks does not take
    // is dropped by it.
    void readRemainingAhead();

    // Brings the stored rows of every catalogue book imported from older
    // shipped books (a data_version below WordRowBuilder::dataVersion) in
    // line with the books as shipped now, one book per transaction: a word
    // the book no longer holds goes, with its review item and word-book
    // entry; a word that stays keeps its progress and takes the new texts; a
    // word the book gained is added. A book is done once its rows carry the
    // current version, so a run cut short carries on at the next start.
    // Leaves the search indexes to the caller.
    QFuture<RefreshOutcome> refreshStoredBooks();

    // Catalogue books recorded as imported (kept in the preferences).
    static QStringList importedBookIds();

    static void saveLastBook(const QString &bookId);

    // Rows per transaction.
    static constexpr int batchSize = 100;
    // How many books past the current one are read and parsed ahead.
    static constexpr int prefetchAhead = 3;
    // Largest book file read; the shipped books are about 10 MB at most.
    static constexpr qint64 maxBookFileBytes = qint64(256) * 1024 * 1024;

signals:
    // Every report also goes here, after the callback.
    void progress(const QString &status, int done, int total);

private:
    struct Run;
    using RunPtr = std::shared_ptr<Run>;
    struct ReadAhead;
    struct Refresh;
    using RefreshPtr = std::shared_ptr<Refresh>;
    void refreshNext(const RefreshPtr &refresh);

    QFuture<ImportOutcome> doImport(const QStringList &ids, bool markComplete);
    void startBook(const RunPtr &run);
    void runBatch(const RunPtr &run);
    void finishBook(const RunPtr &run);
    void failBook(const RunPtr &run, const std::exception_ptr &error);
    void finishRun(const RunPtr &run);
    void recordRun(const RunPtr &run);
    void prefetch(const RunPtr &run, int index);
    void report(const QString &status, int done, int total);
    void markImported(const QStringList &bookIds);

    DatabasePtr m_database;
    ProgressCallback m_onProgress;
    // Books read by readRemainingAhead and not taken by an import yet.
    std::unique_ptr<ReadAhead> m_readAhead;
};
