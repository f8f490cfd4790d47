/*
 * Keeps the signed-in account and its token for the UI and the sync service. The constructor seeds
 * the session from the sign-in values read at start-up. loadToken then drops a session idle too
 * long, or hands its token to sync and refreshes the profile. Password login, phone login and
 * phone registration all go through signIn, which posts, parses the reply into a Session and on
 * success calls completeSignIn, whose saveToken puts the token in the secret store and the other
 * fields in preferences. Each request answers through a promise, while m_error, m_isLoading,
 * m_countdown and the changed signal carry the state the UI shows.
 */
#include "providers/AuthProvider.h"

#include "core/Clock.h"
#include "core/FailureNotices.h"
#include "core/Preferences.h"
#include "core/SecretStore.h"
#include "services/ApiConfig.h"
#include "services/HttpClient.h"
#include "services/SyncService.h"
#include "utils/FutureWatch.h"

#include <QDebug>
#include <QJsonValue>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {
const QString loginFailedText = QStringLiteral("网络连接失败，请检查后端服务是否启动");
const QString phoneLoginFailedText = QStringLiteral("手机登录失败");
const QString registerFailedText = QStringLiteral("手机注册失败");
const QString smsFailedText = QStringLiteral("验证码发送失败");
const QString qqIncompleteText = QStringLiteral("登录返回数据不完整，请重试");
const QString nicknameRequestFailedText = QStringLiteral("网络异常");
const QString nicknameOtherFailureText = QStringLiteral("网络连接失败");
const QString nicknameRefusedText = QStringLiteral("修改失败");
// The source under which the session-this-run-only notice is reported and resolved, so a later
// successful keychain write clears an earlier report.
const QString keychainSource = QStringLiteral("keychain");

// Restored values were written as "" and 0 for missing ones.
std::optional<QString> presentText(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

std::optional<int> presentId(const std::optional<int> &id)
{
    // Zero counts as missing, so a saved id of 0 never becomes m_userId.
    if (!id || *id == 0)
        return std::nullopt;
    return id;
}

QString isoLocal(const QDateTime &time)
{
    // Local time to the millisecond, with no zone offset in the text.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// A member that may be absent or null; any other type than text is a
// malformed reply.
std::optional<QString> authOptionalText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // Absent and null both mean no value. A number, bool, array or object throws rather than being
    // read as empty.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw FormatError(QStringLiteral("member \"%1\" is not text").arg(key));
    return value.toString();
}

std::optional<int> optionalInt(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // Every JSON number is a double here. The NaN default stands only for non-numbers, which the
    // isDouble check rejects anyway. 3.0 gives 3, while 2.5 or a value beyond the int range
    // throws.
    const double number = value.toDouble(std::numeric_limits<double>::quiet_NaN());
    if (!value.isDouble() || std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        throw FormatError(QStringLiteral("member \"%1\" is not an integer").arg(key));
    return int(number);
}

// The non-empty "error" text of a JSON-object body.
std::optional<QString> errorMember(const QJsonValue &body)
{
    if (!body.isObject())
        return std::nullopt;
    const QJsonValue value = body.toObject().value(QLatin1String("error"));
    // Empty text counts as none, so callers fall back to their fixed text.
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

std::optional<QString> errorMember(const HttpResponse &response)
{
    try {
        // A body that is not readable JSON gives no error text instead of throwing.
        return errorMember(response.json());
    } catch (const FormatError &) {
        return std::nullopt;
    }
}

// What a finished request gave: the reply, the HTTP client's failure, or
// some other failure.
struct Outcome
{
    // Exactly one member is set, except for a failure other than HttpError, which leaves both
    // empty.
    std::optional<HttpResponse> response;
    std::optional<HttpError> httpError;
};

Outcome outcomeOf(const QFuture<HttpResponse> &future)
{
    Outcome outcome;
    const std::exception_ptr failure = futureFailure(future);
    if (!failure) {
        // With no failure from futureFailure, the finished future's result is the reply.
        outcome.response = future.result();
        return outcome;
    }
    try {
        // Rethrown only to tell an HttpError from the rest. Any other exception is swallowed, and
        // both members stay empty.
        std::rethrow_exception(failure);
    } catch (const HttpError &error) {
        outcome.httpError = error;
    } catch (...) {
    }
    return outcome;
}

HttpRequestOptions bearer(const QString &token)
{
    HttpRequestOptions options;
    // The header value is "Bearer " followed by the token's UTF-8 bytes.
    options.headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8()});
    return options;
}
} // namespace

