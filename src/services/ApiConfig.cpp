/*
 * Builds the backend and vision API addresses on each call from the host preferences, or from test
 * overrides that are held in statics guarded by s_mutex. Hosts are checked before use, and a bad
 * value falls back to the key's default with one warning per distinct value. The overrides lose
 * their trailing slashes so that endpoint paths append cleanly.
 */
#include "services/ApiConfig.h"

#include "core/Preferences.h"

#include <QDebug>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex s_mutex;
QUrl s_override;
QString s_lastWarned;
QUrl s_visionOverride;
QString s_visionLastWarned;

// The host is checked by placing it in an https URL in strict mode: anything QUrl does not accept
// as a host leaves the URL invalid or its host empty.
bool isPlainHost(const QString &host)
{
    if (host.isEmpty())
        return false;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

// The host in `key` when it is a plain host name; else its default, with one
// console line per distinct bad value.
QString checkedHost(const PrefKey<QString> &key, QString &lastWarned, const char *what)
{
    const QString fallback = key.defaultValue;
    if (!Preferences::isOpen())
        return fallback;
    const QString configured = Preferences::instance().get(key).trimmed();
    if (isPlainHost(configured))
        return configured;
    QMutexLocker lock(&s_mutex);
    // lastWarned starts empty, so a blank setting falls back silently. A bad value warns once and
    // stays quiet until a different bad value appears.
    if (lastWarned != configured) {
        lastWarned = configured;
        qWarning().noquote() << "api config: ignoring" << what << configured.left(80) << "(not a host name); using"
                             << fallback;
    }
    return fallback;
}

QUrl withoutTrailingSlash(QUrl url)
{
    if (!url.isEmpty()) {
        QString path = url.path();
        while (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        url.setPath(path);
    }
    return url;
}
} // namespace

QString ApiConfig::host()
{
    return checkedHost(PrefKeys::apiHost, s_lastWarned, "backend host");
}

QUrl ApiConfig::baseUrl()
{
    {
        // The lock lives in an inner scope and is released before host() runs, because checkedHost
        // may lock s_mutex again and QMutex is not recursive.
        QMutexLocker lock(&s_mutex);
        if (!s_override.isEmpty())
            return s_override;
    }
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host());
    url.setPath(QStringLiteral("/api"));
    return url;
}

void ApiConfig::setBaseUrlOverride(const QUrl &url)
{
    QMutexLocker lock(&s_mutex);
    s_override = withoutTrailingSlash(url);
}

bool ApiConfig::useLoopbackBackend(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const QHostAddress host(url.host());
    // Accepts "localhost" by name in any case, or a literal loopback address; for other names
    // QHostAddress stays null.
    const bool loopback = url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || (!host.isNull() && host.isLoopback());
    // An address carrying a user name or password is refused as well.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || !loopback
        || !url.userInfo().isEmpty()) {
        qWarning().noquote() << "api config: ignoring the loopback backend" << address.left(80)
                             << "(not an http(s) address on this machine)";
        return false;
    }
    setBaseUrlOverride(url);
    return true;
}

QString ApiConfig::address(const QString &path)
{
    return baseUrl().toString() + path;
}

QString ApiConfig::visionApiHost()
{
    return checkedHost(PrefKeys::visionApiHost, s_visionLastWarned, "vision API host");
}

QUrl ApiConfig::visionApiBaseUrl()
{
    {
        // The lock is scoped the same way as in baseUrl(), since visionApiHost() may take s_mutex.
        QMutexLocker lock(&s_mutex);
        if (!s_visionOverride.isEmpty())
            return s_visionOverride;
    }
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(visionApiHost());
    return url;
}

void ApiConfig::setVisionApiBaseUrlOverride(const QUrl &url)
{
    QMutexLocker lock(&s_mutex);
    s_visionOverride = withoutTrailingSlash(url);
}

QString ApiConfig::visionChatCompletions()
{
    // The chat path is appended to the base, which carries no path of its own unless an override
    // provides one.
    return visionApiBaseUrl().toString() + QStringLiteral("/chat/completions");
}
