/*
 * Runs the update check and turns every ending into words for the learner. check() sends a GET to
 * the update-check address with this build's version and platform as the query. When the reply
 * finishes, it fills a promise with outcomeOf's verdict: a parsed result, or a failure sentence.
 * checkForUpdate and checkOnce keep only the result. checkOnceWithReason runs the check on a
 * throwaway service. Each client waits at most 8 s to connect or receive and 30 s in all, and
 * takes at most 1 MiB.
 */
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
// Suffix for failures that are not the learner's network to fix.
const QString retryLater = QStringLiteral("请稍后点“重新检查”。");

// Time-outs in any phase share one message and a bad certificate has its own; every other kind
// gets the "could not connect" text.
QString networkFailureText(const HttpError &error)
{
    switch (error.kind()) {
    case HttpError::Kind::connectTimeout:
    case HttpError::Kind::sendTimeout:
    case HttpError::Kind::receiveTimeout:
        return QStringLiteral("更新服务器没有及时答复。请检查网络连接后点“重新检查”。");
    case HttpError::Kind::badCertificate:
        return QStringLiteral("更新服务器的证书异常，连接已中止。") + retryLater;
    default:
        return QStringLiteral("没有连上更新服务器。请检查网络连接后点“重新检查”。");
    }
}

// A status of 503 gets the server-error wording with "HTTP 503"; a 404 gets the "no update
// information" wording with "HTTP 404".
QString statusFailureText(int status)
{
    if (status >= 500)
        return QStringLiteral("更新服务器出错（HTTP %1），不是您的网络问题。").arg(status) + retryLater;
    return QStringLiteral("更新服务器没有给出更新信息（HTTP %1）。").arg(status) + retryLater;
}

const QString unreadableText = QStringLiteral("更新服务器的答复无法读取。") + retryLater;

// Checks run in order: a failed future, then a status other than 200, then JSON syntax, then
// shape. Only a 200 whose body is an object that fromCheckApi accepts yields a result with an
// empty failure.
UpdateCheckOutcome outcomeOf(QFuture<HttpResponse> reply)
{
    if (const auto failure = futureFailure(reply)) {
        qDebug().noquote() << "update check failed:" << failureText(failure);
        try {
            // Rethrown only to sort the failure by its exception type.
            std::rethrow_exception(failure);
        } catch (const HttpError &error) {
            // The server did answer, so the text names its status rather than the network.
            if (error.hasResponse())
                return {std::nullopt, statusFailureText(error.status())};
            return {std::nullopt, networkFailureText(error)};
        } catch (...) {
            return {std::nullopt, QStringLiteral("没有连上更新服务器。请检查网络连接后点“重新检查”。")};
        }
    }
    const HttpResponse response = reply.result();
    // A 204 or 304 also lands here as a status failure.
    if (response.status != 200)
        return {std::nullopt, statusFailureText(response.status)};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {std::nullopt, unreadableText};
    std::optional<UpdateCheckResult> result = UpdateCheckResult::fromCheckApi(document.object());
    if (!result)
        return {std::nullopt, unreadableText};
    return {result, {}};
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
    return check().then([](const UpdateCheckOutcome &outcome) { return outcome.result; });
}

QFuture<UpdateCheckOutcome> UpdateService::check()
{
    // Shared so the completion callback keeps the promise alive after check() returns.
    auto promise = std::make_shared<QPromise<UpdateCheckOutcome>>();
    promise->start();
    HttpRequestOptions options;
    options.query = {{QStringLiteral("version"), reportedVersion}, {QStringLiteral("platform"), reportedPlatform()}};
    whenFinished(m_client->get(ApiConfig::updateCheck(), options), this, [promise](QFuture<HttpResponse> reply) {
        // Failures become outcomes here, not a failed future, so callers read `failure` instead of
        // catching.
        promise->addResult(outcomeOf(reply));
        promise->finish();
    });
    return promise->future();
}

QFuture<std::optional<UpdateCheckResult>> UpdateService::checkOnce()
{
    return checkOnceWithReason().then([](const UpdateCheckOutcome &outcome) { return outcome.result; });
}

QFuture<UpdateCheckOutcome> UpdateService::checkOnceWithReason()
{
    // Has no parent; its lifetime ends only through the deleteLater below.
    auto *service = new UpdateService();
    const auto checked = service->check();
    // Deferred, so the service is not destroyed while its own callback is still running; the
    // caller still gets the same future.
    whenFinished(checked, service, [service](auto) { service->deleteLater(); });
    return checked;
}
