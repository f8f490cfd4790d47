/*
 * Pins the local zone by pointing TZ at the system zone file and having the C library read it
 * once; Linux only.
 */
#include "core/LocalZone.h"

#include <QFileInfo>
#include <QtGlobal>

#include <ctime>

namespace LocalZone {

bool pinSystemZone()
{
#ifdef Q_OS_LINUX
    const char *const systemZoneFile = "/etc/localtime";
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QString::fromLatin1(systemZoneFile)))
        return false;
    qputenv("TZ", QByteArray(":") + systemZoneFile);
    tzset();
    return true;
#else
    return false;
#endif
}

} // namespace LocalZone
