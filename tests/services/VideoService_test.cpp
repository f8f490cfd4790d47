/*
 * Tests VideoService's catalogue fetch against a fake backend, with a FakeClock controlling the
 * age of a copy kept in its own JSON file. fetchCatalog answers from that file when it is at most
 * one hour old. Otherwise it requests the catalogue without authorisation, stores a good reply and
 * returns it. When the request fails, it falls back to a stored copy of any age, or fails with the
 * text friendlyError produces. The fixture's store() backdates a save by moving the clock, while
 * storedPrefix and storedFor spell out the exact file layout: saved_at_ms, then catalog.
 */
#include "core/Preferences.h"
#include "services/ApiConfig.h"
#include "services/ErrorText.h"
#include "services/HttpClient.h"
#include "services/VideoService.h"
#include "support/BackendTest.h"
#include "support/FakeBackend.h"
#include "support/FakeClock.h"
#include "support/ParamName.h"
#include "support/TestEnv.h"
#include "utils/FutureWatch.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

const QString catalogPath = QStringLiteral("/api/video/catalog");
// One hour in milliseconds, the freshness limit that the age cases test at and around.
constexpr qint64 hourMs = 60 * 60 * 1000;

// One minimal entry whose video_url is a bare path, so it needs a host before it becomes a full
// address.
QJsonObject video(const QString &id, const QString &category)
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("title_cn"), QString(QStringLiteral("视频 ") + id)},
        {QStringLiteral("category"), category},
        {QStringLiteral("video_url"), QString(QStringLiteral("/videos/") + id + QStringLiteral(".mp4"))}};
}

// Wraps the videos in a reply with one fixed category, so every fetched or stored catalogue has a
// single category.
QJsonObject reply(const QJsonArray &videos)
{
    return QJsonObject{{QStringLiteral("videos"), videos},
                       {QStringLiteral("categories"),
                        QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("daily")},
                                               {QStringLiteral("label_cn"), QStringLiteral("日常")}}}}};
}

// Returns the ids in order, so catalogues can be compared by which videos they hold and in what
// sequence.
QStringList ids(const VideoCatalog &catalog)
{
    QStringList out;
    for (const VideoMeta &v : catalog.videos)
        out.append(v.id);
    return out;
}

class VideoServiceTest : public BackendTest
{
protected:
    // The outcome of one fetch: the catalogue, or the failure's friendly text.
    struct Outcome
    {
        // Set only on success; on failure it stays empty and error holds the user-facing text.
        std::optional<VideoCatalog> catalog;
        QString error;
    };

    // Waits up to 20000 ms for the future, then checks it through futureFailure. A failure is
    // turned into the text a user would see, with "fallback" as friendlyError's second argument; a
    // success returns the catalogue with no error.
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
        const QDateTime now = clock.now();
        // Moves the clock back by ageMs only around the save, so saved_at_ms records that past
        // time. A negative age stamps a time in the future.
        clock.set(now.addMSecs(-ageMs));
        ASSERT_TRUE(service.saveToCache(VideoCatalog::fromJson(reply(videos))));
        clock.set(now);
    }
    // The stored file as it is on disk; empty when there is none.
    static QByteArray storedText()
    {
        QFile file(VideoService::cacheFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QByteArray storedPrefix(qint64 savedAtMs)
    {
        // These are the exact leading bytes of the stored file: compact JSON with saved_at_ms
        // before catalog, so tests can compare the text byte for byte.
        return QByteArray("{\"saved_at_ms\":") + QByteArray::number(savedAtMs) + ",\"catalog\":";
    }
    static QByteArray storedFor(qint64 savedAtMs, const QByteArray &catalogText)
    {
        return storedPrefix(savedAtMs) + catalogText + "}";
    }

    // Declared before service, so it is constructed before the service and destroyed after it.
    FakeClock clock;
    VideoService service;
};

} // namespace

