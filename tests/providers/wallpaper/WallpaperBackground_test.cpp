/*
 * Tests WallpaperBackground, which keeps its own copy of a chosen background picture in an
 * app-support folder, removes only its own copies, and stores the path, dim and transparency
 * settings in Preferences. Each test works under the EnvTest root, with a support folder and an
 * unrelated pictures folder created in SetUp. The checks cover copy naming, replacing an older
 * copy without leaving a part file, a failed copy, path containment, and reading bad stored values
 * as defaults.
 */
#include "providers/wallpaper/WallpaperBackground.h"

#include "core/Preferences.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

class WallpaperBackgroundTest : public EnvTest
{
protected:
    void SetUp() override
    {
        support = QDir(env.root()).filePath(QStringLiteral("support"));
        elsewhere = QDir(env.root()).filePath(QStringLiteral("pictures"));
        QDir().mkpath(support);
        QDir().mkpath(elsewhere);
    }
    // Writes bytes to folder/name and returns the path. A failed open fails the test, but the path
    // is still returned.
    QString write(const QString &folder, const QString &name, const QByteArray &bytes = "picture")
    {
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Returns empty bytes for a file that cannot be opened, so a missing copy never matches real
    // content.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString support;
    QString elsewhere;
};

TEST_F(WallpaperBackgroundTest, CopyNamesUseTheLowerCaseExtension)
{
    // The copy name is fixed, with the source's extension lower-cased; a source without an
    // extension gives the bare name.
    EXPECT_EQ(WallpaperBackground::copyName(QStringLiteral("/a/photo.JPG")), QStringLiteral("wallpaper_bg.jpg"));
    EXPECT_EQ(WallpaperBackground::copyName(QStringLiteral("/a/photo.webp")), QStringLiteral("wallpaper_bg.webp"));
    EXPECT_EQ(WallpaperBackground::copyName(QStringLiteral("/a/photo")), QStringLiteral("wallpaper_bg"));
}

TEST_F(WallpaperBackgroundTest, AChosenPictureIsCopiedAndReplacesAnOlderCopy)
{
    // An older copy with the same name already exists. keepCopy must overwrite it, leave no .part
    // file behind, and keep the source.
    write(support, QStringLiteral("wallpaper_bg.jpg"), "old");
    const QString chosen = write(elsewhere, QStringLiteral("photo.JPG"), "new");
    QString error;
    const QString kept = WallpaperBackground::keepCopy(chosen, support, &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(kept, QDir(support).filePath(QStringLiteral("wallpaper_bg.jpg")));
    EXPECT_EQ(read(kept), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(kept + QStringLiteral(".part")));
    EXPECT_TRUE(QFile::exists(chosen));
}

TEST_F(WallpaperBackgroundTest, ChoosingTheCopyItselfCopiesNothing)
{
    // Choosing the copy already in the support folder returns its path with no error and leaves
    // its content untouched.
    const QString copy = write(support, QStringLiteral("wallpaper_bg.png"), "same");
    QString error;
    EXPECT_EQ(WallpaperBackground::keepCopy(copy, support, &error), copy);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(read(copy), QByteArray("same"));
}

TEST_F(WallpaperBackgroundTest, AFailedCopyKeepsTheChosenPath)
{
    // A missing source sets the error and returns the chosen path, so the caller keeps using it,
    // and no copy is created.
    const QString missing = QDir(elsewhere).filePath(QStringLiteral("gone.png"));
    QString error;
    EXPECT_EQ(WallpaperBackground::keepCopy(missing, support, &error), missing);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(support).filePath(QStringLiteral("wallpaper_bg.png"))));
}

TEST_F(WallpaperBackgroundTest, OnlyOwnCopiesAreRemoved)
{
    const QString own = write(support, QStringLiteral("wallpaper_bg.png"));
    const QString other = write(support, QStringLiteral("notes.png"));
    const QString outside = write(elsewhere, QStringLiteral("wallpaper_bg.png"));
    // A sibling folder whose name starts like the app-support folder.
    const QString siblingFolder = support + QStringLiteral("-other");
    QDir().mkpath(siblingFolder);
    const QString sibling = write(siblingFolder, QStringLiteral("wallpaper_bg.png"));

    // removeCopy deletes only a file named like a copy that lies inside the support folder, and it
    // returns whether it deleted anything.
    EXPECT_FALSE(WallpaperBackground::removeCopy(other, support));
    EXPECT_FALSE(WallpaperBackground::removeCopy(outside, support));
    EXPECT_FALSE(WallpaperBackground::removeCopy(sibling, support));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(sibling));
    EXPECT_TRUE(WallpaperBackground::removeCopy(own, support));
    EXPECT_FALSE(QFile::exists(own));
}

TEST_F(WallpaperBackgroundTest, StoredSettingsRoundTrip)
{
    const QString picture = write(elsewhere, QStringLiteral("p.png"));
    // Prefs takes the path, the dim and the transparency switch, in that order.
    WallpaperBackground::save({picture, 0.5, false});
    const WallpaperBackground::Prefs loaded = WallpaperBackground::load();
    EXPECT_EQ(loaded.bgPath, picture);
    EXPECT_DOUBLE_EQ(loaded.bgDim, 0.5);
    EXPECT_FALSE(loaded.transparent);

    // An empty path removes the stored key instead of storing an empty value.
    WallpaperBackground::save({std::nullopt, 0.2, true});
    EXPECT_FALSE(Preferences::instance().contains(PrefKeys::wallpaperBgPath));
    EXPECT_FALSE(WallpaperBackground::load().bgPath.has_value());
}

TEST_F(WallpaperBackgroundTest, AMissingFileAndWrongTypesReadAsDefaults)
{
    Preferences::instance().set(PrefKeys::wallpaperBgPath, QDir(elsewhere).filePath(QStringLiteral("gone.png")));
    {
        // Raw QSettings writes text where a number and a bool are expected. The scope closes the
        // object, so the values reach the file before Preferences reopens it.
        QSettings raw(Preferences::instance().path(), QSettings::IniFormat);
        raw.setValue(PrefKeys::wallpaperBgDim.name, QStringLiteral("dark"));
        raw.setValue(PrefKeys::wallpaperTransparent.name, QStringLiteral("maybe"));
    }
    // Reopening makes Preferences read the edited file again.
    Preferences::open(Preferences::instance().path());
    const WallpaperBackground::Prefs loaded = WallpaperBackground::load();
    // A path to a missing file loads as none, a non-numeric dim as 0.3, and an unreadable switch
    // as true.
    EXPECT_FALSE(loaded.bgPath.has_value());
    EXPECT_DOUBLE_EQ(loaded.bgDim, 0.3);
    EXPECT_TRUE(loaded.transparent);
    // The stored key itself stays.
    EXPECT_TRUE(Preferences::instance().contains(PrefKeys::wallpaperBgPath));
}

} // namespace
