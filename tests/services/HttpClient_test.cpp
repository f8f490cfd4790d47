/*
 * Tests HttpClient against a fake backend whose routes each test sets with on(). It checks how
 * requests are built, how replies become an HttpResponse or an HttpError, and which friendlyError
 * text each failure kind gets. Calls return a QFuture<HttpResponse>, and a failure is an HttpError
 * exception stored in that future, which awaitError catches. FormatError comes from decoding a
 * body. Each call is also bounded by connect, send and receive time-outs, an overall deadline and
 * a reply size cap. cancel(), destroying the client or endAll() end pending calls as cancelled.
 */
#include "services/ErrorText.h"
#include "services/HttpClient.h"
#include "support/FakeBackend.h"
#include "support/ParamName.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <ostream>

using namespace std::chrono_literals;
using Kind = HttpError::Kind;

namespace {

// Waits for a call that must fail and returns its error.
std::optional<HttpError> awaitError(QFuture<HttpResponse> future)
{
    // Gives the event loop up to 15 seconds. waitForFinished then rethrows the stored exception,
    // so an HttpError is returned. A success or any other exception is recorded as a test failure
    // and gives nullopt.
    EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }, 15000)) << "call did not finish";
    try {
        future.waitForFinished();
        ADD_FAILURE() << "call succeeded with status " << future.result().status;
    } catch (const HttpError &error) {
        return error;
    } catch (const std::exception &error) {
        ADD_FAILURE() << "unexpected exception: " << error.what();
    }
    return std::nullopt;
}

// Bytes cycling a to z, so a transfer's length and content can both be checked.
QByteArray bytesOfSize(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// Empty when the file cannot be opened, so a missing file compares equal to an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class HttpClientTest : public ::testing::Test
{
protected:
    FakeBackend backend;
    // The requests show this base adding /api before each relative path, so get("/words") reaches
    // /api/words.
    HttpClient client{backend.baseUrl()};
};

} // namespace

// The query value holds +, &, =, a space and a non-ASCII character, and the backend must read it
// back unchanged. Both the client-wide header and the per-call header must arrive.
TEST_F(HttpClientTest, GetSendsHeadersAndEncodedQueryAndDecodesJson)
{
    backend.on("GET", "/api/words", FakeReply::json(QJsonObject{{"count", 3}, {"name", "词书"}}));
    client.setHeader("Authorization", "Bearer tok-1");

    HttpRequestOptions options;
    options.query = {{"q", "a+b&c=d 词"}, {"types", "all"}};
    options.headers = {{"X-Trace", "7"}};
    const HttpResponse response = await(client.get("/words", options));

    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.header("content-type"), "application/json");
    const QJsonObject body = response.jsonObject();
    EXPECT_EQ(body.value("count").toInt(), 3);
    EXPECT_EQ(body.value("name").toString(), QStringLiteral("词书"));

    ASSERT_EQ(backend.requestCount(), 1);
    const FakeRequest request = backend.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/api/words");
    EXPECT_EQ(request.queryValue("q"), QStringLiteral("a+b&c=d 词"));
    EXPECT_EQ(request.queryValue("types"), "all");
    EXPECT_EQ(request.header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(request.header("X-Trace"), "7");
}

TEST_F(HttpClientTest, JsonBodiesAndMethods)
{
    // Every method and path gets the same JSON reply, so only the recorded requests matter.
    backend.onUnmatched([](const FakeRequest &) { return FakeReply::json(QJsonObject{{"ok", true}}); });

    const QJsonObject payload{{"data", QJsonArray{1, "two"}}};
    await(client.post("/sync/upload", payload));
    await(client.put("/auth/profile", QJsonObject{{"nickname", "小岚"}}));
    await(client.deleteResource("/items/4"));
    await(client.post("/sync/checkin"));
    // sendRaw sends the bytes and content type it is given, unchanged.
    await(client.sendRaw("PATCH", "/raw", "plain bytes", "text/plain"));

    const QList<FakeRequest> requests = backend.requests();
    ASSERT_EQ(requests.size(), 5);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].json(), QJsonValue(payload));
    EXPECT_EQ(requests[1].method, "PUT");
    EXPECT_EQ(requests[1].json().toObject().value("nickname").toString(), QStringLiteral("小岚"));
    EXPECT_EQ(requests[2].method, "DELETE");
    EXPECT_EQ(requests[2].path, "/api/items/4");
    // A POST without body sends no JSON and no content type.
    EXPECT_EQ(requests[3].method, "POST");
    EXPECT_TRUE(requests[3].body.isEmpty());
    EXPECT_TRUE(requests[3].header("Content-Type").isEmpty());
    EXPECT_EQ(requests[4].method, "PATCH");
    EXPECT_EQ(requests[4].body, "plain bytes");
    EXPECT_EQ(requests[4].header("Content-Type"), "text/plain");
}

