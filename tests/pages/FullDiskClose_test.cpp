// A disk that fills up during a session, as the learner meets it: the marks
// and the settings it refuses are told once, the card stays where it was,
// and closing the window ends the run cleanly, with the settings either
// written at the last try or said to be lost. The database stays whole.

#include "PageFakes.h"

#include "core/FailureNotices.h"
#include "core/Preferences.h"
#include "pages/HomePage.h"
#include "pages/RootView.h"
#include "providers/ProviderRegistry.h"
#include "support/BlockedFolder.h"
#include "support/FakeStartup.h"
#include "support/FullDiskVfs.h"
#include "support/ReadOnlyFolder.h"
#include "widgets/NavigationRail.h"
#include "widgets/SnackBar.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FullDiskCloseTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        execute(QStringLiteral("INSERT INTO book (id, name) VALUES ('CET4_3', 'CET4_3')"));
        for (int i = 0; i < 5; ++i)
            insertWord(QStringLiteral("w%1").arg(i), QStringLiteral("n. 词%1").arg(i), QStringLiteral("CET4_3"));
        FailureNotices::instance().clear();
        fake.needsImport = false;
        root = std::make_unique<RootView>(fake.seams(), &detector, &windows);
        root->resize(1000, 720);
        root->show();
        ASSERT_TRUE(waitUntil([this] { return homeShownWhole(*root); }));
        ASSERT_TRUE(waitUntil([this] { return position().endsWith(QStringLiteral("/ 5")); }));
        Preferences::instance().setRetryInterval(60000);
        QObject::connect(&FailureNotices::instance(), &FailureNotices::told, root.get(),
                         [this](FailureNotices::Topic, const QString &text) { told << text; });
        QObject::connect(root->snackBars(), &SnackBarHost::shown, root.get(),
                         [this](const QString &text) { snacks << text; });
    }
    void TearDown() override
    {
        root.reset();
        FailureNotices::instance().clear();
        PageTest::TearDown();
    }

    QString labelText(const char *name) const
    {
        auto *label = root->findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
    QString position() const { return labelText("positionLabel"); }
    QString word() const { return labelText("wordLabel"); }
    // A key on the study card, then time for its write to fail.
    void press(int key)
    {
        QWidget *card = root->findChild<QWidget *>(QStringLiteral("cardArea"));
        ASSERT_NE(card, nullptr);
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(card, &event);
        waitUntil([] { return false; }, 150);
    }
    int countWhere(const QString &condition)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM word WHERE ") + condition).toInt();
    }

    // Before the database opens (SetUp), so its writes go through it.
    FullDiskVfs disk;
    FakeStartup fake;
    FakeThemeDetector detector;
    FakeWindowController windows;
    std::unique_ptr<RootView> root;
    QStringList told;
    QStringList snacks;
};

} // namespace

TEST_F(FullDiskCloseTest, MarksAndSettingsAreToldOnceAndClosingSaysTheSettingsGo)
{
    const QString folder = QFileInfo(Preferences::instance().path()).absolutePath();
    disk.fill();
    auto full = std::make_unique<BlockedFolder>(folder);
    // A setting written meanwhile (the usage tracker's minute) meets the full disk too.
    Preferences::instance().set(PrefKeys::statsTotalCount, 1);

    const QString first = word();
    const QString firstPosition = position();
    press(Qt::Key_C);
    press(Qt::Key_B);
    press(Qt::Key_M);
    // Nothing was saved, so the card stays, also after "熟练".
    EXPECT_EQ(word(), first);
    EXPECT_EQ(position(), firstPosition);
    press(Qt::Key_Right);
    EXPECT_NE(word(), first);
    press(Qt::Key_C);
    press(Qt::Key_B);
    press(Qt::Key_Right);
    press(Qt::Key_C);
    press(Qt::Key_B);
    EXPECT_GT(disk.refusedWrites(), 0);

    // Each told once: the progress that was not saved on screen, the
    // settings waiting behind it.
    ASSERT_EQ(told.size(), 2) << told.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(root->snackBars()->currentText(), QStringLiteral("未能保存学习进度：磁盘空间不足"));
    EXPECT_EQ(root->snackBars()->queuedTexts(), QStringList{QStringLiteral("存储空间不足，部分设置未能保存")});
    for (const QString &text : std::as_const(snacks))
        EXPECT_FALSE(text.startsWith(QStringLiteral("已")))
            << "a confirmation for a change that was not saved: " << text.toStdString();

    root->homePage()->rail()->destination(3)->click();
    // The window is closed: the settings' last try fails too, so the learner
    // hears that closing loses them; closing once more ends the run.
    EXPECT_FALSE(root->close());
    EXPECT_EQ(root->snackBars()->currentText(),
              QStringLiteral("部分设置仍无法保存（存储空间不足），再次关闭窗口将丢失这些更改"));
    EXPECT_TRUE(root->close());
    // What main does next: the window and the holders go, then the settings'
    // last write while Qt is still up.
    root.reset();
    ProviderRegistry::uninstall();
    Preferences::close();
    EXPECT_FALSE(Preferences::isOpen());

    full.reset();
    disk.free();
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(countWhere(QStringLiteral("is_remembered = 1 OR is_mastered = 1 OR is_in_wordbook = 1")), 0);
    Preferences::open(QDir(folder).filePath(QStringLiteral("preferences.ini")));
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsTotalCount), 0);
}

