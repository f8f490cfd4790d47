// The tests' wait for a future (await in support/TestEnv.h) when the work
// behind it is slower than the wait: as on a machine whose disk or cores are
// busy with other work.

#include "support/TestEnv.h"
#include "utils/PromiseFinisher.h"

#include <QPromise>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs `compute` on a thread of its own and fulfils the promise as a
// database job does: the result where it is computed, the finish through the
// event loop of the thread that asked (this one). A job that `outlastsTheWait`
// holds its result until the test's wait is over; should that wait still go
// on after five seconds, the job finishes the promise itself as well, so a
// wait that blocks ends, shows as `rescued`, and the test fails instead of
// hanging.
template <typename T> class SlowJob
{
public:
    template <typename Compute> SlowJob(bool outlastsTheWait, Compute compute)
    {
        m_promise->start();
        m_thread = std::thread([this, outlastsTheWait, compute, finisher = PromiseFinisher::forCaller()] {
            for (int i = 0; outlastsTheWait && i < 500 && !m_waitEnded; ++i)
                std::this_thread::sleep_for(10ms);
            const bool rescue = outlastsTheWait && !m_waitEnded;
            m_rescued = rescue;
            fulfil(m_promise, finisher, compute, [](std::exception_ptr failure) { return failure; });
            if (rescue)
                m_promise->finish();
        });
    }
    ~SlowJob()
    {
        waitEnded();
        m_thread.join();
    }
    SlowJob(const SlowJob &) = delete;
    SlowJob &operator=(const SlowJob &) = delete;

    QFuture<T> future() const { return m_promise->future(); }
    // The test's wait is over (it returned or threw).
    void waitEnded() { m_waitEnded = true; }
    bool rescued() const { return m_rescued; }

private:
    std::shared_ptr<QPromise<T>> m_promise = std::make_shared<QPromise<T>>();
    std::atomic<bool> m_waitEnded{false};
    std::atomic<bool> m_rescued{false};
    std::thread m_thread;
};

TEST(AwaitDeadlineTest, AJobWithoutResultPastTheDeadlineFailsTheTestAndEndsTheWait)
{
    SlowJob<void> job(true, [] {});
    EXPECT_NONFATAL_FAILURE(EXPECT_ANY_THROW(await(job.future(), 50)), "did not finish in time");
    job.waitEnded();
    EXPECT_FALSE(job.rescued()) << "the wait held the thread its future's finish comes through";
}

TEST(AwaitDeadlineTest, AJobWithAResultPastTheDeadlineFailsTheTestAndEndsTheWait)
{
    SlowJob<int> job(true, [] { return 7; });
    EXPECT_NONFATAL_FAILURE(EXPECT_ANY_THROW(await(job.future(), 50)), "did not finish in time");
    job.waitEnded();
    EXPECT_FALSE(job.rescued()) << "the wait went on past its deadline, for the result";
}

// Within the deadline nothing changes: the result, or the job's own failure.
TEST(AwaitDeadlineTest, AJobWithinTheDeadlineGivesItsResultOrItsFailure)
{
    SlowJob<int> done(false, [] { return 7; });
    EXPECT_EQ(await(done.future()), 7);

    SlowJob<void> failed(false, [] { throw std::runtime_error("refused"); });
    EXPECT_THROW(await(failed.future()), std::runtime_error);
}

} // namespace
