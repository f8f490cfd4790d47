/*
 * Exercises AuthProvider against a fake HTTP backend, a fake clock and a real SyncService. Each
 * test builds a provider through the fixture's make(), drives one operation and awaits its future.
 * It then checks the provider's fields, what landed in Preferences and SecretStore, and which
 * requests the backend saw. The countdown's one-second delay is replaced by a queue of steps that
 * the test runs by hand, so sixty steps pass without waiting. Table-driven suites cover the error
 * text of each operation, the four ways to sign in and the idle rule for a restored session; plain
 * tests cover logout, profile refresh, resume and the code countdown.
 */
#include "HolderTest.h"

#include "core/Preferences.h"
#include "core/SecretStore.h"
#include "providers/AppInitializer.h"
#include "providers/AuthProvider.h"
#include "services/ApiConfig.h"
#include "services/SyncService.h"
#include "support/FakeBackend.h"
#include "support/FakeClock.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <functional>
#include <memory>

namespace {
// The token that fake sign-ins return; tests compare it with the provider, the secret store, the
// sync service and each Bearer header, and check that it never appears in the preferences file.
const QString kToken = QStringLiteral("tok-very-secret-77");
// Path of the sync download; counting requests to it shows whether a sign-in or restore started a
// sync.
const QString kSyncDownload = QStringLiteral("/api/sync/download");

class AuthProviderTest : public HolderTest
{
protected:
    // Points ApiConfig at the fake backend before anything builds a request, has the backend
    // answer the account endpoints with kToken and answer each sync download with an empty data
    // object, then creates a fresh SyncService for the test.
    void SetUp() override
    {
        HolderTest::SetUp();
        ApiConfig::setBaseUrlOverride(backend.baseUrl());
        backend.serveAccounts(kToken);
        backend.on("GET", kSyncDownload, FakeReply::json(QJsonObject{{QStringLiteral("data"), QJsonObject()}}));
        sync = std::make_unique<SyncService>();
    }
    void TearDown() override
    {
        // The provider goes first because make() hands it the raw pointer from sync.get(), so it
        // must not outlive the service; the base URL override is cleared afterwards so it does not
        // carry into later tests.
        auth.reset();
        sync.reset();
        ApiConfig::setBaseUrlOverride({});
        HolderTest::TearDown();
    }

    // Builds the provider from an optional saved sign-in, where a default SavedSignIn means
    // nothing to restore. Countdown steps are appended to steps rather than scheduled, so only
    // step() advances the countdown. Calling make() again replaces, and so destroys, the previous
    // provider.
    AuthProvider &make(const SavedSignIn &saved = {})
    {
        AuthProvider::Options options;
        options.sync = sync.get();
        options.countdownStep = [this](std::function<void()> step) { steps.append(std::move(step)); };
        auth = std::make_unique<AuthProvider>(saved, options);
        return *auth;
    }
    // Runs the pending countdown step, as the one-second delay would.
    void step()
    {
        // Fails the test when the countdown queued no further step, for example once it has
        // reached zero.
        ASSERT_FALSE(steps.isEmpty());
        steps.takeFirst()();
    }

    static Preferences &prefs() { return Preferences::instance(); }
    // True only when the token and all five profile keys are absent; lastActiveTime is left to the
    // tests that check it on its own.
    static bool nothingStored()
    {
        return !SecretStore::instance().contains(SecretKeys::authToken) && !prefs().contains(PrefKeys::authUsername)
            && !prefs().contains(PrefKeys::authPhone) && !prefs().contains(PrefKeys::authNickname)
            && !prefs().contains(PrefKeys::authAvatarUrl) && !prefs().contains(PrefKeys::authUserId);
    }
    // Stores a session as an earlier run would have, and reads it back the
    // way start-up does.
    SavedSignIn storedSession(const std::optional<QString> &lastActive,
                              const QString &nickname = QStringLiteral("旧名"))
    {
        SecretStore::instance().setValue(SecretKeys::authToken, kToken);
        prefs().set(PrefKeys::authUsername, QStringLiteral("lanxu"));
        // The phone is stored empty and the user id as 0 so that restore tests can check that both
        // read back as absent.
        prefs().set(PrefKeys::authPhone, QString());
        prefs().set(PrefKeys::authNickname, nickname);
        prefs().set(PrefKeys::authAvatarUrl, QStringLiteral("https://example.invalid/old.png"));
        prefs().set(PrefKeys::authUserId, 0);
        // Passing nullopt leaves lastActiveTime unwritten, which is how the NoLastActiveTime
        // restore case is built.
        if (lastActive)
            prefs().set(PrefKeys::lastActiveTime, *lastActive);
        return readSavedSignIn();
    }
    int downloads() const { return int(backend.requestsTo(kSyncDownload).size()); }

