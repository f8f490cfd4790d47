/*
 * Holds the video tab's state: loadCatalog fetches through the service and replaces both lists or
 * sets the error text, filteredVideos reads them against the selected category, and every state
 * change emits changed.
 */
#include "providers/VideoProvider.h"

#include "services/ErrorText.h"
#include "services/VideoService.h"
#include "utils/FutureWatch.h"

#include <QPromise>

#include <memory>

VideoProvider::VideoProvider(VideoService *service, QObject *parent)
    : QObject(parent)
    , m_service(service ? service : &VideoService::instance())
{
}

VideoProvider::~VideoProvider() = default;

QList<VideoMeta> VideoProvider::filteredVideos() const
{
    if (m_category == allCategory)
        return m_videos;
    QList<VideoMeta> shown;
    for (const VideoMeta &video : m_videos) {
        if (video.category == m_category)
            shown.append(video);
    }
    return shown;
}

QFuture<void> VideoProvider::loadCatalog()
{
    // A call during a load does not wait for it: it gets an already finished future.
    if (m_loading)
        return QtFuture::makeReadyFuture();
    m_loading = true;
    m_error.clear();
    emit changed();

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    whenFinished(m_service->fetchCatalog(), this, [this, promise](QFuture<VideoCatalog> done) {
        if (const auto failure = futureFailure(done)) {
            m_error = friendlyError(failure, loadFallbackError);
        } else {
            const VideoCatalog catalog = done.result();
            m_videos = catalog.videos;
            m_categories = catalog.categories;
        }
        m_loading = false;
        emit changed();
        // Finished only after the state is written and changed emitted, so an awaiting caller sees
        // the result.
        promise->finish();
    });
    return promise->future();
}

void VideoProvider::setSelectedCategory(const QString &id)
{
    if (id == m_category)
        return;
    m_category = id;
    emit changed();
}

void VideoProvider::markWatched(const QString &id)
{
    m_watched.insert(id);
    emit changed();
}
