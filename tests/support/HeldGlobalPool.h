#pragma once

#include <QSemaphore>
#include <QThreadPool>

// Keeps every thread of Qt's global pool busy while it lives, as the
// painter's own jobs would find it behind a long job there: anything queued
// on that pool meanwhile waits until it goes.
class HeldGlobalPool
{
public:
    HeldGlobalPool()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        m_threads = pool->maxThreadCount();
        for (int i = 0; i < m_threads; ++i) {
            pool->start([this] {
                m_started.release();
                m_release.acquire();
            });
        }
        m_started.acquire(m_threads);
    }
    ~HeldGlobalPool()
    {
        m_release.release(m_threads);
        QThreadPool::globalInstance()->waitForDone();
    }
    HeldGlobalPool(const HeldGlobalPool &) = delete;
    HeldGlobalPool &operator=(const HeldGlobalPool &) = delete;

private:
    int m_threads = 0;
    QSemaphore m_started;
    QSemaphore m_release;
};
