/*
 * Checks how the forced-update page behaves from each starting point: waiting, downloading,
 * failing, unable to install, without a package, and handing over to the installer. The page never
 * runs a real installer here. `FakeInstall` hands it a callable, records each call and keeps the
 * progress and status callbacks so a test can drive them. It also holds the promise, so a test
 * decides when and how the attempt ends. The fixture pushes the page onto a `NavigatorWindow` and
 * makes it leavable only when the page does not lock the window.
 */
#include "pages/ForceUpdatePage.h"

#include "NavigatorWindow.h"
#include "PageFakes.h"
#include "support/FakeUrlOpener.h"
#include "support/QueuedWork.h"

#include <QLabel>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for the installer: records each attempt and finishes it when told.
struct FakeInstall
{
    // Each call of the returned callable replaces the stored callbacks and promise, so `finish`
    // and the callbacks always act on the latest attempt.
    ForceUpdatePage::Install function()
    {
        return [this](const UpdateCheckResult &result, UpdateInstaller::ProgressCallback onProgress,
                      UpdateInstaller::StatusCallback onStatus) {
            ++calls;
            // An update without a URL is recorded as an empty string.
            seenUrl = result.url.value_or(QString());
            progress = std::move(onProgress);
            status = std::move(onStatus);
            // The promise is started before its future is returned, so the page sees a running
            // attempt until `finish` is called.
            promise = std::make_shared<QPromise<bool>>();
            promise->start();
            return promise->future();
        };
    }
    // Only valid after the page has called the install at least once, because `promise` is null
    // until then.
    void finish(bool installed)
    {
        promise->addResult(installed);
        promise->finish();
    }

    int calls = 0;
    QString seenUrl;
    UpdateInstaller::ProgressCallback progress;
    UpdateInstaller::StatusCallback status;
    std::shared_ptr<QPromise<bool>> promise;
};

// Passing `std::nullopt` gives a forced update with no package to download.
UpdateCheckResult forced(std::optional<QString> url = QStringLiteral("https://dl.example/2.0.zip"))
{
    UpdateCheckResult result;
    result.hasUpdate = true;
    result.forceUpdate = true;
    result.currentVersion = QStringLiteral("2.0.0");
    result.url = std::move(url);
    return result;
}

class ForceUpdatePageTest : public PageTest
{
protected:
    // The window is destroyed before the base teardown runs.
    void TearDown() override
    {
        host.reset();
        PageTest::TearDown();
    }

    // A `startDelayMs` of 0 lets the page begin installing on its own at once, while a large delay
    // such as 60000 keeps it waiting. A non-empty `installUnavailable` makes the page unable to
    // install.
    void start(const UpdateCheckResult &result, int startDelayMs = 0, const QString &installUnavailable = {})
    {
        ForceUpdatePage::Options options;
        options.installUnavailable = installUnavailable;
        options.opener = &opener;
        options.install = install.function();
        options.quit = [this] { ++quits; };
        options.startDelayMs = startDelayMs;
        // A short quit delay lets the hand-over test see the quit without a long wait.
        options.quitDelayMs = 10;
        home = new QWidget;
        host = std::make_unique<NavigatorWindow>(home);
        ASSERT_TRUE(host->active);
        page = new ForceUpdatePage(result, options);
        Navigator::PushOptions push;
        // The navigator only lets the page be left when the page does not lock the window, as the
        // page itself reports.
        push.leavable = !page->locksWindow();
        host->navigator->push(page, push);
    }

    template <typename T> T *child(const char *name) const { return page->findChild<T *>(QString::fromUtf8(name)); }
    QPushButton *button() const { return child<QPushButton>("updateButton"); }
    // Visibility is judged relative to the page, not to the screen.
    bool shown(const char *name) const { return child<QWidget>(name)->isVisibleTo(page); }
    QString text(const char *name) const { return child<QLabel>(name)->text(); }

    FakeInstall install;
    FakeUrlOpener opener;
    int quits = 0;
    QWidget *home = nullptr;
    ForceUpdatePage *page = nullptr;
    std::unique_ptr<NavigatorWindow> host;
};

} // namespace

TEST_F(ForceUpdatePageTest, WaitsWithTheBuiltInMessageAndAnEnabledButton)
{
    start(forced(), 60000);

    // The long start delay keeps the page waiting, so these checks see it before any install has
    // been started.
    EXPECT_EQ(text("forceUpdateTitle"), QStringLiteral("需要更新"));
    EXPECT_EQ(text("forceUpdateMessage"),
              QStringLiteral("检测到您的版本 v1.4.0 存在严重问题，为确保正常使用，请立即更新到 v2.0.0。"));
    EXPECT_EQ(button()->text(), QStringLiteral("立即更新"));
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_FALSE(shown("updateProgressBar"));
    EXPECT_FALSE(shown("updateIdleStatusText"));
    EXPECT_TRUE(shown("forceUpdateLockNote"));
    EXPECT_EQ(text("forceUpdateLockNote"), QStringLiteral("更新完成前无法使用应用"));
    EXPECT_EQ(install.calls, 0);
}

