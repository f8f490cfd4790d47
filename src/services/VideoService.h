#pragma once

#include "models/Video.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QPromise>

#include <chrono>
#include <memory>
#include <optional>

class HttpClient;

// The backend's video catalogue. The last good reply is kept in a file of its
// own in the profile's app-support folder ("video_catalog_cache.json", never
// in the preferences, which every setting rewrites) and answers for one hour
// without a request; when the backend cannot be reached, it answers however
// old it is. The file is read and written off the UI thread; a catalogue
// larger than the cap is neither fetched nor kept.
class VideoService : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds connectTimeout{10000};
    static constexpr std::chrono::milliseconds receiveTimeout{15000};
    static constexpr qint64 cacheTtlMs = 60 * 60 * 1000;
    // The whole exchange, and the largest catalogue taken (and kept).
    static constexpr std::chrono::milliseconds deadline{60000};
    static constexpr qint64 maxCatalogBytes = 8LL * 1024 * 1024;
    // The stored copy's own wrapping around the catalogue text.
    static constexpr qint64 storeOverheadBytes = 64;

    explicit VideoService(QObject *parent = nullptr);
    ~VideoService() override;

    // The process-wide service, made on first use.
    static VideoService &instance();

    // The catalogue: the stored one while it is fresh, else the backend's
    // (GET ApiPaths::videoCatalog, no authorisation), stored on success. A 404
    // gives an empty catalogue and leaves the store alone. Any other failure
    // gives the stored catalogue of any age, else fails with the client's
    // HttpError, or with a FormatError for a reply of the wrong shape.
    QFuture<VideoCatalog> fetchCatalog();

    // The stored catalogue; none when there is no file, it does not read, it
    // is larger than the cap, or (unless `ignoreTtl`) it is more than an hour
    // old. A stored time in the future counts as fresh. Reads the file on the
    // calling thread.
    std::optional<VideoCatalog> loadFromCache(bool ignoreTtl = false) const;
    // Stores `catalog` with the current time (atomically; a catalogue over the
    // cap is not stored). Writes on the calling thread; false when nothing
    // was stored.
    bool saveToCache(const VideoCatalog &catalog);
    // The file of the stored catalogue.
    static QString cacheFilePath();
    // Older versions kept the catalogue in the preferences; it goes from there.
    static void dropPreferenceCache();

    // A video address as the card plays it: one starting with "http" as it
    // is, anything else as a path on the backend host ("https://" + host +
    // path, without "/api").
    static QString fullVideoUrl(const QString &videoUrl);
    // fullVideoUrl() when it is a valid http or https address with a host;
    // otherwise none, with the reason in `why`.
    static std::optional<QUrl> playableUrl(const QString &videoUrl, QString *why = nullptr);

    HttpClient &client() const { return *m_client; }

private:
    struct Stored
    {
        qint64 savedAtMs = 0;
        VideoCatalog catalog;
    };
    // Any thread.
    static std::optional<Stored> readStore(const QString &path);
    static bool writeStore(const QString &path, const VideoCatalog &catalog, qint64 savedAtMs);
    static bool isFresh(qint64 savedAtMs);
    void fetchFromBackend(const std::shared_ptr<QPromise<VideoCatalog>> &promise, std::optional<Stored> stored);

    HttpClient *m_client = nullptr;
};
