#include "core/SecretStore.h"
#include "services/SyncService.h"
#include "support/TestEnv.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

class SyncServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SecretStore::setInstance(std::make_unique<SecretStore>());
        service.setUploadDelay(20ms);
    }
    void TearDown() override
    {
        service.cancelPendingUpload();
        service.setUploadDelay(SyncService::defaultUploadDelay);
        SecretStore::setInstance(std::make_unique<SecretStore>());
    }

    SyncService &service = SyncService::instance();
    QSignalSpy scheduled{&service, &SyncService::uploadScheduled};
    QSignalSpy started{&service, &SyncService::uploadStarted};
};

} // namespace

TEST_F(SyncServiceTest, WaitsThreeSecondsByDefault)
{
    service.setUploadDelay(SyncService::defaultUploadDelay);
    EXPECT_EQ(service.uploadDelay(), 3000ms);
    service.onDataChanged();
    EXPECT_TRUE(service.isUploadPending());
    EXPECT_EQ(started.count(), 0);
}

TEST_F(SyncServiceTest, BurstOfChangesBecomesOneUpload)
{
    SecretStore::instance().setValue(SecretKeys::authToken, QStringLiteral("tok"));
    service.onDataChanged();
    service.onDataChanged();
    service.onDataChanged();
    EXPECT_EQ(scheduled.count(), 3);
    ASSERT_TRUE(waitUntil([&] { return started.count() > 0; }));
    EXPECT_FALSE(service.isUploadPending());
    EXPECT_EQ(started.count(), 1);
}

TEST_F(SyncServiceTest, NothingGoesUpWithoutASessionToken)
{
    service.onDataChanged();
    ASSERT_TRUE(waitUntil([&] { return !service.isUploadPending(); }));
    EXPECT_EQ(started.count(), 0);
}

TEST_F(SyncServiceTest, CancelledUploadIsNotSent)
{
    SecretStore::instance().setValue(SecretKeys::authToken, QStringLiteral("tok"));
    service.onDataChanged();
    service.cancelPendingUpload();
    EXPECT_FALSE(service.isUploadPending());
    // A later change schedules afresh, and only that one goes up.
    service.onDataChanged();
    ASSERT_TRUE(waitUntil([&] { return started.count() > 0; }));
    EXPECT_EQ(started.count(), 1);
}
