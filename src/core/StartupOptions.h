#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of a start.
struct StartupOptions
{
    // The app-support folder to use instead of the user's ("--profile <dir>"),
    // as an absolute path; empty for the user's own folder.
    QString profileDir;
    // A message for the console when the arguments could not be read; the
    // start then goes on with the defaults.
    QString error;

    // Reads `arguments` (the program name first, as QCoreApplication gives them).
    static StartupOptions parse(const QStringList &arguments);
    // Points the app folders at the profile folder when one was given.
    void apply() const;
};
