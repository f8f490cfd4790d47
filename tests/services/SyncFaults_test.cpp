// Faults between two installations and the server: each case ends with a good
// sync, after which the local store and the server copy must hold every
// change exactly once.
#include "core/Preferences.h"
#include "data/DailyRecords.h"
#include "data/ReviewRecords.h"
#include "data/WordProgress.h"
#include "support/ParamName.h"
#include "support/SyncFixture.h"

#include <QJsonArray>

#include <functional>
#include <ostream>

namespace {

// Names of the three kinds that byIdentity rekeys, as they appear in the body's data object.
const QString wordProgress = QStringLiteral("word_progress");
const QString reviewItems = QStringLiteral("review_items");
const QString longSentences = QStringLiteral("long_sentences");

// Declared ahead because the functions in FaultCase take the fixture by reference.
class SyncFaultTest;

// PrintTo is declared next to FaultCase so gtest finds it by argument-dependent lookup when it
// prints a parameter; a std::function has no printable form of its own.
struct FaultCase;
void PrintTo(const FaultCase &c, std::ostream *os);

// One fault scenario; the shared checks in the test body run after each one.
struct FaultCase
{
    // Printed by PrintTo when a case is reported.
    const char *name;
    // The fault, run after the local changes were made.
    std::function<void(SyncFaultTest &)> fault;
    // What this case must leave behind, beyond the shared checks.
    std::function<void(SyncFaultTest &)> check;
};

// Fixture whose SetUp makes one local change of every kind. The fault cases run against it, and
// the test body then compares both copies.
class SyncFaultTest : public SyncFixture, public ::testing::WithParamInterface<FaultCase>
{
public:
    using SyncFixture::scalar;

    // Every case starts from the same local changes and no sync yet: apple remembered, bear in the
    // word book, a review item for apple due in a day, one daily stat, one check-in, one long
    // sentence, the two counters and one achievement. cat stays untouched, so cases can give it
    // changes from the server alone.
    void SetUp() override
    {
        SyncFixture::SetUp();
        // These ids come from the local store, and wordColumn and dueOf look rows up by them.
        apple = insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"));
        bear = insertWord(QStringLiteral("bear"), QStringLiteral("n. 熊"), QStringLiteral("CET4_3"));
        cat = insertWord(QStringLiteral("cat"), QStringLiteral("n. 猫"), QStringLiteral("CET4_3"));
        // Each change is awaited before the next, so they are stored in this order at the fixture
        // clock's time.
        await(WordProgress::markRemembered(apple));
        await(WordProgress::setInWordBook(bear, true));
        await(ReviewRecords::insertReviewItem(ReviewItem::newFor(apple, clock.now().addDays(1))));
        // The shared checks later expect today's stats to show learned 1 and reviewed 1 from this
        // call.
        await(DailyRecords::recordDailyStat(1, 0, 1));
        await(DailyRecords::checkin());
        // Written with SQL, so the sentence carries no change time of its own.
        execute(QStringLiteral("INSERT INTO long_sentence (sentence, created_at) VALUES ('Keep going.', "
                               "'2024-04-01T08:00:00.000')"));
        // The shared checks expect these exact counters after the final sync.
        Preferences::instance().set(PrefKeys::statsCorrectCount, 3);
        Preferences::instance().set(PrefKeys::statsTotalCount, 5);
        Preferences::instance().set(PrefKeys::achievementsUnlocked, QStringList{QStringLiteral("first_word")});
        // Anything a case changes later is stamped at least a minute after these changes.
        clock.advanceSecs(60);
    }

    // The copy of every kind the local store would upload now, keyed the way
    // the server keeps entries (by word text and book, by sentence text).
    QJsonObject localCopy() { return byIdentity(QJsonDocument::fromJson(await(service->gatherUploadBody())).object()); }
    // The server side of the same comparison, rekeyed the same way.
    QJsonObject serverCopy() const { return byIdentity(server.downloadBody()); }

