/*
 * Drives AppInitializer's start-up through StartupSeams and checks the splash state it reports,
 * the order of the start-up and background calls, and how failures reach the learner. Most tests
 * build an AppInitializer from a FakeStartup's seams, call run(), poll with waitUntil until
 * initialized() or initFailed() changes, and then read the call names FakeStartup appends to its
 * calls list. Fields set on the FakeStartup choose each path: needsImport, failure flags, and held
 * promises that pause a step until the test finishes it. Other tests swap in AppDatabase's opener
 * or StartupSeams::real() to check failure notices for an unusable folder or a full disk, the real
 * importer's outcomes, and the home steps over a real database. Each AppInitializerTest replaces
 * the SecretStore before and after it runs, so a token set in one test does not leak into the
 * next.
 */
#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "core/SecretStore.h"
#include "data/AppDatabase.h"
#include "data/BookImporter.h"
#include "models/Schema.h"
#include "providers/AppInitializer.h"
#include "providers/BookImportFailures.h"
#include "providers/BurgerService.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "services/SyncScheduler.h"
#include "services/UsageTracker.h"
#include "support/FakeClock.h"
#include "support/FakeStartup.h"
#include "support/FullDiskVfs.h"
#include "support/ParamName.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestDatabase.h"
#include "support/TestEnv.h"
#include "utils/FutureWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QPromise>
#include <QSignalSpy>

#include <cerrno>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// Fixture for most tests here: each test gets its own FakeStartup and builds an AppInitializer
// from its seams.
class AppInitializerTest : public EnvTest
{
protected:
    // A new SecretStore per test, so a token stored by one test (as ReadsTheSavedSignIn does) is
    // never seen by another.
    void SetUp() override { SecretStore::setInstance(std::make_unique<SecretStore>()); }
    // Replacing the store again on exit leaves no saved token behind for whatever runs next in
    // this process.
    void TearDown() override { SecretStore::setInstance(std::make_unique<SecretStore>()); }

    // Returns a fresh StartupSeams each call, so a test may change one member (the folder tests
    // replace openDatabase) without touching the fixture.
    StartupSeams seams() { return fake.seams(); }

    // Tests set its fields before run() and afterwards read calls and count() to see which steps
    // ran and in what order.
    FakeStartup fake;
};

// One snapshot of the splash state taken on each stateChanged; the defaulted == lets a whole list
// of frames be compared at once.
struct SplashFrame
{
    QString status;
    int progress;
    int total;
    bool operator==(const SplashFrame &) const = default;
};

} // namespace

// With FakeStartup's defaults a first start runs the quick-start import, so the splash shows
// import frames before home.
TEST_F(AppInitializerTest, FirstStartReportsImportThenStartsBackgroundTasksInOrder)
{
    AppInitializer init(seams());
    QList<SplashFrame> frames;
    // init is the connection's context object, so the lambda is disconnected when init is
    // destroyed; frames is captured by reference and outlives it.
    QObject::connect(&init, &AppInitializer::stateChanged, &init, [&] {
        frames.append({init.status(), init.progress(), init.total()});
    });
    init.run();
    // ASSERT ends the test if initialized() never turns true within waitUntil's wait, so later
    // checks never read a half-finished start.
    ASSERT_TRUE(waitUntil([&] { return init.initialized(); }));

    // A single-step loading frame (total 1), the two frames the quick start reports, then an empty
    // status that keeps the last progress and total.
    const QList<SplashFrame> expected{
        {QStringLiteral("正在加载词库..."), 0, 1},
        {QStringLiteral("导入 CET4_3..."), 0, 2607},
        {QStringLiteral("导入 CET4_3..."), 100, 54358},
        {QString(), 100, 54358},
    };
    // Comparing the whole list makes an extra or missing stateChanged fail as surely as a wrong
    // value.
    EXPECT_EQ(frames, expected);
    EXPECT_FALSE(init.initFailed());

    // rebuildFts is the last call of the background work, so waiting for it makes sure the calls
    // list is complete before it is sliced.
    ASSERT_TRUE(waitUntil([&] { return fake.count(QStringLiteral("rebuildFts")) == 1; }));
    // The start-up steps, then the background tasks in the order they start.
    const QStringList started = fake.calls.mid(0, 9);
    // The delay is started before the slang count, update check, ping, index check and scheduler,
    // so those run while the remaining books wait; the joined call list is printed on failure.
    EXPECT_EQ(
        started,
        (QStringList{QStringLiteral("openDatabase"), QStringLiteral("needsImport"), QStringLiteral("importQuickStart"),
                     QStringLiteral("delay 3000"), QStringLiteral("slangCount"), QStringLiteral("checkForUpdate"),
                     QStringLiteral("ping"), QStringLiteral("ensureFtsIndex"), QStringLiteral("startSyncScheduler")}))
        << fake.calls.join(QLatin1Char(',')).toStdString();
    // After the delay: the remaining books, then the index rebuild.
    const auto remaining = fake.calls.indexOf(QStringLiteral("importRemainingBooks"));
    // importRemainingBooks may only come after the delay was asked for.
    EXPECT_GT(remaining, fake.calls.indexOf(QStringLiteral("delay 3000")));
    // The rebuild follows the remaining import, since it must index the words that import wrote.
    EXPECT_GT(fake.calls.indexOf(QStringLiteral("rebuildFts")), remaining);
    // The slang table is empty, so the slang import follows the count.
    EXPECT_EQ(fake.count(QStringLiteral("importSlang")), 1);
    // importAllBooks belongs to the repair path, which runs only when the repair flag is set.
    EXPECT_EQ(fake.count(QStringLiteral("importAllBooks")), 0);
}

