#pragma once

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// A text that does not have the expected shape: bad JSON, or a reply body
// without the fields a caller needs. Callers raise it when they read a reply.
class FormatError : public QException
{
public:
    explicit FormatError(const QString &message);

    QString message() const { return m_message; }
    // "FormatError: " followed by the message.
    const char *what() const noexcept override { return m_what.constData(); }
    FormatError *clone() const override { return new FormatError(*this); }
    void raise() const override { throw *this; }

private:
    QString m_message;
    QByteArray m_what;
};

// What the server answered: status, headers and the body bytes.
struct HttpResponse
{
    int status = 0;
    HttpHeaders headers;
    QByteArray body;

    // The value of header `name` (any letter case); empty when absent.
    QByteArray header(const QByteArray &name) const;
    // The body decoded as JSON; an empty body is Null. Throws FormatError when
    // the body is not JSON.
    QJsonValue json() const;
    // The body as a JSON object; throws FormatError for anything else.
    QJsonObject jsonObject() const;
};

// A failed request. `kind` says what went wrong; a reply outside 200-299 is
// `badResponse` and keeps the status, headers and body of the reply.
class HttpError : public QException
{
public:
    enum class Kind {
        connectTimeout,
        sendTimeout,
        receiveTimeout,
        badCertificate,
        cancelled,
        connectionError,
        badResponse,
        unknown,
    };

    HttpError(Kind kind, const QString &message, std::optional<HttpResponse> response = std::nullopt);

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    // True when the server answered (a status line arrived).
    bool hasResponse() const { return m_response.has_value(); }
    // The reply's status code; 0 when there was no reply.
    int status() const { return m_response ? m_response->status : 0; }
    QByteArray body() const { return m_response ? m_response->body : QByteArray(); }
    HttpHeaders headers() const { return m_response ? m_response->headers : HttpHeaders(); }
    // The reply body decoded as JSON; Undefined when there is none or it is not JSON.
    QJsonValue bodyJson() const;

    // "HttpError [kind]: message"
    const char *what() const noexcept override { return m_what.constData(); }
    HttpError *clone() const override { return new HttpError(*this); }
    void raise() const override { throw *this; }

    static QString kindName(Kind kind);

private:
    Kind m_kind;
    QString m_message;
    std::optional<HttpResponse> m_response;
    QByteArray m_what;
};

// Per-call settings on top of the client's own.
struct HttpRequestOptions
{
    // Query items, percent-encoded by the client (a "+" stays a plus sign).
    QList<std::pair<QString, QString>> query;
    // Extra headers; a name the client already sends is replaced.
    HttpHeaders headers;
    // Override the client's time-outs for this call; zero means none.
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    // Override the client's deadline for the whole exchange and its cap on
    // the reply body for this call; zero means none.
    std::optional<std::chrono::milliseconds> deadline;
    std::optional<qint64> maxReplyBytes;
};

// Bytes received so far and the total size (-1 when the server did not say).
using HttpProgress = std::function<void(qint64 received, qint64 total)>;

