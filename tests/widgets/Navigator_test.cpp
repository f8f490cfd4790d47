/*
 * Exercises Navigator's page stack. push shows a page and hides the one below, pop and back return
 * to it, and each change is announced by the pushed and popped signals, which carry the page.
 * Every page here is built with an AppBar, whose back button the navigator shows only on pushed
 * pages that may be left. Back is reached by the button, by Alt+Left or by a bare Escape. A page
 * pushed as not leavable ignores all three but can still be popped in code. Focus is saved on push
 * and put back on return.
 */
#include "widgets/AppBar.h"
#include "widgets/Navigator.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The object name doubles as the title, so tests can tell pages apart by objectName.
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
    // The root page is given at construction and counts as depth 1. The window is shown so that
    // the isVisible checks mean something.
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
    // The QPointer lets the test observe the popped page being deleted.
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
    // The popped page is released through deleteLater, so it is only gone once deferred deletes
    // have been processed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(detail.isNull());

    // The root page cannot be popped: pop reports false and the depth stays at 1.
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
    // PushOptions{false} marks the page as one the user cannot leave. This hides its back button
    // and makes back() and Alt+Left do nothing.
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
    // From depth 4, Alt+Left leaves c. popToRoot then removes b and a, emitting one popped signal
    // for each.
    QTest::keyClick(&navigator, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(navigator.currentPage()->objectName(), QStringLiteral("b"));
    QSignalSpy popped(&navigator, &Navigator::popped);
    navigator.popToRoot();
    EXPECT_EQ(popped.count(), 2);
    EXPECT_EQ(navigator.currentPage(), navigator.rootPage());
}

TEST_F(NavigatorTest, EscapeGoesBackUnlessThePageCannotBeLeft)
{
    QWidget *detail = pageWithBar(QStringLiteral("detail"));
    navigator.push(detail);
    QTest::keyClick(detail, Qt::Key_Escape);
    EXPECT_EQ(navigator.depth(), 1);
    // On the root page Escape has nothing to leave.
    QTest::keyClick(navigator.currentPage(), Qt::Key_Escape);
    EXPECT_EQ(navigator.depth(), 1);

    QWidget *forced = pageWithBar(QStringLiteral("forced update"));
    navigator.push(forced, Navigator::PushOptions{false});
    QTest::keyClick(forced, Qt::Key_Escape);
    EXPECT_EQ(navigator.currentPage(), forced);
    // With a modifier it is some other shortcut's key.
    navigator.pop();
    navigator.push(pageWithBar(QStringLiteral("detail")));
    QTest::keyClick(navigator.currentPage(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(navigator.depth(), 2);
}

TEST_F(NavigatorTest, GoingBackPutsTheFocusWhereItWas)
{
    navigator.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator));
    auto *opener = new QPushButton(QStringLiteral("open"), navigator.currentPage());
    opener->show();
    opener->setFocus();
    ASSERT_TRUE(opener->hasFocus());
    QWidget *detail = pageWithBar(QStringLiteral("detail"));
    navigator.push(detail);
    // Pushing moves the focus off the covered page's control.
    EXPECT_FALSE(opener->hasFocus());
    auto *field = new QPushButton(QStringLiteral("inner"), detail);
    field->show();
    field->setFocus();
    // A second level returns to the first level's control, then to the opener.
    navigator.push(pageWithBar(QStringLiteral("more")));
    // Escape is sent to the current focus holder, as a user's key press would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(field->hasFocus());
    // A focused button would take Left for itself; Alt+Left still goes back.
    QTest::keyClick(field, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_TRUE(opener->hasFocus());
    // On the root page the button keeps the key.
    QTest::keyClick(opener, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(NavigatorTest, FoundFromInsideAPage)
{
    QWidget *detail = pageWithBar(QStringLiteral("detail"));
    navigator.push(detail);
    // Both lookups work from a widget inside a page. A widget outside any navigator yields
    // nullptr.
    EXPECT_EQ(Navigator::of(barOf(detail)), &navigator);
    EXPECT_EQ(navigator.pageOf(barOf(detail)), detail);
    QWidget outside;
    EXPECT_EQ(Navigator::of(&outside), nullptr);
}
