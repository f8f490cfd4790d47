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
    if (!name.startsWith(QLatin1String("--")) && isKnownLongOption(QString(QLatin1Char('-') + name)))
        text += QStringLiteral(" (did you mean '-%1'?)").arg(name);
    return text;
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
    const QString program = arguments.isEmpty() ? QStringLiteral("korvane_words")
                                                : QFileInfo(arguments.constFirst()).fileName();
    bool help = false;
    bool version = false;
    QString profile;
    QString error;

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
                profile = arguments.at(++i);
                error = profileValueError(profile);
            }
        } else if (argument.startsWith(QString(profileLong + QLatin1Char('=')))) {
            profile = argument.mid(profileLong.size() + 1);
            error = profileValueError(profile);
        } else if (argument == QLatin1String("--")) {
            if (i + 1 < arguments.size())
                error = QStringLiteral("unexpected argument '%1'").arg(arguments.at(i + 1));
            break;
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            error = unknownOptionError(argument);
        } else {
            error = QStringLiteral("unexpected argument '%1'").arg(argument);
        }
    }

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
    if (profileDir.isEmpty())
        return;
    AppPaths::Overrides overrides;
    overrides.appSupport = profileDir;
    AppPaths::setOverrides(overrides);
}
