/*
 * Checks friendlyError, which turns a failure into text for the learner, and describeError, which
 * turns one into a readable description. httpFailure and reply build HttpError values with or
 * without a response. The friendly table pins the precedence: first a non-blank error member in a
 * JSON object body, then the status, then the error kind, with the caller's fallback for anything
 * unmatched. Each row runs once as an exception pointer and, for std exceptions, once more as the
 * caught reference an onFailed handler gets.
 */
#include "services/ErrorText.h"
#include "services/HttpClient.h"

#include <QUnhandledException>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using Kind = HttpError::Kind;

namespace {

const QString fallback = QStringLiteral("操作失败");
const QString timeoutText = QStringLiteral("网络超时，请检查网络后重试");
const QString busyText = QStringLiteral("服务器繁忙，请稍后重试");
const QString notOpenText = QStringLiteral("该功能服务端暂未开放");

// Without a status no response is attached at all, so only the kind can decide the text.
std::exception_ptr httpFailure(Kind kind, std::optional<int> status = std::nullopt, const QByteArray &body = {})
{
    std::optional<HttpResponse> response;
    if (status) {
        response = HttpResponse();
        response->status = *status;
        response->body = body;
    }
    return std::make_exception_ptr(HttpError(kind, QStringLiteral("test"), response));
}

std::exception_ptr reply(int status, const QByteArray &body = {})
{
    return httpFailure(Kind::badResponse, status, body);
}

struct FriendlyCase
{
    const char *name;
    std::function<std::exception_ptr()> failure;
    QString expected;
};

void PrintTo(const FriendlyCase &c, std::ostream *os)
{
    *os << c.name;
}

// Rows follow the precedence: non-HTTP failures, then error text, then status, then kind.
const FriendlyCase friendlyCases[] = {
    // Not a failure of the HTTP client.
    {"FormatError", [] { return std::make_exception_ptr(FormatError("bad json")); }, QStringLiteral("数据格式异常")},
    {"OtherStdException", [] { return std::make_exception_ptr(std::runtime_error("boom")); }, fallback},
    {"NonStdException", [] { return std::make_exception_ptr(42); }, fallback},
    {"NullFailure", [] { return std::exception_ptr(); }, fallback},
    {"WrappedFormatError",
     [] { return std::make_exception_ptr(QUnhandledException(std::make_exception_ptr(FormatError("x")))); },
     QStringLiteral("数据格式异常")},
    // The reply's "error" text wins, trimmed.
    {"ErrorTextBeatsStatus404", [] { return reply(404, R"({"error":"  不存在  "})"); }, QStringLiteral("不存在")},
    {"ErrorTextBeatsStatus503", [] { return reply(503, R"({"error":"维护中"})"); }, QStringLiteral("维护中")},
    {"ErrorTextOn400", [] { return reply(400, R"({"error":"手机号格式不正确"})"); },
     QStringLiteral("手机号格式不正确")},
    {"BlankErrorTextFallsToStatus", [] { return reply(404, R"({"error":"   "})"); }, notOpenText},
    {"EmptyErrorTextFallsToStatus", [] { return reply(401, R"({"error":""})"); },
     QStringLiteral("登录已过期，请重新登录")},
    {"ErrorNotATextIsSkipped", [] { return reply(500, R"({"error":42})"); }, busyText},
    {"BodyNotAnObjectIsSkipped", [] { return reply(404, R"(["error"])"); }, notOpenText},
    {"BodyNotJsonIsSkipped", [] { return reply(403, "<html>error</html>"); }, QStringLiteral("没有访问权限")},
    {"ErrorTextOnAnotherKindWithReply", [] { return httpFailure(Kind::unknown, 200, R"({"error":"半截回复"})"); },
     QStringLiteral("半截回复")},
    // By status.
    {"Status404", [] { return reply(404); }, notOpenText},
    {"Status401", [] { return reply(401); }, QStringLiteral("登录已过期，请重新登录")},
    {"Status403", [] { return reply(403); }, QStringLiteral("没有访问权限")},
    {"Status500", [] { return reply(500); }, busyText},
    {"Status502NoBody", [] { return reply(502); }, busyText},
    {"Status400NoBody", [] { return reply(400); }, fallback},
    {"Status499", [] { return reply(499); }, fallback},
    {"StatusBeatsKind", [] { return httpFailure(Kind::receiveTimeout, 500); }, busyText},
    // By kind.
    {"ConnectTimeout", [] { return httpFailure(Kind::connectTimeout); }, timeoutText},
    {"SendTimeout", [] { return httpFailure(Kind::sendTimeout); }, timeoutText},
    {"ReceiveTimeout", [] { return httpFailure(Kind::receiveTimeout); }, timeoutText},
    {"BadCertificate", [] { return httpFailure(Kind::badCertificate); }, QStringLiteral("服务器证书异常")},
    {"Cancelled", [] { return httpFailure(Kind::cancelled); }, QStringLiteral("请求已取消")},
    {"ConnectionError", [] { return httpFailure(Kind::connectionError); },
     QStringLiteral("连接不上服务器，请检查网络")},
    {"UnknownKind", [] { return httpFailure(Kind::unknown); }, fallback},
    {"BadResponseWithoutReply", [] { return httpFailure(Kind::badResponse); }, fallback},
};

class FriendlyErrorTest : public ::testing::TestWithParam<FriendlyCase>
{
};

} // namespace

