#include "PageFakes.h"

#include "pages/HomePage.h"
#include "providers/AppProvider.h"
#include "widgets/FloatingBurger.h"
#include "widgets/NavigationRail.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

class HomePageTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        ProviderRegistry::install({});
        home = std::make_unique<HomePage>(&windows);
        home->resize(1000, 700);
    }
    void TearDown() override
    {
        home.reset();
        PageTest::TearDown();
    }

    FakeWindowController windows;
    std::unique_ptr<HomePage> home;
};

} // namespace

TEST_F(HomePageTest, EachDestinationShowsItsTitleAndPage)
{
    const QStringList titles{QStringLiteral("学习"), QStringLiteral("特殊功能"), QStringLiteral("视频"), QStringLiteral("我的")};
    const QStringList labels{QStringLiteral("学习"), QStringLiteral("特殊"), QStringLiteral("视频"), QStringLiteral("我的")};
    home->show();
    QList<QWidget *> pages;
    for (int i = 0; i < HomePage::tabCount; ++i)
        pages.append(home->page(i));

    EXPECT_EQ(home->title(), titles.at(0));
    for (int i : {1, 3, 2, 0, 1}) {
        RailDestination *destination = home->rail()->destination(i);
        EXPECT_EQ(destination->text(), labels.at(i));
        QTest::mouseClick(destination, Qt::LeftButton);
        EXPECT_EQ(home->title(), titles.at(i));
        EXPECT_EQ(home->currentIndex(), i);
        EXPECT_EQ(ProviderRegistry::instance().appProvider().currentTabIndex(), i);
        EXPECT_EQ(home->rail()->selectedIndex(), i);
        EXPECT_TRUE(destination->isSelected());
        // The same page object each time: tabs keep their state.
        EXPECT_EQ(home->pages()->currentWidget(), pages.at(i));
    }
    EXPECT_EQ(home->pages()->count(), HomePage::tabCount);
}

TEST_F(HomePageTest, SelectedDestinationUsesTheFilledIcon)
{
    RailDestination *study = home->rail()->destination(0);
    RailDestination *profile = home->rail()->destination(3);
    EXPECT_EQ(study->currentIconName(), QStringLiteral("school"));
    EXPECT_EQ(profile->currentIconName(), QStringLiteral("person_outline"));
    ProviderRegistry::instance().appProvider().setCurrentTabIndex(3);
    EXPECT_EQ(study->currentIconName(), QStringLiteral("school_outlined"));
    EXPECT_EQ(profile->currentIconName(), QStringLiteral("person"));
}

TEST_F(HomePageTest, PinButtonTogglesTooltipAndAsksTheWindowController)
{
    QToolButton *pin = home->pinButton();
    EXPECT_EQ(pin->toolTip(), QStringLiteral("置顶窗口"));
    QTest::mouseClick(pin, Qt::LeftButton);
    EXPECT_TRUE(home->isPinned());
    EXPECT_EQ(pin->toolTip(), QStringLiteral("取消置顶"));
    QTest::mouseClick(pin, Qt::LeftButton);
    EXPECT_FALSE(home->isPinned());
    EXPECT_EQ(pin->toolTip(), QStringLiteral("置顶窗口"));
    EXPECT_EQ(windows.requests, (QList<bool>{true, false}));
}

TEST_F(HomePageTest, PinShowsPinnedEvenWhenTheWindowControllerFails)
{
    windows.fails = true;
    QTest::mouseClick(home->pinButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(home->isPinned());
    EXPECT_EQ(home->pinButton()->toolTip(), QStringLiteral("取消置顶"));
    EXPECT_EQ(windows.requests, QList<bool>{true});
}

TEST_F(HomePageTest, TellsWhenItHasBeenPaintedOnce)
{
    QSignalSpy painted(home.get(), &HomePage::firstFrameShown);
    home->show();
    ASSERT_TRUE(waitUntil([&] { return painted.count() == 1; }));
    home->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(painted.count(), 1);
}

TEST_F(HomePageTest, MascotLayerLiesOverThePagesAndLetsClicksThrough)
{
    home->show();
    FloatingBurger *burger = home->floatingBurger();
    EXPECT_TRUE(burger->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(burger->geometry(), home->pages()->geometry());
}
