/*
 * Tests how StartupOptions reads the command line. `parse` takes the full argument list with the
 * program path first and returns an action (Run or PrintAndExit), an exit code, a message to print
 * and the cleaned absolute profile folder. A table of cases covers runs, help, version and
 * mistakes, and mistakes always end in PrintAndExit with the usage error code. `apply` turns a
 * parsed profile into the app-support folder, and `AppPaths::clearOverrides` undoes that between
 * uses. `withoutToolkitOptions` removes the toolkit's own options from the list while leaving the
 * program's own options and unknown ones in place.
 */
#include "core/AppPaths.h"
#include "core/StartupOptions.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for the action.
static void PrintTo(StartupOptions::Action action, std::ostream *os)
{
    *os << (action == StartupOptions::Action::Run ? "Run" : "PrintAndExit");
}

namespace {
using Action = StartupOptions::Action;

// Prepends a program path because `parse` reads the first element as the program name, which also
// ends up in the usage text.
StartupOptions parse(const QStringList &arguments)
{
    return StartupOptions::parse(QStringList{QStringLiteral("/usr/bin/korvane_words")} + arguments);
}

struct ParseCase
{
    const char *name;
    QStringList arguments;
    Action action;
    // 0 for runs, help and version; `usageError` for every mistake in the table.
    int exitCode;
    // Must appear in the printed text; empty when nothing is printed.
    QStringList messageHas;
    // The profile folder a run uses; empty for the user's own folder.
    QString profileDir;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << c.name;
}

const QString usageLine = QStringLiteral("Usage: korvane_words [options]");
const int usageError = StartupOptions::usageErrorExitCode;

// Examples: " /tmp/a/../p/ " is trimmed, its `..` collapsed and its trailing slash dropped, giving
// "/tmp/p". "--profile --version" does not take the option as the folder. "--help --bogus" still
// reports the unknown option with exit code `usageError`. An argument after "--" is never read as
// an option.
const ParseCase parseCases[] = {
    // Runs
    {"NoArguments", {}, Action::Run, 0, {}, {}},
    {"ProfileThenFolder", {"--profile", "/tmp/p"}, Action::Run, 0, {}, "/tmp/p"},
    {"ProfileWithEquals", {"--profile=/tmp/p"}, Action::Run, 0, {}, "/tmp/p"},
    {"ProfileIsTrimmedAndCleaned", {"--profile", " /tmp/a/../p/ "}, Action::Run, 0, {}, "/tmp/p"},
    {"DoubleDashAlone", {"--"}, Action::Run, 0, {}, {}},
    // Asked to print and exit
    {"Help", {"--help"}, Action::PrintAndExit, 0, {usageLine, "--profile <dir>", "-platform"}, {}},
    {"HelpShort", {"-h"}, Action::PrintAndExit, 0, {usageLine}, {}},
    {"HelpWithProfile", {"--profile", "/tmp/p", "--help"}, Action::PrintAndExit, 0, {usageLine}, {}},
    {"Version", {"--version"}, Action::PrintAndExit, 0, {"korvane_words " KORVANE_VERSION "\n"}, {}},
    {"VersionShort", {"-v"}, Action::PrintAndExit, 0, {KORVANE_VERSION}, {}},
    // Typos: usage and a non-zero exit, never a run on the user's folder
    {"ProfileWithoutFolder",
     {"--profile"},
     Action::PrintAndExit,
     usageError,
     {"--profile needs a folder", usageLine},
     {}},
    {"ProfileEqualsNothing",
     {"--profile="},
     Action::PrintAndExit,
     usageError,
     {"--profile needs a folder", usageLine},
     {}},
    {"ProfileBlank", {"--profile", "  "}, Action::PrintAndExit, usageError, {"--profile needs a folder"}, {}},
    {"ProfileFollowedByOption",
     {"--profile", "--version"},
     Action::PrintAndExit,
     usageError,
     {"--profile needs a folder"},
     {}},
    {"SingleDashProfile",
     {"-profile", "/tmp/p"},
     Action::PrintAndExit,
     usageError,
     {"unknown option '-profile'", "did you mean '--profile'", usageLine},
     {}},
    {"UnknownOption",
     {"--bogus"},
     Action::PrintAndExit,
     usageError,
     {"korvane_words: unknown option '--bogus'", usageLine},
     {}},
    {"UnknownOptionBeforeProfile",
     {"--bogus", "--profile", "/tmp/p"},
     Action::PrintAndExit,
     usageError,
     {"'--bogus'"},
     {}},
    {"UnknownOptionAfterProfile", {"--profile", "/tmp/p", "-x"}, Action::PrintAndExit, usageError, {"'-x'"}, {}},
    {"StrayArgument", {"/tmp/p"}, Action::PrintAndExit, usageError, {"unexpected argument '/tmp/p'", usageLine}, {}},
    {"ArgumentAfterDoubleDash",
     {"--", "--profile"},
     Action::PrintAndExit,
     usageError,
     {"unexpected argument '--profile'"},
     {}},
    {"ErrorWinsOverHelp", {"--help", "--bogus"}, Action::PrintAndExit, usageError, {"'--bogus'", usageLine}, {}},
};

class StartupOptionsParseTest : public ::testing::TestWithParam<ParseCase>
{
};
} // namespace

