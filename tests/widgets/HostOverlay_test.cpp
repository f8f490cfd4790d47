#include "widgets/HostOverlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// An overlay that keeps presses in its top-left quarter, goes on Escape and
// on Space, and counts how often it was asked to go.
class ProbeOverlay : public HostOverlay
{
public:
    explicit ProbeOverlay(QWidget *host)
        : HostOverlay(host)
    {
        place();
    }

    int dismissals = 0;

protected:
    void dismissRequested() override { ++dismissals; }
    bool keepsPress(const QPointF &position) const override
    {
        return QRectF(0, 0, width() / 2.0, height() / 2.0).contains(position);
    }
    bool dismissesOn(int key) const override { return HostOverlay::dismissesOn(key) || key == Qt::Key_Space; }
};

// The page under the overlay; counts what reaches it.
class ProbeHost : public QWidget
{
public:
    int keys = 0;
    int wheels = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++keys; }
    void wheelEvent(QWheelEvent *) override { ++wheels; }
};

} // namespace

TEST(HostOverlay, CoversItsHostAndFollowsItsSize)
{
    ProbeHost host;
    host.resize(300, 200);
    host.show();
    ProbeOverlay overlay(&host);
    EXPECT_EQ(overlay.geometry(), host.rect());
    host.resize(360, 500);
    EXPECT_EQ(overlay.geometry(), QRect(0, 0, 360, 500));
}

TEST(HostOverlay, GoesOnAPressOutsideWhatItKeepsAndOnItsKeys)
{
    ProbeHost host;
    host.resize(300, 200);
    host.show();
    auto *overlay = new ProbeOverlay(&host);
    overlay->present();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->focusPolicy(), Qt::StrongFocus);

    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(overlay->dismissals, 0);
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(250, 150));
    EXPECT_EQ(overlay->dismissals, 1);

    QTest::keyClick(overlay, Qt::Key_A);
    EXPECT_EQ(overlay->dismissals, 1);
    QTest::keyClick(overlay, Qt::Key_Escape);
    QTest::keyClick(overlay, Qt::Key_Space);
    EXPECT_EQ(overlay->dismissals, 3);
    // Modal: neither keys nor wheel turns reach the page below.
    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(overlay, &wheel);
    EXPECT_EQ(host.keys, 0);
    EXPECT_EQ(host.wheels, 0);
}
