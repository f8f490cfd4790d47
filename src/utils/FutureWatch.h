#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <exception>
#include <stdexcept>
#include <utility>

// Calls `handler(future)` on `context`'s thread once `future` has finished,
// also when it failed or was cancelled. Nothing runs when `context` is
// destroyed first, so a handler may use `context` freely.
template <typename T, typename Handler>
void whenFinished(const QFuture<T> &future, QObject *context, Handler &&handler)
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
template <typename T>
std::exception_ptr futureFailure(QFuture<T> future)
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
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
