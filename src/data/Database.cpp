#include "data/Database.h"

#include "core/MemoryRelease.h"
#include "data/WriteAheadLog.h"
#include "models/RowValues.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Cached statements beyond this are dropped wholesale; a batch reuses a handful.
constexpr qsizetype maxCachedStatements = 64;
using WriteAheadLog::busyTimeoutMs;

QString errorText(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// What the system said for the connection's last failed disk access.
int systemErrno(sqlite3 *db)
{
    return db ? sqlite3_system_errno(db) : 0;
}

QVariant columnValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, column)));
    }
    default:
        return QVariant();
    }
}

QStringList columnNames(sqlite3_stmt *stmt)
{
    QStringList names;
    const int columns = sqlite3_column_count(stmt);
    names.reserve(columns);
    for (int i = 0; i < columns; ++i)
        names << QString::fromUtf8(sqlite3_column_name(stmt, i));
    return names;
}

// Every row of one statement shares the column names it is keyed by.
Row readRow(sqlite3_stmt *stmt, const QStringList &names)
{
    Row row;
    for (int i = 0; i < names.size(); ++i)
        row.insert(names.at(i), columnValue(stmt, i));
    return row;
}

// Keeps the bound text and blob buffers alive while the statement runs (they
// are bound without a copy), and resets the statement for reuse afterwards.
class BoundStatement
{
public:
    explicit BoundStatement(sqlite3_stmt *stmt)
        : m_stmt(stmt)
    {
    }
    ~BoundStatement()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    BoundStatement(const BoundStatement &) = delete;
    BoundStatement &operator=(const BoundStatement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }
    QList<QByteArray> buffers;

private:
    sqlite3_stmt *m_stmt;
};

// Booleans and character codes are stored as integers too.
bool bindsAsInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return RowValues::isInteger(value);
    }
}

void bindParams(BoundStatement &statement, const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *stmt = statement.get();
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != params.size()) {
        throw SqlError(
            QStringLiteral("statement takes %1 parameters, %2 given: %3").arg(expected).arg(params.size()).arg(sql),
            SQLITE_RANGE);
    }
    for (int i = 0; i < expected; ++i) {
        const QVariant &value = params.at(i);
        const int index = i + 1;
        int rc = SQLITE_OK;
        if (RowValues::isAbsent(value)) {
            rc = sqlite3_bind_null(stmt, index);
        } else if (bindsAsInteger(value)) {
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
        } else {
            switch (value.typeId()) {
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, index, value.toDouble());
                break;
            case QMetaType::QByteArray:
                statement.buffers.append(value.toByteArray());
                rc = sqlite3_bind_blob(stmt, index, statement.buffers.last().constData(),
                                       static_cast<int>(statement.buffers.last().size()), nullptr);
                break;
            default:
                if (value.typeId() != QMetaType::QString && !value.canConvert<QString>()) {
                    throw SqlError(QStringLiteral("parameter %1 has a type SQLite cannot store (%2): %3")
                                       .arg(index)
                                       .arg(QString::fromLatin1(value.typeName()), sql),
                                   SQLITE_MISMATCH);
                }
                statement.buffers.append(value.toString().toUtf8());
                rc = sqlite3_bind_text(stmt, index, statement.buffers.last().constData(),
                                       static_cast<int>(statement.buffers.last().size()), nullptr);
                break;
            }
        }
        if (rc != SQLITE_OK)
            throw SqlError(QStringLiteral("cannot bind parameter %1: %2").arg(index).arg(sql), rc);
    }
}

// Set once the app closes: abandonable work and long reads stop.
std::atomic_bool s_abandoning{false};
// Set once the workers have been ended: a job asked for later fails at once.
std::atomic_bool s_ended{false};

// How many virtual-machine steps SQLite runs between two looks at it.
constexpr int stopCheckSteps = 1000;

