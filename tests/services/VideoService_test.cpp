#include "core/Preferences.h"
#include "services/ApiConfig.h"
#include "services/ErrorText.h"
#include "services/HttpClient.h"
#include "services/VideoService.h"
#include "support/FakeBackend.h"
#include "support/FakeClock.h"
#include "support/ParamName.h"
#include "support/TestEnv.h"
#include "utils/FutureWatch.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString catalogPath = QStringLiteral("/api/video/catalog");
constexpr qint64 hourMs = 60 * 60 * 1000;

QJsonObject video(const QString &id, const QString &category)
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("title_cn"), QString(QStringLiteral("视频 ") + id)},
        {QStringLiteral("category"), category},
        {QStringLiteral("video_url"), QString(QStringLiteral("/videos/") + id + QStringLiteral(".mp4"))}};
}

QJsonObject reply(const QJsonArray &videos)
{
    return QJsonObject{{QStringLiteral("videos"), videos},
                       {QStringLiteral("categories"),
                        QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("daily")},
                                               {QStringLiteral("label_cn"), QStringLiteral("日常")}}}}};
}

QStringList ids(const VideoCatalog &catalog)
{
    QStringList out;
    for (const VideoMeta &v : catalog.videos)
        out.append(v.id);
    return out;
}

class VideoServiceTest : public EnvTest
{
protected:
    void SetUp() override { ApiConfig::setBaseUrlOverride(backend.baseUrl()); }
    void TearDown() override { ApiConfig::setBaseUrlOverride({}); }

    // The outcome of one fetch: the catalogue, or the failure's friendly text.
    struct Outcome
    {
        std::optional<VideoCatalog> catalog;
        QString error;
    };

    Outcome fetch()
    {
        QFuture<VideoCatalog> done = service.fetchCatalog();
        waitUntil([&] { return done.isFinished(); }, 20000);
        if (const auto failure = futureFailure(done))
            return {std::nullopt, friendlyError(failure, QStringLiteral("fallback"))};
        return {done.result(), {}};
    }

    // Stores `catalog` as if it had been fetched `ageMs` ago.
    void store(const QJsonArray &videos, qint64 ageMs)
    {
        service._saveToCache(VideoCatalog::fromJson(reply(videos)));
        Preferences::instance().set(PrefKeys::videoCatalogCacheTime, clock.nowMs() - ageMs);
    }

    FakeClock clock;
    FakeBackend backend;
    VideoService service;
};

} // namespace

TEST_F(VideoServiceTest, FetchesWithoutAuthorisationStoresAndAnswersTheNextCallFromTheStore)
{
    backend.on("GET", catalogPath, FakeReply::json(reply({video("a", "daily"), video("b", "movie")})));
    const Outcome first = fetch();
    ASSERT_TRUE(first.catalog) << first.error.toStdString();
    EXPECT_EQ(ids(*first.catalog), (QStringList{"a", "b"}));
    ASSERT_EQ(first.catalog->categories.size(), 1);
    EXPECT_EQ(first.catalog->categories.first().labelCn, QStringLiteral("日常"));
    ASSERT_EQ(backend.requestCount(), 1);
    EXPECT_EQ(backend.lastRequest().method, QByteArray("GET"));
    EXPECT_TRUE(backend.lastRequest().header("Authorization").isEmpty());
    EXPECT_EQ(Preferences::instance().get(PrefKeys::videoCatalogCacheTime), clock.nowMs());
    EXPECT_TRUE(Preferences::instance().get(PrefKeys::videoCatalogCache).startsWith(QStringLiteral("{\"videos\":[")));

    clock.advanceSecs(30 * 60);
    const Outcome second = fetch();
    ASSERT_TRUE(second.catalog);
    EXPECT_EQ(*second.catalog, *first.catalog);
    EXPECT_EQ(backend.requestCount(), 1);
}

TEST_F(VideoServiceTest, TheClientHasItsOwnTimeOuts)
{
    EXPECT_EQ(service.client().connectTimeout(), std::chrono::milliseconds(10000));
    EXPECT_EQ(service.client().receiveTimeout(), std::chrono::milliseconds(15000));
}

namespace {
struct AgeCase
{
    const char *name;
    qint64 ageMs;
    bool fresh;
};
class VideoCacheAge : public VideoServiceTest, public ::testing::WithParamInterface<AgeCase>
{
};
} // namespace

