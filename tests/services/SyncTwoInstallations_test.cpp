// Two installations of one learner against one sync server: each case is a
// story of edits, faults and syncs on the two; afterwards a few ordinary syncs
// on both must leave every edit in place on both sides. The store and the
// preferences are process-wide, so one installation is in use at a time:
// switching points the app folders, the preferences and the database at its
// folder and sets the clock to its own reading of the time.
#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "core/ServerTime.h"
#include "data/AppDatabase.h"
#include "data/DailyRecords.h"
#include "data/WordProgress.h"
#include "data/WordSyncMerge.h"
#include "models/Achievement.h"
#include "services/ApiConfig.h"
#include "services/SyncService.h"
#include "support/ConsoleLog.h"
#include "support/FakeBackend.h"
#include "support/FakeClock.h"
#include "support/FakeSyncServer.h"
#include "support/ParamName.h"
#include "support/TestDatabase.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

const QString twinWordProgress = QStringLiteral("word_progress");
const QString twinBook = QStringLiteral("CET4_3");
// Where the child process of the kill case finds its store.
constexpr char twinChildDirVariable[] = "KORVANE_SYNC_TWIN_CHILD_DIR";

// One installation: its own folder (database and preferences), its own
// clock offset from the server's time and its own signed-in sync service.
struct SyncTwin
{
    explicit SyncTwin(const char *twinName)
        : name(twinName)
    {
    }

    const char *name;
    QTemporaryDir dir;
    qint64 clockOffsetSecs = 0;
    std::unique_ptr<SyncService> service;
    QList<SyncStatus> statuses;
};

class SyncTwinTest;

struct TwinCase
{
    const char *name;
    // Edits, faults and syncs on the two installations.
    std::function<void(SyncTwinTest &)> story;
    // What must hold after the settling syncs, beyond the two copies agreeing.
    std::function<void(SyncTwinTest &)> check;
    // False when the story leaves the server keeping an entry no upload can
    // replace, so only each side's own edits are checked.
    bool converges = true;
};

void PrintTo(const TwinCase &c, std::ostream *os)
{
    *os << c.name;
}

class SyncTwins : public EnvTest
{
public:
    void SetUp() override
    {
        ApiConfig::setBaseUrlOverride(backend.baseUrl());
        // The server's replies carry its clock, as a real server's do.
        server.setClock([this] { return world; });
        // The words are numbered differently on the two sides.
        for (SyncTwin *twin : {&a, &b, &c}) {
            use(*twin);
            const QStringList words = twin == &a
                ? QStringList{QStringLiteral("apple"), QStringLiteral("bear"), QStringLiteral("cat")}
                : twin == &b ? QStringList{QStringLiteral("cat"), QStringLiteral("bear"), QStringLiteral("apple")}
                             : QStringList{QStringLiteral("bear"), QStringLiteral("apple"), QStringLiteral("cat")};
            for (const QString &word : words)
                insertWord(word);
            startService(*twin);
        }
    }

    void startService(SyncTwin &twin)
    {
        twin.service = std::make_unique<SyncService>();
        twin.service->setToken(QStringLiteral("tok-twins"));
        // Uploads happen in the syncs of the story only: a timer running
        // out while the other installation is in use would read its store.
        twin.service->setUploadDelay(std::chrono::hours(1));
        QObject::connect(twin.service.get(), &SyncService::statusChanged, twin.service.get(),
                         [&twin](SyncStatus status) { twin.statuses.append(status); });
    }

    // `twin` starts again: its preferences are read back from the file and
    // its sync service is a new one.
    void restart(SyncTwin &twin)
    {
        use(twin);
        twin.service.reset();
        ServerTime::endRun();
        Preferences::close();
        Preferences::open(AppPaths::appSupportFile(QStringLiteral("preferences.ini")));
        startService(twin);
    }

    void TearDown() override
    {
        for (SyncTwin *twin : {&a, &b, &c}) {
            twin->service.reset();
            use(*twin);
            ServerTime::endRun();
        }
        db.reset();
        ApiConfig::setBaseUrlOverride({});
    }

    // Puts `twin` in use: its folders, preferences, database and clock.
    void use(SyncTwin &twin)
    {
        clock.set(world.addSecs(twin.clockOffsetSecs));
        if (active == &twin)
            return;
        AppPaths::Overrides overrides;
        overrides.appSupport = twin.dir.filePath(QStringLiteral("support"));
        overrides.temp = twin.dir.filePath(QStringLiteral("tmp"));
        overrides.documents = twin.dir.filePath(QStringLiteral("documents"));
        AppPaths::setOverrides(overrides);
        Preferences::open(AppPaths::appSupportFile(QStringLiteral("preferences.ini")));
        db.reset();
        db = openTestDatabase();
        active = &twin;
    }

    // The server's time moves on; so does the clock of the one in use.
    void advance(qint64 secs)
    {
        world = world.addSecs(secs);
        clock.elapseMs(secs * 1000);
        clock.set(world.addSecs(active->clockOffsetSecs));
    }

    // A manual sync (upload, then download) on `twin`; it must succeed.
    void sync(SyncTwin &twin)
    {
        use(twin);
        twin.statuses.clear();
        await(twin.service->syncAll());
        ASSERT_FALSE(twin.statuses.isEmpty());
        EXPECT_EQ(twin.statuses.last(), SyncStatus::upToDate)
            << twin.name << ": " << twin.service->lastError().value_or(QString()).toStdString();
    }

    void download(SyncTwin &twin)
    {
        use(twin);
        await(twin.service->downloadAll());
    }

    qint64 insertWord(const QString &text)
    {
        return await(db->run([text](SqlConnection &c) {
            c.execute(QStringLiteral("INSERT INTO word (word, definition, book_id, created_at) VALUES (?, ?, ?, ?)"),
                      QVariantList{text, QString(QStringLiteral("n. ") + text), twinBook, qint64(1714557600000)});
            return c.lastInsertId();
        }));
    }

    qint64 idOf(SyncTwin &twin, const QString &text)
    {
        use(twin);
        return await(db->scalar(QStringLiteral("SELECT id FROM word WHERE word = ?"), {text})).toLongLong();
    }

    int column(SyncTwin &twin, const QString &text, const char *name)
    {
        use(twin);
        return await(db->scalar(QStringLiteral("SELECT %1 FROM word WHERE word = ?").arg(QLatin1String(name)), {text}))
            .toInt();
    }

