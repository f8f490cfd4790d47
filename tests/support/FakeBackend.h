#pragma once

#include <QByteArray>
#include <QHttpServer>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QHttpServerResponder;
class QTcpSocket;

// One request as the fake backend received it.
struct FakeRequest
{
    QByteArray method;
    QString path;
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Header value by name in any letter case; empty when absent.
    QByteArray header(const QByteArray &name) const;
    // Query value, fully decoded.
    QString queryValue(const QString &key) const;
    // The body as JSON; Undefined when it is not JSON.
    QJsonValue json() const;
};

// How the fake backend answers one request.
struct FakeReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    // False: the request is held open and never answered.
    bool answers = true;
    // Instead of answering, the connection is closed.
    bool drops = false;
    // When set, only this many bytes of the body are sent (the header still
    // announces the whole body), then the connection is closed.
    std::optional<qsizetype> cutAfter;

    static FakeReply json(const QJsonValue &body, int status = 200);
    static FakeReply raw(const QByteArray &body, int status = 200,
                         const QByteArray &contentType = QByteArrayLiteral("application/octet-stream"));
    // A status with an empty body.
    static FakeReply empty(int status);
    static FakeReply never();
    // Reads the request, then closes the connection without a word.
    static FakeReply drop();

    // The same reply, cut off after `bytes` bytes of its body.
    FakeReply cutOff(qsizetype bytes) const;

    FakeReply after(int ms) const;
    FakeReply withHeader(const QByteArray &name, const QByteArray &value) const;

    // False: the body goes out chunked, without a Content-Length, so the
    // client does not know the size ahead.
    bool sendsLength = true;
    FakeReply withoutLength() const;

    // When set, the status and headers go out at once and the body one byte
    // every so many milliseconds, as a server that drips its reply: no pause
    // is long, yet the reply takes as long as the body has bytes.
    std::optional<int> dripEveryMs;
    FakeReply dripping(int everyMs) const;
};

// A scripted HTTP server on 127.0.0.1 (a free port) for tests of backend calls.
// Routes match the method (empty for any) and the whole path, such as
// "/api/sync/upload"; the last matching script added wins. Requests no route
// matches get 404 with an "error" text. Every request is recorded.
// With Tls::selfSigned it serves https with a self-signed certificate, which a
// client must refuse.
class FakeBackend : public QObject
{
    Q_OBJECT
public:
    enum class Tls { none, selfSigned };
    using Handler = std::function<FakeReply(const FakeRequest &)>;

    explicit FakeBackend(Tls tls = Tls::none, QObject *parent = nullptr);
    ~FakeBackend() override;

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" ("https" with TLS).
    QUrl rootUrl() const;
    // rootUrl() + "/api", the same shape as the app's backend address.
    QUrl baseUrl() const;
    // rootUrl() + `path`, as text.
    QString url(const QString &path) const;

    void on(const QByteArray &method, const QString &path, const FakeReply &reply);
    void on(const QByteArray &method, const QString &path, Handler handler);
    // The answer for requests no route matches.
    void onUnmatched(Handler handler);
    void clearRoutes();

    QList<FakeRequest> requests() const { return m_requests; }
    int requestCount() const { return int(m_requests.size()); }
    // The latest request; an empty one when there is none.
    FakeRequest lastRequest() const;
    QList<FakeRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }
    // Runs the event loop until `count` requests arrived in all.
    bool waitForRequests(int count, int timeoutMs = 5000) const;
    // Requests held open (never answered, still delayed or still dripping).
    int heldCount() const { return int(m_held.size()); }

    // Feedback and the update archive.
    // Answers POST "/api/feedback" with `reply` ({"success": true} by default).
    void serveFeedback(const FakeReply &reply = feedbackAccepted());
    static FakeReply feedbackAccepted();
    // Serves `bytes` as a file under GET `path`, with or without a length;
    // gives its full address.
    QString serveArchive(const QString &path, const QByteArray &bytes, bool withLength = true);

    // Accounts. serveAccounts() answers the six account routes as a working
    // backend would: every sign-in and registration with signInReply(token,
    // user), the code request with `devCode` (left out when empty), the
    // profile with `user` and a nickname change with the nickname sent.
    void serveAccounts(const QString &token = defaultToken(), const QJsonObject &user = defaultUser(),
                       const QString &devCode = {});
    static QString defaultToken() { return QStringLiteral("tok-account-1"); }
    static QJsonObject defaultUser();
    static QJsonObject signInReply(const QString &token, const QJsonObject &user);
    // The QQ sign-in page, GET "/api/auth/qq/login": answers 302 to its "rd"
    // address with "&token=…&user=…" (the user as JSON text) added, or with
    // "&error=<code>" when `error` is not empty. `userText` replaces the JSON
    // of `user` when set.
    void serveQqLogin(const QString &token, const QJsonObject &user, const QString &error = {},
                      const std::optional<QString> &userText = std::nullopt);

    // An address on 127.0.0.1 where nothing listens: connecting is refused.
    static QUrl refusedUrl();

private:
    struct Route
    {
        QByteArray method;
        QString path;
        Handler handler;
    };
    struct Held
    {
        std::unique_ptr<QHttpServerResponder> responder;
        QPointer<QTcpSocket> socket;
        FakeReply reply;
    };

    void handle(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    void respond(int id);

    QHttpServer m_server;
    bool m_tls = false;
    quint16 m_port = 0;
    QList<Route> m_routes;
    Handler m_unmatched;
    QList<FakeRequest> m_requests;
    // After m_server: held responders go first, while their sockets exist.
    std::map<int, Held> m_held;
    int m_nextId = 0;
};

// Accepts TCP connections on 127.0.0.1 and never reads or writes: an https
// client never finishes its handshake, an http client never hears back, and a
// large request body stops moving once the socket buffers are full.
class SilentServer : public QObject
{
    Q_OBJECT
public:
    explicit SilentServer(QObject *parent = nullptr);

    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString &scheme) const;
    int connectionCount() const { return m_connections; }

private:
    QTcpServer m_server;
    int m_connections = 0;
};