// One sign-in as read from a reply: the token plus the user members, each empty when the reply
// lacks it.
struct AuthProvider::Session
{
    QString token;
    std::optional<QString> username;
    std::optional<QString> phone;
    std::optional<QString> nickname;
    std::optional<QString> avatarUrl;
    std::optional<int> id;

    // A sign-in reply: a non-empty "token" and a "user" object whose members
    // have their types. Throws FormatError otherwise.
    static Session parse(const QJsonObject &reply)
    {
        Session session;
        const QJsonValue token = reply.value(QLatin1String("token"));
        if (!token.isString() || token.toString().isEmpty())
            throw FormatError(QStringLiteral("no token in the reply"));
        session.token = token.toString();
        const QJsonValue user = reply.value(QLatin1String("user"));
        if (!user.isObject())
            throw FormatError(QStringLiteral("no user object in the reply"));
        const QJsonObject object = user.toObject();
        session.username = authOptionalText(object, QStringLiteral("username"));
        session.phone = authOptionalText(object, QStringLiteral("phone"));
        session.nickname = authOptionalText(object, QStringLiteral("nickname"));
        session.avatarUrl = authOptionalText(object, QStringLiteral("avatar_url"));
        // The snake-case member wins. The camel-case one is read only when avatar_url is absent or
        // null, and a wrongly typed avatar_url throws before it is tried.
        if (!session.avatarUrl)
            session.avatarUrl = authOptionalText(object, QStringLiteral("avatarUrl"));
        // The id is optional, but a fractional or out-of-range number rejects the whole reply.
        session.id = optionalInt(object, QStringLiteral("id"));
        return session;
    }
};

AuthProvider::AuthProvider(const SavedSignIn &saved, QObject *parent)
    : AuthProvider(saved, Options{}, parent)
{
}