    // Word progress as `twin` would upload it, keyed by word text, without
    // the change times (the two sides may stamp the same state differently).
    QJsonObject progressOf(SyncTwin &twin)
    {
        use(twin);
        const QJsonObject body = QJsonDocument::fromJson(await(twin.service->gatherUploadBody())).object();
        const QJsonObject entries = body.value(QStringLiteral("data")).toObject().value(twinWordProgress).toObject();
        QJsonObject byText;
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            QJsonObject entry = it.value().toObject();
            for (const char *time : {"mt", "ib_mt", "ir_mt", "im_mt", "lr_mt"})
                entry.remove(QLatin1String(time));
            byText.insert(entry.value(QStringLiteral("w")).toString(), entry);
        }
        return byText;
    }

    // A download reply holding one word-progress entry for `text`.
    static QJsonObject replyWithWord(const QString &text, const QJsonObject &fields)
    {
        QJsonObject entry = fields;
        entry.insert(QStringLiteral("w"), text);
        entry.insert(QStringLiteral("b"), twinBook);
        return QJsonObject{
            {QStringLiteral("data"), QJsonObject{{twinWordProgress, QJsonObject{{QStringLiteral("1"), entry}}}}}};
    }

    QDateTime world{QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc()};
    FakeClock clock{world};
    FakeBackend backend;
    FakeSyncServer server{backend};
    SyncTwin a{"a"};
    SyncTwin b{"b"};
    // A third installation, for the cases that need one.
    SyncTwin c{"c"};
    SyncTwin *active = nullptr;
    DatabasePtr db;
};

class SyncTwinTest : public SyncTwins, public ::testing::WithParamInterface<TwinCase>
{
};

// ----- the kill case: a child process merges until it is killed -----

constexpr int twinKillWords = 3000;

void killMidMerge(SyncTwinTest &t)
{
    t.use(t.a);
    await(t.db->run([](SqlConnection &c) {
        c.transaction([&] {
            for (int i = 0; i < twinKillWords; ++i)
                c.execute(
                    QStringLiteral("INSERT INTO word (word, definition, book_id, created_at) VALUES (?, 'x', ?, 1)"),
                    {QStringLiteral("w%1").arg(i), twinBook});
        });
    }));
    const QString support = AppPaths::appSupportDir();
    // The child alone has the file open while it merges.
    t.db.reset();
    AppDatabase::resetForTests();
    t.active = nullptr;

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(twinChildDirVariable), support);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SyncTwinChildProcess.MergesUntilKilled")});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray said;
    // Killed while its third round runs, after two whole ones.
    const bool merging = waitUntil(
        [&] {
            said += child.readAllStandardOutput();
            return said.contains("merged 2\n") || child.state() == QProcess::NotRunning;
        },
        60000);
    ASSERT_TRUE(merging && child.state() == QProcess::Running) << said.toStdString();
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));

    t.use(t.a);
    EXPECT_EQ(await(t.db->scalar(QStringLiteral("PRAGMA integrity_check"))).toString(), QStringLiteral("ok"));
    // One round's merge is all there or not at all.
    const Rows states = await(t.db->query(
        QStringLiteral("SELECT is_remembered, is_in_wordbook, remembered_modified_at, COUNT(*) AS n FROM word "
                       "WHERE word LIKE 'w%' GROUP BY 1, 2, 3")));
    ASSERT_EQ(states.size(), 1) << "a merge was left half done";
    EXPECT_EQ(states.first().value(QStringLiteral("n")).toInt(), twinKillWords);
    const Rows days = await(t.db->query(QStringLiteral("SELECT COUNT(*) AS n, MAX(streak) AS top FROM checkin")));
    const int stored = days.first().value(QStringLiteral("n")).toInt();
    EXPECT_EQ(days.first().value(QStringLiteral("top")).toInt(), stored) << "the streaks do not match the days";
}

