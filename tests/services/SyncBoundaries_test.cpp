// What a download may leave behind, whatever the server sends and whenever it
// arrives: values out of range are dropped, the account's copy never grows
// past what a download takes, a reply reaches only the session that asked,
// and a change made here since the last merge outlives a copy that does not
// know it.
#include "core/Preferences.h"
#include "data/ReviewRecords.h"
#include "data/WordProgress.h"
#include "support/ConsoleLog.h"
#include "support/ParamName.h"
#include "support/SyncFixture.h"

#include <QJsonArray>
#include <QTest>

#include <functional>
#include <ostream>

namespace {

const QString wordProgress = QStringLiteral("word_progress");
const QString reviewItems = QStringLiteral("review_items");
const QString dailyStats = QStringLiteral("daily_stats");
const QString longSentences = QStringLiteral("long_sentences");
const QString checkins = QStringLiteral("checkins");
const QString statsCounters = QStringLiteral("stats_counters");
const QString book = QStringLiteral("CET4_3");

class SyncBoundsTest : public SyncFixture
{
public:
    using SyncFixture::scalar;

    void SetUp() override
    {
        SyncFixture::SetUp();
        apple = insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), book);
        execute(QStringLiteral("INSERT INTO long_sentence (sentence, created_at, is_remembered) VALUES "
                               "('Keep going.', '2024-04-01T08:00:00.000', 1)"));
    }

    // The kind as the latest upload carried it.
    QJsonObject uploaded(const QString &kind) const
    {
        return server.lastUpload().value(QStringLiteral("data")).toObject().value(kind).toObject();
    }

    qint64 apple = 0;
};

struct HostileCase
{
    const char *name;
    // The kind and its object in the one reply.
    QString kind;
    std::function<QJsonObject()> value;
    // What must hold afterwards, here and in the upload that follows.
    std::function<void(SyncBoundsTest &)> check;
};

void PrintTo(const HostileCase &c, std::ostream *os)
{
    *os << c.name;
}

class SyncHostileValueTest : public SyncBoundsTest, public ::testing::WithParamInterface<HostileCase>
{
};

QJsonObject appleEntry(const QJsonObject &fields)
{
    QJsonObject entry = fields;
    entry.insert(QStringLiteral("w"), QStringLiteral("apple"));
    entry.insert(QStringLiteral("b"), book);
    return QJsonObject{{QStringLiteral("1"), entry}};
}

