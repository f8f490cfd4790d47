/*
 * Runs the built program as a child process with different argument lists, and checks its exit
 * code, its output and that it creates nothing under a throwaway home folder. CommandLineHome
 * gives each test its own temporary home and starts the program with HOME and the XDG folders
 * pointed inside it. The two parameterised fixtures run one table row per test: in one table the
 * offscreen platform is named on the command line, and in the other every display variable and
 * plugin path is taken away. A separate test opens a profile folder and waits for its database
 * file to appear, then kills the process.
 */
#include "services/UpdateService.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Starts the built program, so Qt's own options are taken out by the real
// QApplication before the app reads the rest.
namespace {
// One row of the table: the arguments, the expected exit code, and text that stdout and stderr
// must each contain. An empty string skips that check.
struct CommandLineCase
{
    const char *name;
    QStringList arguments;
    int exitCode;
    QString stdoutHas;
    QString stderrHas;
};

// Lets gtest print a failing row by its name, instead of dumping the struct's bytes.
void PrintTo(const CommandLineCase &c, std::ostream *os)
{
    *os << c.name;
}

// The exit code expected for every rejected command line, in this table and in the no-display one.
const int usageError = 2;

// Every case names its platform on the command line: the environment has none,
// so a Qt option that the app rejected would end the run with a usage error.
const CommandLineCase commandLineCases[] = {
    {"HelpAfterPlatform", {"-platform", "offscreen", "--help"}, 0, "Usage: korvane_words [options]", {}},
    {"VersionAfterPlatformAndStyle",
     {"-platform", "offscreen", "-style", "fusion", "--version"},
     0,
     "korvane_words " KORVANE_VERSION,
     {}},
    {"VersionBeforeQtOptions", {"--version", "-style", "fusion", "-platform", "offscreen"}, 0, KORVANE_VERSION, {}},
    {"ProfileWithoutFolder", {"-platform", "offscreen", "--profile"}, usageError, {}, "--profile needs a folder"},
    {"ProfileEqualsNothing", {"-platform", "offscreen", "--profile="}, usageError, {}, "Usage: korvane_words"},
    {"SingleDashProfile", {"-platform", "offscreen", "-profile", "profile"}, usageError, {}, "'-profile'"},
    {"UnknownOption",
     {"-style", "fusion", "-platform", "offscreen", "--bogus"},
     usageError,
     {},
     "unknown option '--bogus'"},
};

// A home folder of its own (also the working folder), so the test sees every
// file the program makes.
class CommandLineHome : public ::testing::Test
{
protected:
    // The environment is taken by value, so the changes below touch only this copy. By default it
    // is the test process's own environment.
    void start(QProcess &process, const QStringList &arguments,
               QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
    {
        // QT_QPA_PLATFORM is dropped so that the platform comes only from a case's own -platform
        // argument, or from nowhere in the no-display cases.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // HOME and every XDG folder point into the temporary home, so any file the program writes
        // for the user lands where madeAtHome will see it.
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), userData());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
        process.setProcessEnvironment(environment);
        // The working folder is the home too, so a relative profile path such as "profile" ends up
        // inside it.
        process.setWorkingDirectory(home.path());
        process.start(QStringLiteral(KORVANE_APP_EXECUTABLE), arguments);
    }

    // The data folder the program would use for the user. The profile test checks that it never
    // appears.
    QString userData() const { return home.filePath(QStringLiteral(".local/share")); }

    // Files and folders under the home folder, less the font cache that the
    // toolkit may keep there.
    QStringList madeAtHome() const
    {
        QStringList made;
        // Walks the tree recursively, hidden entries included, so that .config and .local are
        // seen. Each path is made relative to home, for example "profile/korvane_words.db".
        QDirIterator it(home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = QDir(home.path()).relativeFilePath(it.next());
            // Both the .cache folder itself and everything under it are left out.
            if (path != QLatin1String(".cache") && !path.startsWith(QLatin1String(".cache/")))
                made << path;
        }
        return made;
    }

    // QTemporaryDir deletes itself and its contents when the fixture is destroyed, so each test
    // starts with an empty home.
    QTemporaryDir home;
};

// The case table is mixed in as the test parameter. The profile test below uses this fixture
// through TEST_F and never reads a parameter.
class CommandLineTest : public CommandLineHome, public ::testing::WithParamInterface<CommandLineCase>
{
};
} // namespace

TEST_P(CommandLineTest, ExitsWithoutOpeningAnything)
{
    const CommandLineCase &c = GetParam();
    QProcess process;
    start(process, c.arguments);
    // A 60 second limit: a hang fails here with QProcess's error text instead of stalling the
    // suite.
    ASSERT_TRUE(process.waitForFinished(60000)) << process.errorString().toStdString();
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    // A normal exit rules out a crash before the exit code is compared.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.exitCode) << err.toStdString();
    if (!c.stdoutHas.isEmpty()) {
        EXPECT_TRUE(out.contains(c.stdoutHas)) << out.toStdString();
    }
    if (!c.stderrHas.isEmpty()) {
        EXPECT_TRUE(err.contains(c.stderrHas)) << err.toStdString();
    }
    // Even help, version and usage errors must leave the home folder empty. This is checked only
    // after the process has ended.
    const QStringList made = madeAtHome();
    EXPECT_TRUE(made.isEmpty()) << "made in the user's folders: " << made.join(QStringLiteral(", ")).toStdString();
}

