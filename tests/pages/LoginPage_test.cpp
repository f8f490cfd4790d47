/*
 * Drives the login and register pages end to end inside a NavigatorWindow, talking to a
 * FakeBackend, with a FakeUrlOpener standing in for the system browser and an HttpClient that
 * fetches what it opened. AuthPagesTest's SetUp points ApiConfig at the fake backend. start()
 * builds a LoginPage, pushes it and records each finished result, the step log at that moment, and
 * every snack with its duration. TearDown destroys the window, flushes deferred deletes and resets
 * the sync token, the pending upload and the base URL override. A table of ValidationCase rows
 * checks that each form either refuses with a 4-second snack and makes no request, or sends
 * exactly the expected JSON body. Further tests cover titles and tabs, sign-ins without a
 * keychain, busy buttons, the countdown shared by both pages, and QQ sign-in through a local
 * callback.
 */
#include "pages/LoginPage.h"
#include "pages/RegisterPage.h"

#include "NavigatorWindow.h"
#include "PageFakes.h"
#include "core/FailureNotices.h"
#include "core/SecretStore.h"
#include "providers/AuthProvider.h"
#include "providers/ProviderRegistry.h"
#include "services/ApiConfig.h"
#include "services/HttpClient.h"
#include "services/SyncService.h"
#include "support/FakeBackend.h"
#include "support/FakeUrlOpener.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "widgets/AppBar.h"

#include <QCheckBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

