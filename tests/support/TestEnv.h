#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

// Points every app folder at a fresh temporary folder and opens an empty
// preference store there; restores the defaults afterwards. The main database
// handle is dropped on both ends, so each test opens its own file.
class TestEnv
{
public:
    TestEnv();
    ~TestEnv();
    TestEnv(const TestEnv &) = delete;
    TestEnv &operator=(const TestEnv &) = delete;

    QString root() const { return m_dir.path(); }
    QString appSupport() const;
    // Uses `assetsRoot` as the shipped data root from now on.
    void setAssetsRoot(const QString &assetsRoot);

private:
    void applyPaths();

    QTemporaryDir m_dir;
    QString m_assets;
};

// A gtest fixture that owns a TestEnv.
class EnvTest : public ::testing::Test
{
protected:
    TestEnv env;
};

// Runs the event loop until `done` holds or `timeoutMs` passes; returns `done()`.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000);

// Waits for `future` while running the event loop, so continuations attached
// to the UI thread run. On time-out the test fails and the wait ends with an
// exception: blocking on a future whose finish comes through this thread's
// event loop (see PromiseFinisher) would hold the test until ctest ends it.
template <typename T> T await(QFuture<T> future, int timeoutMs = 10000)
{
    const bool finished = waitUntil([&] { return future.isFinished(); }, timeoutMs);
    if (!finished) {
        ADD_FAILURE() << "future did not finish in time (" << timeoutMs << " ms)";
        throw std::runtime_error("future did not finish in time");
    }
    if constexpr (!std::is_void_v<T>)
        return future.result();
    else
        future.waitForFinished();
}
