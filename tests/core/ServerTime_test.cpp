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
constexpr qint64 dayMs = 24 * hourMs;

class ServerTimeTest : public EnvTest
{
protected:
    void TearDown() override { ServerTime::endRun(); }

    // A reply read now, the server's clock `offsetMs` off this wall clock.
    std::optional<ServerTime::Settlement> reply(qint64 offsetMs)
    {
        return ServerTime::learn({clock.nowMs() + offsetMs, clock.monotonicMs(), clock.nowMs()});
    }

    FakeClock clock{QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc())};
};

struct FirstReadingCase
{
    const char *name;
    qint64 offsetMs;
};

void PrintTo(const FirstReadingCase &c, std::ostream *os)
{
    *os << c.name;
}

class ServerTimeFirstReading : public ServerTimeTest, public ::testing::WithParamInterface<FirstReadingCase>
{
};

} // namespace

// A profile that never read the server's clock takes its first reading
// whole, however far off; from then on the wall clock moves no stamp.
TEST_P(ServerTimeFirstReading, IsTakenAndStampsFollowTheMonotonicClock)
{
    const qint64 offset = GetParam().offsetMs;
    EXPECT_TRUE(ServerTime::stamp().provisional);
    const std::optional<ServerTime::Settlement> settlement = reply(offset);
    ASSERT_TRUE(settlement.has_value());
    EXPECT_EQ(settlement->wallOffsetMs, offset);
    EXPECT_EQ(ServerTime::offsetMs(), offset);
    const qint64 serverNow = clock.nowMs() + offset;
    EXPECT_EQ(ServerTime::nowMs(), serverNow);
    // The clock is set eight hours ahead, then three days back, while time runs on.
    clock.advanceSecs(60);
    clock.set(clock.now().addSecs(8 * 3600));
    EXPECT_EQ(ServerTime::stamp().ms, serverNow + 60000);
    EXPECT_FALSE(ServerTime::stamp().provisional);
    clock.advanceSecs(60);
    clock.set(clock.now().addDays(-3));
    EXPECT_EQ(ServerTime::stampMs(), serverNow + 120000);
}

INSTANTIATE_TEST_SUITE_P(Offsets, ServerTimeFirstReading,
                         ::testing::Values(FirstReadingCase{"Right", 0}, FirstReadingCase{"TwoHoursBehind", 2 * hourMs},
                                           FirstReadingCase{"FiveDaysAhead", -5 * dayMs},
                                           FirstReadingCase{"TenDaysBehind", 10 * dayMs}),
                         ParamName());

// After a reading was accepted, one reply that disagrees changes nothing;
// a second that agrees with it moves the estimate (no stamp); a reply back
// at the estimate drops the held one.
TEST_F(ServerTimeTest, AReadingThatDisagreesWaitsForASecond)
{
    ASSERT_TRUE(reply(0).has_value());
    const ConsoleLog log;
    for (const qint64 wrong : {-10 * 60 * 1000LL, -dayMs, 50 * 365 * dayMs}) {
        const qint64 before = ServerTime::nowMs();
        EXPECT_FALSE(reply(wrong).has_value());
        EXPECT_EQ(ServerTime::nowMs(), before) << wrong;
        // The right clock again: the wrong reading is forgotten.
        clock.advanceSecs(30);
        EXPECT_FALSE(reply(0).has_value());
        clock.advanceSecs(30);
        EXPECT_FALSE(reply(wrong).has_value());
        EXPECT_EQ(ServerTime::nowMs(), clock.nowMs()) << wrong;
    }
    EXPECT_EQ(log.count(QStringLiteral("held until another reply agrees")), 6);
    // Two replies that agree with each other: the server's clock did move.
    clock.advanceSecs(30);
    EXPECT_FALSE(reply(hourMs).has_value());
    clock.advanceSecs(30);
    EXPECT_FALSE(reply(hourMs + 1000).has_value());
    EXPECT_EQ(ServerTime::nowMs(), clock.nowMs() + hourMs + 1000);
    EXPECT_EQ(ServerTime::offsetMs(), hourMs + 1000);
}

// A later run begins by the wall clock and the kept offset; its first
// reading must agree with that, or with a second reading.
TEST_F(ServerTimeTest, ALaterRunChecksItsFirstReadingAgainstTheKeptOffset)
{
    ASSERT_TRUE(reply(2 * hourMs).has_value());
    ServerTime::endRun();
    clock.advanceSecs(600);
    // The clock was set eight hours ahead between the runs.
    clock.set(clock.now().addSecs(8 * 3600));
    EXPECT_EQ(ServerTime::nowMs(), clock.nowMs() + 2 * hourMs);
    EXPECT_TRUE(ServerTime::stamp().provisional);
    EXPECT_FALSE(reply(2 * hourMs - 8 * hourMs).has_value());
    EXPECT_TRUE(ServerTime::stamp().provisional);
    clock.advanceSecs(10);
    const std::optional<ServerTime::Settlement> settlement = reply(-6 * hourMs);
    ASSERT_TRUE(settlement.has_value());
    EXPECT_FALSE(ServerTime::stamp().provisional);
    EXPECT_EQ(ServerTime::offsetMs(), -6 * hourMs);
}

// Where a provisional stamp belongs: one of this run by the monotonic time
// since it, one of an earlier run by the wall clock's offset then and now.
TEST_F(ServerTimeTest, ProvisionalStampsAreSettledByTheirOwnRecord)
{
    const ServerTime::Stamp earlier = ServerTime::stamp();
    ASSERT_TRUE(earlier.provisional);
    ServerTime::endRun();
    clock.advanceSecs(3600);
    const ServerTime::Stamp stamp = ServerTime::stamp();
    ASSERT_NE(stamp.run, earlier.run);
    // The clock goes back a day before the first reply, which finds it four days ahead.
    clock.advanceSecs(60);
    clock.set(clock.now().addDays(-1));
    const std::optional<ServerTime::Settlement> settlement = reply(-4 * dayMs);
    ASSERT_TRUE(settlement.has_value());
    EXPECT_EQ(ServerTime::settled(*settlement, stamp.ms, stamp.run, stamp.monotonicMs, stamp.wallOffsetMs),
              ServerTime::nowMs() - 60000);
    EXPECT_EQ(ServerTime::settled(*settlement, earlier.ms, earlier.run, earlier.monotonicMs, earlier.wallOffsetMs),
              earlier.ms - 4 * dayMs);
}

TEST_F(ServerTimeTest, NonsenseReadingsAndOffsetsAreBounded)
{
    const ConsoleLog log;
    EXPECT_FALSE(ServerTime::learn({0, clock.monotonicMs(), clock.nowMs()}).has_value());
    EXPECT_FALSE(ServerTime::anchored());
    EXPECT_TRUE(log.contains(QStringLiteral("is no clock reading")));
    // A value edited into the file counts only as far as the bound.
    Preferences::instance().set(PrefKeys::serverClockOffsetMs, 1000 * 365 * dayMs);
    EXPECT_EQ(ServerTime::offsetMs(), ServerTime::maxOffsetMs);
}
