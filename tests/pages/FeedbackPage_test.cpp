/*
 * Tests the feedback page: its form of type chips, nickname, email and content with a character
 * counter, and what a submit does when signed in and signed out. start() installs providers with
 * an optional saved sign-in, then pushes the page over a blank widget in a NavigatorWindow. Every
 * request goes to a FakeBackend, whose base URL SetUp installs as the API override and TearDown
 * clears. Signed out, or when the server refuses, the feedback is kept locally through
 * FeedbackService and the thanks view says when it will be sent. Signed in, it is sent with a
 * bearer token.
 */
#include "pages/FeedbackPage.h"

#include "NavigatorWindow.h"
#include "PageFakes.h"
#include "core/Preferences.h"
#include "core/SecretStore.h"
#include "providers/AuthProvider.h"
#include "providers/ProviderRegistry.h"
#include "services/ApiConfig.h"
#include "services/FeedbackService.h"
#include "support/FakeBackend.h"
#include "widgets/AppBar.h"
#include "widgets/FilterChipBar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// The endpoint the tests look up in the backend's request log.
const QString feedbackPath = QStringLiteral("/api/feedback");

class FeedbackPageTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // Every API call the page makes goes to the fake backend for the whole test.
        ApiConfig::setBaseUrlOverride(backend.baseUrl());
    }
    void TearDown() override
    {
        host.reset();
        ApiConfig::setBaseUrlOverride({});
        PageTest::TearDown();
    }

    // Signed in to the account with `userId` when a token is given.
    void start(std::optional<QString> token = std::nullopt, int userId = 7)
    {
        SavedSignIn saved;
        // userId is set only together with a token. Without a token the saved sign-in is empty and
        // the page starts signed out.
        if (token)
            saved.userId = userId;
        saved.token = std::move(token);
        ProviderRegistry::install(saved);
        page = new FeedbackPage;
        // A blank first page sits under the pushed page, so going back has somewhere to go.
        host = std::make_unique<NavigatorWindow>(new QWidget);
        ASSERT_TRUE(host->active);
        host->navigator->push(page);
    }

    // Finds a child by object name anywhere under the page. Returns null if no child matches both
    // the name and the type.
    template <typename T> T *child(const char *name) const { return page->findChild<T *>(QString::fromUtf8(name)); }
    FilterChipBar *types() const { return child<FilterChipBar>("feedbackTypeChips"); }
    // isVisibleTo(page) checks visibility relative to the page, independent of whether the window
    // itself is on screen.
    bool successShown() const { return child<QWidget>("feedbackSuccess")->isVisibleTo(page); }
    void write(const QString &content) const { child<QPlainTextEdit>("contentEdit")->setPlainText(content); }
    void press(const char *name) const { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }

    FakeBackend backend;
    FeedbackPage *page = nullptr;
    std::unique_ptr<NavigatorWindow> host;
};
} // namespace

TEST_F(FeedbackPageTest, ShowsTheFormWithFourTypesAndACounter)
{
    start();
    EXPECT_EQ(page->findChild<AppBar *>()->title(), QStringLiteral("意见箱"));
    EXPECT_EQ(types()->labels(),
              (QStringList{QStringLiteral("建议"), QStringLiteral("问题反馈"), QStringLiteral("功能请求"),
                           QStringLiteral("其他")}));
    EXPECT_EQ(types()->selectedKey(), QStringLiteral("建议"));
    // The counter starts at zero against the 500 limit.
    EXPECT_EQ(child<QLabel>("contentCounter")->text(), QStringLiteral("0/500"));
    EXPECT_EQ(child<QLineEdit>("emailEdit")->placeholderText(), QStringLiteral("建议填写QQ邮箱，方便我们联系您"));
    EXPECT_EQ(child<QPlainTextEdit>("contentEdit")->placeholderText(),
              QStringLiteral("请详细描述您的建议或遇到的问题..."));
    EXPECT_EQ(child<QPushButton>("submitButton")->text(), QStringLiteral("提交反馈"));
    EXPECT_FALSE(successShown());
}

TEST_F(FeedbackPageTest, BlankContentIsRefused)
{
    start();
    // Spaces and newlines alone count as blank content.
    write(QStringLiteral("   \n  "));
    press("submitButton");
    EXPECT_TRUE(waitUntil([this] { return host->snackText() == QStringLiteral("请输入反馈内容"); }));
    // The refusal snack lasts 4000 ms, and nothing is kept locally.
    EXPECT_EQ(host->snacks->currentDurationMs(), 4000);
    EXPECT_FALSE(successShown());
    EXPECT_TRUE(FeedbackService::kept().isEmpty());
}