// A full URL is used as it is, even by a client with no base address. A file: URL fails as
// unknown.
TEST_F(HttpClientTest, FullAddressIgnoresBaseAndOtherSchemesAreRefused)
{
    backend.on("GET", "/elsewhere", FakeReply::raw("ok"));
    HttpClient bare;
    EXPECT_EQ(await(bare.get(backend.url("/elsewhere"))).body, "ok");

    const std::optional<HttpError> error = awaitError(bare.get(QStringLiteral("file:///etc/hostname")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::unknown);
    // A relative path without a base address goes nowhere.
    const std::optional<HttpError> relative = awaitError(bare.get("/x"));
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->kind(), Kind::unknown);
}

// A reply outside 2xx fails the call as a bad response that keeps the status
// and the body, decoded when it is JSON.
struct StatusCase
{
    const char *name;
    QByteArray method;
    FakeReply reply;
    int status;
    // The raw body when it is not JSON; a JSON body is checked decoded.
    QByteArray body;
    QJsonValue bodyJson;
    // The friendlyError text expected when "fallback" is the default.
    QString friendly;
};

class HttpStatusTest : public HttpClientTest, public ::testing::WithParamInterface<StatusCase>
{
};

TEST_P(HttpStatusTest, FailsAsBadResponseKeepingTheReply)
{
    const StatusCase &c = GetParam();
    backend.on(c.method, "/api/status", c.reply);

    const std::optional<HttpError> error = awaitError(c.method == "GET" ? client.get("/status")
                                                                        : client.post("/status", QJsonObject{}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::badResponse);
    EXPECT_TRUE(error->hasResponse());
    EXPECT_EQ(error->status(), c.status);
    EXPECT_EQ(error->bodyJson(), c.bodyJson);
    if (c.bodyJson.isUndefined()) {
        EXPECT_EQ(error->body(), c.body);
    }
    EXPECT_EQ(friendlyError(*error, "fallback"), c.friendly);
}

// A JSON error field is trimmed into the friendly text. An empty 500 gets the fixed text for
// server errors. An HTML 499 offers no text, so the fallback shows.
INSTANTIATE_TEST_SUITE_P(
    Statuses, HttpStatusTest,
    ::testing::Values(StatusCase{"NotFoundWithErrorText",
                                 "GET",
                                 FakeReply::json(QJsonObject{{"error", " 不存在 "}}, 404),
                                 404,
                                 {},
                                 QJsonObject{{"error", " 不存在 "}},
                                 QStringLiteral("不存在")},
                      StatusCase{"ServerErrorWithoutBody",
                                 "POST",
                                 FakeReply::empty(500),
                                 500,
                                 {},
                                 QJsonValue::Undefined,
                                 QStringLiteral("服务器繁忙，请稍后重试")},
                      StatusCase{"NonJsonBodyKeptRaw", "GET", FakeReply::raw("<html>oops</html>", 499, "text/html"),
                                 499, "<html>oops</html>", QJsonValue::Undefined, QStringLiteral("fallback")}),
    ParamName());

// A 201 is a success even with a body that is not JSON; only decoding it throws FormatError, which
// has its own friendly text. An array body fails jsonObject(), and an empty body decodes to null
// instead of throwing.
TEST_F(HttpClientTest, Any2xxIsSuccessAndBadJsonIsAFormatError)
{
    backend.on("POST", "/api/feedback", FakeReply::raw("not json", 201, "text/plain"));

    const HttpResponse response = await(client.post("/feedback", QJsonObject{{"type", "bug"}}));
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, "not json");
    EXPECT_THROW(response.json(), FormatError);
    try {
        response.jsonObject();
    } catch (const FormatError &error) {
        EXPECT_EQ(friendlyError(error, "fallback"), QStringLiteral("数据格式异常"));
    }

    HttpResponse scalar;
    scalar.body = "[1]";
    EXPECT_THROW(scalar.jsonObject(), FormatError);
    scalar.body = "";
    EXPECT_TRUE(scalar.json().isNull());
}

