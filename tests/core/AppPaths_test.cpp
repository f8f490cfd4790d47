/*
 * Checks where AppPaths puts its folders: under the test environment's root when it is overridden,
 * and in a folder of this user's own inside the system temporary location when it is not. EnvTest
 * supplies env, whose root and assets root the checks compare against.
 */
#include "core/AppPaths.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using AppPathsTest = EnvTest;

TEST_F(AppPathsTest, OverriddenFoldersAreUsedAndCreated)
{
    // Each folder must lie under the root and already exist, so the getters create their folders
    // themselves.
    for (const QString &dir : {AppPaths::appSupportDir(), AppPaths::tempDir(), AppPaths::documentsDir()}) {
        EXPECT_TRUE(dir.startsWith(env.root())) << dir.toStdString();
        EXPECT_TRUE(QFileInfo(dir).isDir()) << dir.toStdString();
    }
    EXPECT_EQ(AppPaths::appSupportFile(QStringLiteral("x.db")),
              QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("x.db")));
}

TEST_F(AppPathsTest, ShippedFileNamesMayStartWithAssets)
{
    // asset() accepts a name with or without a leading "assets/", and both forms resolve under the
    // assets root set here.
    env.setAssetsRoot(QDir(env.root()).filePath(QStringLiteral("shipped")));
    const QString expected = QDir(env.root()).filePath(QStringLiteral("shipped/dict/lemma_map.json"));
    EXPECT_EQ(AppPaths::asset(QStringLiteral("assets/dict/lemma_map.json")), expected);
    EXPECT_EQ(AppPaths::asset(QStringLiteral("dict/lemma_map.json")), expected);
}

// The system temporary folder is shared on Unix: a folder another user made
// there first must not stand in the way, so each user has their own.
TEST(AppPathsSystemTest, TemporaryFolderBelongsToThisUser)
{
    // Overrides are dropped first, so tempDir falls back to the system location.
    AppPaths::clearOverrides();
    const QFileInfo dir(AppPaths::tempDir());
    EXPECT_TRUE(dir.isDir());
    EXPECT_EQ(QDir(dir.absolutePath()).canonicalPath(),
              QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).canonicalPath());
    EXPECT_TRUE(dir.fileName().startsWith(QStringLiteral("korvane_words"))) << dir.fileName().toStdString();
#ifdef Q_OS_UNIX
    // The name ends in "-" followed by the effective user id, for example "-1000" for uid 1000.
    EXPECT_TRUE(dir.fileName().endsWith(QStringLiteral("-%1").arg(::geteuid()))) << dir.fileName().toStdString();
    EXPECT_EQ(dir.ownerId(), ::geteuid());
#endif
}
