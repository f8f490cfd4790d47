/*
 * Tests UsageTracker, which counts seconds of use per local day in Preferences and calls a
 * reminder callback once the day's count reaches 7200 seconds. The fixture builds the tracker with
 * an hour-long interval so its own timer stays quiet, then calls tick() by hand. Each tick adds 5
 * seconds: 1440 ticks reach 7200. A FakeClock fixes the date, which makes keys and the midnight
 * rollover deterministic. init(context) must finish before ticking, because it reads the stored
 * count and records the object the reminder is tied to.
 */
#include "services/UsageTracker.h"

#include "core/Preferences.h"
#include "support/FakeClock.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace {

using namespace std::chrono_literals;

class UsageTrackerTest : public EnvTest
{
protected:
    void SetUp() override
    {
        // Ticks are driven by hand; the timer's own interval is long enough never to fire.
        tracker = std::make_unique<UsageTracker>(std::chrono::hours(1));
        // Records each reminder's context and minutes instead of showing anything, so tests can
        // count and inspect them.
        tracker->setReminder([this](QObject *context, int minutes) { reminders.append({context, minutes}); });
    }

    // processEvents runs whatever the ticks posted to the event loop before the assertions look.
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            tracker->tick();
        QCoreApplication::processEvents();
    }
    // Reads the store's current value for that date's key, which already reflects ticks not yet
    // written to the file.
    int stored(const QDate &date) const { return Preferences::instance().get(PrefKeys::usageSeconds(date)); }

    // Starts at 09:00, so a day's worth of ticks never crosses midnight unless a test moves the
    // clock.
    FakeClock clock{QDateTime(QDate(2026, 3, 5), QTime(9, 0))};
    QObject home;
    std::unique_ptr<UsageTracker> tracker;
    QList<QPair<QObject *, int>> reminders;
};

TEST_F(UsageTrackerTest, TheKeyIsUsageAndTheLocalDateAsEightDigits)
{
    // The key is usage_ plus the local date as yyyyMMdd: 5 March 2026 gives usage_20260305.
    EXPECT_EQ(PrefKeys::usageSeconds(QDate(2026, 3, 5)).name, QStringLiteral("usage_20260305"));
    await(tracker->init(&home));
    EXPECT_EQ(tracker->todayKey(), QStringLiteral("usage_20260305"));
}

// The ticks keep the count in memory; the file takes the counted value once
// a minute (no rewrite, and no wait for the disk, every 5 seconds while the
// app sits idle) and at close.
TEST_F(UsageTrackerTest, TheCountIsWrittenOnceAMinuteAndAtCloseNotAtEachTick)
{
    auto &prefs = Preferences::instance();
    const QString path = prefs.path();
    // Reads the file directly, bypassing the store, to tell a real write from a pending one.
    const auto fileHolds = [&path](const QByteArray &line) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(line);
    };
    prefs.set(PrefKeys::statsTotalCount, 1);
    await(tracker->init(&home));
    // 11 ticks of 5 seconds give 55 in memory; settleBackgroundWrites waits out any write in
    // flight so the file check does not race it.
    ticks(11);
    prefs.settleBackgroundWrites();
    EXPECT_EQ(stored(clock.today()), 55);
    EXPECT_FALSE(fileHolds("usage_20260305")) << "the file was written at a tick";

    // The store schedules its write on a single-shot timer named preferencesDeferredWriteTimer
    // with a 60000 ms interval.
    auto *minute = prefs.findChild<QTimer *>(QStringLiteral("preferencesDeferredWriteTimer"));
    ASSERT_NE(minute, nullptr) << "no timed write of the count";
    EXPECT_TRUE(minute->isActive());
    EXPECT_TRUE(minute->isSingleShot());
    EXPECT_EQ(minute->interval(), 60 * 1000);
    // One more tick makes 60; restarting the timer at 1 ms fires the minute write at once instead
    // of waiting a real minute.
    ticks(1);
    minute->start(1);
    ASSERT_TRUE(waitUntil([&] { return fileHolds("usage_20260305=60"); }));
    EXPECT_FALSE(minute->isActive()) << "an idle store keeps its timer running";

    // Three more ticks give 75, held in memory until close writes it out.
    ticks(3);
    EXPECT_FALSE(fileHolds("usage_20260305=75"));
    Preferences::close();
    EXPECT_TRUE(fileHolds("usage_20260305=75"));
    EXPECT_EQ(tracker->todaySeconds(), 75);
}