// Every field of the result is checked for each case, including an empty profile folder for the
// help, version and error cases.
TEST_P(StartupOptionsParseTest, ActionExitCodeAndText)
{
    const ParseCase &c = GetParam();
    const StartupOptions options = parse(c.arguments);
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.exitCode, c.exitCode);
    EXPECT_EQ(options.profileDir, c.profileDir);
    // An empty `messageHas` means nothing at all may be printed, as for a plain run.
    if (c.messageHas.isEmpty()) {
        EXPECT_TRUE(options.message.isEmpty()) << options.message.toStdString();
    }
    // Each listed part only has to occur somewhere in the message, so cases name just the
    // fragments they care about.
    for (const QString &part : c.messageHas)
        EXPECT_TRUE(options.message.contains(part)) << "missing \"" << part.toStdString() << "\" in:\n"
                                                    << options.message.toStdString();
}

// Test names come from the case names, which must therefore be valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Arguments, StartupOptionsParseTest, ::testing::ValuesIn(parseCases),
                         [](const ::testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

TEST(StartupOptionsTest, ProfileFolderBecomesTheAppSupportFolder)
{
    QTemporaryDir dir;
    // "fresh" does not exist yet; the check after `apply` shows that applying creates it.
    const QString profile = QDir(dir.path()).filePath(QStringLiteral("fresh"));
    // The folder given as a separate argument and the folder given after `=` must behave the same.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("--profile"), profile}, QStringList{QStringLiteral("--profile=") + profile}}) {
        const StartupOptions options = parse(arguments);
        ASSERT_EQ(options.action, Action::Run) << options.message.toStdString();
        EXPECT_EQ(options.profileDir, QDir::cleanPath(profile));
        options.apply();
        // The override takes effect at once: AppPaths reports the profile as the app-support
        // folder.
        EXPECT_EQ(AppPaths::appSupportDir(), QDir::cleanPath(profile));
        EXPECT_TRUE(QDir(profile).exists());
        // Cleared inside the loop so the second form, and every later test, starts from the user's
        // own folder.
        AppPaths::clearOverrides();
    }
}

TEST(StartupOptionsTest, RelativeProfileIsMadeAbsolute)
{
    const StartupOptions options = parse({QStringLiteral("--profile"), QStringLiteral("some/where")});
    EXPECT_TRUE(QDir::isAbsolutePath(options.profileDir));
    // A relative folder is resolved against the current working directory when parsing, not later.
    EXPECT_EQ(options.profileDir, QDir::current().absoluteFilePath(QStringLiteral("some/where")));
}

TEST(StartupOptionsTest, UsageNamesTheProgramAsCalled)
{
    const StartupOptions options = StartupOptions::parse(
        {QStringLiteral("./build/other_name"), QStringLiteral("--help")});
    // Only the base name of the first argument appears in the usage line; the build path is
    // dropped.
    EXPECT_TRUE(options.message.startsWith(QStringLiteral("Usage: other_name [options]\n")))
        << options.message.toStdString();
}

namespace {
struct ToolkitCase
{
    const char *name;
    QStringList arguments;
    QStringList kept;
};

void PrintTo(const ToolkitCase &c, std::ostream *os)
{
    *os << c.name;
}

// Options that take a value consume the next argument, so "-platform offscreen" goes as a pair. A
// value after `=` goes as one token. Flags such as "-reverse" go alone. The program's own options
// and unknown ones stay, and everything from "--" on, the "--" included, is kept.
const ToolkitCase toolkitCases[] = {
    {"Nothing", {}, {}},
    {"PlatformWithValue", {"-platform", "offscreen", "--help"}, {"--help"}},
    {"DoubleDashPlatform", {"--platform", "xcb", "--version"}, {"--version"}},
    {"ValueAfterEquals", {"-style=fusion", "-platform=offscreen", "-v"}, {"-v"}},
    {"Flags", {"-reverse", "--widgetcount", "-h"}, {"-h"}},
    {"QmlDebugger", {"-qmljsdebugger=port:1234", "--help"}, {"--help"}},
    {"OwnOptionsStay",
     {"--profile", "/tmp/p", "--profile=/tmp/q", "-profile"},
     {"--profile", "/tmp/p", "--profile=/tmp/q", "-profile"}},
    {"UnknownStays", {"-style", "fusion", "--bogus"}, {"--bogus"}},
    {"EverythingAfterDoubleDash", {"--", "-platform", "x"}, {"--", "-platform", "x"}},
};

class StartupOptionsToolkitTest : public ::testing::TestWithParam<ToolkitCase>
{
};
} // namespace

TEST_P(StartupOptionsToolkitTest, TakesOutTheToolkitsOwnOptions)
{
    const ToolkitCase &c = GetParam();
    const QString program = QStringLiteral("/usr/bin/korvane_words");
    // The program path is passed in and must come back untouched at the front.
    EXPECT_EQ(StartupOptions::withoutToolkitOptions(QStringList{program} + c.arguments), QStringList{program} + c.kept);
}

INSTANTIATE_TEST_SUITE_P(Arguments, StartupOptionsToolkitTest, ::testing::ValuesIn(toolkitCases),
                         [](const ::testing::TestParamInfo<ToolkitCase> &info) {
                             return std::string(info.param.name);
                         });
