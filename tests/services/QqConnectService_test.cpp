/*
 * Tests drive the QQ browser sign-in end to end. The service opens a sign-in page through a fake
 * URL opener and listens on a local port for the redirect back. It then either resolves its future
 * with a token and a user or fails with a message. Each test starts an attempt through the
 * fixture, takes the callback address from the "rd" parameter the fake opener received, and plays
 * the browser with an HttpClient GET or a raw socket. Checks cover the page the browser gets, the
 * future's value or failure message, and whether the port still accepts connections once the
 * attempt ends.
 */
#include "services/ApiConfig.h"
#include "services/HttpClient.h"
#include "services/QqConnectService.h"
#include "support/BackendTest.h"
#include "support/FakeBackend.h"
#include "support/FakeUrlOpener.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "support/TestEnv.h"
#include "utils/FutureWatch.h"

#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {
// Token the fake backend puts in its redirect; the successful sign-in compares the future's result
// against it.
const QString kToken = QStringLiteral("qq-tok-9");

// Fixture joining the fake backend from BackendTest, a fake opener that records addresses instead
// of launching a browser, and an HttpClient that stands in for the browser. The service is held by
// pointer so a test can build it itself with other opener settings before calling login.
class QqConnectTest : public BackendTest
{
protected:
    // Starts an attempt; the sign-in page address is what the fake browser got.
    QFuture<QJsonObject> start(std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        // A new service per attempt, so its port and state belong to this attempt; assigning over
        // an earlier one destroys that one.
        service = std::make_unique<QqConnectService>(&opener);
        // The default twenty seconds never runs out during a test; the timeout test passes 50 ms
        // instead.
        service->setTimeLimit(limit);
        // Tests read opener.opened right after this returns, so they rely on login having opened
        // the page before it returns.
        QFuture<QJsonObject> future = service->login();
        return future;
    }
    // The "rd" address of the opened sign-in page.
    QString callback() const
    {
        // Exactly one open is expected per attempt; with more, the last address might belong to
        // another attempt.
        EXPECT_EQ(opener.opened.size(), 1);
        // Fully decoding "rd" gives the plain callback URL with its state parameter. Tests append
        // "&name=value" pairs to it.
        return QUrlQuery(opener.opened.constLast()).queryItemValue(QStringLiteral("rd"), QUrl::FullyDecoded);
    }
    // A GET as a browser would send it; the reply, or the failure's reply.
    HttpResponse browse(const QString &address)
    {
        QFuture<HttpResponse> future = browser.get(address);
        // Waits up to ten seconds for the reply, however the request ends.
        waitUntil([&] { return future.isFinished(); }, 10000);
        // A failing status comes back as an HttpError. It is folded into a response so that a 404
        // can be checked the same way as a 200.
        try {
            return future.result();
        } catch (const HttpError &error) {
            HttpResponse response;
            response.status = error.status();
            response.body = error.body();
            response.headers = error.headers();
            return response;
        }
    }
    // Writes a raw request on an open socket and reads the whole reply.
    static QByteArray rawExchange(QTcpSocket &socket, const QByteArray &request)
    {
        // Reads until the end of an HTML page or the 404 body appears. If neither arrives before
        // waitUntil gives up, whatever was read so far is returned.
        socket.write(request);
        QByteArray reply;
        waitUntil([&] {
            reply += socket.readAll();
            return reply.contains("</html>") || reply.contains("Not Found");
        });
        return reply;
    }
    // Turns the future's failure into text so tests compare messages with EXPECT_EQ. The two
    // markers tell "no failure" apart from a failure of some other type.
    static QString failureOf(const QFuture<QJsonObject> &future)
    {
        const std::exception_ptr failure = futureFailure(future);
        if (!failure)
            return QStringLiteral("<no failure>");
        try {
            std::rethrow_exception(failure);
        } catch (const QqLoginError &error) {
            return error.message();
        } catch (...) {
            return QStringLiteral("<other failure>");
        }
    }
    // True when nothing accepts on the port. The wait ends once the probe either connects or falls
    // back to unconnected. A probe still connecting when waitUntil gives up also counts as
    // refused.
    bool portRefuses(quint16 port)
    {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        waitUntil([&] {
            return probe.state() == QAbstractSocket::UnconnectedState
                || probe.state() == QAbstractSocket::ConnectedState;
        });
        return probe.state() != QAbstractSocket::ConnectedState;
    }