TEST_F(FeedbackPageTest, OverlongContentCountingASurrogatePairAsTwoIsRefused)
{
    start(QStringLiteral("tok"));
    // 499 letters plus one emoji. The emoji is a surrogate pair of two UTF-16 units, so the count
    // is 501 and over the 500 limit, although only 500 characters are visible.
    write(QString(499, QLatin1Char('a')) + QString::fromUcs4(U"😀", 1));
    EXPECT_EQ(child<QLabel>("contentCounter")->text(), QStringLiteral("501/500"));
    press("submitButton");
    EXPECT_TRUE(waitUntil([this] { return host->snackText() == QStringLiteral("反馈内容不能超过500字"); }));
    EXPECT_FALSE(successShown());
    // The content is refused before any request leaves.
    EXPECT_EQ(backend.requestCount(), 0);
    EXPECT_TRUE(FeedbackService::kept().isEmpty());
}

TEST_F(FeedbackPageTest, SignedOutTheFeedbackIsKeptAndTheThanksSaySo)
{
    start();
    // The surrounding spaces of the nickname are trimmed in the kept entry.
    child<QLineEdit>("nicknameEdit")->setText(QStringLiteral(" 小明 "));
    write(QStringLiteral("单词发音很好"));
    press("submitButton");
    ASSERT_TRUE(waitUntil([this] { return successShown(); }));

    EXPECT_TRUE(child<QLabel>("keptNote")->isVisibleTo(page));
    // Written signed out, it is only kept: the thanks promise nothing more.
    EXPECT_EQ(child<QLabel>("keptNote")->text(),
              QStringLiteral("未登录，反馈只保存在本机，不会发送；登录后再次提交即可发给我们"));
    const QStringList kept = FeedbackService::kept();
    ASSERT_EQ(kept.size(), 1);
    // The kept entry is JSON text that must parse back to the values entered.
    const auto entry = FeedbackEntry::fromJsonText(kept.constFirst());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, QStringLiteral("小明"));
    EXPECT_EQ(entry->type, QStringLiteral("建议"));
    EXPECT_EQ(entry->content, QStringLiteral("单词发音很好"));
    // Signed out, no request is made at all.
    EXPECT_EQ(backend.requestCount(), 0);
}

TEST_F(FeedbackPageTest, SignedInTheFeedbackIsSentWithTheChosenType)
{
    // The accepted reply is delayed by 150 ms so the test can observe the in-flight state.
    backend.serveFeedback(FakeBackend::feedbackAccepted().after(150));
    start(QStringLiteral("tok-9"));
    QTest::mouseClick(types()->chip(QStringLiteral("功能请求")), Qt::LeftButton);
    child<QLineEdit>("emailEdit")->setText(QStringLiteral("1@qq.com"));
    write(QStringLiteral("  想要夜间模式  "));
    press("submitButton");

    // While it is on its way the button spins and takes no second press.
    EXPECT_FALSE(child<QPushButton>("submitButton")->isEnabled());
    EXPECT_TRUE(child<QWidget>("submitSpinner")->isVisibleTo(page));
    ASSERT_TRUE(waitUntil([this] { return successShown(); }));

    EXPECT_FALSE(child<QLabel>("keptNote")->isVisibleTo(page));
    EXPECT_TRUE(FeedbackService::kept().isEmpty());
    ASSERT_EQ(backend.requestsTo(feedbackPath).size(), 1);
    const FakeRequest request = backend.requestsTo(feedbackPath).constFirst();
    EXPECT_EQ(request.header("Authorization"), QByteArrayLiteral("Bearer tok-9"));
    // The body carries the chosen type, the content without its outer spaces, and the email as
    // contact.
    EXPECT_EQ(request.json().toObject(),
              (QJsonObject{{QStringLiteral("type"), QStringLiteral("功能请求")},
                           {QStringLiteral("content"), QStringLiteral("想要夜间模式")},
                           {QStringLiteral("contact"), QStringLiteral("1@qq.com")}}));
}

TEST_F(FeedbackPageTest, ARefusedSendIsKeptAndContinuingResetsTheForm)
{
    // The server answers with success false, which the page treats as a refused send.
    backend.serveFeedback(FakeReply::json(QJsonObject{{QStringLiteral("success"), false}}));
    start(QStringLiteral("tok"));
    QTest::mouseClick(types()->chip(QStringLiteral("其他")), Qt::LeftButton);
    child<QLineEdit>("nicknameEdit")->setText(QStringLiteral("n"));
    child<QLineEdit>("emailEdit")->setText(QStringLiteral("e"));
    write(QStringLiteral("内容"));
    press("submitButton");
    ASSERT_TRUE(waitUntil([this] { return successShown(); }));
    EXPECT_TRUE(child<QLabel>("keptNote")->isVisibleTo(page));
    // Signed in already, with a keychain that keeps the session: it goes out
    // at the next start, with this account.
    EXPECT_EQ(child<QLabel>("keptNote")->text(),
              QStringLiteral("发送失败，反馈已保存在本机，下次启动时将以本账号自动重新发送"));
    EXPECT_EQ(FeedbackService::kept().size(), 1);

    // Continue clears every field, reselects the first type and enables submit again.
    press("continueButton");
    EXPECT_FALSE(successShown());
    EXPECT_TRUE(child<QLineEdit>("nicknameEdit")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>("emailEdit")->text().isEmpty());
    EXPECT_TRUE(child<QPlainTextEdit>("contentEdit")->toPlainText().isEmpty());
    EXPECT_EQ(types()->selectedKey(), QStringLiteral("建议"));
    EXPECT_TRUE(child<QPushButton>("submitButton")->isEnabled());
}