AuthProvider::AuthProvider(const SavedSignIn &saved, const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_http(std::make_unique<HttpClient>())
{
    // Ten seconds each to connect and to receive.
    m_http->setConnectTimeout(std::chrono::seconds(10));
    m_http->setReceiveTimeout(std::chrono::seconds(10));
    // Account replies are a token and a user: small, and owed within half a minute.
    m_http->setDeadline(std::chrono::seconds(30));
    // Replies larger than 256 KiB are capped.
    m_http->setMaxReplyBytes(256 * 1024);
    // The default step fires after one second on a single-shot timer bound to this, so a step
    // still pending when the provider is destroyed never runs.
    if (!m_options.countdownStep) {
        m_options.countdownStep = [this](std::function<void()> step) {
            QTimer::singleShot(std::chrono::seconds(1), this, std::move(step));
        };
    }
    // The seed is used only with a non-empty saved token. Otherwise every field, the last-active
    // time included, stays empty.
    if (saved.token && !saved.token->isEmpty()) {
        m_token = saved.token;
        m_username = presentText(saved.username);
        m_phone = presentText(saved.phone);
        m_nickname = presentText(saved.nickname);
        m_avatarUrl = presentText(saved.avatarUrl);
        m_userId = presentId(saved.userId);
        m_lastActiveTime = saved.lastActive;
    }
    // Runs after seeding, because it decides whether the seeded session survives.
    loadToken();
}

QString AuthProvider::accountKey() const
{
    // Prefers the id, then the username, then the phone. Id 42 gives "id:42". A signed-in session
    // with none of them gives empty text.
    if (!isLoggedIn())
        return {};
    if (m_userId)
        return QStringLiteral("id:") + QString::number(*m_userId);
    if (m_username && !m_username->isEmpty())
        return QStringLiteral("user:") + *m_username;
    if (m_phone && !m_phone->isEmpty())
        return QStringLiteral("phone:") + *m_phone;
    return {};
}

QString AuthProvider::sessionThisRunOnlyText()
{
    return QStringLiteral("系统钥匙串不可用：登录状态仅本次运行有效，下次启动需重新登录");
}

AuthProvider::~AuthProvider() = default;

SyncService &AuthProvider::sync() const
{
    // The injected service when Options gives one, else the shared instance.
    return m_options.sync ? *m_options.sync : SyncService::instance();
}

void AuthProvider::loadToken()
{
    // Start-up read the stores just before; the seeded fields are that reading.
    if (m_token) {
        // Idle time is counted in whole days by integer division. Three days and an hour count as
        // 3 and end the session only when 3 exceeds maxIdleDays. A negative gap, from a clock set
        // back, never ends it. The early return skips touchLastActive, and logout emits changed
        // itself.
        if (m_lastActiveTime) {
            const qint64 idleSecs = m_lastActiveTime->secsTo(Clock::current().now());
            if (idleSecs >= 0 && idleSecs / (24 * 3600) > maxIdleDays) {
                logout();
                return;
            }
        }
        // A surviving session gives its token to sync, starts the full download and refreshes the
        // profile in the background.
        sync().setToken(m_token);
        sync().downloadAll();
        fetchProfile();
    }
    // Runs whether or not anyone is signed in, and also writes the preference when the store is
    // open.
    touchLastActive();
    emit changed();
}

void AuthProvider::touchLastActive()
{
    const QDateTime now = Clock::current().now().toLocalTime();
    m_lastActiveTime = now;
    if (Preferences::isOpen())
        Preferences::instance().set(PrefKeys::lastActiveTime, isoLocal(now));
}

QFuture<void> AuthProvider::onAppResumed()
{
    // Only refreshes the last-active time; the returned future is already finished.
    touchLastActive();
    return QtFuture::makeReadyFuture();
}

void AuthProvider::saveToken()
{
    // With the preference store closed nothing is written or removed, the token included.
    if (!Preferences::isOpen()) {
        qWarning() << "account: the preference store is not open; the session is kept for this run only";
        return;
    }
    SecretStore &secrets = SecretStore::instance();
    Preferences &prefs = Preferences::instance();
    if (!m_token) {
        // Sign-out removes the token and every stored account field, the last-active time too.
        secrets.remove(SecretKeys::authToken);
        prefs.remove(PrefKeys::authUsername);
        prefs.remove(PrefKeys::authPhone);
        prefs.remove(PrefKeys::authNickname);
        prefs.remove(PrefKeys::authAvatarUrl);
        prefs.remove(PrefKeys::authUserId);
        prefs.remove(PrefKeys::lastActiveTime);
        return;
    }
    // Where no keychain keeps the token, the session ends with this run: the
    // learner is told once, whichever page signed them in.
    whenFinished(secrets.setValue(SecretKeys::authToken, *m_token), this, [](QFuture<bool> stored) {
        // The session lasts only when the write did not fail, produced a result, and that result
        // is true. A write that finished without a result counts as this run only.
        const bool lasting = !futureFailure(stored) && stored.resultCount() > 0 && stored.result();
        FailureNotices &notices = FailureNotices::instance();
        if (lasting)
            notices.resolve(FailureNotices::Topic::SessionThisRunOnly, keychainSource);
        else
            notices.report(FailureNotices::Topic::SessionThisRunOnly, keychainSource, sessionThisRunOnlyText());
    });
    // Missing fields are stored as "" and 0, which presentText and presentId read back as absent.
    prefs.set(PrefKeys::authUsername, m_username.value_or(QString()));
    prefs.set(PrefKeys::authPhone, m_phone.value_or(QString()));
    prefs.set(PrefKeys::authNickname, m_nickname.value_or(QString()));
    prefs.set(PrefKeys::authAvatarUrl, m_avatarUrl.value_or(QString()));
    prefs.set(PrefKeys::authUserId, m_userId.value_or(0));
    // Without a last-active time, the current time is stored.
    prefs.set(PrefKeys::lastActiveTime, isoLocal(m_lastActiveTime.value_or(Clock::current().now())));
}

void AuthProvider::completeSignIn(const Session &session, bool replaceUserFields)
{
    m_token = session.token;
    // The username and id are always replaced, even with empty values. The phone, nickname and
    // avatar are replaced only when replaceUserFields is set.
    m_username = session.username;
    m_userId = session.id;
    if (replaceUserFields) {
        m_phone = session.phone;
        m_nickname = session.nickname;
        m_avatarUrl = session.avatarUrl;
    }
    // Stored before sync gets the token, and changed is emitted only after both.
    saveToken();
    sync().setToken(m_token);
    sync().downloadAll();
    emit changed();
}

void AuthProvider::finishLoading(const std::shared_ptr<QPromise<bool>> &promise, bool ok)
{
    // Loading is cleared and changed emitted before the promise resolves, so code awaiting the
    // future already sees isLoading false.
    m_isLoading = false;
    emit changed();
    promise->addResult(ok);
    promise->finish();
}

QFuture<bool> AuthProvider::signIn(Operation operation, const QString &address, const QJsonObject &body)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    // A new attempt clears the last error and marks loading before the request goes out.
    m_error.reset();
    m_isLoading = true;
    emit changed();
    whenFinished(m_http->post(address, body), this, [this, operation, promise](const QFuture<HttpResponse> &future) {
        const Outcome outcome = outcomeOf(future);
        const QString fixedText = operation == Operation::login ? loginFailedText
            : operation == Operation::phoneLogin                ? phoneLoginFailedText
                                                                : registerFailedText;
        // Only status 200 counts as success. A 200 whose reply does not parse fails with the
        // operation's fixed text.
        if (outcome.response && outcome.response->status == 200) {
            try {
                const Session session = Session::parse(outcome.response->jsonObject());
                // Password login keeps the phone, nickname and avatar held before. The phone
                // operations take them from the reply.
                completeSignIn(session, operation != Operation::login);
                finishLoading(promise, true);
            } catch (const FormatError &error) {
                qWarning().noquote() << "account: unreadable sign-in reply:" << error.message();
                m_error = fixedText;
                finishLoading(promise, false);
            }
            return;
        }
        if (outcome.response) {
            // 201-299: no success, and not a failure of the request either.
            const std::optional<QString> replyError = errorMember(*outcome.response);
            // Phone login shows the reply's error or its fixed text. Registration shows only the
            // reply's error, if any. Password login sets no error text at all, so it fails with
            // m_error empty.
            if (operation == Operation::phoneLogin)
                m_error = replyError.value_or(phoneLoginFailedText);
            else if (operation == Operation::phoneRegister)
                m_error = replyError;
            finishLoading(promise, false);
            return;
        }
        // Phone login always shows its fixed text on a failed request. The others prefer the error
        // text in the HttpError body.
        const std::optional<QString> replyError = outcome.httpError ? errorMember(outcome.httpError->bodyJson())
                                                                    : std::nullopt;
        if (operation == Operation::phoneLogin)
            m_error = phoneLoginFailedText;
        else
            m_error = replyError.value_or(fixedText);
        finishLoading(promise, false);
    });
    return promise->future();
}

