#include "core/FailureNotices.h"
#include "core/Preferences.h"
#include "support/BlockedFolder.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>

using PreferencesTest = EnvTest;

TEST_F(PreferencesTest, DefaultsWhenAbsent)
{
    auto &prefs = Preferences::instance();
    EXPECT_FALSE(prefs.get(PrefKeys::booksImportedV8));
    EXPECT_EQ(prefs.get(PrefKeys::fontFamily), QStringLiteral("system"));
    EXPECT_EQ(prefs.get(PrefKeys::statsTotalCount), 0);
    EXPECT_TRUE(prefs.get(PrefKeys::hiddenFeatures).isEmpty());
    EXPECT_FALSE(prefs.contains(PrefKeys::booksImportedV8));
}

TEST_F(PreferencesTest, ValuesSurviveReopening)
{
    const PrefKey<double> ratio{QStringLiteral("test_ratio"), 0.5};
    const PrefKey<qint64> big{QStringLiteral("test_big"), 0};
    {
        auto &prefs = Preferences::instance();
        prefs.set(PrefKeys::booksImportedV8, true);
        prefs.set(PrefKeys::statsTotalCount, 42);
        prefs.set(PrefKeys::fontFamily, QStringLiteral("Noto, Sans \"CJK\""));
        prefs.set(PrefKeys::hiddenFeatures, QStringList{QStringLiteral("slang"), QStringLiteral("a,b")});
        prefs.set(PrefKeys::achievementsUnlocked, QStringList{QStringLiteral("only")});
        prefs.set(ratio, 0.125);
        prefs.set(big, Q_INT64_C(1700000000123));
    }
    const QString path = Preferences::instance().path();
    Preferences::open(path);
    auto &prefs = Preferences::instance();
    EXPECT_TRUE(prefs.get(PrefKeys::booksImportedV8));
    EXPECT_EQ(prefs.get(PrefKeys::statsTotalCount), 42);
    EXPECT_EQ(prefs.get(PrefKeys::fontFamily), QStringLiteral("Noto, Sans \"CJK\""));
    EXPECT_EQ(prefs.get(PrefKeys::hiddenFeatures), (QStringList{QStringLiteral("slang"), QStringLiteral("a,b")}));
    EXPECT_EQ(prefs.get(PrefKeys::achievementsUnlocked), QStringList{QStringLiteral("only")});
    EXPECT_DOUBLE_EQ(prefs.get(ratio), 0.125);
    EXPECT_EQ(prefs.get(big), Q_INT64_C(1700000000123));
}

TEST_F(PreferencesTest, EmptyListIsKeptAsEmpty)
{
    auto &prefs = Preferences::instance();
    prefs.set(PrefKeys::hiddenFeatures, QStringList{});
    EXPECT_TRUE(prefs.contains(PrefKeys::hiddenFeatures));
    EXPECT_TRUE(prefs.get(PrefKeys::hiddenFeatures).isEmpty());
}

TEST_F(PreferencesTest, CorruptValuesFallBackToDefaults)
{
    const QString path = Preferences::instance().path();
    {
        QSettings raw(path, QSettings::IniFormat);
        raw.setValue(PrefKeys::booksImportedV8.name, QStringLiteral("maybe"));
        raw.setValue(PrefKeys::statsTotalCount.name, QStringLiteral("lots"));
        raw.setValue(PrefKeys::hiddenFeatures.name, QStringLiteral("{not a list"));
    }
    Preferences::open(path);
    auto &prefs = Preferences::instance();
    EXPECT_FALSE(prefs.get(PrefKeys::booksImportedV8));
    EXPECT_EQ(prefs.get(PrefKeys::statsTotalCount), 0);
    EXPECT_TRUE(prefs.get(PrefKeys::hiddenFeatures).isEmpty());
}