    // Records each address it is asked to open, and returns the result a test sets on it.
    FakeUrlOpener opener;
    // Plays the browser, including following the sign-in page's redirect to the local callback.
    HttpClient browser;
    std::unique_ptr<QqConnectService> service;
};

TEST_F(QqConnectTest, OpensTheSignInPageWithItsOwnEncodedCallback)
{
    QFuture<QJsonObject> first = start();
    // Read fully encoded, so the callback appears percent-escaped inside "rd", as the prefix below
    // spells out.
    const QString address = opener.opened.constFirst().toString(QUrl::FullyEncoded);
    const quint16 port = service->port();
    ASSERT_NE(port, 0);
    EXPECT_TRUE(address.startsWith(ApiConfig::qqWebLogin() + QStringLiteral("?rd=http%3A%2F%2F127.0.0.1%3A")
                                   + QString::number(port) + QStringLiteral("%2Fcallback%3Fstate%3D")))
        << address.toStdString();
    const QString state = QUrlQuery(QUrl(callback())).queryItemValue(QStringLiteral("state"));
    EXPECT_GE(state.size(), 22); // 128 bits in base64
    // A state with "+" or "/" would be altered by query decoding, where "+" reads as a space.
    EXPECT_FALSE(state.contains(QLatin1Char('+')) || state.contains(QLatin1Char('/')));
    EXPECT_TRUE(service->isListening());

    // A second attempt binds its own listener and state.
    FakeUrlOpener otherOpener;
    // A second service runs while the first still listens. This shows that ports and states are
    // per instance, not shared.
    QqConnectService other(&otherOpener);
    QFuture<QJsonObject> second = other.login();
    const QUrl otherCallback(
        QUrlQuery(otherOpener.opened.constFirst()).queryItemValue(QStringLiteral("rd"), QUrl::FullyDecoded));
    EXPECT_EQ(otherCallback.port(), other.port());
    EXPECT_NE(other.port(), port);
    EXPECT_NE(QUrlQuery(otherCallback).queryItemValue(QStringLiteral("state")), state);
}

TEST_F(QqConnectTest, SignsInThroughTheSignInPagesRedirect)
{
    // The nickname holds a space, an ampersand and non-ASCII text, so it must survive encoding
    // through the redirect.
    const QJsonObject user{{QStringLiteral("id"), 5}, {QStringLiteral("nickname"), QStringLiteral("企鹅 & 朋友")}};
    backend.serveQqLogin(kToken, user);
    QFuture<QJsonObject> future = start();
    const quint16 port = service->port();
    // The fake backend answers the sign-in address with a redirect to the callback that carries
    // the token and user. The body that comes back is the local success page, so the client
    // followed the redirect.
    const HttpResponse page = browse(opener.opened.constFirst().toString());
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.header("Content-Type"), QByteArrayLiteral("text/html; charset=utf-8"));
    EXPECT_EQ(page.body, QqConnectService::successHtml());
    ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
    ASSERT_FALSE(futureFailure(future));
    // A successful result is exactly an object with "token" and "user".
    EXPECT_EQ(future.result(), (QJsonObject{{QStringLiteral("token"), kToken}, {QStringLiteral("user"), user}}));
    EXPECT_FALSE(service->isListening());
    EXPECT_TRUE(portRefuses(port));
}

struct CallbackCase
{
    const char *name;
    QString query; // after "&", already encoded
    QString message;
};

