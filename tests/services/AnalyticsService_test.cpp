#include "core/Preferences.h"
#include "services/AnalyticsService.h"
#include "services/ApiConfig.h"
#include "support/BackendTest.h"
#include "support/FakeBackend.h"
#include "support/TestEnv.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace {
const QString pingPath = QStringLiteral("/api/analytics/ping");

class AnalyticsServiceTest : public BackendTest
{
};
} // namespace

TEST_F(AnalyticsServiceTest, FirstPingStoresAndSendsANewId)
{
    backend.on("POST", pingPath, FakeReply::json(QJsonObject{{QStringLiteral("ok"), true}}));
    await(AnalyticsService::ping());
    ASSERT_EQ(backend.requestsTo(pingPath).size(), 1);
    const FakeRequest request = backend.lastRequest();
    const QJsonObject body = request.json().toObject();
    const QString id = Preferences::instance().get(PrefKeys::analyticsDeviceId);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z0-9]{16}$")).match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(body,
              (QJsonObject{{QStringLiteral("device_id"), id},
                           {QStringLiteral("platform"), QStringLiteral("desktop")},
                           {QStringLiteral("app_version"), QStringLiteral("1.2.0")}}));
    EXPECT_TRUE(request.header("Authorization").isEmpty());
}

TEST_F(AnalyticsServiceTest, LaterPingsSendTheSameId)
{
    Preferences::instance().set(PrefKeys::analyticsDeviceId, QStringLiteral("abcdefgh12345678"));
    backend.on("POST", pingPath, FakeReply::empty(200));
    await(AnalyticsService::ping());
    await(AnalyticsService::ping());
    const auto requests = backend.requestsTo(pingPath);
    ASSERT_EQ(requests.size(), 2);
    for (const FakeRequest &request : requests)
        EXPECT_EQ(request.json().toObject().value(QStringLiteral("device_id")).toString(),
                  QStringLiteral("abcdefgh12345678"));
}

TEST_F(AnalyticsServiceTest, FailuresAreSwallowedAndTheIdIsKept)
{
    backend.on("POST", pingPath, FakeReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("down")}}, 500));
    await(AnalyticsService::ping());
    const QString id = Preferences::instance().get(PrefKeys::analyticsDeviceId);
    EXPECT_EQ(id.size(), 16);

    ApiConfig::setBaseUrlOverride(QUrl(FakeBackend::refusedUrl().toString() + QStringLiteral("/api")));
    auto offline = AnalyticsService::ping();
    await(offline);
    EXPECT_FALSE(offline.isCanceled());
    EXPECT_EQ(Preferences::instance().get(PrefKeys::analyticsDeviceId), id);
}

TEST(AnalyticsIdTest, GeneratedIdsUseTheAlphabet)
{
    const QRegularExpression shape(QStringLiteral("^[a-z0-9]{16}$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString id = AnalyticsService::generateId();
        EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50);
}
