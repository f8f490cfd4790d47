// The sync service against the fake backend: the upload body, the debounced
// upload, the manual sync and its events.
#include "core/Preferences.h"
#include "data/LongSentenceRepository.h"
#include "data/ReviewRecords.h"
#include "data/WordProgress.h"
#include "support/ParamName.h"
#include "support/SyncFixture.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <ostream>

using namespace std::chrono_literals;

namespace {

using SyncUploadTest = SyncFixture;

// Decodes a captured request body as UTF-8 so it can be compared as text.
QString bodyText(const FakeRequest &request)
{
    return QString::fromUtf8(request.body);
}

} // namespace

TEST_F(SyncUploadTest, BodyOfASmallStoreIsExactlyTheSevenKindsInOrder)
{
    // Apple is only in the word book, and its expected entry has no "mt" field.
    const qint64 apple = insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"),
                                    {{QStringLiteral("is_in_wordbook"), 1}});
    const qint64 bear = insertWord(QStringLiteral("bear"), QStringLiteral("n. 熊"), QStringLiteral("CET4_3"),
                                   {{QStringLiteral("is_remembered"), 1},
                                    {QStringLiteral("last_reviewed_at"), 1714550000},
                                    {QStringLiteral("review_count"), 3},
                                    {QStringLiteral("memory_level"), 2},
                                    {QStringLiteral("modified_at"), qint64(1714550000123)}});
    // Cat has no progress flags set and gets no entry in the expected body: only words with
    // progress go up.
    insertWord(QStringLiteral("cat"), QStringLiteral("n. 猫"), QStringLiteral("CET4_3"));
    // Due 999 ms into a day (UTC): the upload carries whole seconds.
    ReviewItem item = ReviewItem::newFor(bear, QDateTime(QDate(2024, 5, 2), QTime(0, 0, 0, 999), QTimeZone::utc()));
    // Keeps the due date and sets interval 6, ease 2.36 and 2 repetitions, as they appear in
    // bear's expected entry.
    item = item.copyWith(item.nextReviewDate, 6, 2.36, 2);
    await(ReviewRecords::insertReviewItem(item));
    // Apple's item is written with raw SQL and has no "mt" in the expected body, while bear's,
    // written through ReviewRecords, has one.
    execute(QStringLiteral("INSERT INTO review_item (word_id, next_review_date, interval_days, ease_factor, "
                           "repetitions) VALUES (?, 1714608000, 1, 2.0, 0)"),
            {apple});
    // The NULL words_reviewed comes out as "reviewed":0.
    execute(QStringLiteral("INSERT INTO daily_stats (date, words_learned, words_mastered, words_reviewed) "
                           "VALUES ('2024-05-01', 4, 1, NULL)"));
    // created_at is stored but is left out of the expected entry; the double quotes in the
    // sentence come back escaped in the JSON.
    execute(QStringLiteral("INSERT INTO long_sentence (sentence, is_remembered, is_mastered, created_at, "
                           "last_reviewed_at, review_count) VALUES ('I think, \"therefore\" I am.', 1, 1, "
                           "'2024-04-01T08:00:00.000', '2024-05-01T09:00:00.000', 2)"));
    execute(QStringLiteral("INSERT INTO checkin (date, streak) VALUES ('2024-04-30', 3)"));
    Preferences::instance().set(PrefKeys::statsCorrectCount, 7);
    Preferences::instance().set(PrefKeys::statsTotalCount, 9);
    Preferences::instance().set(PrefKeys::achievementsUnlocked,
                                QStringList{QStringLiteral("first_word"), QStringLiteral("streak_3")});

    // The body is compared as one string, so key order, number format (2.0 stays "2.0"), and which
    // fields are left out all count. Bear's due time of 2024-05-02 00:00:00.999 UTC becomes nrd
    // 1714608000, so the 999 ms are dropped.
    const QString expected = QStringLiteral(
        R"({"data":{"word_progress":{"1":{"ib":true,"ir":false,"im":false,"lr":0,"rv":0,"ml":0,"w":"apple","b":"CET4_3"},)"
        R"("2":{"ib":false,"ir":true,"im":false,"lr":1714550000,"rv":3,"ml":2,"mt":1714550000123,"w":"bear","b":"CET4_3"}},)"
        R"("review_items":{"word_2":{"nrd":1714608000,"int":6,"ef":2.36,"rep":2,"mt":1714557600000,"w":"bear","b":"CET4_3"},)"
        R"("word_1":{"nrd":1714608000,"int":1,"ef":2.0,"rep":0,"w":"apple","b":"CET4_3"}},)"
        R"("daily_stats":{"2024-05-01":{"learned":4,"mastered":1,"reviewed":0}},)"
        R"("long_sentences":{"sentence_1":{"ir":true,"im":true,"lra":"2024-05-01T09:00:00.000","rc":2,)"
        R"("s":"I think, \"therefore\" I am."}},)"
        R"("checkins":{"2024-04-30":{"streak":3}},)"
        R"("stats_counters":{"correctCount":7,"totalTestCount":9},)"
        R"("achievements":{"ids":["first_word","streak_3"]}}})");
    // The run has read the server's clock: the stamps made so far are settled and go up.
    download();
    EXPECT_EQ(QString::fromUtf8(await(service->gatherUploadBody())), expected);
    // Apple got id 1, which matches the "1" and "word_1" keys above.
    EXPECT_EQ(apple, 1);
}