// Known error codes each map to a message, and two of them share one. An unknown code appears
// decoded inside the generic message. A missing or empty user gives the generic message. A user
// that is not JSON and JSON that is not an object give two different messages.
const CallbackCase callbackCases[] = {
    {"AuthFailed", QStringLiteral("error=qq_auth_failed"), QStringLiteral("QQ 授权未完成，请重新尝试")},
    {"NotConfigured", QStringLiteral("error=qq_not_configured"), QStringLiteral("服务器尚未配置 QQ 登录")},
    {"TokenFailed", QStringLiteral("error=qq_token_failed"), QStringLiteral("QQ 授权码换取令牌失败，请重新尝试")},
    {"NoToken", QStringLiteral("error=qq_no_token"), QStringLiteral("QQ 未返回访问令牌，请重新尝试")},
    {"OpenidFailed", QStringLiteral("error=qq_openid_failed"), QStringLiteral("未能获取 QQ 账号标识，请重新尝试")},
    {"NoOpenid", QStringLiteral("error=qq_no_openid"), QStringLiteral("未能获取 QQ 账号标识，请重新尝试")},
    {"ServerError", QStringLiteral("error=qq_server_error"), QStringLiteral("服务器处理登录时出错，请稍后重试")},
    {"UnknownCode", QStringLiteral("error=%3Cweird%3E"), QStringLiteral("QQ 登录失败（<weird>）")},
    {"NoParameters", QString(), QStringLiteral("QQ 登录失败")},
    {"TokenWithoutUser", QStringLiteral("token=abc"), QStringLiteral("QQ 登录失败")},
    {"TokenWithEmptyUser", QStringLiteral("token=abc&user="), QStringLiteral("QQ 登录失败")},
    {"UserNotJson", QStringLiteral("token=abc&user=%7Bnope"), QStringLiteral("服务器返回的用户信息无法解析")},
    {"UserIsAnArray", QStringLiteral("token=abc&user=%5B1%2C2%5D"), QStringLiteral("服务器返回的用户信息格式不对")},
    {"UserIsANumber", QStringLiteral("token=abc&user=7"), QStringLiteral("服务器返回的用户信息格式不对")},
};

class QqCallbackTest : public QqConnectTest, public ::testing::WithParamInterface<CallbackCase>
{
};

TEST_P(QqCallbackTest, FailsWithItsMessageAndShowsTheFailurePage)
{
    const CallbackCase &c = GetParam();
    QFuture<QJsonObject> future = start();
    const quint16 port = service->port();
    // The query is appended only when present, so the NoParameters case sends the callback with
    // its state alone.
    const HttpResponse page = browse(callback() + (c.query.isEmpty() ? QString() : QStringLiteral("&") + c.query));
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.header("Content-Type"), QByteArrayLiteral("text/html; charset=utf-8"));
    // The browser is shown the same message the future fails with.
    EXPECT_EQ(page.body, QqConnectService::failureHtml(c.message));
    ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
    EXPECT_EQ(failureOf(future), c.message);
    EXPECT_TRUE(portRefuses(port));
}

INSTANTIATE_TEST_SUITE_P(Cases, QqCallbackTest, ::testing::ValuesIn(callbackCases), ParamName());

// The backend may encode the callback as a form does ("+" for a space) or
// with percent escapes only; both read the same, and "%2B" stays a plus sign.
struct QqEncodingCase
{
    const char *name;
    QString query; // after "&"
    QString token;
    QString nickname;
};

// Expected values are the decoded ones: "+" reads as a space, while "%2B" and "%3D" decode to "+"
// and "=". The last case decodes UTF-8 escapes into the nickname.
const QqEncodingCase qqEncodingCases[] = {
    {"PlusForSpace", QStringLiteral("token=tok+9&user=%7B%22id%22%3A+5%2C+%22nickname%22%3A+%22Blue+Fish%22%7D"),
     QStringLiteral("tok 9"), QStringLiteral("Blue Fish")},
    {"PercentForSpace",
     QStringLiteral("token=tok%209&user=%7B%22id%22%3A%205%2C%20%22nickname%22%3A%20%22Blue%20Fish%22%7D"),
     QStringLiteral("tok 9"), QStringLiteral("Blue Fish")},
    {"EncodedPlusSign", QStringLiteral("token=a%2Bb%3D&user=%7B%22id%22%3A5%2C%22nickname%22%3A%22C%2B%2B+fan%22%7D"),
     QStringLiteral("a+b="), QStringLiteral("C++ fan")},
    {"Utf8Nickname",
     QStringLiteral("token=t&user=%7B%22id%22%3A+5%2C+%22nickname%22%3A+%22%E4%BC%81%E9%B9%85+%E4%BB%94%22%7D"),
     QStringLiteral("t"), QStringLiteral("企鹅 仔")},
};

