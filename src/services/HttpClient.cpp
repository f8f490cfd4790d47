/*
 * Runs HTTP calls over a QNetworkAccessManager and hands each caller a QFuture that either holds
 * an HttpResponse or fails with an HttpError. The public verbs funnel into start(), which resolves
 * the address, copies the client's or the call's limits into a Pending record and either refuses
 * the call on a later event-loop turn or sends it and lets watch() wire timers and reply signals.
 * Those signals go through abortAs, checkReplySize and onReadyRead. onFinished then removes the
 * Pending, builds the response and finishes the promise exactly once. A mutex-guarded set of live
 * clients lets endAll() end every client's network.
 */
#include "services/HttpClient.h"

#include "utils/JsonValues.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <set>

namespace {

// Every client in the process, for endAll().
QMutex s_clientsGuard;
// Entries are added by the constructor and removed first thing in the destructor, both under
// s_clientsGuard.
std::set<HttpClient *> s_clients;

// QJsonDocument holds only objects and arrays, so a scalar is wrapped in a one-element array and
// the brackets are cut off: 5 gives "[5]" then "5", and "a" gives "[\"a\"]" then "\"a\"".
QByteArray encodeJson(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

// Any 2xx counts, so 204 passes while 304 and 199 fail.
bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// Returns a future that is already finished with the error, for failures found before any Pending
// or request exists.
QFuture<HttpResponse> failedFuture(const HttpError &error)
{
    QPromise<HttpResponse> promise;
    promise.start();
    promise.setException(error);
    promise.finish();
    return promise.future();
}

const QByteArray jsonContentType = QByteArrayLiteral("application/json");

// Names under ".invalid" are reserved never to resolve (RFC 6761).
bool isReservedInvalidHost(QString host)
{
    // A trailing dot (fully qualified form) is dropped so "api.invalid." matches too; both the
    // bare "invalid" and any subdomain of it compare without regard to letter case.
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host.compare(QLatin1String("invalid"), Qt::CaseInsensitive) == 0
        || host.endsWith(QLatin1String(".invalid"), Qt::CaseInsensitive);
}

} // namespace

// The what() text is built once here and kept in m_what, so the pointer it returns lives as long
// as the exception.
FormatError::FormatError(const QString &message)
    : m_message(message)
    , m_what(QStringLiteral("FormatError: %1").arg(message).toUtf8())
{
}

// A linear scan that returns the first match; later duplicates are ignored, and an absent header
// cannot be told from an empty one.
QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QJsonValue HttpResponse::json() const
{
    // A whitespace-only body, as in a 204 reply, gives Null rather than throwing.
    if (body.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Null);
    const std::optional<QJsonValue> value = JsonValues::decode(body);
    if (!value)
        throw FormatError(QStringLiteral("reply body is not JSON"));
    return *value;
}

QJsonObject HttpResponse::jsonObject() const
{
    // json() already throws for non-JSON; a valid array or scalar also throws here.
    const QJsonValue value = json();
    if (!value.isObject())
        throw FormatError(QStringLiteral("reply body is not a JSON object"));
    return value.toObject();
}

// m_what is composed once from kindName(kind) and the message, for what().
HttpError::HttpError(Kind kind, const QString &message, std::optional<HttpResponse> response)
    : m_kind(kind)
    , m_message(message)
    , m_response(std::move(response))
    , m_what(QStringLiteral("HttpError [%1]: %2").arg(kindName(kind), message).toUtf8())
{
}

QJsonValue HttpError::bodyJson() const
{
    // Unlike HttpResponse::json, this never throws: a missing, blank or undecodable body all give
    // Undefined, not Null.
    if (!m_response || m_response->body.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    return JsonValues::decode(m_response->body).value_or(QJsonValue(QJsonValue::Undefined));
}

QString HttpError::kindName(Kind kind)
{
    // Kind::unknown and any value outside the enum both fall through to "unknown".
    switch (kind) {
    case Kind::connectTimeout:
        return QStringLiteral("connectTimeout");
    case Kind::sendTimeout:
        return QStringLiteral("sendTimeout");
    case Kind::receiveTimeout:
        return QStringLiteral("receiveTimeout");
    case Kind::badCertificate:
        return QStringLiteral("badCertificate");
    case Kind::cancelled:
        return QStringLiteral("cancelled");
    case Kind::connectionError:
        return QStringLiteral("connectionError");
    case Kind::badResponse:
        return QStringLiteral("badResponse");
    case Kind::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// One call in flight. Its timers are children of the reply, so they go away
// with it and never fire for a finished call.
struct HttpClient::Pending
{
    // The only way a result reaches the caller; every path must set it and call finish() once.
    QPromise<HttpResponse> promise;
    // Method and address without query, for error messages.
    QString target;
    // Copied from the call's options or the client's settings in start(); zero or less starts no
    // timer.
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds sendTimeout{0};
    std::chrono::milliseconds receiveTimeout{0};
    std::chrono::milliseconds deadline{0};
    // A cap of zero or less means no limit, because checkReplySize and onReadyRead both test `<=
    // 0`.
    qint64 maxReplyBytes = 0;
    // Bytes of a 2xx download body counted so far, including the chunk that trips the cap.
    qint64 written = 0;
    // Children of the reply and null when their time-out is zero; each use checks for null.
    QTimer *deadlineTimer = nullptr;
    QTimer *connectTimer = nullptr;
    QTimer *sendTimer = nullptr;
    QTimer *receiveTimer = nullptr;
    // Compared with `uploaded` in requestSent to tell whether the whole body is already out.
    qint64 bodySize = 0;
    qint64 uploaded = 0;
    // Set on the first sign the connection is up; it decides between connectTimeout and
    // receiveTimeout when a time runs out.
    bool connected = false;
    // Makes onFinished report badCertificate whatever error code Qt gives afterwards.
    bool sslFailed = false;
    // Set once by abortAs, so later aborts are ignored and onFinished reports this kind instead of
    // Qt's cancellation error.
    std::optional<HttpError::Kind> abortedAs;
    QString abortMessage;
    // Downloads only.
    std::unique_ptr<QSaveFile> file;
    // For a download with a non-2xx status, the body is collected here for the HttpError and never
    // goes into the file.
    QByteArray errorBody;
    HttpProgress onProgress;
};

HttpClient::HttpClient(QObject *parent)
    : HttpClient(QUrl(), parent)
{
}

// The manager is a child of this client, so it goes with it unless endNetwork() deletes it first.
HttpClient::HttpClient(const QUrl &baseUrl, QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_baseUrl(baseUrl)
{
    const QMutexLocker locked(&s_clientsGuard);
    s_clients.insert(this);
}

HttpClient::~HttpClient()
{
    {
        // Leaving the registry first means endAll() cannot pick up a client that is being
        // destroyed.
        const QMutexLocker locked(&s_clientsGuard);
        s_clients.erase(this);
    }
    // cancel() aborts the live replies and fails refused calls; failPending() then ends any
    // promise whose reply did not finish during the abort.
    cancel();
    failPending();
}

void HttpClient::failPending()
{
    // abort() normally finishes a reply at once; make sure no future is left open.
    for (auto &[reply, pending] : m_pending) {
        // Disconnecting first keeps a later finished signal from reaching onFinished and finishing
        // the same promise a second time.
        reply->disconnect(this);
        pending->promise.setException(HttpError(HttpError::Kind::cancelled, pending->target));
        pending->promise.finish();
    }
    m_pending.clear();
}

void HttpClient::endNetwork()
{
    cancel();
    failPending();
    // With m_manager null, every later start() refuses the call as cancelled.
    delete std::exchange(m_manager, nullptr);
}

void HttpClient::endAll()
{
    // Pointers are copied under the lock and the lock is released before any client is ended. A
    // continuation of a failed call may destroy another client, which would lock the mutex again
    // in its destructor, and its QPointer then reads null.
    std::vector<QPointer<HttpClient>> clients;
    {
        const QMutexLocker locked(&s_clientsGuard);
        for (HttpClient *client : s_clients)
            clients.emplace_back(client);
    }
    // A call failed here may run on into code that drops another client.
    for (const QPointer<HttpClient> &client : clients) {
        if (client)
            client->endNetwork();
    }
}

void HttpClient::setHeader(const QByteArray &name, const QByteArray &value)
{
    // At most one entry per name: setting "authorization" replaces an earlier "Authorization".
    removeHeader(name);
    m_headers.append({name, value});
}

void HttpClient::removeHeader(const QByteArray &name)
{
    m_headers.removeIf([&](const auto &header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QFuture<HttpResponse> HttpClient::get(const QString &path, const HttpRequestOptions &options)
{
    return start("GET", path, {}, {}, options, nullptr);
}

QFuture<HttpResponse> HttpClient::post(const QString &path, const QJsonValue &body, const HttpRequestOptions &options)
{
    return sendJson("POST", path, body, options);
}

QFuture<HttpResponse> HttpClient::put(const QString &path, const QJsonValue &body, const HttpRequestOptions &options)
{
    return sendJson("PUT", path, body, options);
}

QFuture<HttpResponse> HttpClient::deleteResource(const QString &path, const QJsonValue &body,
                                                 const HttpRequestOptions &options)
{
    return sendJson("DELETE", path, body, options);
}

QFuture<HttpResponse> HttpClient::sendJson(const QByteArray &method, const QString &path, const QJsonValue &body,
                                           const HttpRequestOptions &options)
{
    // Undefined sends no body and no Content-Type, while a Null value sends the text null as JSON.
    if (body.isUndefined())
        return start(method, path, {}, {}, options, nullptr);
    return start(method, path, encodeJson(body), jsonContentType, options, nullptr);
}

QFuture<HttpResponse> HttpClient::sendRaw(const QByteArray &method, const QString &path, const QByteArray &body,
                                          const QByteArray &contentType, const HttpRequestOptions &options)
{
    return start(method, path, body, contentType, options, nullptr);
}

QFuture<HttpResponse> HttpClient::download(const QString &path, const QString &filePath, const HttpProgress &onProgress,
                                           const HttpRequestOptions &options)
{
    auto pending = std::make_unique<Pending>();
    pending->onProgress = onProgress;
    // The folder is created before the file opens; if that fails, the open below fails and the
    // call ends without any request.
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    // QSaveFile writes to a temporary file; only the commit in onFinished replaces filePath.
    pending->file = std::make_unique<QSaveFile>(filePath);
    if (!pending->file->open(QIODevice::WriteOnly)) {
        return failedFuture(
            HttpError(HttpError::Kind::unknown,
                      QStringLiteral("cannot write %1: %2").arg(filePath, pending->file->errorString())));
    }
    return start("GET", path, {}, {}, options, std::move(pending));
}

void HttpClient::cancel()
{
    // Replies are collected first because abort() may emit finished at once, and onFinished then
    // erases entries from m_pending while the loop would still be walking it.
    QList<QNetworkReply *> replies;
    for (const auto &entry : m_pending)
        replies.append(entry.first);
    for (QNetworkReply *reply : replies)
        abortAs(reply, HttpError::Kind::cancelled);
    // Refused calls are swapped out and failed now; their queued single-shot then finds nothing
    // and returns.
    for (const std::unique_ptr<Pending> &refused : std::exchange(m_refused, {}))
        failCall(*refused, HttpError(HttpError::Kind::cancelled, refused->target));
}

QUrl HttpClient::resolve(const QString &path, const QList<std::pair<QString, QString>> &query) const
{
    QUrl url(path);
    if (url.scheme().isEmpty()) {
        // Appended as text: resolving "/sync/upload" against ".../api" would drop "/api".
        QString base = m_baseUrl.toString();
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        const bool needsSlash = !path.isEmpty() && !path.startsWith(QLatin1Char('/'))
            && !path.startsWith(QLatin1Char('?'));
        url = QUrl(base + (needsSlash ? QStringLiteral("/") : QString()) + path);
    }
    if (!query.isEmpty()) {
        // New items are appended to any query already in the path. Each key and value is
        // percent-encoded on its own, so "+" becomes "%2B", and StrictMode keeps setQuery from
        // decoding it again. With "a=1" and ("b", "x y") the result is "a=1&b=x%20y".
        QByteArray encoded = url.query(QUrl::FullyEncoded).toLatin1();
        for (const auto &[key, value] : query) {
            if (!encoded.isEmpty())
                encoded.append('&');
            encoded.append(QUrl::toPercentEncoding(key)).append('=').append(QUrl::toPercentEncoding(value));
        }
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    }
    return url;
}

QNetworkRequest HttpClient::makeRequest(const QUrl &url, const QByteArray &contentType,
                                        const HttpRequestOptions &options) const
{
    QNetworkRequest request(url);
    // HTTP/1.1 only: its per-request signals drive the connect and receive timers.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // Client headers go first and per-call ones after, so a per-call value with the same name
    // replaces the client's.
    for (const auto &[name, value] : m_headers)
        request.setRawHeader(name, value);
    for (const auto &[name, value] : options.headers)
        request.setRawHeader(name, value);
    // A redirect to another host must not carry the session token there.
    if (request.hasRawHeader("Authorization"))
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

QFuture<HttpResponse> HttpClient::start(const QByteArray &method, const QString &path, const QByteArray &body,
                                        const QByteArray &contentType, const HttpRequestOptions &options,
                                        std::unique_ptr<Pending> pending)
{
    const QUrl url = resolve(path, options.query);
    // The query, user info and fragment are stripped so error messages carry only the method and
    // address.
    const QString target = QString::fromLatin1(method) + QLatin1Char(' ')
        + url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    const QString scheme = url.scheme().toLower();
    // Such calls fail before any Pending exists, with a future that is already finished rather
    // than one failed on a later turn.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return failedFuture(HttpError(HttpError::Kind::unknown, QStringLiteral("not an http(s) address: ") + target));

    if (!pending)
        pending = std::make_unique<Pending>();
    pending->target = target;
    pending->bodySize = body.size();
    pending->connectTimeout = options.connectTimeout.value_or(m_connectTimeout);
    // The send time-out has no per-call override.
    pending->sendTimeout = m_sendTimeout;
    pending->receiveTimeout = options.receiveTimeout.value_or(m_receiveTimeout);
    pending->deadline = options.deadline.value_or(m_deadline);
    pending->maxReplyBytes = options.maxReplyBytes.value_or(m_maxReplyBytes);
    // The promise is started before the refuse paths below, so every returned future is running
    // until it is failed or answered.
    pending->promise.start();
    QFuture<HttpResponse> future = pending->promise.future();

    // No lookup, connection or TLS backend (megabytes once loaded) for a
    // name that cannot resolve; the message is the one a failed lookup gives.
    if (isReservedInvalidHost(url.host())) {
        return refuseLater(std::move(pending),
                           HttpError(HttpError::Kind::connectionError,
                                     target + QStringLiteral(": Host ") + url.host() + QStringLiteral(" not found")));
    }

    if (!m_manager)
        return refuseLater(std::move(pending),
                           HttpError(HttpError::Kind::cancelled, target + QStringLiteral(": the app is closing")));

    const QNetworkRequest request = makeRequest(url, contentType, options);
    QNetworkReply *reply = nullptr;
    // A GET or DELETE with a body goes through sendCustomRequest, since the manager's get() and
    // deleteResource() take no body.
    if (method == "GET" && body.isEmpty())
        reply = m_manager->get(request);
    else if (method == "POST")
        reply = m_manager->post(request, body);
    else if (method == "PUT")
        reply = m_manager->put(request, body);
    else if (method == "DELETE" && body.isEmpty())
        reply = m_manager->deleteResource(request);
    else
        reply = m_manager->sendCustomRequest(request, method, body);

    // The raw pointer is taken before ownership moves into m_pending; the map keeps the object
    // alive until onFinished removes it.
    Pending *raw = pending.get();
    // The entry must exist before watch() connects signals whose handlers look the reply up.
    m_pending.emplace(reply, std::move(pending));
    watch(reply, raw);
    return future;
}

QFuture<HttpResponse> HttpClient::refuseLater(std::unique_ptr<Pending> pending, const HttpError &error)
{
    QFuture<HttpResponse> future = pending->promise.future();
    Pending *raw = pending.get();
    m_refused.push_back(std::move(pending));
    // `raw` is only compared against the list here and is used only once it is found, because
    // cancel() may have freed it first.
    QTimer::singleShot(0, this, [this, raw, error] {
        const auto it = std::find_if(m_refused.begin(), m_refused.end(),
                                     [raw](const std::unique_ptr<Pending> &refused) { return refused.get() == raw; });
        // cancel() has ended it already.
        if (it == m_refused.end())
            return;
        // Removing the entry before failCall means a continuation that calls cancel() no longer
        // sees it.
        const std::unique_ptr<Pending> refused = std::move(*it);
        m_refused.erase(it);
        failCall(*refused, error);
    });
    return future;
}

void HttpClient::failCall(Pending &pending, const HttpError &error)
{
    // Discards the temporary file, so the download target stays as it was.
    if (pending.file)
        pending.file->cancelWriting();
    pending.promise.setException(error);
    pending.promise.finish();
}

void HttpClient::watch(QNetworkReply *reply, Pending *pending)
{
    auto makeTimer = [&](std::chrono::milliseconds interval, HttpError::Kind kind) -> QTimer * {
        // A zero or negative interval makes no timer. Only the connect timer and the deadline
        // start here; the send and receive timers start from reply signals.
        if (interval.count() <= 0)
            return nullptr;
        auto *timer = new QTimer(reply);
        timer->setSingleShot(true);
        timer->setInterval(interval);
        connect(timer, &QTimer::timeout, this, [this, reply, kind] { abortAs(reply, kind); });
        return timer;
    };
    pending->connectTimer = makeTimer(pending->connectTimeout, HttpError::Kind::connectTimeout);
    pending->sendTimer = makeTimer(pending->sendTimeout, HttpError::Kind::sendTimeout);
    pending->receiveTimer = makeTimer(pending->receiveTimeout, HttpError::Kind::receiveTimeout);
    if (pending->deadline.count() > 0) {
        pending->deadlineTimer = new QTimer(reply);
        pending->deadlineTimer->setSingleShot(true);
        pending->deadlineTimer->setInterval(pending->deadline);
        connect(pending->deadlineTimer, &QTimer::timeout, this, [this, reply, pending] {
            abortAs(reply, pending->connected ? HttpError::Kind::receiveTimeout : HttpError::Kind::connectTimeout,
                    QStringLiteral("%1: no complete reply within %2 ms")
                        .arg(pending->target)
                        .arg(qint64(pending->deadline.count())));
        });
        pending->deadlineTimer->start();
    }

    // The pending entry outlives every signal below: it is dropped in
    // onFinished, and the reply is only deleted later.
    auto markConnected = [pending] {
        pending->connected = true;
        if (pending->connectTimer)
            pending->connectTimer->stop();
    };
    // Each sign of the reply restarts the receive timer, so it measures pauses between parts
    // rather than the total time.
    auto replyActivity = [pending, markConnected] {
        markConnected();
        if (pending->receiveTimer)
            pending->receiveTimer->start();
    };

    if (pending->connectTimer)
        pending->connectTimer->start();
    // Time spent queued for a free connection does not count against the connect time-out.
    connect(reply, &QNetworkReply::socketStartedConnecting, this, [pending] {
        if (!pending->connected && pending->connectTimer)
            pending->connectTimer->start();
    });
    // For https the connection counts as up once TLS is done; for plain http the first upload,
    // requestSent or reply signal sets it.
    connect(reply, &QNetworkReply::encrypted, this, markConnected);
    // Qt reports the request as sent once its head is written; the reply is
    // only awaited once the whole body is out.
    auto startReceiving = [pending] {
        if (pending->sendTimer)
            pending->sendTimer->stop();
        if (pending->receiveTimer)
            pending->receiveTimer->start();
    };
    connect(reply, &QNetworkReply::uploadProgress, this,
            [pending, markConnected, startReceiving](qint64 sent, qint64 total) {
                // With a body of 1000 bytes, 400 of 1000 restarts the send timer, and 1000 of 1000
                // stops it and starts the receive timer.
                if (sent <= 0)
                    return;
                markConnected();
                pending->uploaded = sent;
                if (sent < total) {
                    if (pending->sendTimer)
                        pending->sendTimer->start();
                } else {
                    startReceiving();
                }
            });
    connect(reply, &QNetworkReply::requestSent, this, [pending, markConnected, startReceiving] {
        markConnected();
        // A call without a body has 0 >= 0, so waiting for the reply starts at once; otherwise the
        // send timer keeps running until uploadProgress reports the end.
        if (pending->uploaded >= pending->bodySize)
            startReceiving();
        else if (pending->sendTimer && !pending->sendTimer->isActive())
            pending->sendTimer->start();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, replyActivity] {
        replyActivity();
        // A reply that announces more than the cap is not waited for.
        bool known = false;
        // With the default cap of 4 MiB, an announced length of 10,000,000 aborts the call before
        // any body is read.
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known)
            checkReplySize(reply, announced);
    });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply, pending, replyActivity](qint64 received, qint64 total) {
                replyActivity();
                // An aborted call may be gone already: nothing of `pending` after it.
                if (!pending->file && checkReplySize(reply, received))
                    return;
                if (!pending->onProgress)
                    return;
                // Progress is reported only for 2xx replies, so an error body never shows up as
                // download progress.
                if (!isSuccess(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()))
                    return;
                // The callback may cancel this client; nothing of `pending` is used after it.
                // Qt reports the received count as the total once a reply of
                // unknown size ends; the server still never said it.
                if (!reply->header(QNetworkRequest::ContentLengthHeader).isValid())
                    total = -1;
                // The copy keeps the callback alive while it runs: if it cancels this client,
                // onFinished frees the Pending that holds the original.
                const HttpProgress callback = pending->onProgress;
                callback(received, total);
            });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, pending, replyActivity] {
        replyActivity();
        // Held in the reply until the end: what it holds counts (after any
        // decompression), not only what came over the wire.
        if (!pending->file && reply->isOpen() && checkReplySize(reply, reply->bytesAvailable()))
            return;
        onReadyRead(reply);
    });
    connect(reply, &QNetworkReply::sslErrors, this, [pending](const QList<QSslError> &) {
        // Not ignored: the handshake fails and the call ends as badCertificate.
        pending->sslFailed = true;
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

void HttpClient::abortAs(QNetworkReply *reply, HttpError::Kind kind, const QString &message)
{
    const auto it = m_pending.find(reply);
    // The first reason wins; a later timer, cancel or size check leaves the recorded kind and
    // message alone.
    if (it == m_pending.end() || it->second->abortedAs)
        return;
    it->second->abortedAs = kind;
    // An empty message keeps any message set before, such as a write failure's, or falls back to
    // the target.
    if (!message.isEmpty())
        it->second->abortMessage = message;
    // abort() may emit finished at once and free the Pending, so nothing touches the entry after
    // this call.
    reply->abort();
}

bool HttpClient::checkReplySize(QNetworkReply *reply, qint64 size)
{
    const auto it = m_pending.find(reply);
    // An unknown or already aborted reply gives false, so repeated checks never abort twice.
    if (it == m_pending.end() || it->second->abortedAs)
        return false;
    const Pending &pending = *it->second;
    // With a cap of 100, a size of 100 passes and 101 aborts the call and returns true.
    if (pending.maxReplyBytes <= 0 || size <= pending.maxReplyBytes)
        return false;
    abortAs(reply, HttpError::Kind::unknown,
            QStringLiteral("%1: the reply is larger than %2 bytes").arg(pending.target).arg(pending.maxReplyBytes));
    return true;
}

void HttpClient::onReadyRead(QNetworkReply *reply)
{
    const auto it = m_pending.find(reply);
    if (it == m_pending.end() || !it->second->file)
        return;
    Pending &pending = *it->second;
    // An aborted reply is closed and has nothing more to give.
    const QByteArray chunk = reply->isOpen() ? reply->readAll() : QByteArray();
    if (chunk.isEmpty())
        return;
    // A non-2xx body is kept in memory for the error and checked against the same cap; it never
    // goes into the file.
    if (!isSuccess(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())) {
        pending.errorBody.append(chunk);
        checkReplySize(reply, pending.errorBody.size());
        return;
    }
    // The count grows before the write, so a chunk that would pass the cap is never written: with
    // cap 1000, written 900 and a 200-byte chunk, 1100 aborts the call and the file stays at 900.
    pending.written += chunk.size();
    if (pending.maxReplyBytes > 0 && pending.written > pending.maxReplyBytes) {
        checkReplySize(reply, pending.written);
        return;
    }
    if (pending.file->write(chunk) != chunk.size()) {
        // The message is stored before abortAs, which is called without one and so keeps it.
        pending.abortMessage = QStringLiteral("cannot write %1: %2")
                                   .arg(pending.file->fileName(), pending.file->errorString());
        abortAs(reply, HttpError::Kind::unknown);
    }
}

void HttpClient::onFinished(QNetworkReply *reply)
{
    // The last chunk is written to the file before the commit below.
    onReadyRead(reply);
    const auto it = m_pending.find(reply);
    if (it == m_pending.end())
        return;
    std::unique_ptr<Pending> pending = std::move(it->second);
    // The entry goes first, so any abortAs or checkReplySize reached from here finds nothing;
    // disconnect stops further signals, and deleteLater is used because this runs inside the
    // reply's own signal.
    m_pending.erase(it);
    reply->disconnect(this);
    reply->deleteLater();
    // The timers live until the reply is deleted later, so they are stopped now to keep them from
    // firing on a finished call.
    for (QTimer *timer : {pending->connectTimer, pending->sendTimer, pending->receiveTimer, pending->deadlineTimer}) {
        if (timer)
            timer->stop();
    }

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    std::optional<HttpResponse> answer;
    // A status means a status line arrived; the response is then built even for failures, so the
    // HttpError carries it.
    if (statusAttribute.isValid()) {
        HttpResponse response;
        response.status = statusAttribute.toInt();
        response.headers = reply->rawHeaderPairs();
        // A download keeps only its error body, which is empty on success, so a 2xx download
        // result has no body.
        if (pending->file)
            response.body = pending->errorBody;
        else if (reply->isOpen())
            response.body = reply->readAll();
        answer = std::move(response);
    }

    auto fail = [&](HttpError::Kind kind, const QString &detail) {
        if (pending->file)
            pending->file->cancelWriting();
        pending->promise.setException(HttpError(kind, detail, answer));
        pending->promise.finish();
    };

    // Reasons are checked in this order: this client's own abort, then a non-2xx status, then Qt's
    // network error, then a missing status, then the file commit.
    if (pending->abortedAs) {
        const QString detail = pending->abortMessage.isEmpty() ? pending->target : pending->abortMessage;
        fail(*pending->abortedAs, detail);
        return;
    }
    if (answer && !isSuccess(answer->status)) {
        fail(HttpError::Kind::badResponse, QStringLiteral("status %1 for %2").arg(answer->status).arg(pending->target));
        return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError) {
        HttpError::Kind kind = HttpError::Kind::unknown;
        switch (error) {
        case QNetworkReply::OperationCanceledError:
            kind = HttpError::Kind::cancelled;
            break;
        case QNetworkReply::SslHandshakeFailedError:
            kind = HttpError::Kind::badCertificate;
            break;
        case QNetworkReply::TimeoutError:
        case QNetworkReply::ProxyTimeoutError:
            // Qt's own time-outs are split by whether the connection was up, the same way the
            // deadline is.
            kind = pending->connected ? HttpError::Kind::receiveTimeout : HttpError::Kind::connectTimeout;
            break;
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::BackgroundRequestNotAllowedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyAuthenticationRequiredError:
        case QNetworkReply::UnknownProxyError:
            kind = HttpError::Kind::connectionError;
            break;
        default:
            break;
        }
        // TLS errors are never ignored, so the handshake fails; this records that cause whatever
        // code Qt reports.
        if (pending->sslFailed)
            kind = HttpError::Kind::badCertificate;
        fail(kind, pending->target + QStringLiteral(": ") + reply->errorString());
        return;
    }
    if (!answer) {
        fail(HttpError::Kind::unknown, QStringLiteral("no HTTP status for ") + pending->target);
        return;
    }
    // Only a successful commit replaces the target file; on failure the reply still travels in the
    // error.
    if (pending->file && !pending->file->commit()) {
        pending->promise.setException(HttpError(
            HttpError::Kind::unknown,
            QStringLiteral("cannot save %1: %2").arg(pending->file->fileName(), pending->file->errorString()), answer));
        pending->promise.finish();
        return;
    }
    pending->promise.addResult(std::move(*answer));
    pending->promise.finish();
}
