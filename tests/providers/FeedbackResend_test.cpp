/*
 * Tests that feedback kept on the device is sent once a session for the same account is restored
 * through the process-wide provider registry. Each test has the fake backend serve the feedback
 * endpoint and keeps two entries tagged with the account "id:5". It then installs the registry
 * with a saved sign-in and asks for its auth holder. The tests judge what was sent by the requests
 * to /api/feedback and by what FeedbackService still keeps.
 */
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
        // The registry is process-wide, so it is removed here to let the next test install its
        // own.
        ProviderRegistry::uninstall();
        BackendTest::TearDown();
    }

    // Two feedbacks kept while signed in to the account with user id 5.
    void keepTwo()
    {
        for (int i = 0; i < 2; ++i) {
            // Timestamps of 0 and 1 ms give the two entries distinct, ordered times; the first one
            // sent is expected to be "kept 0".
            FeedbackEntry entry = FeedbackEntry::make({}, {}, QStringLiteral("建议"), QStringLiteral("kept %1").arg(i),
                                                      QDateTime::fromMSecsSinceEpoch(i));
            // This account tag is compared with the restored session: user id 5 matches it, user
            // id 6 does not.
            entry.account = QStringLiteral("id:5");
            FeedbackService::keep(entry);
        }
    }
    static SavedSignIn session(const QString &token, int userId)
    {
        SavedSignIn saved;
        saved.token = token;
        saved.userId = userId;
        return saved;
    }
};
} // namespace

TEST_F(FeedbackResendTest, ARestoredSessionSendsWhatWasKept)
{
    backend.serveFeedback();
    keepTwo();
    ProviderRegistry::install(session(QStringLiteral("restored"), 5)).authProvider();

    // An empty kept list means both entries have left the store; the test allows up to 15000 ms
    // for this.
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
    // An empty SavedSignIn has no token, so no session is restored.
    ProviderRegistry::install({}).authProvider();
    processQueuedEvents();
    EXPECT_EQ(backend.requestCount(), 0);
    EXPECT_EQ(FeedbackService::kept().size(), 2);
}

// The session restored belongs to another learner: the kept feedback stays
// for its own account.
TEST_F(FeedbackResendTest, AnotherAccountsSessionSendsNothing)
{
    backend.serveFeedback();
    keepTwo();
    ProviderRegistry::install(session(QStringLiteral("someone-else"), 6)).authProvider();
    processQueuedEvents();
    // Time for a request to go out, if one did.
    EXPECT_FALSE(waitUntil([this] { return !backend.requestsTo(QStringLiteral("/api/feedback")).isEmpty(); }, 500));
    EXPECT_EQ(FeedbackService::kept().size(), 2);
}