// The HttpError stored in the future skips then() and reaches onFailed with its type intact. It
// keeps status 401 and the body's error text.
TEST_F(HttpClientTest, FailureTravelsThroughContinuations)
{
    backend.on("GET", "/api/profile", FakeReply::json(QJsonObject{{"error", "登录失效"}}, 401));

    QObject context;
    QFuture<QString> text = client.get("/profile")
                                .then(&context, [](const HttpResponse &) { return QStringLiteral("ok"); })
                                .onFailed(&context, [](const HttpError &error) {
                                    return QStringLiteral("%1 %2").arg(error.status()).arg(friendlyError(error, "x"));
                                });
    EXPECT_EQ(await(text), QStringLiteral("401 登录失效"));
}

// Connecting may take 5 s but a silent reply only 200 ms. A route that never answers must fail as
// a receive time-out and leave no pending call.
TEST_F(HttpClientTest, SilentServerGivesReceiveTimeout)
{
    backend.on("GET", "/api/slow", FakeReply::never());
    client.setConnectTimeout(5s);
    client.setReceiveTimeout(200ms);

    const std::optional<HttpError> error = awaitError(client.get("/slow"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::receiveTimeout);
    EXPECT_FALSE(error->hasResponse());
    EXPECT_EQ(friendlyError(*error, "fallback"), QStringLiteral("网络超时，请检查网络后重试"));
    EXPECT_EQ(client.pendingCount(), 0);
}

// The 20000-character body goes out well within the 5 s send time-out. The silence after it counts
// against the call's own 200 ms receive time-out, so the kind is receiveTimeout, not sendTimeout.
TEST_F(HttpClientTest, ReceiveTimeoutForUploadIsNotASendTimeout)
{
    backend.on("POST", "/api/slow", FakeReply::never());
    client.setSendTimeout(5s);
    HttpRequestOptions options;
    options.receiveTimeout = 200ms;

    const std::optional<HttpError> error = awaitError(
        client.post("/slow", QJsonObject{{"text", QString(20000, QLatin1Char('x'))}}, options));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::receiveTimeout);
}

// A 100 ms delay stays inside a 5 s receive time-out.
TEST_F(HttpClientTest, DelayedAnswerWithinTimeoutSucceeds)
{
    backend.on("GET", "/api/later", FakeReply::json(QJsonObject{{"v", 1}}).after(100));
    client.setReceiveTimeout(5s);

    EXPECT_EQ(await(client.get("/later")).jsonObject().value("v").toInt(), 1);
}

