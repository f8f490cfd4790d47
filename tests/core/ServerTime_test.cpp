#include "core/Preferences.h"
#include "core/ServerTime.h"
#include "support/ConsoleLog.h"
#include "support/FakeClock.h"
#include "support/ParamName.h"
#include "support/TestEnv.h"

#include <QTimeZone>

#include <optional>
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

constexpr qint64 dayMs = 24 * hourMs;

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
    const std::optional<ServerTime::Rebase> rebase = ServerTime::learn(local + c.readMs, local);
    EXPECT_EQ(rebase.has_value(), c.learned);
    if (rebase) {
        EXPECT_EQ(rebase->shiftMs, c.keptAfterMs - c.keptMs);
    }
    EXPECT_EQ(ServerTime::offsetMs(), c.keptAfterMs);
    EXPECT_EQ(ServerTime::nowMs(), local + c.keptAfterMs);
    EXPECT_EQ(log.contains(QStringLiteral("correcting by")), c.bounded);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, ServerTimeTest,
    ::testing::Values(OffsetCase{"TwoHoursBehind", 0, 2 * hourMs, true, 2 * hourMs, false},
                      OffsetCase{"TwoHoursAhead", 0, -2 * hourMs, true, -2 * hourMs, false},
                      // The Date header has whole seconds: such jitter is no news.
                      OffsetCase{"WithinTheTolerance", 2 * hourMs, 2 * hourMs - 1500, false, 2 * hourMs, false},
                      OffsetCase{"ClockSetRightSince", 2 * hourMs, 0, true, 0, false},
                      // Days off are corrected whole.
                      OffsetCase{"TenDaysBehind", 0, 10 * dayMs, true, 10 * dayMs, false},
                      OffsetCase{"FiveDaysAhead", 0, -5 * dayMs, true, -5 * dayMs, false},
                      // Only nonsense is cut short.
                      OffsetCase{"TwoCenturiesBehind", 0, 2 * 36500 * dayMs, true, ServerTime::maxOffsetMs, true}),
    ParamName());

TEST(ServerTimeStore, TheOffsetIsKeptAcrossStartsAndBoundedWhenRead)
{
    const TestEnv env;
    const FakeClock clock;
    const QString path = Preferences::instance().path();
    ASSERT_TRUE(ServerTime::learn(clock.nowMs() + 2 * hourMs, clock.nowMs()).has_value());
    Preferences::close();
    EXPECT_EQ(ServerTime::offsetMs(), 0) << "without preferences there is no offset";
    Preferences::open(path);
    EXPECT_EQ(ServerTime::nowMs(), clock.nowMs() + 2 * hourMs);
    // A value edited into the file counts only as far as the bound.
    Preferences::instance().set(PrefKeys::serverClockOffsetMs, 1000 * 365 * dayMs);
    EXPECT_EQ(ServerTime::offsetMs(), ServerTime::maxOffsetMs);
}

TEST(ServerTimeStamps, TheStampsMadeUnderAnOffsetAreNamedWhenAReplyReplacesIt)
{
    const TestEnv env;
    FakeClock clock;
    const QString path = Preferences::instance().path();
    // Never reached the server; two changes an hour apart, and a start between them.
    const qint64 first = ServerTime::stampMs();
    EXPECT_EQ(first, clock.nowMs());
    clock.advanceSecs(3600);
    Preferences::close();
    Preferences::open(path);
    const qint64 second = ServerTime::stampMs();
    // The server's clock is five days behind this one.
    const std::optional<ServerTime::Rebase> rebase = ServerTime::learn(clock.nowMs() - 5 * dayMs, clock.nowMs());
    ASSERT_TRUE(rebase.has_value());
    EXPECT_EQ(rebase->shiftMs, -5 * dayMs);
    ASSERT_TRUE(rebase->fromMs && rebase->toMs);
    EXPECT_EQ(*rebase->fromMs, first);
    EXPECT_GE(*rebase->toMs, second);
    EXPECT_LE(*rebase->toMs, second + ServerTime::windowSlackMs);

    // Stamps under the new offset, then a reply that confirms it: the window
    // starts afresh, so a later change of offset names only later stamps.
    const qint64 third = ServerTime::stampMs();
    EXPECT_EQ(third, clock.nowMs() - 5 * dayMs);
    EXPECT_FALSE(ServerTime::learn(clock.nowMs() - 5 * dayMs + 1000, clock.nowMs()).has_value());
    clock.advanceSecs(600);
    const std::optional<ServerTime::Rebase> none = ServerTime::learn(clock.nowMs(), clock.nowMs());
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->shiftMs, 5 * dayMs);
    EXPECT_FALSE(none->fromMs);
}