namespace {
// The token the fake backend issues; a successful sign-in must leave it in the secret store and in
// the auth provider.
const QString kToken = QStringLiteral("page-token-5");
// Eleven digits, matching the phone field's maximum length and the length the code buttons accept.
const QString kPhone = QStringLiteral("13800138000");

// Shared fixture: each test calls start() before touching a page, and the fields at the bottom are
// filled by the signal hooks that start() installs.
class AuthPagesTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // Sends every API request to the fake backend; TearDown clears the override so it does not
        // carry into other tests.
        ApiConfig::setBaseUrlOverride(backend.baseUrl());
        // The third argument is the development code the send-code reply carries; the countdown
        // test expects it repeated in a snack, and serving again without it makes the page report
        // only that a code was sent.
        backend.serveAccounts(kToken, FakeBackend::defaultUser(), QStringLiteral("246810"));
    }
    void TearDown() override
    {
        // The window goes first so the pages are gone before the singletons below are reset; the
        // DeferredDelete flush runs any deleteLater left by pages that closed during the test.
        host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // SyncService is a process-wide instance, so a token set by one test's sign-in would
        // otherwise be seen by the next.
        SyncService::instance().setToken(std::nullopt);
        SyncService::instance().cancelPendingUpload();
        ApiConfig::setBaseUrlOverride({});
        PageTest::TearDown();
    }

    // qqLimit bounds how long the QQ sign-in waits for its callback; the timeout test passes 60 ms
    // so it expires quickly.
    void start(std::chrono::milliseconds qqLimit = std::chrono::seconds(20))
    {
        ProviderRegistry::install({});
        // Countdown ticks are queued in steps instead of running on a timer, so a test moves the
        // code button on by one second per step() call.
        auth().setCountdownStep([this](std::function<void()> step) { steps.append(std::move(step)); });
        LoginPage::Options options;
        options.opener = &opener;
        options.qqTimeLimit = qqLimit;
        login = new LoginPage(options);
        // The page is the receiver so the connection ends with it; the step log is copied at
        // finish because a successful sign-in closes the page.
        QObject::connect(login, &LoginPage::finished, login, [this](bool ok) {
            results.append(ok);
            logAtFinish = login->stepLog();
        });
        // The bare QWidget is the root page, so once the login page (and any register page above
        // it) closes, the navigator depth is back to 1.
        host = std::make_unique<NavigatorWindow>(new QWidget);
        ASSERT_TRUE(host->active);
        // Durations are read when each snack appears, because a later snack may replace it before
        // snackDuration is asked.
        QObject::connect(host->snacks, &SnackBarHost::shown, host->snacks, [this](const QString &text) {
            snacks.append({text, host->snacks->currentDurationMs()});
        });
        // Pushed last, so every hook above is in place before the page is shown.
        host->navigator->push(login);
    }
    // Opens the register page through "立即注册".
    void openRegister()
    {
        // The register link is clicked after switching to the account tab.
        click(login, "accountTab");
        click(login, "registerLink");
        // Polls because the register page need not be on top when the click returns.
        ASSERT_TRUE(waitUntil([this] { return qobject_cast<RegisterPage *>(host->top()) != nullptr; }));
        registerPage = qobject_cast<RegisterPage *>(host->top());
    }
    static AuthProvider &auth() { return ProviderRegistry::instance().authProvider(); }

    // Finds a widget by object name; a missing one is reported with its name as a non-fatal
    // failure and null is returned.
    template <typename T> static T *child(QWidget *page, const char *name)
    {
        T *found = page->findChild<T *>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void type(QWidget *page, const char *name, const QString &text)
    {
        child<QLineEdit>(page, name)->setText(text);
    }
    static void click(QWidget *page, const char *name)
    {
        // A visible button gets a real mouse click, so its geometry and enabled state apply; a
        // hidden one, such as a control on a tab not shown, is clicked directly.
        QAbstractButton *button = child<QAbstractButton>(page, name);
        if (button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        else
            button->click();
    }
    // Only used to make failure messages show what was on screen.
    QString lastSnack() const { return snacks.isEmpty() ? QString() : snacks.constLast().first; }
    // Looks through every snack seen so far, not just the latest, since a later snack may already
    // have replaced the one sought.
    bool waitForSnack(const QString &text) const
    {
        return waitUntil([&] {
            return std::any_of(snacks.begin(), snacks.end(), [&](const auto &snack) { return snack.first == text; });
        });
    }
    // Returns the duration of the first snack with this text, or -1 if it was never shown.
    int snackDuration(const QString &text) const
    {
        for (const auto &snack : snacks) {
            if (snack.first == text)
                return snack.second;
        }
        return -1;
    }
    // Runs the oldest queued countdown tick, in FIFO order, and fails if none is queued.
    void step()
    {
        ASSERT_FALSE(steps.isEmpty());
        steps.takeFirst()();
    }
    // Log lines without their "[HH:MM:SS] " stamps; fails when a stamp is missing.
    static QStringList withoutStamps(const QStringList &lines)
    {
        // The pattern is anchored at the start, so remove() strips only the leading stamp and
        // keeps any bracketed text later in the message.
        static const QRegularExpression stamp(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] "));
        QStringList messages;
        for (const QString &line : lines) {
            EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
            messages.append(QString(line).remove(stamp));
        }
        return messages;
    }
    // The fake browser follows the opened sign-in page to the callback.
    void browseOpenedPage()
    {
        // The page must have opened exactly one URL; fetching it plays the learner's browser.
        ASSERT_EQ(opener.opened.size(), 1);
        browser.get(opener.opened.constFirst().toString());
    }

    FakeBackend backend;
    FakeUrlOpener opener;
    HttpClient browser;
    std::unique_ptr<NavigatorWindow> host;
    LoginPage *login = nullptr;
    RegisterPage *registerPage = nullptr;
    // One entry per finished signal; a test that expects a single outcome compares against a
    // one-element list.
    QList<bool> results;
    QStringList logAtFinish;
    // Text and display time in milliseconds of each snack, in the order shown.
    QList<QPair<QString, int>> snacks;
    // Countdown ticks handed to the hook installed in start(), waiting for step().
    QList<std::function<void()>> steps;
};

// ---- Validation of both pages ----

enum class Form { loginPhone, loginAccount, registration };

// One row per check: fields a form does not use stay empty, and either snack or body is set, never
// both.
struct ValidationCase
{
    const char *name;
    Form form;
    const char *button;
    QString phone, code, username, password, confirm;
    // When true, the register page's set-password text is clicked first, so the password fields
    // are checked and sent.
    bool setPassword = false;
    // Either the snack that refuses, or the body that is sent.
    QString snack;
    QJsonObject body;
};

// Shared by the phone login without a phone, the phone login without a code and the registration
// without a code.
const QString phoneCodeMissing = QStringLiteral("请输入手机号和验证码");

// Worked examples: " 1380013 " passes the phone login button and is sent trimmed as "1380013",
// while both code buttons refuse short phones; a registration with the password switch off sends
// only phone and code even when the password and repeat differ; six spaces pass the six-character
// rule and are sent as typed, while " a " is trimmed to "a".
const ValidationCase validationCases[] = {
    {"LoginCodeButtonWantsElevenDigits",
     Form::loginPhone,
     "codeButton",
     QStringLiteral("1380013800"),
     {},
     {},
     {},
     {},
     false,
     QStringLiteral("请输入正确的手机号"),
     {}},
    {"LoginSendsAShortPhoneUnchanged",
     Form::loginPhone,
     "phoneLoginButton",
     QStringLiteral(" 1380013 "),
     QStringLiteral("1234"),
     {},
     {},
     {},
     false,
     {},
     QJsonObject{{QStringLiteral("phone"), QStringLiteral("1380013")},
                 {QStringLiteral("code"), QStringLiteral("1234")}}},
    {"LoginWithoutCode",
     Form::loginPhone,
     "phoneLoginButton",
     kPhone,
     QStringLiteral(""),
     {},
     {},
     {},
     false,
     phoneCodeMissing,
     {}},
    {"LoginWithoutPhone",
     Form::loginPhone,
     "phoneLoginButton",
     QStringLiteral("  "),
     QStringLiteral("1234"),
     {},
     {},
     {},
     false,
     phoneCodeMissing,
     {}},
    {"AccountBlankUserName",
     Form::loginAccount,
     "accountLoginButton",
     {},
     {},
     QStringLiteral("   "),
     QStringLiteral("pw"),
     {},
     false,
     QStringLiteral("请输入用户名和密码"),
     {}},
    {"AccountEmptyPassword",
     Form::loginAccount,
     "accountLoginButton",
     {},
     {},
     QStringLiteral("lan"),
     {},
     {},
     false,
     QStringLiteral("请输入用户名和密码"),
     {}},
    {"AccountPasswordOfSpacesIsSentAsTyped",
     Form::loginAccount,
     "accountLoginButton",
     {},
     {},
     QStringLiteral(" lanxu "),
     QStringLiteral("   "),
     {},
     false,
     {},
     QJsonObject{{QStringLiteral("username"), QStringLiteral("lanxu")},
                 {QStringLiteral("password"), QStringLiteral("   ")}}},
    {"RegisterCodeButtonWantsElevenDigits",
     Form::registration,
     "codeButton",
     QStringLiteral("138"),
     {},
     {},
     {},
     {},
     false,
     QStringLiteral("手机号格式不正确，请输入11位手机号"),
     {}},
    {"RegisterWithoutCode", Form::registration, "registerButton", kPhone, {}, {}, {}, {}, false, phoneCodeMissing, {}},
    {"RegisterShortPhone",
     Form::registration,
     "registerButton",
     QStringLiteral("1380013800"),
     QStringLiteral("1111"),
     {},
     {},
     {},
     false,
     QStringLiteral("请输入正确的手机号"),
     {}},
    {"RegisterShortPasswordWhileSet",
     Form::registration,
     "registerButton",
     kPhone,
     QStringLiteral("1111"),
     {},
     QStringLiteral("12345"),
     QStringLiteral("12345"),
     true,
     QStringLiteral("密码至少6位"),
     {}},
    {"RegisterRepeatDiffersWhileSet",
     Form::registration,
     "registerButton",
     kPhone,
     QStringLiteral("1111"),
     {},
     QStringLiteral("123456"),
     QStringLiteral("123457"),
     true,
     QStringLiteral("两次密码输入不一致"),
     {}},
    {"RegisterPasswordNotCheckedOrSentWhileCleared",
     Form::registration,
     "registerButton",
     kPhone,
     QStringLiteral("1111"),
     QStringLiteral("  "),
     QStringLiteral("1"),
     QStringLiteral("2"),
     false,
     {},
     QJsonObject{{QStringLiteral("phone"), kPhone}, {QStringLiteral("code"), QStringLiteral("1111")}}},
    {"RegisterSixSpacesAndAOneLetterName",
     Form::registration,
     "registerButton",
     kPhone,
     QStringLiteral("1111"),
     QStringLiteral(" a "),
     QStringLiteral("      "),
     QStringLiteral("      "),
     true,
     {},
     QJsonObject{{QStringLiteral("phone"), kPhone},
                 {QStringLiteral("code"), QStringLiteral("1111")},
                 {QStringLiteral("username"), QStringLiteral("a")},
                 {QStringLiteral("password"), QStringLiteral("      ")}}},
};

class AuthValidationTest : public AuthPagesTest, public ::testing::WithParamInterface<ValidationCase>
{
};

TEST_P(AuthValidationTest, RefusesOrSendsWhatTheFieldsHold)
{
    const ValidationCase &c = GetParam();
    start();
    // Starts on the login page and is swapped for the register page in registration cases.
    QWidget *page = login;
    if (c.form == Form::registration) {
        openRegister();
        page = registerPage;
        // The password fields are typed whether or not the switch is on; the rows prove they are
        // ignored while it is off.
        if (c.setPassword)
            click(page, "setPasswordText");
        type(page, "usernameEdit", c.username);
        type(page, "passwordEdit", c.password);
        type(page, "confirmEdit", c.confirm);
    } else if (c.form == Form::loginAccount) {
        click(page, "accountTab");
        type(page, "usernameEdit", c.username);
        type(page, "passwordEdit", c.password);
    }
    // Phone login and registration both take a phone and a code, typed after any password fields.
    if (c.form != Form::loginAccount) {
        type(page, "phoneEdit", c.phone);
        type(page, "codeEdit", c.code);
    }
    click(page, c.button);
    // Refusal path: the queued events are processed so a request the click might have started
    // would be counted before the count is checked.
    if (!c.snack.isEmpty()) {
        ASSERT_TRUE(waitForSnack(c.snack)) << lastSnack().toStdString();
        processQueuedEvents();
        EXPECT_EQ(backend.requestCount(), 0);
        // Every refusal in the table is shown for 4000 ms.
        EXPECT_EQ(snackDuration(c.snack), 4000);
        return;
    }
    // Sending path: the whole first request body is compared, so an extra key such as an empty
    // username fails the case.
    ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }));
    EXPECT_EQ(backend.requests().constFirst().json().toObject(), c.body);
}

