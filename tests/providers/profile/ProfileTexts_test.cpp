/*
 * Checks the pure text helpers of ProfileTexts: the display name and its fallbacks, check-in
 * lines, theme and font labels, the update subtitle, sync-row text and tone, and the burger card
 * lines and progress bar. Each call depends only on its arguments, apart from the conversion of a
 * UTC sync time to local time.
 */
#include "providers/profile/ProfileTexts.h"

#include <gtest/gtest.h>

using namespace ProfileTexts;

namespace {
// An empty optional, for a field that is absent rather than blank.
const std::optional<QString> none;
std::optional<QString> text(const char *value)
{
    return QString::fromUtf8(value);
}
} // namespace

// Signed out always shows the signed-out text. Signed in, the name is the nickname, then the
// username, then the phone, then the generic label. A field that is empty or only spaces counts as
// absent.
TEST(ProfileTexts, DisplayNameTakesTheFirstNameThatHoldsText)
{
    struct Case
    {
        bool signedIn;
        std::optional<QString> nickname, username, phone;
        const char *expected;
    };
    const Case cases[] = {
        {false, text("小岚"), text("lan"), text("13800000000"), "未登录"},
        {true, text("小岚"), text("lan"), text("13800000000"), "小岚"},
        {true, none, text("lan"), text("13800000000"), "lan"},
        {true, none, none, text("13800000000"), "13800000000"},
        {true, none, none, none, "用户"},
        // A session restored with blank fields shows no blank name.
        {true, text(""), text("  "), none, "用户"},
        {true, text(""), text("lan"), none, "lan"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(displayName(c.signedIn, c.nickname, c.username, c.phone), QString::fromUtf8(c.expected))
            << c.expected;
}

// The reminder is empty when signed out or when the days missed are zero or negative. The check-in
// line ignores the day count when signed out.
TEST(ProfileTexts, CheckinLinesFollowTheSignInAndTheDaysMissed)
{
    EXPECT_EQ(checkinLine(false, 5), QStringLiteral("登录后解锁全部功能"));
    EXPECT_EQ(checkinLine(true, 5), QStringLiteral("连续签到 5 天"));
    EXPECT_EQ(checkinReminder(true, 3), QStringLiteral("你已经3天没有签到了"));
    EXPECT_TRUE(checkinReminder(true, 0).isEmpty());
    EXPECT_TRUE(checkinReminder(true, -1).isEmpty());
    EXPECT_TRUE(checkinReminder(false, 3).isEmpty());
}

TEST(ProfileTexts, ThemeAndFontLabels)
{
    EXPECT_EQ(themeModeLabel(AppThemeMode::Light), QStringLiteral("浅色模式"));
    EXPECT_EQ(themeModeLabel(AppThemeMode::Dark), QStringLiteral("深色模式"));
    EXPECT_EQ(themeModeLabel(AppThemeMode::System), QStringLiteral("跟随系统"));
    EXPECT_EQ(fontLabel(QStringLiteral("system")), QStringLiteral("系统默认"));
    EXPECT_EQ(fontLabel(QStringLiteral("LXGWWenKai")), QStringLiteral("霞鹜文楷"));
    // An unknown font key falls back to the system-default label, not to the key itself.
    EXPECT_EQ(fontLabel(QStringLiteral("Comic Sans")), QStringLiteral("系统默认"));
    EXPECT_EQ(updateSubtitle(QStringLiteral("1.4.0")), QStringLiteral("v1.4.0  ·  检查新版本"));
}

// Error and syncing map to their own text and tone. An up-to-date row with no time asks the user
// to sync. With a time, it shows the month and day without padding and the hour and minute padded
// to two digits, as 9:05 becomes 09:05.
TEST(ProfileTexts, SyncRowStates)
{
    const QDateTime march(QDate(2026, 3, 7), QTime(9, 5), Qt::LocalTime);
    EXPECT_EQ(syncRow(SyncStatus::error, march).text, QStringLiteral("同步失败"));
    EXPECT_EQ(syncRow(SyncStatus::error, march).tone, SyncTone::failed);
    EXPECT_EQ(syncRow(SyncStatus::syncing, march).text, QStringLiteral("同步中..."));
    EXPECT_EQ(syncRow(SyncStatus::syncing, march).tone, SyncTone::busy);
    EXPECT_EQ(syncRow(SyncStatus::upToDate, std::nullopt).text, QStringLiteral("点击同步数据"));
    EXPECT_EQ(syncRow(SyncStatus::upToDate, march).text, QStringLiteral("上次同步: 3/7 09:05"));
    EXPECT_EQ(syncRow(SyncStatus::upToDate, QDateTime(QDate(2026, 12, 25), QTime(23, 59), Qt::LocalTime)).text,
              QStringLiteral("上次同步: 12/25 23:59"));
    // A time given in UTC is shown in local time.
    EXPECT_EQ(syncRow(SyncStatus::upToDate, march.toUTC()).text, QStringLiteral("上次同步: 3/7 09:05"));
}

TEST(ProfileTexts, BurgerCardLines)
{
    // The level shown is the given count plus one, so 0 shows as Lv.1.
    EXPECT_EQ(burgerLevel(0), u"Lv.1");
    EXPECT_EQ(burgerLevel(2), u"Lv.3");
    EXPECT_EQ(burgerCountLine(650, 2), u"共掌握 650 个单词  ·  已解锁 2 层馅料");
    EXPECT_EQ(burgerNextLayerLine(300), u"距离下一层还需 300 个单词");
    // A default BurgerState yields the base line of 230 kcal.
    EXPECT_EQ(burgerCaloriesLine(BurgerState{}), u"约 230 kcal · 轻食");
}

// The bar shows progress within the current block of 300 words, learned % 300 / 300. For example,
// 650 gives 50/300. Exact multiples such as 300 and 900 restart at 0, and a negative count is held
// at 0.
TEST(ProfileTexts, BurgerBarFillsWithinEachBlockOf300)
{
    struct Case
    {
        int learned;
        double value;
    };
    for (const Case &c : {Case{-3, 0}, Case{0, 0}, Case{1, 1.0 / 300}, Case{150, 0.5}, Case{299, 299.0 / 300},
                          Case{300, 0}, Case{650, 50.0 / 300}, Case{900, 0}}) {
        EXPECT_DOUBLE_EQ(burgerBlockProgress(c.learned), c.value) << c.learned;
    }
}
