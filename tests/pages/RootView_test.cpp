/*
 * Drives RootView through start-up using FakeStartup seams, a fake theme detector and a fake
 * window controller. Each test checks which screen is shown (splash, error or home), what the
 * splash reports while importing, and what the snack bar host shows or queues. Flags set on the
 * fake choose the path: whether an import is needed, database or quick-start failure, update
 * results, and held or failing book imports. fake.count tallies the seam calls. Tests that report
 * through the FailureNotices singleton or BookImportFailures clear them at the start and at the
 * end.
 */
#include "PageFakes.h"

#include "core/AppPaths.h"
#include "core/FailureNotices.h"
#include "core/Preferences.h"
#include "pages/ForceUpdatePage.h"
#include "pages/HomePage.h"
#include "pages/RootView.h"
#include "pages/SplashScreen.h"
#include "pages/StartupErrorScreen.h"
#include "providers/AppProvider.h"
#include "providers/AuthProvider.h"
#include "providers/BookImportFailures.h"
#include "services/UpdateInstaller.h"
#include "support/BlockedFolder.h"
#include "support/FakeStartup.h"
#include "widgets/NavigationRail.h"
#include "widgets/Navigator.h"
#include "widgets/SnackBar.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class RootViewTest : public PageTest
{
protected:
    // Builds the root over the fake's seams, the detector and the window controller at a fixed
    // 1000x700. The action-bar overlap checks read geometry at this size.
    std::unique_ptr<RootView> makeRoot()
    {
        auto root = std::make_unique<RootView>(fake.seams(), &detector, &windows);
        root->resize(1000, 700);
        return root;
    }

    // A book with words, so the study page shows its card and action bar.
    void addWords()
    {
        execute(QStringLiteral("INSERT INTO book (id, name) VALUES ('CET4_3', 'CET4_3')"));
        for (int i = 0; i < 3; ++i)
            insertWord(QStringLiteral("w%1").arg(i), QStringLiteral("n. 词%1").arg(i), QStringLiteral("CET4_3"));
    }

    // For the home screen, waiting uses homeShownWhole rather than shownScreen alone. Any other
    // screen only has to be the one shownScreen reports.
    bool waitForScreen(RootView &root, RootView::Screen screen)
    {
        return waitUntil(
            [&] { return screen == RootView::Screen::Home ? homeShownWhole(root) : root.shownScreen() == screen; });
    }

    // Collects the text of labels that are visible at call time; hidden labels are skipped.
    QStringList visibleTexts(QWidget *widget)
    {
        QStringList texts;
        for (const QLabel *label : widget->findChildren<QLabel *>())
            if (label->isVisible())
                texts.append(label->text());
        return texts;
    }

    FakeStartup fake;
    FakeThemeDetector detector;
    FakeWindowController windows;
};

} // namespace

// Samples the splash's status and counter on each stateChanged. The counter is recorded as an
// empty string while it is hidden.
TEST_F(RootViewTest, FirstStartShowsTheImportOnTheSplashThenHomeOnStudy)
{
    auto root = makeRoot();
    QStringList statuses;
    QStringList counters;
    // Connected before show so the first state change is captured. splash() is checked on every
    // sample because the splash may already be gone.
    QObject::connect(&root->initializer(), &AppInitializer::stateChanged, root.get(), [&] {
        if (SplashScreen *splash = root->splash()) {
            statuses.append(splash->statusText());
            counters.append(splash->isCounterShown() ? splash->counterText() : QString());
        }
    });
    EXPECT_EQ(root->shownScreen(), RootView::Screen::Splash);
    EXPECT_EQ(root->splash()->statusText(), QStringLiteral("正在准备..."));
    root->show();
    ASSERT_TRUE(waitForScreen(*root, RootView::Screen::Home));

    // The two import steps carry the fake's counter values. Only the first, loading step has no
    // counter.
    EXPECT_EQ(statuses,
              (QStringList{QStringLiteral("正在加载词库..."), QStringLiteral("导入 CET4_3..."),
                           QStringLiteral("导入 CET4_3...")}));
    EXPECT_EQ(counters, (QStringList{QString(), QStringLiteral("0 / 2607"), QStringLiteral("100 / 54358")}));

    HomePage *home = root->homePage();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->title(), QStringLiteral("学习"));
    EXPECT_EQ(home->rail()->selectedIndex(), 0);
    EXPECT_EQ(root->navigator()->currentPage(), home);
    EXPECT_EQ(fake.count(QStringLiteral("openDatabase")), 1);

    // Once home is painted, start-up runs the home steps with home as the host.
    ASSERT_TRUE(waitUntil([&] { return fake.count(QStringLiteral("startUsageTracker")) == 1; }));
    EXPECT_EQ(fake.usageHost, home);
    EXPECT_EQ(fake.count(QStringLiteral("setOnAppResume")), 1);
}

