/*
 * Tests SyncScheduler, built over the fixture's SyncService, against the fake backend: periodic
 * downloads on a shortened period, stopping and restarting the timer, and the download plus resume
 * callback on a return to the foreground. The scheduler is made after the fixture's SetUp and
 * reset before its TearDown, so it is gone before the service it was built on. Downloads are
 * counted as the requests the backend received on the download route.
 */
#include "services/SyncScheduler.h"
#include "support/SyncFixture.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

class SyncSchedulerTest : public SyncFixture
{
protected:
    void SetUp() override
    {
        SyncFixture::SetUp();
        scheduler = std::make_unique<SyncScheduler>(*service);
    }
    void TearDown() override
    {
        scheduler.reset();
        SyncFixture::TearDown();
    }
    int downloads() const { return int(backend.requestsTo(QStringLiteral("/api/sync/download")).size()); }

    std::unique_ptr<SyncScheduler> scheduler;
};

} // namespace

TEST_F(SyncSchedulerTest, PeriodicDownloadsComeOnePeriodApartAndNotAtStart)
{
    // The default period is 300000 ms, five minutes; 40 ms keeps the test short.
    EXPECT_EQ(scheduler->period(), 300000ms);
    scheduler->setPeriod(40ms);
    QSignalSpy ticks(scheduler.get(), &SyncScheduler::syncTriggered);
    scheduler->start();
    EXPECT_TRUE(scheduler->isStarted());
    // No request has gone out right after start: the first download waits one period, not zero.
    EXPECT_EQ(backend.requestCount(), 0);
    ASSERT_TRUE(waitUntil([&] { return downloads() >= 2; }));
    EXPECT_GE(ticks.count(), 2);
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/api/sync/upload")).size(), 0);
}

// The close stops the periodic download, so no timer of the sync runs on
// into the application object's end.
TEST_F(SyncSchedulerTest, StopEndsThePeriodicDownloads)
{
    scheduler->setPeriod(40ms);
    scheduler->start();
    ASSERT_TRUE(waitUntil([&] { return downloads() >= 1; }));
    scheduler->stop();
    EXPECT_FALSE(scheduler->isStarted());
    // stop ends the timer as well as the started state, and a later start ticks again.
    EXPECT_FALSE(scheduler->isTicking());
    scheduler->start();
    EXPECT_TRUE(scheduler->isTicking());
}

TEST_F(SyncSchedulerTest, ReturnToTheForegroundDownloadsThenRunsTheCallback)
{
    QStringList order;
    QObject::connect(scheduler.get(), &SyncScheduler::syncTriggered, scheduler.get(),
                     [&] { order.append(QStringLiteral("sync")); });
    scheduler->setOnAppResume([&] { order.append(QStringLiteral("resume")); });

    // A first Active with no earlier Hidden or Inactive state triggers nothing; only a return from
    // one of those does.
    scheduler->didChangeAppLifecycleState(Qt::ApplicationActive);
    EXPECT_TRUE(order.isEmpty());
    scheduler->didChangeAppLifecycleState(Qt::ApplicationHidden);
    scheduler->didChangeAppLifecycleState(Qt::ApplicationActive);
    // The syncTriggered signal comes before the resume callback, and both run within the state
    // change itself.
    EXPECT_EQ(order, (QStringList{QStringLiteral("sync"), QStringLiteral("resume")}));
    ASSERT_TRUE(waitUntil([&] { return downloads() == 1; }));
}

TEST_F(SyncSchedulerTest, ResumeDuringAManualSyncStartsNoDownloadButRunsTheCallback)
{
    int resumed = 0;
    scheduler->setOnAppResume([&] { ++resumed; });
    // The manual sync waits on its upload meanwhile.
    backend.on("POST", QStringLiteral("/api/sync/upload"), FakeReply::json(QJsonObject{}).after(150));
    const QFuture<void> manual = service->syncAll();
    scheduler->didChangeAppLifecycleState(Qt::ApplicationInactive);
    scheduler->didChangeAppLifecycleState(Qt::ApplicationActive);
    // The callback runs even though the scheduler starts no download of its own while the manual
    // sync is still running.
    EXPECT_EQ(resumed, 1);
    await(manual);
    // Only the manual sync's own download.
    EXPECT_EQ(downloads(), 1);
}

TEST_F(SyncSchedulerTest, ResumeWithoutTokenAsksNothingAndRunsTheCallback)
{
    service->setToken(std::nullopt);
    int resumed = 0;
    scheduler->setOnAppResume([&] { ++resumed; });
    scheduler->didChangeAppLifecycleState(Qt::ApplicationHidden);
    scheduler->didChangeAppLifecycleState(Qt::ApplicationActive);
    QCoreApplication::processEvents();
    EXPECT_EQ(resumed, 1);
    // Without a token nothing is sent, yet the callback still runs.
    EXPECT_EQ(backend.requestCount(), 0);
}

TEST(SyncSchedulerInstance, CreatingTheAppSchedulerStartsNothing)
{
    // Creating the process-wide scheduler does not start it.
    EXPECT_FALSE(SyncScheduler::instance().isStarted());
}