INSTANTIATE_TEST_SUITE_P(Cases, AuthValidationTest, ::testing::ValuesIn(validationCases), ParamName());

// ---- Outcomes ----

TEST_F(AuthPagesTest, ShowsTheTitlesAndTheTabs)
{
    start();
    EXPECT_EQ(login->findChild<AppBar *>()->title(), QStringLiteral("登录"));
    EXPECT_EQ(child<QPushButton>(login, "phoneTab")->text(), QStringLiteral("手机号登录"));
    EXPECT_TRUE(child<QPushButton>(login, "phoneTab")->isChecked());
    EXPECT_EQ(child<QLineEdit>(login, "phoneEdit")->maxLength(), 11);
    EXPECT_EQ(child<QLineEdit>(login, "codeEdit")->maxLength(), 6);
    // The QQ step log stays hidden until a QQ attempt has something to report.
    EXPECT_FALSE(child<QWidget>(login, "qqStepLog")->isVisible());
    openRegister();
    EXPECT_EQ(registerPage->findChild<AppBar *>()->title(), QStringLiteral("注册"));
    EXPECT_FALSE(child<QWidget>(registerPage, "passwordFields")->isVisible());
    click(registerPage, "setPasswordText");
    EXPECT_TRUE(child<QCheckBox>(registerPage, "setPasswordCheck")->isChecked());
    EXPECT_TRUE(child<QWidget>(registerPage, "passwordFields")->isVisible());
    // Clicking the checkbox itself turns the switch off again, so both the text and the box drive
    // setsPassword() and the fields' visibility.
    click(registerPage, "setPasswordCheck");
    EXPECT_FALSE(registerPage->setsPassword());
    EXPECT_FALSE(child<QWidget>(registerPage, "passwordFields")->isVisible());
}

