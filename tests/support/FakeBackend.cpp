/*
 * Implements the scripted test server. QHttpServer's missing handler passes every request to
 * handle(), which records it, picks a reply from the routes newest first, and parks the reply with
 * its responder in m_held under a fresh id. respond() takes the entry out and writes the reply in
 * one piece, chunked, dripped by a timer, or cut short, or it aborts the socket. A reply that
 * never answers stays held until destruction. The FakeReply builders return changed copies so they
 * chain, and SilentServer only accepts connections.
 */
#include "support/FakeBackend.h"

#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>
#include <QTimer>

namespace {

// The text is upper case, as on() stores route methods, so the two compare equal. Any other method
// records as "UNKNOWN", which only a route with an empty method matches.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Connect:
        return "CONNECT";
    case QHttpServerRequest::Method::Trace:
        return "TRACE";
    default:
        break;
    }
    return "UNKNOWN";
}

QByteArray readCertFile(const QString &name)
{
    // The test certificate sits beside this file in the source tree.
    const QString path = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/certs/") + name;
    QFile file(path);
    // An unreadable file gives empty bytes, so the certificate or key comes out null and the
    // constructor warns.
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "fake backend: cannot read" << path;
        return {};
    }
    return file.readAll();
}

} // namespace

QByteArray FakeRequest::header(const QByteArray &name) const
{
    // The first header with that name wins when a name repeats, and a header present with an empty
    // value looks the same as a missing one.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString FakeRequest::queryValue(const QString &key) const
{
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

QJsonValue FakeRequest::json() const
{
    QJsonParseError error{};
    // The brackets let a bare scalar body parse, such as 5 or "hi", which becomes ["hi"] with
    // element 0 returned. An empty body gives "[]" with size 0, and "1,2" gives two elements, so
    // both return Undefined.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + body + QByteArray("]"), &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return document.array().at(0);
}

FakeReply FakeReply::json(const QJsonValue &body, int status)
{
    FakeReply reply;
    reply.status = status;
    reply.contentType = QByteArrayLiteral("application/json");
    if (body.isObject()) {
        reply.body = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    } else if (body.isArray()) {
        reply.body = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    } else {
        // A QJsonDocument holds only an object or array, so a scalar is wrapped, serialised and
        // has its brackets stripped: true becomes "[true]", then "true".
        const QByteArray wrapped = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact);
        reply.body = wrapped.mid(1, wrapped.size() - 2);
    }
    return reply;
}

FakeReply FakeReply::raw(const QByteArray &body, int status, const QByteArray &contentType)
{
    FakeReply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

FakeReply FakeReply::empty(int status)
{
    FakeReply reply;
    reply.status = status;
    return reply;
}

FakeReply FakeReply::never()
{
    FakeReply reply;
    // The request stays in m_held and counts in heldCount() until the backend is destroyed.
    reply.answers = false;
    return reply;
}

FakeReply FakeReply::drop()
{
    FakeReply reply;
    reply.drops = true;
    return reply;
}

FakeReply FakeReply::cutOff(qsizetype bytes) const
{
    // Each builder changes a copy, so calls chain, as in FakeReply::json(x).after(100).cutOff(10).
    FakeReply copy = *this;
    copy.cutAfter = bytes;
    return copy;
}

FakeReply FakeReply::after(int ms) const
{
    FakeReply copy = *this;
    copy.delayMs = ms;
    return copy;
}

FakeReply FakeReply::withHeader(const QByteArray &name, const QByteArray &value) const
{
    FakeReply copy = *this;
    copy.headers.append({name, value});
    return copy;
}

FakeReply FakeReply::dripping(int everyMs) const
{
    FakeReply copy = *this;
    copy.dripEveryMs = everyMs;
    return copy;
}

FakeReply FakeReply::withoutLength() const
{
    FakeReply copy = *this;
    copy.sendsLength = false;
    return copy;
}

FakeBackend::FakeBackend(Tls tls, QObject *parent)
    : QObject(parent)
    , m_tls(tls == Tls::selfSigned)
{
    // The default answer names the request, e.g. 404 with "no fake route for GET /api/x".
    m_unmatched = [](const FakeRequest &request) {
        return FakeReply::json(
            QJsonObject{
                {QStringLiteral("error"),
                 QStringLiteral("no fake route for %1 %2").arg(QString::fromLatin1(request.method), request.path)}},
            404);
    };
    // Every request goes through the missing handler: it can hold the responder
    // and answer later, which is what delays and silences need.
    m_server.setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        handle(request, std::move(responder));
    });
    if (m_tls) {
        const QSslCertificate certificate(readCertFile(QStringLiteral("fake-backend.crt")), QSsl::Pem);
        const QSslKey key(readCertFile(QStringLiteral("fake-backend.key")), QSsl::Rsa, QSsl::Pem);
        if (certificate.isNull() || key.isNull())
            qWarning() << "fake backend: the test certificate or key did not load";
        m_server.sslSetup(certificate, key);
    }
    // Port 0 lets the system pick a free port. On failure listen() gives 0, and every address
    // built afterwards carries port 0.
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        qWarning() << "fake backend: could not listen on 127.0.0.1";
}