TEST_F(UsageTrackerTest, TwoHoursOfTicksGiveExactlyOneReminderOf120Minutes)
{
    await(tracker->init(&home));
    // 1439 ticks give 7195 seconds, one tick short of 7200, so there is no reminder yet. The
    // 1440th tick reaches 7200 and reminds with 120 minutes.
    ticks(1439);
    EXPECT_TRUE(reminders.isEmpty());
    EXPECT_EQ(stored(clock.today()), 7195);
    ticks(1);
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_EQ(reminders.first().first, &home);
    EXPECT_EQ(reminders.first().second, 120);
    // Twenty more ticks add 100 seconds, reaching 7300, without a second reminder.
    ticks(20);
    EXPECT_EQ(reminders.size(), 1);
    EXPECT_EQ(stored(clock.today()), 7300);
}

TEST_F(UsageTrackerTest, AStoredCountJustBelowTheThresholdRemindsAtTheFirstTick)
{
    // With 7195 stored and read by init, a single tick crosses 7200.
    Preferences::instance().set(PrefKeys::usageSeconds(clock.today()), 7195);
    await(tracker->init(&home));
    EXPECT_EQ(tracker->todaySeconds(), 7195);
    ticks(1);
    EXPECT_EQ(stored(clock.today()), 7200);
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_EQ(reminders.first().second, 120);
}

TEST_F(UsageTrackerTest, ARestartAboveTheThresholdRemindsOnceMore)
{
    // A count of 9000 from an earlier run is already past the threshold, yet this run still
    // reminds exactly once.
    Preferences::instance().set(PrefKeys::usageSeconds(clock.today()), 9000);
    await(tracker->init(&home));
    ticks(3);
    EXPECT_EQ(reminders.size(), 1);
}

TEST_F(UsageTrackerTest, MidnightStartsTheNewDayAtFiveAndKeepsYesterdays)
{
    // At 23:59:50 with 7190 stored, two ticks reach 7200 before midnight. Moving 15 seconds on
    // lands past midnight, so the next tick counts 5 under the new date's key, and the old day
    // keeps its 7200.
    clock.set(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 50)));
    Preferences::instance().set(PrefKeys::usageSeconds(QDate(2026, 3, 5)), 7190);
    await(tracker->init(&home));
    ticks(2);
    EXPECT_EQ(reminders.size(), 1);
    clock.advanceSecs(15);
    ticks(1);
    EXPECT_EQ(tracker->todayKey(), QStringLiteral("usage_20260306"));
    EXPECT_EQ(stored(QDate(2026, 3, 6)), 5);
    EXPECT_EQ(stored(QDate(2026, 3, 5)), 7200);
    // The new day's 5 seconds are far below the threshold, so no new reminder follows.
    EXPECT_EQ(reminders.size(), 1);
}

TEST_F(UsageTrackerTest, ASecondInitStartsNoSecondTimerAndKeepsTheFirstContext)
{
    Preferences::instance().set(PrefKeys::usageSeconds(clock.today()), 7195);
    await(tracker->init(&home));
    QObject other;
    // Changing the stored value between the two inits shows that the second init does not read it
    // again.
    Preferences::instance().set(PrefKeys::usageSeconds(clock.today()), 100);
    await(tracker->init(&other));
    // Exactly one QTimer child means a repeated init leaves the running timer as it was.
    EXPECT_EQ(tracker->findChildren<QTimer *>().size(), 1);
    EXPECT_TRUE(tracker->isTicking());
    EXPECT_EQ(tracker->todaySeconds(), 7195) << "the store is not read again";
    ticks(1);
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_EQ(reminders.first().first, &home);
}

TEST_F(UsageTrackerTest, WithoutAStoreItDoesNotStart)
{
    // With the preference store closed, init's future fails with an exception and the tracker
    // neither starts nor ticks.
    Preferences::close();
    QFuture<void> started = tracker->init(&home);
    EXPECT_THROW(started.waitForFinished(), std::exception);
    EXPECT_FALSE(tracker->isStarted());
    EXPECT_FALSE(tracker->isTicking());
}

TEST_F(UsageTrackerTest, TheTimerTicksOnItsOwn)
{
    // A 1 ms interval lets the real timer drive the ticks; the stored count stays a multiple of 5
    // because each tick adds a whole 5-second step.
    UsageTracker fast(1ms);
    await(fast.init(&home));
    ASSERT_TRUE(waitUntil([&] { return fast.todaySeconds() >= 10; }));
    EXPECT_EQ(stored(clock.today()) % 5, 0);
}

TEST_F(UsageTrackerTest, AGoneContextGetsNoReminder)
{
    Preferences::instance().set(PrefKeys::usageSeconds(clock.today()), 7195);
    auto context = std::make_unique<QObject>();
    await(tracker->init(context.get()));
    // The context is destroyed before the crossing tick. The count still reaches 7200, but no
    // reminder goes to the gone object.
    context.reset();
    ticks(1);
    EXPECT_TRUE(reminders.isEmpty());
    EXPECT_EQ(stored(clock.today()), 7200);
}

} // namespace
