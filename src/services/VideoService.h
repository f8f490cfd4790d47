#pragma once

#include "models/Video.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class HttpClient;

// The backend's video catalogue. The last good reply is kept in the
// preference store and answers for one hour without a request; when the
// backend cannot be reached, it answers however old it is.
class VideoService : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds connectTimeout{10000};
    static constexpr std::chrono::milliseconds receiveTimeout{15000};
    static constexpr qint64 cacheTtlMs = 60 * 60 * 1000;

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

    // The stored catalogue; none when a key is missing, the text does not
    // read, or (unless `ignoreTtl`) it is more than an hour old. A stored time
    // in the future counts as fresh.
    std::optional<VideoCatalog> _loadFromCache(bool ignoreTtl = false) const;
    // Stores `catalog` with the current time.
    void _saveToCache(const VideoCatalog &catalog);

    // A video address as the card plays it: one starting with "http" as it
    // is, anything else as a path on the backend host ("https://" + host +
    // path, without "/api").
    static QString _fullVideoUrl(const QString &videoUrl);
    // _fullVideoUrl() when it is a valid http or https address with a host;
    // otherwise none, with the reason in `why`.
    static std::optional<QUrl> playableUrl(const QString &videoUrl, QString *why = nullptr);

    HttpClient &client() const { return *m_client; }

private:
    HttpClient *m_client = nullptr;
};