const TwinCase twinCases[] = {
    {"DifferentFlagsChangedOnTheTwo",
     [](SyncTwinTest &t) {
         t.use(t.a);
         await(WordProgress::setInWordBook(t.idOf(t.a, QStringLiteral("apple")), true));
         t.advance(60);
         t.use(t.b);
         await(WordProgress::markRemembered(t.idOf(t.b, QStringLiteral("apple"))));
         t.sync(t.a);
         t.sync(t.b);
     },
     [](SyncTwinTest &t) {
         for (SyncTwin *twin : {&t.a, &t.b}) {
             EXPECT_EQ(t.column(*twin, QStringLiteral("apple"), "is_in_wordbook"), 1) << twin->name;
             EXPECT_EQ(t.column(*twin, QStringLiteral("apple"), "is_remembered"), 1) << twin->name;
         }
     }},
    {"LocalClockTwoHoursBehindTheServer",
     [](SyncTwinTest &t) {
         t.b.clockOffsetSecs = -2 * 3600;
         t.use(t.a);
         await(WordProgress::markRemembered(t.idOf(t.a, QStringLiteral("apple"))));
         t.sync(t.a);
         // Ten minutes later b adds the word to its word book, by a clock
         // that reads two hours less.
         t.advance(600);
         t.use(t.b);
         await(WordProgress::setInWordBook(t.idOf(t.b, QStringLiteral("apple")), true));
         t.sync(t.b);
         // The server copy lacked b's add: b sends it on its own.
         EXPECT_TRUE(t.b.service->isUploadPending());
     },
     [](SyncTwinTest &t) {
         for (SyncTwin *twin : {&t.a, &t.b}) {
             EXPECT_EQ(t.column(*twin, QStringLiteral("apple"), "is_in_wordbook"), 1) << twin->name;
             EXPECT_EQ(t.column(*twin, QStringLiteral("apple"), "is_remembered"), 1) << twin->name;
         }
     }},
    {"ChangedAgainAfterSeeingTheOthersChangeByASlowClock",
     [](SyncTwinTest &t) {
         t.b.clockOffsetSecs = -2 * 3600;
         t.use(t.a);
         await(WordProgress::setInWordBook(t.idOf(t.a, QStringLiteral("apple")), true));
         t.sync(t.a);
         t.advance(60);
         t.sync(t.b);
         ASSERT_EQ(t.column(t.b, QStringLiteral("apple"), "is_in_wordbook"), 1);
         // b takes it out again after it saw a's add: a later change, though
         // b's clock reads earlier than a's add.
         t.advance(60);
         t.use(t.b);
         await(WordProgress::setInWordBook(t.idOf(t.b, QStringLiteral("apple")), false));
     },
     [](SyncTwinTest &t) {
         for (SyncTwin *twin : {&t.a, &t.b})
             EXPECT_EQ(t.column(*twin, QStringLiteral("apple"), "is_in_wordbook"), 0) << twin->name;
     }},
    {"ChangeTimeFarInTheFutureCannotPinTheEntry",
     [](SyncTwinTest &t) {
         t.use(t.a);
         await(WordProgress::setInWordBook(t.idOf(t.a, QStringLiteral("apple")), true));
         t.sync(t.a);
         t.sync(t.b);
         // One hostile reply to a: the word left the word book at 9e15 ms.
         t.advance(60);
         t.backend.on(
             "GET", QStringLiteral("/api/sync/download"),
             FakeReply::json(SyncTwinTest::replyWithWord(
                 QStringLiteral("apple"), QJsonObject{{QStringLiteral("ib"), false}, {QStringLiteral("mt"), 9e15}})));
         t.download(t.a);
         t.server.install();
         // b takes it out and puts it back: in the word book is the last word.
         t.advance(60);
         t.use(t.b);
         await(WordProgress::setInWordBook(t.idOf(t.b, QStringLiteral("apple")), false));
         t.advance(60);
         await(WordProgress::setInWordBook(t.idOf(t.b, QStringLiteral("apple")), true));
     },
     [](SyncTwinTest &t) {
         for (SyncTwin *twin : {&t.a, &t.b}) {
             EXPECT_EQ(t.column(*twin, QStringLiteral("apple"), "is_in_wordbook"), 1) << twin->name;
             t.use(*twin);
             const qint64 newest = await(t.db->scalar(QStringLiteral("SELECT MAX(modified_at) FROM word")))
                                       .toLongLong();
             EXPECT_LT(newest, t.world.toMSecsSinceEpoch() + 24LL * 3600 * 1000) << twin->name;
         }
     }},
    {"EditWhileTheDownloadIsInFlight",
     [](SyncTwinTest &t) {
         t.use(t.b);
         await(WordProgress::markRemembered(t.idOf(t.b, QStringLiteral("apple"))));
         t.sync(t.b);
         t.advance(60);
         t.use(t.a);
         const qint64 apple = t.idOf(t.a, QStringLiteral("apple"));
         QFuture<Word> edit;
         // The reply is built from the server copy as it is; the learner adds
         // the word to the word book before it arrives.
         t.backend.on("GET", QStringLiteral("/api/sync/download"), [&t, &edit, apple](const FakeRequest &) {
             const QJsonObject body = t.server.downloadBody();
             edit = WordProgress::setInWordBook(apple, true);
             return FakeReply::json(body);
         });
         t.download(t.a);
         ASSERT_TRUE(edit.isValid());
         await(edit);
         t.server.install();
         EXPECT_EQ(t.column(t.a, QStringLiteral("apple"), "is_in_wordbook"), 1);
         EXPECT_EQ(t.column(t.a, QStringLiteral("apple"), "is_remembered"), 1);
     },
     [](SyncTwinTest &t) {
         for (SyncTwin *twin : {&t.a, &t.b}) {
             EXPECT_EQ(t.column(*twin, QStringLiteral("apple"), "is_in_wordbook"), 1) << twin->name;
             EXPECT_EQ(t.column(*twin, QStringLiteral("apple"), "is_remembered"), 1) << twin->name;
         }
     }},
    {"EditWhileTheUploadIsInFlight",
     [](SyncTwinTest &t) {
         t.use(t.a);
         const qint64 apple = t.idOf(t.a, QStringLiteral("apple"));
         await(WordProgress::markRemembered(apple));
         t.advance(60);
         QFuture<WordProgressChange> edit;
         // The upload carries the state before the learner masters the word.
         t.backend.on("POST", QStringLiteral("/api/sync/upload"), [&t, &edit, apple](const FakeRequest &request) {
             t.server.store(request.json().toObject());
             edit = WordProgress::markMastered(apple);
             return FakeReply::json(QJsonObject{{QStringLiteral("success"), true}});
         });
         t.sync(t.a);
         ASSERT_TRUE(edit.isValid());
         await(edit);
         t.server.install();
         EXPECT_EQ(t.column(t.a, QStringLiteral("apple"), "is_mastered"), 1);
         // The next download shows the server without it: an upload follows.
         EXPECT_FALSE(t.a.service->isUploadPending());
         t.advance(60);
         t.download(t.a);
         EXPECT_TRUE(t.a.service->isUploadPending());
     },
     [](SyncTwinTest &t) {
         for (SyncTwin *twin : {&t.a, &t.b})
             EXPECT_EQ(t.column(*twin, QStringLiteral("apple"), "is_mastered"), 1) << twin->name;
     }},
    {"StreakAfterAMerge",
     [](SyncTwinTest &t) {
         const QDate today = t.world.date();
         t.use(t.a);
         // Ten days in a row up to yesterday on a; b knows yesterday only.
         for (int back = 10; back >= 1; --back)
             await(t.db->execute(QStringLiteral("INSERT INTO checkin (date, streak) VALUES (?, ?)"),
                                 {DailyRecords::dayKey(today.addDays(-back)), 11 - back}));
         t.use(t.b);
         await(t.db->execute(QStringLiteral("INSERT INTO checkin (date, streak) VALUES (?, 1)"),
                             {DailyRecords::dayKey(today.addDays(-1))}));
         t.sync(t.b);
         // The periodic download, before a's next upload.
         t.download(t.a);
         await(DailyRecords::checkin());
         EXPECT_EQ(await(DailyRecords::getCheckinStreak()), 11);
     },
     [](SyncTwinTest &t) {
         for (SyncTwin *twin : {&t.a, &t.b}) {
             t.use(*twin);
             EXPECT_EQ(await(DailyRecords::getCheckinStreak()), 11) << twin->name;
             EXPECT_EQ(await(t.db->scalar(QStringLiteral("SELECT COUNT(*) FROM checkin"))).toInt(), 11) << twin->name;
         }
     }},
    {"LongIdLists",
     [](SyncTwinTest &t) {
         QJsonArray ids;
         for (int i = 0; i < 40000; ++i)
             ids.append(i % 1000 == 0 ? QJsonValue(QStringLiteral("first_word")) : QJsonValue(i));
         ids.append(QStringLiteral("streak_3"));
         t.server.putKind(QStringLiteral("achievements"), QJsonObject{{QStringLiteral("ids"), ids}});
         // Twenty thousand progress entries for words neither side has.
         QJsonObject entries;
         for (int i = 0; i < 20000; ++i)
             entries.insert(QString::number(100000 + i),
                            QJsonObject{{QStringLiteral("ir"), true},
                                        {QStringLiteral("mt"), 1714557600000.0},
                                        {QStringLiteral("w"), QStringLiteral("zz%1").arg(i)},
                                        {QStringLiteral("b"), twinBook}});
         t.server.putKind(twinWordProgress, entries);
         t.download(t.a);
         EXPECT_EQ(t.a.statuses, QList<SyncStatus>{SyncStatus::upToDate});
         EXPECT_EQ(Preferences::instance().get(PrefKeys::achievementsUnlocked),
                   (QStringList{QStringLiteral("first_word"), QStringLiteral("streak_3")}));
         t.sync(t.a);
     },
     [](SyncTwinTest &t) {
         // The server keeps the achievements of the latest upload, so only a
         // is sure to hold them; neither side keeps the long list.
         t.use(t.a);
         EXPECT_EQ(Preferences::instance().get(PrefKeys::achievementsUnlocked),
                   (QStringList{QStringLiteral("first_word"), QStringLiteral("streak_3")}));
         for (SyncTwin *twin : {&t.a, &t.b}) {
             t.use(*twin);
             EXPECT_LT(QFileInfo(Preferences::instance().path()).size(), 4096) << twin->name;
         }
         t.use(t.a);
         const QJsonArray uploaded = QJsonDocument::fromJson(await(t.a.service->gatherUploadBody()))
                                         .object()
                                         .value(QStringLiteral("data"))
                                         .toObject()
                                         .value(QStringLiteral("achievements"))
                                         .toObject()
                                         .value(QStringLiteral("ids"))
                                         .toArray();
         EXPECT_EQ(uploaded.size(), 2);
     }},
    // The slow side has talked to the server before (and started again
    // since); its add comes ten minutes after the other side's remove.
    {"SlowClockEditsAfterChangesItHasNotSeen",
     [](SyncTwinTest &t) {
         t.a.clockOffsetSecs = -2 * 3600;
         t.sync(t.a);
         t.restart(t.a);
         t.advance(60);
         const qint64 apple = t.idOf(t.b, QStringLiteral("apple"));
         await(WordProgress::setInWordBook(apple, true));
         t.advance(60);
         await(WordProgress::setInWordBook(apple, false));
         t.sync(t.b);
         t.advance(600);
         await(WordProgress::setInWordBook(t.idOf(t.a, QStringLiteral("apple")), true));
         t.sync(t.a);
     },
     [](SyncTwinTest &t) {
         for (SyncTwin *twin : {&t.a, &t.b})
             EXPECT_EQ(t.column(*twin, QStringLiteral("apple"), "is_in_wordbook"), 1) << twin->name;
     }},
    // The fast side adds the word; ten minutes later the other side, which
    // has not seen the add, adds it and takes it out again.
    {"FastClockEditsBeforeChangesItHasNotSeen",
     [](SyncTwinTest &t) {
         t.a.clockOffsetSecs = 2 * 3600;
         t.sync(t.a);
         t.restart(t.a);
         t.advance(60);
         await(WordProgress::setInWordBook(t.idOf(t.a, QStringLiteral("apple")), true));
         t.sync(t.a);
         t.advance(600);
         const qint64 apple = t.idOf(t.b, QStringLiteral("apple"));
         await(WordProgress::setInWordBook(apple, true));
         t.advance(60);
         await(WordProgress::setInWordBook(apple, false));
         t.sync(t.b);
     },
     [](SyncTwinTest &t) {
         for (SyncTwin *twin : {&t.a, &t.b})
             EXPECT_EQ(t.column(*twin, QStringLiteral("apple"), "is_in_wordbook"), 0) << twin->name;
     }},
    // Another installation (or a hostile server) left a review record no
    // scheduler makes: the word must still come due within a century.
    {"HostileReviewNumbers",
     [](SyncTwinTest &t) {
         const ConsoleLog log;
         t.server.put(QStringLiteral("review_items"), QStringLiteral("word_1"),
                      QJsonObject{{QStringLiteral("nrd"), 9e18},
                                  {QStringLiteral("int"), 1e300},
                                  {QStringLiteral("ef"), 2.5},
                                  {QStringLiteral("rep"), 2},
                                  {QStringLiteral("mt"), double(t.world.toMSecsSinceEpoch())},
                                  {QStringLiteral("w"), QStringLiteral("apple")},
                                  {QStringLiteral("b"), twinBook}});
         t.download(t.a);
         EXPECT_EQ(log.count(QStringLiteral("holds a schedule the scheduler never makes")), 1);
     },
     [](SyncTwinTest &t) {
         for (SyncTwin *twin : {&t.a, &t.b}) {
             t.use(*twin);
             const Rows rows = await(
                 t.db->query(QStringLiteral("SELECT r.interval_days, r.next_review_date FROM review_item r "
                                            "JOIN word w ON w.id = r.word_id WHERE w.word = 'apple'")));
             ASSERT_EQ(rows.size(), 1) << twin->name;
             // A century of days at most, due no later than now plus that.
             EXPECT_EQ(rows.first().value(QStringLiteral("interval_days")).toLongLong(), 36500) << twin->name;
             EXPECT_LE(rows.first().value(QStringLiteral("next_review_date")).toLongLong(),
                       t.world.toSecsSinceEpoch() + 36500LL * 24 * 3600)
                 << twin->name;
         }
     }},
    {"KilledInTheMiddleOfAMerge", killMidMerge, {}, false},
};

} // namespace

