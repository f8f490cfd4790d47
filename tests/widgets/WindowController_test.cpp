#include "widgets/WindowController.h"

#include <QApplication>
#include <QPushButton>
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
