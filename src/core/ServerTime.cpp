#include "core/ServerTime.h"

#include "core/Clock.h"
#include "core/Preferences.h"

#include <QDebug>

#include <algorithm>
#include <cstdlib>

namespace ServerTime {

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

bool learn(qint64 serverMs, qint64 localMs)
{
    if (!Preferences::isOpen())
        return false;
    const qint64 measured = serverMs - localMs;
    const qint64 bounded = std::clamp(measured, -maxOffsetMs, maxOffsetMs);
    if (std::abs(bounded - offsetMs()) <= toleranceMs)
        return false;
    if (bounded != measured)
        qWarning().noquote() << "server time: this clock is" << measured / 1000 << "s off the backend's; correcting by"
                             << bounded / 1000 << "s only";
    else
        qInfo().noquote() << "server time: this clock is" << measured / 1000 << "s off the backend's";
    Preferences::instance().set(PrefKeys::serverClockOffsetMs, bounded);
    return true;
}

} // namespace ServerTime
