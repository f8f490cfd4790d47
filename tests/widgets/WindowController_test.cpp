#include "widgets/WindowController.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

// Pinning a shown window must not re-create it: a new native window opens
// hidden and inactive, which would take the keyboard focus from the user.
TEST(QtWindowController, PinningKeepsTheShownWindowAndItsFocus)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *pin = new QPushButton(QStringLiteral("pin"), &window);
    layout->addWidget(pin);
    window.resize(200, 120);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    pin->setFocus(Qt::MouseFocusReason);
    const QWindow *native = window.windowHandle();

    QtWindowController controller;
    ASSERT_TRUE(controller.init().isFinished());
    controller.attach(&window);
    for (bool onTop : {true, false}) {
        QFuture<void> done = controller.setAlwaysOnTop(onTop);
        ASSERT_TRUE(done.isFinished());
        EXPECT_NO_THROW(done.waitForFinished());
        EXPECT_EQ(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        EXPECT_EQ(native->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        EXPECT_EQ(window.windowHandle(), native);
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.isActiveWindow());
        EXPECT_TRUE(pin->hasFocus());
    }
}

TEST(QtWindowController, AWindowNotShownYetKeepsTheFlagForLater)
{
    QWidget window;
    QtWindowController controller;
    ASSERT_TRUE(controller.init().isFinished());
    controller.attach(&window);
    controller.setAlwaysOnTop(true).waitForFinished();
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(window.isVisible());
    window.show();
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(QtWindowController, WithoutAWindowPinningFails)
{
    QtWindowController controller;
    ASSERT_TRUE(controller.init().isFinished());
    QFuture<void> done = controller.setAlwaysOnTop(true);
    EXPECT_THROW(done.waitForFinished(), std::runtime_error);
}

// A window's pixel format is fixed when its native window is made, so turning
// the see-through background on or off makes a shown window again, where it
// was, with the focus where it was.
TEST(QtWindowController, TranslucencyRemakesTheShownWindowWithAnAlphaChannel)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new QPushButton(QStringLiteral("see through"), &window);
    layout->addWidget(button);
    window.resize(220, 140);
    window.move(60, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->setFocus(Qt::MouseFocusReason);
    const QPoint position = window.pos();

    QtWindowController controller;
    ASSERT_TRUE(controller.init().isFinished());
    controller.attach(&window);
    for (bool translucent : {true, false}) {
        const WId before = window.winId();
        QFuture<void> done = controller.setTranslucent(translucent);
        ASSERT_TRUE(done.isFinished());
        EXPECT_NO_THROW(done.waitForFinished());
        EXPECT_EQ(window.testAttribute(Qt::WA_TranslucentBackground), translucent);
        ASSERT_NE(window.windowHandle(), nullptr);
        const int alpha = window.windowHandle()->requestedFormat().alphaBufferSize();
        EXPECT_EQ(alpha >= 8, translucent) << alpha;
        // Opaque again, the window fills its background again.
        EXPECT_EQ(window.testAttribute(Qt::WA_NoSystemBackground), translucent);
        EXPECT_NE(window.winId(), before);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.pos(), position);
        EXPECT_EQ(window.size(), QSize(220, 140));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_TRUE(button->hasFocus());
    }
    // Asking for what the window already has changes nothing.
    const WId kept = window.winId();
    controller.setTranslucent(false).waitForFinished();
    EXPECT_EQ(window.winId(), kept);
}

TEST(QtWindowController, AWindowNotShownYetIsMadeTranslucentWhenShown)
{
    QWidget window;
    QtWindowController controller;
    ASSERT_TRUE(controller.init().isFinished());
    controller.attach(&window);
    controller.setTranslucent(true).waitForFinished();
    EXPECT_FALSE(window.isVisible());
    window.show();
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_GE(window.windowHandle()->requestedFormat().alphaBufferSize(), 8);
}

// The wallpaper card grown to its largest near the screen's lower edge stays
// on the screen: the window moves up (and left) just enough; one that still
// fits keeps its place.
TEST(QtWindowController, AGrownWindowStaysOnItsScreen)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QtWindowController controller;
    ASSERT_TRUE(controller.init().isFinished());
    controller.attach(&window);
    const QRect free = window.screen()->availableGeometry();
    ASSERT_GE(free.height(), 400);

    const QPoint place(free.left() + 20, free.top() + 20);
    window.move(place);
    controller.setSize(QSize(300, 300)).waitForFinished();
    EXPECT_EQ(window.frameGeometry().topLeft(), place);

    window.move(free.right() - 250, free.bottom() - 250);
    controller.setSize(QSize(360, 380)).waitForFinished();
    EXPECT_EQ(window.size(), QSize(360, 380));
    EXPECT_TRUE(free.contains(window.frameGeometry())) << window.frameGeometry().bottom() << " past " << free.bottom();
    EXPECT_EQ(window.frameGeometry().bottom(), free.bottom());
}
