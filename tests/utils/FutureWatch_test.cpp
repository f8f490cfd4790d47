/*
 * Checks that failureText of futureFailure gives back the text a worker threw, both for a
 * std::runtime_error and for a QException subclass, and gives nothing for a null failure.
 */
#include "utils/FutureWatch.h"

#include <QException>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
class FutureWatchNamedError : public QException
{
public:
    const char *what() const noexcept override { return "named failure"; }
    // raise and clone copy the exception, as QException needs in order to carry it through a
    // future.
    void raise() const override { throw *this; }
    FutureWatchNamedError *clone() const override { return new FutureWatchNamedError(*this); }
};
} // namespace

// A worker's error reaches the log with its own text, however the future
// carried it.
TEST(FutureWatchTest, FailureTextKeepsTheWorkersOwnText)
{
    QFuture<int> plain = QtConcurrent::run([]() -> int { throw std::runtime_error("\"word\" is not a string"); });
    EXPECT_EQ(failureText(futureFailure(plain)), QStringLiteral("\"word\" is not a string"));

    QFuture<void> own = QtConcurrent::run([] { throw FutureWatchNamedError(); });
    EXPECT_EQ(failureText(futureFailure(own)), QStringLiteral("named failure"));

    EXPECT_TRUE(failureText(nullptr).isEmpty());
}
