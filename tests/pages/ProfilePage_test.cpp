#include "PageFakes.h"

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