TEST_F(VideoServiceTest, FetchesWithoutAuthorisationStoresAndAnswersTheNextCallFromTheStore)
{
    // The two videos sit in different categories and both come back, even though movie is not in
    // the categories list.
    backend.on("GET", catalogPath, FakeReply::json(reply({video("a", "daily"), video("b", "movie")})));
    const Outcome first = fetch();
    ASSERT_TRUE(first.catalog) << first.error.toStdString();
    EXPECT_EQ(ids(*first.catalog), (QStringList{"a", "b"}));
    ASSERT_EQ(first.catalog->categories.size(), 1);
    EXPECT_EQ(first.catalog->categories.first().labelCn, QStringLiteral("日常"));
    ASSERT_EQ(backend.requestCount(), 1);
    EXPECT_EQ(backend.lastRequest().method, QByteArray("GET"));
    EXPECT_TRUE(backend.lastRequest().header("Authorization").isEmpty());
    // The stored file begins with the current time in milliseconds, followed by the catalogue's
    // videos array.
    EXPECT_TRUE(storedText().startsWith(QByteArray(storedPrefix(clock.nowMs()) + "{\"videos\":[")));
    // Kept out of the preferences, which every setting rewrites.
    EXPECT_FALSE(Preferences::instance().contains(PrefKeys::videoCatalogCache));
    EXPECT_FALSE(Preferences::instance().contains(PrefKeys::videoCatalogCacheTime));

    // After thirty minutes the copy is still fresh, so the second fetch is answered from the file
    // and the request count stays at 1.
    clock.advanceSecs(30 * 60);
    const Outcome second = fetch();
    ASSERT_TRUE(second.catalog);
    EXPECT_EQ(*second.catalog, *first.catalog);
    EXPECT_EQ(backend.requestCount(), 1);
}

TEST_F(VideoServiceTest, TheClientHasItsOwnTimeOuts)
{
    // The connect and receive timeouts of 10 s and 15 s belong to this service's own client; its
    // deadline and reply cap come from VideoService constants.
    EXPECT_EQ(service.client().connectTimeout(), std::chrono::milliseconds(10000));
    EXPECT_EQ(service.client().receiveTimeout(), std::chrono::milliseconds(15000));
    EXPECT_EQ(service.client().deadline(), VideoService::deadline);
    EXPECT_EQ(service.client().maxReplyBytes(), VideoService::maxCatalogBytes);
}

namespace {
// An age to backdate the stored copy by, and whether that copy should still count as fresh.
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
    // The stored and fetched catalogues hold differently named videos, so the returned ids show
    // which one answered.
    store({video("stored", "daily")}, GetParam().ageMs);
    backend.on("GET", catalogPath, FakeReply::json(reply({video("fetched", "daily")})));
    const Outcome outcome = fetch();
    ASSERT_TRUE(outcome.catalog);
    EXPECT_EQ(ids(*outcome.catalog), QStringList{GetParam().fresh ? "stored" : "fetched"});
    EXPECT_EQ(backend.requestCount(), GetParam().fresh ? 0 : 1);
}

// Exactly one hour is still fresh and one millisecond more is not, so the limit is inclusive. A
// save dated five hours in the future also counts as fresh and makes no request.
INSTANTIATE_TEST_SUITE_P(Ages, VideoCacheAge,
                         ::testing::Values(AgeCase{"justStored", 0, true}, AgeCase{"exactlyOneHour", hourMs, true},
                                           AgeCase{"aMillisecondOverAnHour", hourMs + 1, false},
                                           AgeCase{"clockSetBack", -5 * hourMs, true},
                                           AgeCase{"aDayOld", 24 * hourMs, false}),
                         ParamName());

TEST_F(VideoServiceTest, AnEmptyReplyIsStoredLikeAnyOther)
{
    // An empty object reads as a catalogue with empty lists. It is written with both arrays
    // present and then answers the next fetch like any stored copy.
    backend.on("GET", catalogPath, FakeReply::json(QJsonObject{}));
    const Outcome first = fetch();
    ASSERT_TRUE(first.catalog);
    EXPECT_EQ(*first.catalog, VideoCatalog{});
    EXPECT_EQ(storedText(), storedFor(clock.nowMs(), "{\"videos\":[],\"categories\":[]}"));
    const Outcome second = fetch();
    ASSERT_TRUE(second.catalog);
    EXPECT_EQ(backend.requestCount(), 1);
}

