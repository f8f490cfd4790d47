/*
 * Serves the video catalogue from a JSON file cache or from the backend. fetchCatalog reads the
 * file on the work pool and answers from it while fresh; otherwise it hands any stored copy to
 * fetchFromBackend. That parses the reply, writes the new copy on the work pool and answers once
 * the write ends. A 404 answers an empty catalogue; other failures fall back to the stored copy of
 * any age, else fail the promise. The file holds {"saved_at_ms":…,"catalog":…}, and the address
 * helpers resolve relative video paths against the backend root, allowing only http and https.
 */
#include "services/VideoService.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/LocalFileRead.h"
#include "core/Preferences.h"
#include "core/WorkPool.h"
#include "models/StudyPlan.h"
#include "services/ApiConfig.h"
#include "services/HttpClient.h"
#include "utils/FutureWatch.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPromise>
#include <QSaveFile>
#include <QtConcurrent>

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
        // The FormatError is caught by fetchFromBackend's catch-all, so a malformed reply follows
        // the same fallback rules as a network failure.
        throw FormatError(QString::fromUtf8(error.what()));
    }
}

// Only a badResponse with status 404 counts; a time-out or a 500 does not.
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
    // 10 s to connect, 15 s per receive, 60 s for the whole exchange, and at most 8 MiB of reply.
    m_client->setConnectTimeout(connectTimeout);
    m_client->setReceiveTimeout(receiveTimeout);
    m_client->setDeadline(deadline);
    m_client->setMaxReplyBytes(maxCatalogBytes);
    // Returns at once when no preference store is open or neither old key exists.
    dropPreferenceCache();
}

VideoService::~VideoService() = default;

VideoService &VideoService::instance()
{
    // Owned by the application, so its network client goes before Qt does.
    static VideoService *service = new VideoService(QCoreApplication::instance());
    return *service;
}

QString VideoService::cacheFilePath()
{
    return AppPaths::appSupportFile(QStringLiteral("video_catalog_cache.json"));
}

void VideoService::dropPreferenceCache()
{
    if (!Preferences::isOpen())
        return;
    Preferences &prefs = Preferences::instance();
    // Either key alone is enough to trigger the cleanup, so a store holding only one of them is
    // still cleared.
    if (!prefs.contains(PrefKeys::videoCatalogCache) && !prefs.contains(PrefKeys::videoCatalogCacheTime))
        return;
    // A cache, not data: the next fetch fills the file.
    prefs.remove(PrefKeys::videoCatalogCache);
    prefs.remove(PrefKeys::videoCatalogCacheTime);
    qInfo() << "video catalogue: the copy kept in the preferences by an older version was dropped";
}

QFuture<VideoCatalog> VideoService::fetchCatalog()
{
    auto promise = std::make_shared<QPromise<VideoCatalog>>();
    promise->start();
    const QString path = cacheFilePath();
    // The path is computed on the calling thread; only the file read runs on the work pool.
    whenFinished(QtConcurrent::run(&WorkPool::instance(), [path] { return readStore(path); }), this,
                 [this, promise](QFuture<std::optional<Stored>> read) {
                     // A read that threw counts the same as having no stored copy.
                     std::optional<Stored> stored = futureFailure(read) ? std::nullopt : read.result();
                     if (stored && isFresh(stored->savedAtMs)) {
                         promise->addResult(stored->catalog);
                         promise->finish();
                         return;
                     }
                     // A stale copy is passed on as the fallback for a failed request.
                     fetchFromBackend(promise, std::move(stored));
                 });
    return promise->future();
}

void VideoService::fetchFromBackend(const std::shared_ptr<QPromise<VideoCatalog>> &promise,
                                    std::optional<Stored> stored)
{
    // The full address, so a host changed since start-up applies at once.
    whenFinished(m_client->get(ApiConfig::videoCatalog()), this,
                 [this, promise, stored = std::move(stored)](QFuture<HttpResponse> reply) {
                     std::exception_ptr failure = futureFailure(reply);
                     if (!failure) {
                         try {
                             // Anything thrown while parsing is caught below and joins the failure
                             // path.
                             const VideoCatalog catalog = catalogOf(reply.result());
                             const QString path = cacheFilePath();
                             const qint64 now = Clock::current().nowMs();
                             // Answered once the copy is written, so the next call finds it.
                             whenFinished(
                                 QtConcurrent::run(&WorkPool::instance(),
                                                   [path, catalog, now] { return writeStore(path, catalog, now); }),
                                 this, [promise, catalog](QFuture<bool>) {
                                     // Answered whether or not the write succeeded; the bool is
                                     // not consulted.
                                     promise->addResult(catalog);
                                     promise->finish();
                                 });
                             return;
                         } catch (...) {
                             failure = std::current_exception();
                         }
                     }
                     // A 404 wins over any stored copy and writes nothing, so the file keeps its
                     // previous contents.
                     if (isNotFound(failure)) {
                         promise->addResult(VideoCatalog{});
                         promise->finish();
                         return;
                     }
                     // Reached for time-outs, server errors and malformed replies alike.
                     if (stored) {
                         qInfo().noquote() << "video catalogue: using the stored copy:" << failureText(failure);
                         promise->addResult(stored->catalog);
                         promise->finish();
                         return;
                     }
                     // No stored copy: the promise fails with the HttpError or FormatError.
                     failPromise(*promise, failure);
                 });
}

