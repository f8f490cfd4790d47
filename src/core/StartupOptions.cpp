#include "core/StartupOptions.h"

#include "core/AppPaths.h"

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
    // An unknown option is reported, but a given profile folder still holds:
    // a typo elsewhere must not send the run to the user's real data.
    if (!parser.parse(arguments))
        options.error = parser.errorText();
    const QString dir = parser.value(profile).trimmed();
    if (parser.isSet(profile) && dir.isEmpty()) {
        if (options.error.isEmpty())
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