TEST_F(ForceUpdatePageTest, StartsByItselfAndShowsTheDownload)
{
    start(forced());
    ASSERT_TRUE(waitUntil([this] { return install.calls == 1; }));
    EXPECT_EQ(install.seenUrl, QStringLiteral("https://dl.example/2.0.zip"));

    auto *bar = child<QProgressBar>("updateProgressBar");
    EXPECT_TRUE(shown("updateProgressBar"));
    // A `QProgressBar` with a maximum of 0 shows a busy indicator instead of a percentage.
    EXPECT_EQ(bar->maximum(), 0) << "indeterminate at 0";
    EXPECT_EQ(text("updateStatusText"), QStringLiteral("正在下载更新..."));
    EXPECT_TRUE(text("updatePercentText").isEmpty());
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_FALSE(shown("forceUpdateLockNote"));

    // A fraction of 0.437 is shown as 43%, so the percentage is cut down rather than rounded up.
    install.progress(0.437);
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(text("updatePercentText"), QStringLiteral("43%"));

    // Disabled while downloading: a press starts nothing.
    QTest::mouseClick(button(), Qt::LeftButton);
    // Lets any queued reaction to the click run before the calls are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(install.calls, 1);
}

TEST_F(ForceUpdatePageTest, AFailureOffersToDownloadAgain)
{
    start(forced());
    ASSERT_TRUE(waitUntil([this] { return install.calls == 1; }));
    install.status(QStringLiteral("更新失败: 连接被拒绝"));
    // The status comes before the failed result, so the page keeps the installer's own reason as
    // the idle text.
    install.finish(false);

    ASSERT_TRUE(waitUntil([this] { return button()->isEnabled(); }));
    EXPECT_EQ(button()->text(), QStringLiteral("重新下载"));
    EXPECT_FALSE(shown("updateProgressBar"));
    EXPECT_TRUE(shown("updateIdleStatusText"));
    // The installer's own reason, not a guess at the network.
    EXPECT_EQ(text("updateIdleStatusText"), QStringLiteral("更新失败: 连接被拒绝"));
    EXPECT_TRUE(shown("forceUpdateLockNote"));

    QTest::mouseClick(button(), Qt::LeftButton);
    // A second press after a failure starts a new attempt, and nothing quits.
    EXPECT_TRUE(waitUntil([this] { return install.calls == 2; }));
    EXPECT_EQ(quits, 0);
}

TEST_F(ForceUpdatePageTest, AFailureWithoutAReasonBlamesTheDownload)
{
    start(forced());
    ASSERT_TRUE(waitUntil([this] { return install.calls == 1; }));
    // No status was sent before the failure, so the page falls back to its own download message.
    install.finish(false);
    ASSERT_TRUE(waitUntil([this] { return button()->isEnabled(); }));
    EXPECT_EQ(text("updateIdleStatusText"), QStringLiteral("下载失败，请检查网络后重试"));
    EXPECT_EQ(button()->text(), QStringLiteral("重新下载"));
}

TEST_F(ForceUpdatePageTest, WhereItCannotInstallItSaysWhyOffersTheDownloadPageAndCanBeLeft)
{
    const QString reason = QStringLiteral("自动安装更新只支持 Windows（本系统没有 cmd）");
    start(forced(), 0, reason);
    // With an unavailable reason, the page does not lock, so the fixture pushed it as leavable.
    EXPECT_FALSE(page->locksWindow());
    QCoreApplication::processEvents();
    // Two passes of the event loop give a zero-delay start the chance to fire if the page were
    // going to start one.
    QCoreApplication::processEvents();
    EXPECT_EQ(install.calls, 0) << "nothing is downloaded that could never be installed";
    EXPECT_TRUE(shown("updateIdleStatusText"));
    EXPECT_TRUE(text("updateIdleStatusText").startsWith(reason));
    EXPECT_FALSE(text("updateIdleStatusText").contains(QStringLiteral("网络")));
    EXPECT_EQ(button()->text(), QStringLiteral("前往下载页面"));
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_FALSE(shown("forceUpdateLockNote"));

    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl(QStringLiteral("https://dl.example/2.0.zip")));
    EXPECT_EQ(install.calls, 0);

    // The window is not locked: the learner can go on with the old version.
    ASSERT_TRUE(shown("forceUpdateLaterButton"));
    QTest::mouseClick(child<QPushButton>("forceUpdateLaterButton"), Qt::LeftButton);
    // The later button pops the page and returns to the home widget.
    EXPECT_EQ(host->top(), home);
}

