#include "services/ApiConfig.h"

#include "core/Preferences.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex s_mutex;
QUrl s_override;
QString s_lastWarned;

bool isPlainHost(const QString &host)
{
    if (host.isEmpty())
        return false;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}
} // namespace

QString ApiConfig::host()
{
    const QString fallback = PrefKeys::apiHost.defaultValue;
    if (!Preferences::isOpen())
        return fallback;
    const QString configured = Preferences::instance().get(PrefKeys::apiHost).trimmed();
    if (isPlainHost(configured))
        return configured;
    QMutexLocker lock(&s_mutex);
    if (s_lastWarned != configured) {
        s_lastWarned = configured;
        qWarning().noquote() << "api config: ignoring backend host" << configured.left(80) << "(not a host name); using"
                             << fallback;
    }
    return fallback;
}

QUrl ApiConfig::baseUrl()
{
    {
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
    s_override = url;
    if (!s_override.isEmpty()) {
        QString path = s_override.path();
        while (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        s_override.setPath(path);
    }
}

QString ApiConfig::address(const QString &path)
{
    return baseUrl().toString() + path;
}
