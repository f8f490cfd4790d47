#include "core/WorkPool.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace WorkPool {

int threadCap()
{
    return std::clamp(QThread::idealThreadCount(), 2, 4);
}

QThreadPool &instance()
{
    // Made again should an application object go and another come.
    static QMutex guard;
    static QPointer<QThreadPool> pool;
    const QMutexLocker locked(&guard);
    if (!pool) {
        // Without an application object (a tool, a bench before its app)
        // the pool lives until the process ends.
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("workPool"));
        pool->setMaxThreadCount(threadCap());
    }
    return *pool;
}

} // namespace WorkPool
