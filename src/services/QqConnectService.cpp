/*
 * Runs one QQ sign-in attempt. login() opens a loopback listener, hands it to the media module's
 * web server with handle() as the request callback, opens the backend's sign-in page in the
 * browser, and returns a future fed by a shared promise. handle() answers every request at once.
 * For the one request carrying this attempt's state and Host, it attaches a follow-up that calls
 * succeed() or fail() after the page is sent. succeed(), fail() and the time-limit timer all
 * settle the same promise, and only the first to run has effect; it stops the timer and closes the
 * listener.
 */
#include "services/QqConnectService.h"

#include "services/ApiConfig.h"
#include "services/MediaModule.h"
#include "services/UrlOpener.h"

#include <QDebug>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <array>

namespace {
const QString loopbackHost = QStringLiteral("127.0.0.1");
const QString callbackPath = QStringLiteral("/callback");
const QString genericFailureText = QStringLiteral("QQ 登录失败");
const QString timeoutText = QStringLiteral("授权超时，请重新尝试");
const QString browserFailedText = QStringLiteral("无法打开系统浏览器，请检查默认浏览器设置");
const QString userUnreadableText = QStringLiteral("服务器返回的用户信息无法解析");
const QString userNotObjectText = QStringLiteral("服务器返回的用户信息格式不对");

const QString pageStyle = QStringLiteral(
    "body{font-family:sans-serif;display:flex;justify-content:center;align-items:center;height:100vh;margin:0;"
    "background:#f0f2f5;}.box{text-align:center;padding:40px;background:#fff;border-radius:16px;"
    "box-shadow:0 4px 24px rgba(0,0,0,0.1);}%1h2{color:#333;margin:16px 0 8px;}p{color:#999;font-size:14px;}");

// symbolStyle fills the %1 in pageStyle; title, symbol, heading and paragraph are inserted
// unescaped, so callers pass text already fit for HTML.
QByteArray resultPage(const QString &title, const QString &symbolClass, const QString &symbol, const QString &heading,
                      const QString &paragraph, const QString &symbolStyle)
{
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + title
        + QStringLiteral("</title><style>") + pageStyle.arg(symbolStyle)
        + QStringLiteral("</style></head><body><div class=\"box\"><div class=\"") + symbolClass + QStringLiteral("\">")
        + symbol + QStringLiteral("</div><h2>") + heading + QStringLiteral("</h2><p>") + paragraph
        + QStringLiteral("</p></div></body></html>");
    return html.toUtf8();
}

// 128 random bits, URL-safe.
QString newState()
{
    // Four 32-bit words from the system generator make 16 bytes; base64url without padding turns
    // them into 22 characters that need no escaping in the callback query.
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof(words)));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A query value as a browser form sends it: "+" stands for a space, and a
// plus sign itself comes as "%2B". Values sent with "%20" read the same.
QString formValue(const QUrlQuery &query, const QString &key)
{
    // Takes the still-encoded value so a literal '+' can be told from an encoded '%2B' before
    // decoding; 'a+b%2Bc' becomes 'a b+c'.
    QString encoded = query.queryItemValue(key, QUrl::FullyEncoded);
    encoded.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(encoded.toUtf8());
}

MediaBackends::WebServer::Reply reply(int status, const QByteArray &contentType, const QByteArray &body)
{
    MediaBackends::WebServer::Reply made;
    made.status = status;
    made.contentType = contentType;
    made.body = body;
    return made;
}

MediaBackends::WebServer::Reply page(const QByteArray &html)
{
    return reply(200, QByteArrayLiteral("text/html; charset=utf-8"), html);
}
} // namespace

QqLoginError::QqLoginError(const QString &message)
    : m_message(message)
    , m_what(message.toUtf8())
{
}