QFuture<bool> AuthProvider::login(const QString &username, const QString &password)
{
    return signIn(Operation::login, ApiConfig::login(),
                  QJsonObject{{QStringLiteral("username"), username}, {QStringLiteral("password"), password}});
}

QFuture<bool> AuthProvider::phoneLogin(const QString &phone, const QString &code)
{
    return signIn(Operation::phoneLogin, ApiConfig::loginPhone(),
                  QJsonObject{{QStringLiteral("phone"), phone}, {QStringLiteral("code"), code}});
}

QFuture<bool> AuthProvider::phoneRegister(const QString &phone, const QString &code,
                                          const std::optional<QString> &username,
                                          const std::optional<QString> &password)
{
    // The optional username and password are sent only when non-empty.
    QJsonObject body{{QStringLiteral("phone"), phone}, {QStringLiteral("code"), code}};
    if (username && !username->isEmpty())
        body.insert(QStringLiteral("username"), *username);
    if (password && !password->isEmpty())
        body.insert(QStringLiteral("password"), *password);
    return signIn(Operation::phoneRegister, ApiConfig::registerPhone(), body);
}

QFuture<std::optional<QString>> AuthProvider::sendSmsCode(const QString &phone)
{
    // While a countdown runs, no request is sent. The result is an empty code, with no change
    // signal.
    if (m_countdown >= 1)
        return QtFuture::makeReadyFuture(std::optional<QString>());
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    m_error.reset();
    emit changed();
    whenFinished(m_http->post(ApiConfig::sendCode(), QJsonObject{{QStringLiteral("phone"), phone}}), this,
                 [this, promise](const QFuture<HttpResponse> &future) {
                     const Outcome outcome = outcomeOf(future);
                     // Stays empty unless a 200 reply holds the member.
                     std::optional<QString> devCode;
                     if (outcome.response && outcome.response->status == 200) {
                         try {
                             const QJsonValue body = outcome.response->json();
                             if (body.isObject())
                                 devCode = authOptionalText(body.toObject(), QStringLiteral("devCode"));
                             // The countdown starts only after a 200 reply whose body reads. An
                             // unreadable body throws before this line, so no countdown starts.
                             m_countdown = smsCountdownSeconds;
                             emit changed();
                             tickCountdown();
                         } catch (const FormatError &error) {
                             qWarning().noquote() << "account: unreadable code reply:" << error.message();
                             devCode.reset();
                             m_error = smsFailedText;
                             emit changed();
                         }
                     } else if (!outcome.response) {
                         // A failed request shows the error text in the HttpError body, else the
                         // fixed text.
                         m_error = (outcome.httpError ? errorMember(outcome.httpError->bodyJson()) : std::nullopt)
                                       .value_or(smsFailedText);
                         emit changed();
                     }
                     // The result is the code the reply held, and empty in every other case.
                     promise->addResult(devCode);
                     promise->finish();
                 });
    return promise->future();
}

