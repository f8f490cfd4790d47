#pragma once

#include "utils/PromiseFinisher.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QException>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

// One result row: column name to value. Integers come back as qint64, reals
// as double, text as QString, blobs as QByteArray and NULL as an invalid QVariant.
using Row = QVariantMap;
using Rows = QList<QVariantMap>;

// The rows of one statement by position (SqlConnection::queryByPosition): the
// column names once, each row's values in their order, valued as in a Row.
// For results of many thousand rows, where a map per row (a node and a key
// per column) costs more than reading it.
struct RowTable
{
    QStringList columns;
    QList<QVariantList> rows;

    qsizetype size() const { return rows.size(); }
    bool isEmpty() const { return rows.isEmpty(); }
    // The place of `column` among the columns, -1 when absent.
    qsizetype indexOf(const QString &column) const { return columns.indexOf(column); }
    // Row `index` as SqlConnection::query gives it.
    Row row(qsizetype index) const;
};

// An SQLite failure. A QException, so it travels through a QFuture and is
// rethrown by result() / caught by onFailed().
class SqlError : public QException
{
public:
    // `code` is the SQLite result code (extended codes are kept; code() gives
    // the primary one); `systemErrno` what the system said for a failed disk
    // access (sqlite3_system_errno), 0 when unknown.
    explicit SqlError(const QString &message, int code = 1, int systemErrno = 0);

    QString message() const { return m_message; }
    // Primary SQLite result code, e.g. SQLITE_CONSTRAINT (19).
    int code() const { return m_code & 0xff; }
    int extendedCode() const { return m_code; }
    // The system's error number behind an I/O failure (ENOSPC ...), 0 when none.
    int systemErrno() const { return m_systemErrno; }

    const char *what() const noexcept override { return m_what.constData(); }
    void raise() const override { throw *this; }
    SqlError *clone() const override { return new SqlError(*this); }

private:
    QString m_message;
    int m_code = 1;
    int m_systemErrno = 0;
    QByteArray m_what;
};

// The connection to one database file. Lives on that file's worker thread and
// is only handed to jobs running there (Database::run); never use it elsewhere.
// SQL takes positional `?` parameters bound from `params`: an invalid or null
// QVariant binds NULL, bool and integers bind integers, double binds a real,
// QByteArray a blob, and everything else its QString form.
// The current row of a running statement, read column by column.
class RowReader
{
public:
    enum class Kind { Null, Integer, Float, Text, Blob };

    Kind kind(int column) const;
    qint64 integer(int column) const;
    // The column as text (a NULL gives a null string).
    QString text(int column) const;
    // The column's UTF-8 text as SQLite holds it, valid until the next row:
    // for a text that is decoded further without a QString in between.
    QByteArrayView utf8(int column) const;
    // The column as SqlConnection::query gives it, and how many there are.
    QVariant value(int column) const;
    int columnCount() const;
    // The whole row keyed by column name, as SqlConnection::query gives it.
    Row toRow() const;

private:
    friend class SqlConnection;
    RowReader(sqlite3_stmt *statement, QStringList *names)
        : m_statement(statement)
        , m_names(names)
    {
    }

    sqlite3_stmt *m_statement;
    QStringList *m_names;
};

class SqlConnection
{
public:
    enum class TransactionMode { Immediate, Exclusive };

    explicit SqlConnection(const QString &path);
    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    QString path() const { return m_path; }

    // Runs one statement and returns all its rows.
    Rows query(const QString &sql, const QVariantList &params = {});
    // The same, each row's values by position.
    RowTable queryByPosition(const QString &sql, const QVariantList &params = {});
    // Runs one statement and hands each row to `onRow` as it is read, so a
    // long result never lies in memory twice.
    void forEachRow(const QString &sql, const QVariantList &params, const std::function<void(const Row &)> &onRow);
    // The same, reading columns by position: for long lists whose rows are
    // not worth a map each.
    void forEachRowReader(const QString &sql, const QVariantList &params,
                          const std::function<void(const RowReader &)> &onRow);
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Runs one statement to completion; returns the number of rows it changed.
    qint64 execute(const QString &sql, const QVariantList &params = {});
    // Runs several `;`-separated statements without parameters (schema scripts).
    void executeScript(const QString &sql);
    qint64 lastInsertId() const;

    // Runs `body` inside BEGIN IMMEDIATE (or EXCLUSIVE) / COMMIT; on an exception
    // rolls back and rethrows. Nested calls use a savepoint.
    void transaction(const std::function<void()> &body, TransactionMode mode = TransactionMode::Immediate);

    // Opens the file when it is not open yet (every call above does this itself).
    void open();
    // Finalises the cached statements and closes the file; the next call reopens it.
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // Frees the page cache's unused pages (later reads take them from the file
    // again); the prepared statements stay.
    void releaseMemory();
    // Finalises the cached statements and has SQLite read the schema again
    // at the next statement: the objects it keeps for the tables (a full-text
    // table's write buffers among them) are let go. Outside a transaction only.
    void reloadSchema();
    bool inTransaction() const;

    // The raw handle (opened on demand), for what the methods above do not cover.
    sqlite3 *raw();

    // Every later open fails with SQLITE_INTERRUPT: a stand-in for the
    // connection of a thread that has ended with the app.
    void refuse() { m_refused = true; }

private:
    friend class AbandonableWork;
    sqlite3_stmt *prepare(const QString &sql);
    [[noreturn]] void fail(const QString &what, int code) const;
    // Refuses a statement of abandonable work once the app is closing.
    void refuseWhenAbandoned() const;
    // SQLite's progress callback: once the app is closing it stops
    // abandonable work's statement and any read, never an undo.
    static int stopCheck(void *context);

