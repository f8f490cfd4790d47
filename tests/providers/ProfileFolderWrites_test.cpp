/*
 * Checks that a run started with --profile sends every file the app writes into the profile
 * folder, while the local data folder stored in preferences is still the one read from. SetUp
 * parses and applies the startup options, opens preferences inside the profile's app-support area,
 * and points localDataDir at a second temporary folder that holds a word/bword folder. It also
 * resets the root-progress service. TearDown resets the service, closes preferences and clears the
 * path overrides, so later tests see the default paths.
 */
#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "core/StartupOptions.h"
#include "providers/objectdetection/SavedRecognitions.h"
#include "services/RootProgressService.h"
#include "services/TtsService.h"
#include "services/UpdateInstaller.h"
#include "support/FakeClock.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool isInside(const QString &path, const QString &folder)
{
    // Resolves relative paths and "." or ".." parts before comparing.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The trailing slash keeps a sibling such as "/tmp/abc2" from counting as inside "/tmp/abc",
    // and the folder itself from counting as inside itself.
    return clean.startsWith(QDir::cleanPath(folder) + u'/');
}

QStringList filesBelow(const QString &folder)
{
    QStringList found;
    // Lists hidden files too, in every subfolder.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// A --profile run next to a local data folder of the learner's own, whose
// word-root folder exists and so could be written to.
class ProfileFolderWritesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Created in advance so that a writer falling back to the local folder would find it there
        // and could write to it.
        ASSERT_TRUE(QDir().mkpath(local.filePath(QStringLiteral("word/bword"))));
        const StartupOptions options = StartupOptions::parse(
            {QStringLiteral("korvane_words"), QStringLiteral("--profile"), profile.path()});
        // Run means the arguments were accepted and the app would start normally.
        ASSERT_EQ(options.action, StartupOptions::Action::Run);
        options.apply();
        Preferences::open(AppPaths::appSupportFile(QStringLiteral("preferences.ini")));
        Preferences::instance().set(PrefKeys::localDataDir, local.path());
        RootProgressService::resetForTests();
    }
    void TearDown() override
    {
        RootProgressService::resetForTests();
        Preferences::close();
        AppPaths::clearOverrides();
    }

    QTemporaryDir profile;
    QTemporaryDir local;
};

} // namespace

TEST_F(ProfileFolderWritesTest, EveryWriterPointsIntoTheProfileFolder)
{
    const QString root = profile.path();
    EXPECT_TRUE(isInside(SavedRecognitions::folder(), root)) << SavedRecognitions::folder().toStdString();
    EXPECT_TRUE(isInside(AppPaths::tempDir(), root)) << AppPaths::tempDir().toStdString();
    EXPECT_TRUE(isInside(AppPaths::documentsDir(), root)) << AppPaths::documentsDir().toStdString();
    // A Cyrillic text, so the audio path for a Russian word is checked as well.
    EXPECT_TRUE(isInside(TtsService::russianAudioPath(QStringLiteral("привет")), root));
    EXPECT_TRUE(isInside(RootProgressService::progressFilePath(), root))
        << RootProgressService::progressFilePath().toStdString();
    const UpdateInstaller::Paths update = UpdateInstaller::Paths::defaults();
    EXPECT_TRUE(isInside(update.archive, root)) << update.archive.toStdString();
    EXPECT_TRUE(isInside(update.script, root)) << update.script.toStdString();
    // The local data folder is still read from.
    EXPECT_EQ(AppPaths::localDataDir(), local.path());
}

TEST_F(ProfileFolderWritesTest, SavingARecognitionLeavesTheUserFoldersAlone)
{
    FakeClock clock;
    const auto saved = SavedRecognitions::save(SavedRecognitions::folder(), QByteArrayLiteral("\x89PNG"), {}, clock);
    EXPECT_TRUE(isInside(saved.picturePath, profile.path()));
    EXPECT_TRUE(isInside(saved.documentPath, profile.path()));
    // Not a single file may appear anywhere below the local folder; any that do are listed in the
    // failure message.
    EXPECT_TRUE(filesBelow(local.path()).isEmpty()) << filesBelow(local.path()).join(u' ').toStdString();
}
