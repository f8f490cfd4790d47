#pragma once

#include "core/AppPaths.h"
#include "core/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFuture>
#include <QThread>

#include <type_traits>

// Waits for `future` while running the event loop, so continuations on the
// main thread run.
template <typename T> T wait(QFuture<T> future)
{
    while (!future.isFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(50);
    }
    if constexpr (!std::is_void_v<T>)
        return future.result();
    else
        future.waitForFinished();
}

// Points the app folders at `root` and opens an empty preference store there.
inline void useProfileFolder(const QDir &root)
{
    AppPaths::Overrides overrides;
    overrides.appSupport = root.filePath(QStringLiteral("support"));
    overrides.temp = root.filePath(QStringLiteral("tmp"));
    AppPaths::setOverrides(overrides);
    Preferences::open(AppPaths::appSupportFile(QStringLiteral("preferences.ini")));
}