    // Set half a second past noon so that recorded times show their milliseconds; tests that need
    // a later moment advance it.
    FakeClock clock{QDateTime(QDate(2024, 5, 31), QTime(12, 0, 0, 500))};
    FakeBackend backend;
    std::unique_ptr<SyncService> sync;
    std::unique_ptr<AuthProvider> auth;
    // Countdown steps queued by the provider, oldest first; step() takes from the front.
    QList<std::function<void()>> steps;
};

// ---- The error text of each operation ----

enum class Op { login, phoneLogin, phoneRegister, sendCode, nickname };

// One row of the error table: the operation, the backend's reply to it, and the error text the
// provider must show, where nullopt means it fails with no text at all.
struct ErrorCase
{
    const char *name;
    Op op;
    FakeReply reply;
    std::optional<QString> error;
};

// Endpoint that each operation calls; the nickname change is sent as PUT and the others as POST,
// which the test picks by op.
QString pathOf(Op op)
{
    switch (op) {
    case Op::login:
        return QStringLiteral("/api/auth/login");
    case Op::phoneLogin:
        return QStringLiteral("/api/auth/login-phone");
    case Op::phoneRegister:
        return QStringLiteral("/api/auth/register-phone");
    case Op::sendCode:
        return QStringLiteral("/api/auth/send-code");
    case Op::nickname:
        return QStringLiteral("/api/auth/profile");
    }
    return {};
}

// A JSON body whose error member carries server text, returned with the given status.
FakeReply withError(const QString &text, int status)
{
    return FakeReply::json(QJsonObject{{QStringLiteral("error"), text}}, status);
}

// A body that would pass as a sign-in, a token plus a user with an id, sent with a non-200 status
// to test how each operation treats such a success code.
FakeReply tokenOnly(int status)
{
    return FakeReply::json(QJsonObject{{QStringLiteral("token"), QStringLiteral("t")},
                                       {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), 1}}}},
                           status);
}

// Fixed texts shown when the server gives no usable error text; each operation has its own.
const QString loginFixed = QStringLiteral("网络连接失败，请检查后端服务是否启动");
const QString phoneFixed = QStringLiteral("手机登录失败");
const QString registerFixed = QStringLiteral("手机注册失败");
const QString smsFixed = QStringLiteral("验证码发送失败");

// Malformed replies that arrive with status 200: not JSON, no token, an empty token, an id given
// as text, and a user given as an array.
const FakeReply unreadable = FakeReply::raw("<html>oops</html>", 200, "text/html");
const FakeReply missingToken = FakeReply::json(
    QJsonObject{{QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), 1}}}});
const FakeReply emptyToken = FakeReply::json(QJsonObject{
    {QStringLiteral("token"), QString()}, {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), 1}}}});
const FakeReply idAsText = FakeReply::json(
    QJsonObject{{QStringLiteral("token"), QStringLiteral("t")},
                {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), QStringLiteral("seven")}}}});
const FakeReply userAsArray = FakeReply::json(
    QJsonObject{{QStringLiteral("token"), QStringLiteral("t")}, {QStringLiteral("user"), QJsonArray{1, 2}}});