// Sets a flag for its life.
class FlagScope
{
public:
    explicit FlagScope(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

SqlError abandonedError()
{
    return SqlError(QStringLiteral("abandoned: the app is closing"), SQLITE_INTERRUPT);
}

QMutex s_registryMutex;
QHash<QString, std::weak_ptr<Database>> s_registry;

QString registryKey(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

void initDatabaseFactory()
{
    // The upsert clause (INSERT ... ON CONFLICT ... DO UPDATE) came with
    // 3.24, and the close's look at a transaction's state with 3.34.
    constexpr int minimumVersion = 3034000;
    if (sqlite3_libversion_number() < minimumVersion) {
        throw SqlError(QStringLiteral("SQLite %1 is too old; 3.34 or later is needed")
                           .arg(QString::fromLatin1(sqlite3_libversion())),
                       SQLITE_ERROR);
    }
    static std::once_flag configured;
    std::call_once(configured, [] {
        // Nothing here reads SQLite's memory statistics; keeping them takes one
        // process-wide lock around every allocation SQLite makes, which
        // connections working on several threads at once (an index rebuild)
        // then wait on. Refused, harmlessly, when SQLite is already in use.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    });
    const int rc = sqlite3_initialize();
    if (rc != SQLITE_OK)
        throw SqlError(QStringLiteral("SQLite could not be initialised: %1").arg(QString::fromUtf8(sqlite3_errstr(rc))),
                       rc);
}

SqlError::SqlError(const QString &message, int code, int systemErrno)
    : m_message(message)
    , m_code(code)
    , m_systemErrno(systemErrno)
    , m_what(message.toUtf8())
{
}

// --- SqlConnection ---------------------------------------------------------

SqlConnection::SqlConnection(const QString &path)
    : m_path(path)
{
}

SqlConnection::~SqlConnection()
{
    close();
}

void SqlConnection::open()
{
    if (m_db)
        return;
    if (m_refused)
        throw SqlError(QStringLiteral("refused: the app has closed (%1)").arg(m_path), SQLITE_INTERRUPT);
    initDatabaseFactory();
    sqlite3 *db = nullptr;
    // A connection is only used by one thread at a time (its file's worker,
    // or the thread that made it), so SQLite need not lock it around every
    // call: a read of many rows took a lock and an unlock per column.
    const int rc = sqlite3_open_v2(m_path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QStringLiteral("cannot open database %1: %2").arg(m_path, errorText(db));
        const int osError = systemErrno(db);
        sqlite3_close_v2(db);
        throw SqlError(message, rc, osError);
    }
    sqlite3_extended_result_codes(db, 1);
    // Another process (or a second handle while one is closing) may hold the lock briefly.
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // A large transaction (an import, an index fill) grows the write-ahead
    // log past this; once the log starts over, it is cut back to this size
    // instead of keeping its largest size on disk.
    const QByteArray limit = "PRAGMA journal_size_limit = " + QByteArray::number(WriteAheadLog::sizeLimitBytes);
    sqlite3_exec(db, limit.constData(), nullptr, nullptr, nullptr);
    m_db = db;
    // Always watched: a statement runs on unless the app is closing.
    sqlite3_progress_handler(m_db, stopCheckSteps, &SqlConnection::stopCheck, this);
}

void SqlConnection::close()
{
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    m_statements.clear();
    if (m_db) {
        // The last connection to close copies the write-ahead log into the
        // file, seconds after an import; at the app's close the next open
        // does that instead.
        if (s_abandoning.load())
            sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_savepointDepth = 0;
}

void SqlConnection::releaseMemory()
{
    if (m_db)
        sqlite3_db_release_memory(m_db);
}

void SqlConnection::reloadSchema()
{
    if (!m_db || inTransaction())
        return;
    // A prepared statement holds the tables it reads, so they go first.
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    m_statements.clear();
    // "RESET" turns schema writing off, as it is, and drops the schema read.
    sqlite3_exec(m_db, "PRAGMA writable_schema=RESET", nullptr, nullptr, nullptr);
}

bool SqlConnection::inTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

sqlite3 *SqlConnection::raw()
{
    open();
    return m_db;
}

void SqlConnection::fail(const QString &what, int code) const
{
    throw SqlError(QStringLiteral("%1: %2").arg(errorText(m_db), what), code, systemErrno(m_db));
}

void SqlConnection::refuseWhenAbandoned() const
{
    if (m_abandonable > 0 && s_abandoning.load())
        throw abandonedError();
}

int SqlConnection::stopCheck(void *context)
{
    if (!s_abandoning.load(std::memory_order_relaxed))
        return 0;
    const auto *self = static_cast<const SqlConnection *>(context);
    if (self->m_undoing)
        return 0;
    if (self->m_abandonable > 0)
        return 1;
    // Closing: a read's result has no one left to show it to, so it stops;
    // a write under way (the learner's own) runs to its commit, since
    // stopping it would only roll it back.
    return sqlite3_txn_state(self->m_db, nullptr) == SQLITE_TXN_WRITE ? 0 : 1;
}

sqlite3_stmt *SqlConnection::prepare(const QString &sql)
{
    refuseWhenAbandoned();
    open();
    if (sqlite3_stmt *cached = m_statements.value(sql))
        return cached;

    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(sql, rc);
    }
    if (!stmt)
        throw SqlError(QStringLiteral("no statement in: %1").arg(sql), SQLITE_MISUSE);
    // One statement per call: a second one would run outside the bound parameters.
    const qsizetype consumed = tail ? tail - utf8.constData() : utf8.size();
    if (!QByteArrayView(utf8).sliced(consumed).trimmed().isEmpty()) {
        sqlite3_finalize(stmt);
        throw SqlError(QStringLiteral("more than one statement in: %1").arg(sql), SQLITE_MISUSE);
    }

    if (m_statements.size() >= maxCachedStatements) {
        for (sqlite3_stmt *old : std::as_const(m_statements))
            sqlite3_finalize(old);
        m_statements.clear();
    }
    m_statements.insert(sql, stmt);
    return stmt;
}

Rows SqlConnection::query(const QString &sql, const QVariantList &params)
{
    Rows rows;
    forEachRow(sql, params, [&rows](const Row &row) { rows.append(row); });
    return rows;
}

RowTable SqlConnection::queryByPosition(const QString &sql, const QVariantList &params)
{
    RowTable table;
    BoundStatement statement(prepare(sql));
    bindParams(statement, sql, params);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        // Named at the first row: a cached statement is prepared again at its
        // first step when the schema changed since.
        if (table.columns.isEmpty())
            table.columns = columnNames(statement.get());
        QVariantList values;
        values.reserve(table.columns.size());
        for (int column = 0; column < table.columns.size(); ++column)
            values.append(columnValue(statement.get(), column));
        table.rows.append(std::move(values));
    }
    if (rc != SQLITE_DONE)
        fail(sql, rc);
    if (table.columns.isEmpty())
        table.columns = columnNames(statement.get());
    return table;
}

Row RowTable::row(qsizetype index) const
{
    Row row;
    const QVariantList &values = rows.at(index);
    for (qsizetype column = 0; column < columns.size(); ++column)
        row.insert(columns.at(column), values.at(column));
    return row;
}

RowReader::Kind RowReader::kind(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return Kind::Integer;
    case SQLITE_FLOAT:
        return Kind::Float;
    case SQLITE_TEXT:
        return Kind::Text;
    case SQLITE_BLOB:
        return Kind::Blob;
    default:
        return Kind::Null;
    }
}

qint64 RowReader::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QString RowReader::text(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column)) : QString();
}

QByteArrayView RowReader::utf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_statement, column)) : QByteArrayView();
}

