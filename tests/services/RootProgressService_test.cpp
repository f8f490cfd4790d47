/*
 * Tests the service that keeps per-root study progress (level, study count, last study time) in
 * memory and saves it as JSON in a word/bword sub-folder. Each test resets the service's static
 * state, points the local data folder preference at a temporary folder, and runs under a fake
 * clock so saved times are fixed. init() loads the file asynchronously. updateProgress changes the
 * map at once and returns a future for the save. Tests cover the exact file text, reloading,
 * corrupt and hostile files moved aside, a missing folder, and a profile run.
 */
#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "core/StartupOptions.h"
#include "services/RootProgressService.h"
#include "support/FakeClock.h"
#include "support/HostileFiles.h"
#include "support/ParamName.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class RootProgressTest : public EnvTest
{
protected:
    void SetUp() override
    {
        // The service's state is static and outlives a test, so it is reset before and after each
        // one.
        RootProgressService::resetForTests();
        m_local = env.root() + QStringLiteral("/local");
        // Made here because the service does not create this sub-folder under the local data
        // folder.
        ASSERT_TRUE(QDir().mkpath(m_local + QStringLiteral("/word/bword")));
        Preferences::instance().set(PrefKeys::localDataDir, m_local);
    }
    void TearDown() override { RootProgressService::resetForTests(); }

    QString filePath() const { return m_local + QStringLiteral("/word/bword/root_progress.json"); }
    void writeFile(const QByteArray &text) const
    {
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray readFile() const
    {
        QFile file(filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The fake clock's millisecond of 42 makes the saved time show three-digit milliseconds,
    // ".042".
    FakeClock clock{QDateTime(QDate(2024, 5, 1), QTime(10, 0, 5, 42))};
    QString m_local;
};

TEST_F(RootProgressTest, NeverRatedRootReadsAsNew)
{
    await(RootProgressService::init());
    const RootProgress progress = RootProgressService::getProgress(QStringLiteral("port"));
    EXPECT_EQ(progress.masteryLevel, MasteryLevel::newRoot);
    EXPECT_EQ(progress.studyCount, 0);
    // A root never rated reads as new, with a count of zero and a time of epoch zero.
    EXPECT_EQ(progress.lastStudied, QDateTime::fromMSecsSinceEpoch(0));
}

TEST_F(RootProgressTest, ThreeRatingsCountThreeAndKeepTheLastLevel)
{
    // Saves are not awaited, yet each call counts and the last level wins.
    RootProgressService::updateProgress(QStringLiteral("mit/miss"), MasteryLevel::mastered);
    RootProgressService::updateProgress(QStringLiteral("mit/miss"), MasteryLevel::newRoot);
    // The map changes before any save finishes.
    RootProgressService::updateProgress(QStringLiteral("mit/miss"), MasteryLevel::learning);
    EXPECT_EQ(RootProgressService::getProgress(QStringLiteral("mit/miss")).masteryLevel, MasteryLevel::learning);
    EXPECT_EQ(RootProgressService::getProgress(QStringLiteral("mit/miss")).studyCount, 3);

    // Reloading from disk shows the last save wrote the final map, not an earlier one.
    RootProgressService::resetForTests();
    await(RootProgressService::init());
    const RootProgress loaded = RootProgressService::getProgress(QStringLiteral("mit/miss"));
    EXPECT_EQ(loaded.masteryLevel, MasteryLevel::learning);
    EXPECT_EQ(loaded.studyCount, 3);
}

TEST_F(RootProgressTest, FileKeepsKeyOrderAndLocalTimeText)
{
    await(RootProgressService::updateProgress(QStringLiteral("port"), MasteryLevel::mastered));
    // Keys are written in the order level, time, count. Mastered is stored as 2, and the time is
    // local text with milliseconds and no zone.
    EXPECT_EQ(QString::fromUtf8(readFile()),
              QStringLiteral(R"({"port":{"masteryLevel":2,"lastStudied":"2024-05-01T10:00:05.042","studyCount":1}})"));
}

TEST_F(RootProgressTest, LevelTwoReadsAsMastered)
{
    writeFile(R"({"port":{"masteryLevel":2,"lastStudied":"2024-01-02T03:04:05.006","studyCount":4}})");
    await(RootProgressService::init());
    const RootProgress progress = RootProgressService::getProgress(QStringLiteral("port"));
    EXPECT_EQ(progress.masteryLevel, MasteryLevel::mastered);
    EXPECT_EQ(progress.studyCount, 4);
    EXPECT_EQ(progress.lastStudied, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6)));
}

struct CorruptCase
{
    const char *name;
    const char *text;
};

class CorruptProgressFile : public RootProgressTest, public ::testing::WithParamInterface<CorruptCase>
{
};

TEST_P(CorruptProgressFile, EmptiesTheMapAndKeepsTheFileAside)
{
    // A valid entry is saved first, so the test shows the bad file replaces it rather than merging
    // with it.
    await(RootProgressService::updateProgress(QStringLiteral("dict"), MasteryLevel::learning));
    const QByteArray bad = GetParam().text;
    writeFile(bad);

    await(RootProgressService::init());
    EXPECT_EQ(RootProgressService::getProgress(QStringLiteral("dict")).studyCount, 0);
    EXPECT_EQ(RootProgressService::getProgress(QStringLiteral("port")).studyCount, 0);

    // The suffix is the fake clock's time down to the second, with its milliseconds dropped.
    const QString aside = filePath() + QStringLiteral(".corrupt-20240501100005");
    QFile keptFile(aside);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), bad);
    // The bad file was moved, not copied, so the next save starts a fresh file.
    EXPECT_FALSE(QFile::exists(filePath()));

    await(RootProgressService::updateProgress(QStringLiteral("form"), MasteryLevel::mastered));
    const QJsonObject saved = QJsonDocument::fromJson(readFile()).object();
    EXPECT_EQ(saved.keys(), QStringList{QStringLiteral("form")});
}

