/*
 * Reads the program's command line into a StartupOptions. withoutToolkitOptions first strips Qt's
 * own options, so parse sees only the app's. parse walks the arguments once and stops at the first
 * error. Help, version or an error come back as a PrintAndExit result whose message already holds
 * the full text to print. apply then hands a parsed profile folder to AppPaths, so only paths
 * asked for after that call see it.
 */
#include "core/StartupOptions.h"

#include "core/AppPaths.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString helpLong = QStringLiteral("--help");
const QString versionLong = QStringLiteral("--version");
const QString profileLong = QStringLiteral("--profile");

bool isKnownLongOption(const QString &name)
{
    return name == helpLong || name == versionLong || name == profileLong;
}

// A profile folder that is empty, or looks like the next option, is a typo:
// running on anyway would open the user's real data.
QString profileValueError(const QString &value)
{
    if (value.trimmed().isEmpty() || value.startsWith(QLatin1Char('-')))
        return QStringLiteral("--profile needs a folder, e.g. --profile /tmp/korvane-test");
    return {};
}

QString unknownOptionError(const QString &argument)
{
    QString text = QStringLiteral("unknown option '%1'").arg(argument);
    // "-profile" is the usual slip next to Qt's single-dash options.
    const QString name = argument.section(QLatin1Char('='), 0, 0);
    // Example: "-profile=/x" gives name "-profile", and "-" + name is "--profile", a known option,
    // so the text ends with "(did you mean '--profile'?)". A name that already starts with "--"
    // never gets a hint.
    if (!name.startsWith(QLatin1String("--")) && isKnownLongOption(QString(QLatin1Char('-') + name)))
        text += QStringLiteral(" (did you mean '-%1'?)").arg(name);
    return text;
}

// Options that QCoreApplication, QGuiApplication and QApplication take out
// of the command line, those followed by a value and those without one.
bool isToolkitOptionWithValue(const QString &name)
{
    static const QStringList names = {
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"),
        QStringLiteral("qwindowicon"),     QStringLiteral("icon"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("title"),
        QStringLiteral("display"),         QStringLiteral("name"),
        QStringLiteral("session"),         QStringLiteral("style"),
        QStringLiteral("stylesheet"),      QStringLiteral("visual"),
    };
    return names.contains(name);
}

bool isToolkitFlag(const QString &name)
{
    static const QStringList names = {
        QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
        QStringLiteral("dograb"),  QStringLiteral("sync"),        QStringLiteral("testability"),
    };
    return names.contains(name);
}

StartupOptions exitWith(int code, const QString &message)
{
    StartupOptions options;
    options.action = StartupOptions::Action::PrintAndExit;
    options.exitCode = code;
    options.message = message;
    return options;
}
} // namespace

