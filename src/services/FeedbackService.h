#pragma once

#include <QDateTime>
#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class HttpClient;

// One feedback as the learner wrote it, in the shape it is kept locally.
struct FeedbackEntry
{
    // The submission time in milliseconds since the epoch, as decimal text.
    QString id;
    // The trimmed nickname, or "匿名用户" when blank.
    QString name;
    QString email;
    QString type;
    QString content;
    // The submission time, local, ISO-8601.
    QString createdAt;
    // The account the learner was signed in to (AuthProvider::accountKey());
    // empty when written signed out. Kept under "account" when set.
    QString account;

    // Trims the fields and stamps the entry with `now`.
    static FeedbackEntry make(const QString &nickname, const QString &email, const QString &type,
                              const QString &content, const QDateTime &now);
    QJsonObject toJson() const;
    // None when `text` is not a JSON object holding the type and content.
    static std::optional<FeedbackEntry> fromJsonText(const QString &text);
};

// Sends feedback to the backend and keeps what could not be sent under the
// preference "feedbacks" (newest first, at most 50). Feedback written while
// signed in keeps its account and is sent again, with a token of that
// account only, once a session of it exists; feedback written signed out is
// only kept. Each call runs on a service of its own that goes away when it
// is done, so a closed page loses nothing.
class FeedbackService : public QObject
{
    Q_OBJECT
public:
    enum class Check { ok, blank, tooLong };

    static constexpr int maxContentLength = 500;
    static constexpr int maxKept = 50;
    static constexpr int resendBatch = 10;
    static constexpr std::chrono::milliseconds timeout{10000};
    static inline const QStringList types{QStringLiteral("建议"), QStringLiteral("问题反馈"),
                                          QStringLiteral("功能请求"), QStringLiteral("其他")};

    // Blank when empty after trimming; too long past 500 UTF-16 units (untrimmed).
    static Check check(const QString &content);

    // Puts the entry's JSON text first in "feedbacks", dropping the oldest
    // past 50.
    static void keep(const FeedbackEntry &entry);
    static QStringList kept();

    // Sends the entry with `token`; without a token, or when the server does
    // not answer 200 with "success" true, keeps it. True when it was sent.
    // Never fails.
    static QFuture<bool> submit(const std::optional<QString> &token, const FeedbackEntry &entry);

    // Sends up to 10 kept entries of `account` with `token` (a session of
    // that account), oldest first, removing each one the server accepted.
    // Entries of other accounts and those written signed out are left alone.
    // An entry the server refused stays and the pass goes on; no connection
    // ends the pass. Gives the number sent; a pass already running makes this
    // one do nothing (0). Never fails.
    static QFuture<int> resendKept(const QString &token, const QString &account);

private:
    enum class Answer { accepted, refused, unreachable };

    explicit FeedbackService(QObject *parent = nullptr);

    QFuture<Answer> send(const QString &token, const FeedbackEntry &entry);
    void resendNext(const QString &token, QStringList queue, int sent, const std::shared_ptr<QPromise<int>> &promise);

    HttpClient *m_client = nullptr;
};