// Signed in as A on a machine without a keychain, the server refuses the
// feedback. After a restart nobody is signed in; B signs in first: nothing of
// A's goes out with B's token. Once A signs in again it goes out with A's.
TEST_F(FeedbackPageTest, KeptFeedbackGoesOutOnlyWithItsOwnAccount)
{
    // Without a keychain the session does not outlast this run, so the note ties the resend to
    // this account's next sign-in instead of the next start.
    SecretStore::setInstance(std::make_unique<NoKeychainSecretStore>());
    backend.serveFeedback(FakeReply::json(QJsonObject{{QStringLiteral("success"), false}}));
    start(QStringLiteral("tok-A"), 1);
    write(QStringLiteral("A 的反馈"));
    press("submitButton");
    ASSERT_TRUE(waitUntil([this] { return successShown(); }));
    // The session ends with this run: the promise says when it really goes.
    EXPECT_EQ(child<QLabel>("keptNote")->text(),
              QStringLiteral("发送失败，反馈已保存在本机，下次登录本账号时将自动重新发送"));
    ASSERT_EQ(FeedbackService::kept().size(), 1);

    // The next start: no keychain kept the session.
    host.reset();
    ProviderRegistry::uninstall();
    ProviderRegistry::install({});
    AuthProvider &auth = ProviderRegistry::instance().authProvider();
    ASSERT_FALSE(auth.isLoggedIn());
    const auto signIn = [&](const QString &token, int id) {
        // Each sign-in resets the routes, so feedback is accepted from then on and the account
        // route returns a user with this id and token.
        backend.clearRoutes();
        backend.serveFeedback();
        QJsonObject user = FakeBackend::defaultUser();
        user.insert(QStringLiteral("id"), id);
        user.insert(QStringLiteral("username"), QStringLiteral("learner%1").arg(id));
        backend.serveAccounts(token, user);
        // The login is awaited for up to 15000 ms.
        return await(auth.login(QStringLiteral("learner%1").arg(id), QStringLiteral("secret")), 15000);
    };
    // B signs in and out first, and A's kept feedback must not be sent with B's token.
    ASSERT_TRUE(signIn(QStringLiteral("tok-B"), 2));
    auth.logout();
    ASSERT_TRUE(signIn(QStringLiteral("tok-A"), 1));
    // The kept list empties only once A's resend has been accepted.
    ASSERT_TRUE(waitUntil([] { return FeedbackService::kept().isEmpty(); }, 15000));

    QList<QByteArray> tokens;
    for (const FakeRequest &request : backend.requestsTo(feedbackPath))
        tokens << request.header("Authorization");
    // Exactly two requests, both with A's token: the refused first send and the resend after A
    // signs in again. None carries B's token.
    EXPECT_EQ(tokens, (QList<QByteArray>{QByteArrayLiteral("Bearer tok-A"), QByteArrayLiteral("Bearer tok-A")}));
}

TEST_F(FeedbackPageTest, BackFromTheThanksLeavesThePage)
{
    start();
    write(QStringLiteral("x"));
    press("submitButton");
    ASSERT_TRUE(waitUntil([this] { return successShown(); }));
    // Back from the thanks view leaves the page instead of returning to the form.
    press("backButton");
    EXPECT_TRUE(waitUntil([this] { return host->top() != page; }));
}

TEST_F(FeedbackPageTest, CopyingTheMailboxShowsATwoSecondSnack)
{
    // The support address comes from Preferences, and both the label and the copy button use it.
    Preferences::instance().set(PrefKeys::supportEmail, QStringLiteral("help@example.org"));
    start();
    EXPECT_EQ(child<QLabel>("supportEmailLabel")->text(), QStringLiteral("help@example.org"));
    EXPECT_EQ(child<QToolButton>("copyEmailButton")->toolTip(), QStringLiteral("复制邮箱"));
    press("copyEmailButton");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("help@example.org"));
    EXPECT_TRUE(waitUntil([this] { return host->snackText() == QStringLiteral("QQ邮箱已复制到剪贴板"); }));
    // The copy snack lasts 2000 ms, half as long as the refusal snack.
    EXPECT_EQ(host->snacks->currentDurationMs(), 2000);
}

TEST_F(FeedbackPageTest, ThePlaceholderMailboxIsNotOffered)
{
    start();
    // When no address is configured, the contact card and copy button are never created, and no
    // label shows an address ending in .invalid.
    EXPECT_EQ(page->findChild<QWidget *>(QStringLiteral("contactCard")), nullptr);
    EXPECT_EQ(page->findChild<QToolButton *>(QStringLiteral("copyEmailButton")), nullptr);
    for (const QLabel *label : page->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(QStringLiteral(".invalid"))) << label->text().toStdString();
}