QqConnectService::QqConnectService(UrlOpener *opener, QObject *parent)
    : QObject(parent)
    , m_opener(opener)
{
    m_limit.setSingleShot(true);
    // The timer ends a waiting attempt with the timeout text; fail() ignores it if the attempt has
    // already ended.
    connect(&m_limit, &QTimer::timeout, this, [this] { fail(timeoutText); });
}

QqConnectService::~QqConnectService()
{
    closeListener();
    // An attempt still waiting ends as cancelled when its promise goes.
}

// An empty code gives the generic failure and each known code its own text; any other code gives
// the generic text with the code in brackets, e.g. "QQ 登录失败（x）".
QString QqConnectService::errorText(const QString &code)
{
    if (code.isEmpty())
        return genericFailureText;
    if (code == QLatin1String("qq_auth_failed"))
        return QStringLiteral("QQ 授权未完成，请重新尝试");
    if (code == QLatin1String("qq_not_configured"))
        return QStringLiteral("服务器尚未配置 QQ 登录");
    if (code == QLatin1String("qq_token_failed"))
        return QStringLiteral("QQ 授权码换取令牌失败，请重新尝试");
    if (code == QLatin1String("qq_no_token"))
        return QStringLiteral("QQ 未返回访问令牌，请重新尝试");
    if (code == QLatin1String("qq_openid_failed") || code == QLatin1String("qq_no_openid"))
        return QStringLiteral("未能获取 QQ 账号标识，请重新尝试");
    if (code == QLatin1String("qq_server_error"))
        return QStringLiteral("服务器处理登录时出错，请稍后重试");
    return QStringLiteral("QQ 登录失败（") + code + QStringLiteral("）");
}

QByteArray QqConnectService::successHtml()
{
    return resultPage(QStringLiteral("QQ登录成功"), QStringLiteral("check"), QStringLiteral("&#10003;"),
                      QStringLiteral("授权成功"), QStringLiteral("正在返回应用，请稍候..."),
                      QStringLiteral(".check{font-size:48px;color:#12B7F5;}"));
}

QString QqConnectService::unavailableText()
{
    return MediaModule::learnerReason(MediaModule::status()) + QStringLiteral("，无法使用 QQ 登录");
}

QByteArray QqConnectService::failureHtml(const QString &message)
{
    // The message can hold an error code taken from the callback's query, so it is escaped before
    // it goes into the page.
    return resultPage(QStringLiteral("QQ登录失败"), QStringLiteral("cross"), QStringLiteral("&#10007;"),
                      QStringLiteral("授权失败"), message.toHtmlEscaped(),
                      QStringLiteral(".cross{font-size:48px;color:#e57373;}"));
}

bool QqConnectService::isListening() const
{
    return m_listener && m_listener->isListening();
}

QFuture<QJsonObject> QqConnectService::login()
{
    // A second call gets an already failed future with the generic text, whether the first attempt
    // is still waiting or has ended.
    if (m_started)
        return QtFuture::makeExceptionalFuture<QJsonObject>(QqLoginError(genericFailureText));
    m_started = true;

    const MediaBackends::Factory *media = MediaModule::factory();
    if (!media)
        return QtFuture::makeExceptionalFuture<QJsonObject>(QqLoginError(unavailableText()));
    // Port 0 lets the system pick a free loopback port; if listening fails, the listener is
    // deleted here because nothing owns it yet.
    auto *listener = new QTcpServer();
    if (!listener->listen(QHostAddress::LocalHost, 0)) {
        const QString message = listener->errorString();
        delete listener;
        return QtFuture::makeExceptionalFuture<QJsonObject>(QqLoginError(message));
    }
    m_server = media->webServer();
    // The web server owns the listener from here on.
    m_server->serve(listener, [this](const MediaBackends::WebServer::Request &request) { return handle(request); });
    m_listener = listener;
    m_port = listener->serverPort();
    m_state = newState();

    m_promise = std::make_shared<QPromise<QJsonObject>>();
    m_promise->start();
    const QFuture<QJsonObject> future = m_promise->future();

    // Host, port, path and state are joined into the callback, which is then percent-encoded whole
    // so its own '?', ':' and '=' travel inside the rd value.
    const QString callback =
        QStringLiteral("http://%1:%2%3?state=%4").arg(loopbackHost).arg(m_port).arg(callbackPath, m_state);
    const QString address = ApiConfig::qqWebLogin() + QStringLiteral("?rd=")
        + QString::fromLatin1(QUrl::toPercentEncoding(callback));
    UrlOpener &opener = m_opener ? *m_opener : UrlOpener::current();
    // When the browser cannot be opened, the attempt fails at once: the returned future is already
    // failed and the timer never starts.
    if (!opener.open(QUrl(address, QUrl::StrictMode))) {
        fail(browserFailedText);
        return future;
    }
    m_limit.start(m_timeLimit);
    return future;
}

