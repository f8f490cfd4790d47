#include "core/WorkPool.h"
#include "support/HeldGlobalPool.h"
#include "support/TestEnv.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

// Long work has a pool of its own: the painter's parallel fills wait for
// threads of the global pool, and must never find them taken by a parse.
TEST(WorkPoolTest, IsTheAppsOwnPoolWithABoundedNumberOfThreads)
{
    QThreadPool &pool = WorkPool::instance();
    EXPECT_NE(&pool, QThreadPool::globalInstance());
    EXPECT_EQ(&pool, &WorkPool::instance());
    EXPECT_EQ(pool.maxThreadCount(), WorkPool::threadCap());
    EXPECT_GE(WorkPool::threadCap(), 2);
    EXPECT_LE(WorkPool::threadCap(), 4);
    EXPECT_LE(WorkPool::threadCap(), std::max(2, QThread::idealThreadCount()));
}

TEST(WorkPoolTest, RunsItsJobsWhileEveryThreadOfTheGlobalPoolIsTaken)
{
    const HeldGlobalPool held;
    QFuture<int> job = QtConcurrent::run(&WorkPool::instance(), [] { return 42; });
    ASSERT_TRUE(waitUntil([&] { return job.isFinished(); }, 3000));
    EXPECT_EQ(job.result(), 42);
}
