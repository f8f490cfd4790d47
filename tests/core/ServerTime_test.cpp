#include "core/Preferences.h"
#include "core/ServerTime.h"
#include "support/ConsoleLog.h"
#include "support/FakeClock.h"
#include "support/ParamName.h"
#include "support/TestEnv.h"

#include <QTimeZone>

#include <ostream>

namespace {

constexpr qint64 hourMs = 3600LL * 1000;

struct OffsetCase
{
    const char *name;
    // The offset kept before the reading, and the reading's offset.
    qint64 keptMs;
    qint64 readMs;
    bool learned;
    qint64 keptAfterMs;
    // The console says the correction was cut short.
    bool bounded;
};

void PrintTo(const OffsetCase &c, std::ostream *os)
{
    *os << c.name;
}

class ServerTimeTest : public EnvTest, public ::testing::WithParamInterface<OffsetCase>
{
protected:
    FakeClock clock{QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc())};
};

} // namespace

TEST_P(ServerTimeTest, LearnsTheOffsetOfAReplyBeyondTheTolerance)
{
    const OffsetCase &c = GetParam();
    Preferences::instance().set(PrefKeys::serverClockOffsetMs, c.keptMs);
    const ConsoleLog log;
    const qint64 local = clock.nowMs();
    EXPECT_EQ(ServerTime::learn(local + c.readMs, local), c.learned);
    EXPECT_EQ(ServerTime::offsetMs(), c.keptAfterMs);
    EXPECT_EQ(ServerTime::nowMs(), local + c.keptAfterMs);
    EXPECT_EQ(log.contains(QStringLiteral("correcting by")), c.bounded);
}

INSTANTIATE_TEST_SUITE_P(Readings, ServerTimeTest,
                         ::testing::Values(OffsetCase{"TwoHoursBehind", 0, 2 * hourMs, true, 2 * hourMs, false},
                                           OffsetCase{"TwoHoursAhead", 0, -2 * hourMs, true, -2 * hourMs, false},
                                           // The Date header has whole seconds: such jitter is no news.
                                           OffsetCase{"WithinTheTolerance", 2 * hourMs, 2 * hourMs - 1500, false,
                                                      2 * hourMs, false},
                                           OffsetCase{"ClockSetRightSince", 2 * hourMs, 0, true, 0, false},
                                           OffsetCase{"TenDaysOffIsCorrectedByThreeDays", 0, 240 * hourMs, true,
                                                      ServerTime::maxOffsetMs, true},
                                           OffsetCase{"TenDaysAheadIsCorrectedByThreeDays", 0, -240 * hourMs, true,
                                                      -ServerTime::maxOffsetMs, true}),
                         ParamName());

TEST(ServerTimeStore, TheOffsetIsKeptAcrossStartsAndBoundedWhenRead)
{
    const TestEnv env;
    const FakeClock clock;
    const QString path = Preferences::instance().path();
    ASSERT_TRUE(ServerTime::learn(clock.nowMs() + 2 * hourMs, clock.nowMs()));
    Preferences::close();
    EXPECT_EQ(ServerTime::offsetMs(), 0) << "without preferences there is no offset";
    Preferences::open(path);
    EXPECT_EQ(ServerTime::nowMs(), clock.nowMs() + 2 * hourMs);
    // A value edited into the file counts only as far as the bound.
    Preferences::instance().set(PrefKeys::serverClockOffsetMs, 365 * 24 * hourMs);
    EXPECT_EQ(ServerTime::offsetMs(), ServerTime::maxOffsetMs);
}
