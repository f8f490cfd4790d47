#pragma once

#include <QFuture>
#include <QString>

// The usage ping: once per start the app tells the backend that an
// installation is in use, without an account.
class AnalyticsService
{
public:
    // The version the ping reports (the update check reports its own).
    static inline const QString appVersion = QStringLiteral("1.2.0");

    // Makes sure the installation id exists, then posts the ping. Never fails
    // towards the caller: every failure is swallowed and the ping is lost.
    static QFuture<void> ping();

    // The installation id, created and stored on first use.
    static QString deviceId();
    // 16 characters drawn from a-z and 0-9.
    static QString generateId();
};
