#pragma once

#include "models/Video.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class VideoService;

// Root state holder of the video tab: the catalogue, its loading and error
// state, the selected category and the videos watched in this run. Starts
// empty and loads nothing at creation.
class VideoProvider : public QObject
{
    Q_OBJECT
public:
    static inline const QString allCategory = QStringLiteral("all");
    static inline const QString loadFallbackError = QStringLiteral("视频加载失败，请稍后重试");

    // `service` (not owned) defaults to the process-wide one.
    explicit VideoProvider(VideoService *service = nullptr, QObject *parent = nullptr);
    ~VideoProvider() override;

    const QList<VideoMeta> &videos() const { return m_videos; }
    const QList<VideoCategory> &categories() const { return m_categories; }
    bool isLoading() const { return m_loading; }
    // Empty while there is no error.
    QString errorText() const { return m_error; }
    QString selectedCategory() const { return m_category; }
    // Kept for this run only; nothing reads it back yet.
    const QSet<QString> &watchedIds() const { return m_watched; }

    // All videos for "all", else those of the selected category, in catalogue order.
    QList<VideoMeta> filteredVideos() const;

    // Fetches the catalogue and replaces both lists; on failure they stay and
    // the error text says why. Does nothing while a load runs (the future
    // then finishes at once). Never fails.
    QFuture<void> loadCatalog();
    // Notifies only when `id` differs from the selected one.
    void setSelectedCategory(const QString &id);
    // Notifies every time, also for an id already watched.
    void markWatched(const QString &id);

signals:
    void changed();

private:
    VideoService *m_service = nullptr;
    QList<VideoMeta> m_videos;
    QList<VideoCategory> m_categories;
    bool m_loading = false;
    QString m_error;
    QString m_category = allCategory;
    QSet<QString> m_watched;
};