const HostileCase hostileCases[] = {
    {"MoreRightThanTaken", statsCounters,
     [] {
         return QJsonObject{{QStringLiteral("correctCount"), 2147483647.0}, {QStringLiteral("totalTestCount"), 3}};
     },
     [](SyncBoundsTest &t) {
         Preferences &prefs = Preferences::instance();
         EXPECT_EQ(prefs.get(PrefKeys::statsTotalCount), 3);
         EXPECT_LE(prefs.get(PrefKeys::statsCorrectCount), 3);
         EXPECT_LE(t.uploaded(statsCounters).value(QStringLiteral("correctCount")).toInt(), 3);
     }},
    {"DayCountsOutOfRange", dailyStats,
     [] {
         return QJsonObject{{QStringLiteral("2024-04-30"),
                             QJsonObject{{QStringLiteral("learned"), 1e300},
                                         {QStringLiteral("mastered"), -5},
                                         {QStringLiteral("reviewed"), 3}}},
                            {QStringLiteral("2024-05-01"),
                             QJsonObject{{QStringLiteral("learned"), 2147483647.0},
                                         {QStringLiteral("mastered"), 2147483647.0},
                                         {QStringLiteral("reviewed"), 2147483647.0}}}};
     },
     [](SyncBoundsTest &t) {
         EXPECT_EQ(t.scalar(QStringLiteral("SELECT COUNT(*) FROM daily_stats WHERE words_learned > 100000 OR "
                                           "words_mastered < 0 OR words_reviewed > 100000 OR words_mastered > 100000"))
                       .toInt(),
                   0);
         for (const QJsonValue &day : t.uploaded(dailyStats)) {
             EXPECT_LE(day.toObject().value(QStringLiteral("learned")).toDouble(), 100000);
             EXPECT_GE(day.toObject().value(QStringLiteral("mastered")).toDouble(), 0);
         }
     }},
    {"DaysAtTheEndOfTime", checkins,
     [] {
         return QJsonObject{{QStringLiteral("9999-12-31"), QJsonObject{{QStringLiteral("streak"), 1}}},
                            {QStringLiteral("2024-06-01"), QJsonObject{{QStringLiteral("streak"), 1}}},
                            {QStringLiteral("1970-01-01"), QJsonObject{{QStringLiteral("streak"), 1}}},
                            {QStringLiteral("2024-04-30"), QJsonObject{{QStringLiteral("streak"), 1}}}};
     },
     [](SyncBoundsTest &t) {
         EXPECT_EQ(t.scalar(QStringLiteral("SELECT COUNT(*) FROM checkin")).toInt(), 1);
         EXPECT_EQ(t.scalar(QStringLiteral("SELECT date FROM checkin")).toString(), QStringLiteral("2024-04-30"));
         EXPECT_FALSE(t.uploaded(checkins).contains(QStringLiteral("9999-12-31")));
     }},
    {"DailyRowsAtTheEndOfTime", dailyStats,
     [] {
         return QJsonObject{{QStringLiteral("9999-12-31"), QJsonObject{{QStringLiteral("learned"), 5}}},
                            {QStringLiteral("2024-04-30"), QJsonObject{{QStringLiteral("learned"), 5}}}};
     },
     [](SyncBoundsTest &t) {
         EXPECT_EQ(t.scalar(QStringLiteral("SELECT COUNT(*) FROM daily_stats WHERE date > '2024-05-02'")).toInt(), 0);
         EXPECT_EQ(t.scalar(QStringLiteral("SELECT words_learned FROM daily_stats WHERE date = '2024-04-30'")).toInt(),
                   5);
     }},
    {"ThirtyThousandInventedDays", checkins,
     [] {
         QJsonObject days;
         const QDate last(2024, 4, 30);
         for (int back = 0; back < 30000; ++back)
             days.insert(last.addDays(-back).toString(Qt::ISODate), QJsonObject{{QStringLiteral("streak"), 1}});
         return days;
     },
     [](SyncBoundsTest &t) {
         // From 2000-01-01 to the day before yesterday.
         EXPECT_EQ(t.scalar(QStringLiteral("SELECT COUNT(*) FROM checkin")).toInt(),
                   QDate(2000, 1, 1).daysTo(QDate(2024, 4, 30)) + 1);
     }},
    {"LastReviewAtTheEndOfTime", wordProgress,
     [] {
         return appleEntry(QJsonObject{{QStringLiteral("ir"), true},
                                       {QStringLiteral("lr"), 9e15},
                                       {QStringLiteral("rv"), 1e9},
                                       {QStringLiteral("ml"), 7},
                                       {QStringLiteral("mt"), double(SyncFixture::startMs)}});
     },
     [](SyncBoundsTest &t) {
         EXPECT_EQ(t.scalar(QStringLiteral("SELECT is_remembered FROM word WHERE id = ?"), {t.apple}).toInt(), 1);
         EXPECT_LE(t.scalar(QStringLiteral("SELECT COALESCE(last_reviewed_at, 0) FROM word WHERE id = ?"), {t.apple})
                       .toLongLong(),
                   SyncFixture::startMs / 1000 + 2 * 24 * 3600);
         EXPECT_EQ(
             t.scalar(QStringLiteral("SELECT COALESCE(review_count, 0) FROM word WHERE id = ?"), {t.apple}).toInt(), 0);
         EXPECT_EQ(
             t.scalar(QStringLiteral("SELECT COALESCE(memory_level, 0) FROM word WHERE id = ?"), {t.apple}).toInt(), 0);
     }},
    {"TenMegabytesOfLastReviewed", longSentences,
     [] {
         return QJsonObject{{QStringLiteral("sentence_1"),
                             QJsonObject{{QStringLiteral("ir"), true},
                                         {QStringLiteral("lra"), QString(10 * 1024 * 1024, u'9')},
                                         {QStringLiteral("mt"), double(SyncFixture::startMs + 1)},
                                         {QStringLiteral("s"), QStringLiteral("Keep going.")}}}};
     },
     [](SyncBoundsTest &t) {
         EXPECT_LT(t.scalar(QStringLiteral("SELECT LENGTH(COALESCE(last_reviewed_at, '')) FROM long_sentence")).toInt(),
                   64);
         EXPECT_LT(QJsonDocument(t.server.lastUpload()).toJson(QJsonDocument::Compact).size(), 64 * 1024);
     }},
};

} // namespace

