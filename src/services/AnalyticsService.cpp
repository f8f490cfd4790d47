/*
 * Sends the usage ping. It reads or creates the installation id in the preferences, then posts it
 * with the platform and the app version through a one-off HttpClient. The returned future finishes
 * once the exchange ends, whether or not the ping succeeded.
 */
#include "services/AnalyticsService.h"

#include "core/Preferences.h"
#include "services/ApiConfig.h"
#include "services/HttpClient.h"
#include "utils/FutureWatch.h"

#include <QDebug>
#include <QJsonObject>
#include <QPromise>
#include <QRandomGenerator>

#include <memory>

QString AnalyticsService::generateId()
{
    // The alphabet has 36 characters, so bounded(36) returns 0 to 35, and every draw is a valid
    // index.
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    QString id;
    id.reserve(16);
    for (int i = 0; i < 16; ++i)
        id.append(alphabet.at(int(QRandomGenerator::global()->bounded(quint32(alphabet.size())))));
    return id;
}

QString AnalyticsService::deviceId()
{
    auto &prefs = Preferences::instance();
    QString id = prefs.get(PrefKeys::analyticsDeviceId);
    // An id is generated and stored only when none is stored yet; later calls return the same id.
    if (id.isEmpty()) {
        id = generateId();
        prefs.set(PrefKeys::analyticsDeviceId, id);
    }
    return id;
}

QFuture<void> AnalyticsService::ping()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const QFuture<void> done = promise->future();
    // Without an open preference store there is no id to report, so the future finishes without
    // posting anything.
    if (!Preferences::isOpen()) {
        promise->finish();
        return done;
    }

    const QJsonObject body{
        {QStringLiteral("device_id"), deviceId()},
        {QStringLiteral("platform"), QStringLiteral("desktop")},
        {QStringLiteral("app_version"), appVersion},
    };
    // A client of its own without time-outs; it goes once the reply is in.
    auto *client = new HttpClient();
    client->setConnectTimeout(std::chrono::milliseconds(0));
    client->setReceiveTimeout(std::chrono::milliseconds(0));
    // No pause limits, but the exchange as a whole ends; the reply is not read.
    client->setDeadline(std::chrono::seconds(60));
    // Caps the reply at 64 KiB.
    client->setMaxReplyBytes(64 * 1024);
    // The client serves as the callback's context and is deleted in the callback. The promise is
    // finished on every path; a failure is only logged at debug level.
    whenFinished(client->post(ApiConfig::analyticsPing(), body), client,
                 [client, promise](QFuture<HttpResponse> reply) {
                     if (const auto failure = futureFailure(reply))
                         qDebug().noquote() << "usage ping not sent:" << failureText(failure);
                     client->deleteLater();
                     promise->finish();
                 });
    return done;
}