TEST_F(SyncUploadTest, FreshStoreUploadsEmptyKinds)
{
    // An empty store still lists all seven kinds; the counters default to 0 and achievements to an
    // empty list.
    EXPECT_EQ(QString::fromUtf8(await(service->gatherUploadBody())),
              QStringLiteral(R"({"data":{"word_progress":{},"review_items":{},"daily_stats":{},"long_sentences":{},)"
                             R"("checkins":{},"stats_counters":{"correctCount":0,"totalTestCount":0},)"
                             R"("achievements":{"ids":[]}}})"));
}

// The flag cleared by the second change goes up as false, with mt taken from that later change:
// startMs plus the 5 s advance, 5000 ms.
TEST_F(SyncUploadTest, AClearedWordStillGoesUpWithItsChangeTime)
{
    const qint64 id = insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"));
    await(WordProgress::setInWordBook(id, true));
    clock.advanceSecs(5);
    await(WordProgress::setInWordBook(id, false));
    download();
    const QJsonObject entry = QJsonDocument::fromJson(await(service->gatherUploadBody()))
                                  .object()[QStringLiteral("data")][QStringLiteral("word_progress")]
                                  .toObject()[QStringLiteral("1")]
                                  .toObject();
    EXPECT_FALSE(entry[QStringLiteral("ib")].toBool());
    EXPECT_EQ(entry[QStringLiteral("mt")].toInteger(), startMs + 5000);
}

// A service built outside the fixture has a 3000 ms delay, and onDataChanged only arms the pending
// upload.
TEST_F(SyncUploadTest, DefaultDelayIsThreeSeconds)
{
    SyncService fresh;
    EXPECT_EQ(fresh.uploadDelay(), 3000ms);
    fresh.onDataChanged();
    EXPECT_TRUE(fresh.isUploadPending());
}