// The silent server never completes the TLS handshake. That stall counts against the 200 ms
// connect time-out, not the 5 s receive time-out.
TEST_F(HttpClientTest, StalledHandshakeGivesConnectTimeout)
{
    SilentServer silent;
    HttpClient tls(silent.url("https"));
    tls.setConnectTimeout(200ms);
    tls.setReceiveTimeout(5s);

    const std::optional<HttpError> error = awaitError(tls.get("/x"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::connectTimeout);
    EXPECT_EQ(friendlyError(*error, "fallback"), QStringLiteral("网络超时，请检查网络后重试"));
}

// Over plain HTTP the upload stops once the buffers are full, so the 300 ms send time-out fires
// before the 5 s receive time-out.
TEST_F(HttpClientTest, StalledUploadGivesSendTimeout)
{
    SilentServer silent;
    HttpClient stalled(silent.url("http"));
    stalled.setSendTimeout(300ms);
    stalled.setReceiveTimeout(5s);

    // Far more than the socket buffers hold, so the upload stops moving.
    const std::optional<HttpError> error = awaitError(
        stalled.sendRaw("POST", "/upload", bytesOfSize(64 * 1024 * 1024), "application/octet-stream"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::sendTimeout);
}

// A refused port fails as a connection error, and the error carries no response.
TEST_F(HttpClientTest, RefusedPortGivesConnectionError)
{
    HttpClient refused(FakeBackend::refusedUrl());

    const std::optional<HttpError> error = awaitError(refused.get("/api/x"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::connectionError);
    EXPECT_FALSE(error->hasResponse());
    EXPECT_EQ(friendlyError(*error, "fallback"), QStringLiteral("连接不上服务器，请检查网络"));
}

// The .invalid name never resolves. The failure comes asynchronously, so the call counts as
// pending until then. The message names the method, the full URL and the lookup error.
TEST_F(HttpClientTest, ReservedInvalidHostFailsAsAFailedLookup)
{
    HttpClient unconfigured(QUrl(QStringLiteral("https://api.example.invalid/api")));
    QFuture<HttpResponse> future = unconfigured.get("/update/check");
    // Like a lookup that fails, it ends on a later turn of the event loop.
    EXPECT_FALSE(future.isFinished());
    EXPECT_EQ(unconfigured.pendingCount(), 1);
    const std::optional<HttpError> error = awaitError(future);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::connectionError);
    EXPECT_FALSE(error->hasResponse());
    EXPECT_EQ(error->message(),
              QStringLiteral("GET https://api.example.invalid/api/update/check: Host api.example.invalid not found"));
    EXPECT_EQ(friendlyError(*error, "fallback"), QStringLiteral("连接不上服务器，请检查网络"));
    EXPECT_EQ(unconfigured.pendingCount(), 0);

    // Cancelled before it failed, it ends as cancelled; a download leaves no file.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("audio.mp3"));
    QFuture<HttpResponse> download = unconfigured.download("/audio", path);
    unconfigured.cancel();
    const std::optional<HttpError> cancelled = awaitError(download);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->kind(), Kind::cancelled);
    EXPECT_FALSE(QFile::exists(path));
}

// The self-signed certificate is refused before anything is sent, so the backend records no
// request and its body is never read.
TEST_F(HttpClientTest, SelfSignedCertificateGivesBadCertificate)
{
    FakeBackend tlsBackend(FakeBackend::Tls::selfSigned);
    tlsBackend.on("GET", "/api/x", FakeReply::json(QJsonObject{{"secret", "never read"}}));
    HttpClient secure(tlsBackend.baseUrl());
    ASSERT_EQ(secure.baseUrl().scheme(), "https");

    const std::optional<HttpError> error = awaitError(secure.get("/x"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::badCertificate);
    EXPECT_EQ(friendlyError(*error, "fallback"), QStringLiteral("服务器证书异常"));
    EXPECT_EQ(tlsBackend.requestCount(), 0);
}

// Waiting for both requests to arrive makes cancel() hit calls that are already in flight, not
// calls still being set up.
TEST_F(HttpClientTest, CancelEndsEveryPendingCall)
{
    backend.on("GET", "/api/hang", FakeReply::never());
    QFuture<HttpResponse> first = client.get("/hang");
    QFuture<HttpResponse> second = client.get("/hang");
    ASSERT_TRUE(backend.waitForRequests(2));
    EXPECT_EQ(client.pendingCount(), 2);

    client.cancel();

    for (const QFuture<HttpResponse> &future : {first, second}) {
        const std::optional<HttpError> error = awaitError(future);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), Kind::cancelled);
        EXPECT_EQ(friendlyError(*error, "fallback"), QStringLiteral("请求已取消"));
    }
    EXPECT_EQ(client.pendingCount(), 0);
}

// The future outlives its client. Leaving the scope destroys the client, and that must end the
// call as cancelled.
TEST_F(HttpClientTest, DestroyedClientCancelsItsCalls)
{
    backend.on("GET", "/api/hang", FakeReply::never());
    QFuture<HttpResponse> future;
    {
        HttpClient shortLived(backend.baseUrl());
        future = shortLived.get("/hang");
        ASSERT_TRUE(backend.waitForRequests(1));
    }
    const std::optional<HttpError> error = awaitError(future);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::cancelled);
}