// Read the rows for each operation's rule: account login shows server text on a 401 but its fixed
// text for anything unreadable; phone login shows its fixed text even when a 400 carries server
// text, yet shows server text at status 202; login, registration and the code request fail with no
// text on a well-formed 201, while phone login gives its fixed text there; the nickname change has
// separate texts for a failure, a 201 and an unreadable 200.
const ErrorCase errorCases[] = {
    {"LoginFailureWithError", Op::login, withError(QStringLiteral("密码错误"), 401), QStringLiteral("密码错误")},
    {"LoginFailureWithoutError", Op::login, FakeReply::empty(500), loginFixed},
    {"LoginStatus201", Op::login, tokenOnly(201), std::nullopt},
    {"LoginUnreadable200", Op::login, unreadable, loginFixed},
    {"LoginMissingToken", Op::login, missingToken, loginFixed},
    {"LoginEmptyToken", Op::login, emptyToken, loginFixed},
    {"LoginIdOfWrongType", Op::login, idAsText, loginFixed},
    {"LoginConnectionDropped", Op::login, FakeReply::drop(), loginFixed},
    {"PhoneLoginFailureWithError", Op::phoneLogin, withError(QStringLiteral("验证码错误"), 400), phoneFixed},
    {"PhoneLoginFailureWithoutError", Op::phoneLogin, FakeReply::empty(503), phoneFixed},
    {"PhoneLoginStatus202WithError", Op::phoneLogin, withError(QStringLiteral("请稍后"), 202),
     QStringLiteral("请稍后")},
    {"PhoneLoginStatus201", Op::phoneLogin, tokenOnly(201), phoneFixed},
    {"PhoneLoginUnreadable200", Op::phoneLogin, unreadable, phoneFixed},
    {"PhoneLoginMissingToken", Op::phoneLogin, missingToken, phoneFixed},
    {"PhoneLoginUserArray", Op::phoneLogin, userAsArray, phoneFixed},
    {"RegisterFailureWithError", Op::phoneRegister, withError(QStringLiteral("手机号已注册"), 409),
     QStringLiteral("手机号已注册")},
    {"RegisterFailureWithoutError", Op::phoneRegister, FakeReply::empty(500), registerFixed},
    {"RegisterStatus201WithError", Op::phoneRegister, withError(QStringLiteral("审核中"), 201),
     QStringLiteral("审核中")},
    {"RegisterStatus201", Op::phoneRegister, tokenOnly(201), std::nullopt},
    {"RegisterUnreadable200", Op::phoneRegister, unreadable, registerFixed},
    {"RegisterMissingToken", Op::phoneRegister, missingToken, registerFixed},
    {"RegisterIdOfWrongType", Op::phoneRegister, idAsText, registerFixed},
    {"CodeFailureWithError", Op::sendCode, withError(QStringLiteral("请求过于频繁"), 429),
     QStringLiteral("请求过于频繁")},
    {"CodeFailureWithoutError", Op::sendCode, FakeReply::empty(500), smsFixed},
    {"CodeStatus201", Op::sendCode, FakeReply::json(QJsonObject{{QStringLiteral("devCode"), QStringLiteral("1")}}, 201),
     std::nullopt},
    {"CodeDevCodeOfWrongType", Op::sendCode, FakeReply::json(QJsonObject{{QStringLiteral("devCode"), 123456}}),
     smsFixed},
    {"NicknameFailureWithError", Op::nickname, withError(QStringLiteral("昵称不可用"), 400),
     QStringLiteral("昵称不可用")},
    {"NicknameFailureWithoutError", Op::nickname, FakeReply::empty(500), QStringLiteral("网络异常")},
    {"NicknameStatus201", Op::nickname, FakeReply::empty(201), QStringLiteral("修改失败")},
    {"NicknameUnreadable200", Op::nickname, unreadable, QStringLiteral("网络连接失败")},
};