// Every book is in: the remaining-books step imports nothing, so nothing is
// indexed again (the start-up check looks at the index instead).
TEST_F(AppInitializerTest, LaterStartGoesStraightToHomeAndRebuildsNothing)
{
    // needsImport false skips the quick start; a non-empty slang table (1200 rows) means no slang
    // import is due.
    fake.needsImport = false;
    fake.slangRows = 1200;
    AppInitializer init(seams());
    QSignalSpy changes(&init, &AppInitializer::stateChanged);
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initialized(); }));
    // A single stateChanged: with no import there are no progress frames, only the final one.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(fake.count(QStringLiteral("importQuickStart")), 0);
    // Waits first for the remaining step to start and then for it to end, so the counts below are
    // final.
    ASSERT_TRUE(waitUntil([&] { return fake.count(QStringLiteral("importRemainingBooks")) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !init.importingRemaining(); }));
    // The default remaining outcome wrote no words, so no rebuild and no wordsImported notice.
    EXPECT_EQ(fake.count(QStringLiteral("rebuildFts")), 0);
    EXPECT_EQ(fake.count(QStringLiteral("wordsImported")), 0);
    // The start-up index check still runs once, independent of the remaining step.
    EXPECT_EQ(fake.count(QStringLiteral("ensureFtsIndex")), 1);
    EXPECT_EQ(fake.count(QStringLiteral("importSlang")), 0);
}

// The study list's index is asked for after the remaining-books step, once
// every book is in; while books are missing, later imports would have to keep
// it up, so it waits.
TEST_F(AppInitializerTest, TheStudyIndexIsAskedForOnceEveryBookIsIn)
{
    // Both passes share one fixture and one Preferences store, so the calls are cleared and the
    // flag is set again each time.
    for (const bool everyBookIn : {false, true}) {
        SCOPED_TRACE(everyBookIn);
        fake.calls.clear();
        fake.needsImport = false;
        // booksImportedV8 true marks every book as already in, which is what lets the study index
        // be asked for.
        Preferences::instance().set(PrefKeys::booksImportedV8, everyBookIn);
        AppInitializer init(seams());
        init.run();
        ASSERT_TRUE(waitUntil([&] { return init.initialized(); }));
        ASSERT_TRUE(waitUntil([&] { return fake.count(QStringLiteral("importRemainingBooks")) == 1; }));
        ASSERT_TRUE(waitUntil([&] { return !init.importingRemaining(); }));
        // With a book still missing, ensureStudyIndex is never called in that start.
        EXPECT_EQ(fake.count(QStringLiteral("ensureStudyIndex")), everyBookIn ? 1 : 0);
        if (everyBookIn) {
            // When it is called, it comes after the remaining-books step.
            EXPECT_GT(fake.calls.indexOf(QStringLiteral("ensureStudyIndex")),
                      fake.calls.indexOf(QStringLiteral("importRemainingBooks")));
        }
    }
}

namespace {
// One outcome of the remaining-books step: the ids imported and failed, the rows done, and whether
// a rebuild and a notice are expected.
struct RemainingCase
{
    const char *name;
    QStringList imported;
    QStringList failed;
    int done;
    bool rebuilds;
};

class RemainingOutcomeTest : public AppInitializerTest, public ::testing::WithParamInterface<RemainingCase>
{
};
} // namespace

// The index is rebuilt (and the lists told) after an import that wrote words,
// a book that failed half-way included; not after one that wrote none.
TEST_P(RemainingOutcomeTest, RebuildsOnlyWhenTheImportWroteWords)
{
    // Copied from the parameter, since its lists are read after the initializer has run.
    const RemainingCase c = GetParam();
    fake.needsImport = false;
    ImportOutcome outcome;
    outcome.importedIds = c.imported;
    outcome.failedIds = c.failed;
    outcome.done = c.done;
    // fake.remaining is the outcome the remaining step hands back to the initializer.
    fake.remaining = outcome;
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return fake.count(QStringLiteral("importRemainingBooks")) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !init.importingRemaining(); }));
    EXPECT_EQ(fake.count(QStringLiteral("rebuildFts")), c.rebuilds ? 1 : 0);
    EXPECT_EQ(fake.count(QStringLiteral("wordsImported")), c.rebuilds ? 1 : 0);
    // Also checks importWroteWords on the same outcome, so the rebuild choice and this helper
    // cannot drift apart.
    EXPECT_EQ(importWroteWords(outcome), c.rebuilds);
}

// The table shows the rule: any imported id counts even with done 0 (an empty book), while a
// failed book counts only when done is above 0, i.e. some rows were written before the failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemainingOutcomeTest,
    ::testing::Values(RemainingCase{"NothingToImport", {}, {}, 0, false},
                      RemainingCase{"OneBookImported", {QStringLiteral("GRE_2")}, {}, 7199, true},
                      RemainingCase{"EmptyBookImported", {QStringLiteral("GRE_2")}, {}, 0, true},
                      RemainingCase{"FailedAfterSomeRows", {}, {QStringLiteral("GRE_2")}, 300, true},
                      RemainingCase{"FailedBeforeAnyRow", {}, {QStringLiteral("GRE_2")}, 0, false}),
    ParamName());

// A failed import may have written rows: the lists are told; the index is
// left to the next start's check, which sees the words it misses.
TEST_F(AppInitializerTest, FailedRemainingImportTellsTheListsAndRebuildsNothing)
{
    fake.needsImport = false;
    // failRemaining makes the remaining step's future fail as a whole rather than return an
    // outcome.
    fake.failRemaining = true;
    AppInitializer init(seams());
    init.run();
    // The lists are told even on failure; the wait is on wordsImported because no outcome will
    // arrive.
    ASSERT_TRUE(waitUntil([&] { return fake.count(QStringLiteral("wordsImported")) == 1; }));
    // By the time the notice has gone out, the step no longer counts as running.
    EXPECT_FALSE(init.importingRemaining());
    EXPECT_EQ(fake.count(QStringLiteral("rebuildFts")), 0);
}