// One reply holds the value; a manual sync follows. Nothing out of range is
// stored or goes up again, each drop is told on the console, and the rest of
// the reply is merged.
TEST_P(SyncHostileValueTest, ValuesOutOfRangeAreDroppedNotStored)
{
    const HostileCase &c = GetParam();
    server.putKind(c.kind, c.value());
    const ConsoleLog log;
    sync();
    EXPECT_EQ(statuses.last(), SyncStatus::upToDate) << service->lastError().value_or(QString()).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("dropped")) || log.contains(QStringLiteral("skipping")));
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Values, SyncHostileValueTest, ::testing::ValuesIn(hostileCases), ParamName());

// A 28 MB reply (long "last reviewed" texts on sentences this store holds)
// and sentences of this store's own: the account's downloads keep working,
// since no upload grows past what a download takes.
TEST_F(SyncBoundsTest, ALargeReplyNeverMakesAnUploadTooLargeToDownload)
{
    // Six sentences of 2 MB each here; the reply knows three of them.
    for (int i = 0; i < 6; ++i)
        execute(QStringLiteral("INSERT INTO long_sentence (sentence, created_at, is_remembered) VALUES (?, "
                               "'2024-04-01T08:00:00.000', 1)"),
                {QString(2 * 1024 * 1024, QChar(u'a' + i))});
    QJsonObject sentences;
    for (int i = 0; i < 3; ++i)
        sentences.insert(QStringLiteral("sentence_%1").arg(i + 2),
                         QJsonObject{{QStringLiteral("ir"), true},
                                     {QStringLiteral("lra"), QString(22 * 1024 * 1024 / 3, u'7')},
                                     {QStringLiteral("mt"), double(startMs + 1)},
                                     {QStringLiteral("s"), QString(2 * 1024 * 1024, QChar(u'a' + i))}});
    server.putKind(longSentences, sentences);
    EXPECT_GT(QJsonDocument(server.downloadBody()).toJson(QJsonDocument::Compact).size(), 28 * 1000 * 1000);
    sync();
    EXPECT_EQ(statuses.last(), SyncStatus::upToDate) << service->lastError().value_or(QString()).toStdString();
    for (int round = 0; round < 2; ++round) {
        clock.advanceSecs(60);
        statuses.clear();
        sync();
        EXPECT_EQ(statuses.last(), SyncStatus::upToDate)
            << round << ": " << service->lastError().value_or(QString()).toStdString();
    }
    EXPECT_LE(QJsonDocument(server.lastUpload()).toJson(QJsonDocument::Compact).size(), SyncService::maxDownloadBytes);
}

// A store whose upload would be larger than a download takes sends nothing
// and says so; downloads go on working.
TEST_F(SyncBoundsTest, AnUploadOverTheDownloadLimitIsNotSent)
{
    for (int i = 0; i < 17; ++i)
        execute(QStringLiteral("INSERT INTO long_sentence (sentence, created_at, is_remembered) VALUES (?, "
                               "'2024-04-01T08:00:00.000', 1)"),
                {QString(2 * 1024 * 1024, QChar(u'a' + i))});
    const ConsoleLog log;
    sync();
    EXPECT_EQ(statuses.last(), SyncStatus::error);
    EXPECT_EQ(service->lastError(), SyncService::uploadTooLargeText);
    EXPECT_EQ(server.uploadCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("not sent")));
    statuses.clear();
    download();
    EXPECT_EQ(statuses, QList<SyncStatus>{SyncStatus::upToDate});
}

// ----- replies that arrive after the session changed -----

