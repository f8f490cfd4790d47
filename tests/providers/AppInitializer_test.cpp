#include "providers/AppInitializer.h"
#include "services/Preferences.h"
#include "services/SecretStore.h"
#include "support/TestEnv.h"

#include <QPromise>
#include <QSignalSpy>

#include <memory>
#include <stdexcept>

namespace {

// Records every call start-up makes, in order.
struct CallLog
{
    QStringList calls;
    void add(const QString &call) { calls.append(call); }
    int count(const QString &call) const { return calls.count(call); }
};

struct FakeImporter : StartupImporter
{
    CallLog *log = nullptr;
    ImportProgress progress;
    bool needs = true;
    bool failQuickStart = false;
    bool failAll = false;
    // When set, the remaining-books import waits for the test to finish it.
    std::shared_ptr<QPromise<void>> heldRemaining;

    QFuture<bool> needsImport() override
    {
        log->add(QStringLiteral("needsImport"));
        return QtFuture::makeReadyFuture(needs);
    }
    QFuture<void> importQuickStart() override
    {
        log->add(QStringLiteral("importQuickStart"));
        if (failQuickStart)
            return QtFuture::makeExceptionalFuture(std::make_exception_ptr(std::runtime_error("disk full")));
        progress(QStringLiteral("导入 CET4_3..."), 0, 2607);
        progress(QStringLiteral("导入 CET4_3..."), 100, 54358);
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> importRemainingBooks() override
    {
        log->add(QStringLiteral("importRemainingBooks"));
        if (heldRemaining) {
            heldRemaining->start();
            return heldRemaining->future();
        }
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> importAllBooks() override
    {
        log->add(QStringLiteral("importAllBooks"));
        if (failAll)
            return QtFuture::makeExceptionalFuture(std::make_exception_ptr(std::runtime_error("broken book")));
        return QtFuture::makeReadyFuture();
    }
};

class AppInitializerTest : public EnvTest
{
protected:
    void SetUp() override
    {
        SecretStore::setInstance(std::make_unique<SecretStore>());
        importer = std::make_shared<FakeImporter>();
        importer->log = &log;
    }
    void TearDown() override { SecretStore::setInstance(std::make_unique<SecretStore>()); }

    StartupSeams seams()
    {
        StartupSeams s;
        s.openDatabase = [this] {
            log.add(QStringLiteral("openDatabase"));
            if (databaseFails)
                return QtFuture::makeExceptionalFuture<DatabasePtr>(std::make_exception_ptr(std::runtime_error("cannot open")));
            return QtFuture::makeReadyFuture(DatabasePtr());
        };
        s.makeImporter = [this](DatabasePtr, ImportProgress progress) -> std::shared_ptr<StartupImporter> {
            importer->progress = std::move(progress);
            return importer;
        };
        s.delay = [this](int ms) {
            log.add(QStringLiteral("delay %1").arg(ms));
            if (!holdDelay)
                return QtFuture::makeReadyFuture();
            delayPromise = std::make_shared<QPromise<void>>();
            delayPromise->start();
            return delayPromise->future();
        };
        s.ensureFtsIndex = [this] {
            log.add(QStringLiteral("ensureFtsIndex"));
            return QtFuture::makeReadyFuture();
        };
        s.rebuildFtsAfterImport = [this] {
            log.add(QStringLiteral("rebuildFts"));
            return QtFuture::makeReadyFuture();
        };
        s.slangCount = [this] {
            log.add(QStringLiteral("slangCount"));
            return QtFuture::makeReadyFuture(slangRows);
        };
        s.importSlang = [this] {
            log.add(QStringLiteral("importSlang"));
            return QtFuture::makeReadyFuture(0);
        };
        s.checkForUpdate = [this] {
            log.add(QStringLiteral("checkForUpdate"));
            return QtFuture::makeReadyFuture(update);
        };
        s.ping = [this] {
            log.add(QStringLiteral("ping"));
            return QtFuture::makeReadyFuture();
        };
        s.startSyncScheduler = [this] { log.add(QStringLiteral("startSyncScheduler")); };
        return s;
    }

    CallLog log;
    std::shared_ptr<FakeImporter> importer;
    bool databaseFails = false;
    bool holdDelay = false;
    std::shared_ptr<QPromise<void>> delayPromise;
    int slangRows = 0;
    std::optional<UpdateCheckResult> update;
};

struct SplashFrame
{
    QString status;
    int progress;
    int total;
    bool operator==(const SplashFrame &) const = default;
};

} // namespace

TEST_F(AppInitializerTest, FirstStartReportsImportThenStartsBackgroundTasksInOrder)
{
    AppInitializer init(seams());
    QList<SplashFrame> frames;
    QObject::connect(&init, &AppInitializer::stateChanged, &init,
                     [&] { frames.append({init.status(), init.progress(), init.total()}); });
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initialized(); }));

    const QList<SplashFrame> expected{
        {QStringLiteral("正在加载词库..."), 0, 1},
        {QStringLiteral("导入 CET4_3..."), 0, 2607},
        {QStringLiteral("导入 CET4_3..."), 100, 54358},
        {QString(), 100, 54358},
    };
    EXPECT_EQ(frames, expected);
    EXPECT_FALSE(init.initFailed());

    ASSERT_TRUE(waitUntil([&] { return log.count(QStringLiteral("rebuildFts")) == 1; }));
    // The start-up steps, then the background tasks in the order they start.
    const QStringList started = log.calls.mid(0, 9);
    EXPECT_EQ(started, (QStringList{QStringLiteral("openDatabase"), QStringLiteral("needsImport"),
                                    QStringLiteral("importQuickStart"), QStringLiteral("delay 3000"),
                                    QStringLiteral("slangCount"), QStringLiteral("checkForUpdate"),
                                    QStringLiteral("ping"), QStringLiteral("ensureFtsIndex"),
                                    QStringLiteral("startSyncScheduler")}))
        << log.calls.join(QLatin1Char(',')).toStdString();
    // After the delay: the remaining books, then the index rebuild.
    const auto remaining = log.calls.indexOf(QStringLiteral("importRemainingBooks"));
    EXPECT_GT(remaining, log.calls.indexOf(QStringLiteral("delay 3000")));
    EXPECT_GT(log.calls.indexOf(QStringLiteral("rebuildFts")), remaining);
    // The slang table is empty, so the slang import follows the count.
    EXPECT_EQ(log.count(QStringLiteral("importSlang")), 1);
    EXPECT_EQ(log.count(QStringLiteral("importAllBooks")), 0);
}