// Work that can wait (the home screen's hidden tabs) waits while a first
// start brings in the remaining books: importingBooks() holds from the quick
// start until that import has ended, done or failed, and its end is told once.
// A later start imports nothing and never holds anything back.
TEST_F(AppInitializerTest, ImportingBooksLastsUntilTheRemainingImportEnds)
{
    // importing is the expected importingBooks() while the delay is still held.
    struct Case
    {
        const char *name;
        bool needsImport;
        bool failRemaining;
        bool importing;
    };
    const Case cases[] = {
        {"first start", true, false, true},
        {"first start whose remaining import fails", true, true, true},
        {"later start", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A FakeStartup per pass, so calls and the held delay promise never carry over between
        // cases.
        FakeStartup startup;
        startup.needsImport = c.needsImport;
        startup.failRemaining = c.failRemaining;
        // holdDelay keeps the delay pending until delayPromise->finish(), so importingBooks() can
        // be read before the remaining import begins.
        startup.holdDelay = true;
        AppInitializer init(startup.seams());
        QSignalSpy ended(&init, &AppInitializer::booksImportEnded);
        init.run();
        ASSERT_TRUE(waitUntil([&] { return init.initialized(); }));
        // delayPromise is set once the initializer has asked for the delay.
        ASSERT_TRUE(waitUntil([&] { return startup.delayPromise != nullptr; }));
        EXPECT_EQ(init.importingBooks(), c.importing);
        // No end is signalled while the remaining import has not even started.
        EXPECT_EQ(ended.count(), 0);
        startup.delayPromise->finish();
        // Finishing the delay lets the remaining import run; a failing import still ends the step.
        ASSERT_TRUE(waitUntil([&] { return !init.importingRemaining(); }));
        EXPECT_FALSE(init.importingBooks());
        // booksImportEnded is emitted exactly once on a first start, failed or not, and never on a
        // later start.
        EXPECT_EQ(ended.count(), c.importing ? 1 : 0);
    }
}

TEST_F(AppInitializerTest, ReadsTheSavedSignIn)
{
    // The token comes from SecretStore; the name, id and last-active time come from Preferences.
    SecretStore::instance().setValue(SecretKeys::authToken, QStringLiteral("tok"));
    auto &prefs = Preferences::instance();
    prefs.set(PrefKeys::authUsername, QStringLiteral("lan"));
    prefs.set(PrefKeys::authUserId, 42);
    // A timestamp with milliseconds; the check on the parsed time shows the .125 survives.
    prefs.set(PrefKeys::lastActiveTime, QStringLiteral("2024-05-01T09:15:00.125"));
    fake.needsImport = false;
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initialized(); }));
    const SavedSignIn &saved = init.savedSignIn();
    EXPECT_EQ(saved.token, QStringLiteral("tok"));
    EXPECT_EQ(saved.username, QStringLiteral("lan"));
    // No phone was stored, so the field stays empty rather than holding an empty string.
    EXPECT_FALSE(saved.phone.has_value());
    EXPECT_EQ(saved.userId, 42);
    ASSERT_TRUE(saved.lastActive.has_value());
    // Only the time of day is compared, which is enough to show the milliseconds were kept.
    EXPECT_EQ(saved.lastActive->time(), QTime(9, 15, 0, 125));
}

// readSavedSignIn is called directly, without an initializer, to test the parsing alone.
TEST_F(AppInitializerTest, UnparsableLastActiveTimeIsLeftAbsent)
{
    Preferences::instance().set(PrefKeys::lastActiveTime, QStringLiteral("yesterday-ish"));
    EXPECT_FALSE(readSavedSignIn().lastActive.has_value());
    // A space between date and time is accepted as well as the T form used above.
    Preferences::instance().set(PrefKeys::lastActiveTime, QStringLiteral("2024-05-01 09:15:00"));
    EXPECT_TRUE(readSavedSignIn().lastActive.has_value());
}

TEST_F(AppInitializerTest, DatabaseFailureShowsTheErrorStateAndStartsNothing)
{
    // databaseFails makes the openDatabase seam fail.
    fake.databaseFails = true;
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initFailed(); }));
    EXPECT_FALSE(init.initialized());
    // Only the open was attempted: no import check, no background task starts after a failed open.
    EXPECT_EQ(fake.calls, QStringList{QStringLiteral("openDatabase")});
}

namespace {
// An app-support folder spoiled in one way and the text the failure notice must contain.
struct UnusableFolderCase
{
    const char *name;
    // Spoils the app-support folder; gives the path the message must name.
    std::function<QString(const QString &folder)> spoil;
    const char *says;
    // The folder is read-only to the learner while the app starts.
    bool readOnly = false;
};

// Lets googletest print a case by its name in failure output instead of dumping the struct's
// bytes.
void PrintTo(const UnusableFolderCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each spoil returns the path the learner must be shown: the folder itself, or the database path
// when that path is the problem.
const UnusableFolderCase unusableFolderCases[] = {
    {"ProfileIsAPlainFile",
     [](const QString &folder) {
         // The folder is removed and a plain file of the same name made in its place, so nothing
         // can be created inside it.
         EXPECT_TRUE(QDir(folder).removeRecursively());
         QFile file(folder);
         EXPECT_TRUE(file.open(QIODevice::WriteOnly));
         return folder;
     },
     "是一个文件，不是文件夹"},
    {"DatabaseIsAFolder",
     [](const QString &folder) {
         // A directory made at the database file's path, so the file can never be opened as a
         // database.
         const QString database = QDir(folder).filePath(QStringLiteral("korvane_words.db"));
         EXPECT_TRUE(QDir().mkpath(database));
         return database;
     },
     "是一个文件夹，不是文件"},
    {"EmptyReadOnlyFolder", [](const QString &folder) { return folder; }, "没有写入权限", true},
    {"ReadOnlyFolderWithADatabaseButNoLog",
     [](const QString &folder) {
         // An earlier run made the database and closed it: its log files are gone.
         QFuture<DatabasePtr> earlier = AppDatabase::instance().database();
         // Opening through AppDatabase creates the database file in the folder, as an earlier run
         // would have.
         EXPECT_TRUE(waitUntil([&] { return earlier.isFinished(); }));
         EXPECT_FALSE(futureFailure(earlier));
         // Drops this future's result before the reset, so the reset is not left with the database
         // still held here.
         earlier = {};
         AppDatabase::resetForTests();
         const QString database = QDir(folder).filePath(QStringLiteral("korvane_words.db"));
         // Removing the -wal and -shm files leaves only the database, so opening it has to create
         // them in a folder that will be read-only.
         QFile::remove(database + QStringLiteral("-wal"));
         QFile::remove(database + QStringLiteral("-shm"));
         // The database itself must remain; only its log files are gone.
         EXPECT_TRUE(QFile::exists(database));
         return folder;
     },
     "没有写入权限", true},
};

class UnusableFolderTest : public AppInitializerTest, public ::testing::WithParamInterface<UnusableFolderCase>
{
};
} // namespace

// Start-up opens only local data: its failure names the real cause and the
// path, never the network.
TEST_P(UnusableFolderTest, TheFailureNamesTheCauseAndThePath)
{
    // A reference into the static table, which outlives the test.
    const UnusableFolderCase &c = GetParam();
    // Reset first, so the open below starts from no database left by an earlier test.
    AppDatabase::resetForTests();
    // spoil runs on the real app-support path and returns the path the notice must name.
    const QString named = c.spoil(AppPaths::appSupportDir());
    // The folder stays read-only only while this optional holds a ReadOnlyFolder; it is released
    // before cleanup so the reset can work on the folder.
    std::optional<ReadOnlyFolder> readOnly;
    if (c.readOnly)
        readOnly.emplace(AppPaths::appSupportDir());
    // Every seam comes from the fake except openDatabase, which goes through AppDatabase and hits
    // the spoiled folder.
    StartupSeams real = seams();
    real.openDatabase = [] { return AppDatabase::instance().database(); };
    AppInitializer init(std::move(real));
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initFailed(); }));
    const QString text = init.failureNotice();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
    // The notice shows the path with the platform's separators, so the expected path is converted
    // the same way.
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(named))) << text.toStdString();
    // The failure must not be put down to the network, since start-up opened only local data.
    EXPECT_FALSE(text.contains(QStringLiteral("网络"))) << text.toStdString();
    readOnly.reset();
    // Reset after, so the next test does not inherit a database from the spoiled folder.
    AppDatabase::resetForTests();
}