// A level outside 0–2, a member missing its time, a member that is not an object, an unreadable
// time, cut-short JSON and an array at the top. A single bad member empties the whole map.
const CorruptCase kCorruptCases[] = {
    {"LevelThree", R"({"port":{"masteryLevel":3,"lastStudied":"2024-01-02T03:04:05.006","studyCount":1}})"},
    {"OneMalformedMember",
     R"({"port":{"masteryLevel":1,"lastStudied":"2024-01-02T03:04:05.006","studyCount":1},"dict":{"masteryLevel":1,"studyCount":1}})"},
    {"MemberNotObject", R"({"port":[1]})"},
    {"BadTime", R"({"port":{"masteryLevel":1,"lastStudied":"yesterday","studyCount":1}})"},
    {"NotJson", "{\"port\":"},
    {"NotObject", "[]"},
};

INSTANTIATE_TEST_SUITE_P(RootProgressService, CorruptProgressFile, ::testing::ValuesIn(kCorruptCases), ParamName{});

// A pipe under the progress file's name (nobody writes to it) or a link to an
// endless device: the load neither waits on it nor reads it, the roots start
// empty and the thing is moved aside, so the next save writes a file.
class HostileProgressFile : public RootProgressTest, public ::testing::WithParamInterface<HostileFiles::Case>
{
};

TEST_P(HostileProgressFile, IsNotReadAndTheNextSaveWritesAFile)
{
    ASSERT_TRUE(HostileFiles::make(GetParam().kind, filePath()));
    QFuture<void> loading;
    {
        // Caps the address space at 2 GiB (2 << 30 bytes), so reading an endless device fails
        // instead of filling memory.
        const HostileFiles::AddressSpaceCap cap(rlim_t(2) << 30);
        loading = RootProgressService::init();
        const bool finished = waitUntil([&] { return loading.isFinished(); }, 20000);
        // Unblocks the pipe so a stuck load still ends before the test leaves. The first wait's
        // result is the one checked.
        HostileFiles::releasePipe(filePath());
        waitUntil([&] { return loading.isFinished(); }, 20000);
        ASSERT_TRUE(finished) << "the load waited on " << GetParam().name;
    }
    EXPECT_EQ(RootProgressService::getProgress(QStringLiteral("port")).studyCount, 0);
    await(RootProgressService::updateProgress(QStringLiteral("form"), MasteryLevel::mastered));
    EXPECT_TRUE(QFileInfo(filePath()).isFile());
    EXPECT_EQ(QJsonDocument::fromJson(readFile()).object().keys(), QStringList{QStringLiteral("form")});
}

const HostileFiles::Case kHostileProgressCases[] = {
    {"Pipe", HostileFiles::Kind::Pipe},
    {"LinkToZero", HostileFiles::Kind::LinkToZero},
};

INSTANTIATE_TEST_SUITE_P(RootProgressService, HostileProgressFile, ::testing::ValuesIn(kHostileProgressCases),
                         ParamName{});

TEST_F(RootProgressTest, WithoutLocalFolderProgressStaysInMemoryOnly)
{
    // With no local folder set, nothing is saved, and init does not wipe what is already in
    // memory.
    Preferences::instance().set(PrefKeys::localDataDir, QString());
    RootProgressService::updateProgress(QStringLiteral("port"), MasteryLevel::learning);
    await(RootProgressService::init());
    EXPECT_EQ(RootProgressService::getProgress(QStringLiteral("port")).masteryLevel, MasteryLevel::learning);
    RootProgressService::resetForTests();
    // Resetting drops the memory copy, and no file was ever written.
    EXPECT_FALSE(QFile::exists(filePath()));
}

TEST_F(RootProgressTest, MissingSubFolderIsNeverCreated)
{
    ASSERT_TRUE(QDir(m_local + QStringLiteral("/word/bword")).removeRecursively());
    // The save is skipped while the sub-folder is missing, yet the count still changes in memory.
    await(RootProgressService::updateProgress(QStringLiteral("port"), MasteryLevel::learning));
    EXPECT_FALSE(QDir(m_local + QStringLiteral("/word/bword")).exists());
    EXPECT_EQ(RootProgressService::getProgress(QStringLiteral("port")).studyCount, 1);
}

// A --profile run keeps the progress in the profile folder, which starts
// empty: the sub-folder is made at the first save, and a later run reads it.
TEST_F(RootProgressTest, AProfileRunMakesItsFolderAndKeepsTheProgress)
{
    const QString profile = env.root() + QStringLiteral("/profile");
    StartupOptions options;
    options.profileDir = profile;
    // Applying the options moves the progress file under the profile folder, as the check below
    // shows.
    options.apply();
    const QString expected = profile + QStringLiteral("/word/bword/root_progress.json");
    ASSERT_EQ(RootProgressService::progressFilePath(), expected);
    ASSERT_FALSE(QDir(profile + QStringLiteral("/word")).exists());

    // Unlike the local data folder, the profile gets its word/bword folders made at the first
    // save.
    await(RootProgressService::updateProgress(QStringLiteral("port"), MasteryLevel::mastered));
    ASSERT_TRUE(QFile::exists(expected));

    RootProgressService::resetForTests();
    await(RootProgressService::init());
    EXPECT_EQ(RootProgressService::getProgress(QStringLiteral("port")).masteryLevel, MasteryLevel::mastered);
    EXPECT_EQ(RootProgressService::getProgress(QStringLiteral("port")).studyCount, 1);
    // The learner's own local data folder is still only written where its sub-folder is.
    EXPECT_FALSE(QFile::exists(filePath()));
}

} // namespace
