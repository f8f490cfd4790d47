#include "services/UsageTracker.h"

#include <QFuture>

UsageTracker &UsageTracker::instance()
{
    static UsageTracker tracker;
    return tracker;
}

QFuture<void> UsageTracker::init(QObject *context)
{
    if (!m_started) {
        m_started = true;
        m_context = context;
    }
    return QtFuture::makeReadyFuture();
}