class AuthErrorTest : public AuthProviderTest, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(AuthErrorTest, GivesTheOperationsTextAndStoresNothing)
{
    const ErrorCase &c = GetParam();
    // The row's reply is registered for its route, with PUT only for the nickname row.
    backend.on(c.op == Op::nickname ? "PUT" : "POST", pathOf(c.op), c.reply);
    AuthProvider &provider = make();
    // Starts true so that a branch which never ran cannot pass by accident.
    bool ok = true;
    switch (c.op) {
    case Op::login:
        ok = await(provider.login(QStringLiteral("lanxu"), QStringLiteral("pw")));
        break;
    case Op::phoneLogin:
        ok = await(provider.phoneLogin(QStringLiteral("13800138000"), QStringLiteral("123456")));
        break;
    case Op::phoneRegister:
        ok = await(provider.phoneRegister(QStringLiteral("13800138000"), QStringLiteral("123456"), {}, {}));
        break;
    case Op::sendCode:
        // sendSmsCode yields an optional code, so success means having a value; a failed request
        // must leave the countdown at 0.
        ok = await(provider.sendSmsCode(QStringLiteral("13800138000"))).has_value();
        EXPECT_EQ(provider.countdown(), 0);
        break;
    case Op::nickname:
        ok = await(provider.updateNickname(QStringLiteral("新名")));
        break;
    }
    // Besides the text, a failure must leave no session anywhere: not loading, not signed in,
    // nothing stored, no token handed to sync and no download started.
    EXPECT_FALSE(ok);
    EXPECT_EQ(provider.error(), c.error);
    EXPECT_FALSE(provider.isLoading());
    EXPECT_FALSE(provider.isLoggedIn());
    EXPECT_TRUE(nothingStored());
    EXPECT_FALSE(sync->token().has_value());
    EXPECT_EQ(downloads(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AuthErrorTest, ::testing::ValuesIn(errorCases), ParamName());

TEST_F(AuthProviderTest, AnUnreachableBackendGivesEachOperationsFixedText)
{
    // A refused address makes each request fail at the connection, so each call must fall back to
    // its operation's fixed text; the calls run in turn on one provider, and each call's error
    // replaces the last.
    ApiConfig::setBaseUrlOverride(FakeBackend::refusedUrl());
    AuthProvider &provider = make();
    EXPECT_FALSE(await(provider.login(QStringLiteral("a"), QStringLiteral("b"))));
    EXPECT_EQ(provider.error(), loginFixed);
    EXPECT_FALSE(await(provider.phoneLogin(QStringLiteral("1"), QStringLiteral("2"))));
    EXPECT_EQ(provider.error(), phoneFixed);
    EXPECT_FALSE(await(provider.phoneRegister(QStringLiteral("1"), QStringLiteral("2"), {}, {})));
    EXPECT_EQ(provider.error(), registerFixed);
    EXPECT_FALSE(await(provider.sendSmsCode(QStringLiteral("1"))).has_value());
    EXPECT_EQ(provider.error(), smsFixed);
    EXPECT_TRUE(nothingStored());
}

// ---- Signing in ----

enum class Way { account, phone, registration, qq };

struct SignInCase
{
    const char *name;
    Way way;
    // An account sign-in takes only the user name and id over.
    bool keepsFullUser;
};

// Runs the same checks for each way of signing in; only the nickname, phone and avatar depend on
// keepsFullUser.
class SignInTest : public AuthProviderTest, public ::testing::WithParamInterface<SignInCase>
{
};

TEST_P(SignInTest, StoresTheSessionAndStartsOneDownload)
{
    AuthProvider &provider = make();
    int notifications = 0;
    // Counts change notifications; a successful sign-in must send at least one.
    QObject::connect(&provider, &AuthProvider::changed, &provider, [&] { ++notifications; });
    const QJsonObject user = FakeBackend::defaultUser();
    bool ok = false;
    switch (GetParam().way) {
    case Way::account:
        // The password has leading, inner and trailing spaces to show that it is sent unchanged.
        ok = await(provider.login(QStringLiteral("lanxu"), QStringLiteral(" pass word ")));
        // The sign-in's own request: the download it starts may have come in after it.
        ASSERT_EQ(backend.requestsTo(QStringLiteral("/api/auth/login")).size(), 1);
        EXPECT_EQ(backend.requestsTo(QStringLiteral("/api/auth/login"))
                      .first()
                      .json()
                      .toObject()
                      .value(QLatin1String("password")),
                  QStringLiteral(" pass word "));
        break;
    case Way::phone:
        ok = await(provider.phoneLogin(QStringLiteral("13800138000"), QStringLiteral("654321")));
        break;
    case Way::registration:
        ok = await(provider.phoneRegister(QStringLiteral("13800138000"), QStringLiteral("654321"),
                                          QStringLiteral("lanxu"), QStringLiteral("secret1")));
        break;
    case Way::qq:
        // QQ sign-in takes the callback result directly instead of posting credentials, and the
        // provider must then fetch the profile with that token.
        ok = await(provider.qqCallbackLogin(FakeBackend::signInReply(kToken, user)));
        EXPECT_EQ(backend.requestsTo(QStringLiteral("/api/auth/profile")).constLast().header("Authorization"),
                  QByteArrayLiteral("Bearer ") + kToken.toUtf8());
        break;
    }
    ASSERT_TRUE(ok);
    EXPECT_GE(notifications, 1);
    EXPECT_FALSE(provider.error().has_value());
    EXPECT_EQ(provider.token(), kToken);
    EXPECT_EQ(provider.username(), QStringLiteral("lanxu"));
    EXPECT_EQ(provider.userId(), 42);
    const bool full = GetParam().keepsFullUser;
    // The account way leaves nickname and phone absent and stores them as empty strings; the other
    // ways keep the full user.
    EXPECT_EQ(provider.nickname(), full ? std::optional<QString>(QStringLiteral("岚序")) : std::nullopt);
    EXPECT_EQ(provider.phone(), full ? std::optional<QString>(QStringLiteral("13800138000")) : std::nullopt);

    EXPECT_EQ(SecretStore::instance().value(SecretKeys::authToken), kToken);
    EXPECT_EQ(prefs().get(PrefKeys::authUsername), QStringLiteral("lanxu"));
    EXPECT_EQ(prefs().get(PrefKeys::authNickname), full ? QStringLiteral("岚序") : QString());
    EXPECT_EQ(prefs().get(PrefKeys::authPhone), full ? QStringLiteral("13800138000") : QString());
    EXPECT_EQ(prefs().get(PrefKeys::authAvatarUrl), full ? QStringLiteral("https://example.invalid/a.png") : QString());
    EXPECT_EQ(prefs().get(PrefKeys::authUserId), 42);
    // Signing in records the fake clock's current time as the last active time, in ISO form with
    // milliseconds.
    EXPECT_EQ(prefs().get(PrefKeys::lastActiveTime), QStringLiteral("2024-05-31T12:00:00.500"));
    // The token must live only in SecretStore; the raw preferences file is scanned to show it was
    // not written there.
    QFile ini(prefs().path());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains(kToken.toUtf8()));

    EXPECT_EQ(sync->token(), kToken);
    // Waits for the first download, then drains queued events so that a second one sent late would
    // be counted before asserting exactly one.
    ASSERT_TRUE(waitUntil([&] { return downloads() >= 1; }));
    processQueuedEvents();
    ASSERT_EQ(downloads(), 1);
    EXPECT_EQ(backend.requestsTo(kSyncDownload).constFirst().header("Authorization"),
              QByteArrayLiteral("Bearer ") + kToken.toUtf8());
}

const SignInCase signInCases[] = {
    {"Account", Way::account, false},
    {"Phone", Way::phone, true},
    {"Registration", Way::registration, true},
    {"Qq", Way::qq, true},
};
INSTANTIATE_TEST_SUITE_P(Ways, SignInTest, ::testing::ValuesIn(signInCases), ParamName());

TEST_F(AuthProviderTest, RegistrationLeavesOutAnEmptyUserNameAndPassword)
{
    AuthProvider &provider = make();
    // An empty user name and a nullopt password are both dropped, so the body holds only phone and
    // code.
    ASSERT_TRUE(await(
        provider.phoneRegister(QStringLiteral("13800138000"), QStringLiteral("111111"), QString(), std::nullopt)));
    const QJsonObject body =
        backend.requestsTo(QStringLiteral("/api/auth/register-phone")).constLast().json().toObject();
    EXPECT_EQ(body,
              (QJsonObject{{QStringLiteral("phone"), QStringLiteral("13800138000")},
                           {QStringLiteral("code"), QStringLiteral("111111")}}));
}

TEST_F(AuthProviderTest, LogoutClearsTheSessionEverywhere)
{
    AuthProvider &provider = make();
    ASSERT_TRUE(await(provider.phoneLogin(QStringLiteral("13800138000"), QStringLiteral("1"))));
    // Logout must also remove lastActiveTime, which nothingStored does not cover.
    provider.logout();
    EXPECT_FALSE(provider.isLoggedIn());
    EXPECT_FALSE(provider.username().has_value());
    EXPECT_FALSE(provider.userId().has_value());
    EXPECT_FALSE(sync->token().has_value());
    EXPECT_TRUE(nothingStored());
    EXPECT_FALSE(prefs().contains(PrefKeys::lastActiveTime));
}

TEST_F(AuthProviderTest, QqResultIsRefusedWhenTheTokenDoesNotOpenTheProfile)
{
    // The profile route is overridden to reject the token, so the QQ result fails its check and
    // nothing is stored.
    backend.on("GET", QStringLiteral("/api/auth/profile"), withError(QStringLiteral("bad token"), 401));
    AuthProvider &provider = make();
    EXPECT_FALSE(await(provider.qqCallbackLogin(FakeBackend::signInReply(kToken, FakeBackend::defaultUser()))));
    EXPECT_EQ(provider.error(), QStringLiteral("登录返回数据不完整，请重试"));
    EXPECT_FALSE(provider.isLoggedIn());
    EXPECT_TRUE(nothingStored());
    EXPECT_EQ(downloads(), 0);
}

TEST_F(AuthProviderTest, QqResultWithoutTokenOrUserObjectIsRefusedWithoutARequest)
{
    AuthProvider &provider = make();
    // The first result lacks a token and the second gives the user as a string rather than an
    // object; both must be refused before any request, so the request count stays zero.
    EXPECT_FALSE(await(provider.qqCallbackLogin(QJsonObject{{QStringLiteral("user"), QJsonObject()}})));
    EXPECT_FALSE(await(provider.qqCallbackLogin(
        QJsonObject{{QStringLiteral("token"), kToken}, {QStringLiteral("user"), QStringLiteral("{}")}})));
    EXPECT_EQ(provider.error(), QStringLiteral("登录返回数据不完整，请重试"));
    EXPECT_EQ(backend.requestCount(), 0);
    EXPECT_TRUE(nothingStored());
}

// ---- Restoring at start ----

struct RestoreCase
{
    const char *name;
    // Stored last active time, where nullopt means the key is not written; restored is whether the
    // session must survive.
    std::optional<QString> lastActive;
    bool restored;
};

class RestoreTest : public AuthProviderTest, public ::testing::WithParamInterface<RestoreCase>
{
};

TEST_P(RestoreTest, KeepsOrEndsTheSavedSession)
{
    const RestoreCase &c = GetParam();
    // make() receives the session read back from storage, so restoring happens while the provider
    // is built.
    AuthProvider &provider = make(storedSession(c.lastActive));
    EXPECT_EQ(provider.isLoggedIn(), c.restored);
    if (c.restored) {
        EXPECT_EQ(sync->token(), kToken);
        // A restored session hands its token to sync, starts one download and refreshes
        // lastActiveTime to the clock's time.
        ASSERT_TRUE(waitUntil([&] { return downloads() == 1; }));
        EXPECT_EQ(prefs().get(PrefKeys::lastActiveTime), QStringLiteral("2024-05-31T12:00:00.500"));
    } else {
        // Queued events are drained first so that a download started late would still be seen.
        processQueuedEvents();
        EXPECT_EQ(downloads(), 0);
        EXPECT_FALSE(sync->token().has_value());
        EXPECT_TRUE(nothingStored());
        EXPECT_FALSE(prefs().contains(PrefKeys::lastActiveTime));
    }
}

// Idle time runs from the stored time to the clock: thirty days and four hours, or 31 days less
// half a second, keep the session, while 31 days plus half a second ends it. A missing or
// unparsable time keeps it.
const RestoreCase restoreCases[] = {
    // The clock stands at 2024-05-31 12:00:00.500.
    {"ThirtyWholeDaysIdle", QStringLiteral("2024-05-01T08:00:00.000"), true},
    {"JustUnderThirtyOneDays", QStringLiteral("2024-04-30T12:00:01.000"), true},
    {"ThirtyOneWholeDaysIdle", QStringLiteral("2024-04-30T12:00:00.000"), false},
    {"NoLastActiveTime", std::nullopt, true},
    {"UnparsableLastActiveTime", QStringLiteral("last tuesday"), true},
};
INSTANTIATE_TEST_SUITE_P(Idle, RestoreTest, ::testing::ValuesIn(restoreCases), ParamName());

TEST_F(AuthProviderTest, RestoredEmptyTextsAndIdZeroAreAbsent)
{
    // The profile fetch fails with 500 so the values checked are exactly the stored ones: an empty
    // nickname, an empty phone and id 0 all read as absent.
    backend.on("GET", QStringLiteral("/api/auth/profile"), FakeReply::empty(500));
    AuthProvider &provider = make(storedSession(std::nullopt, QString()));
    EXPECT_TRUE(provider.isLoggedIn());
    EXPECT_FALSE(provider.nickname().has_value());
    EXPECT_FALSE(provider.phone().has_value());
    EXPECT_FALSE(provider.userId().has_value());
    EXPECT_EQ(provider.username(), QStringLiteral("lanxu"));
}

TEST_F(AuthProviderTest, ProfileFetchKeepsValuesForAbsentMembers)
{
    // The reply gives a new nickname and a null avatar_url; the null counts as absent, so the
    // stored avatar stays.
    backend.on("GET", QStringLiteral("/api/auth/profile"),
               FakeReply::json(QJsonObject{{QStringLiteral("nickname"), QStringLiteral("新昵称")},
                                           {QStringLiteral("avatar_url"), QJsonValue::Null}}));
    AuthProvider &provider = make(storedSession(std::nullopt));
    // The profile refresh runs in the background after the restore, hence waitUntil rather than a
    // direct check.
    ASSERT_TRUE(waitUntil([&] { return provider.nickname() == QStringLiteral("新昵称"); }));
    EXPECT_EQ(provider.avatarUrl(), QStringLiteral("https://example.invalid/old.png"));
    EXPECT_EQ(prefs().get(PrefKeys::authNickname), QStringLiteral("新昵称"));
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/api/auth/profile")).constFirst().header("Authorization"),
              QByteArrayLiteral("Bearer ") + kToken.toUtf8());
}