TEST_P(VideoCacheAge, DecidesWhetherARequestIsMade)
{
    store({video("stored", "daily")}, GetParam().ageMs);
    backend.on("GET", catalogPath, FakeReply::json(reply({video("fetched", "daily")})));
    const Outcome outcome = fetch();
    ASSERT_TRUE(outcome.catalog);
    EXPECT_EQ(ids(*outcome.catalog), QStringList{GetParam().fresh ? "stored" : "fetched"});
    EXPECT_EQ(backend.requestCount(), GetParam().fresh ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Ages, VideoCacheAge,
                         ::testing::Values(AgeCase{"justStored", 0, true}, AgeCase{"exactlyOneHour", hourMs, true},
                                           AgeCase{"aMillisecondOverAnHour", hourMs + 1, false},
                                           AgeCase{"clockSetBack", -5 * hourMs, true},
                                           AgeCase{"aDayOld", 24 * hourMs, false}),
                         ParamName());

TEST_F(VideoServiceTest, AnEmptyReplyIsStoredLikeAnyOther)
{
    backend.on("GET", catalogPath, FakeReply::json(QJsonObject{}));
    const Outcome first = fetch();
    ASSERT_TRUE(first.catalog);
    EXPECT_EQ(*first.catalog, VideoCatalog{});
    EXPECT_EQ(Preferences::instance().get(PrefKeys::videoCatalogCache),
              QStringLiteral("{\"videos\":[],\"categories\":[]}"));
    const Outcome second = fetch();
    ASSERT_TRUE(second.catalog);
    EXPECT_EQ(backend.requestCount(), 1);
}

TEST_F(VideoServiceTest, NotFoundGivesEmptyListsAndLeavesTheStoreAlone)
{
    store({video("stored", "daily")}, 3 * hourMs);
    const QString before = Preferences::instance().get(PrefKeys::videoCatalogCache);
    backend.on("GET", catalogPath,
               FakeReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("nope")}}, 404));
    const Outcome outcome = fetch();
    ASSERT_TRUE(outcome.catalog);
    EXPECT_EQ(*outcome.catalog, VideoCatalog{});
    EXPECT_EQ(Preferences::instance().get(PrefKeys::videoCatalogCache), before);
    EXPECT_EQ(Preferences::instance().get(PrefKeys::videoCatalogCacheTime), clock.nowMs() - 3 * hourMs);
}

namespace {
struct FailureCase
{
    const char *name;
    std::function<void(FakeBackend &)> script;
    bool refused;
    const char *errorWithoutStore;
};
class VideoFetchFailure : public VideoServiceTest, public ::testing::WithParamInterface<FailureCase>
{
protected:
    void SetUp() override
    {
        VideoServiceTest::SetUp();
        if (GetParam().refused)
            ApiConfig::setBaseUrlOverride(QUrl(FakeBackend::refusedUrl().toString() + QStringLiteral("/api")));
        else
            GetParam().script(backend);
    }
};

QJsonObject badTitle()
{
    QJsonObject v = video("bad", "daily");
    v.insert(QStringLiteral("title_en"), 7);
    return v;
}
} // namespace

TEST_P(VideoFetchFailure, UsesAStoredReplyOfAnyAge)
{
    store({video("stored", "daily")}, 30 * 24 * hourMs);
    const Outcome outcome = fetch();
    ASSERT_TRUE(outcome.catalog) << outcome.error.toStdString();
    EXPECT_EQ(ids(*outcome.catalog), QStringList{"stored"});
}

TEST_P(VideoFetchFailure, FailsWithoutAStoredReply)
{
    const Outcome outcome = fetch();
    EXPECT_FALSE(outcome.catalog);
    EXPECT_EQ(outcome.error, QString::fromUtf8(GetParam().errorWithoutStore));
    EXPECT_FALSE(Preferences::instance().contains(PrefKeys::videoCatalogCache));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, VideoFetchFailure,
    ::testing::Values(
        FailureCase{"refusedPort", {}, true, "连接不上服务器，请检查网络"},
        FailureCase{"serverError", [](FakeBackend &b) { b.on("GET", catalogPath, FakeReply::empty(500)); }, false,
                    "服务器繁忙，请稍后重试"},
        FailureCase{"wronglyTypedField",
                    [](FakeBackend &b) {
                        b.on("GET", catalogPath, FakeReply::json(reply({video("ok", "daily"), badTitle()})));
                    },
                    false, "数据格式异常"},
        FailureCase{"replyNotAnObject", [](FakeBackend &b) { b.on("GET", catalogPath, FakeReply::json(QJsonArray{})); },
                    false, "数据格式异常"},
        FailureCase{"replyNotJson",
                    [](FakeBackend &b) { b.on("GET", catalogPath, FakeReply::raw("<html>", 200, "text/html")); }, false,
                    "数据格式异常"}),
    ParamName());