// The close ends every client's network while the application object is up:
// pending calls fail as cancelled, Qt's access manager goes at once, and a
// call made afterwards fails the same way without a request.
TEST_F(HttpClientTest, EndAllEndsEveryClientsNetwork)
{
    backend.on("GET", "/api/hang", FakeReply::never());
    HttpClient other(backend.baseUrl());
    QFuture<HttpResponse> first = client.get("/hang");
    QFuture<HttpResponse> second = other.get("/hang");
    ASSERT_TRUE(backend.waitForRequests(2));
    // The access manager is a child object of the client, which is how its removal is checked
    // below.
    ASSERT_NE(client.findChild<QNetworkAccessManager *>(), nullptr);

    HttpClient::endAll();

    EXPECT_TRUE(client.isNetworkEnded());
    EXPECT_TRUE(other.isNetworkEnded());
    EXPECT_EQ(client.findChild<QNetworkAccessManager *>(), nullptr);
    EXPECT_EQ(other.findChild<QNetworkAccessManager *>(), nullptr);
    // This call fails as cancelled without reaching the backend, so the request count stays at the
    // two made before endAll().
    QFuture<HttpResponse> later = client.get("/hang");
    for (const QFuture<HttpResponse> &future : {first, second, later}) {
        const std::optional<HttpError> error = awaitError(future);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), Kind::cancelled);
    }
    EXPECT_EQ(client.pendingCount(), 0);
    EXPECT_EQ(backend.requestCount(), 2);
}

// 3 MiB plus 17 bytes goes into a directory that does not exist yet, so the file read back also
// shows the directory was created. The body stays empty because the content goes to the file.
// Progress never goes backwards and ends at size over size.
TEST_F(HttpClientTest, DownloadWritesFileAndReportsProgress)
{
    const QByteArray content = bytesOfSize(3 * 1024 * 1024 + 17);
    backend.on("GET", "/files/update.zip", FakeReply::raw(content));
    QTemporaryDir dir;
    const QString target = QDir(dir.path()).filePath("nested/update.zip");

    QList<std::pair<qint64, qint64>> progress;
    const HttpResponse response = await(
        client.download(backend.url("/files/update.zip"), target, [&](qint64 received, qint64 total) {
            progress.append({received, total});
        }));

    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.body.isEmpty());
    EXPECT_EQ(readFile(target), content);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.constLast(), std::make_pair(qint64(content.size()), qint64(content.size())));
    for (qsizetype i = 1; i < progress.size(); ++i)
        EXPECT_LE(progress[i - 1].first, progress[i].first);
}

// Without a Content-Length header, every progress report gives -1 as the total.
TEST_F(HttpClientTest, DownloadWithoutALengthNeverReportsATotal)
{
    const QByteArray content = bytesOfSize(64 * 1024);
    backend.on("GET", "/files/chunked.zip", FakeReply::raw(content).withoutLength());
    QTemporaryDir dir;
    const QString target = QDir(dir.path()).filePath("chunked.zip");

    QList<qint64> totals;
    await(client.download(backend.url("/files/chunked.zip"), target,
                          [&](qint64, qint64 total) { totals.append(total); }));

    EXPECT_EQ(readFile(target), content);
    for (const qint64 total : totals)
        EXPECT_EQ(total, -1);
}

// A 404 reply must not touch the existing file or leave a second file beside it. It also never
// calls the progress callback, and its error text comes from the JSON body.
TEST_F(HttpClientTest, FailedDownloadLeavesExistingFileAlone)
{
    backend.on("GET", "/files/gone.zip", FakeReply::json(QJsonObject{{"error", "文件不存在"}}, 404));
    QTemporaryDir dir;
    const QString target = QDir(dir.path()).filePath("gone.zip");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old archive");
    }
    bool progressed = false;

    const std::optional<HttpError> error = awaitError(
        client.download(backend.url("/files/gone.zip"), target, [&](qint64, qint64) { progressed = true; }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::badResponse);
    EXPECT_EQ(error->status(), 404);
    EXPECT_EQ(friendlyError(*error, "fallback"), QStringLiteral("文件不存在"));
    EXPECT_FALSE(progressed);
    EXPECT_EQ(readFile(target), "old archive");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"gone.zip"});
}