class QqCallbackEncodingTest : public QqConnectTest, public ::testing::WithParamInterface<QqEncodingCase>
{
};

TEST_P(QqCallbackEncodingTest, ReadsTheTokenAndUserAsSent)
{
    const QqEncodingCase &c = GetParam();
    QFuture<QJsonObject> future = start();
    const HttpResponse page = browse(callback() + QStringLiteral("&") + c.query);
    EXPECT_EQ(page.body, QqConnectService::successHtml());
    ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
    ASSERT_EQ(failureOf(future), QStringLiteral("<no failure>"));
    EXPECT_EQ(future.result().value(QStringLiteral("token")).toString(), c.token);
    const QJsonObject user = future.result().value(QStringLiteral("user")).toObject();
    EXPECT_EQ(user.value(QStringLiteral("id")).toInt(), 5);
    EXPECT_EQ(user.value(QStringLiteral("nickname")).toString(), c.nickname);
}

INSTANTIATE_TEST_SUITE_P(Encodings, QqCallbackEncodingTest, ::testing::ValuesIn(qqEncodingCases), ParamName());

// The message's "<", ">" and "&" are escaped in the failure page. That page uses the cross style
// and none of the success page's check style.
TEST_F(QqConnectTest, FailurePageEscapesTheMessage)
{
    const QByteArray html = QqConnectService::failureHtml(QStringLiteral("QQ 登录失败（<b>&x</b>）"));
    EXPECT_TRUE(html.contains("<p>QQ 登录失败（&lt;b&gt;&amp;x&lt;/b&gt;）</p>"));
    EXPECT_TRUE(html.contains(".cross{font-size:48px;color:#e57373;}"));
    EXPECT_TRUE(html.contains("<div class=\"cross\">&#10007;</div><h2>授权失败</h2>"));
    EXPECT_FALSE(html.contains(".check{"));
    const QByteArray success = QqConnectService::successHtml();
    EXPECT_TRUE(success.contains("<meta charset=\"utf-8\"><title>QQ登录成功</title>"));
    EXPECT_TRUE(success.contains(
        "<style>body{font-family:sans-serif;display:flex;justify-content:center;align-items:center;height:100vh;"
        "margin:0;background:#f0f2f5;}.box{text-align:center;padding:40px;background:#fff;border-radius:16px;"
        "box-shadow:0 4px 24px rgba(0,0,0,0.1);}.check{font-size:48px;color:#12B7F5;}h2{color:#333;margin:16px 0 "
        "8px;}p{color:#999;font-size:14px;}</style>"));
    EXPECT_TRUE(success.contains(
        "<div class=\"box\"><div class=\"check\">&#10003;</div><h2>授权成功</h2><p>正在返回应用，请稍候...</p></div>"));
}

TEST_F(QqConnectTest, OtherPathsGetNotFoundAndTheWaitGoesOn)
{
    QFuture<QJsonObject> future = start();
    const QUrl base(callback());
    const HttpResponse icon = browse(QStringLiteral("http://127.0.0.1:%1/favicon.ico").arg(base.port()));
    EXPECT_EQ(icon.status, 404);
    EXPECT_EQ(icon.body, QByteArrayLiteral("Not Found"));
    // Lets any queued completion run, so the check below shows the attempt is really still
    // waiting.
    processQueuedEvents();
    EXPECT_FALSE(future.isFinished());
    EXPECT_TRUE(service->isListening());

    // A user of "{}" (an empty object) is accepted, unlike an empty user value.
    browse(callback() + QStringLiteral("&token=t&user=%7B%7D"));
    ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
    EXPECT_FALSE(futureFailure(future));
}