// With no import needed, screenChanged fires once, for home, and importQuickStart is never called.
TEST_F(RootViewTest, SecondStartGoesStraightToHome)
{
    fake.needsImport = false;
    auto root = makeRoot();
    QList<RootView::Screen> screens;
    QObject::connect(root.get(), &RootView::screenChanged, root.get(),
                     [&](RootView::Screen screen) { screens.append(screen); });
    root->show();
    ASSERT_TRUE(waitForScreen(*root, RootView::Screen::Home));
    EXPECT_EQ(screens, QList<RootView::Screen>{RootView::Screen::Home});
    EXPECT_EQ(fake.count(QStringLiteral("importQuickStart")), 0);
}

// A failing database open leads to the error screen. Its cause text equals the initializer's
// failureNotice and names the app support directory in native separators. The first retry fails
// again and leaves the count at 2; once the fake succeeds, the next retry reaches home with a
// count of 3.
TEST_F(RootViewTest, FailureShowsTheErrorScreenAndRetryRunsTheRoutineOnceMore)
{
    fake.databaseFails = true;
    auto root = makeRoot();
    root->show();
    ASSERT_TRUE(waitForScreen(*root, RootView::Screen::Error));
    StartupErrorScreen *error = root->errorScreen();
    ASSERT_NE(error, nullptr);
    const QStringList texts = visibleTexts(error);
    for (const char *text : {"岚序单词", "启动失败"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    // The real cause with the path, not the network: start-up opens local data only.
    EXPECT_EQ(error->causeText(), root->initializer().failureNotice());
    EXPECT_TRUE(texts.contains(error->causeText()));
    EXPECT_TRUE(error->causeText().contains(QStringLiteral("cannot open"))) << error->causeText().toStdString();
    EXPECT_TRUE(error->causeText().contains(QDir::toNativeSeparators(AppPaths::appSupportDir())));
    EXPECT_FALSE(error->causeText().contains(QStringLiteral("网络")));
    EXPECT_EQ(error->retryButton()->text(), QStringLiteral("重试"));
    EXPECT_EQ(fake.count(QStringLiteral("openDatabase")), 1);

    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return fake.count(QStringLiteral("openDatabase")) == 2; }));
    ASSERT_TRUE(waitForScreen(*root, RootView::Screen::Error));
    // Settle: nothing runs the routine a third time.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(fake.count(QStringLiteral("openDatabase")), 2);

    fake.databaseFails = false;
    QTest::mouseClick(root->errorScreen()->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForScreen(*root, RootView::Screen::Home));
    EXPECT_EQ(fake.count(QStringLiteral("openDatabase")), 3);
}

// Calls retry() directly and inspects the splash at once, before events run: bar at 0.0, counter
// hidden, and the loading status shown.
TEST_F(RootViewTest, RetryShowsTheSplashWithAnEmptyBar)
{
    fake.failQuickStart = true;
    auto root = makeRoot();
    root->show();
    ASSERT_TRUE(waitForScreen(*root, RootView::Screen::Error));
    // The new splash asks for the routine only once it has been painted.
    root->initializer().retry();
    ASSERT_EQ(root->shownScreen(), RootView::Screen::Splash);
    EXPECT_DOUBLE_EQ(root->splash()->barFraction(), 0.0);
    EXPECT_FALSE(root->splash()->isCounterShown());
    EXPECT_EQ(root->splash()->statusText(), QStringLiteral("正在加载词库..."));
}