TEST_F(PreferencesTest, ChangedIsEmittedOnlyForRealChanges)
{
    auto &prefs = Preferences::instance();
    QStringList seen;
    QObject::connect(&prefs, &Preferences::changed, &prefs, [&](const QString &name) { seen << name; });
    prefs.set(PrefKeys::useDarkLogo, true);
    prefs.set(PrefKeys::useDarkLogo, true);
    prefs.remove(PrefKeys::useDarkLogo);
    prefs.remove(PrefKeys::useDarkLogo);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("use_dark_logo"), QStringLiteral("use_dark_logo")}));
}

namespace {
QByteArray preferencesFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// A full disk: the write fails, the values stay (in memory, and the old file
// whole on disk), the learner is told once, and they land once space returns.
TEST_F(PreferencesTest, AFailedWriteIsKeptAndLandsWhenSpaceReturns)
{
    auto &prefs = Preferences::instance();
    const QString path = prefs.path();
    prefs.setRetryInterval(20);
    prefs.set(PrefKeys::achievementsUnlocked, QStringList{QStringLiteral("first_word")});
    int failures = 0;
    QObject::connect(&prefs, &Preferences::saveFailed, &prefs, [&failures] { ++failures; });
    {
        BlockedFolder full(QFileInfo(path).absolutePath());
        prefs.set(PrefKeys::achievementsUnlocked,
                  QStringList{QStringLiteral("first_word"), QStringLiteral("streak_7")});
        prefs.set(PrefKeys::statsTotalCount, 7);
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(prefs.hasUnsavedChanges());
        EXPECT_EQ(prefs.get(PrefKeys::achievementsUnlocked).size(), 2);
        // A few retries against the full disk, each failing quietly.
        QSignalSpy retries(prefs.findChild<QTimer *>(QStringLiteral("preferencesRetryTimer")), &QTimer::timeout);
        ASSERT_TRUE(waitUntil([&] { return retries.count() >= 3; }));
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(prefs.hasUnsavedChanges());
        full.restore();
        // The failed writes left the old file whole.
        const QByteArray before = preferencesFileBytes(path);
        EXPECT_TRUE(before.contains("first_word")) << before.constData();
    }
    ASSERT_TRUE(waitUntil([&] { return preferencesFileBytes(path).contains("streak_7"); }));
    EXPECT_FALSE(prefs.hasUnsavedChanges());
    EXPECT_EQ(failures, 1);

    Preferences::open(path);
    EXPECT_EQ(Preferences::instance().get(PrefKeys::achievementsUnlocked),
              (QStringList{QStringLiteral("first_word"), QStringLiteral("streak_7")}));
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsTotalCount), 7);
}

// Each spell of failures is told once; a later spell is told again.
TEST_F(PreferencesTest, EachSpellOfFailuresIsToldOnce)
{
    auto &prefs = Preferences::instance();
    const QString folder = QFileInfo(prefs.path()).absolutePath();
    prefs.setRetryInterval(60000);
    int failures = 0;
    QObject::connect(&prefs, &Preferences::saveFailed, &prefs, [&failures] { ++failures; });
    for (int spell = 1; spell <= 2; ++spell) {
        {
            BlockedFolder full(folder);
            prefs.set(PrefKeys::statsTotalCount, spell * 10);
            prefs.set(PrefKeys::statsCorrectCount, spell * 10);
            prefs.remove(PrefKeys::useDarkLogo);
            EXPECT_FALSE(prefs.flush());
        }
        EXPECT_EQ(failures, spell);
        EXPECT_TRUE(prefs.flush());
        EXPECT_FALSE(prefs.hasUnsavedChanges());
    }
    Preferences::open(prefs.path());
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsCorrectCount), 20);
}