TEST_P(SyncTwinTest, NoEditIsLost)
{
    GetParam().story(*this);
    if (HasFatalFailure())
        return;
    server.install();
    // Ordinary syncs on both sides, as the periodic ones would do.
    for (int round = 0; round < 3; ++round) {
        advance(30);
        sync(a);
        advance(30);
        sync(b);
    }
    if (GetParam().converges) {
        EXPECT_EQ(progressOf(a), progressOf(b));
    }
    if (GetParam().check)
        GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(Stories, SyncTwinTest, ::testing::ValuesIn(twinCases), ParamName());

// ----- equal change times -----

struct TieCase
{
    const char *name;
    bool aSyncsFirst;
    FakeSyncServer::TieRule rule;
};

void PrintTo(const TieCase &c, std::ostream *os)
{
    *os << c.name;
}

class SyncTieTest : public SyncTwins, public ::testing::WithParamInterface<TieCase>
{
};

// a marks the word remembered and b adds it to the word book in the same
// millisecond; whichever syncs first and whatever the server keeps of two
// equal times, two rounds of syncs leave both changes on both sides.
TEST_P(SyncTieTest, EqualChangeTimesSettleWithinTwoRounds)
{
    server.setTieRule(GetParam().rule);
    await(WordProgress::markRemembered(idOf(a, QStringLiteral("apple"))));
    await(WordProgress::setInWordBook(idOf(b, QStringLiteral("apple")), true));
    SyncTwin &first = GetParam().aSyncsFirst ? a : b;
    SyncTwin &second = GetParam().aSyncsFirst ? b : a;
    for (int round = 1; round <= 3; ++round) {
        advance(30);
        sync(first);
        advance(30);
        sync(second);
        if (round < 2)
            continue;
        for (SyncTwin *twin : {&a, &b}) {
            EXPECT_EQ(column(*twin, QStringLiteral("apple"), "is_in_wordbook"), 1) << twin->name << " round " << round;
            EXPECT_EQ(column(*twin, QStringLiteral("apple"), "is_remembered"), 1) << twin->name << " round " << round;
        }
        EXPECT_EQ(progressOf(a), progressOf(b)) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SyncTieTest,
    ::testing::Values(TieCase{"AFirstServerKeepsTheLast", true, FakeSyncServer::TieRule::keepLast},
                      TieCase{"BFirstServerKeepsTheLast", false, FakeSyncServer::TieRule::keepLast},
                      TieCase{"AFirstServerKeepsTheFirst", true, FakeSyncServer::TieRule::keepFirst},
                      TieCase{"BFirstServerKeepsTheFirst", false, FakeSyncServer::TieRule::keepFirst}),
    ParamName());

// ----- clocks hours or days off -----

struct ClockCase
{
    std::string name;
    // a's clock minus the server's; b's clock is right.
    qint64 offsetSecs;
    // Both edit before they ever reached the server (else both have synced,
    // and a has started again, before the edits).
    bool editsBeforeContact;
    // a makes the earlier edit (else b does, and a the later one).
    bool aEditsFirst;
    FakeSyncServer::TieRule rule;
};

void PrintTo(const ClockCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<ClockCase> clockCases()
{
    constexpr qint64 day = 24 * 3600;
    const std::pair<const char *, qint64> offsets[] = {
        {"TwoHoursAhead", 2 * 3600}, {"TwoHoursBehind", -2 * 3600}, {"TwoDaysAhead", 2 * day},
        {"TwoDaysBehind", -2 * day}, {"FiveDaysAhead", 5 * day},    {"FiveDaysBehind", -5 * day},
    };
    std::vector<ClockCase> cases;
    for (const auto &[offsetName, offset] : offsets) {
        for (const bool before : {true, false}) {
            for (const bool aFirst : {true, false}) {
                for (const auto rule : {FakeSyncServer::TieRule::keepLast, FakeSyncServer::TieRule::keepFirst}) {
                    cases.push_back(
                        {std::string(offsetName) + (before ? "_EditsBeforeContact" : "_EditsAfterContact")
                             + (aFirst ? "_OffClockEditsFirst" : "_OffClockEditsLater")
                             + (rule == FakeSyncServer::TieRule::keepLast ? "_ServerKeepsLast" : "_ServerKeepsFirst"),
                         offset, before, aFirst, rule});
                }
            }
        }
    }
    return cases;
}

class SyncClockTest : public SyncTwins, public ::testing::WithParamInterface<ClockCase>
{
public:
    // The word's entry in the server copy.
    QJsonObject serverEntry(const QString &text) const
    {
        const QJsonObject kind = server.kind(twinWordProgress);
        for (auto it = kind.begin(); it != kind.end(); ++it) {
            if (it.value().toObject().value(QStringLiteral("w")).toString() == text)
                return it.value().toObject();
        }
        return {};
    }
};

// One side adds the word to its word book and syncs; ten minutes later the
// other, which has not synced since, adds it and takes it out again, then
// syncs. Two rounds later both sides and the server agree, no change time
// on the server lies past the server's clock, and the later edit (out of
// the word book) has won.
TEST_P(SyncClockTest, BothSidesAndTheServerAgreeWithinTwoRounds)
{
    const ClockCase &c = GetParam();
    server.setTieRule(c.rule);
    a.clockOffsetSecs = c.offsetSecs;
    if (!c.editsBeforeContact) {
        sync(a);
        sync(b);
        // The offset a learned holds across a start.
        restart(a);
        advance(60);
    }
    SyncTwin &earlier = c.aEditsFirst ? a : b;
    SyncTwin &later = c.aEditsFirst ? b : a;
    const auto restartBeforeContact = [&](SyncTwin &twin) {
        // What a needs to correct its stamps once it reaches the server holds across a start.
        if (&twin == &a && c.editsBeforeContact)
            restart(a);
    };

    await(WordProgress::setInWordBook(idOf(earlier, QStringLiteral("apple")), true));
    restartBeforeContact(earlier);
    sync(earlier);
    advance(600);
    const qint64 apple = idOf(later, QStringLiteral("apple"));
    await(WordProgress::setInWordBook(apple, true));
    advance(60);
    await(WordProgress::setInWordBook(apple, false));
    restartBeforeContact(later);
    sync(later);

    for (int round = 0; round < 2; ++round) {
        advance(30);
        sync(earlier);
        advance(30);
        sync(later);
    }
    EXPECT_EQ(progressOf(a), progressOf(b));
    const QJsonObject onServer = serverEntry(QStringLiteral("apple"));
    ASSERT_FALSE(onServer.isEmpty());
    for (SyncTwin *twin : {&a, &b}) {
        EXPECT_EQ(column(*twin, QStringLiteral("apple"), "is_in_wordbook"), 0) << twin->name;
        EXPECT_EQ(progressOf(*twin).value(QStringLiteral("apple")).toObject().value(QStringLiteral("ib")),
                  onServer.value(QStringLiteral("ib")))
            << twin->name;
    }
    for (const QJsonValue &entry : server.kind(twinWordProgress)) {
        for (const char *time : {"mt", "ib_mt", "ir_mt", "im_mt", "lr_mt"}) {
            const QJsonValue stamp = entry.toObject().value(QLatin1String(time));
            if (stamp.isDouble()) {
                EXPECT_LE(qint64(stamp.toDouble()), world.toMSecsSinceEpoch() + 2000) << time;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, SyncClockTest, ::testing::ValuesIn(clockCases()), ParamName());

// ----- stamps made by a clock whose offset was not yet known -----

struct StampCase
{
    const char *name;
    // a's clock minus the server's when it first syncs, and when it edits.
    qint64 offsetAtContactSecs;
    qint64 offsetAtEditSecs;
    // a has synced before the edit.
    bool contactBeforeEdit;
};

void PrintTo(const StampCase &c, std::ostream *os)
{
    *os << c.name;
}

class SyncStampTest : public SyncTwins, public ::testing::WithParamInterface<StampCase>
{
};

// The edit's stamp ends up at the server's time of the edit, here and on the
// server, once a has learned its clock's offset, also across a start.
TEST_P(SyncStampTest, AStampMadeByAnUnknownOffsetIsMovedToTheServersTime)
{
    const StampCase &c = GetParam();
    a.clockOffsetSecs = c.offsetAtContactSecs;
    if (c.contactBeforeEdit) {
        sync(a);
        advance(60);
    }
    a.clockOffsetSecs = c.offsetAtEditSecs;
    use(a);
    const qint64 editedAtMs = world.toMSecsSinceEpoch();
    await(WordProgress::markRemembered(idOf(a, QStringLiteral("apple"))));
    restart(a);
    advance(60);
    sync(a);
    use(a);
    EXPECT_EQ(
        await(db->scalar(QStringLiteral("SELECT remembered_modified_at FROM word WHERE word = 'apple'"))).toLongLong(),
        editedAtMs);
    const QJsonObject kind = server.kind(twinWordProgress);
    ASSERT_EQ(kind.size(), 1);
    EXPECT_EQ(qint64(kind.begin().value().toObject().value(QStringLiteral("mt")).toDouble()), editedAtMs);
}

INSTANTIATE_TEST_SUITE_P(Offsets, SyncStampTest,
                         ::testing::Values(StampCase{"BeforeContactTwoHoursBehind", -2 * 3600, -2 * 3600, false},
                                           StampCase{"BeforeContactFiveDaysAhead", 5 * 24 * 3600, 5 * 24 * 3600, false},
                                           StampCase{"ClockSetTwoDaysAheadSinceContact", 0, 2 * 24 * 3600, true},
                                           StampCase{"ClockSetTwoDaysBehindSinceContact", 0, -2 * 24 * 3600, true},
                                           StampCase{"ClockRightAgainSinceContact", 3 * 3600, 0, true}),
                         ParamName());

// The child of the kill case: merges the store named by the environment
// round after round, saying so after each, until the parent kills it. Skipped
// when run on its own.
TEST(SyncTwinChildProcess, MergesUntilKilled)
{
    const QByteArray support = qgetenv(twinChildDirVariable);
    if (support.isEmpty())
        GTEST_SKIP() << "runs as the child of SyncTwinTest's kill case";
    AppPaths::Overrides overrides;
    overrides.appSupport = QString::fromLocal8Bit(support);
    AppPaths::setOverrides(overrides);
    Preferences::open(AppPaths::appSupportFile(QStringLiteral("preferences.ini")));
    AppDatabase::resetForTests();
    const DatabasePtr db = openTestDatabase();
    ASSERT_TRUE(db);
    const Rows rows = await(db->query(QStringLiteral("SELECT id, word FROM word WHERE word LIKE 'w%'")));
    const QDate today = QDate::currentDate();
    for (int round = 1;; ++round) {
        QList<WordProgressEntry> entries;
        for (const Row &row : rows) {
            WordProgressEntry entry;
            entry.wordId = row.value(QStringLiteral("id")).toLongLong();
            entry.word = row.value(QStringLiteral("word")).toString();
            entry.book = twinBook;
            entry.inWordBook = round % 2 == 1;
            entry.remembered = round % 2 == 1;
            entry.modifiedMs = 1714557600000 + round;
            entries.append(entry);
        }
        QList<CheckinEntry> days;
        for (int back = 0; back < round; ++back)
            days.append({DailyRecords::dayKey(today.addDays(-back)), 1});
        await(WordSyncMerge::mergeWordProgress(entries), 60000);
        await(WordSyncMerge::mergeCheckins(days), 60000);
        std::fputs(QStringLiteral("merged %1\n").arg(round).toLatin1().constData(), stdout);
        std::fflush(stdout);
    }
}

// ----- clocks set while the app runs -----

namespace {

QByteArray httpDate(const QDateTime &when)
{
    return QLocale::c().toString(when.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toLatin1();
}

QJsonObject entryOnServer(const FakeSyncServer &server, const QString &text)
{
    const QJsonObject kind = server.kind(twinWordProgress);
    for (auto it = kind.begin(); it != kind.end(); ++it) {
        if (it.value().toObject().value(QStringLiteral("w")).toString() == text)
            return it.value().toObject();
    }
    return {};
}

struct ClockChangeCase
{
    const char *name;
    // a's clock minus the server's when it first syncs, and after it was set.
    qint64 startSecs;
    qint64 setToSecs;
};

void PrintTo(const ClockChangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class SyncClockChangeTest : public SyncTwins, public ::testing::WithParamInterface<ClockChangeCase>
{
};

} // namespace

// a has merged b's "bear in the word book"; then a marks apple, its clock is
// set (by hand, or the network time service puts a dual-boot clock right),
// and a marks cat. b takes bear out and syncs; a syncs. Bear stays out
// everywhere, and a's two marks stay.
TEST_P(SyncClockChangeTest, AClockSetWhileRunningMovesNoEdit)
{
    const ClockChangeCase &c = GetParam();
    a.clockOffsetSecs = c.startSecs;
    await(WordProgress::setInWordBook(idOf(b, QStringLiteral("bear")), true));
    sync(b);
    advance(60);
    sync(a);
    ASSERT_EQ(column(a, QStringLiteral("bear"), "is_in_wordbook"), 1);
    advance(60);
    await(WordProgress::markRemembered(idOf(a, QStringLiteral("apple"))));
    advance(60);
    a.clockOffsetSecs = c.setToSecs;
    await(WordProgress::markRemembered(idOf(a, QStringLiteral("cat"))));
    advance(60);
    await(WordProgress::setInWordBook(idOf(b, QStringLiteral("bear")), false));
    sync(b);
    advance(60);
    sync(a);
    for (int round = 0; round < 2; ++round) {
        advance(30);
        sync(b);
        advance(30);
        sync(a);
    }
    EXPECT_FALSE(entryOnServer(server, QStringLiteral("bear")).value(QStringLiteral("ib")).toBool());
    for (SyncTwin *twin : {&a, &b}) {
        EXPECT_EQ(column(*twin, QStringLiteral("bear"), "is_in_wordbook"), 0) << twin->name;
        EXPECT_EQ(column(*twin, QStringLiteral("apple"), "is_remembered"), 1) << twin->name;
        EXPECT_EQ(column(*twin, QStringLiteral("cat"), "is_remembered"), 1) << twin->name;
    }
    EXPECT_EQ(progressOf(a), progressOf(b));
}

INSTANTIATE_TEST_SUITE_P(Changes, SyncClockChangeTest,
                         ::testing::Values(ClockChangeCase{"SetBackEightHours", 0, -8 * 3600},
                                           ClockChangeCase{"SetBackThreeDays", 0, -3 * 24 * 3600},
                                           ClockChangeCase{"SetForwardTwoDays", 0, 2 * 24 * 3600},
                                           ClockChangeCase{"DualBootClockPutRight", 8 * 3600, 0}),
                         ParamName());

// ----- one reply with a wrong Date -----

namespace {

struct WrongDateCase
{
    const char *name;
    // The reply's Date minus the server's true time.
    qint64 skewSecs;
};

void PrintTo(const WrongDateCase &c, std::ostream *os)
{
    *os << c.name;
}

class SyncWrongDateTest : public SyncTwins, public ::testing::WithParamInterface<WrongDateCase>
{
};

} // namespace

// Both have synced. b adds apple to its word book and syncs; a minute later
// a, which has not seen that, takes it out: the later edit. One download to
// a is dated wrong (a caching proxy, a server node with a wrong clock). The
// later edit stays, and so does b's add again a while after.
TEST_P(SyncWrongDateTest, OneWrongReplyMovesNoEdit)
{
    sync(a);
    sync(b);
    advance(60);
    await(WordProgress::setInWordBook(idOf(b, QStringLiteral("apple")), true));
    sync(b);
    advance(60);
    await(WordProgress::setInWordBook(idOf(a, QStringLiteral("apple")), false));
    advance(30);
    const qint64 skew = GetParam().skewSecs;
    backend.on("GET", QStringLiteral("/api/sync/download"), [this, skew](const FakeRequest &) {
        return FakeReply::json(server.downloadBody()).withHeader("Date", httpDate(world.addSecs(skew)));
    });
    download(a);
    server.install();
    advance(30);
    await(WordProgress::markRemembered(idOf(a, QStringLiteral("cat"))));
    for (int round = 0; round < 2; ++round) {
        advance(30);
        sync(a);
        advance(30);
        sync(b);
    }
    for (SyncTwin *twin : {&a, &b}) {
        EXPECT_EQ(column(*twin, QStringLiteral("apple"), "is_in_wordbook"), 0) << twin->name;
        EXPECT_EQ(column(*twin, QStringLiteral("cat"), "is_remembered"), 1) << twin->name;
    }
    advance(600);
    await(WordProgress::setInWordBook(idOf(b, QStringLiteral("apple")), true));
    sync(b);
    advance(30);
    sync(a);
    for (SyncTwin *twin : {&a, &b})
        EXPECT_EQ(column(*twin, QStringLiteral("apple"), "is_in_wordbook"), 1) << twin->name;
    EXPECT_EQ(progressOf(a), progressOf(b));
}

INSTANTIATE_TEST_SUITE_P(Skews, SyncWrongDateTest,
                         ::testing::Values(WrongDateCase{"TenMinutesBehind", -600},
                                           WrongDateCase{"ADayBehind", -24 * 3600},
                                           WrongDateCase{"ADayAhead", 24 * 3600},
                                           WrongDateCase{"FiftyYearsAhead", 50LL * 365 * 24 * 3600}),
                         ParamName());

// ----- a backend that sends no Date -----

namespace {

struct DatelessCase
{
    std::string name;
    // Indexes into a (five days ahead), b (right) and c (two days behind).
    int earlier;
    int later;
};

void PrintTo(const DatelessCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<DatelessCase> datelessCases()
{
    const char *names[] = {"FiveDaysAhead", "Right", "TwoDaysBehind"};
    std::vector<DatelessCase> cases;
    for (int earlier = 0; earlier < 3; ++earlier) {
        for (int later = 0; later < 3; ++later) {
            if (earlier != later)
                cases.push_back(
                    {std::string(names[earlier]) + "EditsFirst_" + names[later] + "EditsLater", earlier, later});
        }
    }
    return cases;
}

class SyncDatelessTest : public SyncTwins, public ::testing::WithParamInterface<DatelessCase>
{
};

} // namespace

// Three installations, clocks five days ahead, right and two days behind,
// and a server that sends no Date. After each has synced once, one adds
// apple to its word book and syncs; ten minutes later another, which has
// not synced since, adds and removes it and syncs. Two rounds later all
// three and the server agree that the later edit (out) won.
TEST_P(SyncDatelessTest, NoClockDaysOffWinsAnEdit)
{
    server.setClock({});
    a.clockOffsetSecs = 5 * 24 * 3600;
    c.clockOffsetSecs = -2 * 24 * 3600;
    SyncTwin *twins[] = {&a, &b, &c};
    // b has kept its progress on the server for a while.
    await(WordProgress::markRemembered(idOf(b, QStringLiteral("bear"))));
    sync(b);
    advance(60);
    for (SyncTwin *twin : twins) {
        sync(*twin);
        restart(*twin);
        advance(60);
    }
    SyncTwin &earlier = *twins[GetParam().earlier];
    SyncTwin &later = *twins[GetParam().later];
    await(WordProgress::setInWordBook(idOf(earlier, QStringLiteral("apple")), true));
    sync(earlier);
    advance(600);
    const qint64 apple = idOf(later, QStringLiteral("apple"));
    await(WordProgress::setInWordBook(apple, true));
    advance(60);
    await(WordProgress::setInWordBook(apple, false));
    sync(later);
    for (int round = 0; round < 2; ++round) {
        for (SyncTwin *twin : twins) {
            advance(30);
            sync(*twin);
        }
    }
    EXPECT_FALSE(entryOnServer(server, QStringLiteral("apple")).value(QStringLiteral("ib")).toBool());
    for (SyncTwin *twin : twins) {
        EXPECT_EQ(column(*twin, QStringLiteral("apple"), "is_in_wordbook"), 0) << twin->name;
        EXPECT_EQ(column(*twin, QStringLiteral("bear"), "is_remembered"), 1) << twin->name;
    }
    EXPECT_EQ(progressOf(a), progressOf(b));
    EXPECT_EQ(progressOf(b), progressOf(c));
}

INSTANTIATE_TEST_SUITE_P(Clocks, SyncDatelessTest, ::testing::ValuesIn(datelessCases()), ParamName());

// A server that sends no Date, and b's progress left unchanged there for
// twenty days before a first syncs: a then stamps twenty days late. b adds
// apple and syncs; a syncs, sees it, takes it out and syncs. a's edit came
// after it saw b's, so it wins on both sides and on the server.
TEST_F(SyncTwins, WithoutADateAnEditMadeAfterSeeingAnotherWinsOverIt)
{
    server.setClock({});
    await(WordProgress::markRemembered(idOf(b, QStringLiteral("bear"))));
    sync(b);
    advance(20 * 24 * 3600);
    sync(a);
    advance(60);
    await(WordProgress::setInWordBook(idOf(b, QStringLiteral("apple")), true));
    sync(b);
    advance(60);
    sync(a);
    ASSERT_EQ(column(a, QStringLiteral("apple"), "is_in_wordbook"), 1);
    advance(60);
    await(WordProgress::setInWordBook(idOf(a, QStringLiteral("apple")), false));
    sync(a);
    for (int round = 0; round < 2; ++round) {
        advance(30);
        sync(b);
        advance(30);
        sync(a);
    }
    EXPECT_FALSE(entryOnServer(server, QStringLiteral("apple")).value(QStringLiteral("ib")).toBool());
    EXPECT_EQ(column(a, QStringLiteral("apple"), "is_in_wordbook"), 0);
    EXPECT_EQ(column(b, QStringLiteral("apple"), "is_in_wordbook"), 0);
    EXPECT_EQ(column(a, QStringLiteral("bear"), "is_remembered"), 1);
}

// ----- a kill at each write of a correction -----

namespace {

constexpr char killDirVariable[] = "KORVANE_SYNC_KILL_DIR";
constexpr char killAtVariable[] = "KORVANE_SYNC_KILL_AT";
constexpr char killCopyVariable[] = "KORVANE_SYNC_KILL_COPY";
constexpr char killNowVariable[] = "KORVANE_SYNC_KILL_NOW";
constexpr char killOffsetVariable[] = "KORVANE_SYNC_KILL_OFFSET";

void copyFolder(const QString &from, const QString &to)
{
    std::filesystem::remove_all(to.toStdString());
    std::filesystem::copy(from.toStdString(), to.toStdString(), std::filesystem::copy_options::recursive);
}

} // namespace

// b adds apple and takes it out again, and syncs. Then a, whose clock is
// five days behind and which never reached the server, adds it: the later
// edit. a's first sync runs in a child process that is killed at its first,
// second, … write (before each database commit, after each write of the
// preferences) until one sync runs to its end. After each kill, a starts
// again and syncs: apple stays in its word book, here and on the server.
TEST_F(SyncTwins, AKillAtAnyWriteOfTheCorrectionLosesNoEdit)
{
    a.clockOffsetSecs = -5 * 24 * 3600;
    const qint64 bApple = idOf(b, QStringLiteral("apple"));
    await(WordProgress::setInWordBook(bApple, true));
    advance(60);
    await(WordProgress::setInWordBook(bApple, false));
    sync(b);
    advance(600);
    await(WordProgress::setInWordBook(idOf(a, QStringLiteral("apple")), true));
    advance(60);
    // a is closed; its folder as it is now is where every try starts.
    use(b);
    const QString support = a.dir.filePath(QStringLiteral("support"));
    const QString pristine = a.dir.filePath(QStringLiteral("pristine"));
    copyFolder(support, pristine);
    const QJsonObject copy = server.downloadBody();
    const QString copyPath = a.dir.filePath(QStringLiteral("copy.json"));
    QFile copyFile(copyPath);
    ASSERT_TRUE(copyFile.open(QIODevice::WriteOnly));
    copyFile.write(QJsonDocument(copy).toJson(QJsonDocument::Compact));
    copyFile.close();

    bool ranToTheEnd = false;
    int killedAt = 0;
    for (int at = 1; at <= 40 && !ranToTheEnd; ++at) {
        use(b);
        copyFolder(pristine, support);
        server.putKind(twinWordProgress,
                       copy.value(QStringLiteral("data")).toObject().value(twinWordProgress).toObject());
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(killDirVariable), support);
        environment.insert(QString::fromLatin1(killAtVariable), QString::number(at));
        environment.insert(QString::fromLatin1(killCopyVariable), copyPath);
        environment.insert(QString::fromLatin1(killNowVariable), QString::number(world.toMSecsSinceEpoch()));
        environment.insert(QString::fromLatin1(killOffsetVariable), QString::number(a.clockOffsetSecs));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SyncKillChildProcess.SyncsUntilKilled")});
        ASSERT_TRUE(child.waitForStarted(10000));
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray said = child.readAllStandardOutput();
        ranToTheEnd = child.exitStatus() == QProcess::NormalExit;
        if (ranToTheEnd) {
            ASSERT_TRUE(said.contains("synced")) << said.toStdString();
        } else {
            ASSERT_TRUE(said.contains("killed at")) << at << ": " << said.toStdString();
            killedAt = at;
        }
        // a starts again (a new run) and syncs with the server.
        active = nullptr;
        restart(a);
        advance(30);
        sync(a);
        EXPECT_EQ(column(a, QStringLiteral("apple"), "is_in_wordbook"), 1) << "killed at write " << at;
        EXPECT_TRUE(entryOnServer(server, QStringLiteral("apple")).value(QStringLiteral("ib")).toBool())
            << "killed at write " << at;
        use(b);
    }
    EXPECT_TRUE(ranToTheEnd);
    EXPECT_GE(killedAt, 3) << "the sync wrote too little to test";
    advance(30);
    sync(b);
    EXPECT_EQ(column(b, QStringLiteral("apple"), "is_in_wordbook"), 1);
}

// The child of the kill case: a's sync against a server of its own holding
// the copy it is given, killed at the numbered write. Skipped when run on
// its own.
TEST(SyncKillChildProcess, SyncsUntilKilled)
{
    const QByteArray support = qgetenv(killDirVariable);
    if (support.isEmpty())
        GTEST_SKIP() << "runs as the child of SyncTwins' kill case";
    const int killAt = qEnvironmentVariableIntValue(killAtVariable);
    const QDateTime world = QDateTime::fromMSecsSinceEpoch(qgetenv(killNowVariable).toLongLong(), QTimeZone::utc());
    FakeClock clock(world.addSecs(qgetenv(killOffsetVariable).toLongLong()));
    AppPaths::Overrides overrides;
    overrides.appSupport = QString::fromLocal8Bit(support);
    AppPaths::setOverrides(overrides);
    Preferences::open(AppPaths::appSupportFile(QStringLiteral("preferences.ini")));
    const DatabasePtr db = openTestDatabase();
    ASSERT_TRUE(db);

    FakeBackend backend;
    FakeSyncServer server(backend);
    server.setClock([world] { return world; });
    QFile copyFile(QString::fromLocal8Bit(qgetenv(killCopyVariable)));
    ASSERT_TRUE(copyFile.open(QIODevice::ReadOnly));
    const QJsonObject data =
        QJsonDocument::fromJson(copyFile.readAll()).object().value(QStringLiteral("data")).toObject();
    for (auto it = data.begin(); it != data.end(); ++it)
        server.putKind(it.key(), it.value().toObject());
    ApiConfig::setBaseUrlOverride(backend.baseUrl());

    static std::atomic<int> writes{0};
    static int limit = 0;
    limit = killAt;
    const auto write = [](const char *what) {
        if (++writes == limit) {
            std::printf("killed at %d (%s)\n", limit, what);
            std::fflush(stdout);
            std::raise(SIGKILL);
        }
    };
    QObject::connect(&Preferences::instance(), &Preferences::changed, &Preferences::instance(),
                     [write](const QString &) { write("preferences"); });
    await(db->run([](SqlConnection &c) {
        sqlite3_commit_hook(
            c.raw(),
            [](void *) {
                if (++writes == limit) {
                    std::printf("killed at %d (database commit)\n", limit);
                    std::fflush(stdout);
                    std::raise(SIGKILL);
                }
                return 0;
            },
            nullptr);
    }));
    SyncService service;
    service.setToken(QStringLiteral("tok-twins"));
    service.setUploadDelay(std::chrono::hours(1));
    await(service.syncAll(), 30000);
    std::printf("synced after %d writes\n", writes.load());
    std::fflush(stdout);
    ApiConfig::setBaseUrlOverride({});
}