INSTANTIATE_TEST_SUITE_P(Folders, UnusableFolderTest, ::testing::ValuesIn(unusableFolderCases), ParamName{});

// A start on a full disk: the database is there, but its first read cannot
// make the write-ahead log's index file, and SQLite reports an I/O error
// with the system's "no space" behind it. The learner hears the disk is full.
TEST_F(AppInitializerTest, AFullDiskAtStartSaysTheDiskIsFull)
{
    // Reset before FullDiskVfs is made, so the database opened below goes through it; the disk
    // stays usable until fill().
    AppDatabase::resetForTests();
    FullDiskVfs disk;
    // An earlier run made the database and closed it.
    QFuture<DatabasePtr> earlier = AppDatabase::instance().database();
    // The first open succeeds while the disk has room, creating the database.
    ASSERT_TRUE(waitUntil([&] { return earlier.isFinished(); }));
    ASSERT_FALSE(futureFailure(earlier));
    // Releases the result and resets, so the next open reopens the file from scratch.
    earlier = {};
    AppDatabase::resetForTests();
    const QString folder = AppPaths::appSupportDir();
    // With no -shm file left, the first read after reopening must create it, and that write is the
    // one the full disk refuses.
    ASSERT_FALSE(QFile::exists(QDir(folder).filePath(Schema::fileName + QStringLiteral("-shm"))));

    // From here on the disk refuses writes.
    disk.fill();
    StartupSeams real = seams();
    real.openDatabase = [] { return AppDatabase::instance().database(); };
    AppInitializer init(std::move(real));
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initFailed(); }));
    const QString text = init.failureNotice();
    // At least one refused write shows the failure came from the full disk and not from something
    // else.
    EXPECT_GT(disk.refusedWrites(), 0);
    EXPECT_TRUE(text.contains(QStringLiteral("磁盘空间不足"))) << text.toStdString();
    // The general disk read/write text must not appear in place of the disk-full one.
    EXPECT_FALSE(text.contains(QStringLiteral("读写磁盘出错"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(folder))) << text.toStdString();
    // The disk is freed before the reset, so the reset is not itself refused a write.
    disk.free();
    AppDatabase::resetForTests();
}

// Books a first start could not write are told with the cause, the quick
// start's once home is up and the remaining books' when their run failed as
// a whole; the learner hears of every book in one text.
TEST_F(AppInitializerTest, BooksNotImportedAreToldWithTheCause)
{
    // BookImportFailures keeps its state outside the initializer, so it is cleared before and
    // after this test.
    BookImportFailures::clearAll();
    // The quick start imports CET4_3 but fails CET6_3 with an I/O error whose system error is
    // ENOSPC, which the notice must report as a full disk.
    fake.quickStart.importedIds = {QStringLiteral("CET4_3")};
    fake.quickStart.failedIds = {QStringLiteral("CET6_3")};
    fake.quickStart.failures.insert(
        QStringLiteral("CET6_3"),
        std::make_exception_ptr(SqlError(QStringLiteral("disk I/O error"), 10 /* SQLITE_IOERR */, ENOSPC)));
    // heldRemaining keeps the remaining step's future open until the test sets its exception.
    fake.heldRemaining = std::make_shared<QPromise<ImportOutcome>>();
    AppInitializer init(seams());
    QStringList told;
    QObject::connect(&init, &AppInitializer::booksNotImported, &init, [&](const QString &text) {
        // Each notice arrives only after initialized(), i.e. once home is up.
        EXPECT_TRUE(init.initialized());
        told << text;
    });
    init.run();
    ASSERT_TRUE(waitUntil([&] { return told.size() == 1; }));
    // The first text names only the quick start's failed book, by the name shown to the learner
    // rather than its id, and says it will be tried at the next start.
    EXPECT_EQ(told.first(), QStringLiteral("词书CET6未能导入（磁盘空间不足），下次启动时会再次导入"));
    // The remaining books' run fails as a whole (their book rows could not be written).
    ASSERT_TRUE(waitUntil([&] { return fake.count(QStringLiteral("importRemainingBooks")) == 1; }));
    // SQLITE_FULL with no system error is reported the same way as the ENOSPC case above.
    fake.heldRemaining->setException(
        std::make_exception_ptr(SqlError(QStringLiteral("database or disk is full"), 13 /* SQLITE_FULL */)));
    fake.heldRemaining->finish();
    ASSERT_TRUE(waitUntil([&] { return told.size() == 2; }));
    // The second text repeats CET6 from the quick start and adds every remaining book, so the last
    // message covers every book not yet in.
    EXPECT_EQ(told.last(),
              QStringLiteral("词书CET6、考研、TOEFL、GRE、IELTS、SAT、GMAT、常用词汇补充、专有名词"
                             "未能导入（磁盘空间不足），下次启动时会再次导入"));
    // Cleared again so the recorded failures reach no other test.
    BookImportFailures::clearAll();
}