QVariant RowReader::value(int column) const
{
    return columnValue(m_statement, column);
}

int RowReader::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

Row RowReader::toRow() const
{
    // Named at the first row: a cached statement is prepared again at its
    // first step when the schema changed since.
    if (m_names->isEmpty())
        *m_names = columnNames(m_statement);
    return readRow(m_statement, *m_names);
}

void SqlConnection::forEachRowReader(const QString &sql, const QVariantList &params,
                                     const std::function<void(const RowReader &)> &onRow)
{
    BoundStatement statement(prepare(sql));
    bindParams(statement, sql, params);
    QStringList names;
    const RowReader reader(statement.get(), &names);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW)
        onRow(reader);
    if (rc != SQLITE_DONE)
        fail(sql, rc);
}

void SqlConnection::forEachRow(const QString &sql, const QVariantList &params,
                               const std::function<void(const Row &)> &onRow)
{
    forEachRowReader(sql, params, [&onRow](const RowReader &reader) { onRow(reader.toRow()); });
}

QVariant SqlConnection::scalar(const QString &sql, const QVariantList &params)
{
    BoundStatement statement(prepare(sql));
    bindParams(statement, sql, params);
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW)
        return sqlite3_column_count(statement.get()) > 0 ? columnValue(statement.get(), 0) : QVariant();
    if (rc != SQLITE_DONE)
        fail(sql, rc);
    return QVariant();
}

