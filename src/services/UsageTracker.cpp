#include "services/UsageTracker.h"

#include "core/Clock.h"
#include "core/Preferences.h"
#include "utils/FutureWatch.h"

#include <QDebug>
#include <QTimer>

UsageTracker &UsageTracker::instance()
{
    static UsageTracker tracker;
    return tracker;
}

UsageTracker::UsageTracker(std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent)
    , m_interval(interval)
{
}

QString UsageTracker::keyFor(const QDate &date)
{
    return PrefKeys::usageSeconds(date).name;
}

QFuture<void> UsageTracker::init(QObject *context)
{
    if (m_started)
        return QtFuture::makeReadyFuture();
    if (!Preferences::isOpen())
        return failedFuture(QStringLiteral("usage tracker: no preference store is open"));
    m_context = context;
    m_prefs = &Preferences::instance();
    const QDate today = Clock::current().today();
    m_todayKey = keyFor(today);
    m_todaySeconds = m_prefs->get(PrefKeys::usageSeconds(today));
    m_shown.clear();
    m_started = true;

    delete m_timer;
    m_timer = new QTimer(this);
    m_timer->setInterval(m_interval);
    connect(m_timer, &QTimer::timeout, this, &UsageTracker::tick);
    m_timer->start();
    return QtFuture::makeReadyFuture();
}

bool UsageTracker::isTicking() const
{
    return m_timer && m_timer->isActive();
}

void UsageTracker::tick()
{
    const QDate today = Clock::current().today();
    const QString key = keyFor(today);
    if (key != m_todayKey) {
        m_todayKey = key;
        m_todaySeconds = 0;
        m_shown.clear();
    }
    m_todaySeconds += stepSeconds;

    for (const int threshold : std::as_const(m_thresholds)) {
        if (m_todaySeconds < threshold || m_shown.contains(threshold))
            continue;
        m_shown.insert(threshold);
        if (!m_context || !m_reminder)
            continue;
        // Posted, so a modal reminder runs its loop outside this tick and the
        // timer goes on counting while it is open.
        QTimer::singleShot(0, m_context.data(), [reminder = m_reminder, context = m_context, minutes = threshold / 60] {
            if (context)
                reminder(context, minutes);
        });
    }

    // The store the tracker started with; a test's closed store is not written.
    if (m_prefs) {
        // Kept in memory at each tick; the file takes it with the next other
        // change, within a minute on the store's writer thread, and at close,
        // so an idle app does not write (and wait for) the disk every few seconds.
        m_prefs->setDeferred(PrefKeys::usageSeconds(today), m_todaySeconds);
    } else if (!m_storeGoneReported) {
        m_storeGoneReported = true;
        qWarning("usage tracker: the preference store is gone; the count is no longer stored");
    }
}