void AuthProvider::tickCountdown()
{
    // Guards a custom countdownStep that is not tied to the provider's lifetime. Starting from
    // smsCountdownSeconds, each step takes one off and schedules the next while above zero, so the
    // count ends at zero. A step finding zero already does nothing.
    QPointer<AuthProvider> self(this);
    m_options.countdownStep([self] {
        if (!self || self->m_countdown <= 0)
            return;
        --self->m_countdown;
        emit self->changed();
        if (self->m_countdown > 0)
            self->tickCountdown();
    });
}

QFuture<bool> AuthProvider::qqCallbackLogin(const QJsonObject &result)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    // Every refusal shows the same incomplete-result text. Unlike signIn, this method never sets
    // isLoading.
    const auto refuse = [this, promise] {
        m_error = qqIncompleteText;
        emit changed();
        promise->addResult(false);
        promise->finish();
    };
    Session session;
    try {
        // The QQ result must pass the same rules as a sign-in reply.
        session = Session::parse(result);
    } catch (const FormatError &error) {
        qWarning().noquote() << "account: incomplete QQ sign-in result:" << error.message();
        refuse();
        return promise->future();
    }
    // The token must open the profile before it becomes the session.
    whenFinished(m_http->get(ApiConfig::profile(), bearer(session.token)), this,
                 [this, promise, session, refuse](const QFuture<HttpResponse> &future) {
                     const Outcome outcome = outcomeOf(future);
                     // A failed request or any status other than 200 is refused like an incomplete
                     // result.
                     if (!outcome.response || outcome.response->status != 200) {
                         qWarning() << "account: the QQ sign-in token did not open the profile";
                         refuse();
                         return;
                     }
                     // The QQ result replaces every user field.
                     completeSignIn(session, true);
                     promise->addResult(true);
                     promise->finish();
                 });
    return promise->future();
}

