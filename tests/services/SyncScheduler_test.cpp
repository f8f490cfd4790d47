#include "services/SyncScheduler.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

class SyncSchedulerTest : public ::testing::Test
{
protected:
    void TearDown() override { SyncScheduler::instance().setOnAppResume({}); }
};

TEST_F(SyncSchedulerTest, ReturnToTheForegroundDownloadsThenRunsTheCallback)
{
    SyncScheduler &scheduler = SyncScheduler::instance();
    QStringList order;
    QObject::connect(&scheduler, &SyncScheduler::syncTriggered, &scheduler,
                     [&] { order.append(QStringLiteral("sync")); });
    scheduler.setOnAppResume([&] { order.append(QStringLiteral("resume")); });

    scheduler.didChangeAppLifecycleState(Qt::ApplicationActive);
    scheduler.didChangeAppLifecycleState(Qt::ApplicationActive);
    EXPECT_TRUE(order.isEmpty());
    scheduler.didChangeAppLifecycleState(Qt::ApplicationHidden);
    scheduler.didChangeAppLifecycleState(Qt::ApplicationActive);
    EXPECT_EQ(order, (QStringList{QStringLiteral("sync"), QStringLiteral("resume")}));
    QObject::disconnect(&scheduler, &SyncScheduler::syncTriggered, &scheduler, nullptr);
}

TEST_F(SyncSchedulerTest, StartRunsThePeriodicDownload)
{
    SyncScheduler &scheduler = SyncScheduler::instance();
    scheduler.start();
    scheduler.start();
    EXPECT_TRUE(scheduler.isStarted());
}
