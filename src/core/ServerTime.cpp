#include "core/ServerTime.h"

#include "core/Clock.h"
#include "core/Preferences.h"

#include <QDebug>
#include <QMutex>

#include <algorithm>
#include <cstdlib>

namespace ServerTime {

namespace {

QMutex &windowLock()
{
    static QMutex lock;
    return lock;
}

void clearWindow(Preferences &prefs)
{
    if (prefs.contains(PrefKeys::serverClockStampsFromMs))
        prefs.remove(PrefKeys::serverClockStampsFromMs);
    if (prefs.contains(PrefKeys::serverClockStampsToMs))
        prefs.remove(PrefKeys::serverClockStampsToMs);
}

} // namespace

qint64 offsetMs()
{
    if (!Preferences::isOpen())
        return 0;
    // Bounded on reading too: the file may have been edited by hand.
    return std::clamp(Preferences::instance().get(PrefKeys::serverClockOffsetMs), -maxOffsetMs, maxOffsetMs);
}

qint64 nowMs()
{
    return Clock::current().nowMs() + offsetMs();
}

qint64 stampMs()
{
    const qint64 now = nowMs();
    if (!Preferences::isOpen())
        return now;
    const QMutexLocker locker(&windowLock());
    Preferences &prefs = Preferences::instance();
    if (!prefs.contains(PrefKeys::serverClockStampsFromMs) || now < prefs.get(PrefKeys::serverClockStampsFromMs))
        prefs.set(PrefKeys::serverClockStampsFromMs, now);
    if (!prefs.contains(PrefKeys::serverClockStampsToMs)
        || now > prefs.get(PrefKeys::serverClockStampsToMs) + windowSlackMs)
        prefs.set(PrefKeys::serverClockStampsToMs, now);
    return now;
}

std::optional<Rebase> learn(qint64 serverMs, qint64 localMs)
{
    if (!Preferences::isOpen())
        return std::nullopt;
    const QMutexLocker locker(&windowLock());
    Preferences &prefs = Preferences::instance();
    const qint64 measured = serverMs - localMs;
    const qint64 bounded = std::clamp(measured, -maxOffsetMs, maxOffsetMs);
    const qint64 kept = offsetMs();
    if (std::abs(bounded - kept) <= toleranceMs) {
        // The stamps made so far were made by the right clock.
        clearWindow(prefs);
        return std::nullopt;
    }
    Rebase rebase;
    rebase.shiftMs = bounded - kept;
    if (prefs.contains(PrefKeys::serverClockStampsFromMs) && prefs.contains(PrefKeys::serverClockStampsToMs)) {
        rebase.fromMs = prefs.get(PrefKeys::serverClockStampsFromMs);
        rebase.toMs = prefs.get(PrefKeys::serverClockStampsToMs) + windowSlackMs;
    }
    if (bounded != measured)
        qWarning().noquote() << "server time: this clock is" << measured / 1000 << "s off the backend's; correcting by"
                             << bounded / 1000 << "s only";
    else
        qInfo().noquote() << "server time: this clock is" << measured / 1000 << "s off the backend's";
    prefs.set(PrefKeys::serverClockOffsetMs, bounded);
    clearWindow(prefs);
    return rebase;
}

} // namespace ServerTime