TEST_F(AppInitializerTest, SecondStartGoesStraightToHomeAndStillRebuildsTheIndex)
{
    importer->needs = false;
    slangRows = 1200;
    AppInitializer init(seams());
    QSignalSpy changes(&init, &AppInitializer::stateChanged);
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initialized(); }));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(log.count(QStringLiteral("importQuickStart")), 0);
    ASSERT_TRUE(waitUntil([&] { return log.count(QStringLiteral("rebuildFts")) == 1; }));
    EXPECT_EQ(log.count(QStringLiteral("importRemainingBooks")), 1);
    EXPECT_EQ(log.count(QStringLiteral("importSlang")), 0);
}

TEST_F(AppInitializerTest, ReadsTheSavedSignIn)
{
    SecretStore::instance().setValue(SecretKeys::authToken, QStringLiteral("tok"));
    auto &prefs = Preferences::instance();
    prefs.set(PrefKeys::authUsername, QStringLiteral("lan"));
    prefs.set(PrefKeys::authUserId, 42);
    prefs.set(PrefKeys::lastActiveTime, QStringLiteral("2024-05-01T09:15:00.125"));
    importer->needs = false;
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initialized(); }));
    const SavedSignIn &saved = init.savedSignIn();
    EXPECT_EQ(saved.token, QStringLiteral("tok"));
    EXPECT_EQ(saved.username, QStringLiteral("lan"));
    EXPECT_FALSE(saved.phone.has_value());
    EXPECT_EQ(saved.userId, 42);
    ASSERT_TRUE(saved.lastActive.has_value());
    EXPECT_EQ(saved.lastActive->time(), QTime(9, 15, 0, 125));
}

