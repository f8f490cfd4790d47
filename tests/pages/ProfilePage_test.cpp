#include "PageFakes.h"

#include "NavigatorWindow.h"
#include "pages/FeatureSettingsPage.h"
#include "pages/LegalCenterPage.h"
#include "pages/ShortcutSettingsPage.h"
#include "support/ParamName.h"
#include "widgets/NavRow.h"

#include "data/WordRepository.h"
#include "pages/HomePage.h"
#include "pages/ProfilePage.h"
#include "providers/CheckinProvider.h"
#include "support/FakeClock.h"

namespace {

class ProfilePageTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        ProviderRegistry::install({});
    }

    bool todayCheckedIn()
    {
        return !query(QStringLiteral("SELECT 1 FROM checkin WHERE date = ?"), {WordRepository::dayKey(clock.today())})
                    .isEmpty();
    }

    FakeClock clock{QDateTime(QDate(2024, 5, 10), QTime(8, 0))};
};

} // namespace

TEST_F(ProfilePageTest, CreatingThePageStartsTheDaysCheckin)
{
    ASSERT_FALSE(ProviderRegistry::instance().isCreated(ProviderRegistry::Holder::Checkin));
    ProfilePage page;
    EXPECT_TRUE(ProviderRegistry::instance().isCreated(ProviderRegistry::Holder::Checkin));
    ASSERT_TRUE(waitUntil([] { return ProviderRegistry::instance().checkinProvider().initialized(); }));
    EXPECT_TRUE(todayCheckedIn());
    EXPECT_EQ(ProviderRegistry::instance().checkinProvider().streak(), 1);
}

TEST_F(ProfilePageTest, HomeScreenStartWritesTodaysCheckin)
{
    FakeWindowController windows;
    auto home = std::make_unique<HomePage>(&windows);
    ASSERT_TRUE(waitUntil([&] { return todayCheckedIn(); }));
    EXPECT_TRUE(waitUntil([] { return ProviderRegistry::instance().checkinProvider().checkedInToday(); }));
}

namespace {

struct MenuCase
{
    const char *name;
    const char *row;
    const char *title;
    const char *subtitle;
    const char *pageName;
};

class ProfileMenuTest : public ProfilePageTest, public ::testing::WithParamInterface<MenuCase>
{
};

} // namespace

TEST_P(ProfileMenuTest, RowOpensItsPage)
{
    const MenuCase &c = GetParam();
    auto *page = new ProfilePage;
    NavigatorWindow host(page);
    ASSERT_TRUE(host.active);
    auto *row = page->findChild<NavRow *>(QString::fromUtf8(c.row));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->title(), QString::fromUtf8(c.title));
    EXPECT_EQ(row->subtitle(), QString::fromUtf8(c.subtitle));
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host.top() != page; }));
    EXPECT_EQ(host.top()->objectName(), QString::fromUtf8(c.pageName));
}

INSTANTIATE_TEST_SUITE_P(Rows, ProfileMenuTest,
                         ::testing::Values(MenuCase{"feature_settings", "featureSettingsRow", "特殊功能管理",
                                                    "自定义显示/隐藏特殊功能", "featureSettingsPage"},
                                           MenuCase{"shortcuts", "shortcutSettingsRow", "键盘快捷键",
                                                    "自定义学习页的上一个 / 下一个等按键", "shortcutSettingsPage"},
                                           MenuCase{"legal", "legalCenterRow", "法律与安全", "用户协议 · 隐私政策",
                                                    "legalCenterPage"}),
                         ParamName());
