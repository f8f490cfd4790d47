/*
 * Tests the update-check page inside a NavigatorWindow, against a fake backend that answers the
 * check request and a fake opener that records every address the page tries to open. The fixture
 * points ApiConfig at the backend in SetUp and clears it in TearDown. Each test registers its
 * reply with backend.on and then calls start(), which builds the page and its window. The tests
 * then wait for one of the checking, new-version, up-to-date or no-result views to become visible
 * and read its labels by object name. Three parameterized suites cover why a download did not
 * open, how a failed check is worded, and which addresses isOpenableAddress accepts.
 */
#include "pages/UpdateCheckPage.h"

#include "NavigatorWindow.h"
#include "PageFakes.h"
#include "services/ApiConfig.h"
#include "support/FakeBackend.h"
#include "support/FakeUrlOpener.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "widgets/AppBar.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
// Every route registered in this file answers GET on this path.
const QString checkPath = QStringLiteral("/api/update/check");

// Builds a hasUpdate reply whose currentVersion is 1.6.0. A null url leaves out the download
// object and an empty notes list leaves out changelog, so tests can drop each part. For example,
// newVersion(url, {"a", "b"}) gives one changelog entry whose notes array holds both strings.
QJsonObject newVersion(const QJsonValue &url, const QStringList &notes = {})
{
    QJsonObject reply{{QStringLiteral("hasUpdate"), true}, {QStringLiteral("currentVersion"), QStringLiteral("1.6.0")}};
    if (!url.isNull())
        reply.insert(QStringLiteral("download"), QJsonObject{{QStringLiteral("url"), url}});
    if (!notes.isEmpty())
        reply.insert(QStringLiteral("changelog"),
                     QJsonArray{QJsonObject{{QStringLiteral("notes"), QJsonArray::fromStringList(notes)}}});
    return reply;
}

class UpdateCheckPageTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // Tests that do not set their own override talk to the fake backend.
        ApiConfig::setBaseUrlOverride(backend.baseUrl());
    }
    void TearDown() override
    {
        // The host window is reset first, then the override is cleared, then the base teardown
        // runs, which is the reverse of SetUp's order.
        host.reset();
        ApiConfig::setBaseUrlOverride({});
        PageTest::TearDown();
    }

    void start()
    {
        // The fake opener is handed in so that every address the page opens can be read back from
        // opener.opened.
        page = new UpdateCheckPage(&opener);
        host = std::make_unique<NavigatorWindow>(page);
        // An ASSERT in this void helper only returns from start(), so callers still run their own
        // checks after it.
        ASSERT_TRUE(host->active);
    }
    // Searches all descendants for that object name and returns only one that is visible relative
    // to the page, or null. When an old view and a new view share a name, this resolves to the one
    // on show.
    QWidget *view(const char *name) const
    {
        // A replaced view lingers hidden until it is deleted.
        for (QWidget *found : page->findChildren<QWidget *>(QString::fromUtf8(name))) {
            if (found->isVisibleTo(page))
                return found;
        }
        return nullptr;
    }
    bool waitForView(const char *name) const
    {
        // Polls for up to 15 seconds and returns false on timeout, so callers can ASSERT on the
        // result.
        return waitUntil([this, name] { return view(name) != nullptr; }, 15000);
    }
    // A null name becomes a null QString, which findChildren matches against every label. Tests
    // use this to search all texts of a view.
    QStringList labels(QWidget *in, const char *name) const
    {
        QStringList texts;
        for (const QLabel *label : in->findChildren<QLabel *>(QString::fromUtf8(name)))
            texts.append(label->text());
        return texts;
    }
    void press(const char *button) const
    {
        // The lookup is under the whole page, not one view, and the assert message names the
        // missing button.
        QWidget *found = page->findChild<QPushButton *>(QString::fromUtf8(button));
        ASSERT_NE(found, nullptr) << button;
        QTest::mouseClick(found, Qt::LeftButton);
    }

    FakeBackend backend;
    FakeUrlOpener opener;
    UpdateCheckPage *page = nullptr;
    std::unique_ptr<NavigatorWindow> host;
};
} // namespace