TEST_F(AppInitializerTest, UnparsableLastActiveTimeIsLeftAbsent)
{
    Preferences::instance().set(PrefKeys::lastActiveTime, QStringLiteral("yesterday-ish"));
    EXPECT_FALSE(readSavedSignIn().lastActive.has_value());
    Preferences::instance().set(PrefKeys::lastActiveTime, QStringLiteral("2024-05-01 09:15:00"));
    EXPECT_TRUE(readSavedSignIn().lastActive.has_value());
}

TEST_F(AppInitializerTest, DatabaseFailureShowsTheErrorStateAndStartsNothing)
{
    databaseFails = true;
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initFailed(); }));
    EXPECT_FALSE(init.initialized());
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("openDatabase")});
}

TEST_F(AppInitializerTest, QuickStartFailureShowsTheErrorState)
{
    importer->failQuickStart = true;
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initFailed(); }));
    EXPECT_FALSE(init.initialized());
}

TEST_F(AppInitializerTest, RetryEmptiesTheBarKeepsTheStatusAndCanSucceed)
{
    databaseFails = true;
    importer->failQuickStart = true;
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initFailed(); }));

    databaseFails = false;
    init.retry();
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initFailed(); }));
    EXPECT_EQ(init.total(), 1);
    const QString lastStatus = init.status();
    EXPECT_EQ(lastStatus, QStringLiteral("正在加载词库..."));

    init.retry();
    EXPECT_FALSE(init.initFailed());
    EXPECT_EQ(init.progress(), 0);
    EXPECT_EQ(init.total(), 1);
    EXPECT_EQ(init.status(), lastStatus);

    importer->failQuickStart = false;
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initialized(); }));
    EXPECT_EQ(log.count(QStringLiteral("openDatabase")), 3);
}

TEST_F(AppInitializerTest, RemainingBooksStepDoesNotStartTwice)
{
    importer->needs = false;
    holdDelay = true;
    importer->heldRemaining = std::make_shared<QPromise<void>>();
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initialized(); }));
    EXPECT_TRUE(init.importingRemaining());

    init.importRemainingBooks();
    EXPECT_EQ(log.count(QStringLiteral("delay 3000")), 1);

    delayPromise->finish();
    ASSERT_TRUE(waitUntil([&] { return log.count(QStringLiteral("importRemainingBooks")) == 1; }));
    init.importRemainingBooks();
    EXPECT_TRUE(init.importingRemaining());
    EXPECT_EQ(log.count(QStringLiteral("delay 3000")), 1);

    importer->heldRemaining->finish();
    ASSERT_TRUE(waitUntil([&] { return !init.importingRemaining(); }));
    EXPECT_EQ(log.count(QStringLiteral("rebuildFts")), 1);

    // Once finished, the step may run again.
    holdDelay = false;
    importer->heldRemaining.reset();
    init.importRemainingBooks();
    ASSERT_TRUE(waitUntil([&] { return log.count(QStringLiteral("rebuildFts")) == 2; }));
}

TEST_F(AppInitializerTest, RepairImportsEveryBookAndClearsTheFlag)
{
    Preferences::instance().set(PrefKeys::vocabRepairV10Needed, true);
    importer->needs = false;
    holdDelay = true;
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return !Preferences::instance().get(PrefKeys::vocabRepairV10Needed); }));
    EXPECT_EQ(log.count(QStringLiteral("importAllBooks")), 1);
    EXPECT_GT(log.calls.indexOf(QStringLiteral("rebuildFts")), log.calls.indexOf(QStringLiteral("importAllBooks")));
}

TEST_F(AppInitializerTest, FailedRepairLeavesTheFlagSet)
{
    Preferences::instance().set(PrefKeys::vocabRepairV10Needed, true);
    importer->needs = false;
    importer->failAll = true;
    holdDelay = true;
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return log.count(QStringLiteral("startSyncScheduler")) == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(log.count(QStringLiteral("importAllBooks")), 1);
    EXPECT_TRUE(Preferences::instance().get(PrefKeys::vocabRepairV10Needed));
    EXPECT_EQ(log.count(QStringLiteral("rebuildFts")), 0);
}

TEST_F(AppInitializerTest, NoRepairWithoutTheFlag)
{
    importer->needs = false;
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return log.count(QStringLiteral("rebuildFts")) == 1; }));
    EXPECT_EQ(log.count(QStringLiteral("importAllBooks")), 0);
}