TEST_F(AuthPagesTest, PhoneSignInClosesThePage)
{
    start();
    type(login, "phoneEdit", kPhone);
    type(login, "codeEdit", QStringLiteral("123456"));
    click(login, "phoneLoginButton");
    ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }));
    EXPECT_EQ(results, QList<bool>{true});
    // Depth 1 means the login page was popped and only the root page remains.
    EXPECT_EQ(host->navigator->depth(), 1);
    EXPECT_TRUE(auth().isLoggedIn());
    // The token is persisted through the secret store, not only held in memory.
    EXPECT_EQ(SecretStore::instance().value(SecretKeys::authToken), kToken);
}

namespace {
// Whether the replacement secret store fails at load or only at the sign-in's own write.
struct NoKeychainCase
{
    const char *name;
    // The keychain failed already when the secrets were read at start, or
    // only at the sign-in's own write.
    bool failAtLoad;
};

// Lets gtest print a case by its name.
void PrintTo(const NoKeychainCase &c, std::ostream *os)
{
    *os << c.name;
}

class NoKeychainSignInTest : public AuthPagesTest, public ::testing::WithParamInterface<NoKeychainCase>
{
};

const NoKeychainCase noKeychainCases[] = {{"FailedAtStart", true}, {"FailsAtTheSignInsWrite", false}};
} // namespace

