#include "core/Preferences.h"
#include "services/ApiConfig.h"
#include "services/HttpClient.h"
#include "support/FakeBackend.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class ApiConfigTest : public EnvTest
{
protected:
    ~ApiConfigTest() override { ApiConfig::setBaseUrlOverride(QUrl()); }
};

struct Endpoint
{
    const char *name;
    std::function<QString()> address;
    const char *path;
};

void PrintTo(const Endpoint &e, std::ostream *os)
{
    *os << e.name;
}

const Endpoint endpoints[] = {
    {"login", &ApiConfig::login, "/auth/login"},
    {"loginPhone", &ApiConfig::loginPhone, "/auth/login-phone"},
    {"sendCode", &ApiConfig::sendCode, "/auth/send-code"},
    {"registerPhone", &ApiConfig::registerPhone, "/auth/register-phone"},
    {"profile", &ApiConfig::profile, "/auth/profile"},
    {"qqWebLogin", &ApiConfig::qqWebLogin, "/auth/qq/login"},
    {"checkin", &ApiConfig::checkin, "/sync/checkin"},
    {"analyticsPing", &ApiConfig::analyticsPing, "/analytics/ping"},
    {"feedback", &ApiConfig::feedback, "/feedback"},
    {"visionRecognize", &ApiConfig::visionRecognize, "/vision/recognize"},
    {"syncUpload", &ApiConfig::syncUpload, "/sync/upload"},
    {"syncDownload", &ApiConfig::syncDownload, "/sync/download"},
    {"updateCheck", &ApiConfig::updateCheck, "/update/check"},
    {"videoCatalog", &ApiConfig::videoCatalog, "/video/catalog"},
};

class EndpointTest : public ::testing::TestWithParam<Endpoint>
{
protected:
    TestEnv env;
};

} // namespace

TEST_P(EndpointTest, IsHttpsHostApiAndPath)
{
    Preferences::instance().set(PrefKeys::apiHost, QStringLiteral("words.example.org"));
    EXPECT_EQ(GetParam().address(), QStringLiteral("https://words.example.org/api") + QLatin1String(GetParam().path));
}

INSTANTIATE_TEST_SUITE_P(All, EndpointTest, ::testing::ValuesIn(endpoints),
                         [](const ::testing::TestParamInfo<Endpoint> &info) { return std::string(info.param.name); });

TEST_F(ApiConfigTest, DefaultHost)
{
    EXPECT_EQ(ApiConfig::host(), PrefKeys::apiHost.defaultValue);
    EXPECT_EQ(ApiConfig::baseUrl(), QUrl("https://" + PrefKeys::apiHost.defaultValue + "/api"));
}

TEST_F(ApiConfigTest, DefaultHostIsAReservedNameThatNeverResolves)
{
    // Nobody can register a name under ".invalid", so nobody can answer the
    // app's calls (or push an update) before a backend is configured.
    EXPECT_TRUE(PrefKeys::apiHost.defaultValue.endsWith(QStringLiteral(".invalid")));
    EXPECT_EQ(PrefKeys::apiHost.name, QStringLiteral("api_host"));
}

TEST_F(ApiConfigTest, HostChangeAppliesAtOnce)
{
    Preferences::instance().set(PrefKeys::apiHost, QStringLiteral("a.example.org"));
    EXPECT_EQ(ApiConfig::login(), QStringLiteral("https://a.example.org/api/auth/login"));
    Preferences::instance().set(PrefKeys::apiHost, QStringLiteral("b.example.org"));
    EXPECT_EQ(ApiConfig::login(), QStringLiteral("https://b.example.org/api/auth/login"));
}

TEST_F(ApiConfigTest, ValueThatIsNotAHostNameIsIgnored)
{
    const QString expected = QStringLiteral("https://") + PrefKeys::apiHost.defaultValue
        + QStringLiteral("/api/feedback");
    for (const QString &bad : {QStringLiteral("http://evil.example.com"), QStringLiteral("evil.example.com/x"),
                               QStringLiteral("user@evil.example.com"), QStringLiteral("a b"), QString()}) {
        Preferences::instance().set(PrefKeys::apiHost, bad);
        EXPECT_EQ(ApiConfig::feedback(), expected) << bad.toStdString();
    }
}