TEST_F(AppInitializerTest, UpdateResultChoosesForcedPageOrNotice)
{
    importer->needs = false;
    struct Case
    {
        bool hasUpdate;
        bool forceUpdate;
        QString version;
        bool forced;
        QString notice;
    };
    const QList<Case> cases{
        {true, false, QStringLiteral("1.5.0"), false, QStringLiteral("发现新版本 v1.5.0！前往「我的 → 版本更新」查看")},
        {true, false, QString(), false, QStringLiteral("发现新版本 v！前往「我的 → 版本更新」查看")},
        {false, true, QStringLiteral("2.0.0"), true, {}},
        {true, true, QStringLiteral("2.0.0"), true, {}},
        {false, false, QStringLiteral("1.4.0"), false, {}},
    };
    for (const Case &c : cases) {
        UpdateCheckResult result;
        result.hasUpdate = c.hasUpdate;
        result.forceUpdate = c.forceUpdate;
        result.currentVersion = c.version;
        update = result;
        AppInitializer init(seams());
        QSignalSpy forced(&init, &AppInitializer::forceUpdateRequired);
        QSignalSpy notice(&init, &AppInitializer::updateNotice);
        init.run();
        ASSERT_TRUE(waitUntil([&] { return init.initialized(); }));
        waitUntil([&] { return !forced.isEmpty() || !notice.isEmpty(); }, 200);
        EXPECT_EQ(forced.count(), c.forced ? 1 : 0) << c.version.toStdString();
        if (c.notice.isEmpty()) {
            EXPECT_TRUE(notice.isEmpty());
        } else {
            ASSERT_EQ(notice.count(), 1);
            EXPECT_EQ(notice.at(0).at(0).toString(), c.notice);
        }
    }
}

TEST_F(AppInitializerTest, NoUpdateResultShowsNothing)
{
    importer->needs = false;
    update.reset();
    AppInitializer init(seams());
    QSignalSpy forced(&init, &AppInitializer::forceUpdateRequired);
    QSignalSpy notice(&init, &AppInitializer::updateNotice);
    init.run();
    ASSERT_TRUE(waitUntil([&] { return log.count(QStringLiteral("rebuildFts")) == 1; }));
    EXPECT_TRUE(forced.isEmpty());
    EXPECT_TRUE(notice.isEmpty());
}

TEST_F(AppInitializerTest, StopsQuietlyWhenDestroyedWhileWaiting)
{
    auto held = std::make_shared<QPromise<DatabasePtr>>();
    held->start();
    StartupSeams s = seams();
    s.openDatabase = [held] { return held->future(); };
    auto init = std::make_unique<AppInitializer>(s);
    init->run();
    init.reset();
    held->addResult(DatabasePtr());
    held->finish();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(log.count(QStringLiteral("needsImport")), 0);
}

struct SplashCase
{
    int progress;
    int total;
    double fraction;
    const char *counter;
};

class SplashRulesTest : public ::testing::TestWithParam<SplashCase>
{
};

TEST_P(SplashRulesTest, BarAndCounterLine)
{
    const SplashCase c = GetParam();
    EXPECT_DOUBLE_EQ(splashProgressFraction(c.progress, c.total), c.fraction);
    EXPECT_EQ(splashCounterText(c.progress, c.total), QString::fromUtf8(c.counter));
}

INSTANTIATE_TEST_SUITE_P(Cases, SplashRulesTest,
                         ::testing::Values(SplashCase{0, 1, 0.0, ""}, SplashCase{0, 2607, 0.0, "0 / 2607"},
                                           SplashCase{100, 54358, 100.0 / 54358, "100 / 54358"},
                                           SplashCase{70000, 54358, 1.0, "70000 / 54358"}, SplashCase{5, 0, 0.0, ""},
                                           SplashCase{5, -3, 0.0, ""}, SplashCase{1, 1, 1.0, ""},
                                           SplashCase{-4, 10, 0.0, "-4 / 10"}));

TEST(SplashStatusTest, EmptyStatusShowsTheWaitingText)
{
    EXPECT_EQ(splashStatusText(QString()), QStringLiteral("正在准备..."));
    EXPECT_EQ(splashStatusText(QStringLiteral("导入 GRE_2...")), QStringLiteral("导入 GRE_2..."));
}
