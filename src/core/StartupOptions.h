#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of a start. Reading it opens nothing, so a
// mistyped option can end the start before any user data is touched.
struct StartupOptions
{
    enum class Action {
        Run, // start the app
        PrintAndExit, // print `message`, then end with `exitCode`
    };

    // Exit code of a command line that could not be read.
    static constexpr int usageErrorExitCode = 2;

    Action action = Action::Run;
    // 0 for --help and --version (message goes to stdout); usageErrorExitCode
    // for an error (message goes to stderr and ends with the usage).
    int exitCode = 0;
    QString message;
    // The app-support folder to use instead of the user's ("--profile <dir>"),
    // as an absolute path; empty for the user's own folder.
    QString profileDir;

    // Reads `arguments` (the program name first, as QCoreApplication gives
    // them once QApplication has taken out its own options such as -platform).
    static StartupOptions parse(const QStringList &arguments);
    // `arguments` less the options the toolkit takes for itself (-platform
    // offscreen, -style fusion, --reverse ...), for reading the command line
    // before any toolkit object exists: --help and --version then print
    // without a display or a platform plugin.
    static QStringList withoutToolkitOptions(const QStringList &arguments);
    // The help text; `program` is the name shown in its first line.
    static QString usage(const QString &program);
    // Points the app folders at the profile folder when one was given: the
    // app-support folder is the profile folder, temporary files go to its
    // "tmp", saved documents to its "Documents", and nothing is written
    // outside it.
    void apply() const;
};