// The forced update covers home; it holds the window only where it can
// install the update by itself (elsewhere it offers the download page).
TEST_F(RootViewTest, ForcedUpdateCoversHomeAndHoldsItWhereItCanInstall)
{
    fake.needsImport = false;
    UpdateCheckResult result;
    result.forceUpdate = true;
    result.currentVersion = QStringLiteral("2.0.0");
    result.notes = {QStringLiteral("修复闪退")};
    fake.update = result;
    auto root = makeRoot();
    root->show();
    ASSERT_TRUE(waitForScreen(*root, RootView::Screen::Home));
    ASSERT_TRUE(waitUntil([&] { return root->navigator()->depth() == 2; }));
    auto *page = qobject_cast<ForceUpdatePage *>(root->navigator()->currentPage());
    ASSERT_NE(page, nullptr);
    const QStringList texts = visibleTexts(page);
    EXPECT_TRUE(
        texts.contains(QStringLiteral("检测到您的版本 v1.4.0 存在严重问题，为确保正常使用，请立即更新到 v2.0.0。")));
    EXPECT_FALSE(root->snackBars()->isShowing());
    const bool locks = page->locksWindow();
    EXPECT_EQ(locks, UpdateInstaller::unavailableReason().isEmpty());
    EXPECT_EQ(root->navigator()->back(), !locks);
    EXPECT_EQ(root->navigator()->depth(), locks ? 2 : 1);
}

// A plain update only shows a 3000 ms snack; the navigator stays at depth 1.
TEST_F(RootViewTest, PlainUpdateShowsTheNoticeForThreeSeconds)
{
    fake.needsImport = false;
    UpdateCheckResult result;
    result.hasUpdate = true;
    result.currentVersion = QStringLiteral("1.5.0");
    fake.update = result;
    auto root = makeRoot();
    root->show();
    ASSERT_TRUE(waitUntil([&] { return root->snackBars()->isShowing(); }));
    EXPECT_EQ(root->snackBars()->currentText(), QStringLiteral("发现新版本 v1.5.0！前往「我的 → 版本更新」查看"));
    EXPECT_EQ(root->snackBars()->currentDurationMs(), 3000);
    EXPECT_EQ(root->navigator()->depth(), 1);
}

// A notice that waits for the learner (the sign-in kept for this run only)
// does not hold back the start-up update notice: that one shows over it for
// its three seconds, and the waiting one comes back after it.
TEST_F(RootViewTest, TheUpdateNoticeShowsOverANoticeThatStays)
{
    fake.needsImport = false;
    UpdateCheckResult result;
    result.hasUpdate = true;
    result.currentVersion = QStringLiteral("1.5.0");
    fake.update = result;
    FailureNotices &notices = FailureNotices::instance();
    notices.clear();
    auto root = makeRoot();
    SnackBarHost *snacks = root->snackBars();
    notices.report(FailureNotices::Topic::SessionThisRunOnly, QStringLiteral("keychain"),
                   AuthProvider::sessionThisRunOnlyText());
    ASSERT_EQ(snacks->currentText(), AuthProvider::sessionThisRunOnlyText());
    root->show();

    const QString update = QStringLiteral("发现新版本 v1.5.0！前往「我的 → 版本更新」查看");
    ASSERT_TRUE(waitUntil([&] { return snacks->currentText() == update; }));
    EXPECT_EQ(snacks->currentDurationMs(), 3000);
    EXPECT_EQ(snacks->queuedTexts(), QStringList{AuthProvider::sessionThisRunOnlyText()});

    snacks->dismissCurrent();
    EXPECT_EQ(snacks->currentText(), AuthProvider::sessionThisRunOnlyText());
    EXPECT_EQ(snacks->currentDurationMs(), 0);
    notices.clear();
}

// The system reports dark, yet neither the splash nor home starts dark. Toggling cycles the mode:
// the first toggle goes dark, the second lands on System, which follows the detector both ways,
// and the third gives light.
TEST_F(RootViewTest, ThemeFollowsTheModeAndTheSystem)
{
    fake.needsImport = false;
    detector.setDark(true);
    auto root = makeRoot();
    root->show();
    // The splash is always light.
    EXPECT_FALSE(root->isDarkThemeApplied());
    ASSERT_TRUE(waitForScreen(*root, RootView::Screen::Home));
    AppProvider &app = ProviderRegistry::instance().appProvider();
    EXPECT_FALSE(root->isDarkThemeApplied());
    app.toggleTheme();
    EXPECT_TRUE(root->isDarkThemeApplied());
    app.toggleTheme();
    ASSERT_EQ(app.themeMode(), AppThemeMode::System);
    EXPECT_TRUE(root->isDarkThemeApplied());
    detector.setDark(false);
    EXPECT_FALSE(root->isDarkThemeApplied());
    detector.setDark(true);
    EXPECT_TRUE(root->isDarkThemeApplied());
    app.toggleTheme();
    EXPECT_FALSE(root->isDarkThemeApplied());
}