    // Rekeys word and review entries by word text and book, and sentences by their text, because
    // two installations may give the same word different ids. An entry keyed "1" with w apple and
    // b CET4_3 becomes "apple/CET4_3". An identity seen twice fails the test, which is how "every
    // change once" is checked.
    static QJsonObject byIdentity(const QJsonObject &body)
    {
        // Starts from a copy of data, so the other kinds pass through unchanged and compare as
        // they are.
        QJsonObject data = body.value(QStringLiteral("data")).toObject();
        for (const QString &kind : {wordProgress, reviewItems, longSentences}) {
            QJsonObject keyed;
            // A missing kind reads as an empty object and is written back as {}. So a copy that
            // lacks a kind compares equal to one that holds it empty.
            const QJsonObject entries = data.value(kind).toObject();
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                const QJsonObject entry = it.value().toObject();
                // A missing w or b reads as empty text, so two such entries can share an identity
                // and are then caught as duplicates.
                const QString identity = kind == longSentences
                    ? entry.value(QStringLiteral("s")).toString()
                    : entry.value(QStringLiteral("w")).toString() + u'/' + entry.value(QStringLiteral("b")).toString();
                // A duplicate fails the test but does not stop it; the later entry replaces the
                // earlier one below.
                EXPECT_FALSE(keyed.contains(identity))
                    << kind.toStdString() << " holds twice: " << identity.toStdString();
                keyed.insert(identity, entry);
            }
            data.insert(kind, keyed);
        }
        return data;
    }
    // Returns an empty object when the server holds no entry of that identity.
    QJsonObject serverEntry(const QString &kind, const QString &identity) const
    {
        return serverCopy().value(kind).toObject().value(identity).toObject();
    }
    // The column name is spliced into the SQL text, so only the fixed names used in this file
    // reach it. toInt reads a NULL column as 0.
    int wordColumn(qint64 id, const char *column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM word WHERE id = ?").arg(QLatin1String(column)), {id}).toInt();
    }
    // Returns the next review date in seconds since the epoch, which is how the checks compare it
    // with toSecsSinceEpoch.
    qint64 dueOf(qint64 wordId)
    {
        return scalar(QStringLiteral("SELECT next_review_date FROM review_item WHERE word_id = ?"), {wordId})
            .toLongLong();
    }

    // Set in SetUp from insertWord; they are 0 only before SetUp runs.
    qint64 apple = 0;
    qint64 bear = 0;
    qint64 cat = 0;
};

// Prints only the name, the one part of a FaultCase that can be shown.
void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

// Identity keys in the form byIdentity builds: word text, a slash, then the book.
const QString appleKey = QStringLiteral("apple/CET4_3");
const QString catKey = QStringLiteral("cat/CET4_3");

