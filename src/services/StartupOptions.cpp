/*
 * Parses the command line into a StartupOptions value and applies a chosen profile folder as the
 * AppPaths app-support override. parse() never throws: a failure is recorded in error. apply()
 * does nothing when no folder was given.
 */
#include "services/StartupOptions.h"

#include "services/AppPaths.h"

#include <QCommandLineParser>
#include <QDir>

StartupOptions StartupOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption profile(QStringLiteral("profile"),
                                     QStringLiteral("Keep the database and settings in <dir> instead of the user folder."),
                                     QStringLiteral("dir"));
    parser.addOption(profile);
    StartupOptions options;
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    const QString dir = parser.value(profile).trimmed();
    // An empty or all-space value, such as --profile="  ", is refused rather than falling back to
    // the user folder.
    if (parser.isSet(profile) && dir.isEmpty()) {
        options.error = QStringLiteral("--profile needs a folder");
        return options;
    }
    if (!dir.isEmpty())
        options.profileDir = QDir::cleanPath(QDir(dir).absolutePath());
    return options;
}

void StartupOptions::apply() const
{
    if (profileDir.isEmpty())
        return;
    AppPaths::Overrides overrides;
    overrides.appSupport = profileDir;
    AppPaths::setOverrides(overrides);
}