TEST_F(AppInitializerTest, AFailedQuickStartSaysWhatFailedAndWhy)
{
    // failQuickStart makes the quick start fail; the notice is a fixed prefix followed by the
    // error's own message.
    fake.failQuickStart = true;
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initFailed(); }));
    EXPECT_EQ(init.failureNotice(), QStringLiteral("导入词库失败：disk full"));
}

TEST_F(AppInitializerTest, QuickStartFailureShowsTheErrorState)
{
    fake.failQuickStart = true;
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initFailed(); }));
    EXPECT_FALSE(init.initialized());
}

// Three runs on one initializer: the database fails, then the quick start fails, then everything
// succeeds.
TEST_F(AppInitializerTest, RetryEmptiesTheBarKeepsTheStatusAndCanSucceed)
{
    fake.databaseFails = true;
    fake.failQuickStart = true;
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initFailed(); }));

    fake.databaseFails = false;
    // retry() is followed by an explicit run(); this time the database opens and the quick start
    // fails.
    init.retry();
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initFailed(); }));
    // The failed run stopped at the single-step loading frame, so the total is still 1.
    EXPECT_EQ(init.total(), 1);
    const QString lastStatus = init.status();
    EXPECT_EQ(lastStatus, QStringLiteral("正在加载词库..."));

    init.retry();
    // retry() alone clears the failed state and empties the bar, but keeps the total and the last
    // status text.
    EXPECT_FALSE(init.initFailed());
    EXPECT_EQ(init.progress(), 0);
    EXPECT_EQ(init.total(), 1);
    EXPECT_EQ(init.status(), lastStatus);

    fake.failQuickStart = false;
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initialized(); }));
    // Three opens: each run opens the database again rather than reusing an earlier attempt.
    EXPECT_EQ(fake.count(QStringLiteral("openDatabase")), 3);
}

TEST_F(AppInitializerTest, RemainingBooksStepDoesNotStartTwice)
{
    fake.needsImport = false;
    // The delay is held and the import future kept open, so the step can be called again at each
    // stage.
    fake.holdDelay = true;
    fake.heldRemaining = std::make_shared<QPromise<ImportOutcome>>();
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initialized(); }));
    // The step counts as running already while it waits for its delay.
    EXPECT_TRUE(init.importingRemaining());

    // A second call during the delay starts no second delay.
    init.importRemainingBooks();
    EXPECT_EQ(fake.count(QStringLiteral("delay 3000")), 1);

    fake.delayPromise->finish();
    ASSERT_TRUE(waitUntil([&] { return fake.count(QStringLiteral("importRemainingBooks")) == 1; }));
    // A call while the import itself runs is ignored too; the delay count stays at 1.
    init.importRemainingBooks();
    EXPECT_TRUE(init.importingRemaining());
    EXPECT_EQ(fake.count(QStringLiteral("delay 3000")), 1);

    // One book imported and 7199 rows done, so importWroteWords holds and one rebuild follows.
    ImportOutcome imported;
    imported.importedIds = QStringList{QStringLiteral("GRE_2")};
    imported.done = 7199;
    fake.heldRemaining->addResult(imported);
    fake.heldRemaining->finish();
    ASSERT_TRUE(waitUntil([&] { return !init.importingRemaining(); }));
    EXPECT_EQ(fake.count(QStringLiteral("rebuildFts")), 1);

    // Once finished, the step may run again.
    fake.holdDelay = false;
    fake.heldRemaining.reset();
    fake.remaining = imported;
    init.importRemainingBooks();
    // A second rebuild shows the step ran again once the first run had finished.
    ASSERT_TRUE(waitUntil([&] { return fake.count(QStringLiteral("rebuildFts")) == 2; }));
}

TEST_F(AppInitializerTest, RepairImportsEveryBookAndClearsTheFlag)
{
    Preferences::instance().set(PrefKeys::vocabRepairV10Needed, true);
    fake.needsImport = false;
    // The delay is held, so the remaining import never runs and the rebuild seen here can only
    // come from the repair.
    fake.holdDelay = true;
    AppInitializer init(seams());
    init.run();
    // The flag is cleared only once the repair has finished.
    ASSERT_TRUE(waitUntil([&] { return !Preferences::instance().get(PrefKeys::vocabRepairV10Needed); }));
    EXPECT_EQ(fake.count(QStringLiteral("importAllBooks")), 1);
    // The index is rebuilt after the full import it has to cover.
    EXPECT_GT(fake.calls.indexOf(QStringLiteral("rebuildFts")), fake.calls.indexOf(QStringLiteral("importAllBooks")));
}

TEST_F(AppInitializerTest, FailedRepairLeavesTheFlagSet)
{
    Preferences::instance().set(PrefKeys::vocabRepairV10Needed, true);
    fake.needsImport = false;
    // failAllBooks makes importAllBooks fail.
    fake.failAllBooks = true;
    fake.holdDelay = true;
    AppInitializer init(seams());
    init.run();
    // startSyncScheduler is the last background start in the recorded order; processEvents then
    // delivers any queued results before the checks.
    ASSERT_TRUE(waitUntil([&] { return fake.count(QStringLiteral("startSyncScheduler")) == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.count(QStringLiteral("importAllBooks")), 1);
    // The flag stays set, so the next start repairs again; nothing was rebuilt.
    EXPECT_TRUE(Preferences::instance().get(PrefKeys::vocabRepairV10Needed));
    EXPECT_EQ(fake.count(QStringLiteral("rebuildFts")), 0);
}

TEST_F(AppInitializerTest, NoRepairWithoutTheFlag)
{
    fake.needsImport = false;
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return fake.count(QStringLiteral("importRemainingBooks")) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !init.importingRemaining(); }));
    EXPECT_EQ(fake.count(QStringLiteral("importAllBooks")), 0);
}

