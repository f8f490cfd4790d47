#include "core/Preferences.h"
#include "providers/ProviderRegistry.h"
#include "services/ApiConfig.h"
#include "services/FeedbackService.h"
#include "support/BackendTest.h"
#include "support/FakeBackend.h"
#include "support/QueuedWork.h"
#include "support/TestEnv.h"

#include <QJsonObject>
#include <QTest>

namespace {
class FeedbackResendTest : public BackendTest
{
protected:
    void TearDown() override
    {
        ProviderRegistry::uninstall();
        BackendTest::TearDown();
    }

    void keepTwo()
    {
        for (int i = 0; i < 2; ++i) {
            FeedbackService::keep(FeedbackEntry::make({}, {}, QStringLiteral("建议"), QStringLiteral("kept %1").arg(i),
                                                      QDateTime::fromMSecsSinceEpoch(i)));
        }
    }
};
} // namespace

TEST_F(FeedbackResendTest, ARestoredSessionSendsWhatWasKept)
{
    backend.serveFeedback();
    keepTwo();
    SavedSignIn saved;
    saved.token = QStringLiteral("restored");
    ProviderRegistry::install(saved).authProvider();

    ASSERT_TRUE(waitUntil([] { return FeedbackService::kept().isEmpty(); }, 15000));
    const QList<FakeRequest> sent = backend.requestsTo(QStringLiteral("/api/feedback"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.constFirst().json().toObject().value(QLatin1String("content")), QStringLiteral("kept 0"));
    EXPECT_EQ(sent.constFirst().header("Authorization"), QByteArrayLiteral("Bearer restored"));
}

TEST_F(FeedbackResendTest, SignedOutNothingIsSent)
{
    backend.serveFeedback();
    keepTwo();
    ProviderRegistry::install({}).authProvider();
    processQueuedEvents();
    EXPECT_EQ(backend.requestCount(), 0);
    EXPECT_EQ(FeedbackService::kept().size(), 2);
}