TEST_F(VideoServiceTest, AnUnreadableStoreCountsAsNone)
{
    Preferences &prefs = Preferences::instance();
    prefs.set(PrefKeys::videoCatalogCache, QStringLiteral("{broken"));
    prefs.set(PrefKeys::videoCatalogCacheTime, clock.nowMs());
    EXPECT_FALSE(service._loadFromCache());
    EXPECT_FALSE(service._loadFromCache(true));

    store({video("a", "daily")}, 0);
    prefs.remove(PrefKeys::videoCatalogCacheTime);
    EXPECT_FALSE(service._loadFromCache(true));
}

TEST_F(VideoServiceTest, AMissingLevelReadsAsAll)
{
    backend.on("GET", catalogPath, FakeReply::json(reply({video("a", "daily")})));
    const Outcome outcome = fetch();
    ASSERT_TRUE(outcome.catalog);
    EXPECT_EQ(outcome.catalog->videos.first().level, QStringLiteral("all"));
}

TEST_F(VideoServiceTest, FullVideoUrlKeepsFullAddressesAndPutsPathsOnTheBackendHost)
{
    ApiConfig::setBaseUrlOverride({});
    Preferences::instance().set(PrefKeys::apiHost, QStringLiteral("api.example.org"));
    EXPECT_EQ(VideoService::_fullVideoUrl(QStringLiteral("/videos/a.mp4")),
              QStringLiteral("https://api.example.org/videos/a.mp4"));
    EXPECT_EQ(VideoService::_fullVideoUrl(QStringLiteral("videos/a.mp4")),
              QStringLiteral("https://api.example.org/videos/a.mp4"));
    EXPECT_EQ(VideoService::_fullVideoUrl(QStringLiteral("https://cdn.example.org/a.mp4")),
              QStringLiteral("https://cdn.example.org/a.mp4"));
    EXPECT_EQ(VideoService::_fullVideoUrl(QStringLiteral("http://cdn.example.org/a.mp4")),
              QStringLiteral("http://cdn.example.org/a.mp4"));

    ApiConfig::setBaseUrlOverride(backend.baseUrl());
    EXPECT_EQ(VideoService::_fullVideoUrl(QStringLiteral("/videos/a.mp4")),
              backend.url(QStringLiteral("/videos/a.mp4")));
}

namespace {
struct PlayableCase
{
    const char *name;
    const char *address;
    bool playable;
};
class VideoPlayableUrl : public ::testing::TestWithParam<PlayableCase>
{
};
} // namespace

TEST_P(VideoPlayableUrl, PlaysOnlyHttpAndHttpsAddresses)
{
    QString why;
    const auto url = VideoService::playableUrl(QString::fromUtf8(GetParam().address), &why);
    EXPECT_EQ(url.has_value(), GetParam().playable) << why.toStdString();
    EXPECT_EQ(why.isEmpty(), GetParam().playable);
}

INSTANTIATE_TEST_SUITE_P(Addresses, VideoPlayableUrl,
                         ::testing::Values(PlayableCase{"https", "https://cdn.example.org/a.mp4", true},
                                           PlayableCase{"http", "http://cdn.example.org/a.mp4", true},
                                           PlayableCase{"path", "/videos/a.mp4", true},
                                           PlayableCase{"empty", "", false},
                                           PlayableCase{"httpWithoutHost", "http:///a.mp4", false},
                                           PlayableCase{"httpLookalike", "httpfoo", false},
                                           PlayableCase{"fileScheme", "file:///etc/passwd", false},
                                           PlayableCase{"javascript", "javascript:alert(1)", false},
                                           PlayableCase{"spaces", "https://bad host/a.mp4", false}),
                         ParamName());