MediaBackends::WebServer::Reply QqConnectService::handle(const MediaBackends::WebServer::Request &request)
{
    // Any other path gets a plain 404 and leaves the attempt running.
    if (request.url.path() != callbackPath)
        return reply(404, QByteArrayLiteral("text/plain"), QByteArrayLiteral("Not Found"));
    const QUrlQuery query(request.url);
    const auto value = [&query](const QString &key) { return formValue(query, key); };
    // Both the state and the Host header must match, so a request to the same port under another
    // host name, e.g. localhost with the port, is treated as foreign.
    const QString expectedHost = loopbackHost + QLatin1Char(':') + QString::number(m_port);
    if (value(QStringLiteral("state")) != m_state || QString::fromLatin1(request.host) != expectedHost) {
        // Another page or program calling the port: answered, but it ends nothing.
        qWarning() << "QQ sign-in: a callback that does not belong to this attempt was ignored";
        return page(failureHtml(genericFailureText));
    }

    const QString token = value(QStringLiteral("token"));
    const QString userText = value(QStringLiteral("user"));
    QString message;
    QJsonObject user;
    // Success needs both a token and a user; if either is missing, the error code decides the
    // text, and an empty code gives the generic failure.
    if (!token.isEmpty() && !userText.isEmpty()) {
        // Wrapped in an array, so that any JSON value parses, not only objects and arrays.
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson('[' + userText.toUtf8() + ']', &parseError);
        // Checking for exactly one element catches text such as "1,2", which parses as two values
        // once wrapped.
        if (parseError.error != QJsonParseError::NoError || document.array().size() != 1)
            message = userUnreadableText;
        else if (!document.array().at(0).isObject())
            message = userNotObjectText;
        else
            user = document.array().at(0).toObject();
    } else {
        message = errorText(value(QStringLiteral("error")));
    }

    // Success and failure both answer with status 200; only the page differs.
    MediaBackends::WebServer::Reply answer = page(message.isEmpty() ? successHtml() : failureHtml(message));
    // The attempt ends once the browser has its page.
    if (message.isEmpty())
        answer.then = [this, result = QJsonObject{{QStringLiteral("token"), token}, {QStringLiteral("user"), user}}] {
            // The result has the shape login() promises: the token text and the parsed user
            // object.
            succeed(result);
        };
    else
        answer.then = [this, message] { fail(message); };
    return answer;
}

void QqConnectService::succeed(const QJsonObject &result)
{
    // A second matching callback, a late timeout or a failure after success returns here without
    // effect.
    if (!m_promise || m_promise->future().isFinished())
        return;
    m_limit.stop();
    closeListener();
    m_promise->addResult(result);
    m_promise->finish();
}

void QqConnectService::fail(const QString &message)
{
    if (!m_promise || m_promise->future().isFinished())
        return;
    m_limit.stop();
    closeListener();
    // Waiters on the future receive a QqLoginError carrying the learner's text.
    m_promise->setException(QqLoginError(message));
    m_promise->finish();
}

void QqConnectService::closeListener()
{
    // Connections already open stay, so a late request still gets its page.
    if (m_listener)
        m_listener->close();
}