// A download cancelled before any reply leaves no file at all in the directory.
TEST_F(HttpClientTest, CancelledDownloadLeavesNoFile)
{
    backend.on("GET", "/files/slow.zip", FakeReply::never());
    QTemporaryDir dir;
    const QString target = QDir(dir.path()).filePath("slow.zip");

    QFuture<HttpResponse> future = client.download(backend.url("/files/slow.zip"), target);
    ASSERT_TRUE(backend.waitForRequests(1));
    client.cancel();

    const std::optional<HttpError> error = awaitError(future);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::cancelled);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// The answer comes 300 ms after the request, past the 50 ms receive time-out. heldCount dropping
// to zero shows the backend has finished with it. The next call then gets v 2, so the abandoned
// reply does not reach it.
TEST_F(HttpClientTest, LateAnswerAfterClientGaveUpIsDropped)
{
    backend.on("GET", "/api/late", FakeReply::json(QJsonObject{{"v", 1}}).after(300));
    client.setReceiveTimeout(50ms);

    const std::optional<HttpError> error = awaitError(client.get("/late"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::receiveTimeout);
    // The fake backend must cope with answering a connection that is gone.
    EXPECT_TRUE(waitUntil([&] { return backend.heldCount() == 0; }));

    backend.on("GET", "/api/late", FakeReply::json(QJsonObject{{"v", 2}}));
    EXPECT_EQ(await(client.get("/late")).jsonObject().value("v").toInt(), 2);
}

// Without a token, the redirect to another host is followed. Once an Authorization header is set,
// the client stops at the 302 and reports a bad response, so the other host sees no second
// request.
TEST_F(HttpClientTest, TokenIsNotFollowedToAnotherHost)
{
    FakeBackend other;
    other.on("GET", "/b", FakeReply::raw("moved here"));
    backend.on("GET", "/api/a", FakeReply::empty(302).withHeader("Location", other.url("/b").toUtf8()));

    EXPECT_EQ(await(client.get("/a")).body, "moved here");
    ASSERT_EQ(other.requestCount(), 1);

    client.setHeader("Authorization", "Bearer secret-token");
    const std::optional<HttpError> error = awaitError(client.get("/a"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::badResponse);
    EXPECT_EQ(error->status(), 302);
    EXPECT_EQ(other.requestCount(), 1);
}

// ---- Reply size caps and the deadline of the whole exchange ----

namespace {

struct ReplyBoundCase
{
    const char *name;
    FakeReply reply;
    // The client's settings, then this call's own (zero: keep the client's).
    std::chrono::milliseconds clientDeadline;
    qint64 clientMaxBytes;
    std::chrono::milliseconds callDeadline;
    qint64 callMaxBytes;
    // The failure's kind, or none when the call must succeed.
    std::optional<Kind> failsAs;
    const char *friendlyText;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const ReplyBoundCase &c, std::ostream *os)
{
    *os << c.name;
}

class HttpReplyBoundTest : public HttpClientTest, public ::testing::WithParamInterface<ReplyBoundCase>
{
};

// 2 MiB: over a 1 MiB cap, and exactly at a 2 MiB cap.
const QByteArray kBoundBody = bytesOfSize(2 * 1024 * 1024);
// Sixty bytes at one per 50 ms take about 3 s, far past the 400 ms deadlines.
const QByteArray kDripBody = bytesOfSize(60);

// Going over a cap fails as unknown, whichever setting set the cap. In TheCallsCapWins the client
// allows 64 MiB but the call allows 1 MiB, so the 2 MiB body fails. In TheCallsDeadlineWins a 400
// ms call deadline cuts short a 60 s client deadline.
const ReplyBoundCase replyBoundCases[] = {
    {"LargerThanTheCapWithALength", FakeReply::raw(kBoundBody), 60s, 1024 * 1024, 0ms, 0, Kind::unknown, "fallback"},
    {"LargerThanTheCapWithoutALength", FakeReply::raw(kBoundBody).withoutLength(), 60s, 1024 * 1024, 0ms, 0,
     Kind::unknown, "fallback"},
    {"ExactlyTheCap", FakeReply::raw(kBoundBody), 60s, 2 * 1024 * 1024, 0ms, 0, std::nullopt, ""},
    {"TheCallsCapWins", FakeReply::raw(kBoundBody), 60s, 64 * 1024 * 1024, 0ms, 1024 * 1024, Kind::unknown, "fallback"},
    // The status line came: its text is the one the caller shows.
    {"AnErrorReplyIsCappedToo", FakeReply::raw(kBoundBody, 500), 60s, 1024 * 1024, 0ms, 0, Kind::unknown,
     "服务器繁忙，请稍后重试"},
    // One byte every 50 ms: never a pause the receive time-out sees.
    {"ADrippingReplyHitsTheDeadline", FakeReply::raw(kDripBody).dripping(50), 400ms, 0, 0ms, 0, Kind::receiveTimeout,
     "网络超时，请检查网络后重试"},
    {"TheCallsDeadlineWins", FakeReply::raw(kDripBody).dripping(50), 60s, 0, 400ms, 0, Kind::receiveTimeout,
     "网络超时，请检查网络后重试"},
    {"ASlowAnswerHitsTheDeadline", FakeReply::json(QJsonObject{{"v", 1}}).after(3000), 300ms, 0, 0ms, 0,
     Kind::receiveTimeout, "网络超时，请检查网络后重试"},
    {"AnAnswerWithinTheDeadline", FakeReply::json(QJsonObject{{"v", 1}}).after(50), 10s, 0, 0ms, 0, std::nullopt, ""},
};

} // namespace

TEST_P(HttpReplyBoundTest, EndsTheCallWithItsUsualError)
{
    const ReplyBoundCase &c = GetParam();
    backend.on("GET", "/api/bounded", c.reply);
    // Longer than any case needs, so only the deadline or the size cap can end a call early.
    client.setReceiveTimeout(10s);
    client.setDeadline(c.clientDeadline);
    client.setMaxReplyBytes(c.clientMaxBytes);
    HttpRequestOptions options;
    // Zero leaves the option unset, so the client's own setting applies.
    if (c.callDeadline.count() > 0)
        options.deadline = c.callDeadline;
    if (c.callMaxBytes > 0)
        options.maxReplyBytes = c.callMaxBytes;

    QFuture<HttpResponse> call = client.get("/bounded", options);
    if (!c.failsAs) {
        EXPECT_EQ(await(call).status, 200);
        return;
    }
    const std::optional<HttpError> error = awaitError(call);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), *c.failsAs) << error->what();
    EXPECT_EQ(friendlyError(*error, "fallback"), QString::fromUtf8(c.friendlyText));
    EXPECT_EQ(client.pendingCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpReplyBoundTest, ::testing::ValuesIn(replyBoundCases), ParamName());

// A client made with no settings already has a positive deadline and reply cap.
TEST_F(HttpClientTest, EveryClientStartsBounded)
{
    HttpClient fresh;
    EXPECT_GT(fresh.deadline().count(), 0);
    EXPECT_GT(fresh.maxReplyBytes(), 0);
}

// Without a length the cap can only be noticed while the data arrives. The old file must survive,
// with no partial file beside it.
TEST_F(HttpClientTest, ADownloadLargerThanTheCapLeavesTheOldFile)
{
    const QByteArray content = bytesOfSize(3 * 1024 * 1024);
    backend.on("GET", "/files/huge.zip", FakeReply::raw(content).withoutLength());
    QTemporaryDir dir;
    const QString target = QDir(dir.path()).filePath("huge.zip");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old archive");
    }
    HttpRequestOptions options;
    options.maxReplyBytes = 1024 * 1024;

    const std::optional<HttpError> error = awaitError(
        client.download(backend.url("/files/huge.zip"), target, {}, options));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::unknown);
    EXPECT_EQ(readFile(target), "old archive");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"huge.zip"});
}

// The call's 300 ms deadline ends the 3 s drip as a receive time-out, and no file is left.
TEST_F(HttpClientTest, ADrippingDownloadHitsTheDeadline)
{
    backend.on("GET", "/files/drip.zip", FakeReply::raw(bytesOfSize(60)).dripping(50));
    QTemporaryDir dir;
    const QString target = QDir(dir.path()).filePath("drip.zip");
    HttpRequestOptions options;
    options.deadline = 300ms;

    const std::optional<HttpError> error = awaitError(
        client.download(backend.url("/files/drip.zip"), target, {}, options));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::receiveTimeout);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}