// Books stored from older shipped books are brought in line after the
// remaining-books step; the search indexes are refilled afterwards, also when
// an earlier start changed the rows and closed before the refill.
TEST_F(AppInitializerTest, BooksBroughtInLineRefillTheSearchIndexOnce)
{
    // removed is the number of words refreshStoredBooks reports removing; pendingBefore is the
    // refill flag left by an earlier start.
    struct Case
    {
        const char *name;
        int removed;
        bool pendingBefore;
        int rebuilds;
        int notices;
    };
    // A refill pending from the last start alone causes one rebuild but no notice, since no rows
    // changed in this start.
    const Case cases[] = {
        {"nothing to do", 0, false, 0, 0},
        {"words removed", 115, true, 1, 1},
        {"refill left over from the last start", 0, true, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeStartup local;
        local.needsImport = false;
        local.refreshed.removed = c.removed;
        // Any removed words come with a refreshed book id, as a real refresh would report.
        if (c.removed > 0)
            local.refreshed.refreshedIds = {QStringLiteral("all_slang")};
        // Set on each pass, since the previous pass clears it.
        Preferences::instance().set(PrefKeys::booksRefreshIndexPending, c.pendingBefore);
        AppInitializer init(local.seams());
        init.run();
        ASSERT_TRUE(waitUntil([&] { return local.count(QStringLiteral("refreshStoredBooks")) == 1; }));
        // The flag is cleared once the refill is done, whatever started it.
        ASSERT_TRUE(waitUntil([&] { return !Preferences::instance().get(PrefKeys::booksRefreshIndexPending); }));
        QCoreApplication::processEvents();
        // The refresh comes after the remaining-books step.
        EXPECT_GT(local.calls.indexOf(QStringLiteral("refreshStoredBooks")),
                  local.calls.indexOf(QStringLiteral("importRemainingBooks")));
        EXPECT_EQ(local.count(QStringLiteral("rebuildFts")), c.rebuilds);
        EXPECT_EQ(local.count(QStringLiteral("wordsImported")), c.notices);
    }
}

// forceUpdate wins over hasUpdate; the notice is shown only for an update that is not forced, with
// the version inserted as it is, so an empty version gives "v！".
TEST_F(AppInitializerTest, UpdateResultChoosesForcedPageOrNotice)
{
    fake.needsImport = false;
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
        fake.update = result;
        AppInitializer init(seams());
        QSignalSpy forced(&init, &AppInitializer::forceUpdateRequired);
        QSignalSpy notice(&init, &AppInitializer::updateNotice);
        init.run();
        ASSERT_TRUE(waitUntil([&] { return init.initialized(); }));
        // A short wait whose result is not asserted, since in the cases without a signal it simply
        // times out.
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
    fake.needsImport = false;
    // Resetting the optional leaves the update check with no result at all.
    fake.update.reset();
    AppInitializer init(seams());
    QSignalSpy forced(&init, &AppInitializer::forceUpdateRequired);
    QSignalSpy notice(&init, &AppInitializer::updateNotice);
    init.run();
    // checkForUpdate starts before the remaining step in the recorded order, and the signals are
    // checked only after that step has ended.
    ASSERT_TRUE(waitUntil([&] { return fake.count(QStringLiteral("importRemainingBooks")) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !init.importingRemaining(); }));
    EXPECT_TRUE(forced.isEmpty());
    EXPECT_TRUE(notice.isEmpty());
}

TEST_F(AppInitializerTest, StopsQuietlyWhenDestroyedWhileWaiting)
{
    // Started but never given a result, so the open stays pending while the initializer is
    // destroyed.
    auto held = std::make_shared<QPromise<DatabasePtr>>();
    held->start();
    StartupSeams s = seams();
    // The shared_ptr keeps the promise alive after the initializer is gone.
    s.openDatabase = [held] { return held->future(); };
    auto init = std::make_unique<AppInitializer>(s);
    init->run();
    // The initializer is destroyed while it still waits for the database.
    init.reset();
    // An empty DatabasePtr is enough: the test checks only that nothing after the open runs.
    held->addResult(DatabasePtr());
    held->finish();
    // Two rounds of event processing deliver any continuation queued by the finished future.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // No step after the open ran once the initializer was gone.
    EXPECT_EQ(fake.count(QStringLiteral("needsImport")), 0);
}

// progress and total go in; fraction is the bar's fill and counter the expected counter line.
struct SplashCase
{
    const char *name;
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

// A total of 1 or less shows no counter; a total of 0 or less also gives an empty bar; progress
// past the total fills the bar to 1.0 but the counter shows the raw numbers, as it does for
// negative progress.
INSTANTIATE_TEST_SUITE_P(Cases, SplashRulesTest,
                         ::testing::Values(SplashCase{"SingleStepNotStarted", 0, 1, 0.0, ""},
                                           SplashCase{"NotStarted", 0, 2607, 0.0, "0 / 2607"},
                                           SplashCase{"PartWay", 100, 54358, 100.0 / 54358, "100 / 54358"},
                                           SplashCase{"PastTheTotal", 70000, 54358, 1.0, "70000 / 54358"},
                                           SplashCase{"ZeroTotal", 5, 0, 0.0, ""},
                                           SplashCase{"NegativeTotal", 5, -3, 0.0, ""},
                                           SplashCase{"SingleStepDone", 1, 1, 1.0, ""},
                                           SplashCase{"NegativeProgress", -4, 10, 0.0, "-4 / 10"}),
                         ParamName());

TEST(SplashStatusTest, EmptyStatusShowsTheWaitingText)
{
    // An empty status is replaced by the waiting text; any other status is shown unchanged.
    EXPECT_EQ(splashStatusText(QString()), QStringLiteral("正在准备..."));
    EXPECT_EQ(splashStatusText(QStringLiteral("导入 GRE_2...")), QStringLiteral("导入 GRE_2..."));
}

namespace {
// The real importer behind start-up, on shipped books written into the test's
// assets folder.
class StartupImporterTest : public DatabaseTest
{
protected:
    // Writes one line of JSON per shipped book at that book's shipped path, so the real importer
    // reads exactly one word per book.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        assets = QDir(env.root()).filePath(QStringLiteral("assets"));
        // Points the app's assets at the test's folder, so the importer reads the files written
        // below.
        env.setAssetsRoot(assets);
        for (const BookInfo &book : ShippedBooks::catalogue()) {
            const QString path = QDir(assets).filePath(book.shippedPath);
            // Some shipped paths lie in subfolders, which must exist before the file is opened.
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The book id goes into the head word, so every book's word is distinct.
            file.write(
                QStringLiteral(
                    R"({"headWord":"%1_word","content":{"word":{"content":{"trans":[{"pos":"n","tranCn":"义"}]}}}})")
                    .arg(book.id)
                    .toUtf8()
                + '\n');
        }
    }

    // Runs the real importAllBooks with a progress callback that ignores its reports; waits up to
    // 30000 ms and returns the future either way, so callers check isFinished().
    QFuture<void> repair()
    {
        const auto importer = StartupSeams::real().makeImporter(db, [](const QString &, int, int) {});
        QFuture<void> repaired = importer->importAllBooks();
        waitUntil([&] { return repaired.isFinished(); }, 30000);
        return repaired;
    }

    QString assets;
};
} // namespace

// The repair is done only when all fourteen books were imported; a book that
// could not be read keeps it pending, so the next start tries that book again.
TEST_F(StartupImporterTest, RepairWithAMissingBookStaysPendingAndImportsTheOthers)
{
    QString sat;
    // Finds SAT_2's shipped file, whose text is kept so it can be restored.
    for (const BookInfo &book : ShippedBooks::catalogue()) {
        if (book.id == QStringLiteral("SAT_2"))
            sat = QDir(assets).filePath(book.shippedPath);
    }
    const QByteArray satText = [&] {
        QFile file(sat);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // With SAT_2's file gone, that one book cannot be read.
    ASSERT_TRUE(QFile::remove(sat));

    QFuture<void> repaired = repair();
    ASSERT_TRUE(repaired.isFinished());
    // The run as a whole fails, yet the other books were still imported: CET4_3 holds its one
    // word.
    EXPECT_NE(futureFailure(repaired), nullptr);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM word WHERE book_id = 'CET4_3'")).toLongLong(), 1);

    QFile file(sat);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(satText);
    file.close();
    // With the file back, a second repair succeeds.
    repaired = repair();
    ASSERT_TRUE(repaired.isFinished());
    EXPECT_EQ(futureFailure(repaired), nullptr);
}

// The real remaining-books step: on a first start it writes the books the
// quick start left; once every book is in (any later start) it writes none,
// so start-up asks for no rebuild.
TEST_F(StartupImporterTest, RemainingBooksWriteWordsOnlyUntilEveryBookIsIn)
{
    // The real importer on the test database, with a progress callback that ignores its reports.
    const auto importer = StartupSeams::real().makeImporter(db, [](const QString &, int, int) {});
    const auto remaining = [&] {
        QFuture<ImportOutcome> imported = importer->importRemainingBooks();
        waitUntil([&] { return imported.isFinished(); }, 30000);
        return imported.result();
    };
    // The quick start runs first, as it does on a first start, leaving the remaining books to the
    // next step.
    QFuture<ImportOutcome> quick = importer->importQuickStart();
    waitUntil([&] { return quick.isFinished(); }, 30000);
    ASSERT_EQ(futureFailure(quick), nullptr);
    const ImportOutcome first = remaining();
    // The first remaining pass imports exactly the books the quick start left.
    EXPECT_EQ(first.importedIds, ShippedBooks::remainingIds());
    EXPECT_TRUE(importWroteWords(first));
    // The real importer sets the every-book-in flag once the remaining books are written.
    ASSERT_TRUE(Preferences::instance().get(PrefKeys::booksImportedV8));

    const qint64 words = scalar(QStringLiteral("SELECT COUNT(*) FROM word")).toLongLong();
    // The second pass imports nothing, and the word count is unchanged.
    const ImportOutcome later = remaining();
    EXPECT_FALSE(importWroteWords(later));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM word")).toLongLong(), words);
}

TEST_F(AppInitializerTest, HomeStepsFollowTheFirstFrameInOrder)
{
    fake.needsImport = false;
    // The learned count reaches the mascot refresh; the call is recorded as "refreshBurger 3".
    fake.learnedCount = 3;
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initialized(); }));
    // Created after initialized(), so the spy counts only the home steps started below.
    QSignalSpy started(&init, &AppInitializer::homeStepsStarted);
    auto home = std::make_unique<QObject>();

    init.homeCreated(home.get());
    init.homeFirstFrame(home.get());
    ASSERT_TRUE(waitUntil([&] { return started.count() == 1; }));
    // Takes the calls from setOnAppResume on and keeps only the five home steps, since background
    // calls may fall in between.
    const QStringList calls = fake.calls.mid(fake.calls.indexOf(QStringLiteral("setOnAppResume")));
    const QStringList homeSteps{QStringLiteral("setOnAppResume"), QStringLiteral("loadStudyStats"),
                                QStringLiteral("refreshBurger 3"), QStringLiteral("startUsageTracker"),
                                QStringLiteral("importSlang")};
    QStringList ours;
    for (const QString &call : calls)
        if (homeSteps.contains(call))
            ours.append(call);
    EXPECT_EQ(ours, homeSteps) << calls.join(QLatin1Char(',')).toStdString();
    // The usage tracker is given the home object as its host.
    EXPECT_EQ(fake.usageHost, home.get());

    // Returning to the foreground records activity only while home lives.
    ASSERT_TRUE(fake.onAppResume);
    // The resume callback records activity while home exists; after home is destroyed, the same
    // callback records nothing.
    fake.onAppResume();
    EXPECT_EQ(fake.count(QStringLiteral("recordActivity")), 1);
    home.reset();
    fake.onAppResume();
    EXPECT_EQ(fake.count(QStringLiteral("recordActivity")), 1);
}

