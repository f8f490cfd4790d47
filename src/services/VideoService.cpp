#include "services/VideoService.h"

#include "core/Clock.h"
#include "core/Preferences.h"
#include "models/StudyPlan.h"
#include "services/ApiConfig.h"
#include "services/HttpClient.h"
#include "utils/FutureWatch.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPromise>

#include <memory>

namespace {

// The reply as a catalogue; a reply of the wrong shape becomes a FormatError,
// which the page shows as a data format problem.
VideoCatalog catalogOf(const HttpResponse &response)
{
    try {
        return VideoCatalog::fromJsonText(response.body);
    } catch (const JsonRecordError &error) {
        qWarning().noquote() << "video catalogue: reply skipped:" << error.what();
        throw FormatError(QString::fromUtf8(error.what()));
    }
}

bool isNotFound(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError &error) {
        return error.kind() == HttpError::Kind::badResponse && error.status() == 404;
    } catch (...) {
        return false;
    }
}

} // namespace

VideoService::VideoService(QObject *parent)
    : QObject(parent)
    , m_client(new HttpClient(ApiConfig::baseUrl(), this))
{
    m_client->setConnectTimeout(connectTimeout);
    m_client->setReceiveTimeout(receiveTimeout);
}

VideoService::~VideoService() = default;

VideoService &VideoService::instance()
{
    // Owned by the application, so its network client goes before Qt does.
    static VideoService *service = new VideoService(QCoreApplication::instance());
    return *service;
}

QFuture<VideoCatalog> VideoService::fetchCatalog()
{
    if (auto fresh = _loadFromCache())
        return QtFuture::makeReadyFuture(*fresh);

    auto promise = std::make_shared<QPromise<VideoCatalog>>();
    promise->start();
    // The full address, so a host changed since start-up applies at once.
    whenFinished(m_client->get(ApiConfig::videoCatalog()), this, [this, promise](QFuture<HttpResponse> reply) {
        std::exception_ptr failure = futureFailure(reply);
        if (!failure) {
            try {
                const VideoCatalog catalog = catalogOf(reply.result());
                _saveToCache(catalog);
                promise->addResult(catalog);
                promise->finish();
                return;
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (isNotFound(failure)) {
            promise->addResult(VideoCatalog{});
            promise->finish();
            return;
        }
        if (auto stored = _loadFromCache(true)) {
            qInfo().noquote() << "video catalogue: using the stored copy:" << failureText(failure);
            promise->addResult(*stored);
            promise->finish();
            return;
        }
        failPromise(*promise, failure);
    });
    return promise->future();
}

std::optional<VideoCatalog> VideoService::_loadFromCache(bool ignoreTtl) const
{
    if (!Preferences::isOpen())
        return std::nullopt;
    const Preferences &prefs = Preferences::instance();
    if (!prefs.contains(PrefKeys::videoCatalogCache) || !prefs.contains(PrefKeys::videoCatalogCacheTime))
        return std::nullopt;
    bool timeReadable = false;
    const qint64 savedAt = prefs.rawText(PrefKeys::videoCatalogCacheTime.name).trimmed().toLongLong(&timeReadable);
    if (!timeReadable)
        return std::nullopt;
    if (!ignoreTtl) {
        const double ageHours = double(Clock::current().nowMs() - savedAt) / double(cacheTtlMs);
        if (ageHours > 1.0)
            return std::nullopt;
    }
    try {
        return VideoCatalog::fromJsonText(prefs.get(PrefKeys::videoCatalogCache).toUtf8());
    } catch (const JsonRecordError &error) {
        qWarning().noquote() << "video catalogue: stored copy unreadable:" << error.what();
        return std::nullopt;
    }
}

void VideoService::_saveToCache(const VideoCatalog &catalog)
{
    if (!Preferences::isOpen())
        return;
    Preferences &prefs = Preferences::instance();
    prefs.set(PrefKeys::videoCatalogCache, catalog.toJson());
    prefs.set(PrefKeys::videoCatalogCacheTime, Clock::current().nowMs());
}

QString VideoService::_fullVideoUrl(const QString &videoUrl)
{
    if (videoUrl.startsWith(QLatin1String("http")))
        return videoUrl;
    // The backend's own scheme, host and port, without its "/api" path.
    const QUrl root = ApiConfig::baseUrl().adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    const QString prefix = root.toString(QUrl::StripTrailingSlash);
    if (videoUrl.startsWith(QLatin1Char('/')))
        return prefix + videoUrl;
    return prefix + QLatin1Char('/') + videoUrl;
}

std::optional<QUrl> VideoService::playableUrl(const QString &videoUrl, QString *why)
{
    const QString given = videoUrl.trimmed();
    const QString full = _fullVideoUrl(given);
    const QUrl url(full, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // "file:…" or "rtsp:…" would otherwise pass as a path on the backend host.
    const QString givenScheme = QUrl(given).scheme().toLower();
    QString reason;
    if (given.isEmpty())
        reason = QStringLiteral("the video has no address");
    else if (!givenScheme.isEmpty() && givenScheme != u"http" && givenScheme != u"https")
        reason = QStringLiteral("only http and https addresses are played: ") + given.left(200);
    else if (!url.isValid())
        reason = QStringLiteral("not a valid address: ") + full.left(200);
    else if (scheme != u"http" && scheme != u"https")
        reason = QStringLiteral("only http and https addresses are played: ") + full.left(200);
    else if (url.host().isEmpty())
        reason = QStringLiteral("the address has no host: ") + full.left(200);
    if (reason.isEmpty())
        return url;
    if (why)
        *why = reason;
    return std::nullopt;
}
