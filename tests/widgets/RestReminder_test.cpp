/*
 * Checks that showRestReminder asks the dialog provider for one message with a fixed title, text,
 * button and timer icon, and does nothing when its parent is not a widget. It also checks that
 * UsageTracker keeps counting and storing seconds while the reminder stays open.
 * ModalMessageProvider records each request, then blocks inside its own wait loop, as a modal
 * dialog would. The fixture's FakeClock fixes today's date, so the preference key for the day's
 * seconds stays the same throughout a test.
 */
#include "widgets/RestReminder.h"

#include "core/Preferences.h"
#include "services/UsageTracker.h"
#include "support/FakeClock.h"
#include "support/TestEnv.h"
#include "support/ui/FakeDialogProvider.h"

#include <QWidget>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// Holds each message open in its own event loop, as a modal dialog does,
// until the tracker has counted `keepOpenFor` more seconds (or 10 s pass).
class ModalMessageProvider : public FakeDialogProvider
{
public:
    explicit ModalMessageProvider(const UsageTracker &tracker)
        : m_tracker(tracker)
    {
    }

    // Returns only once the tracker has counted keepOpenFor more seconds, or after 10 s;
    // closedWithCount tells which of the two happened.
    void message(QWidget *parent, const MessageRequest &request) override
    {
        FakeDialogProvider::message(parent, request);
        openedAt = m_tracker.todaySeconds();
        // With openedAt 7200 and keepOpenFor 50, the wait ends once todaySeconds() reaches 7250.
        closedWithCount = waitUntil([&] { return m_tracker.todaySeconds() >= openedAt + keepOpenFor; }, 10000);
        closed = true;
    }

    int keepOpenFor = 50;
    int openedAt = 0;
    bool closedWithCount = false;
    bool closed = false;

private:
    const UsageTracker &m_tracker;
};

class RestReminderTest : public EnvTest
{
protected:
    FakeClock clock{QDateTime(QDate(2026, 3, 5), QTime(14, 0))};
    QWidget home;
};

TEST_F(RestReminderTest, ShowsTheTitleTextButtonAndTimerIcon)
{
    FakeDialogProvider dialogs;
    showRestReminder(&home, 120);
    ASSERT_EQ(dialogs.messages.size(), 1);
    const MessageRequest &shown = dialogs.messages.first();
    EXPECT_EQ(shown.title, QStringLiteral("学习提醒"));
    // The 120 passed to showRestReminder appears in the message text.
    EXPECT_EQ(shown.message, QStringLiteral("您今天已经学习超过120分钟了，注意休息哦！长时间用眼要适当放松~"));
    EXPECT_EQ(shown.buttonText, QStringLiteral("知道了"));
    EXPECT_EQ(shown.icon, QStringLiteral("timer"));
}

TEST_F(RestReminderTest, NotAWidgetShowsNothing)
{
    FakeDialogProvider dialogs;
    QObject notAWidget;
    showRestReminder(&notAWidget, 120);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(RestReminderTest, TheCountGoesOnAndIsStoredWhileTheReminderIsOpen)
{
    // 7190 stored seconds is 10 short of 7200; the test expects the reminder to open at 7200 or
    // later.
    Preferences::instance().set(PrefKeys::usageSeconds(clock.today()), 7190);
    UsageTracker tracker(1ms);
    tracker.setReminder(&showRestReminder);
    ModalMessageProvider dialogs(tracker);
    await(tracker.init(&home));

    // 15 s is longer than the provider's 10 s cap, so closed is set even if the count stalls;
    // closedWithCount then reports the stall.
    ASSERT_TRUE(waitUntil([&] { return dialogs.closed; }, 15000));
    EXPECT_TRUE(dialogs.closedWithCount) << "the tick stopped while the reminder was open";
    EXPECT_GE(dialogs.openedAt, 7200);
    // The stored count must have risen by at least keepOpenFor (50) during the reminder.
    EXPECT_GE(Preferences::instance().get(PrefKeys::usageSeconds(clock.today())), dialogs.openedAt + 50);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

} // namespace