// Each case leaves a fault behind and asserts what the fault itself did. The test body then makes
// a good sync and checks everything.
const FaultCase faultCases[] = {
    {"ConnectionDroppedMidUpload",
     [](SyncFaultTest &t) {
         // The upload's connection is dropped, so the sync must end in error with nothing stored
         // on the server.
         t.backend.on("POST", QStringLiteral("/api/sync/upload"), FakeReply::drop());
         t.sync();
         EXPECT_EQ(t.statuses.last(), SyncStatus::error);
         // Zero uploads show that the dropped request left no partial copy behind.
         EXPECT_EQ(t.server.uploadCount(), 0);
     },
     {}},
    {"ServerErrorMidDownload",
     [](SyncFaultTest &t) {
         // An empty 500 reply to the download.
         t.backend.on("GET", QStringLiteral("/api/sync/download"), FakeReply::empty(500));
         t.sync();
         // The error must be the service's fixed message for this reply, compared word for word.
         EXPECT_EQ(t.service->lastError(), QStringLiteral("服务器繁忙，请稍后重试"));
     },
     {}},
    {"DownloadCutOffMidBody",
     [](SyncFaultTest &t) {
         // Puts cat in the word book on the server, one millisecond after the fixture's start, so
         // the local store has not seen it.
         t.server.put(wordProgress, QStringLiteral("3"),
                      QJsonObject{{QStringLiteral("ib"), true},
                                  {QStringLiteral("ir"), false},
                                  {QStringLiteral("im"), false},
                                  {QStringLiteral("lr"), 0},
                                  {QStringLiteral("rv"), 0},
                                  {QStringLiteral("ml"), 0},
                                  {QStringLiteral("mt"), SyncFixture::startMs + 1},
                                  {QStringLiteral("w"), QStringLiteral("cat")},
                                  {QStringLiteral("b"), QStringLiteral("CET4_3")}});
         // The reply is the server's body cut short, so the download fails. The lambda builds it
         // when the request comes, so it includes the cat entry just put.
         t.backend.on("GET", QStringLiteral("/api/sync/download"),
                      [&t](const FakeRequest &) { return FakeReply::json(t.server.downloadBody()).cutOff(40); });
         t.download();
         EXPECT_EQ(t.statuses.last(), SyncStatus::error);
         // A cut-off download must change nothing: cat stays out of the word book until the good
         // sync brings it in.
         EXPECT_EQ(t.wordColumn(t.cat, "is_in_wordbook"), 0);
     },
     [](SyncFaultTest &t) { EXPECT_EQ(t.wordColumn(t.cat, "is_in_wordbook"), 1); }},
    {"SameDownloadAndUploadTwice",
     [](SyncFaultTest &t) {
         // cat mastered and remembered on the server, stamped after the fixture's start.
         t.server.put(wordProgress, QStringLiteral("3"),
                      QJsonObject{{QStringLiteral("im"), true},
                                  {QStringLiteral("ir"), true},
                                  {QStringLiteral("lr"), 1714557000},
                                  {QStringLiteral("mt"), SyncFixture::startMs + 1},
                                  {QStringLiteral("w"), QStringLiteral("cat")},
                                  {QStringLiteral("b"), QStringLiteral("CET4_3")}});
         // A daily stat for another day with learned 4. The sum checked afterwards, 5, is this 4
         // plus the 1 SetUp recorded for today.
         t.server.put(QStringLiteral("daily_stats"), QStringLiteral("2024-04-30"),
                      QJsonObject{{QStringLiteral("learned"), 4}});
         // The same download is merged twice, then one sync follows.
         t.download();
         t.download();
         t.sync();
         // The server is handed its last upload again, so the final sync meets a copy it already
         // holds.
         t.server.store(t.server.lastUpload());
     },
     [](SyncFaultTest &t) {
         EXPECT_EQ(t.wordColumn(t.cat, "is_mastered"), 1);
         EXPECT_EQ(t.scalar(QStringLiteral("SELECT SUM(words_learned) FROM daily_stats")).toInt(), 5);
     }},
    {"LapseRatedWhileTheServerHoldsTheOlderCopy",
     [](SyncFaultTest &t) {
         // The server first gets the review item as SetUp made it, due in a day.
         t.sync();
         // "Forgot": the next review moves from tomorrow to ten minutes from now.
         const std::optional<ReviewItem> item = await(ReviewRecords::getReviewItemByWordId(t.apple));
         // The item is rewritten due in ten minutes, with the local clock's time as its change
         // time.
         await(ReviewRecords::updateReviewItem(item->copyWith(t.clock.now().addSecs(600), 1, 2.3, 0)));
         // The periodic download comes before the next upload.
         t.download();
         // The download brings back the server's older copy, due tomorrow; the local lapse must
         // survive it.
         EXPECT_EQ(t.dueOf(t.apple), t.clock.now().toSecsSinceEpoch() + 600);
     },
     [](SyncFaultTest &t) {
         EXPECT_EQ(t.dueOf(t.apple), t.clock.now().toSecsSinceEpoch() + 600);
         // After the good sync the server holds the lapse too, with repetitions 0.
         EXPECT_EQ(t.serverEntry(reviewItems, appleKey).value(QStringLiteral("rep")).toInt(), 0);
     }},
    // An entry stamped two hours past the server's clock (sent by an older
    // release, or before its installation first reached the server) counts
    // as made at the server's present: it outranks what was changed here
    // before it arrived. No change here goes up stamped past the server's
    // clock to outrank it, so the server keeps it until its clock passes that
    // time, and then both sides hold it.
    {"OtherInstallationsClockTwoHoursAhead",
     [](SyncFaultTest &t) {
         // Two hours past the local clock, in milliseconds.
         const qint64 ahead = t.clock.now().toMSecsSinceEpoch() + 2 * 3600 * 1000;
         // apple mastered on the server, with change and review times two hours ahead.
         t.server.put(wordProgress, QStringLiteral("1"),
                      QJsonObject{{QStringLiteral("ir"), true},
                                  {QStringLiteral("im"), true},
                                  {QStringLiteral("lr"), ahead / 1000},
                                  {QStringLiteral("mt"), ahead},
                                  {QStringLiteral("w"), QStringLiteral("apple")},
                                  {QStringLiteral("b"), QStringLiteral("CET4_3")}});
         t.download();
         // The download takes it, since it counts as made at the server's present.
         EXPECT_EQ(t.wordColumn(t.apple, "is_mastered"), 1);
         // A local change after the download, stamped by the local clock.
         await(WordProgress::unmarkMastered(t.apple));
         t.sync();
         // Whatever the upload sends for key 1 must not be stamped more than clockAllowanceMs past
         // the local clock. An entry without mt reads as 0 and passes.
         EXPECT_LE(qint64(t.server.lastUpload()
                              .value(QStringLiteral("data"))
                              .toObject()
                              .value(wordProgress)
                              .toObject()
                              .value(QStringLiteral("1"))
                              .toObject()
                              .value(QStringLiteral("mt"))
                              .toDouble()),
                   t.clock.now().toMSecsSinceEpoch() + SyncMergeRule::clockAllowanceMs);
         // The clock moves a minute past the server's stamp, so the good sync runs after it, and
         // the check then expects mastered on both sides.
         t.clock.advanceSecs(2 * 3600 + 60);
     },
     [](SyncFaultTest &t) {
         EXPECT_EQ(t.wordColumn(t.apple, "is_mastered"), 1);
         EXPECT_TRUE(t.serverEntry(wordProgress, appleKey).value(QStringLiteral("im")).toBool());
     }},
    {"IdsNumberedDifferentlyOnTheTwoSides",
     [](SyncFaultTest &t) {
         // The other installation numbered cat 1 and apple 2.
         const qint64 later = SyncFixture::startMs + 30000;
         // The keys here do not follow the local ids, so entries must be matched by w and b rather
         // than by key.
         t.server.put(wordProgress, QStringLiteral("2"),
                      QJsonObject{{QStringLiteral("ir"), true},
                                  {QStringLiteral("im"), true},
                                  {QStringLiteral("mt"), later},
                                  {QStringLiteral("w"), QStringLiteral("apple")},
                                  {QStringLiteral("b"), QStringLiteral("CET4_3")}});
         t.server.put(wordProgress, QStringLiteral("1"),
                      QJsonObject{{QStringLiteral("ib"), true},
                                  {QStringLiteral("mt"), later},
                                  {QStringLiteral("w"), QStringLiteral("cat")},
                                  {QStringLiteral("b"), QStringLiteral("CET4_3")}});
         // The review entry keyed word_1 names cat by text, so it must land on cat's item.
         t.server.put(reviewItems, QStringLiteral("word_1"),
                      QJsonObject{{QStringLiteral("nrd"), 1714600000},
                                  {QStringLiteral("mt"), later},
                                  {QStringLiteral("w"), QStringLiteral("cat")},
                                  {QStringLiteral("b"), QStringLiteral("CET4_3")}});
         // The download matches entries by text; the checks follow the good sync.
         t.download();
     },
     [](SyncFaultTest &t) {
         // apple got the mastered flag from the entry keyed 2.
         EXPECT_EQ(t.wordColumn(t.apple, "is_mastered"), 1);
         EXPECT_EQ(t.wordColumn(t.cat, "is_in_wordbook"), 1);
         // bear keeps only what SetUp gave it, because the server's entries name other words.
         EXPECT_EQ(t.wordColumn(t.bear, "is_mastered"), 0);
         EXPECT_EQ(t.wordColumn(t.bear, "is_in_wordbook"), 1);
         // cat's review item carries the server's due date.
         EXPECT_EQ(t.dueOf(t.cat), 1714600000);
         // The server holds three word entries, one per word; the mismatched keys doubled none of
         // them.
         EXPECT_EQ(t.serverCopy().value(wordProgress).toObject().size(), 3);
     }},
};

} // namespace

