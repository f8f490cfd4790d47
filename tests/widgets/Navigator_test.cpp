#include "widgets/AppBar.h"
#include "widgets/Navigator.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QWidget *pageWithBar(const QString &title)
{
    auto *page = new QWidget;
    page->setObjectName(title);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new AppBar(title));
    layout->addStretch();
    return page;
}

AppBar *barOf(QWidget *page)
{
    return page->findChild<AppBar *>();
}

class NavigatorTest : public ::testing::Test
{
protected:
    NavigatorTest()
        : navigator(pageWithBar(QStringLiteral("home")))
    {
        navigator.resize(800, 600);
        navigator.show();
    }
    Navigator navigator;
};

} // namespace

TEST_F(NavigatorTest, PushShowsThePageAndPopReturns)
{
    QSignalSpy pushed(&navigator, &Navigator::pushed);
    QSignalSpy popped(&navigator, &Navigator::popped);
    QWidget *root = navigator.currentPage();
    QPointer<QWidget> detail = pageWithBar(QStringLiteral("detail"));
    navigator.push(detail);

    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_EQ(navigator.currentPage(), detail.data());
    EXPECT_TRUE(detail->isVisible());
    EXPECT_FALSE(root->isVisible());
    ASSERT_EQ(pushed.count(), 1);
    EXPECT_EQ(pushed.at(0).at(0).value<QWidget *>(), detail.data());

    EXPECT_TRUE(navigator.pop());
    EXPECT_EQ(navigator.currentPage(), root);
    EXPECT_TRUE(root->isVisible());
    ASSERT_EQ(popped.count(), 1);
    EXPECT_EQ(popped.at(0).at(0).value<QWidget *>(), detail.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(detail.isNull());

    EXPECT_FALSE(navigator.pop());
    EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(NavigatorTest, BackButtonShowsOnPushedPagesAndPops)
{
    QWidget *root = navigator.currentPage();
    EXPECT_FALSE(barOf(root)->backButton()->isVisible());

    QWidget *detail = pageWithBar(QStringLiteral("detail"));
    navigator.push(detail);
    QToolButton *back = barOf(detail)->backButton();
    ASSERT_TRUE(back->isVisible());
    QSignalSpy requested(barOf(detail), &AppBar::backRequested);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(requested.count(), 1);
    EXPECT_EQ(navigator.currentPage(), root);
}

TEST_F(NavigatorTest, NonLeavablePageIgnoresTheBackAction)
{
    QWidget *forced = pageWithBar(QStringLiteral("forced update"));
    navigator.push(forced, Navigator::PushOptions{false});
    EXPECT_FALSE(navigator.canGoBack());
    EXPECT_FALSE(barOf(forced)->backButton()->isVisible());
    EXPECT_FALSE(navigator.back());
    QTest::keyClick(&navigator, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(navigator.currentPage(), forced);
    // The app itself may still close it.
    EXPECT_TRUE(navigator.pop());
    EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(NavigatorTest, AltLeftGoesBackAndPopToRootUnwinds)
{
    navigator.push(pageWithBar(QStringLiteral("a")));
    navigator.push(pageWithBar(QStringLiteral("b")));
    navigator.push(pageWithBar(QStringLiteral("c")));
    QTest::keyClick(&navigator, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(navigator.currentPage()->objectName(), QStringLiteral("b"));
    QSignalSpy popped(&navigator, &Navigator::popped);
    navigator.popToRoot();
    EXPECT_EQ(popped.count(), 2);
    EXPECT_EQ(navigator.currentPage(), navigator.rootPage());
}

TEST_F(NavigatorTest, FoundFromInsideAPage)
{
    QWidget *detail = pageWithBar(QStringLiteral("detail"));
    navigator.push(detail);
    EXPECT_EQ(Navigator::of(barOf(detail)), &navigator);
    EXPECT_EQ(navigator.pageOf(barOf(detail)), detail);
    QWidget outside;
    EXPECT_EQ(Navigator::of(&outside), nullptr);
}