TEST_P(FriendlyErrorTest, GivesTheRuleText)
{
    const FriendlyCase &c = GetParam();
    const std::exception_ptr failure = c.failure();
    EXPECT_EQ(friendlyError(failure, fallback), c.expected);

    // The same through the reference an onFailed handler receives.
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        EXPECT_EQ(friendlyError(error, fallback), c.expected);
    } catch (...) {
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, FriendlyErrorTest, ::testing::ValuesIn(friendlyCases),
                         [](const ::testing::TestParamInfo<FriendlyCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(DescribeErrorTest, DropsLeadingExceptionPrefixOnly)
{
    // Only a leading "Exception: " with its space is dropped; without the space, or later in the
    // text, it stays.
    EXPECT_EQ(describeError(std::runtime_error("Exception: 文件已损坏")), QStringLiteral("文件已损坏"));
    EXPECT_EQ(describeError(std::runtime_error("Exception: ")), QString());
    EXPECT_EQ(describeError(std::runtime_error("文件已损坏")), QStringLiteral("文件已损坏"));
    EXPECT_EQ(describeError(std::runtime_error("Exception:no space")), QStringLiteral("Exception:no space"));
    EXPECT_EQ(describeError(std::runtime_error("NotAnException: x")), QStringLiteral("NotAnException: x"));
    EXPECT_EQ(describeError(std::runtime_error("Error: Exception: x")), QStringLiteral("Error: Exception: x"));
}

TEST(DescribeErrorTest, OtherFailureTypesKeepTheirName)
{
    // FormatError and HttpError keep a type prefix, and HttpError adds its kind in brackets.
    EXPECT_EQ(describeError(FormatError(QStringLiteral("日期无效"))), QStringLiteral("FormatError: 日期无效"));
    const HttpError http(Kind::receiveTimeout, QStringLiteral("GET https://h/api/x"));
    EXPECT_EQ(describeError(http), QStringLiteral("HttpError [receiveTimeout]: GET https://h/api/x"));
}

TEST(DescribeErrorTest, ExceptionPointers)
{
    EXPECT_EQ(describeError(std::make_exception_ptr(std::runtime_error("Exception: 打不开"))),
              QStringLiteral("打不开"));
    // Pointers are unwrapped through QUnhandledException, and an int or a null pointer still gives
    // some non-empty text.
    EXPECT_EQ(describeError(std::make_exception_ptr(
                  QUnhandledException(std::make_exception_ptr(std::runtime_error("Exception: 里层"))))),
              QStringLiteral("里层"));
    EXPECT_FALSE(describeError(std::make_exception_ptr(7)).isEmpty());
    EXPECT_FALSE(describeError(std::exception_ptr()).isEmpty());
}
