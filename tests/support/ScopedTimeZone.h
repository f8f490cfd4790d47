#pragma once

#include <QByteArray>
#include <QTimeZone>
#include <QtGlobal>

#include <ctime>

// Runs the process in another local time zone (an IANA name such as
// "Asia/Shanghai") until it goes out of scope. Make it before any local
// QDateTime the test builds: a QDateTime works out its offset when made.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const QByteArray &zone)
        : m_hadZone(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_hadZone)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    // Whether the system has the zone's rules (the tzdata package).
    static bool available(const QByteArray &zone) { return QTimeZone(zone).isValid(); }

    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    bool m_hadZone = false;
    QByteArray m_previous;
};
