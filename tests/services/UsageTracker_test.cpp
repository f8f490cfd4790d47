#include "services/UsageTracker.h"

#include "core/Preferences.h"
#include "support/FakeClock.h"
#include "support/TestEnv.h"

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
        tracker->setReminder([this](QObject *context, int minutes) { reminders.append({context, minutes}); });
    }

    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            tracker->tick();
        QCoreApplication::processEvents();
    }
    int stored(const QDate &date) const { return Preferences::instance().get(PrefKeys::usageSeconds(date)); }

    FakeClock clock{QDateTime(QDate(2026, 3, 5), QTime(9, 0))};
    QObject home;
    std::unique_ptr<UsageTracker> tracker;
    QList<QPair<QObject *, int>> reminders;
};

TEST_F(UsageTrackerTest, TheKeyIsUsageAndTheLocalDateAsEightDigits)
{
    EXPECT_EQ(PrefKeys::usageSeconds(QDate(2026, 3, 5)).name, QStringLiteral("usage_20260305"));
    await(tracker->init(&home));
    EXPECT_EQ(tracker->todayKey(), QStringLiteral("usage_20260305"));
}

TEST_F(UsageTrackerTest, TwoHoursOfTicksGiveExactlyOneReminderOf120Minutes)
{
    await(tracker->init(&home));
    ticks(1439);
    EXPECT_TRUE(reminders.isEmpty());
    EXPECT_EQ(stored(clock.today()), 7195);
    ticks(1);
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_EQ(reminders.first().first, &home);
    EXPECT_EQ(reminders.first().second, 120);
    ticks(20);
    EXPECT_EQ(reminders.size(), 1);
    EXPECT_EQ(stored(clock.today()), 7300);
}

TEST_F(UsageTrackerTest, AStoredCountJustBelowTheThresholdRemindsAtTheFirstTick)
{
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
    Preferences::instance().set(PrefKeys::usageSeconds(clock.today()), 9000);
    await(tracker->init(&home));
    ticks(3);
    EXPECT_EQ(reminders.size(), 1);
}

TEST_F(UsageTrackerTest, MidnightStartsTheNewDayAtFiveAndKeepsYesterdays)
{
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
    EXPECT_EQ(reminders.size(), 1);
}

TEST_F(UsageTrackerTest, ASecondInitStartsNoSecondTimerAndKeepsTheFirstContext)
{
    Preferences::instance().set(PrefKeys::usageSeconds(clock.today()), 7195);
    await(tracker->init(&home));
    QObject other;
    Preferences::instance().set(PrefKeys::usageSeconds(clock.today()), 100);
    await(tracker->init(&other));
    EXPECT_EQ(tracker->findChildren<QTimer *>().size(), 1);
    EXPECT_TRUE(tracker->isTicking());
    EXPECT_EQ(tracker->todaySeconds(), 7195) << "the store is not read again";
    ticks(1);
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_EQ(reminders.first().first, &home);
}

TEST_F(UsageTrackerTest, WithoutAStoreItDoesNotStart)
{
    Preferences::close();
    QFuture<void> started = tracker->init(&home);
    EXPECT_THROW(started.waitForFinished(), std::exception);
    EXPECT_FALSE(tracker->isStarted());
    EXPECT_FALSE(tracker->isTicking());
}

TEST_F(UsageTrackerTest, TheTimerTicksOnItsOwn)
{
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
    context.reset();
    ticks(1);
    EXPECT_TRUE(reminders.isEmpty());
    EXPECT_EQ(stored(clock.today()), 7200);
}

} // namespace