bool VideoService::isFresh(qint64 savedAtMs)
{
    // cacheTtlMs is 3,600,000. Saved 30 min ago gives 0.5 and is fresh; exactly 60 min gives 1.0
    // and is still fresh; 61 min gives about 1.017 and is stale. A future time gives a negative
    // ratio and so counts as fresh.
    const double ageHours = double(Clock::current().nowMs() - savedAtMs) / double(cacheTtlMs);
    return ageHours <= 1.0;
}

std::optional<VideoCatalog> VideoService::loadFromCache(bool ignoreTtl) const
{
    const std::optional<Stored> stored = readStore(cacheFilePath());
    if (!stored || (!ignoreTtl && !isFresh(stored->savedAtMs)))
        return std::nullopt;
    return stored->catalog;
}

bool VideoService::saveToCache(const VideoCatalog &catalog)
{
    return writeStore(cacheFilePath(), catalog, Clock::current().nowMs());
}

std::optional<VideoService::Stored> VideoService::readStore(const QString &path)
{
    const QFileInfo info(path);
    // A dangling link reports not existing but is still a link, so it reaches the rejection and
    // its warning instead of passing silently as absent.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    // Only a plain file of a sane size: never a link (the app writes none), a
    // pipe, a device or a giant.
    const LocalFileRead::Result read = info.isSymLink()
        ? LocalFileRead::Result{{}, QStringLiteral("a symbolic link")}
        : LocalFileRead::readRegular(path, maxCatalogBytes + storeOverheadBytes);
    if (!read.ok()) {
        qWarning().noquote() << "video catalogue: stored copy skipped (" << read.error << "):" << path;
        return std::nullopt;
    }
    const QByteArray &bytes = read.bytes;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // An unparsable document yields an empty object, so both values come back undefined and the
    // single check below rejects it either way.
    const QJsonObject root = document.object();
    const QJsonValue savedAt = root.value(QLatin1String("saved_at_ms"));
    const QJsonValue catalog = root.value(QLatin1String("catalog"));
    if (error.error != QJsonParseError::NoError || !savedAt.isDouble() || !catalog.isObject()) {
        qWarning().noquote() << "video catalogue: stored copy unreadable:" << path;
        return std::nullopt;
    }
    try {
        // The time is stored as a JSON number, read as a double and truncated; fromJson may still
        // reject the catalogue's shape.
        return Stored{qint64(savedAt.toDouble()), VideoCatalog::fromJson(catalog.toObject())};
    } catch (const JsonRecordError &failure) {
        qWarning().noquote() << "video catalogue: stored copy unreadable:" << failure.what();
        return std::nullopt;
    }
}

bool VideoService::writeStore(const QString &path, const VideoCatalog &catalog, qint64 savedAtMs)
{
    const QByteArray text = catalog.toJson().toUtf8();
    // Checked before touching the file. An oversized catalogue also deletes the old copy, leaving
    // no stored catalogue at all.
    if (text.size() > maxCatalogBytes) {
        qWarning().noquote() << "video catalogue: not stored, larger than" << maxCatalogBytes << "bytes";
        QFile::remove(path);
        return false;
    }
    // A link (or a pipe) in its place goes first: writing through it would
    // replace whatever it points to.
    const QFileInfo info(path);
    // If the link or special file cannot be removed, nothing is written.
    if ((info.isSymLink() || (info.exists() && !info.isFile())) && !QFile::remove(path)) {
        qWarning().noquote() << "video catalogue: cannot store a copy, something else is in its place:" << path;
        return false;
    }
    // QSaveFile writes beside the target and replaces it on commit, so a reader never sees half a
    // file and a failed write leaves the old copy.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "video catalogue: cannot store a copy:" << file.errorString();
        return false;
    }
    // The wrapping is 27 bytes plus the digits (13 for today's milliseconds), well under
    // storeOverheadBytes, so any stored file fits readStore's limit.
    file.write(QByteArrayLiteral("{\"saved_at_ms\":") + QByteArray::number(savedAtMs)
               + QByteArrayLiteral(",\"catalog\":"));
    file.write(text);
    file.write(QByteArrayLiteral("}"));
    if (!file.commit()) {
        qWarning().noquote() << "video catalogue: cannot store a copy:" << file.errorString();
        return false;
    }
    return true;
}

QString VideoService::fullVideoUrl(const QString &videoUrl)
{
    // Any string with these four leading letters passes unchanged; playableUrl checks the scheme
    // afterwards.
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
    // Trimmed so leading spaces neither hide a scheme nor count as a path.
    const QString given = videoUrl.trimmed();
    const QString full = fullVideoUrl(given);
    const QUrl url(full, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // "file:…" or "rtsp:…" would otherwise pass as a path on the backend host.
    const QString givenScheme = QUrl(given).scheme().toLower();
    QString reason;
    // The first matching check sets the reason; the given address's scheme is tested before the
    // built one, because prefixing would hide it.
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
    // `why` is written only on rejection.
    if (why)
        *why = reason;
    return std::nullopt;
}
