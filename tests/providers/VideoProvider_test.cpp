/*
 * Tests VideoProvider over a VideoService whose catalog requests go to the fake backend. It covers
 * the empty starting state, the loading flag around a catalog load, ignoring a load while one
 * runs, the error text chosen for each kind of failure, filtering by category and watched marks.
 * The catalog helper builds a three-video, three-category answer, and ids reduces a video list to
 * its ids so that results compare as string lists.
 */
#include "core/Preferences.h"
#include "providers/VideoProvider.h"
#include "services/ApiConfig.h"
#include "services/VideoService.h"
#include "support/BackendTest.h"
#include "support/FakeBackend.h"
#include "support/FakeClock.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

namespace {

const QString catalogPath = QStringLiteral("/api/video/catalog");

// Videos a and c are daily and b is movie, and news has no video. Filtering can therefore give
// two, zero or all three results.
QJsonObject catalog()
{
    auto video = [](const char *id, const char *category) {
        return QJsonObject{{QStringLiteral("id"), QString::fromLatin1(id)},
                           {QStringLiteral("category"), QString::fromLatin1(category)}};
    };
    return QJsonObject{
        {QStringLiteral("videos"), QJsonArray{video("a", "daily"), video("b", "movie"), video("c", "daily")}},
        {QStringLiteral("categories"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("daily")}},
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("movie")}},
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("news")}}}},
    };
}

QStringList ids(const QList<VideoMeta> &videos)
{
    QStringList out;
    for (const VideoMeta &v : videos)
        out.append(v.id);
    return out;
}

class VideoProviderTest : public BackendTest
{
protected:
    // Waits for the provider's load with 20000 passed to await as the wait limit.
    void load() { await(provider.loadCatalog(), 20000); }

    // Advanced by the failure test to age the stored catalog copy.
    FakeClock clock;
    VideoService service;
    // Declared after service, so the service is built first and destroyed last, outliving the
    // provider that points to it.
    VideoProvider provider{&service};
};

} // namespace

TEST_F(VideoProviderTest, StartsEmptyOnAll)
{
    EXPECT_TRUE(provider.videos().isEmpty());
    EXPECT_TRUE(provider.categories().isEmpty());
    EXPECT_FALSE(provider.isLoading());
    EXPECT_TRUE(provider.errorText().isEmpty());
    EXPECT_EQ(provider.selectedCategory(), QStringLiteral("all"));
    EXPECT_EQ(backend.requestCount(), 0);
}

TEST_F(VideoProviderTest, LoadingNotifiesOnStartAndEndAndFillsTheLists)
{
    backend.on("GET", catalogPath, FakeReply::json(catalog()));
    QList<bool> loadingSeen;
    QObject context;
    QObject::connect(&provider, &VideoProvider::changed, &context, [&] { loadingSeen.append(provider.isLoading()); });
    load();
    // There are exactly two emissions: one when loading starts, with isLoading true, and one when
    // it ends, with isLoading false.
    EXPECT_EQ(loadingSeen, (QList<bool>{true, false}));
    EXPECT_EQ(ids(provider.videos()), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(provider.categories().size(), 3);
    EXPECT_TRUE(provider.errorText().isEmpty());
}

TEST_F(VideoProviderTest, ACallWhileLoadingIsIgnored)
{
    // The 200 delay keeps the first load running while the second call is made.
    backend.on("GET", catalogPath, FakeReply::json(catalog()).after(200));
    QFuture<void> first = provider.loadCatalog();
    QSignalSpy changes(&provider, &VideoProvider::changed);
    QFuture<void> second = provider.loadCatalog();
    // The ignored call returns a future that has already finished, emits nothing and sends no
    // request. The backend sees only the first load's request.
    EXPECT_TRUE(second.isFinished());
    EXPECT_EQ(changes.count(), 0);
    await(first, 20000);
    EXPECT_EQ(backend.requestCount(), 1);
}

TEST_F(VideoProviderTest, AFailureSetsTheFriendlyTextAndKeepsTheLists)
{
    backend.on("GET", catalogPath, FakeReply::json(catalog()));
    load();
    // The next load goes to the backend: the stored copy is too old by then,
    // and without it the failure stands.
    clock.advanceSecs(2 * 60 * 60);
    QFile::remove(VideoService::cacheFilePath());
    // A 500 reply is a failure kind with its own text. The 418 in the next test has no such text
    // and gets the fallback instead.
    backend.on("GET", catalogPath, FakeReply::empty(500));
    load();
    EXPECT_EQ(provider.errorText(), QStringLiteral("服务器繁忙，请稍后重试"));
    // The lists from the earlier successful load survive the failed one.
    EXPECT_EQ(ids(provider.videos()), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(provider.categories().size(), 3);
    EXPECT_FALSE(provider.isLoading());

    // Starting a load clears the error text.
    backend.on("GET", catalogPath, FakeReply::json(catalog()).after(200));
    QFuture<void> retry = provider.loadCatalog();
    // Checked before awaiting, while the delayed retry is still running, so the text is cleared at
    // the start of the load and not only at its end.
    EXPECT_TRUE(provider.errorText().isEmpty());
    await(retry, 20000);
    EXPECT_TRUE(provider.errorText().isEmpty());
}

TEST_F(VideoProviderTest, AFailureOfNoKnownKindUsesTheFallbackText)
{
    backend.on("GET", catalogPath, FakeReply::empty(418));
    load();
    EXPECT_EQ(provider.errorText(), QStringLiteral("视频加载失败，请稍后重试"));
}

TEST_F(VideoProviderTest, FiltersBySelectedCategoryAndNotifiesOnlyOnAChange)
{
    backend.on("GET", catalogPath, FakeReply::json(catalog()));
    load();
    QSignalSpy changes(&provider, &VideoProvider::changed);
    // Each change of selection emits once, and selecting the current category again emits nothing.
    // The three distinct changes (daily, news, all) give a count of 3.
    provider.setSelectedCategory(QStringLiteral("daily"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(ids(provider.filteredVideos()), (QStringList{"a", "c"}));
    provider.setSelectedCategory(QStringLiteral("daily"));
    EXPECT_EQ(changes.count(), 1);
    provider.setSelectedCategory(QStringLiteral("news"));
    // news is a listed category with no videos, so the filter is empty rather than falling back to
    // all.
    EXPECT_TRUE(provider.filteredVideos().isEmpty());
    // all is the starting selection and matches every video in load order.
    provider.setSelectedCategory(QStringLiteral("all"));
    EXPECT_EQ(ids(provider.filteredVideos()), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(VideoProviderTest, MarkWatchedNotifiesEveryTime)
{
    QSignalSpy changes(&provider, &VideoProvider::changed);
    // The provider emits even when the id is already watched, while watchedIds holds the id once.
    provider.markWatched(QStringLiteral("a"));
    provider.markWatched(QStringLiteral("a"));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(provider.watchedIds(), QSet<QString>{QStringLiteral("a")});
}