TEST_F(AuthProviderTest, ProfileFetchReadsTheUserObjectAndTheOtherAvatarName)
{
    // Here the fields sit inside a user object and the avatar uses the name avatarUrl; the
    // nickname, not given, keeps its stored value.
    backend.on(
        "GET", QStringLiteral("/api/auth/profile"),
        FakeReply::json(QJsonObject{
            {QStringLiteral("user"), QJsonObject{{QStringLiteral("avatarUrl"), QStringLiteral("https://x/b.png")}}}}));
    AuthProvider &provider = make(storedSession(std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return provider.avatarUrl() == QStringLiteral("https://x/b.png"); }));
    EXPECT_EQ(provider.nickname(), QStringLiteral("旧名"));
}

TEST_F(AuthProviderTest, ResumingWhileSignedOutRecordsTheTime)
{
    AuthProvider &provider = make();
    // The key is removed first so that the value checked can only have come from onAppResumed.
    prefs().remove(PrefKeys::lastActiveTime);
    // After 90 seconds the recorded time must be 12:01:30.500, which shows that the current clock
    // is read.
    clock.advanceSecs(90);
    await(provider.onAppResumed());
    EXPECT_EQ(prefs().get(PrefKeys::lastActiveTime), QStringLiteral("2024-05-31T12:01:30.500"));
    EXPECT_FALSE(provider.isLoggedIn());
    // Recording the time must not create a session.
    EXPECT_FALSE(SecretStore::instance().contains(SecretKeys::authToken));
}