    QString m_path;
    sqlite3 *m_db = nullptr;
    // Prepared statements by SQL text, so a batch does not re-prepare each time.
    QHash<QString, sqlite3_stmt *> m_statements;
    int m_savepointDepth = 0;
    // How many AbandonableWork scopes are open on this connection.
    int m_abandonable = 0;
    // Set while a rollback runs, which is never stopped.
    bool m_undoing = false;
    bool m_refused = false;
};

// Marks the work done through `connection` while it lives as work the app
// may abandon when it closes: an index rebuild, a bulk import, anything that
// can run for seconds and is done again (or not needed) at the next start.
// Once Database::abandonLongWork() is called, its running statement stops
// with SQLITE_INTERRUPT, its transaction rolls back, and every later
// statement of it is refused, so the store keeps what it held before the
// work began. A learner's own writes are never marked: they still land.
class AbandonableWork
{
public:
    // Throws SqlError (SQLITE_INTERRUPT) when the app is already closing.
    explicit AbandonableWork(SqlConnection &connection);
    ~AbandonableWork();
    AbandonableWork(const AbandonableWork &) = delete;
    AbandonableWork &operator=(const AbandonableWork &) = delete;

private:
    SqlConnection &m_connection;
};

class Database;
using DatabasePtr = std::shared_ptr<Database>;

// Makes sure the SQLite library is initialised and has what the app relies on
// (FTS5 is optional: a missing full-text module only disables the index).
// Throws SqlError when the library cannot be used. Safe to call repeatedly
// and from any thread; every open of a database file calls it first.
void initDatabaseFactory();

// The shared handle for one database file. Every job runs on the file's own
// worker thread, one at a time in the order submitted. Safe to call from any
// thread. Wait on the futures with an event loop (continuations, await in tests).
class Database
{
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // The one live handle for `path` (created when none is alive). The file is
    // opened lazily by the first job; a failed open fails that job and the next
    // job tries again.
    static DatabasePtr forPath(const QString &path);

    QString path() const { return m_path; }

    // Runs `job(SqlConnection &)` on the worker; the future carries its result.
    // An exception thrown by the job comes out of the future as SqlError.
    // A job must not wait for another job of the same database (it would wait
    // for itself); do the work through its SqlConnection instead. A job asked
    // for on the application's thread is finished there (see PromiseFinisher):
    // wait for it with an event loop, never with waitForFinished().
    template <typename F> auto run(F &&job) -> QFuture<std::invoke_result_t<std::decay_t<F> &, SqlConnection &>>;
    // The job behind run(): one instantiation per result type, however many
    // lambdas ask for it, so a file of queries does not compile each again.
    template <typename R> QFuture<R> runJob(std::function<R(SqlConnection &)> job);

    // A job's failure as SqlError: itself, the text of another exception, or
    // `unknown` for anything else.
    static SqlError toSqlError(std::exception_ptr error, const char *unknown = "unknown failure in a database job");

    QFuture<Rows> query(const QString &sql, const QVariantList &params = {});
    QFuture<qint64> execute(const QString &sql, const QVariantList &params = {});
    QFuture<QVariant> scalar(const QString &sql, const QVariantList &params = {});
    // Closes the file after the jobs already queued; a later job reopens it.
    QFuture<void> close();

    // Once its queue has stayed empty this long after a job, a worker frees
    // its page cache and hands the allocator's free pages back to the system:
    // an idle app holds only what it uses.
    static constexpr std::chrono::milliseconds defaultIdleRelease{2000};
    static void setIdleReleaseForTests(std::chrono::milliseconds delay);

    // The app is closing: the work marked AbandonableWork, on every
    // connection and thread, stops now (see there), and so does any read
    // that runs longer than a moment; a write under way runs to its commit.
    // For the end of the process; tests undo it with resumeLongWorkForTests().
    static void abandonLongWork();
    static bool isAbandoningLongWork();
    // Throws SqlError (SQLITE_INTERRUPT) once the app is closing: for long
    // work off the database threads (a hash, an upload body), between batches.
    static void throwWhenAbandoning();
    // The last step of the close, before main returns: long work is
    // abandoned (as above), and every database's worker runs the jobs
    // already queued (reads stop at once, a learner's write lands or rolls
    // back whole) and ends; a job asked for later fails with SQLITE_INTERRUPT
    // on the caller's thread. No worker is left to touch what the process
    // tears down after main. Tests undo it with resumeLongWorkForTests().
    static void endWorkers();
    static void resumeLongWorkForTests();

private:
    struct Worker;
    explicit Database(const QString &path);
    void enqueue(std::function<void(SqlConnection &)> task);

    QString m_path;
    std::shared_ptr<Worker> m_worker;
};

template <typename F> auto Database::run(F &&job) -> QFuture<std::invoke_result_t<std::decay_t<F> &, SqlConnection &>>
{
    using R = std::invoke_result_t<std::decay_t<F> &, SqlConnection &>;
    return runJob<R>(std::function<R(SqlConnection &)>(std::forward<F>(job)));
}

template <typename R> QFuture<R> Database::runJob(std::function<R(SqlConnection &)> job)
{
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    enqueue([promise, job = std::move(job), finisher = PromiseFinisher::forCaller()](SqlConnection &connection) {
        fulfil(
            promise, finisher, [&] { return job(connection); },
            [](std::exception_ptr failure) { return toSqlError(failure); });
    });
    return future;
}