// A mark that stood confirmed ("已标记为已记住" with its lasting "循环背词")
// when the disk filled: the marks that then fail take its place at once, it
// does not come back after the notice, and the settings notice waits behind.
TEST_F(FullDiskCloseTest, ALostMarkReplacesTheConfirmationOfAnEarlierOne)
{
    press(Qt::Key_C);
    ASSERT_TRUE(waitUntil([this] { return root->snackBars()->currentText() == QStringLiteral("已标记为已记住"); }));
    const QString folder = QFileInfo(Preferences::instance().path()).absolutePath();
    disk.fill();
    auto full = std::make_unique<BlockedFolder>(folder);
    Preferences::instance().set(PrefKeys::statsTotalCount, 1);
    for (int i = 0; i < 3; ++i) {
        press(Qt::Key_Right);
        press(Qt::Key_C);
    }
    SnackBarHost *bars = root->snackBars();
    EXPECT_EQ(bars->currentText(), QStringLiteral("未能保存学习进度：磁盘空间不足"));
    EXPECT_FALSE(bars->queuedTexts().contains(QStringLiteral("已标记为已记住")));
    EXPECT_EQ(bars->queuedTexts(), QStringList{QStringLiteral("存储空间不足，部分设置未能保存")});
    // Closing the notices leaves nothing that says the marks were kept.
    for (int i = 0; i < 2 && bars->isShowing(); ++i)
        bars->dismissCurrent();
    EXPECT_FALSE(bars->isShowing()) << bars->currentText().toStdString();
    EXPECT_EQ(countWhere(QStringLiteral("is_remembered = 1")), 1);
    full.reset();
    disk.free();
}

// The settings notice came first and was closed: a mark lost afterwards is
// still told.
TEST_F(FullDiskCloseTest, AMarkLostAfterAClosedSettingsNoticeIsStillTold)
{
    const QString folder = QFileInfo(Preferences::instance().path()).absolutePath();
    disk.fill();
    auto full = std::make_unique<BlockedFolder>(folder);
    Preferences::instance().set(PrefKeys::statsTotalCount, 1);
    SnackBarHost *bars = root->snackBars();
    ASSERT_TRUE(waitUntil([bars] { return bars->currentText() == QStringLiteral("存储空间不足，部分设置未能保存"); }));
    bars->dismissCurrent();
    press(Qt::Key_C);
    EXPECT_EQ(bars->currentText(), QStringLiteral("未能保存学习进度：磁盘空间不足"));
    EXPECT_EQ(countWhere(QStringLiteral("is_remembered = 1")), 0);
    full.reset();
    disk.free();
}

// Space came back before the window closed: the kept settings are written by
// the last try and the close goes at once; marks land again and the trouble ends.
TEST_F(FullDiskCloseTest, SpaceBackBeforeClosingKeepsEveryChangeForTheNextStart)
{
    const QString path = Preferences::instance().path();
    disk.fill();
    auto full = std::make_unique<BlockedFolder>(QFileInfo(path).absolutePath());
    Preferences::instance().set(PrefKeys::statsTotalCount, 7);
    press(Qt::Key_C);
    // The settings and the mark, each told once.
    ASSERT_EQ(told.size(), 2);
    const QString marked = word();

    full.reset();
    disk.free();
    // The settings' retry lands (as its timer would).
    EXPECT_TRUE(Preferences::instance().flush());
    press(Qt::Key_C);
    ASSERT_TRUE(waitUntil([&] { return countWhere(QStringLiteral("is_remembered = 1")) == 1; }));
    // Everything is written again: the notice goes and the confirmation shows.
    ASSERT_TRUE(waitUntil([&] { return snacks.contains(QStringLiteral("已标记为已记住")); }));
    EXPECT_FALSE(FailureNotices::instance().isFailing(FailureNotices::Topic::UnsavedChanges));
    EXPECT_FALSE(FailureNotices::instance().isFailing(FailureNotices::Topic::UnsavedProgress));
    EXPECT_TRUE(root->close());
    root.reset();
    ProviderRegistry::uninstall();
    Preferences::close();
    EXPECT_EQ(scalar(QStringLiteral("SELECT word FROM word WHERE is_remembered = 1")).toString(), marked);
    Preferences::open(path);
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsTotalCount), 7);
    EXPECT_EQ(told.size(), 2);
}

// A folder that takes no writes for want of permission is no full disk: the
// settings' notice and the held close both name the permission and the folder.
TEST_F(FullDiskCloseTest, ClosingOverAReadOnlyFolderNamesThePermission)
{
    const QString folder = QFileInfo(Preferences::instance().path()).absolutePath();
    const QString denied = QStringLiteral("没有写入权限：") + QDir::toNativeSeparators(folder);
    bool closed = true;
    {
        ReadOnlyFolder readOnly(folder);
        Preferences::instance().set(PrefKeys::statsTotalCount, 3);
        closed = root->close();
    }
    EXPECT_FALSE(closed);
    EXPECT_EQ(root->snackBars()->currentText(),
              QStringLiteral("部分设置仍无法保存（%1），再次关闭窗口将丢失这些更改").arg(denied));
    for (const QString &text : std::as_const(snacks))
        EXPECT_FALSE(text.contains(QStringLiteral("存储空间不足"))) << text.toStdString();
    EXPECT_TRUE(
        told.contains(QStringLiteral("没有写入权限（%1），部分设置未能保存").arg(QDir::toNativeSeparators(folder))))
        << told.join(QLatin1Char('|')).toStdString();
}
