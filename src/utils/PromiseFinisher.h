#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QMetaObject>
#include <QPromise>
#include <QThread>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// Where a promise that a worker thread fulfils is finished.
//
// Qt 6.4 can run a continuation twice when it is attached (then(),
// onFailed(), unwrap()) at the moment another thread finishes the future:
// setContinuation() sees the future finished, runs the continuation at once
// and then keeps it, and the finishing thread's runContinuation() runs the
// kept one again, on a promise it has already handed on (a crash in
// QPromise::start on the worker). Attaching and finishing on one thread
// cannot overlap.
//
// So a worker adds its result (or failure) where it computes it, and a
// request made on the application's thread, where the pages, providers and
// services chain on their futures, is finished there, through its event
// loop. A request made on any other thread (a pool thread that waits for its
// rows, say) is finished where it is fulfilled, as before.
//
// The application's thread must not block in waitForFinished() on such a
// future; result() does not wait for the finish, only for the result.
class PromiseFinisher
{
public:
    // Finishes on the application's thread when the caller runs on it.
    static PromiseFinisher forCaller();

    template <typename T> void finish(const std::shared_ptr<QPromise<T>> &promise) const
    {
        // Dropped unrun when the application ends before its loop gets to it:
        // the promise then cancels its future as it goes.
        if (!m_onAppThread || !postToAppThread([promise] { promise->finish(); }))
            promise->finish();
    }

private:
    // Queues `call` on the application's thread while the application is up
    // (not once its teardown has begun); false when it is not.
    static bool postToAppThread(std::function<void()> call);

    bool m_onAppThread = false;
};

// Fulfils `promise` with `compute()`, or with the failure it throws as
// `failure(std::current_exception())` gives it, and finishes it through
// `finisher`.
template <typename R, typename Compute, typename Failure>
void fulfil(const std::shared_ptr<QPromise<R>> &promise, const PromiseFinisher &finisher, Compute &&compute,
            Failure &&failure)
{
    try {
        if constexpr (std::is_void_v<R>)
            compute();
        else
            promise->addResult(compute());
    } catch (...) {
        promise->setException(failure(std::current_exception()));
    }
    finisher.finish(promise);
}

// Waits until `future` has finished, also where its finish comes through this
// thread's event loop (see PromiseFinisher): on the application's thread the
// events run meanwhile. For tests, benches and teardown, not for the pages.
template <typename T> void waitServingEvents(QFuture<T> future)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!future.isFinished() && app && QThread::currentThread() == app->thread()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished())
            loop.exec();
    }
    future.waitForFinished();
}

// Runs `job()` on `pool`, as QtConcurrent::run does, with its future
// finished as PromiseFinisher says: on the application's thread when asked
// from it, so callers may chain on it. An exception `job` throws fails the
// future as it is. The caller names the pool: Qt's global one is the
// painter's, which waits for its threads.
template <typename F>
auto runFinishedHere(QThreadPool &pool, F &&job) -> QFuture<std::invoke_result_t<std::decay_t<F> &>>
{
    using R = std::invoke_result_t<std::decay_t<F> &>;
    auto promise = std::make_shared<QPromise<R>>();
    auto task = std::make_shared<std::decay_t<F>>(std::forward<F>(job));
    QFuture<R> future = promise->future();
    promise->start();
    pool.start([promise, task, finisher = PromiseFinisher::forCaller()] {
        fulfil(promise, finisher, *task, [](std::exception_ptr failure) { return failure; });
    });
    return future;
}
