#pragma once

#include <QDebug>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QUnhandledException>

#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

// Calls `handler(future)` on `context`'s thread once `future` has finished,
// also when it failed or was cancelled. Nothing runs when `context` is
// destroyed first, so a handler may use `context` freely.
template <typename T, typename Handler> void whenFinished(const QFuture<T> &future, QObject *context, Handler &&handler)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, handler = std::forward<Handler>(handler)]() mutable {
                         watcher->deleteLater();
                         handler(watcher->future());
                     });
    watcher->setFuture(future);
}

// The failure a finished future carries: its exception, or a cancellation
// (a promise dropped without a result). Null when it succeeded.
template <typename T> std::exception_ptr futureFailure(QFuture<T> future)
{
    // A failed future is also cancelled, so ask for the exception first.
    try {
        future.waitForFinished();
    } catch (...) {
        return std::current_exception();
    }
    if (future.isCanceled())
        return std::make_exception_ptr(std::runtime_error("cancelled"));
    return nullptr;
}

// The text of a failure, for console lines.
inline QString failureText(const std::exception_ptr &failure)
{
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const QUnhandledException &wrapper) {
        // QtConcurrent wraps an error that is not a QException: its own text
        // is inside, the wrapper's is only "std::exception".
        if (wrapper.exception())
            return failureText(wrapper.exception());
        return QString::fromUtf8(wrapper.what());
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// A future that has already failed with `message`.
template <typename T = void> QFuture<T> failedFuture(const QString &message)
{
    return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(std::runtime_error(message.toStdString())));
}

// Finishes a started promise with `failure`.
template <typename R> void failPromise(QPromise<R> &promise, const std::exception_ptr &failure)
{
    promise.setException(failure);
    promise.finish();
}

// One step of an asynchronous chain that ends in `promise`. Once `future` has
// finished, on `context`'s thread: a failure fails `promise`; a success calls
// `step(result)` (`step()` for a void future), which goes on with the chain
// and finishes `promise` in the end. An exception thrown by `step` fails
// `promise` too. Nothing runs when `context` goes first; the dropped promise
// then cancels its future.
template <typename T, typename R, typename Step>
void thenStep(const QFuture<T> &future, QObject *context, const std::shared_ptr<QPromise<R>> &promise, Step &&step)
{
    whenFinished(future, context, [promise, step = std::forward<Step>(step)](QFuture<T> done) mutable {
        if (const auto failure = futureFailure(done)) {
            failPromise(*promise, failure);
            return;
        }
        try {
            if constexpr (std::is_void_v<T>)
                step();
            else
                step(done.result());
        } catch (...) {
            failPromise(*promise, std::current_exception());
        }
    });
}

// Runs `future` on without waiting for it; a failure is only written to the
// console, after `what`.
template <typename T> void detachLogged(const QFuture<T> &future, QObject *context, const char *what)
{
    whenFinished(future, context, [what](QFuture<T> done) {
        if (const auto failure = futureFailure(done))
            qWarning().noquote() << what << failureText(failure);
    });
}