// Toggling the theme adds a themeFade overlay that covers the whole root and ignores the mouse. It
// is removed again once the fade ends.
TEST_F(RootViewTest, ThemeChangeFadesTheOldLookOutAndLetsClicksThrough)
{
    fake.needsImport = false;
    auto root = makeRoot();
    root->show();
    ASSERT_TRUE(waitForScreen(*root, RootView::Screen::Home));
    EXPECT_EQ(root->findChild<QWidget *>(QStringLiteral("themeFade")), nullptr);

    ProviderRegistry::instance().appProvider().toggleTheme();
    QWidget *fade = root->findChild<QWidget *>(QStringLiteral("themeFade"));
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(fade->geometry(), root->rect());
    EXPECT_TRUE(waitUntil([&] { return root->findChild<QWidget *>(QStringLiteral("themeFade")) == nullptr; }));
}

// A saved token and nickname in the stores are enough for home to report a signed-in account under
// that nickname.
TEST_F(RootViewTest, HomeSeedsTheAccountHolderWithTheSavedSignIn)
{
    fake.needsImport = false;
    SecretStore::instance().setValue(SecretKeys::authToken, QStringLiteral("tok"));
    Preferences::instance().set(PrefKeys::authNickname, QStringLiteral("岚"));
    auto root = makeRoot();
    root->show();
    ASSERT_TRUE(waitForScreen(*root, RootView::Screen::Home));
    const AuthProvider &auth = ProviderRegistry::instance().authProvider();
    EXPECT_TRUE(auth.isLoggedIn());
    EXPECT_EQ(auth.nickname(), QStringLiteral("岚"));
}

// Settings that cannot be written are kept; the shell tells the learner once.
TEST_F(RootViewTest, AFullDiskIsToldOnceInASnack)
{
    fake.needsImport = false;
    auto root = makeRoot();
    root->show();
    ASSERT_TRUE(waitForScreen(*root, RootView::Screen::Home));
    Preferences::instance().setRetryInterval(60000);
    int told = 0;
    QObject::connect(&Preferences::instance(), &Preferences::saveFailed, root.get(), [&told] { ++told; });
    {
        BlockedFolder full(QFileInfo(Preferences::instance().path()).absolutePath());
        Preferences::instance().set(PrefKeys::statsTotalCount, 3);
        Preferences::instance().set(PrefKeys::statsCorrectCount, 2);
        EXPECT_TRUE(waitUntil(
            [&] { return root->snackBars()->currentText() == QStringLiteral("存储空间不足，部分设置未能保存"); }));
    }
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(Preferences::instance().flush());
}

