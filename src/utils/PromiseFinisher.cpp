#include "utils/PromiseFinisher.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// Whether the application object may take queued calls. Closed by a post
// routine, which runs first in the application's teardown, under the same
// lock that a worker holds while it queues: a worker never queues on an
// application that is going away.
QMutex s_gateMutex;
bool s_gateOpen = false;
const QCoreApplication *s_gateApp = nullptr;

void closeGate()
{
    const QMutexLocker lock(&s_gateMutex);
    s_gateOpen = false;
    s_gateApp = nullptr;
}

} // namespace

PromiseFinisher PromiseFinisher::forCaller()
{
    const QCoreApplication *app = QCoreApplication::instance();
    PromiseFinisher finisher;
    finisher.m_onAppThread = app && QThread::currentThread() == app->thread();
    if (finisher.m_onAppThread) {
        const QMutexLocker lock(&s_gateMutex);
        if (s_gateApp != app && !QCoreApplication::closingDown()) {
            // Post routines are run (and forgotten) by each application's
            // teardown, so each application registers one of its own.
            qAddPostRoutine(closeGate);
            s_gateApp = app;
            s_gateOpen = true;
        }
    }
    return finisher;
}

bool PromiseFinisher::postToAppThread(std::function<void()> call)
{
    const QMutexLocker lock(&s_gateMutex);
    if (!s_gateOpen || !s_gateApp)
        return false;
    return QMetaObject::invokeMethod(const_cast<QCoreApplication *>(s_gateApp), std::move(call), Qt::QueuedConnection);
}