void AuthProvider::fetchProfile()
{
    if (!m_token)
        return;
    // Captured so a reply arriving after logout or another sign-in can be recognised.
    const QString token = *m_token;
    whenFinished(m_http->get(ApiConfig::profile(), bearer(token)), this,
                 [this, token](const QFuture<HttpResponse> &future) {
                     const Outcome outcome = outcomeOf(future);
                     // A profile of a session that ended meanwhile is not taken.
                     if (!outcome.response || outcome.response->status != 200 || m_token != token)
                         return;
                     try {
                         const QJsonValue body = outcome.response->json();
                         if (!body.isObject())
                             return;
                         QJsonObject object = body.toObject();
                         // The profile is read from a "user" object when the reply wraps it there,
                         // else from the reply itself.
                         if (object.value(QLatin1String("user")).isObject())
                             object = object.value(QLatin1String("user")).toObject();
                         const std::optional<QString> nickname = authOptionalText(object, QStringLiteral("nickname"));
                         std::optional<QString> avatarUrl = authOptionalText(object, QStringLiteral("avatar_url"));
                         if (!avatarUrl)
                             avatarUrl = authOptionalText(object, QStringLiteral("avatarUrl"));
                         // Only present values overwrite, and nothing changes if either member has
                         // the wrong type, because both are read before either is assigned.
                         if (nickname)
                             m_nickname = nickname;
                         if (avatarUrl)
                             m_avatarUrl = avatarUrl;
                         saveToken();
                         emit changed();
                     } catch (const FormatError &error) {
                         qWarning().noquote() << "account: unreadable profile reply:" << error.message();
                     }
                 });
}

QFuture<bool> AuthProvider::updateNickname(const QString &nickname)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    m_error.reset();
    m_isLoading = true;
    emit changed();
    // Without a token, the request still goes out with an empty bearer value.
    whenFinished(m_http->put(ApiConfig::profile(), QJsonObject{{QStringLiteral("nickname"), nickname}},
                             bearer(m_token.value_or(QString()))),
                 this, [this, promise](const QFuture<HttpResponse> &future) {
                     const Outcome outcome = outcomeOf(future);
                     if (outcome.response && outcome.response->status == 200) {
                         try {
                             const QJsonValue body = outcome.response->json();
                             const QJsonValue user = body.isObject() ? body.toObject().value(QLatin1String("user"))
                                                                     : QJsonValue();
                             if (user.isObject()) {
                                 // A returned user without a nickname empties the local one. A
                                 // reply with no user object succeeds and leaves the nickname as
                                 // it was.
                                 m_nickname = authOptionalText(user.toObject(), QStringLiteral("nickname"));
                                 saveToken();
                             }
                             finishLoading(promise, true);
                         } catch (const FormatError &error) {
                             qWarning().noquote() << "account: unreadable nickname reply:" << error.message();
                             m_error = nicknameOtherFailureText;
                             finishLoading(promise, false);
                         }
                         return;
                     }
                     // A non-200 reply shows its own error text or the refused text. A failed
                     // request shows the HttpError body's text or the request-failed text. Any
                     // other failure shows the general text.
                     if (outcome.response)
                         m_error = errorMember(*outcome.response).value_or(nicknameRefusedText);
                     else if (outcome.httpError)
                         m_error = errorMember(outcome.httpError->bodyJson()).value_or(nicknameRequestFailedText);
                     else
                         m_error = nicknameOtherFailureText;
                     finishLoading(promise, false);
                 });
    return promise->future();
}

void AuthProvider::logout()
{
    // The in-memory last-active time and any running SMS countdown are kept. saveToken then
    // removes the stored account fields, the last-active time among them.
    m_token.reset();
    m_username.reset();
    m_phone.reset();
    m_nickname.reset();
    m_avatarUrl.reset();
    m_userId.reset();
    // Sync stops using the token before the stores are cleared and changed is emitted.
    sync().setToken(std::nullopt);
    saveToken();
    emit changed();
}