// The session then lasts for this run only: the learner is told once, by the
// app's notice (which outlives the login page that closes), not by a snack of
// the page that goes with it.
TEST_P(NoKeychainSignInTest, ASignInSaysOnceThatItLastsForThisRun)
{
    // Replaces the secret store before start() so the page and the auth provider use the failing
    // one.
    SecretStore::setInstance(std::make_unique<NoKeychainSecretStore>(GetParam().failAtLoad));
    // Cleared first so notices from earlier tests are not counted.
    FailureNotices::instance().clear();
    QStringList told;
    // The watcher is the connection's context, so the lambda is disconnected when the watcher
    // leaves scope, before told does.
    QObject watcher;
    QObject::connect(&FailureNotices::instance(), &FailureNotices::told, &watcher,
                     [&told](FailureNotices::Topic, const QString &text) { told << text; });
    start();
    type(login, "phoneEdit", kPhone);
    type(login, "codeEdit", QStringLiteral("123456"));
    click(login, "phoneLoginButton");
    ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }));
    EXPECT_EQ(results, QList<bool>{true});
    ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }));
    EXPECT_EQ(told, QStringList{AuthProvider::sessionThisRunOnlyText()});
    EXPECT_TRUE(told.constFirst().contains(QStringLiteral("下次启动需重新登录")));
    EXPECT_TRUE(auth().isLoggedIn());
    // The condition is never true; this only waits 100 ms so a second notice would have time to
    // arrive.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(told.size(), 1);
    // The topic stays marked failing after the notice, and is cleared below so later tests start
    // without it.
    EXPECT_TRUE(FailureNotices::instance().isFailing(FailureNotices::Topic::SessionThisRunOnly));
    FailureNotices::instance().clear();
}

INSTANTIATE_TEST_SUITE_P(Keychain, NoKeychainSignInTest, ::testing::ValuesIn(noKeychainCases), ParamName{});

TEST_F(AuthPagesTest, WithAKeychainASignInShowsNoNotice)
{
    // Uses the secret store set up by the fixture; the test expects no snack by the time the
    // result is reported.
    start();
    type(login, "phoneEdit", kPhone);
    type(login, "codeEdit", QStringLiteral("123456"));
    click(login, "phoneLoginButton");
    ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }));
    // The notice would be shown before the page reports its result.
    EXPECT_TRUE(snacks.isEmpty()) << lastSnack().toStdString();
}