// The address to copy is on the page before any press, and stays when the
// browser seems to open but shows nothing.
TEST_F(ForceUpdatePageTest, WhereItCannotInstallTheAddressToCopyIsAlwaysShown)
{
    start(forced(), 0, QStringLiteral("自动安装更新只支持 Windows"));
    const QString line = QStringLiteral("如果浏览器没有打开，请复制下载地址：https://dl.example/2.0.zip");
    EXPECT_TRUE(text("updateIdleStatusText").contains(line));
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(shown("updateIdleStatusText"));
    EXPECT_TRUE(text("updateIdleStatusText").contains(line));
}

TEST_F(ForceUpdatePageTest, WhereItCannotInstallAFailedOpenSaysWhereToGo)
{
    opener.result = false;
    start(forced(), 0, QStringLiteral("自动安装更新只支持 Windows"));
    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_TRUE(text("updateIdleStatusText").contains(QStringLiteral("https://dl.example/2.0.zip")));
}

#ifndef Q_OS_WIN
// No install callable is given here, so the page uses its own installer, which is expected to be
// unavailable on this system.
TEST_F(ForceUpdatePageTest, TheRealInstallerOnThisSystemDoesNotLockTheWindow)
{
    ForceUpdatePage::Options options;
    options.opener = &opener;
    options.startDelayMs = 0;
    ForceUpdatePage real(forced(), options);
    EXPECT_FALSE(real.locksWindow());
    EXPECT_EQ(real.findChild<QPushButton *>(QStringLiteral("updateButton"))->text(), QStringLiteral("前往下载页面"));
    EXPECT_TRUE(real.findChild<QLabel *>(QStringLiteral("updateIdleStatusText"))
                    ->text()
                    .startsWith(QStringLiteral("自动安装更新只支持 Windows")));
}
#endif

TEST_F(ForceUpdatePageTest, WithoutAPackageItSaysSoAndTriesAgainOnPress)
{
    start(forced(std::nullopt));
    ASSERT_TRUE(waitUntil([this] { return shown("updateIdleStatusText"); }));
    EXPECT_EQ(text("updateIdleStatusText"), QStringLiteral("暂无更新包，请稍后重试"));
    EXPECT_EQ(button()->text(), QStringLiteral("立即更新"));
    EXPECT_TRUE(button()->isEnabled());

    QTest::mouseClick(button(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Without a URL, pressing the button starts no install, and the no-package text stays visible.
    EXPECT_EQ(install.calls, 0);
    EXPECT_TRUE(shown("updateIdleStatusText"));
}

TEST_F(ForceUpdatePageTest, TheServersMessageWins)
{
    UpdateCheckResult result = forced();
    // A forced message from the server replaces the built-in text that names both versions.
    result.forceMessage = QStringLiteral("请立即更新");
    start(result, 60000);
    EXPECT_EQ(text("forceUpdateMessage"), QStringLiteral("请立即更新"));
}

TEST_F(ForceUpdatePageTest, BackIsRefusedWhileDownloadingAndAfterAFailure)
{
    start(forced());
    ASSERT_TRUE(waitUntil([this] { return install.calls == 1; }));
    // Back is refused because the page locks the window, so the navigator keeps it on top.
    EXPECT_FALSE(host->navigator->back());
    EXPECT_EQ(host->top(), page);

    install.finish(false);
    ASSERT_TRUE(waitUntil([this] { return button()->isEnabled(); }));
    EXPECT_FALSE(host->navigator->back());
    // Escape is refused as well as the navigator's back.
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_EQ(host->top(), page);
}

TEST_F(ForceUpdatePageTest, QuitsOnceAfterTheScriptTookOver)
{
    start(forced());
    ASSERT_TRUE(waitUntil([this] { return install.calls == 1; }));
    install.progress(1.0);
    install.status(QStringLiteral("即将重启应用..."));
    install.finish(true);

    ASSERT_TRUE(waitUntil([this] { return quits == 1; }));
    // Draining the queued events after the first quit shows that the quit is not requested again.
    processQueuedEvents();
    EXPECT_EQ(quits, 1);
    // Handed over: it stays in the downloading state with the last status.
    EXPECT_EQ(text("updateStatusText"), QStringLiteral("即将重启应用..."));
    EXPECT_EQ(text("updatePercentText"), QStringLiteral("100%"));
    EXPECT_FALSE(button()->isEnabled());
}
