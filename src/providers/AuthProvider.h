#pragma once

#include <QDateTime>
#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QPromise>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class HttpClient;
class SyncService;

// The sign-in values that start-up reads from the stores before the home
// screen exists; each may be absent.
struct SavedSignIn
{
    std::optional<QString> token;
    std::optional<QString> username;
    std::optional<QString> phone;
    std::optional<QString> nickname;
    std::optional<QString> avatarUrl;
    std::optional<int> userId;
    std::optional<QDateTime> lastActive;
};

// Root state holder of the learner's account. Takes the saved values over
// only when the saved token is present and not empty.
//
// The token lives only in the secret store; the other six values are
// preferences. They are written together or not at all, and only a
// successful call changes them. The token, passwords and codes are never
// written to the console.
class AuthProvider : public QObject
{
    Q_OBJECT
public:
    // Runs `step` once, one second later.
    using CountdownStep = std::function<void(std::function<void()> step)>;

    struct Options
    {
        // The sync service that gets the token; the app's one when null.
        SyncService *sync = nullptr;
        // The countdown's one-second delay; a one-shot timer when empty.
        CountdownStep countdownStep;
    };

    static constexpr int smsCountdownSeconds = 60;
    // A session idle for more whole days than this is ended at start.
    static constexpr int maxIdleDays = 30;

    explicit AuthProvider(const SavedSignIn &saved = {}, QObject *parent = nullptr);
    AuthProvider(const SavedSignIn &saved, const Options &options, QObject *parent = nullptr);
    ~AuthProvider() override;

    bool isLoggedIn() const { return m_token.has_value() && !m_token->isEmpty(); }
    std::optional<QString> token() const { return m_token; }
    std::optional<QString> username() const { return m_username; }
    std::optional<QString> phone() const { return m_phone; }
    std::optional<QString> nickname() const { return m_nickname; }
    std::optional<QString> avatarUrl() const { return m_avatarUrl; }
    std::optional<int> userId() const { return m_userId; }
    std::optional<QDateTime> lastActiveTime() const { return m_lastActiveTime; }
    // Names the account of the session for what is kept per account (kept
    // feedback): "id:<user id>", else "user:<user name>", else
    // "phone:<number>"; empty when signed out or when the session names none.
    QString accountKey() const;
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> error() const { return m_error; }
    int countdown() const { return m_countdown; }

    // Replaces the countdown's one-second delay (tests fire the steps by hand).
    void setCountdownStep(CountdownStep step) { m_options.countdownStep = std::move(step); }

    // Account sign-in with the user name (trimmed by the page) and the password as typed.
    QFuture<bool> login(const QString &username, const QString &password);
    QFuture<bool> phoneLogin(const QString &phone, const QString &code);
    // Asks for an SMS code; the development code of the reply, if any. Does
    // nothing while the countdown runs.
    QFuture<std::optional<QString>> sendSmsCode(const QString &phone);
    // The user name and password are sent only when given and not empty.
    QFuture<bool> phoneRegister(const QString &phone, const QString &code, const std::optional<QString> &username,
                                const std::optional<QString> &password);
    // Takes the result of a QQ sign-in ({"token", "user"}); the token must
    // open the profile before anything is stored.
    QFuture<bool> qqCallbackLogin(const QJsonObject &result);
    QFuture<bool> updateNickname(const QString &nickname);
    void logout();

    // Told once (FailureNotices) when a sign-in's session could not be put
    // into a keychain and so ends with this run.
    static QString sessionThisRunOnlyText();

    // Records activity: the current time under "last_active_time".
    QFuture<void> onAppResumed();

signals:
    void changed();

private:
    struct Session;
    enum class Operation { login, phoneLogin, phoneRegister, qq };

    void loadToken();
    void touchLastActive();
    void saveToken();
    void fetchProfile();
    // Takes a parsed session over, stores it, hands the token to the sync
    // and starts one download.
    void completeSignIn(const Session &session, bool replaceUserFields);
    QFuture<bool> signIn(Operation operation, const QString &address, const QJsonObject &body);
    void finishLoading(const std::shared_ptr<QPromise<bool>> &promise, bool ok);
    void tickCountdown();

    SyncService &sync() const;

    Options m_options;
    std::unique_ptr<HttpClient> m_http;
    std::optional<QString> m_token;
    std::optional<QString> m_username;
    std::optional<QString> m_phone;
    std::optional<QString> m_nickname;
    std::optional<QString> m_avatarUrl;
    std::optional<int> m_userId;
    std::optional<QDateTime> m_lastActiveTime;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    int m_countdown = 0;
};