FakeBackend::~FakeBackend()
{
    // Clearing first destroys the held responders while the server and its sockets still exist.
    m_held.clear();
}

QUrl FakeBackend::rootUrl() const
{
    QUrl url;
    url.setScheme(m_tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    return url;
}

QUrl FakeBackend::baseUrl() const
{
    QUrl url = rootUrl();
    url.setPath(QStringLiteral("/api"));
    return url;
}

QString FakeBackend::url(const QString &path) const
{
    return rootUrl().toString() + path;
}

void FakeBackend::on(const QByteArray &method, const QString &path, const FakeReply &reply)
{
    // The reply is captured by value and the same copy answers every matching request.
    on(method, path, [reply](const FakeRequest &) { return reply; });
}

void FakeBackend::on(const QByteArray &method, const QString &path, Handler handler)
{
    // Routes are only appended, and handle() scans from the end, so a later route for the same
    // method and path hides an earlier one.
    m_routes.append({method.toUpper(), path, std::move(handler)});
}

void FakeBackend::onUnmatched(Handler handler)
{
    m_unmatched = std::move(handler);
}

void FakeBackend::clearRoutes()
{
    m_routes.clear();
}

FakeRequest FakeBackend::lastRequest() const
{
    return m_requests.isEmpty() ? FakeRequest() : m_requests.constLast();
}

QList<FakeRequest> FakeBackend::requestsTo(const QString &path) const
{
    QList<FakeRequest> matching;
    for (const FakeRequest &request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

bool FakeBackend::waitForRequests(int count, int timeoutMs) const
{
    // The count is the total recorded since the last clearRequests(), so with 2 already recorded,
    // a count of 3 waits for one more.
    return waitUntil([this, count] { return requestCount() >= count; }, timeoutMs);
}

void FakeBackend::serveFeedback(const FakeReply &reply)
{
    on("POST", QStringLiteral("/api/feedback"), reply);
}

FakeReply FakeBackend::feedbackAccepted()
{
    return FakeReply::json(QJsonObject{{QStringLiteral("success"), true}});
}

QString FakeBackend::serveArchive(const QString &path, const QByteArray &bytes, bool withLength)
{
    FakeReply reply = FakeReply::raw(bytes, 200, QByteArrayLiteral("application/zip"));
    // Without a length the archive goes out chunked, so the client sees no total size.
    if (!withLength)
        reply = reply.withoutLength();
    on("GET", path, reply);
    return url(path);
}

QJsonObject FakeBackend::defaultUser()
{
    return QJsonObject{{QStringLiteral("id"), 42},
                       {QStringLiteral("username"), QStringLiteral("lanxu")},
                       {QStringLiteral("phone"), QStringLiteral("13800138000")},
                       {QStringLiteral("nickname"), QStringLiteral("岚序")},
                       {QStringLiteral("avatar_url"), QStringLiteral("https://example.invalid/a.png")}};
}

QJsonObject FakeBackend::signInReply(const QString &token, const QJsonObject &user)
{
    return QJsonObject{{QStringLiteral("token"), token}, {QStringLiteral("user"), user}};
}

void FakeBackend::serveAccounts(const QString &token, const QJsonObject &user, const QString &devCode)
{
    // One reply object serves all three sign-in and registration routes.
    const FakeReply signedIn = FakeReply::json(signInReply(token, user));
    on("POST", QStringLiteral("/api/auth/login"), signedIn);
    on("POST", QStringLiteral("/api/auth/login-phone"), signedIn);
    on("POST", QStringLiteral("/api/auth/register-phone"), signedIn);
    QJsonObject codeReply{{QStringLiteral("success"), true}};
    if (!devCode.isEmpty())
        codeReply.insert(QStringLiteral("devCode"), devCode);
    on("POST", QStringLiteral("/api/auth/send-code"), FakeReply::json(codeReply));
    on("GET", QStringLiteral("/api/auth/profile"), FakeReply::json(QJsonObject{{QStringLiteral("user"), user}}));
    on("PUT", QStringLiteral("/api/auth/profile"), [user](const FakeRequest &request) {
        QJsonObject changed = user;
        // If the sent body has no "nickname", value() is Undefined, and inserting Undefined
        // removes the key, so the returned user then has no nickname.
        changed.insert(QStringLiteral("nickname"), request.json().toObject().value(QLatin1String("nickname")));
        return FakeReply::json(QJsonObject{{QStringLiteral("user"), changed}});
    });
}

void FakeBackend::serveQqLogin(const QString &token, const QJsonObject &user, const QString &error,
                               const std::optional<QString> &userText)
{
    // `userText` is used as given, which lets a test send user text that is not valid JSON.
    const QString userJson = userText.value_or(QString::fromUtf8(QJsonDocument(user).toJson(QJsonDocument::Compact)));
    on("GET", QStringLiteral("/api/auth/qq/login"), [token, userJson, error](const FakeRequest &request) {
        QString target = request.queryValue(QStringLiteral("rd"));
        const auto encoded = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
        if (!error.isEmpty())
            target += QStringLiteral("&error=") + encoded(error);
        else
            target += QStringLiteral("&token=") + encoded(token) + QStringLiteral("&user=") + encoded(userJson);
        return FakeReply::empty(302).withHeader(QByteArrayLiteral("Location"), target.toUtf8());
    });
}

QUrl FakeBackend::refusedUrl()
{
    // Take a free port and close it again; nothing else binds it this soon.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port);
    return url;
}

void FakeBackend::handle(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    // Each request is recorded before a route is picked, so unmatched, dropped and never-answered
    // requests all count.
    FakeRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = request.url().path();
    recorded.query = request.query();
    recorded.headers = request.headers();
    recorded.body = request.body();
    m_requests.append(recorded);

    Handler handler = m_unmatched;
    for (auto it = m_routes.crbegin(); it != m_routes.crend(); ++it) {
        // An empty route method matches any method, and the path must match whole, without the
        // query.
        if ((it->method.isEmpty() || it->method == recorded.method) && it->path == recorded.path) {
            handler = it->handler;
            break;
        }
    }
    const FakeReply reply = handler(recorded);

    const int id = m_nextId++;
    Held held;
    // Every reply, even an immediate one, is parked under its id so a delay timer or respond() can
    // find it later. The move-only responder goes on the heap to outlive this call.
    held.responder = std::make_unique<QHttpServerResponder>(std::move(responder));
    // A QPointer turns null once the socket is deleted, which respond() and the drip timer check.
    held.socket = held.responder->socket();
    held.reply = reply;
    m_held.emplace(id, std::move(held));
    if (!reply.answers)
        return;
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, [this, id] { respond(id); });
    else
        respond(id);
}

void FakeBackend::respond(int id)
{
    const auto it = m_held.find(id);
    if (it == m_held.end())
        return;
    // The entry is taken out of m_held, so it ends with this call unless the drip path puts it
    // back.
    Held held = std::move(it->second);
    m_held.erase(it);
    // The client may have given up meanwhile; its socket is then gone or going.
    if (!held.socket || held.socket->state() != QAbstractSocket::ConnectedState)
        return;

    const FakeReply &reply = held.reply;
    if (reply.drops) {
        // abort() drops the connection at once with nothing written.
        held.socket->abort();
        return;
    }
    QHttpServerResponder &responder = *held.responder;
    // The status is cast straight from the int, so any code a test chose is written.
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    if (!reply.contentType.isEmpty())
        responder.writeHeader(QByteArrayLiteral("Content-Type"), reply.contentType);
    for (const auto &[name, value] : reply.headers)
        responder.writeHeader(name, value);
    if (!reply.sendsLength) {
        // Two chunks, so the client sees progress without a total.
        responder.writeHeader(QByteArrayLiteral("Transfer-Encoding"), QByteArrayLiteral("chunked"));
        QByteArray chunked;
        // A 10-byte body becomes "a\r\n" plus 5 bytes, wait, the halves are 5 bytes each: "5\r\n<5
        // bytes>\r\n" twice, then "0\r\n\r\n". An empty body sends only the terminator.
        const qsizetype half = reply.body.size() / 2;
        for (const QByteArray &part : {reply.body.left(half), reply.body.mid(half)}) {
            if (!part.isEmpty())
                chunked += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
        }
        chunked += "0\r\n\r\n";
        responder.writeBody(chunked);
        return;
    }
    // The length always names the whole body, so a dripped or cut reply announces more than has
    // arrived so far.
    responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(reply.body.size()));
    if (reply.dripEveryMs && !reply.body.isEmpty()) {
        // Kept with the held ones, so the responder goes before its socket.
        responder.writeBody(reply.body.left(1));
        // The timer belongs to the socket and is deleted with it. Putting the entry back keeps the
        // responder alive and counted in heldCount().
        auto *drip = new QTimer(held.socket.data());
        drip->setInterval(*reply.dripEveryMs);
        const QPointer<QTcpSocket> socket = held.socket;
        const QByteArray body = reply.body;
        m_held.emplace(id, std::move(held));
        connect(drip, &QTimer::timeout, this, [this, id, drip, socket, body, sent = qsizetype(1)]() mutable {
            const auto dripping = m_held.find(id);
            // Dripping stops when the entry was cleared, as at destruction, or the client went
            // away.
            if (dripping == m_held.end() || !socket || socket->state() != QAbstractSocket::ConnectedState) {
                drip->stop();
                return;
            }
            dripping->second.responder->writeBody(body.mid(sent, 1));
            // With 5 bytes every 100 ms, the first goes out at once and the other 4 over about 400
            // ms. After the last byte the entry is erased, releasing the responder.
            if (++sent >= body.size()) {
                drip->stop();
                m_held.erase(dripping);
            }
        });
        drip->start();
        return;
    }
    // This tests whether the optional is set, so cutOff(0) still cuts: nothing of the body is sent
    // before the disconnect.
    if (reply.cutAfter) {
        responder.writeBody(reply.body.left(*reply.cutAfter));
        held.socket->flush();
        held.socket->disconnectFromHost();
        return;
    }
    responder.writeBody(reply.body);
}

SilentServer::SilentServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // The loop takes every pending connection, since several can arrive before one signal is
        // handled.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // Owned by the server; nothing is read, so the peer's data piles up.
            socket->setReadBufferSize(1);
            ++m_connections;
        }
    });
    // Port 0 picks a free port. If listening fails, port() and url() carry port 0.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qWarning() << "silent server: could not listen on 127.0.0.1";
}

QUrl SilentServer::url(const QString &scheme) const
{
    QUrl url;
    url.setScheme(scheme);
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    return url;
}