TEST_F(UpdateCheckPageTest, WithoutNetworkShowsTheSpinnerThenSaysWhatFailedAndOffersARetry)
{
    // The refused address makes the first check fail at the connection, before the fixture's
    // backend is ever asked.
    ApiConfig::setBaseUrlOverride(FakeBackend::refusedUrl());
    start();
    EXPECT_EQ(page->findChild<AppBar *>()->title(), QStringLiteral("版本更新"));
    // The checking view is visible at once, before the failure arrives.
    ASSERT_NE(view("checkingView"), nullptr);
    EXPECT_TRUE(labels(view("checkingView"), nullptr).contains(QStringLiteral("正在检查更新...")));

    ASSERT_TRUE(waitForView("noResultView"));
    // An icon and a button alone leave the learner guessing.
    EXPECT_EQ(labels(view("noResultView"), "noResultTitle"), QStringList({QStringLiteral("检查更新失败")}));
    const QStringList hint = labels(view("noResultView"), "noResultHint");
    ASSERT_EQ(hint.size(), 1);
    // This wording points at the network and at the retry button, and the button's own text is
    // checked to match it.
    EXPECT_TRUE(hint.first().contains(QStringLiteral("网络")));
    EXPECT_TRUE(hint.first().contains(QStringLiteral("重新检查")));
    EXPECT_EQ(page->findChild<QPushButton *>(QStringLiteral("retryButton"))->text(), QStringLiteral("重新检查"));

    // Back online, the retry shows the spinner again and then the answer.
    ApiConfig::setBaseUrlOverride(backend.baseUrl());
    // The 100 ms delay keeps the checking view on screen long enough for waitForView to see it
    // before the answer replaces it.
    backend.on("GET", checkPath, FakeReply::json(newVersion(QStringLiteral("https://dl.example/a.zip"))).after(100));
    press("retryButton");
    EXPECT_TRUE(waitForView("checkingView"));
    EXPECT_TRUE(waitForView("newVersionView"));
}

TEST_F(UpdateCheckPageTest, ANewVersionShowsItsNotesAndOpensTheDownloadPage)
{
    const QString url = QStringLiteral("https://dl.example/1.6.0.zip");
    backend.on("GET", checkPath, FakeReply::json(newVersion(url, {QStringLiteral("更快"), QStringLiteral("更稳")})));
    start();
    ASSERT_TRUE(waitForView("newVersionView"));

    QWidget *shown = view("newVersionView");
    EXPECT_TRUE(labels(shown, nullptr).contains(QStringLiteral("发现新版本")));
    // The chip pairs the running version with the reply's currentVersion of 1.6.0.
    EXPECT_EQ(labels(shown, "versionChip"), QStringList{QStringLiteral("v1.4.0  →  v1.6.0")});
    EXPECT_TRUE(labels(shown, nullptr).contains(QStringLiteral("更新内容")));
    EXPECT_EQ(labels(shown, "noteLine"), (QStringList{QStringLiteral("•  更快"), QStringLiteral("•  更稳")}));

    press("downloadPageButton");
    // One press hands the reply's URL to the opener exactly once.
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(url)});
}