// An HTTP client for the backend, used on the UI thread. Each owner makes its
// own client with its own base address, time-outs and headers.
//
// Every call returns a future that either holds the HttpResponse or fails with
// an HttpError. Any status from 200 to 299 is a success here; callers for whom
// only 200 counts check `status` themselves. A status outside 200-299 fails with
// kind `badResponse`.
//
// Time-outs (zero means none):
// - connect: from the start of a call until the connection is up (TCP, and the
//   TLS handshake for https);
// - send: longest pause while the request body is being written;
// - receive: longest pause from the end of the request to the reply, and
//   between its parts;
// - deadline: the whole exchange, from the start of the call to the last byte
//   of the reply, so a server that drips its reply cannot hold a call for
//   good. It fails as a time-out: `connectTimeout` before the connection was
//   up, `receiveTimeout` after.
//
// Reply size: a reply body larger than the cap (announced by its length, or
// once that many bytes have arrived; for download() the bytes written) ends
// the call at once with kind `unknown`, so a huge or endless reply never
// fills the memory or the disk. Each owner sets the cap and the deadline that
// fit its calls; the defaults bound every call that sets none.
//
// A host under the reserved ".invalid" domain (the backend's placeholder until
// one is configured) never resolves: its calls fail as a failed name lookup
// does (kind `connectionError`, on a later turn of the event loop) without a
// lookup or connection being tried.
//
// Redirects are followed unless they go from https to http; a call carrying an
// "Authorization" header follows them only within the same host and port.
// TLS errors always fail the call (kind `badCertificate`); they are never ignored.
// Header values are never written to the console.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultTimeout{10000};
    static constexpr std::chrono::milliseconds defaultDeadline{60000};
    static constexpr qint64 defaultMaxReplyBytes = 4 * 1024 * 1024;

    explicit HttpClient(QObject *parent = nullptr);
    explicit HttpClient(const QUrl &baseUrl, QObject *parent = nullptr);
    // Pending calls end as `cancelled`.
    ~HttpClient() override;

    // Relative paths ("/sync/upload") are appended to this address as text;
    // a full address ("https://host/x") is used as it is.
    QUrl baseUrl() const { return m_baseUrl; }
    void setBaseUrl(const QUrl &baseUrl) { m_baseUrl = baseUrl; }

    std::chrono::milliseconds connectTimeout() const { return m_connectTimeout; }
    void setConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }
    std::chrono::milliseconds sendTimeout() const { return m_sendTimeout; }
    void setSendTimeout(std::chrono::milliseconds timeout) { m_sendTimeout = timeout; }
    std::chrono::milliseconds receiveTimeout() const { return m_receiveTimeout; }
    void setReceiveTimeout(std::chrono::milliseconds timeout) { m_receiveTimeout = timeout; }
    std::chrono::milliseconds deadline() const { return m_deadline; }
    void setDeadline(std::chrono::milliseconds deadline) { m_deadline = deadline; }
    qint64 maxReplyBytes() const { return m_maxReplyBytes; }
    void setMaxReplyBytes(qint64 bytes) { m_maxReplyBytes = bytes; }

    // A header sent with every call, such as "Authorization".
    void setHeader(const QByteArray &name, const QByteArray &value);
    void removeHeader(const QByteArray &name);

    // JSON calls. An Undefined body sends no body; anything else is sent as
    // JSON with "Content-Type: application/json".
    QFuture<HttpResponse> get(const QString &path, const HttpRequestOptions &options = {});
    QFuture<HttpResponse> post(const QString &path, const QJsonValue &body = QJsonValue(QJsonValue::Undefined),
                               const HttpRequestOptions &options = {});
    QFuture<HttpResponse> put(const QString &path, const QJsonValue &body = QJsonValue(QJsonValue::Undefined),
                              const HttpRequestOptions &options = {});
    QFuture<HttpResponse> deleteResource(const QString &path,
                                         const QJsonValue &body = QJsonValue(QJsonValue::Undefined),
                                         const HttpRequestOptions &options = {});
    QFuture<HttpResponse> sendJson(const QByteArray &method, const QString &path, const QJsonValue &body,
                                   const HttpRequestOptions &options = {});
    // Any method with a body of bytes; `contentType` may be empty.
    QFuture<HttpResponse> sendRaw(const QByteArray &method, const QString &path, const QByteArray &body,
                                  const QByteArray &contentType, const HttpRequestOptions &options = {});

    // GETs `path` into the file `filePath`. The bytes go to a temporary file
    // beside it that replaces `filePath` only when the whole reply arrived with
    // a 2xx status; on failure `filePath` is left as it was. The response holds
    // no body. `onProgress` is called on the UI thread.
    QFuture<HttpResponse> download(const QString &path, const QString &filePath, const HttpProgress &onProgress = {},
                                   const HttpRequestOptions &options = {});

    // Aborts every pending call; each fails with kind `cancelled`.
    void cancel();
    // Ends the client's network: every pending call fails as `cancelled`, Qt's
    // access manager (with its HTTP thread and TLS state) goes now, and every
    // later call fails as `cancelled` too.
    void endNetwork();
    bool isNetworkEnded() const { return m_manager == nullptr; }
    // endNetwork() on every client in the process. For the close, while the
    // application object is still up: an access manager that outlives it
    // tears down without its TLS backend and timers.
    static void endAll();
    int pendingCount() const { return int(m_pending.size() + m_refused.size()); }

    // The full address a call to `path` goes to.
    QUrl resolve(const QString &path, const QList<std::pair<QString, QString>> &query = {}) const;

private:
    struct Pending;

    QFuture<HttpResponse> start(const QByteArray &method, const QString &path, const QByteArray &body,
                                const QByteArray &contentType, const HttpRequestOptions &options,
                                std::unique_ptr<Pending> pending);
    QNetworkRequest makeRequest(const QUrl &url, const QByteArray &contentType,
                                const HttpRequestOptions &options) const;
    QFuture<HttpResponse> refuseLater(std::unique_ptr<Pending> pending, const HttpError &error);
    static void failCall(Pending &pending, const HttpError &error);
    // Fails every call still pending, without waiting for its reply.
    void failPending();
    void watch(QNetworkReply *reply, Pending *pending);
    void abortAs(QNetworkReply *reply, HttpError::Kind kind, const QString &message = {});
    // Ends the call when `size` bytes of reply body are more than its cap;
    // true when it did (the call's pending entry may be gone then).
    bool checkReplySize(QNetworkReply *reply, qint64 size);
    void onReadyRead(QNetworkReply *reply);
    void onFinished(QNetworkReply *reply);

    QNetworkAccessManager *m_manager = nullptr;
    QUrl m_baseUrl;
    std::chrono::milliseconds m_connectTimeout = defaultTimeout;
    std::chrono::milliseconds m_sendTimeout{0};
    std::chrono::milliseconds m_receiveTimeout = defaultTimeout;
    std::chrono::milliseconds m_deadline = defaultDeadline;
    qint64 m_maxReplyBytes = defaultMaxReplyBytes;
    HttpHeaders m_headers;
    std::map<QNetworkReply *, std::unique_ptr<Pending>> m_pending;
    // Calls refused without a request, failed on the next turn of the event
    // loop as a request that fails is.
    std::vector<std::unique_ptr<Pending>> m_refused;
};
