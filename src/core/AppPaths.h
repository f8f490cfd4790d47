#pragma once

#include <QString>

// The folders the app reads and writes. Start-up may point them elsewhere
// (the --profile option), tests point them at a temporary folder.
class AppPaths
{
public:
    struct Overrides
    {
        QString appSupport;
        QString temp;
        QString documents;
        QString assets;
        // Every file the app writes stays below appSupport (a --profile run):
        // the local data folder is then only read, and what the app would
        // keep beside it goes below appSupport instead.
        bool writesInAppSupport = false;
    };

    // Per-user application-support folder; created when missing.
    static QString appSupportDir();
    // The platform's own application-support folder, whatever the overrides
    // say (not created).
    static QString userAppSupportDir();
    // Per-user temporary folder for this app; created when missing.
    static QString tempDir();
    static QString documentsDir();
    // The shipped data root (the folder holding word/, dict/, images/ ...):
    // next to the executable, else the source tree's assets/ in a dev build.
    static QString assetsRoot();
    // A shipped file by its relative name; a leading "assets/" is accepted.
    static QString asset(const QString &relativePath);
    // The optional local data folder that some loaders try first; empty when none.
    static QString localDataDir();
    // Where the app writes what it keeps beside the local data folder (the
    // word-root progress): the local data folder itself, or the app-support
    // folder when writes are kept there; empty when there is none.
    static QString localDataWriteDir();
    // True when localDataWriteDir() is the app's own folder (a --profile run),
    // where the app may make the sub-folders it writes to.
    static bool writesInAppSupport();

    static QString appSupportFile(const QString &name);

    // Empty fields keep the platform folders.
    static void setOverrides(const Overrides &overrides);
    static void clearOverrides();
};