qint64 SqlConnection::execute(const QString &sql, const QVariantList &params)
{
    BoundStatement statement(prepare(sql));
    bindParams(statement, sql, params);
    const sqlite3_int64 before = sqlite3_total_changes64(m_db);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(sql, rc);
    // sqlite3_changes keeps the count of the last INSERT/UPDATE/DELETE, so a
    // statement that changed nothing (DDL, a pragma) must not report it.
    if (sqlite3_stmt_readonly(statement.get()) || sqlite3_total_changes64(m_db) == before)
        return 0;
    return sqlite3_changes64(m_db);
}

void SqlConnection::executeScript(const QString &sql)
{
    refuseWhenAbandoned();
    open();
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : errorText(m_db);
        sqlite3_free(error);
        throw SqlError(message, rc, systemErrno(m_db));
    }
}

qint64 SqlConnection::lastInsertId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

void SqlConnection::transaction(const std::function<void()> &body, TransactionMode mode)
{
    open();
    if (!inTransaction()) {
        execute(mode == TransactionMode::Exclusive ? QStringLiteral("BEGIN EXCLUSIVE")
                                                   : QStringLiteral("BEGIN IMMEDIATE"));
        try {
            body();
            execute(QStringLiteral("COMMIT"));
        } catch (...) {
            // Some errors (a full disk, an interrupt) already rolled the
            // transaction back. The undo itself is never stopped.
            if (inTransaction()) {
                const FlagScope undoing(m_undoing);
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            }
            throw;
        }
        return;
    }

    const QString name = QStringLiteral("nested_%1").arg(++m_savepointDepth);
    try {
        execute(QStringLiteral("SAVEPOINT ") + name);
        body();
        execute(QStringLiteral("RELEASE ") + name);
    } catch (...) {
        --m_savepointDepth;
        if (inTransaction()) {
            const QByteArray undo = QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(name).toUtf8();
            const FlagScope undoing(m_undoing);
            sqlite3_exec(m_db, undo.constData(), nullptr, nullptr, nullptr);
        }
        throw;
    }
    --m_savepointDepth;
}

// --- AbandonableWork ------------------------------------------------------

AbandonableWork::AbandonableWork(SqlConnection &connection)
    : m_connection(connection)
{
    if (s_abandoning.load())
        throw abandonedError();
    ++m_connection.m_abandonable;
}

AbandonableWork::~AbandonableWork()
{
    --m_connection.m_abandonable;
}

// --- Database --------------------------------------------------------------

namespace {
std::atomic<std::chrono::milliseconds> s_idleRelease{Database::defaultIdleRelease};
} // namespace

struct Database::Worker
{
    explicit Worker(const QString &path)
        : connection(path)
    {
    }

    void loop()
    {
        bool released = true;
        for (;;) {
            std::function<void(SqlConnection &)> job;
            {
                std::unique_lock lock(mutex);
                const auto ready = [this] { return stopping || !jobs.empty(); };
                if (!released && !wake.wait_for(lock, s_idleRelease.load(), ready)) {
                    lock.unlock();
                    connection.releaseMemory();
                    MemoryRelease::trim();
                    released = true;
                    continue;
                }
                wake.wait(lock, ready);
                if (jobs.empty())
                    break;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job(connection);
            released = false;
        }
        connection.close();
    }

    // Lets the worker run what is queued and end; waits for it unless the
    // caller is the worker itself.
    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        const std::lock_guard joining(joinMutex);
        if (!thread.joinable())
            return;
        // The last reference may be dropped by a job on the worker itself; it then
        // finishes the queue and ends on its own.
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }

    // Starts the worker again after stop() (tests only).
    void restart(const std::shared_ptr<Worker> &self)
    {
        const std::lock_guard joining(joinMutex);
        if (thread.joinable())
            return;
        {
            std::lock_guard lock(mutex);
            stopping = false;
        }
        thread = std::thread([self] { self->loop(); });
    }

    SqlConnection connection;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void(SqlConnection &)>> jobs;
    bool stopping = false;
    std::mutex joinMutex;
    std::thread thread;
};

Database::Database(const QString &path)
    : m_path(path)
    , m_worker(std::make_shared<Worker>(path))
{
    // Once the workers have ended, a handle made later gets none: its jobs
    // are refused as every other's.
    if (s_ended.load())
        m_worker->stopping = true;
    else
        m_worker->thread = std::thread([worker = m_worker] { worker->loop(); });
}

Database::~Database()
{
    m_worker->stop();

    QMutexLocker lock(&s_registryMutex);
    const auto it = s_registry.constFind(m_path);
    if (it != s_registry.constEnd() && it->expired())
        s_registry.erase(it);
}

void Database::setIdleReleaseForTests(std::chrono::milliseconds delay)
{
    s_idleRelease.store(delay);
}

void Database::abandonLongWork()
{
    s_abandoning.store(true);
}

bool Database::isAbandoningLongWork()
{
    return s_abandoning.load();
}

void Database::throwWhenAbandoning()
{
    if (s_abandoning.load(std::memory_order_relaxed))
        throw abandonedError();
}

namespace {
QList<DatabasePtr> liveDatabases()
{
    QList<DatabasePtr> live;
    QMutexLocker lock(&s_registryMutex);
    for (const std::weak_ptr<Database> &handle : std::as_const(s_registry)) {
        if (DatabasePtr database = handle.lock())
            live.append(database);
    }
    return live;
}
} // namespace

void Database::resumeLongWorkForTests()
{
    s_abandoning.store(false);
    if (s_ended.exchange(false)) {
        for (const DatabasePtr &database : liveDatabases())
            database->m_worker->restart(database->m_worker);
    }
}

void Database::endWorkers()
{
    s_abandoning.store(true);
    s_ended.store(true);
    for (const DatabasePtr &database : liveDatabases())
        database->m_worker->stop();
}

DatabasePtr Database::forPath(const QString &path)
{
    const QString key = registryKey(path);
    QMutexLocker lock(&s_registryMutex);
    if (DatabasePtr existing = s_registry.value(key).lock())
        return existing;
    DatabasePtr created(new Database(key));
    s_registry.insert(key, created);
    return created;
}

void Database::enqueue(std::function<void(SqlConnection &)> task)
{
    {
        std::lock_guard lock(m_worker->mutex);
        if (!m_worker->stopping) {
            m_worker->jobs.push_back(std::move(task));
            m_worker->wake.notify_one();
            return;
        }
    }
    // No worker left to run it: the job fails at its first statement, here.
    SqlConnection refused(m_path);
    refused.refuse();
    task(refused);
}

SqlError Database::toSqlError(std::exception_ptr error, const char *unknown)
{
    try {
        std::rethrow_exception(error);
    } catch (const SqlError &e) {
        return e;
    } catch (const std::exception &e) {
        return SqlError(QString::fromUtf8(e.what()));
    } catch (...) {
        return SqlError(QString::fromUtf8(unknown));
    }
}

QFuture<Rows> Database::query(const QString &sql, const QVariantList &params)
{
    return run([sql, params](SqlConnection &connection) { return connection.query(sql, params); });
}

QFuture<qint64> Database::execute(const QString &sql, const QVariantList &params)
{
    return run([sql, params](SqlConnection &connection) { return connection.execute(sql, params); });
}

QFuture<QVariant> Database::scalar(const QString &sql, const QVariantList &params)
{
    return run([sql, params](SqlConnection &connection) { return connection.scalar(sql, params); });
}

QFuture<void> Database::close()
{
    return run([](SqlConnection &connection) { connection.close(); });
}
