/*
 * Turns a failed call's exception into a text for the user. friendlyError picks a message from the
 * reply body, then the HTTP status, then the failure kind, and describeError strips a prefix from
 * what(). The exception_ptr overloads rethrow to get at the exception. The std::exception
 * overloads first look inside a QUnhandledException by recursing on its inner pointer, so both
 * entry points end in the same checks.
 */
#include "services/ErrorText.h"

#include "services/HttpClient.h"

#include <QJsonObject>
#include <QUnhandledException>

namespace {

// Qt wraps exceptions that are not QExceptions thrown in a worker thread.
std::exception_ptr unwrapped(const std::exception &error)
{
    // A null result, for any other exception or for a wrapper that holds nothing, makes the
    // callers go on with the exception as it is.
    if (const auto *unhandled = dynamic_cast<const QUnhandledException *>(&error))
        return unhandled->exception();
    return nullptr;
}

QString textForStatus(int status)
{
    switch (status) {
    case 404:
        return QStringLiteral("该功能服务端暂未开放");
    case 401:
        return QStringLiteral("登录已过期，请重新登录");
    case 403:
        return QStringLiteral("没有访问权限");
    default:
        break;
    }
    // Checked only after the fixed codes, so 500 and 503 both get the busy text. A status such as
    // 400 gives an empty text, and the caller falls through to the kind.
    if (status >= 500)
        return QStringLiteral("服务器繁忙，请稍后重试");
    return {};
}

QString textForKind(HttpError::Kind kind)
{
    switch (kind) {
    case HttpError::Kind::connectTimeout:
    case HttpError::Kind::sendTimeout:
    case HttpError::Kind::receiveTimeout:
        return QStringLiteral("网络超时，请检查网络后重试");
    case HttpError::Kind::badCertificate:
        return QStringLiteral("服务器证书异常");
    case HttpError::Kind::cancelled:
        return QStringLiteral("请求已取消");
    case HttpError::Kind::connectionError:
        return QStringLiteral("连接不上服务器，请检查网络");
    // These two have no text of their own, so friendlyError answers with its fallback for them.
    case HttpError::Kind::badResponse:
    case HttpError::Kind::unknown:
        break;
    }
    return {};
}

} // namespace

QString friendlyError(const std::exception &error, const QString &fallback)
{
    if (const std::exception_ptr inner = unwrapped(error))
        return friendlyError(inner, fallback);

    const auto *http = dynamic_cast<const HttpError *>(&error);
    // Only an HttpError carries a body, status and kind; a FormatError gets its fixed text and
    // anything else gets the fallback.
    if (!http)
        return dynamic_cast<const FormatError *>(&error) ? QStringLiteral("数据格式异常") : fallback;

    // The server's own "error" text comes before status and kind: a 401 whose body is {"error":"
    // quota used up "} gives "quota used up". A blank or non-string "error" is passed over.
    const QJsonValue body = http->bodyJson();
    if (body.isObject()) {
        const QJsonValue message = body.toObject().value(QLatin1String("error"));
        if (message.isString()) {
            const QString trimmed = message.toString().trimmed();
            if (!trimmed.isEmpty())
                return trimmed;
        }
    }
    // Only a reply that actually arrived has a status worth reading; a time-out or a refused
    // connection goes straight to the kind.
    if (http->hasResponse()) {
        const QString text = textForStatus(http->status());
        if (!text.isEmpty())
            return text;
    }
    const QString text = textForKind(http->kind());
    return text.isEmpty() ? fallback : text;
}

QString friendlyError(const std::exception_ptr &error, const QString &fallback)
{
    if (!error)
        return fallback;
    // Rethrowing is the only way to reach the exception inside the pointer; anything not derived
    // from std::exception gets the fallback.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return friendlyError(e, fallback);
    } catch (...) {
        return fallback;
    }
}

QString describeError(const std::exception &error)
{
    if (const std::exception_ptr inner = unwrapped(error))
        return describeError(inner);
    static const QString prefix = QStringLiteral("Exception: ");
    const QString text = QString::fromUtf8(error.what());
    // Only a prefix at the very start is removed, so "Exception: bad key" becomes "bad key" while
    // "x Exception: y" stays as it is.
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}

QString describeError(const std::exception_ptr &error)
{
    if (!error)
        return QStringLiteral("未知错误");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return describeError(e);
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}
