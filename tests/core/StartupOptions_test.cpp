#include "core/AppPaths.h"
#include "core/StartupOptions.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
StartupOptions parse(const QStringList &arguments)
{
    return StartupOptions::parse(QStringList{QStringLiteral("korvane_words")} + arguments);
}
} // namespace

TEST(StartupOptionsTest, NoArgumentsKeepTheUserFolder)
{
    const StartupOptions options = parse({});
    EXPECT_TRUE(options.profileDir.isEmpty());
    EXPECT_TRUE(options.error.isEmpty());
}

TEST(StartupOptionsTest, ProfileFolderBecomesTheAppSupportFolder)
{
    QTemporaryDir dir;
    const QString profile = QDir(dir.path()).filePath(QStringLiteral("fresh"));
    for (const QStringList &arguments : {QStringList{QStringLiteral("--profile"), profile},
                                         QStringList{QStringLiteral("--profile=") + profile}}) {
        const StartupOptions options = parse(arguments);
        ASSERT_TRUE(options.error.isEmpty()) << options.error.toStdString();
        EXPECT_EQ(options.profileDir, QDir::cleanPath(profile));
        options.apply();
        EXPECT_EQ(AppPaths::appSupportDir(), QDir::cleanPath(profile));
        EXPECT_TRUE(QDir(profile).exists());
        AppPaths::clearOverrides();
    }
}

TEST(StartupOptionsTest, RelativeProfileIsMadeAbsolute)
{
    const StartupOptions options = parse({QStringLiteral("--profile"), QStringLiteral("some/where")});
    EXPECT_TRUE(QDir::isAbsolutePath(options.profileDir));
    EXPECT_TRUE(options.profileDir.endsWith(QStringLiteral("some/where")));
}

TEST(StartupOptionsTest, BadArgumentsAreReportedAndIgnored)
{
    for (const QStringList &arguments : {QStringList{QStringLiteral("--profile")}, QStringList{QStringLiteral("--bogus")},
                                         QStringList{QStringLiteral("--profile=")}}) {
        const StartupOptions options = parse(arguments);
        EXPECT_FALSE(options.error.isEmpty()) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(options.profileDir.isEmpty());
    }
}

TEST(StartupOptionsTest, UnknownOptionIsReportedButTheProfileStillHolds)
{
    const StartupOptions options = parse({QStringLiteral("--bogus"), QStringLiteral("--profile"), QStringLiteral("/tmp/p")});
    EXPECT_FALSE(options.error.isEmpty());
    EXPECT_EQ(options.profileDir, QStringLiteral("/tmp/p"));
}