// A deferred value is read back at once and told as changed, but the file
// takes it only with the next other write, when its time comes, or at close.
TEST_F(PreferencesTest, ADeferredValueIsKeptAtOnceAndWrittenLater)
{
    auto &prefs = Preferences::instance();
    const QString path = prefs.path();
    const PrefKey<int> usage{QStringLiteral("usage_20260305"), 0};
    prefs.set(PrefKeys::statsTotalCount, 1);
    QSignalSpy changed(&prefs, &Preferences::changed);
    prefs.setDeferred(usage, 5);
    prefs.setDeferred(usage, 10);
    EXPECT_EQ(prefs.get(usage), 10);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(prefs.hasDeferredChanges());
    prefs.settleBackgroundWrites();
    EXPECT_FALSE(preferencesFileBytes(path).contains("usage_")) << "written before its time";

    // Another change's write takes it along.
    prefs.set(PrefKeys::statsTotalCount, 2);
    EXPECT_TRUE(preferencesFileBytes(path).contains("usage_20260305=10"));
    EXPECT_FALSE(prefs.hasDeferredChanges());

    // Its own time.
    prefs.setDeferredWriteInterval(20);
    prefs.setDeferred(usage, 15);
    ASSERT_TRUE(waitUntil([&] { return preferencesFileBytes(path).contains("usage_20260305=15"); }))
        << preferencesFileBytes(path).constData();

    // Close.
    prefs.setDeferredWriteInterval(60 * 60 * 1000);
    prefs.setDeferred(usage, 20);
    Preferences::close();
    Preferences::open(path);
    EXPECT_EQ(Preferences::instance().get(usage), 20);
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsTotalCount), 2);
}

