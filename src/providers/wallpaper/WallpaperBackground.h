#pragma once

#include <QString>

#include <optional>

// The stored settings of the wallpaper mode and its copy of the background
// picture in the app-support folder.
namespace WallpaperBackground {

struct Prefs
{
    std::optional<QString> bgPath;
    double bgDim = 0.3;
    bool transparent = true;
};

// The stored settings; a path whose file is gone is left out, a value of the
// wrong type reads as its default.
Prefs load();
// Writes the dim, the transparency and the path (removed when there is none).
void save(const Prefs &prefs);

// "wallpaper_bg." + the lower-case extension, or "wallpaper_bg" without one.
QString copyName(const QString &chosen);
// Copies `chosen` to `folder`/copyName (replacing an older copy in one step)
// and returns the copy's path; returns `chosen` itself when it already is the
// copy or when the copy fails (with `error` set).
QString keepCopy(const QString &chosen, const QString &folder, QString *error = nullptr);
// Deletes `path` when it is a copy this mode made: its canonical folder is
// the canonical `folder` and its name starts with "wallpaper_bg". True when a
// file was deleted.
bool removeCopy(const QString &path, const QString &folder);

} // namespace WallpaperBackground