// A first start on a small disk: the books that could not be written are
// named with the cause over the home screen, ahead of the settings notice
// that came during the splash, clear of the study page's action bar; the
// remaining books that fail later join the same notice.
TEST_F(RootViewTest, BooksNotImportedAreToldAheadOfTheSettingsNoticeAndClearOfTheActionBar)
{
    FailureNotices &notices = FailureNotices::instance();
    notices.clear();
    BookImportFailures::clearAll();
    const auto full = std::make_exception_ptr(SqlError(QStringLiteral("database or disk is full"), 13));
    fake.quickStart.importedIds = {QStringLiteral("CET4_3"), QStringLiteral("CET6_3")};
    fake.quickStart.failedIds = {QStringLiteral("high_school")};
    fake.quickStart.failures.insert(QStringLiteral("high_school"), full);
    ImportOutcome remaining;
    remaining.failedIds = {QStringLiteral("KaoYan_2"), QStringLiteral("TOEFL_2")};
    for (const QString &id : std::as_const(remaining.failedIds))
        remaining.failures.insert(id, full);
    fake.remaining = remaining;
    fake.holdDelay = true;
    addWords();
    auto root = makeRoot();
    // The settings could not be written while the splash showed.
    notices.report(FailureNotices::Topic::UnsavedChanges, QStringLiteral("preferences"),
                   QStringLiteral("存储空间不足，部分设置未能保存"));
    root->show();
    ASSERT_TRUE(waitForScreen(*root, RootView::Screen::Home));
    SnackBarHost *snacks = root->snackBars();
    // The book notice takes the snack, while the settings notice reported during the splash waits
    // in the queue.
    ASSERT_TRUE(waitUntil([&] { return snacks->currentText().startsWith(QStringLiteral("词书")); }));
    EXPECT_EQ(snacks->currentText(), QStringLiteral("词书高中英语未能导入（磁盘空间不足），下次启动时会再次导入"));
    EXPECT_EQ(snacks->queuedTexts(), QStringList{QStringLiteral("存储空间不足，部分设置未能保存")});

    ASSERT_TRUE(waitUntil([&] { return fake.delayPromise != nullptr; }));
    // Releasing the held delay lets the remaining import finish. Its failed books are added to the
    // same notice, and the settings notice stays queued.
    fake.delayPromise->finish();
    ASSERT_TRUE(waitUntil([&] { return snacks->currentText().contains(QStringLiteral("TOEFL")); }));
    EXPECT_EQ(snacks->currentText(),
              QStringLiteral("词书高中英语、考研、TOEFL未能导入（磁盘空间不足），下次启动时会再次导入"));
    EXPECT_EQ(snacks->queuedTexts(), QStringList{QStringLiteral("存储空间不足，部分设置未能保存")});

    // Neither notice covers the study page's action bar.
    QWidget *bar = root->findChild<QWidget *>(QStringLiteral("actionBar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(waitUntil([bar] { return bar->isVisible(); }));
    const auto barRect = [&] { return QRect(bar->mapTo(root.get(), QPoint(0, 0)), bar->size()); };
    // 100 ms pauses let the snack settle into position before each overlap check against the
    // action bar.
    waitUntil([] { return false; }, 100);
    EXPECT_FALSE(snacks->snackWidget()->geometry().intersects(barRect()));
    snacks->dismissCurrent();
    EXPECT_EQ(snacks->currentText(), QStringLiteral("存储空间不足，部分设置未能保存"));
    waitUntil([] { return false; }, 100);
    EXPECT_FALSE(snacks->snackWidget()->geometry().intersects(barRect()));
    notices.clear();
    BookImportFailures::clearAll();
}

// A settings notice told while the splash showed moves clear of the study
// page's action bar once the home screen comes up.
TEST_F(RootViewTest, ANoticeFromTheSplashKeepsClearOfTheActionBarOnHome)
{
    FailureNotices &notices = FailureNotices::instance();
    notices.clear();
    addWords();
    auto root = makeRoot();
    notices.report(FailureNotices::Topic::UnsavedChanges, QStringLiteral("preferences"),
                   QStringLiteral("存储空间不足，部分设置未能保存"));
    root->show();
    ASSERT_TRUE(waitForScreen(*root, RootView::Screen::Home));
    QWidget *bar = root->findChild<QWidget *>(QStringLiteral("actionBar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(waitUntil([bar] { return bar->isVisible(); }));
    waitUntil([] { return false; }, 100);
    SnackBarHost *snacks = root->snackBars();
    ASSERT_EQ(snacks->currentText(), QStringLiteral("存储空间不足，部分设置未能保存"));
    EXPECT_FALSE(
        snacks->snackWidget()->geometry().intersects(QRect(bar->mapTo(root.get(), QPoint(0, 0)), bar->size())));
    notices.clear();
}

// A failure told through the notice board stays on screen, whatever page
// the learner goes to, until they close it; a further source amends it.
TEST_F(RootViewTest, AToldFailureStaysUntilTheLearnerClosesIt)
{
    fake.needsImport = false;
    auto root = makeRoot();
    root->show();
    ASSERT_TRUE(waitForScreen(*root, RootView::Screen::Home));
    FailureNotices &notices = FailureNotices::instance();
    notices.clear();
    notices.report(FailureNotices::Topic::UnsavedChanges, QStringLiteral("preferences"),
                   QStringLiteral("存储空间不足，部分设置未能保存"));
    SnackBarHost *snacks = root->snackBars();
    ASSERT_TRUE(snacks->isShowing());
    EXPECT_EQ(snacks->currentDurationMs(), 0);
    root->homePage()->rail()->destination(3)->click();
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(snacks->isShowing());
    notices.report(FailureNotices::Topic::UnsavedChanges, QStringLiteral("progress"),
                   QStringLiteral("未能保存学习进度：磁盘空间不足"));
    EXPECT_EQ(snacks->currentText(), QStringLiteral("未能保存学习进度：磁盘空间不足"));
    auto *action = snacks->snackWidget()->findChild<QPushButton *>(QStringLiteral("snackAction"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), RootView::noticeAction());
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_FALSE(snacks->isShowing());
    // Closed by the learner: further failures of the spell stay quiet.
    notices.report(FailureNotices::Topic::UnsavedChanges, QStringLiteral("preferences"), QStringLiteral("x"));
    EXPECT_FALSE(snacks->isShowing());
    notices.clear();
}