// The remaining books are read while their import waits for its delay (the
// learner looks at the home screen meanwhile), never before the home screen
// is painted and not once the import has begun.
TEST_F(AppInitializerTest, RemainingBooksAreReadAheadWhileTheirImportWaits)
{
    // The delay is held, so the remaining import waits and the read-ahead can be seen before it.
    fake.holdDelay = true;
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initialized(); }));
    EXPECT_EQ(fake.count(QStringLiteral("readRemainingAhead")), 0) << "not before the home screen's first frame";

    QObject home;
    // The first frame of home starts the read-ahead while the import still waits.
    init.homeFirstFrame(&home);
    EXPECT_EQ(fake.count(QStringLiteral("readRemainingAhead")), 1);
    EXPECT_EQ(fake.count(QStringLiteral("importRemainingBooks")), 0) << "nothing is written before the delay ends";

    fake.delayPromise->finish();
    ASSERT_TRUE(waitUntil([&] { return !init.importingRemaining(); }));
    EXPECT_LT(fake.calls.indexOf(QStringLiteral("readRemainingAhead")),
              fake.calls.indexOf(QStringLiteral("importRemainingBooks")));
    // A later first frame does not read again once the import has run.
    init.homeFirstFrame(&home);
    EXPECT_EQ(fake.count(QStringLiteral("readRemainingAhead")), 1) << "the import has run";
}

