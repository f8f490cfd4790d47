#pragma once

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

#include "services/MediaBackends.h"

class QTcpServer;
class UrlOpener;

// A failed QQ sign-in; the message is the text for the learner.
class QqLoginError : public QException
{
public:
    explicit QqLoginError(const QString &message);

    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }
    QqLoginError *clone() const override { return new QqLoginError(*this); }
    void raise() const override { throw *this; }

private:
    QString m_message;
    QByteArray m_what;
};

// QQ sign-in through the backend's sign-in page in the system browser. One
// attempt per object: login() listens on 127.0.0.1 (a free port), opens the
// page with the loopback callback address as "rd", and waits for the browser
// to come back with the token and user or an error code.
//
// The callback address carries a random state; only a request with exactly
// that state and the listener's own Host counts. The listener takes one
// result and then stops listening; it is closed before a failure is passed on.
// Tokens and query strings are never written to the console. The web server
// comes from the media module (MediaModule); without it login() fails with
// unavailableText().
class QqConnectService : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{300000};

    // `opener` (not owned) opens the sign-in page; UrlOpener::current() when null.
    explicit QqConnectService(UrlOpener *opener = nullptr, QObject *parent = nullptr);
    ~QqConnectService() override;

    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // {"token": text, "user": object}, or a failure with a QqLoginError. Only
    // the first call of an object starts an attempt.
    QFuture<QJsonObject> login();

    bool isListening() const;
    // The port of this attempt's listener; 0 before login().
    quint16 port() const { return m_port; }

    static QString errorText(const QString &code);
    // Why QQ sign-in cannot start without a usable media module.
    static QString unavailableText();
    static QByteArray successHtml();
    static QByteArray failureHtml(const QString &message);

private:
    MediaBackends::WebServer::Reply handle(const MediaBackends::WebServer::Request &request);
    // Ends the attempt once; later calls do nothing.
    void succeed(const QJsonObject &result);
    void fail(const QString &message);
    void closeListener();

    UrlOpener *m_opener = nullptr;
    std::chrono::milliseconds m_timeLimit = defaultTimeLimit;
    std::unique_ptr<MediaBackends::WebServer> m_server;
    QPointer<QTcpServer> m_listener;
    QTimer m_limit;
    QString m_state;
    quint16 m_port = 0;
    bool m_started = false;
    std::shared_ptr<QPromise<QJsonObject>> m_promise;
};