TEST_F(AuthPagesTest, EnterInThePasswordSignsInAndTheEyeShowsTheText)
{
    start();
    click(login, "accountTab");
    auto *password = child<QLineEdit>(login, "passwordEdit");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The eye action toggles the echo mode between Password and Normal on each trigger.
    child<QAction>(login, "passwordEye")->trigger();
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    child<QAction>(login, "passwordEye")->trigger();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    type(login, "usernameEdit", QStringLiteral("lanxu"));
    password->setFocus();
    // Typed into the focused field so Return reaches it and submits like the account login button.
    QTest::keyClicks(password, QStringLiteral("pw"));
    QTest::keyClick(password, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }));
    EXPECT_EQ(results, QList<bool>{true});
}

TEST_F(AuthPagesTest, AFailedSignInShowsTheErrorAndKeepsTheFields)
{
    // A 401 whose error field holds the message; the page shows that text as the snack.
    backend.on("POST", QStringLiteral("/api/auth/login"),
               FakeReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("用户名或密码错误")}}, 401));
    start();
    click(login, "accountTab");
    type(login, "usernameEdit", QStringLiteral("lanxu"));
    type(login, "passwordEdit", QStringLiteral("wrong"));
    click(login, "accountLoginButton");
    ASSERT_TRUE(waitForSnack(QStringLiteral("用户名或密码错误")));
    EXPECT_EQ(host->top(), login);
    EXPECT_EQ(child<QLineEdit>(login, "usernameEdit")->text(), QStringLiteral("lanxu"));
    EXPECT_EQ(child<QLineEdit>(login, "passwordEdit")->text(), QStringLiteral("wrong"));
    // After a failure the button is enabled again and both fields keep what was typed, so the
    // second attempt below passes validation with no retyping.
    EXPECT_TRUE(child<QPushButton>(login, "accountLoginButton")->isEnabled());

    // A 2xx that is not 200 sets no error: the page's own fallback.
    backend.on("POST", QStringLiteral("/api/auth/login"), FakeReply::empty(204));
    click(login, "accountLoginButton");
    ASSERT_TRUE(waitForSnack(QStringLiteral("登录失败")));
}

TEST_F(AuthPagesTest, SignInButtonsSpinWhileLoadingAndIgnorePresses)
{
    // The 300 ms delay keeps the request in flight while the busy state is checked.
    backend.on("POST", QStringLiteral("/api/auth/login-phone"),
               FakeReply::json(FakeBackend::signInReply(kToken, FakeBackend::defaultUser())).after(300));
    start();
    type(login, "phoneEdit", kPhone);
    type(login, "codeEdit", QStringLiteral("1"));
    auto *button = child<QPushButton>(login, "phoneLoginButton");
    click(login, "phoneLoginButton");
    // While a sign-in loads, its button is disabled, its text cleared for the spinner, and the
    // other sign-in button is disabled too.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_TRUE(child<QWidget>(button, "busySpinner")->isVisible());
    EXPECT_FALSE(child<QPushButton>(login, "accountLoginButton")->isEnabled());
    // A disabled button ignores click(), so only one request reaches the phone login route.
    button->click();
    ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }));
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/api/auth/login-phone")).size(), 1);
}

TEST_F(AuthPagesTest, ARegistrationClosesBothPages)
{
    start();
    openRegister();
    // QPointer turns null once the register page is deleted, which the end of the test checks.
    QPointer<RegisterPage> registration = registerPage;
    bool registered = false;
    // The window is the context so this connection does not depend on the register page's
    // lifetime.
    QObject::connect(registerPage, &RegisterPage::finished, host->window.get(), [&](bool ok) { registered = ok; });
    type(registerPage, "phoneEdit", kPhone);
    type(registerPage, "codeEdit", QStringLiteral("1111"));
    click(registerPage, "registerButton");
    ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }));
    EXPECT_TRUE(registered);
    EXPECT_EQ(results, QList<bool>{true});
    // Both the register page and the login page were popped, leaving the root page.
    EXPECT_EQ(host->navigator->depth(), 1);
    // The register page is deleted through deleteLater, so posted deletes must run before the
    // QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(registration.isNull());
}

