#include "services/UpdateService.h"

#include "services/ApiConfig.h"
#include "services/HttpClient.h"
#include "utils/FutureWatch.h"

#include <QDebug>
#include <QJsonDocument>
#include <QPromise>
#include <QSysInfo>

#include <memory>

namespace {
std::optional<UpdateCheckResult> resultOf(QFuture<HttpResponse> reply)
{
    if (const auto failure = futureFailure(reply)) {
        qDebug().noquote() << "update check failed:" << failureText(failure);
        return std::nullopt;
    }
    const HttpResponse response = reply.result();
    if (response.status != 200)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return UpdateCheckResult::fromCheckApi(document.object());
}
} // namespace

QString UpdateService::reportedPlatform()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("linux");
#else
    return QSysInfo::kernelType();
#endif
}

UpdateService::UpdateService(QObject *parent)
    : QObject(parent)
    , m_client(new HttpClient(this))
{
    m_client->setConnectTimeout(std::chrono::milliseconds(timeoutMs));
    m_client->setReceiveTimeout(std::chrono::milliseconds(timeoutMs));
    // A decision, a changelog and an address.
    m_client->setDeadline(std::chrono::seconds(30));
    m_client->setMaxReplyBytes(1024 * 1024);
}

UpdateService::~UpdateService() = default;

QFuture<std::optional<UpdateCheckResult>> UpdateService::checkForUpdate()
{
    auto promise = std::make_shared<QPromise<std::optional<UpdateCheckResult>>>();
    promise->start();
    HttpRequestOptions options;
    options.query = {{QStringLiteral("version"), reportedVersion}, {QStringLiteral("platform"), reportedPlatform()}};
    whenFinished(m_client->get(ApiConfig::updateCheck(), options), this, [promise](QFuture<HttpResponse> reply) {
        promise->addResult(resultOf(reply));
        promise->finish();
    });
    return promise->future();
}

QFuture<std::optional<UpdateCheckResult>> UpdateService::checkOnce()
{
    auto *service = new UpdateService();
    const auto checked = service->checkForUpdate();
    whenFinished(checked, service, [service](auto) { service->deleteLater(); });
    return checked;
}