// Runs the fault, calls server.install(), clears the statuses and syncs once more, so only the
// statuses of this last sync are checked.
TEST_P(SyncFaultTest, AGoodSyncAfterwardsLeavesBothSidesWithEveryChangeOnce)
{
    GetParam().fault(*this);
    server.install();
    statuses.clear();
    sync();
    // On failure the service's last error is printed, or empty text when it has none.
    ASSERT_EQ(statuses.last(), SyncStatus::upToDate) << service->lastError().value_or(QString()).toStdString();

    const QJsonObject local = localCopy();
    // Compared by identity, so differing ids on the two sides do not matter.
    EXPECT_EQ(local, serverCopy());
    // The changes made before the fault, each once.
    EXPECT_EQ(wordColumn(apple, "is_remembered"), 1);
    EXPECT_EQ(wordColumn(bear, "is_in_wordbook"), 1);
    // Exactly one review item for apple: a repeated download or upload must not add a second.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM review_item WHERE word_id = ?"), {apple}).toInt(), 1);
    // Today's daily stats entry, keyed by the fixture's date.
    const QJsonObject today =
        local.value(QStringLiteral("daily_stats")).toObject().value(QStringLiteral("2024-05-01")).toObject();
    EXPECT_EQ(today.value(QStringLiteral("learned")).toInt(), 1);
    EXPECT_EQ(today.value(QStringLiteral("reviewed")).toInt(), 1);
    // Today's check-in, with a streak of 1.
    EXPECT_EQ(local.value(QStringLiteral("checkins")).toObject().value(QStringLiteral("2024-05-01")).toObject(),
              (QJsonObject{{QStringLiteral("streak"), 1}}));
    // The counters exactly as SetUp set them; no fault may raise them.
    EXPECT_EQ(local.value(QStringLiteral("stats_counters")).toObject(),
              (QJsonObject{{QStringLiteral("correctCount"), 3}, {QStringLiteral("totalTestCount"), 5}}));
    // The achievement list holds the one id, not doubled.
    EXPECT_EQ(Preferences::instance().get(PrefKeys::achievementsUnlocked), QStringList{QStringLiteral("first_word")});
    // Case-specific checks run last, after the shared ones.
    if (GetParam().check)
        GetParam().check(*this);
}

// One instance per fault case.
INSTANTIATE_TEST_SUITE_P(Faults, SyncFaultTest, ::testing::ValuesIn(faultCases), ParamName());