TEST_F(AuthPagesTest, AFailedRegistrationShowsTheFallbackAndGoingBackKeepsTheLoginPage)
{
    // An empty 201 is a 2xx other than 200, which the page treats as a failure with its own
    // fallback message.
    backend.on("POST", QStringLiteral("/api/auth/register-phone"), FakeReply::empty(201));
    start();
    openRegister();
    type(registerPage, "phoneEdit", kPhone);
    type(registerPage, "codeEdit", QStringLiteral("1111"));
    click(registerPage, "registerButton");
    ASSERT_TRUE(waitForSnack(QStringLiteral("注册失败")));
    EXPECT_EQ(host->top(), registerPage);
    EXPECT_EQ(child<QLineEdit>(registerPage, "phoneEdit")->text(), kPhone);
    // The back link pops only the register page; the login page never reports a result.
    click(registerPage, "toLoginLink");
    EXPECT_EQ(host->top(), login);
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(AuthPagesTest, TheCodeButtonFollowsTheCountdownOnBothPages)
{
    start();
    type(login, "phoneEdit", kPhone);
    auto *loginCode = child<QPushButton>(login, "codeButton");
    EXPECT_EQ(loginCode->text(), QStringLiteral("获取验证码"));
    // The send-code reply carries the development code, shown for 10000 ms instead of the usual
    // 4000.
    click(login, "codeButton");
    ASSERT_TRUE(waitForSnack(QStringLiteral("验证码：246810（开发模式）")));
    EXPECT_EQ(snackDuration(QStringLiteral("验证码：246810（开发模式）")), 10000);
    // The countdown starts at 60s and disables the button until it ends.
    EXPECT_EQ(loginCode->text(), QStringLiteral("60s"));
    EXPECT_FALSE(loginCode->isEnabled());
    // The disabled button ignores the click, so send-code is requested once.
    loginCode->click();
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/api/auth/send-code")).size(), 1);

    // The register page opens mid-countdown and shows the same 60s, because the countdown is
    // driven through the auth provider's countdown step rather than by either page.
    openRegister();
    auto *registerCode = child<QPushButton>(registerPage, "codeButton");
    EXPECT_EQ(registerCode->text(), QStringLiteral("60s"));
    // 59 ticks take the label from 60s down to 1s.
    for (int left = 59; left >= 1; --left)
        step();
    EXPECT_EQ(registerCode->text(), QStringLiteral("1s"));
    EXPECT_FALSE(registerCode->isEnabled());
    // The 60th tick ends the countdown and re-enables the code buttons on both pages.
    step();
    EXPECT_EQ(registerCode->text(), QStringLiteral("获取验证码"));
    EXPECT_TRUE(registerCode->isEnabled());
    EXPECT_EQ(loginCode->text(), QStringLiteral("获取验证码"));

    // Without a development code the page says the code was sent.
    backend.serveAccounts(kToken, FakeBackend::defaultUser());
    host->snacks->clear();
    type(registerPage, "phoneEdit", kPhone);
    click(registerPage, "codeButton");
    ASSERT_TRUE(waitForSnack(QStringLiteral("验证码已发送")));
}

TEST_F(AuthPagesTest, WeChatOnlyShowsANotice)
{
    start();
    click(login, "weChatLoginButton");
    ASSERT_TRUE(waitForSnack(QStringLiteral("请在微信App中完成授权登录")));
    EXPECT_EQ(backend.requestCount(), 0);
    EXPECT_EQ(host->top(), login);
}

// ---- QQ ----

TEST_F(AuthPagesTest, QqSignInLogsEachStepAndClosesThePage)
{
    backend.serveQqLogin(kToken, FakeBackend::defaultUser());
    start();
    click(login, "qqLoginButton");
    // While a QQ attempt is busy its button is disabled, so the second click opens no second URL.
    EXPECT_TRUE(login->isQqBusy());
    EXPECT_FALSE(child<QPushButton>(login, "qqLoginButton")->isEnabled());
    click(login, "qqLoginButton");
    EXPECT_EQ(opener.opened.size(), 1);
    browseOpenedPage();
    ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }));
    EXPECT_EQ(results, QList<bool>{true});
    // The log is read from the copy made at finish; each line carries a time stamp that
    // withoutStamps checks and removes.
    EXPECT_EQ(withoutStamps(logAtFinish),
              (QStringList{QStringLiteral("已打开系统浏览器，请在浏览器中完成 QQ 授权..."),
                           QStringLiteral("已拿到授权结果，正在写入登录状态..."), QStringLiteral("登录成功!")}));
    EXPECT_EQ(auth().token(), kToken);
    EXPECT_EQ(host->navigator->depth(), 1);
}