// Each generated test is named after its row's name, so every name must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineTest, ::testing::ValuesIn(commandLineCases),
                         [](const ::testing::TestParamInfo<CommandLineCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(CommandLineTest, ProfileRunsWithQtOptionsAndLeavesTheUserFolderAlone)
{
    QProcess process;
    // Both Qt options come before --profile. The relative folder "profile" resolves against the
    // working folder that start sets, so it lies inside home.
    start(process,
          {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-style"), QStringLiteral("fusion"),
           QStringLiteral("--profile"), QStringLiteral("profile")});
    const QString database = home.filePath(QStringLiteral("profile/korvane_words.db"));
    // Polls until the database exists or the process has stopped by itself. The second condition
    // ends the wait early when the program quits, instead of using up the full 60 seconds.
    const bool opened = waitUntil(
        [&] { return QFileInfo::exists(database) || process.state() == QProcess::NotRunning; }, 60000);
    // Stderr is read before the kill so that an early-exit message can still appear in the failure
    // text.
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    // The program keeps running once the profile is open, so it is killed here. The test needs
    // only to see the file appear.
    process.kill();
    process.waitForFinished(10000);
    // opened is also true when the process ended without making the database, so the next check
    // tells the two outcomes apart by whether the file exists.
    ASSERT_TRUE(opened) << "no database in the profile folder";
    EXPECT_TRUE(QFileInfo::exists(database)) << "the program ended early:\n" << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(userData())) << "the run touched the user's own data folder";
}

namespace {
struct NoDisplayCase
{
    const char *name;
    QStringList arguments;
    int exitCode;
    QString stdoutHas;
    QString stderrHas;
};

void PrintTo(const NoDisplayCase &c, std::ostream *os)
{
    *os << c.name;
}

// Version text comes from UpdateService::reportedVersion. The "Version" row also requires a
// trailing newline, so the line must end right after the version.
const NoDisplayCase noDisplayCases[] = {
    {"Help", {"--help"}, 0, "Usage: korvane_words [options]", {}},
    {"Version", {"--version"}, 0, "korvane_words " + UpdateService::reportedVersion + "\n", {}},
    {"VersionShortAfterStyle", {"-style", "fusion", "-v"}, 0, "korvane_words " + UpdateService::reportedVersion, {}},
    {"HelpAfterPlatform", {"-platform", "xcb", "-h"}, 0, "Usage: korvane_words", {}},
    // A mistyped option is told as with a display: the usage and exit code 2.
    {"MistypedOption", {"--profil", "p"}, usageError, {}, "unknown option '--profil'"},
    {"MistypedAfterQtOptions",
     {"-platform", "xcb", "-style", "fusion", "--bogus"},
     usageError,
     {},
     "Usage: korvane_words"},
    {"ProfileWithoutFolder", {"--profile"}, usageError, {}, "--profile needs a folder"},
    {"SingleDashProfile", {"-profile", "p"}, usageError, {}, "'-profile'"},
};

class CommandLineNoDisplayTest : public CommandLineHome, public ::testing::WithParamInterface<NoDisplayCase>
{
};
} // namespace

// No display, no way to find a platform plugin: help, version and a mistyped
// option still answer (before anything needs a display), and the version is
// the one the profile page shows and the update check sends.
TEST_P(CommandLineNoDisplayTest, PrintsAndExitsWithoutAPlatform)
{
    const NoDisplayCase &c = GetParam();
    // Dropping the display variables and pointing both plugin paths at a folder that is never
    // created leaves the program no platform plugin to load.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"})
        environment.remove(QString::fromLatin1(name));
    // The folder is never made: if it were, madeAtHome would report it and the test would fail.
    const QString nowhere = home.filePath(QStringLiteral("no-plugins"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), nowhere);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"), nowhere);
    QProcess process;
    // start still removes QT_QPA_PLATFORM and sets the home folders on top of this environment.
    start(process, c.arguments, environment);
    ASSERT_TRUE(process.waitForFinished(60000)) << process.errorString().toStdString();
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(process.exitCode(), c.exitCode) << err.toStdString();
    if (!c.stdoutHas.isEmpty()) {
        EXPECT_TRUE(out.contains(c.stdoutHas)) << out.toStdString();
    }
    if (!c.stderrHas.isEmpty()) {
        EXPECT_TRUE(err.contains(c.stderrHas)) << err.toStdString();
    }
    // Help, version and usage errors must create nothing here, just as in the runs that have a
    // display.
    EXPECT_TRUE(madeAtHome().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineNoDisplayTest, ::testing::ValuesIn(noDisplayCases),
                         [](const ::testing::TestParamInfo<NoDisplayCase> &info) {
                             return std::string(info.param.name);
                         });
