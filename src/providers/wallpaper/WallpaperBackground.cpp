/*
 * Reads and writes the wallpaper mode's stored settings through the Preferences singleton and
 * keeps one copy of the chosen background picture in the app-support folder. keepCopy writes the
 * picture there under the fixed name from copyName. removeCopy deletes a file only when its name
 * starts with that prefix and its canonical folder is that same folder, so pictures kept elsewhere
 * are left alone.
 */
#include "providers/wallpaper/WallpaperBackground.h"

#include "core/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace WallpaperBackground {

namespace {
const QString kPrefix = QStringLiteral("wallpaper_bg");
} // namespace

Prefs load()
{
    Prefs prefs;
    Preferences &store = Preferences::instance();
    const QString path = store.get(PrefKeys::wallpaperBgPath);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        prefs.bgPath = path;
    // A stored dim outside 0 to 0.8 is pulled back into that range, so a stored 1.5 loads as 0.8.
    prefs.bgDim = std::clamp(store.get(PrefKeys::wallpaperBgDim), 0.0, 0.8);
    prefs.transparent = store.get(PrefKeys::wallpaperTransparent);
    return prefs;
}

void save(const Prefs &prefs)
{
    Preferences &store = Preferences::instance();
    store.set(PrefKeys::wallpaperBgDim, prefs.bgDim);
    store.set(PrefKeys::wallpaperTransparent, prefs.transparent);
    if (prefs.bgPath)
        store.set(PrefKeys::wallpaperBgPath, *prefs.bgPath);
    else
        store.remove(PrefKeys::wallpaperBgPath);
}

QString copyName(const QString &chosen)
{
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    // "Photo.JPG" gives "wallpaper_bg.jpg"; because the name is fixed, each new picture replaces
    // the last copy instead of adding another file.
    return suffix.isEmpty() ? kPrefix : kPrefix + QLatin1Char('.') + suffix;
}

QString keepCopy(const QString &chosen, const QString &folder, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return chosen;
    };
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return fail(QStringLiteral("no app-support folder"));
    const QString target = QDir(folder).filePath(copyName(chosen));
    // When the picture chosen is the copy itself, copying would write a file onto itself, so the
    // path is returned as it is.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(chosen).absoluteFilePath())
        return target;
    // Copy beside the target, then move it over the older copy in one step.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(chosen, part))
        return fail(QStringLiteral("cannot copy ") + chosen);
    std::error_code code;
    // Wide-string paths keep non-ASCII names intact on the way to the filesystem call, and the
    // error_code overload reports a failure instead of throwing.
    std::filesystem::rename(part.toStdWString(), target.toStdWString(), code);
    if (code) {
        QFile::remove(part);
        return fail(QString::fromStdString(code.message()));
    }
    return target;
}

bool removeCopy(const QString &path, const QString &folder)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.fileName().startsWith(kPrefix))
        return false;
    // canonicalFilePath is empty when the folder does not exist, and that case is refused;
    // comparing canonical paths also resolves links and relative parts before the match.
    const QString ownFolder = QFileInfo(folder).canonicalFilePath();
    if (ownFolder.isEmpty() || QFileInfo(file.absolutePath()).canonicalFilePath() != ownFolder)
        return false;
    return QFile::remove(file.absoluteFilePath());
}

} // namespace WallpaperBackground
