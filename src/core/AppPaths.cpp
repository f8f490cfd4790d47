/*
 * Resolves the app's folders: each getter returns its override from one file-static struct when
 * that field is set, else the platform location, creating the support and temp folders on the way.
 * setOverrides should run before the first lookup, since every later call reads the struct.
 */
#include "core/AppPaths.h"

#include "core/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
AppPaths::Overrides s_overrides;

// Creates the folder and any parents, then returns the path unchanged; a failed mkpath is not
// reported, and an empty path never touches the disk.
QString ensured(const QString &path)
{
    if (!path.isEmpty())
        QDir().mkpath(path);
    return path;
}
} // namespace

QString AppPaths::appSupportDir()
{
    if (!s_overrides.appSupport.isEmpty())
        return ensured(s_overrides.appSupport);
    return ensured(userAppSupportDir());
}

QString AppPaths::userAppSupportDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString AppPaths::tempDir()
{
    if (!s_overrides.temp.isEmpty())
        return ensured(s_overrides.temp);
    // On Unix the system temporary folder is shared by every user, so each
    // user gets a folder of their own there; elsewhere it is per-user already.
    QString name = QStringLiteral("korvane_words");
#ifdef Q_OS_UNIX
    // With effective user id 1000 the folder name gains "-1000".
    name += QLatin1Char('-') + QString::number(::geteuid());
#endif
    return ensured(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(name));
}

QString AppPaths::documentsDir()
{
    if (!s_overrides.documents.isEmpty())
        return ensured(s_overrides.documents);
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString AppPaths::assetsRoot()
{
    if (!s_overrides.assets.isEmpty())
        return s_overrides.assets;
    // applicationDirPath needs an application object; before one exists, or with no assets folder
    // beside the executable, the compiled-in source path is used.
    if (QCoreApplication::instance()) {
        const QString besideExe = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets"));
        if (QFileInfo(besideExe).isDir())
            return besideExe;
    }
    return QStringLiteral(KORVANE_SOURCE_ASSETS);
}

QString AppPaths::asset(const QString &relativePath)
{
    QString rel = relativePath;
    // "assets/word/a.txt" and "word/a.txt" both resolve to <root>/word/a.txt; 7 is the prefix's
    // length.
    if (rel.startsWith(QLatin1String("assets/")))
        rel.remove(0, 7);
    return QDir(assetsRoot()).filePath(rel);
}

QString AppPaths::localDataDir()
{
    // Before Preferences is open the key's default is returned, so start-up code can call this.
    if (!Preferences::isOpen())
        return PrefKeys::localDataDir.defaultValue;
    return Preferences::instance().get(PrefKeys::localDataDir);
}

QString AppPaths::localDataWriteDir()
{
    if (s_overrides.writesInAppSupport)
        return appSupportDir();
    return localDataDir();
}

bool AppPaths::writesInAppSupport()
{
    return s_overrides.writesInAppSupport;
}

QString AppPaths::appSupportFile(const QString &name)
{
    return QDir(appSupportDir()).filePath(name);
}

void AppPaths::setOverrides(const Overrides &overrides)
{
    s_overrides = overrides;
}

void AppPaths::clearOverrides()
{
    s_overrides = {};
}