// Three changes in a row share one debounce, which gives one upload and one uploadStarted signal;
// a timer upload emits no status events.
TEST_F(SyncUploadTest, BurstOfChangesBecomesOneUploadWithTheBearerHeader)
{
    QSignalSpy started(service.get(), &SyncService::uploadStarted);
    service->onDataChanged();
    service->onDataChanged();
    service->onDataChanged();
    ASSERT_TRUE(waitUntil([&] { return server.uploadCount() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !service->isUploadPending(); }));
    // Lets any second upload that might still be queued show up before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.uploadCount(), 1);
    EXPECT_EQ(started.count(), 1);
    const FakeRequest upload = backend.requestsTo(QStringLiteral("/api/sync/upload")).first();
    EXPECT_EQ(upload.header("Authorization"), QByteArray("Bearer ") + token.toUtf8());
    EXPECT_EQ(upload.header("Content-Type"), QByteArray("application/json"));
    EXPECT_TRUE(bodyText(upload).startsWith(QStringLiteral(R"({"data":{"word_progress":)")));
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(SyncUploadTest, NothingGoesUpWithoutAToken)
{
    // Without a token the timer still runs out, but then sends nothing.
    service->setToken(std::nullopt);
    service->onDataChanged();
    ASSERT_TRUE(waitUntil([&] { return !service->isUploadPending(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(backend.requestCount(), 0);
}

// The token is read when the timer fires, not when the change is noted.
TEST_F(SyncUploadTest, TokenSetBeforeTheTimerRunsOutIsUsed)
{
    service->setToken(std::nullopt);
    service->onDataChanged();
    service->setToken(QStringLiteral("late-token"));
    ASSERT_TRUE(waitUntil([&] { return server.uploadCount() == 1; }));
    EXPECT_EQ(backend.lastRequest().header("Authorization"), QByteArray("Bearer late-token"));
}

// A cancelled upload is never sent, and a later change arms a fresh one, so exactly one upload
// reaches the server.
TEST_F(SyncUploadTest, CancelledUploadIsNotSent)
{
    service->onDataChanged();
    service->cancelPendingUpload();
    EXPECT_FALSE(service->isUploadPending());
    service->onDataChanged();
    ASSERT_TRUE(waitUntil([&] { return server.uploadCount() == 1; }));
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/api/sync/upload")).size(), 1);
}

// A failing timer upload emits no status and leaves lastError unset, unlike a manual sync.
TEST_F(SyncUploadTest, FailedTimerUploadIsDroppedQuietly)
{
    backend.on("POST", QStringLiteral("/api/sync/upload"), FakeReply::empty(500));
    service->onDataChanged();
    ASSERT_TRUE(waitUntil([&] { return backend.requestCount() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_FALSE(service->lastError());
}

// ----- the manual sync -----

using ManualSyncTest = SyncFixture;

// The statuses are syncing, then upToDate from the download, then upToDate once more when the
// manual sync ends. lastSyncTime is the fixture clock's now in local time.
TEST_F(ManualSyncTest, DownloadsThenUploadsAndReportsUpToDateTwice)
{
    sync();
    const QList<FakeRequest> requests = backend.requests();
    ASSERT_EQ(requests.size(), 2);
    // The server copy is merged before the merged state goes up.
    EXPECT_EQ(requests.at(0).path, QStringLiteral("/api/sync/download"));
    EXPECT_EQ(requests.at(1).path, QStringLiteral("/api/sync/upload"));
    EXPECT_EQ(requests.at(0).queryValue(QStringLiteral("types")), QStringLiteral("all"));
    EXPECT_EQ(requests.at(0).header("Authorization"), QByteArray("Bearer ") + token.toUtf8());
    EXPECT_EQ(requests.at(1).header("Authorization"), QByteArray("Bearer ") + token.toUtf8());
    EXPECT_EQ(statuses, (QList<SyncStatus>{SyncStatus::syncing, SyncStatus::upToDate, SyncStatus::upToDate}));
    EXPECT_FALSE(service->isSyncing());
    EXPECT_FALSE(service->lastError());
    EXPECT_EQ(service->lastSyncTime(), clock.now().toLocalTime());
}

// A second syncAll during a run returns an already finished future and sends nothing. Without a
// token, syncAll finishes with no status events and no request.
TEST_F(ManualSyncTest, SecondCallWhileOneRunsAndCallWithoutTokenDoNothing)
{
    const QFuture<void> first = service->syncAll();
    EXPECT_TRUE(service->isSyncing());
    const QFuture<void> second = service->syncAll();
    EXPECT_TRUE(second.isFinished());
    await(first);
    EXPECT_EQ(server.uploadCount(), 1);
    EXPECT_EQ(statuses.count(SyncStatus::syncing), 1);

    statuses.clear();
    service->setToken(std::nullopt);
    await(service->syncAll());
    QCoreApplication::processEvents();
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_EQ(server.uploadCount(), 1);
}

// The first two events fire while isSyncing is still true; only the final event sees it false.
TEST_F(ManualSyncTest, ListenersSeeTheSyncOverAtTheFinalEvent)
{
    QList<bool> syncingAtEvent;
    QObject::connect(service.get(), &SyncService::statusChanged, service.get(),
                     [&](SyncStatus) { syncingAtEvent.append(service->isSyncing()); });
    sync();
    EXPECT_EQ(syncingAtEvent, (QList<bool>{true, true, false}));
}

// Holds one upload failure: the name used for the test name, the reply served to the upload, and
// the lastError text expected.
struct UploadFailureCase
{
    const char *name;
    FakeReply reply;
    QString error;
};

// Gives gtest the case name to print instead of a byte dump of the struct.
void PrintTo(const UploadFailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class UploadFailureTest : public SyncFixture, public ::testing::WithParamInterface<UploadFailureCase>
{
};

// Even though the upload fails, lastSyncTime moves to now because the download went through.
TEST_P(UploadFailureTest, EndsInErrorAfterTheDownload)
{
    backend.on("POST", QStringLiteral("/api/sync/upload"), GetParam().reply);
    sync();
    // The download before it went through and says so.
    EXPECT_EQ(statuses, (QList<SyncStatus>{SyncStatus::syncing, SyncStatus::upToDate, SyncStatus::error}));
    // Each failure maps to its own expected text; in the ServerText case, the JSON "error" field
    // is shown as it stands.
    EXPECT_EQ(service->lastError(), GetParam().error);
    EXPECT_EQ(service->lastSyncTime(), clock.now().toLocalTime());
    EXPECT_FALSE(service->isSyncing());
    // The network layer may send a dropped upload once more; nothing follows it.
    const QList<FakeRequest> requests = backend.requests();
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests.first().path, QStringLiteral("/api/sync/download"));
    // Every request after the download is an upload, which allows a resent upload but nothing
    // else.
    for (qsizetype i = 1; i < requests.size(); ++i)
        EXPECT_EQ(requests.at(i).path, QStringLiteral("/api/sync/upload"));
}

TEST_F(ManualSyncTest, FailedDownloadSendsNoUpload)
{
    // Unmerged, this side's copy could replace what the server holds.
    backend.on("GET", QStringLiteral("/api/sync/download"), FakeReply::empty(500));
    sync();
    // The download's 500 reports error, and the end of the manual sync reports error again.
    EXPECT_EQ(statuses, (QList<SyncStatus>{SyncStatus::syncing, SyncStatus::error, SyncStatus::error}));
    EXPECT_EQ(server.uploadCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, UploadFailureTest,
    ::testing::Values(
        UploadFailureCase{"StatusWithoutText", FakeReply::empty(418), QStringLiteral("同步失败，请稍后重试")},
        UploadFailureCase{"ServerError", FakeReply::empty(503), QStringLiteral("服务器繁忙，请稍后重试")},
        UploadFailureCase{"ServerText",
                          FakeReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("配额已满")}}, 400),
                          QStringLiteral("配额已满")},
        UploadFailureCase{"ConnectionDropped", FakeReply::drop(), QStringLiteral("连接不上服务器，请检查网络")}),
    ParamName());

TEST_F(ManualSyncTest, FailedDownloadKeepsItsTextAndTheOldSyncTime)
{
    sync();
    const auto firstSync = service->lastSyncTime();
    clock.advanceSecs(60);
    backend.on("GET", QStringLiteral("/api/sync/download"), FakeReply::empty(500));
    statuses.clear();
    sync();
    // One from the download, one at the end of the manual sync.
    EXPECT_EQ(statuses, (QList<SyncStatus>{SyncStatus::syncing, SyncStatus::error, SyncStatus::error}));
    // A 500 on the download gives the same expected text as the 503 upload case.
    EXPECT_EQ(service->lastError(), QStringLiteral("服务器繁忙，请稍后重试"));
    // A failed download leaves lastSyncTime at the earlier successful sync, even though the clock
    // moved 60 s.
    EXPECT_EQ(service->lastSyncTime(), firstSync);

    // A later good download does not clear it; a good manual sync does.
    server.install();
    download();
    EXPECT_EQ(service->lastError(), QStringLiteral("服务器繁忙，请稍后重试"));
    sync();
    EXPECT_FALSE(service->lastError());
}

// ----- replies too large or too slow -----

TEST_F(ManualSyncTest, EveryCallIsBoundedBySize)
{
    // The service's client is set up with the service's own size cap and deadline, and both are
    // positive.
    EXPECT_EQ(service->client().maxReplyBytes(), SyncService::maxDownloadBytes);
    EXPECT_EQ(service->client().deadline(), SyncService::exchangeDeadline);
    EXPECT_GT(SyncService::maxDownloadBytes, 0);
    EXPECT_GT(SyncService::exchangeDeadline.count(), 0);
}

// One bounded-reply case: the route and method pick which call gets the reply, and error is the
// lastError text expected.
struct SyncBoundCase
{
    const char *name;
    const char *route;
    QByteArray method;
    FakeReply reply;
    QString error;
    // Events after "syncing": a failed download reports twice; a failed
    // upload comes after the download's report.
    QList<SyncStatus> after;
};

void PrintTo(const SyncBoundCase &c, std::ostream *os)
{
    *os << c.name;
}

class SyncBoundTest : public SyncFixture, public ::testing::WithParamInterface<SyncBoundCase>
{
};

// A body that is fine JSON, sent one byte every 60 ms: it would take 6 s.
const QByteArray kSlowSyncBody = QByteArray("{\"data\":{}}") + QByteArray(90, ' ');

// SlowDownload waits 8000 ms before its first byte. The two oversized bodies are 300 KiB plus 11
// bytes, over the 256 KiB cap set in the test, once with a length and once without one. The upload
// reply drips 100 bytes at 60 ms, about 6 s.
const SyncBoundCase syncBoundCases[] = {
    {"DrippingDownload",
     "/api/sync/download",
     "GET",
     FakeReply::raw(kSlowSyncBody, 200, "application/json").dripping(60),
     QStringLiteral("网络超时，请检查网络后重试"),
     {SyncStatus::error, SyncStatus::error}},
    {"SlowDownload",
     "/api/sync/download",
     "GET",
     FakeReply::raw(kSlowSyncBody, 200, "application/json").after(8000),
     QStringLiteral("网络超时，请检查网络后重试"),
     {SyncStatus::error, SyncStatus::error}},
    {"OversizedDownload",
     "/api/sync/download",
     "GET",
     FakeReply::raw(QByteArray("{\"data\":{}}") + QByteArray(300 * 1024, ' '), 200, "application/json"),
     QStringLiteral("下载同步失败，请稍后重试"),
     {SyncStatus::error, SyncStatus::error}},
    {"OversizedDownloadWithoutLength",
     "/api/sync/download",
     "GET",
     FakeReply::raw(QByteArray("{\"data\":{}}") + QByteArray(300 * 1024, ' '), 200, "application/json").withoutLength(),
     QStringLiteral("下载同步失败，请稍后重试"),
     {SyncStatus::error, SyncStatus::error}},
    {"DrippingUploadReply",
     "/api/sync/upload",
     "POST",
     FakeReply::raw(QByteArray(100, ' ')).dripping(60),
     QStringLiteral("网络超时，请检查网络后重试"),
     {SyncStatus::upToDate, SyncStatus::error}},
};

TEST_P(SyncBoundTest, TheManualSyncEndsWithTheCallsError)
{
    const SyncBoundCase &c = GetParam();
    // Long enough for the sound call of the pair on a loaded machine.
    service->client().setDeadline(std::chrono::milliseconds(2000));
    // The cap is 256 KiB, so the 300 KiB bodies exceed it while a normal sync reply fits.
    service->client().setMaxReplyBytes(256 * 1024);
    backend.on(c.method, QString::fromUtf8(c.route), c.reply);
    const auto before = service->lastSyncTime();
    const QFuture<void> manual = service->syncAll();
    QList<SyncStatus> expected{SyncStatus::syncing};
    expected.append(c.after);
    // Waits up to 20000 ms for both the finished future and every expected event.
    ASSERT_TRUE(waitUntil([&] { return manual.isFinished() && statuses.size() >= expected.size(); }, 20000))
        << "the sync is still running";
    EXPECT_FALSE(service->isSyncing());
    EXPECT_EQ(service->lastError(), c.error);
    // A failed upload comes after a download that went through.
    const bool downloaded = QByteArray(c.route) == "/api/sync/upload";
    // Only in the upload case did the download succeed, so only there does lastSyncTime move to
    // now; otherwise it stays at its value from before.
    EXPECT_EQ(service->lastSyncTime(), downloaded ? std::optional(clock.now().toLocalTime()) : before);
    EXPECT_EQ(statuses, expected);

    // The next sync, with a sound server, goes through. It has the service's
    // own deadline: on a loaded machine two seconds can pass before a sound
    // reply is read.
    service->client().setDeadline(SyncService::exchangeDeadline);
    server.install();
    sync();
    EXPECT_FALSE(service->lastError());
}

INSTANTIATE_TEST_SUITE_P(Replies, SyncBoundTest, ::testing::ValuesIn(syncBoundCases), ParamName());

// ----- the server's clock -----

namespace {

// One clock case: route names the call whose reply carries a Date, and learnedOffsetSecs is the
// offset expected in preferences, in seconds.
struct ServerClockReading
{
    const char *name;
    const char *route;
    QByteArray method;
    // The server's clock ahead of this one; none sends no Date header.
    std::optional<qint64> aheadSecs;
    // How long the exchange takes by this clock.
    qint64 exchangeSecs;
    qint64 learnedOffsetSecs;
    // Manual syncs until the reading is taken: a reading that disagrees with
    // the one this run already holds waits for a second reply that agrees.
    int rounds = 1;
};

void PrintTo(const ServerClockReading &c, std::ostream *os)
{
    *os << c.name;
}

class ServerClockTest : public SyncFixture, public ::testing::WithParamInterface<ServerClockReading>
{
};

} // namespace

TEST_P(ServerClockTest, LaterChangesAreStampedByTheServersClock)
{
    const ServerClockReading &c = GetParam();
    const qint64 apple = insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"));
    const QString route = QString::fromLatin1(c.route);
    // Only the route under test reads the server's clock; the other sends no Date.
    server.setClock({});
    // The upload branch stores the body in the fake server and answers success; the download
    // branch answers with the server's body. The Date is this clock plus aheadSecs, in UTC and RFC
    // 2822 form.
    backend.on(c.method, route, [this, &c, route](const FakeRequest &request) {
        if (route.endsWith(QStringLiteral("upload")))
            server.store(request.json().toObject());
        FakeReply reply = route.endsWith(QStringLiteral("upload"))
            ? FakeReply::json(QJsonObject{{QStringLiteral("success"), true}})
            : FakeReply::json(server.downloadBody());
        if (c.aheadSecs) {
            const QDateTime serverNow = clock.now().addSecs(*c.aheadSecs).toUTC();
            reply = reply.withHeader("Date", serverNow.toString(Qt::RFC2822Date).toLatin1());
        }
        // The clock moves only after the Date is made, so the server's reading belongs to the
        // start of the exchange, while this side sees its end exchangeSecs later.
        clock.advanceSecs(c.exchangeSecs);
        return reply;
    });
    // Each round before the last must leave the stored offset at 0.
    for (int round = 1; round < c.rounds; ++round) {
        sync();
        ASSERT_EQ(statuses.last(), SyncStatus::upToDate);
        EXPECT_EQ(Preferences::instance().get(PrefKeys::serverClockOffsetMs), 0) << "round " << round;
    }
    sync();
    ASSERT_EQ(statuses.last(), SyncStatus::upToDate);
    EXPECT_EQ(Preferences::instance().get(PrefKeys::serverClockOffsetMs), c.learnedOffsetSecs * 1000);
    clock.advanceSecs(60);
    // A change made 60 s later is stamped with now plus the learned offset, in milliseconds.
    await(WordProgress::setInWordBook(apple, true));
    EXPECT_EQ(scalar(QStringLiteral("SELECT modified_at FROM word WHERE id = ?"), {apple}).toLongLong(),
              clock.now().addSecs(c.learnedOffsetSecs).toMSecsSinceEpoch());
}

// In ExchangeOfEightSeconds the server is 7200 s ahead and the exchange ends 8 s later by this
// clock; its middle is 4 s after the Date, so the offset learned is 7200 - 4 = 7196 s.
// SlowExchange, at 60 s, leaves the offset at 0.
INSTANTIATE_TEST_SUITE_P(
    Replies, ServerClockTest,
    ::testing::Values(
        ServerClockReading{"DownloadTwoHoursAhead", "/api/sync/download", "GET", 2 * 3600, 0, 2 * 3600},
        // The download before it, without a Date, has set this run's reading:
        // the upload's Date counts once a second upload confirms it.
        ServerClockReading{"UploadTwoHoursBehind", "/api/sync/upload", "POST", -2 * 3600, 0, -2 * 3600, 2},
        ServerClockReading{"NoDateHeader", "/api/sync/download", "GET", std::nullopt, 0, 0},
        // Read somewhere in a minute: too vague to correct by.
        ServerClockReading{"SlowExchange", "/api/sync/download", "GET", 2 * 3600, 60, 0},
        // Eight seconds: the middle of the exchange stands for the reading.
        ServerClockReading{"ExchangeOfEightSeconds", "/api/sync/download", "GET", 2 * 3600, 8, 2 * 3600 - 4}),
    ParamName());
