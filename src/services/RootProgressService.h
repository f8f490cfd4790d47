#pragma once

#include "models/RootProgress.h"

#include <QFuture>
#include <QString>

// The learner's level of every word root, kept for the whole process and
// saved as root_progress.json in <local data folder>/word/bword. Without a
// local data folder (or without that sub-folder, which is never made in the
// learner's folder) progress lasts for the run only. A --profile run keeps it
// in <profile>/word/bword, made at the first save. A file that cannot be read is renamed
// "root_progress.json.corrupt-<time>" before anything else is written, so the
// roots it held are not overwritten. Saves run one after another off the UI
// thread and each writes the map as it was when that save began.
class RootProgressService
{
public:
    // Reads the progress file when it exists and replaces the map with it (an
    // unreadable file leaves an empty map). Finishes on the UI thread.
    static QFuture<void> init();
    // The stored progress, or a default one that is not stored.
    static RootProgress getProgress(const QString &root);
    // Stores `level`, now and the study count + 1 at once, then saves.
    static QFuture<void> updateProgress(const QString &root, MasteryLevel level);

    // The progress file, or empty text without a local data folder.
    static QString progressFilePath();
    // Empties the map and waits for pending saves; for tests.
    static void resetForTests();
};