// A callback with no state or a wrong state gets the generic failure page but leaves the attempt
// open.
TEST_F(QqConnectTest, CallbacksOfAnotherStateAreAnsweredAndIgnored)
{
    QFuture<QJsonObject> future = start();
    const QUrl base(callback());
    const QString root = QStringLiteral("http://127.0.0.1:%1/callback").arg(base.port());
    const QStringList foreign{root + QStringLiteral("?token=t&user=%7B%7D"),
                              root + QStringLiteral("?state=guess&token=t&user=%7B%7D")};
    for (const QString &address : foreign) {
        const HttpResponse page = browse(address);
        EXPECT_EQ(page.status, 200);
        EXPECT_EQ(page.body, QqConnectService::failureHtml(QStringLiteral("QQ 登录失败")));
    }

    // The right state through another Host name (a page of another site
    // reaching the port through a name that points at 127.0.0.1).
    QTcpSocket socket;
    // A raw socket lets the request name a different Host with the right port and state.
    socket.connectToHost(QHostAddress::LocalHost, base.port());
    ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    const QByteArray target = base.path(QUrl::FullyEncoded).toUtf8() + '?' + base.query(QUrl::FullyEncoded).toUtf8();
    const QByteArray reply = rawExchange(socket,
                                         "GET " + target + "&token=t&user=%7B%7D HTTP/1.1\r\nHost: evil.example:"
                                             + QByteArray::number(base.port()) + "\r\n\r\n");
    // That request is answered with the failure page even though its state is right, so the Host
    // is checked as well as the state.
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(reply.contains("授权失败"));

    processQueuedEvents();
    EXPECT_FALSE(future.isFinished());
    EXPECT_TRUE(service->isListening());
    // A genuine callback still ends the attempt, so the ignored ones left no trace.
    browse(callback() + QStringLiteral("&error=qq_auth_failed"));
    ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
    EXPECT_EQ(failureOf(future), QStringLiteral("QQ 授权未完成，请重新尝试"));
}

TEST_F(QqConnectTest, ASecondCallbackIsAnsweredButChangesNothing)
{
    QFuture<QJsonObject> future = start();
    const QUrl base(callback());
    // A connection the browser opened before the first result.
    QTcpSocket early;
    early.connectToHost(QHostAddress::LocalHost, base.port());
    ASSERT_TRUE(waitUntil([&] { return early.state() == QAbstractSocket::ConnectedState; }));

    browse(callback() + QStringLiteral("&token=first&user=%7B%22id%22%3A1%7D"));
    ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));

    const QByteArray target = base.path(QUrl::FullyEncoded).toUtf8() + '?' + base.query(QUrl::FullyEncoded).toUtf8();
    const QByteArray reply = rawExchange(early,
                                         "GET " + target + "&error=qq_server_error HTTP/1.1\r\nHost: 127.0.0.1:"
                                             + QByteArray::number(base.port()) + "\r\n\r\n");
    // The late connection is answered with the error's failure page.
    EXPECT_TRUE(reply.contains("服务器处理登录时出错，请稍后重试"));
    // The late error does not replace the first result.
    ASSERT_FALSE(futureFailure(future));
    EXPECT_EQ(future.result().value(QLatin1String("token")), QStringLiteral("first"));
    EXPECT_TRUE(portRefuses(base.port()));
}

TEST_F(QqConnectTest, TimeOutFailsAndClosesThePort)
{
    // With a 50 ms limit, no callback arrives in time.
    QFuture<QJsonObject> future = start(std::chrono::milliseconds(50));
    const quint16 port = service->port();
    ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
    EXPECT_EQ(failureOf(future), QStringLiteral("授权超时，请重新尝试"));
    EXPECT_FALSE(service->isListening());
    EXPECT_TRUE(portRefuses(port));
}

TEST_F(QqConnectTest, ABrowserThatCannotOpenClosesTheListenerFirst)
{
    // Makes the fake opener report that it could not open the page.
    opener.result = false;
    service = std::make_unique<QqConnectService>(&opener);
    bool listeningWhenFailed = true;
    QFuture<QJsonObject> future = service->login();
    // Records isListening at the moment the future finishes. False shows the listener closed
    // before the failure was reported.
    whenFinished(future, service.get(),
                 [&](const QFuture<QJsonObject> &) { listeningWhenFailed = service->isListening(); });
    ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
    EXPECT_EQ(failureOf(future), QStringLiteral("无法打开系统浏览器，请检查默认浏览器设置"));
    // Lets the queued continuation run before its recorded value is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(listeningWhenFailed);
    EXPECT_TRUE(portRefuses(service->port()));
}
} // namespace
