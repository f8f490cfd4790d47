#pragma once

#include "data/Database.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QRecursiveMutex>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// Owns the main database file: opens it at the current schema version, creates
// or upgrades its tables, and hands the one open handle to every user.
class AppDatabase : public QObject
{
    Q_OBJECT
public:
    static AppDatabase &instance();

    // The open main database. The first request opens the file; requests made
    // while that is running get the same future; later ones a ready future with
    // the cached handle. A failed open caches nothing, so the next request tries
    // again. The future completes on the thread of the application object:
    // wait with an event loop (a continuation, or await() in tests), never by
    // blocking the UI thread.
    QFuture<DatabasePtr> database();

    // The future `start(db)` gives (a job queued on the database, usually),
    // called at once when the database is open and once it is otherwise.
    // The open case, the usual one, hands back the job's own future rather
    // than one chained through QFuture::unwrap().
    template <typename F> auto whenOpen(F &&start)
    {
        QFuture<DatabasePtr> opened = database();
        if (opened.isFinished() && opened.resultCount() > 0)
            return start(opened.result());
        return opened.then([start = std::forward<F>(start)](DatabasePtr db) mutable { return start(std::move(db)); })
            .unwrap();
    }

    // Runs `job` on the worker of the open database (see whenOpen).
    template <typename F> auto run(F &&job)
    {
        using R = std::invoke_result_t<std::decay_t<F> &, SqlConnection &>;
        return runJob<R>(std::function<R(SqlConnection &)>(std::forward<F>(job)));
    }

    // The job behind run(), chained on the open once per result type rather
    // than once per lambda: the chain is most of what a query file compiles.
    template <typename R> QFuture<R> runJob(std::function<R(SqlConnection &)> job)
    {
        return whenOpen([job = std::move(job)](DatabasePtr db) mutable { return db->runJob<R>(std::move(job)); });
    }

    // Drops the cached handle so the next request opens the file at the
    // current app-support folder again (each test uses its own folder).
    static void resetForTests();

private:
    explicit AppDatabase(QObject *parent = nullptr);
    QFuture<DatabasePtr> open();

    // Recursive: a continuation may run at once on the thread that attaches it.
    QRecursiveMutex m_mutex;
    DatabasePtr m_database;
    // Settles the requests made while an open of `generation` ran.
    void settleWaiters(quint64 generation, QFuture<DatabasePtr> opened);

    // The requests waiting for the open in progress, each with a future of its
    // own: a future takes only one continuation, so handing the same pending
    // future to two callers would drop the first one's work.
    QList<std::pair<quint64, std::shared_ptr<QPromise<DatabasePtr>>>> m_waiters;
    bool m_openRunning = false;
    // Bumped by resetForTests so an open still running does not cache its handle.
    quint64 m_generation = 0;
};