// ---- The code request and its countdown ----

TEST_F(AuthProviderTest, CountdownRunsFromSixtyToZeroAndBlocksNewRequests)
{
    // The third argument sets the code that the fake backend reports back, which sendSmsCode
    // returns.
    backend.serveAccounts(kToken, FakeBackend::defaultUser(), QStringLiteral("246810"));
    AuthProvider &provider = make();
    EXPECT_EQ(await(provider.sendSmsCode(QStringLiteral("13800138000"))), QStringLiteral("246810"));
    EXPECT_EQ(backend.lastRequest().json().toObject(),
              (QJsonObject{{QStringLiteral("phone"), QStringLiteral("13800138000")}}));
    EXPECT_EQ(provider.countdown(), 60);

    // While the countdown runs, a new request is refused locally, so the backend's request count
    // must not change.
    const int sent = backend.requestCount();
    EXPECT_FALSE(await(provider.sendSmsCode(QStringLiteral("13800138000"))).has_value());
    EXPECT_EQ(backend.requestCount(), sent);

    // Each step lowers the countdown by one; after 59 steps it stands at 1 and requests are still
    // refused.
    for (int expected = 59; expected >= 1; --expected) {
        step();
        ASSERT_EQ(provider.countdown(), expected);
    }
    EXPECT_FALSE(await(provider.sendSmsCode(QStringLiteral("13800138000"))).has_value());
    EXPECT_EQ(backend.requestCount(), sent);
    step();
    EXPECT_EQ(provider.countdown(), 0);
    // Reaching zero queues no further step.
    EXPECT_TRUE(steps.isEmpty());

    // Once at zero a new request goes out and the countdown restarts at 60.
    ASSERT_TRUE(await(provider.sendSmsCode(QStringLiteral("13800138000"))).has_value());
    EXPECT_EQ(backend.requestCount(), sent + 1);
    EXPECT_EQ(provider.countdown(), 60);
}