TEST_F(AppInitializerTest, WithoutTheStatisticsTheHomeStepsWaitForTheNextStart)
{
    fake.needsImport = false;
    // failStudyStats makes loadStudyStats fail, and the later home steps must not run.
    fake.failStudyStats = true;
    AppInitializer init(seams());
    init.run();
    ASSERT_TRUE(waitUntil([&] { return init.initialized(); }));
    QSignalSpy started(&init, &AppInitializer::homeStepsStarted);
    QObject home;
    init.homeFirstFrame(&home);
    ASSERT_TRUE(waitUntil([&] { return fake.count(QStringLiteral("loadStudyStats")) == 1; }));
    QCoreApplication::processEvents();
    // No homeStepsStarted, no usage tracker and no mascot refresh once the statistics could not be
    // read.
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(fake.count(QStringLiteral("startUsageTracker")), 0);
    EXPECT_FALSE(fake.calls.join(QLatin1Char(',')).contains(QStringLiteral("refreshBurger")));
}

namespace {

// The app's own home steps over a real database and state holders.
class RealHomeStepsTest : public DatabaseTest
{
protected:
    // A real database plus a fresh SecretStore and ProviderRegistry, so the home steps run against
    // the app's own state holders.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        SecretStore::setInstance(std::make_unique<SecretStore>());
        ProviderRegistry::install({});
    }
    void TearDown() override
    {
        // Clears the scheduler's resume callback, so it does not outlive the initializer and home
        // of this test.
        SyncScheduler::instance().setOnAppResume({});
        ProviderRegistry::uninstall();
        SecretStore::setInstance(std::make_unique<SecretStore>());
    }
};

// A suite of its own, so it runs in a process of its own: the slang import
// the home steps start above goes on after that test, into its folder.
class RealHomeResumeTest : public RealHomeStepsTest
{
};

} // namespace

// Three words in CET4_3 marked as remembered, so the learned count should come out as 3.
TEST_F(RealHomeStepsTest, TheMascotGetsTheLearnedCount)
{
    for (const char *word : {"apple", "pear", "plum"})
        execute(QStringLiteral("INSERT INTO word (word, definition, book_id, created_at, is_remembered) VALUES (?, "
                               "'x', 'CET4_3', 0, 1)"),
                {QString::fromUtf8(word)});
    AppInitializer init(StartupSeams::real());
    QSignalSpy started(&init, &AppInitializer::homeStepsStarted);
    const BurgerService &burger = ProviderRegistry::instance().burgerService();
    // The mascot's service is still loading until the home steps give it a count.
    EXPECT_TRUE(burger.isLoading());
    QObject home;
    init.homeFirstFrame(&home);
    ASSERT_TRUE(waitUntil([&] { return started.count() == 1; }));
    // The word provider and the mascot both end with the count of 3.
    EXPECT_EQ(ProviderRegistry::instance().wordProvider().learnedCount(), 3);
    ASSERT_TRUE(waitUntil([&] { return !burger.isLoading(); }));
    EXPECT_EQ(burger.learnedCount(), 3);
    EXPECT_TRUE(UsageTracker::instance().isStarted());
}

TEST_F(RealHomeResumeTest, ReturningToTheForegroundStoresTheLastActiveTime)
{
    // FakeClock fixes the time, so the stored value can be compared exactly; 7 ms is written as
    // .007.
    FakeClock clock(QDateTime(QDate(2024, 7, 3), QTime(21, 5, 9, 7)));
    AppInitializer init(StartupSeams::real());
    auto home = std::make_unique<QObject>();
    init.homeCreated(home.get());
    SyncScheduler &scheduler = SyncScheduler::instance();
    // Inactive then active is a return to the foreground, which calls the resume callback the
    // initializer set.
    scheduler.didChangeAppLifecycleState(Qt::ApplicationInactive);
    scheduler.didChangeAppLifecycleState(Qt::ApplicationActive);
    EXPECT_EQ(Preferences::instance().get(PrefKeys::lastActiveTime), QStringLiteral("2024-07-03T21:05:09.007"));

    // Once the home screen is gone the callback does nothing.
    Preferences::instance().remove(PrefKeys::lastActiveTime);
    home.reset();
    scheduler.didChangeAppLifecycleState(Qt::ApplicationInactive);
    scheduler.didChangeAppLifecycleState(Qt::ApplicationActive);
    // After home is destroyed, the same return to the foreground stores nothing.
    EXPECT_FALSE(Preferences::instance().contains(PrefKeys::lastActiveTime));
}
