#pragma once

// Searches made while the search indexes are rebuilt. A rebuild holds the
// database worker for a second or more; a search queued behind it would wait
// that long. So while one is requested or running, searches run on a second,
// query-only connection with a thread of its own: write-ahead logging lets
// it read the indexes as they were until the rebuild commits. Otherwise they
// run on the worker, after every job queued before them. Used by the two
// halves of the word search only.

#include "data/Database.h"

#include <QFuture>
#include <QPromise>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace WordSearchReads {

// Counts a rebuild (or the start-up check) of the search indexes of `db`
// from its request to its end; every call of the first is matched by one of
// the second, while `db` is alive. Each database counts its own, so a
// rebuild of one file never sends another file's searches away.
void rebuildRequested(const Database &db);
void rebuildEnded(const Database &db);
bool rebuildRunning(const Database &db);

// Runs `task` on the query-only connection to the file at `path`, one task
// at a time in the order given.
void enqueue(const QString &path, std::function<void(SqlConnection &)> task);

// For the close, before Database::endWorkers(): the query-only connection's
// thread runs the tasks already queued and ends; a task given later fails
// with SQLITE_INTERRUPT on the caller's thread. Tests start it again with
// resumeForTests().
void end();
void resumeForTests();

// A read transaction held for the scope of a search on the worker: its
// statements share one view of the file and one read lock, instead of taking
// and dropping the lock (three system calls) for each statement. Does
// nothing inside a transaction already open.
class ReadScope
{
public:
    explicit ReadScope(SqlConnection &connection);
    ~ReadScope();
    ReadScope(const ReadScope &) = delete;
    ReadScope &operator=(const ReadScope &) = delete;

private:
    SqlConnection &m_connection;
    bool m_began = false;
};

// Runs the search `job(SqlConnection &)` on the worker of `db`, or on the
// query-only connection while a rebuild of `db` runs; one read transaction
// each. A failure comes out of the future as SqlError.
template <typename F> auto run(const DatabasePtr &db, F &&job)
{
    using R = std::invoke_result_t<std::decay_t<F> &, SqlConnection &>;
    if (!rebuildRunning(*db)) {
        return db->run([job = std::forward<F>(job)](SqlConnection &connection) mutable {
            const ReadScope scope(connection);
            return job(connection);
        });
    }
    auto promise = std::make_shared<QPromise<R>>();
    auto task = std::make_shared<std::decay_t<F>>(std::forward<F>(job));
    QFuture<R> future = promise->future();
    promise->start();
    enqueue(db->path(), [promise, task, finisher = PromiseFinisher::forCaller()](SqlConnection &connection) {
        fulfil(
            promise, finisher, [&] { return (*task)(connection); },
            [](std::exception_ptr failure) { return Database::toSqlError(failure, "unknown failure in a search"); });
    });
    return future;
}

} // namespace WordSearchReads