TEST_F(AuthPagesTest, QqServerErrorIsLoggedAndShownForFiveSeconds)
{
    // The callback carries this error code instead of a token, and the page shows its own message
    // for it for 5000 ms.
    backend.serveQqLogin({}, {}, QStringLiteral("qq_server_error"));
    start();
    click(login, "qqLoginButton");
    browseOpenedPage();
    const QString message = QStringLiteral("服务器处理登录时出错，请稍后重试");
    ASSERT_TRUE(waitForSnack(message));
    EXPECT_EQ(snackDuration(message), 5000);
    // The log keeps the opening line and adds the failure as its last line with a prefix.
    EXPECT_EQ(withoutStamps(login->stepLog()),
              (QStringList{QStringLiteral("已打开系统浏览器，请在浏览器中完成 QQ 授权..."),
                           QStringLiteral("异常: ") + message}));
    // After the failure the log is visible, the attempt is no longer busy and the button can be
    // pressed again.
    EXPECT_TRUE(child<QWidget>(login, "qqStepLog")->isVisible());
    EXPECT_FALSE(login->isQqBusy());
    EXPECT_TRUE(child<QPushButton>(login, "qqLoginButton")->isEnabled());
    EXPECT_FALSE(auth().isLoggedIn());
}

TEST_F(AuthPagesTest, QqTimeOutIsLoggedAndTheNextAttemptStartsAFreshLog)
{
    // A 60 ms limit lets the wait expire without any callback.
    start(std::chrono::milliseconds(60));
    click(login, "qqLoginButton");
    const QString message = QStringLiteral("授权超时，请重新尝试");
    ASSERT_TRUE(waitForSnack(message));
    EXPECT_EQ(withoutStamps(login->stepLog()),
              (QStringList{QStringLiteral("已打开系统浏览器，请在浏览器中完成 QQ 授权..."),
                           QStringLiteral("异常: ") + message}));
    EXPECT_FALSE(login->isQqBusy());

    // Makes opening the browser fail on the next attempt.
    opener.result = false;
    host->snacks->clear();
    click(login, "qqLoginButton");
    ASSERT_TRUE(waitForSnack(QStringLiteral("无法打开系统浏览器，请检查默认浏览器设置")));
    // The new attempt starts its own log: it holds two lines instead of growing from the earlier
    // two to four.
    EXPECT_EQ(login->stepLog().size(), 2);
    EXPECT_FALSE(login->isQqBusy());
}

TEST_F(AuthPagesTest, ClosingThePageDuringTheQqWaitEndsItQuietly)
{
    start();
    click(login, "qqLoginButton");
    // The opened URL's rd parameter holds the local callback URL; its port is where the page waits
    // for the browser.
    const QUrl callback(QUrlQuery(opener.opened.constFirst()).queryItemValue(QStringLiteral("rd"), QUrl::FullyDecoded));
    // Going back closes the page; deferred deletes and queued events are run so the page and its
    // listener are torn down.
    host->navigator->back();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    processQueuedEvents();
    // A connection attempt to the callback port must not succeed once the page is gone.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(callback.port()));
    // Waits up to 2000 ms for the attempt to end unconnected.
    waitUntil([&] { return probe.state() == QAbstractSocket::UnconnectedState; }, 2000);
    EXPECT_NE(probe.state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(snacks.isEmpty());
    EXPECT_TRUE(results.isEmpty());
}
} // namespace