// The timed write amends the deferred values' lines in the file as it stands:
// every other value reads back as it was, whatever the file held before.
TEST_F(PreferencesTest, TheTimedWriteOfDeferredValuesKeepsEveryOtherValue)
{
    const PrefKey<QString> grouped{QStringLiteral("group/inner"), {}};
    const PrefKey<int> yesterday{QStringLiteral("usage_20260304"), 0};
    const PrefKey<int> today{QStringLiteral("usage_20260305"), 0};
    const struct
    {
        const char *name;
        std::function<void(Preferences &)> fill;
    } cases[] = {
        {"no file yet", [](Preferences &) {}},
        {"an empty file",
         [](Preferences &prefs) {
             prefs.set(PrefKeys::statsTotalCount, 1);
             prefs.remove(PrefKeys::statsTotalCount);
         }},
        {"only a grouped value", [&](Preferences &prefs) { prefs.set(grouped, QStringLiteral("x = y")); }},
        {"values of every kind, the count among them",
         [&](Preferences &prefs) {
             prefs.set(grouped, QStringLiteral("在组里"));
             prefs.set(PrefKeys::fontFamily, QStringLiteral(" Noto, Sans \"CJK\"; =\\ \n@x "));
             prefs.set(PrefKeys::authNickname, QStringLiteral("@小明"));
             prefs.set(PrefKeys::hiddenFeatures, QStringList{QStringLiteral("slang"), QStringLiteral("a,b")});
             prefs.set(PrefKeys::wallpaperBgDim, 0.125);
             prefs.set(yesterday, 7200);
             prefs.set(today, 5);
             prefs.set(PrefKeys::booksImportedV8, true);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(QFileInfo(Preferences::instance().path()).absolutePath())
                                 .filePath(QString::fromLatin1(c.name).replace(u' ', u'_') + QStringLiteral(".ini"));
        Preferences::open(path);
        auto &prefs = Preferences::instance();
        c.fill(prefs);
        prefs.setDeferredWriteInterval(10);
        prefs.setDeferred(yesterday, 7300);
        prefs.setDeferred(today, 125);
        ASSERT_TRUE(waitUntil([&] { return !prefs.hasDeferredChanges(); }));
        prefs.settleBackgroundWrites();
        QMap<QString, QString> kept;
        for (const QString &name : prefs.allKeys())
            kept.insert(name, prefs.rawText(name));
        EXPECT_FALSE(prefs.hasUnsavedChanges());

        // Read by a store that never wrote.
        const Preferences reread(path);
        QMap<QString, QString> read;
        for (const QString &name : reread.allKeys())
            read.insert(name, reread.rawText(name));
        EXPECT_EQ(read, kept) << preferencesFileBytes(path).constData();
        EXPECT_EQ(reread.get(today), 125);
        EXPECT_EQ(reread.get(yesterday), 7300);
    }
}

// The learner hears of the failed write once, with its cause, from the app's notice board.
TEST_F(PreferencesTest, AFailedWriteIsToldOnceAndEndsWhenAWriteLands)
{
    auto &prefs = Preferences::instance();
    prefs.setRetryInterval(60000);
    FailureNotices::instance().clear();
    QSignalSpy told(&FailureNotices::instance(), &FailureNotices::told);
    {
        BlockedFolder full(QFileInfo(prefs.path()).absolutePath());
        prefs.set(PrefKeys::statsTotalCount, 1);
        prefs.set(PrefKeys::statsTotalCount, 2);
    }
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.constFirst().at(1).toString(), QStringLiteral("存储空间不足，部分设置未能保存"));
    EXPECT_TRUE(FailureNotices::instance().isFailing(FailureNotices::Topic::UnsavedChanges));
    EXPECT_TRUE(prefs.flush());
    EXPECT_FALSE(FailureNotices::instance().isFailing(FailureNotices::Topic::UnsavedChanges));
    FailureNotices::instance().clear();
}

// The first write that lands keeps a little room of the store's own on the
// disk, written out (a file with holes would keep none), for the last write
// of a run on a disk that fills up meanwhile.
TEST_F(PreferencesTest, TheFirstWriteThatLandsKeepsASpareRoomBesideTheStore)
{
    auto &prefs = Preferences::instance();
    EXPECT_FALSE(QFileInfo::exists(prefs.sparePath()));
    prefs.set(PrefKeys::statsTotalCount, 3);
    const QFileInfo spare(prefs.sparePath());
    ASSERT_TRUE(spare.exists());
    EXPECT_GE(spare.size(), Preferences::spareBytes);
    EXPECT_TRUE(prefs.saveBeforeClosing());
    // A store with nothing to write keeps its room.
    EXPECT_TRUE(QFileInfo::exists(prefs.sparePath()));
}

// Closing with changes that still cannot be written: they are reported lost
// (false), nothing crashes, and the file on disk is the last one that landed.
TEST_F(PreferencesTest, ClosingOnADiskThatTakesNothingSaysTheChangesAreLost)
{
    auto &prefs = Preferences::instance();
    const QString path = prefs.path();
    prefs.setRetryInterval(60000);
    prefs.set(PrefKeys::statsTotalCount, 5);
    {
        BlockedFolder full(QFileInfo(path).absolutePath());
        prefs.set(PrefKeys::statsTotalCount, 6);
        EXPECT_FALSE(prefs.saveBeforeClosing());
        Preferences::close();
        EXPECT_FALSE(Preferences::isOpen());
    }
    Preferences::open(path);
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsTotalCount), 5);
    FailureNotices::instance().clear();
}

// A store still holding unwritten changes when the process ends (no close)
// must not write then: Qt's file machinery is already gone, and the write
// would end the app with a crash instead of an exit.
TEST(PreferencesAtExit, AnUnsavedStoreLeftToTheEndOfTheProcessExitsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const QString root = QDir::temp().filePath(
                QStringLiteral("korvane-prefs-at-exit-%1").arg(QCoreApplication::applicationPid()));
            QDir().mkpath(root);
            // Its folder is a plain file: every write fails.
            QFile blocker(root + QStringLiteral("/blocked"));
            blocker.open(QIODevice::WriteOnly);
            blocker.close();
            Preferences::open(root + QStringLiteral("/blocked/preferences.ini"));
            Preferences::instance().setRetryInterval(60000);
            Preferences::instance().set(PrefKeys::statsTotalCount, 9);
            const bool unsaved = Preferences::instance().hasUnsavedChanges();
            QDir(root).removeRecursively();
            std::exit(unsaved ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}