TEST_F(VideoServiceTest, NotFoundGivesEmptyListsAndLeavesTheStoreAlone)
{
    store({video("stored", "daily")}, 3 * hourMs);
    const QByteArray before = storedText();
    ASSERT_FALSE(before.isEmpty());
    // A 404 yields an empty catalogue rather than an error and writes nothing: the three-hour-old
    // file keeps its bytes and its timestamp.
    backend.on("GET", catalogPath,
               FakeReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("nope")}}, 404));
    const Outcome outcome = fetch();
    ASSERT_TRUE(outcome.catalog);
    EXPECT_EQ(*outcome.catalog, VideoCatalog{});
    EXPECT_EQ(storedText(), before);
    EXPECT_TRUE(before.startsWith(storedPrefix(clock.nowMs() - 3 * hourMs)));
}

namespace {
// Either a script that sets up the backend's failing reply, or refused set to aim at a closed
// port, plus the text expected when no stored copy exists.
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
        // The base setup runs first, so the backend exists before the script registers its reply;
        // a refused case leaves the backend unscripted.
        VideoServiceTest::SetUp();
        if (GetParam().refused)
            ApiConfig::setBaseUrlOverride(QUrl(FakeBackend::refusedUrl().toString() + QStringLiteral("/api")));
        else
            GetParam().script(backend);
    }
};

// A video whose title_en is a number. One such entry turns the whole reply into a format failure,
// even next to a good entry.
QJsonObject badTitle()
{
    QJsonObject v = video("bad", "daily");
    v.insert(QStringLiteral("title_en"), 7);
    return v;
}
} // namespace

TEST_P(VideoFetchFailure, UsesAStoredReplyOfAnyAge)
{
    // A thirty-day-old copy is far past the hour, so a request is made; when that request fails,
    // the stale copy still answers.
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
    // A failed fetch leaves no cache file behind.
    EXPECT_FALSE(QFile::exists(VideoService::cacheFilePath()));
}

