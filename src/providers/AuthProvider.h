#pragma once

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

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
class AuthProvider : public QObject
{
    Q_OBJECT
public:
    explicit AuthProvider(const SavedSignIn &saved = {}, QObject *parent = nullptr);

    bool isLoggedIn() const { return m_token.has_value() && !m_token->isEmpty(); }
    std::optional<QString> token() const { return m_token; }
    std::optional<QString> username() const { return m_username; }
    std::optional<QString> phone() const { return m_phone; }
    std::optional<QString> nickname() const { return m_nickname; }
    std::optional<QString> avatarUrl() const { return m_avatarUrl; }
    std::optional<int> userId() const { return m_userId; }
    std::optional<QDateTime> lastActiveTime() const { return m_lastActiveTime; }

    // Records activity: the current time under "last_active_time".
    QFuture<void> onAppResumed();

signals:
    void changed();

private:
    std::optional<QString> m_token;
    std::optional<QString> m_username;
    std::optional<QString> m_phone;
    std::optional<QString> m_nickname;
    std::optional<QString> m_avatarUrl;
    std::optional<int> m_userId;
    std::optional<QDateTime> m_lastActiveTime;
};