// A browser launcher that starts and then shows nothing (BROWSER=/bin/false
// under xdg-open) counts as opened: the address to copy is there anyway,
// before and after each press.
TEST_F(UpdateCheckPageTest, TheAddressToCopyShowsWithTheButtonEvenWhenTheBrowserSeemsToOpen)
{
    const QString url = QStringLiteral("https://dl.example/1.6.0.zip");
    backend.on("GET", checkPath, FakeReply::json(newVersion(url)));
    start();
    ASSERT_TRUE(waitForView("newVersionView"));
    auto *address = view("newVersionView")->findChild<QLabel *>(QStringLiteral("downloadAddressText"));
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(address->isVisible());
    // The address is in the label from the start, before any press, and can be selected with the
    // mouse.
    EXPECT_EQ(address->text(), QStringLiteral("如果浏览器没有打开，请复制下载地址：") + url);
    EXPECT_TRUE(address->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    // Every press reaches the opener, and the label stays visible whatever the opener returns.
    for (int press = 0; press < 3; ++press)
        this->press("downloadPageButton");
    EXPECT_EQ(opener.opened.size(), 3);
    EXPECT_TRUE(address->isVisible());
}

TEST_F(UpdateCheckPageTest, WithoutNotesOrAddressTheButtonStaysAndOpensNothing)
{
    // A null url leaves the download object out of the reply entirely.
    backend.on("GET", checkPath, FakeReply::json(newVersion(QJsonValue::Null)));
    start();
    ASSERT_TRUE(waitForView("newVersionView"));
    // With no notes, no notesCard child exists at all, rather than one that is merely hidden.
    EXPECT_EQ(page->findChild<QWidget *>(QStringLiteral("notesCard")), nullptr);
    auto *download = page->findChild<QPushButton *>(QStringLiteral("downloadPageButton"));
    // The button stays enabled, yet pressing it passes nothing to the opener.
    EXPECT_TRUE(download->isEnabled());
    press("downloadPageButton");
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(UpdateCheckPageTest, OnlyHttpAddressesAreOpened)
{
    // A file URL in the reply never reaches the opener.
    backend.on("GET", checkPath, FakeReply::json(newVersion(QStringLiteral("file:///etc/passwd"))));
    start();
    ASSERT_TRUE(waitForView("newVersionView"));
    press("downloadPageButton");
    EXPECT_TRUE(opener.opened.isEmpty());
}

// Without a browser the address is shown to copy; each other way of not
// opening says why too.
namespace {
// name labels the row; url goes into the reply, with null leaving it out; browserOpens is what the
// fake opener reports; shown is the exact problem text expected, empty when none should appear.
struct DownloadProblemCase
{
    const char *name;
    QJsonValue url;
    bool browserOpens;
    const char *shown;
};

class UpdateDownloadProblemTest : public UpdateCheckPageTest, public ::testing::WithParamInterface<DownloadProblemCase>
{
};

// Only the first row, where the opener succeeds, expects no problem text.
const DownloadProblemCase downloadProblemCases[] = {
    {"Opens", QStringLiteral("https://dl.example/1.6.0.zip"), true, ""},
    {"NoBrowser", QStringLiteral("https://dl.example/1.6.0.zip"), false,
     "无法打开浏览器，请手动访问：https://dl.example/1.6.0.zip"},
    {"NoAddress", QJsonValue::Null, true, "服务器没有给出下载地址，请稍后点“重新检查”。"},
    {"NotHttp", QStringLiteral("file:///etc/passwd"), true, "下载地址无效，请到官网下载新版本"},
};
} // namespace

TEST_P(UpdateDownloadProblemTest, SaysWhyTheDownloadPageDidNotOpen)
{
    const DownloadProblemCase &c = GetParam();
    // Sets what the fake opener returns for this row's press.
    opener.result = c.browserOpens;
    backend.on("GET", checkPath, FakeReply::json(newVersion(c.url)));
    start();
    ASSERT_TRUE(waitForView("newVersionView"));
    auto *problem = page->findChild<QLabel *>(QStringLiteral("downloadProblemText"));
    ASSERT_NE(problem, nullptr);
    // The problem label exists but is hidden until the first press.
    EXPECT_FALSE(problem->isVisibleTo(page));
    press("downloadPageButton");
    // The label is visible exactly when the row expects text. For example, the Opens row expects a
    // hidden label with empty text.
    EXPECT_EQ(problem->isVisibleTo(page), *c.shown != '\0');
    EXPECT_EQ(problem->text(), QString::fromUtf8(c.shown));
    // The address can be selected and copied.
    if (!c.browserOpens) {
        EXPECT_TRUE(problem->textInteractionFlags() & Qt::TextSelectableByMouse);
    }
}

INSTANTIATE_TEST_SUITE_P(Download, UpdateDownloadProblemTest, ::testing::ValuesIn(downloadProblemCases), ParamName());

// A server that answers with an error is not the learner's network.
namespace {
// status and body are what the backend answers with; hint is the exact text expected under the
// no-result view.
struct CheckFailureCase
{
    const char *name;
    int status;
    QByteArray body;
    const char *hint;
};

class UpdateCheckFailureTest : public UpdateCheckPageTest, public ::testing::WithParamInterface<CheckFailureCase>
{
};

// Status 500 and 503 blame the server, 404 says no update information was given, and a 200 whose
// body is not JSON says the answer could not be read.
const CheckFailureCase checkFailureCases[] = {
    {"ServerError", 500, {}, "更新服务器出错（HTTP 500），不是您的网络问题。请稍后点“重新检查”。"},
    {"Unavailable", 503, {}, "更新服务器出错（HTTP 503），不是您的网络问题。请稍后点“重新检查”。"},
    {"NotFound", 404, {}, "更新服务器没有给出更新信息（HTTP 404）。请稍后点“重新检查”。"},
    {"NotJson", 200, QByteArrayLiteral("<html>maintenance</html>"), "更新服务器的答复无法读取。请稍后点“重新检查”。"},
};
} // namespace

TEST_P(UpdateCheckFailureTest, NamesTheCause)
{
    const CheckFailureCase &c = GetParam();
    // A raw reply lets the tests send any status with any body, including an empty one.
    backend.on("GET", checkPath, FakeReply::raw(c.body, c.status));
    start();
    ASSERT_TRUE(waitForView("noResultView"));
    const QStringList hint = labels(view("noResultView"), "noResultHint");
    ASSERT_EQ(hint.size(), 1);
    EXPECT_EQ(hint.first(), QString::fromUtf8(c.hint));
    // None of these server-side hints may use the check-your-network wording that the refused
    // connection in the first test leads to.
    EXPECT_FALSE(hint.first().contains(QStringLiteral("检查网络")));
}

INSTANTIATE_TEST_SUITE_P(Check, UpdateCheckFailureTest, ::testing::ValuesIn(checkFailureCases), ParamName());

namespace {
struct AddressCase
{
    const char *name;
    const char *address;
    bool openable;
};

class OpenableAddressTest : public ::testing::TestWithParam<AddressCase>
{
};

// Only http and https addresses with a host are openable. A scheme with an empty host, a relative
// path, another scheme, and the empty string all fail.
const AddressCase addressCases[] = {
    {"https", "https://dl.example/a.zip", true},
    {"http", "http://dl.example/a.zip", true},
    {"file", "file:///C:/Windows/system32/calc.exe", false},
    {"ftp", "ftp://dl.example/a.zip", false},
    {"javascript", "javascript:alert(1)", false},
    {"relative", "/downloads/a.zip", false},
    {"noHost", "https:///a.zip", false},
    {"empty", "", false},
};
} // namespace

TEST_P(OpenableAddressTest, OpensOnlyHttpAndHttps)
{
    // The static check is called directly, with no page or backend.
    EXPECT_EQ(UpdateCheckPage::isOpenableAddress(QString::fromUtf8(GetParam().address)), GetParam().openable);
}

INSTANTIATE_TEST_SUITE_P(Addresses, OpenableAddressTest, ::testing::ValuesIn(addressCases), ParamName());

TEST_F(UpdateCheckPageTest, UpToDateWhateverForceUpdateSaysAndChecksAgain)
{
    // hasUpdate false wins even when forceUpdate is true.
    backend.on(
        "GET", checkPath,
        FakeReply::json(QJsonObject{{QStringLiteral("hasUpdate"), false}, {QStringLiteral("forceUpdate"), true}}));
    start();
    ASSERT_TRUE(waitForView("upToDateView"));
    QWidget *shown = view("upToDateView");
    EXPECT_TRUE(labels(shown, nullptr).contains(QStringLiteral("已是最新版本")));
    // The reply carries no version, so the build line comes from the running app, not from the
    // server.
    EXPECT_EQ(labels(shown, "buildLine"), QStringList{QStringLiteral("v1.4.0  ·  Build 20")});

    // Replaces the route for the second check. The delay lets the checking view be seen again.
    backend.on("GET", checkPath, FakeReply::json(newVersion(QStringLiteral("https://dl.example/b.zip"))).after(100));
    press("recheckButton");
    EXPECT_TRUE(waitForView("checkingView"));
    EXPECT_TRUE(waitForView("newVersionView"));
    // One request per check: the first on start and the second on the recheck press.
    EXPECT_EQ(backend.requestsTo(checkPath).size(), 2);
}

TEST_F(UpdateCheckPageTest, LeavingWhileCheckingDropsTheAnswer)
{
    // The 200 ms delay holds the answer until after the page has been popped.
    backend.on("GET", checkPath, FakeReply::json(newVersion(QStringLiteral("https://dl.example/c.zip"))).after(200));
    // A plain root sits under the page so that back() has somewhere to return to.
    auto *root = new QWidget;
    host = std::make_unique<NavigatorWindow>(root);
    page = new UpdateCheckPage(&opener);
    host->navigator->push(page);
    // Waiting for the request makes sure the page leaves while its check is still outstanding.
    ASSERT_TRUE(backend.waitForRequests(1));
    ASSERT_TRUE(host->navigator->back());
    ASSERT_TRUE(waitUntil([this] { return host->top() != page; }));
    // The late answer has gone out and whatever it queued here has run.
    ASSERT_TRUE(waitUntil([this] { return backend.heldCount() == 0; }));
    // Runs whatever the late answer posted. The root must still be on top, so that answer neither
    // brought the page back nor moved the navigator.
    processQueuedEvents();
    EXPECT_EQ(host->top(), root);
}