namespace {

struct SessionCase
{
    const char *name;
    // The token after the switch; none for a plain sign-out.
    std::optional<QString> next;
};

void PrintTo(const SessionCase &c, std::ostream *os)
{
    *os << c.name;
}

class SyncSessionTest : public SyncBoundsTest, public ::testing::WithParamInterface<SessionCase>
{
};

} // namespace

// Signed in as A, a slow download is under way; the learner signs out (and
// in as B). A's reply is dropped unread: nothing of it is merged, and
// nothing of it goes up with B's token.
TEST_P(SyncSessionTest, ALateReplyForAnotherSessionIsDroppedUnread)
{
    server.put(wordProgress, QStringLiteral("1"),
               QJsonObject{{QStringLiteral("ir"), true},
                           {QStringLiteral("mt"), double(startMs - 1000)},
                           {QStringLiteral("w"), QStringLiteral("apple")},
                           {QStringLiteral("b"), book}});
    server.putKind(statsCounters,
                   QJsonObject{{QStringLiteral("correctCount"), 7}, {QStringLiteral("totalTestCount"), 9}});
    backend.on("GET", QStringLiteral("/api/sync/download"),
               [this](const FakeRequest &) { return FakeReply::json(server.downloadBody()).after(300); });
    const QFuture<void> slow = service->downloadAll();
    ASSERT_TRUE(backend.waitForRequests(1));
    service->setToken(GetParam().next);
    await(slow);
    // Long enough for any upload the reply asked for.
    QTest::qWait(200);
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_remembered FROM word WHERE id = ?"), {apple}).toInt(), 0);
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsCorrectCount), 0);
    EXPECT_EQ(server.uploadCount(), 0);
    EXPECT_TRUE(statuses.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Switches, SyncSessionTest,
                         ::testing::Values(SessionCase{"SignedOut", std::nullopt},
                                           SessionCase{"SignedInAsAnother", QStringLiteral("tok-other-456")}),
                         ParamName());

// ----- a lapse and a copy without change times -----

// A due review item is rated "forgot" (interval 30 becomes 1); its upload
// fails; then a download brings the item as an older release keeps it, due
// in 30 days and without "mt". The lapse stays, and goes up.
TEST_F(SyncBoundsTest, ALapseOutlivesACopyWithoutAChangeTime)
{
    await(ReviewRecords::insertReviewItem(ReviewItem::newFor(apple, clock.now().addDays(-1))));
    const std::optional<ReviewItem> due = await(ReviewRecords::getReviewItemByWordId(apple));
    await(ReviewRecords::updateReviewItem(due->copyWith(clock.now().addDays(-1), 30, 2.5, 4)));
    sync();
    clock.advanceSecs(3600);
    backend.on("POST", QStringLiteral("/api/sync/upload"), FakeReply::empty(500));
    const std::optional<ReviewItem> item = await(ReviewRecords::getReviewItemByWordId(apple));
    await(ReviewRecords::updateReviewItem(item->copyWith(clock.now().addSecs(600), 1, 2.3, 0)));
    await(service->syncAll());
    server.putKind(reviewItems,
                   QJsonObject{{QStringLiteral("word_1"),
                                QJsonObject{{QStringLiteral("nrd"), double(clock.nowSecs() + 30 * 24 * 3600)},
                                            {QStringLiteral("int"), 30},
                                            {QStringLiteral("ef"), 2.5},
                                            {QStringLiteral("rep"), 4},
                                            {QStringLiteral("w"), QStringLiteral("apple")},
                                            {QStringLiteral("b"), book}}}});
    server.install();
    clock.advanceSecs(60);
    download();
    EXPECT_EQ(scalar(QStringLiteral("SELECT interval_days FROM review_item WHERE word_id = ?"), {apple}).toInt(), 1);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT next_review_date FROM review_item WHERE word_id = ?"), {apple}).toLongLong(),
        clock.nowSecs() - 60 + 600);
    sync();
    EXPECT_EQ(uploaded(reviewItems).value(QStringLiteral("word_1")).toObject().value(QStringLiteral("int")).toInt(), 1);
}
