/*
 * Checks that SyncProvider mirrors the fixture's sync service: its status, its syncing flag, its
 * last error and last sync time, and the changed signal it emits while a sync runs. Each test
 * builds a fresh provider over the fixture's service and destroys it before the fixture tears
 * down.
 */
#include "providers/SyncProvider.h"
#include "support/SyncFixture.h"

#include <QSignalSpy>

namespace {

class SyncProviderTest : public SyncFixture
{
protected:
    void SetUp() override
    {
        SyncFixture::SetUp();
        // Built only after SyncFixture::SetUp, because the provider takes the service that the
        // fixture creates there.
        holder = std::make_unique<SyncProvider>(*service);
    }
    void TearDown() override
    {
        // Reset before the fixture's teardown, so the provider never outlives the service it
        // refers to.
        holder.reset();
        SyncFixture::TearDown();
    }

    std::unique_ptr<SyncProvider> holder;
};

} // namespace

TEST_F(SyncProviderTest, StartsUpToDateAndMirrorsASuccessfulSync)
{
    EXPECT_EQ(holder->status(), SyncStatus::upToDate);
    EXPECT_FALSE(holder->isSyncing());
    QList<bool> syncingSeen;
    QObject::connect(holder.get(), &SyncProvider::changed, holder.get(),
                     [&] { syncingSeen.append(holder->isSyncing()); });
    await(holder->syncNow());
    // The first changed emission must already report syncing as true, before the sync has
    // finished.
    EXPECT_EQ(syncingSeen.first(), true);
    EXPECT_EQ(holder->status(), SyncStatus::upToDate);
    EXPECT_FALSE(holder->isSyncing());
    EXPECT_FALSE(holder->lastError());
    EXPECT_EQ(holder->lastSyncTime(), service->lastSyncTime());
}

TEST_F(SyncProviderTest, SyncNowTwiceRunsOneSync)
{
    const QFuture<void> first = holder->syncNow();
    // Before the first event: the service itself turns the second away.
    EXPECT_TRUE(holder->syncNow().isFinished());
    ASSERT_TRUE(waitUntil([&] { return holder->isSyncing(); }));
    // After it: the holder does.
    EXPECT_TRUE(holder->syncNow().isFinished());
    await(first);
    EXPECT_EQ(server.uploadCount(), 1);
    // Three syncNow calls led to one upload and one download request, so only the first call
    // started a sync.
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/api/sync/download")).size(), 1);
}

TEST_F(SyncProviderTest, FailedDownloadShowsTheErrorWhenSyncNowReturns)
{
    // A 200 JSON reply holding only an empty data array is the reply this test expects syncNow to
    // treat as a failed download.
    backend.on("GET", QStringLiteral("/api/sync/download"), FakeReply::raw("{\"data\":[]}", 200, "application/json"));
    await(holder->syncNow());
    EXPECT_EQ(holder->status(), SyncStatus::error);
    EXPECT_FALSE(holder->isSyncing());
    EXPECT_EQ(holder->lastError(), QStringLiteral("下载同步失败，请稍后重试"));
    EXPECT_FALSE(holder->lastSyncTime());
}