// Each failure kind maps to its own text. A refused connection and a 500 each have their own
// message, while a wrongly typed field, a top-level array and an HTML body all share one format
// message.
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
    // Writes the cache file directly, to plant contents the service did not produce.
    const auto write = [](const QByteArray &text) {
        QFile file(VideoService::cacheFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    write("{broken");
    // Unparsable text loads as nothing both with and without the true argument.
    EXPECT_FALSE(service.loadFromCache());
    EXPECT_FALSE(service.loadFromCache(true));

    store({video("a", "daily")}, 0);
    // A valid save in between shows that the same path loads when its content is sound.
    ASSERT_TRUE(service.loadFromCache());
    // Without its time.
    write("{\"catalog\":{\"videos\":[],\"categories\":[]}}");
    EXPECT_FALSE(service.loadFromCache(true));
    // A catalogue of the wrong shape.
    write(storedFor(clock.nowMs(), "{\"videos\":[{\"title_en\":7}]}"));
    EXPECT_FALSE(service.loadFromCache(true));
}

TEST_F(VideoServiceTest, AMissingLevelReadsAsAll)
{
    // The entries carry no level field, and the parsed video gets level "all".
    backend.on("GET", catalogPath, FakeReply::json(reply({video("a", "daily")})));
    const Outcome outcome = fetch();
    ASSERT_TRUE(outcome.catalog);
    EXPECT_EQ(outcome.catalog->videos.first().level, QStringLiteral("all"));
}

TEST_F(VideoServiceTest, FullVideoUrlKeepsFullAddressesAndPutsPathsOnTheBackendHost)
{
    // With the override cleared, fullVideoUrl builds addresses from the apiHost preference over
    // https.
    ApiConfig::setBaseUrlOverride({});
    Preferences::instance().set(PrefKeys::apiHost, QStringLiteral("api.example.org"));
    // A path joins the host with one slash whether or not it starts with one, while full http and
    // https addresses pass through unchanged with their scheme.
    EXPECT_EQ(VideoService::fullVideoUrl(QStringLiteral("/videos/a.mp4")),
              QStringLiteral("https://api.example.org/videos/a.mp4"));
    EXPECT_EQ(VideoService::fullVideoUrl(QStringLiteral("videos/a.mp4")),
              QStringLiteral("https://api.example.org/videos/a.mp4"));
    EXPECT_EQ(VideoService::fullVideoUrl(QStringLiteral("https://cdn.example.org/a.mp4")),
              QStringLiteral("https://cdn.example.org/a.mp4"));
    EXPECT_EQ(VideoService::fullVideoUrl(QStringLiteral("http://cdn.example.org/a.mp4")),
              QStringLiteral("http://cdn.example.org/a.mp4"));

    // With an override set, paths resolve against the backend's base instead and match
    // backend.url.
    ApiConfig::setBaseUrlOverride(backend.baseUrl());
    EXPECT_EQ(VideoService::fullVideoUrl(QStringLiteral("/videos/a.mp4")),
              backend.url(QStringLiteral("/videos/a.mp4")));
}

namespace {
// An address and whether playableUrl should accept it.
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
    // why receives a reason only when the address is refused, so its emptiness must match the
    // playable flag.
    const auto url = VideoService::playableUrl(QString::fromUtf8(GetParam().address), &why);
    EXPECT_EQ(url.has_value(), GetParam().playable) << why.toStdString();
    EXPECT_EQ(why.isEmpty(), GetParam().playable);
}

// Bare paths are accepted. Refused are: an empty string, http without a host, a scheme-like word,
// file and javascript schemes, and a host containing a space.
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

// ---- Where the catalogue is kept ----

TEST_F(VideoServiceTest, AHugeCatalogueStaysOutOfThePreferences)
{
    // Large enough that keeping it in the preference file would slow every setting.
    QJsonArray videos;
    // 400 entries, each with 2000 characters of script, give a reply of more than 800000 bytes.
    const QString script(2000, QLatin1Char('s'));
    for (int i = 0; i < 400; ++i) {
        QJsonObject v = video(QString::number(i), "daily");
        v.insert(QStringLiteral("script_text"), script);
        videos.append(v);
    }
    backend.on("GET", catalogPath, FakeReply::json(reply(videos)));
    const Outcome outcome = fetch();
    ASSERT_TRUE(outcome.catalog) << outcome.error.toStdString();
    EXPECT_EQ(outcome.catalog->videos.size(), 400);

    QFile prefs(Preferences::instance().path());
    // The preference file stays under 16 KiB, while the cache file holds the whole catalogue and
    // sits in the app support folder.
    EXPECT_LT(prefs.size(), 16 * 1024) << "the preference file grew with the catalogue";
    EXPECT_GT(QFileInfo(VideoService::cacheFilePath()).size(), 400 * 2000);
    EXPECT_EQ(QFileInfo(VideoService::cacheFilePath()).absolutePath(), QDir(env.appSupport()).absolutePath());
}

TEST_F(VideoServiceTest, ACopyKeptInThePreferencesByAnOlderVersionIsDropped)
{
    Preferences &prefs = Preferences::instance();
    // Plants a catalogue and time under the old preference keys. Just constructing a VideoService
    // removes both, and the file text no longer contains the key.
    prefs.set(PrefKeys::videoCatalogCache, VideoCatalog::fromJson(reply({video("old", "daily")})).toJson());
    prefs.set(PrefKeys::videoCatalogCacheTime, clock.nowMs());
    VideoService fresh;
    EXPECT_FALSE(prefs.contains(PrefKeys::videoCatalogCache));
    EXPECT_FALSE(prefs.contains(PrefKeys::videoCatalogCacheTime));
    QFile file(prefs.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("video_catalog_cache"));
}

TEST_F(VideoServiceTest, ACatalogueOverTheCapIsRefusedAndNotKept)
{
    store({video("stored", "daily")}, 0);
    const QByteArray before = storedText();
    // Two hours later the stored copy is stale, so a request is made.
    clock.advanceSecs(2 * 60 * 60);
    // Over the cap however it comes: the client ends the call, the stored copy answers.
    backend.on(
        "GET", catalogPath,
        FakeReply::raw(QByteArray(VideoService::maxCatalogBytes + 1, ' '), 200, "application/json").withoutLength());
    const Outcome outcome = fetch();
    ASSERT_TRUE(outcome.catalog) << outcome.error.toStdString();
    EXPECT_EQ(ids(*outcome.catalog), QStringList{"stored"});
    // The refused reply leaves the stored file byte for byte as it was.
    EXPECT_EQ(storedText(), before);

    // A catalogue whose stored form would pass the cap is not written.
    QJsonArray videos;
    // Nine entries of 1048576 characters each give a stored form larger than maxCatalogBytes, so
    // saveToCache returns false.
    const QString script(1024 * 1024, QLatin1Char('s'));
    for (int i = 0; i < 9; ++i) {
        QJsonObject v = video(QString::number(i), "daily");
        v.insert(QStringLiteral("script_text"), script);
        videos.append(v);
    }
    EXPECT_FALSE(service.saveToCache(VideoCatalog::fromJson(reply(videos))));
    EXPECT_FALSE(service.loadFromCache(true));
}

TEST_F(VideoServiceTest, SomethingOtherThanAPlainFileInThePlaceOfTheStoreIsSkippedAndReplaced)
{
#ifdef Q_OS_UNIX
    // A link to a file outside the profile: neither read nor written through.
    const QString outside = QDir(env.root()).filePath(QStringLiteral("outside.txt"));
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The outside file holds a valid, current stored catalogue, so loading through the link
        // would succeed if the link were followed.
        file.write(
            storedFor(clock.nowMs(), VideoCatalog::fromJson(reply({video("linked", "daily")})).toJson().toUtf8()));
    }
    const QByteArray outsideBefore = [&] {
        QFile file(outside);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // With the cache path a link to that file, the service loads nothing from it.
    ASSERT_TRUE(QFile::link(outside, VideoService::cacheFilePath()));
    EXPECT_FALSE(service.loadFromCache(true));
    backend.on("GET", catalogPath, FakeReply::json(reply({video("fetched", "daily")})));
    // The fetch puts a plain file in the link's place instead of writing through it, so the
    // outside file keeps its bytes.
    Outcome outcome = fetch();
    ASSERT_TRUE(outcome.catalog) << outcome.error.toStdString();
    EXPECT_EQ(ids(*outcome.catalog), QStringList{"fetched"});
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), outsideBefore);
    EXPECT_FALSE(QFileInfo(VideoService::cacheFilePath()).isSymLink());
    ASSERT_TRUE(service.loadFromCache());
    EXPECT_EQ(ids(*service.loadFromCache()), QStringList{"fetched"});

    // A pipe: reading it would wait for good.
    ASSERT_TRUE(QFile::remove(VideoService::cacheFilePath()));
    // A FIFO with mode 0600 at the cache path: loading returns nothing without blocking, and the
    // next fetch leaves a regular file there.
    ASSERT_EQ(::mkfifo(QFile::encodeName(VideoService::cacheFilePath()).constData(), 0600), 0);
    EXPECT_FALSE(service.loadFromCache(true));
    outcome = fetch();
    ASSERT_TRUE(outcome.catalog) << outcome.error.toStdString();
    EXPECT_TRUE(QFileInfo(VideoService::cacheFilePath()).isFile());
#else
    GTEST_SKIP() << "needs links and pipes";
#endif
}