StartupOptions StartupOptions::parse(const QStringList &arguments)
{
    // An empty list falls back to a fixed name; otherwise only the file name of the first argument
    // is shown, not its folder.
    const QString program = arguments.isEmpty() ? QStringLiteral("korvane_words")
                                                : QFileInfo(arguments.constFirst()).fileName();
    bool help = false;
    bool version = false;
    QString profile;
    QString error;

    // The loop ends at the first error, so later arguments are never read and only one error is
    // reported.
    for (qsizetype i = 1; i < arguments.size() && error.isEmpty(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == helpLong || argument == QLatin1String("-h") || argument == QLatin1String("-?")) {
            help = true;
        } else if (argument == versionLong || argument == QLatin1String("-v")) {
            version = true;
        } else if (argument == profileLong) {
            if (i + 1 >= arguments.size()) {
                error = profileValueError({});
            } else {
                // The pre-increment takes the value, so the next pass does not read it as an
                // argument. "--profile --help" fails here because the value starts with '-'.
                profile = arguments.at(++i);
                error = profileValueError(profile);
            }
        } else if (argument.startsWith(QString(profileLong + QLatin1Char('=')))) {
            // "--profile=" leaves an empty value, which profileValueError rejects like a missing
            // one.
            profile = argument.mid(profileLong.size() + 1);
            error = profileValueError(profile);
        } else if (argument == QLatin1String("--")) {
            // Nothing may follow "--": the app takes no plain arguments, so only the first one
            // after it is named in the error.
            if (i + 1 < arguments.size())
                error = QStringLiteral("unexpected argument '%1'").arg(arguments.at(i + 1));
            break;
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            error = unknownOptionError(argument);
        } else {
            error = QStringLiteral("unexpected argument '%1'").arg(argument);
        }
    }

    // An error outranks help, and help outranks version: "--help --bogus" prints the error and
    // usage and exits with usageErrorExitCode.
    if (!error.isEmpty())
        return exitWith(usageErrorExitCode,
                        program + QStringLiteral(": ") + error + QStringLiteral("\n\n") + usage(program));
    if (help)
        return exitWith(0, usage(program));
    if (version)
        return exitWith(0, program + QStringLiteral(" " KORVANE_VERSION "\n"));

    StartupOptions options;
    if (!profile.isEmpty())
        options.profileDir = QDir::cleanPath(QDir(profile.trimmed()).absolutePath());
    return options;
}

QStringList StartupOptions::withoutToolkitOptions(const QStringList &arguments)
{
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (i == 0) {
            // Index 0 is kept whatever it holds.
            kept << argument; // the program
            continue;
        }
        if (argument == QLatin1String("--")) {
            // "--" and everything after it are kept as they are, so parse can still report what
            // follows.
            kept << arguments.mid(i);
            break;
        }
        // The toolkit reads "-name" and "--name" alike; "--help", "--version"
        // and "--profile" are none of its own.
        QString name = argument;
        // Both "--style=fusion" and "-style=fusion" reduce to key "style". "-profile" also
        // survives this filter, because "--profile" is known; parse then reports it with the hint.
        if (name.startsWith(QLatin1String("--")))
            name.remove(0, 1);
        // Arguments without a leading dash, such as plain words or values of the app's own
        // options, are kept.
        if (!name.startsWith(QLatin1Char('-')) || isKnownLongOption(QLatin1Char('-') + name)) {
            kept << argument;
            continue;
        }
        name.remove(0, 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? name : name.left(equals);
        // qmljsdebugger and the flags never take the next argument, even when no "=" is given.
        if (key == QLatin1String("qmljsdebugger") || isToolkitFlag(key))
            continue;
        if (isToolkitOptionWithValue(key)) {
            // When the option is the last argument, the skipped index lies past the end and the
            // loop simply stops.
            if (equals < 0)
                ++i; // its value follows
            continue;
        }
        // Unknown dash options stay, so parse can report them rather than have them vanish
        // silently.
        kept << argument;
    }
    return kept;
}

QString StartupOptions::usage(const QString &program)
{
    return QStringLiteral("Usage: %1 [options]\n"
                          "\n"
                          "Options:\n"
                          "  --profile <dir>  Keep the database and settings in <dir> instead of the\n"
                          "                   user folder (also --profile=<dir>).\n"
                          "  -h, --help       Show this help and exit.\n"
                          "  -v, --version    Show the version and exit.\n"
                          "\n"
                          "Qt's own options, such as -platform <name> or -style <name>, are accepted too.\n")
        .arg(program);
}

void StartupOptions::apply() const
{
    // Without a profile nothing is overridden and AppPaths keeps the user's folders.
    if (profileDir.isEmpty())
        return;
    // Everything the run writes stays in the profile folder: temporary
    // files and saved documents included.
    const QDir profile(profileDir);
    AppPaths::Overrides overrides;
    overrides.appSupport = profileDir;
    overrides.temp = profile.filePath(QStringLiteral("tmp"));
    overrides.documents = profile.filePath(QStringLiteral("Documents"));
    overrides.writesInAppSupport = true;
    AppPaths::setOverrides(overrides);
}
