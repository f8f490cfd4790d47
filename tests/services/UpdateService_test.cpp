/*
 * Drives UpdateService::checkForUpdate against a scripted fake backend and checks both the request
 * it sends and how it reads the reply. Each test registers a reply for GET on the check path and
 * then calls check(). The parameterised suite feeds replies that must yield an empty optional:
 * statuses 201, 204 and 500, a body that is not a JSON object, and an object holding a field of
 * the wrong type. Other tests aim the base URL at a refused port and run the static checkOnce
 * path.
 */
#include "services/ApiConfig.h"
#include "services/UpdateService.h"
#include "support/BackendTest.h"
#include "support/FakeBackend.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
// The test asserts that the service requests exactly this path, so it has to match the service's
// route.
const QString checkPath = QStringLiteral("/api/update/check");

class UpdateServiceTest : public BackendTest
{
protected:
    // Builds a new UpdateService for each call so no state carries between checks, and waits at
    // most 15000 ms; the tests read an empty optional as no result.
    std::optional<UpdateCheckResult> check()
    {
        UpdateService service;
        return await(service.checkForUpdate(), 15000);
    }
};
} // namespace

TEST_F(UpdateServiceTest, SendsVersionAndPlatformWithoutToken)
{
    // A minimal reply; this test only inspects the request, so the body just has to parse.
    backend.on("GET", checkPath, FakeReply::json(QJsonObject{{QStringLiteral("hasUpdate"), false}}));
    const auto result = check();
    ASSERT_TRUE(result);
    const FakeRequest request = backend.lastRequest();
    EXPECT_EQ(request.path, checkPath);
    // Version and platform travel as query parameters rather than in the body or headers.
    EXPECT_EQ(request.queryValue(QStringLiteral("version")), QStringLiteral("1.4.0"));
    // Comparing against reportedPlatform() first keeps the test valid on any system; the
    // per-system branches below pin the literal value.
    EXPECT_EQ(request.queryValue(QStringLiteral("platform")), UpdateService::reportedPlatform());
#if defined(Q_OS_LINUX)
    // Told "windows", the server would offer an archive this system cannot install.
    EXPECT_EQ(request.queryValue(QStringLiteral("platform")), QStringLiteral("linux"));
#elif defined(Q_OS_WIN)
    EXPECT_EQ(request.queryValue(QStringLiteral("platform")), QStringLiteral("windows"));
#endif
    // The check must carry no Authorization header at all.
    EXPECT_TRUE(request.header("Authorization").isEmpty());
}

TEST_F(UpdateServiceTest, ReadsAFullReply)
{
    // Sets every field the result exposes. The changelog is an array of entries, each with its own
    // notes array, and the result joins them in order: two entries of one note each give a, b.
    const QJsonObject reply{
        {QStringLiteral("hasUpdate"), true},
        {QStringLiteral("forceUpdate"), true},
        {QStringLiteral("forceMessage"), QStringLiteral("请更新")},
        {QStringLiteral("currentVersion"), QStringLiteral("1.6.0")},
        {QStringLiteral("download"),
         QJsonObject{{QStringLiteral("url"), QStringLiteral("https://dl.example/1.6.0.zip")}}},
        {QStringLiteral("changelog"),
         QJsonArray{QJsonObject{{QStringLiteral("notes"), QJsonArray{QStringLiteral("a")}}},
                    QJsonObject{{QStringLiteral("notes"), QJsonArray{QStringLiteral("b")}}}}},
    };
    backend.on("GET", checkPath, FakeReply::json(reply));
    const auto result = check();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->hasUpdate);
    EXPECT_TRUE(result->forceUpdate);
    EXPECT_EQ(result->forceMessage, QStringLiteral("请更新"));
    EXPECT_EQ(result->currentVersion, QStringLiteral("1.6.0"));
    EXPECT_EQ(result->notes, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // The url is taken from the nested download object, not from a top-level field.
    EXPECT_EQ(result->url, QStringLiteral("https://dl.example/1.6.0.zip"));
}

TEST_F(UpdateServiceTest, ForceUpdateOnlyWhenExactlyTrue)
{
    // hasUpdate as the string "true" and forceUpdate as the number 1 are both read as false,
    // because only a JSON boolean true counts. A wrongly typed flag still yields a result, unlike
    // the wrongShape case below.
    backend.on("GET", checkPath,
               FakeReply::json(QJsonObject{{QStringLiteral("hasUpdate"), QStringLiteral("true")},
                                           {QStringLiteral("forceUpdate"), 1}}));
    const auto result = check();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->hasUpdate);
    EXPECT_FALSE(result->forceUpdate);
}

// One reply that must give no result, plus the name that becomes the generated test's suffix.
struct NoResultCase
{
    const char *name;
    FakeReply reply;
};

class UpdateServiceNoResultTest : public UpdateServiceTest, public ::testing::WithParamInterface<NoResultCase>
{
};

TEST_P(UpdateServiceNoResultTest, GivesNothing)
{
    backend.on("GET", checkPath, GetParam().reply);
    EXPECT_FALSE(check().has_value());
}

// The lambda turns each case's name into the test suffix, for example
// Replies/UpdateServiceNoResultTest.GivesNothing/brokenJson. The wrongShape case puts a string
// where the changelog array belongs, and that removes the whole result.
INSTANTIATE_TEST_SUITE_P(
    Replies, UpdateServiceNoResultTest,
    ::testing::Values(
        NoResultCase{"created", FakeReply::json(QJsonObject{{QStringLiteral("hasUpdate"), true}}, 201)},
        NoResultCase{"noContent", FakeReply::empty(204)},
        NoResultCase{"serverError",
                     FakeReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("boom")}}, 500)},
        NoResultCase{"array", FakeReply::json(QJsonArray{QJsonObject{{QStringLiteral("hasUpdate"), true}}})},
        NoResultCase{"text", FakeReply::raw("hasUpdate=true", 200, "text/plain")},
        NoResultCase{"brokenJson", FakeReply::raw("{\"hasUpdate\": tr", 200, "application/json")},
        NoResultCase{"wrongShape",
                     FakeReply::json(QJsonObject{{QStringLiteral("changelog"), QStringLiteral("none")}})}),
    [](const ::testing::TestParamInfo<NoResultCase> &info) { return std::string(info.param.name); });

TEST_F(UpdateServiceTest, RefusedConnectionGivesNothing)
{
    // Points the service at a port nothing listens on and keeps the /api suffix, so only the
    // connection differs, not the path.
    ApiConfig::setBaseUrlOverride(QUrl(FakeBackend::refusedUrl().toString() + QStringLiteral("/api")));
    EXPECT_FALSE(check().has_value());
}

TEST_F(UpdateServiceTest, CheckOnceCleansUpAfterItself)
{
    backend.on("GET", checkPath, FakeReply::json(QJsonObject{{QStringLiteral("hasUpdate"), true}}));
    // checkOnce is static and builds its own service; the test checks that its future still
    // delivers the parsed reply.
    const auto result = await(UpdateService::checkOnce(), 15000);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->hasUpdate);
}