TEST_F(AuthProviderTest, IsLoadingHoldsWhileASignInRuns)
{
    // The login reply is delayed so that the future is still pending when isLoading is read.
    backend.on("POST", QStringLiteral("/api/auth/login"),
               FakeReply::json(FakeBackend::signInReply(kToken, FakeBackend::defaultUser())).after(150));
    AuthProvider &provider = make();
    // login hands back its future at once, and isLoading is already true before the reply arrives.
    QFuture<bool> running = provider.login(QStringLiteral("lanxu"), QStringLiteral("pw"));
    EXPECT_TRUE(provider.isLoading());
    EXPECT_TRUE(await(running));
    EXPECT_FALSE(provider.isLoading());
}

TEST_F(AuthProviderTest, NicknameChangeStoresTheNewName)
{
    AuthProvider &provider = make();
    ASSERT_TRUE(await(provider.phoneLogin(QStringLiteral("13800138000"), QStringLiteral("1"))));
    // The change sends the session's token as a Bearer header and stores the new name both in
    // memory and in Preferences.
    ASSERT_TRUE(await(provider.updateNickname(QStringLiteral("小岚"))));
    EXPECT_EQ(provider.nickname(), QStringLiteral("小岚"));
    EXPECT_EQ(prefs().get(PrefKeys::authNickname), QStringLiteral("小岚"));
    EXPECT_EQ(backend.lastRequest().header("Authorization"), QByteArrayLiteral("Bearer ") + kToken.toUtf8());
}
} // namespace