TEST_F(ApiConfigTest, OverrideReachesTheFakeBackend)
{
    FakeBackend backend;
    backend.on("POST", "/api/sync/upload", FakeReply::json(QJsonObject{{"ok", true}}));
    ApiConfig::setBaseUrlOverride(QUrl(backend.baseUrl().toString() + "/"));
    EXPECT_EQ(ApiConfig::syncUpload(), backend.url("/api/sync/upload"));

    HttpClient client(ApiConfig::baseUrl());
    EXPECT_EQ(await(client.post(ApiPaths::syncUpload, QJsonObject{{"data", QJsonObject{}}})).status, 200);
    EXPECT_EQ(backend.lastRequest().path, "/api/sync/upload");

    ApiConfig::setBaseUrlOverride(QUrl());
    EXPECT_EQ(ApiConfig::baseUrl().scheme(), "https");
}

// The script tests' backend is taken only on this machine: nothing set from
// outside can send the session token to another host.
TEST_F(ApiConfigTest, TheLoopbackBackendIsTakenOnlyOnThisMachine)
{
    const struct
    {
        const char *address;
        bool taken;
    } cases[] = {
        {"http://127.0.0.1:8123/api", true},
        {"https://localhost:9000/api/", true},
        {"http://[::1]:8123/api", true},
        {"http://127.0.0.2:80/api", true},
        {"http://10.0.0.1:8123/api", false},
        {"https://api.example.com/api", false},
        {"http://127.0.0.1.example.com/api", false},
        {"http://user:secret@127.0.0.1:8123/api", false},
        {"ftp://127.0.0.1/api", false},
        {"", false},
    };
    for (const auto &c : cases) {
        ApiConfig::setBaseUrlOverride(QUrl());
        EXPECT_EQ(ApiConfig::useLoopbackBackend(QString::fromLatin1(c.address)), c.taken) << c.address;
        if (c.taken)
            EXPECT_EQ(ApiConfig::baseUrl().host(), QUrl(QString::fromLatin1(c.address)).host()) << c.address;
        else
            EXPECT_EQ(ApiConfig::baseUrl().host(), ApiConfig::host()) << c.address;
    }
}

TEST_F(ApiConfigTest, VisionApiHostIsCheckedLikeTheBackendHost)
{
    EXPECT_EQ(ApiConfig::visionChatCompletions(), QStringLiteral("https://api.deepseek.com/chat/completions"));
    Preferences::instance().set(PrefKeys::visionApiHost, QStringLiteral("vision.example.org"));
    EXPECT_EQ(ApiConfig::visionChatCompletions(), QStringLiteral("https://vision.example.org/chat/completions"));
    for (const QString &bad : {QStringLiteral("http://evil.example.com"), QStringLiteral("evil.example.com/x"),
                               QStringLiteral("user@evil.example.com"), QString()}) {
        Preferences::instance().set(PrefKeys::visionApiHost, bad);
        EXPECT_EQ(ApiConfig::visionChatCompletions(), QStringLiteral("https://api.deepseek.com/chat/completions"))
            << bad.toStdString();
    }
}

TEST_F(ApiConfigTest, VisionOverrideIsApartFromTheBackendOverride)
{
    ApiConfig::setVisionApiBaseUrlOverride(QUrl(QStringLiteral("http://127.0.0.1:9/")));
    EXPECT_EQ(ApiConfig::visionChatCompletions(), QStringLiteral("http://127.0.0.1:9/chat/completions"));
    EXPECT_EQ(ApiConfig::baseUrl().scheme(), "https");
    ApiConfig::setVisionApiBaseUrlOverride(QUrl());
    EXPECT_EQ(ApiConfig::visionApiBaseUrl(), QUrl(QStringLiteral("https://api.deepseek.com")));
}
