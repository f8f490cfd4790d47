/*
 * Tests FillingDropOverlay::play, which puts a FillingDropScene over a host widget and returns a
 * future that finishes once the scene is done. The fixture shows a 600 by 800 host, plays the
 * scene, finds it among the host's children and spies on its closed signal. The tests cover the
 * texts, the card geometry and the static motion curves over progress 0 to 1. They also check that
 * closed fires exactly once whichever of the animation's end and a click comes first, and that
 * destroying the host still finishes the future.
 */
#include "support/TestEnv.h"
#include "widgets/FillingDropOverlay.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

class FillingDropOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        // The geometry checks derive from this fixed size: a card centred on 600 by 800 has its
        // centre at (300, 400).
        host->resize(600, 800);
        host->show();
    }

    // Plays the scene; `duration` long, or stopped where the test drives it.
    void play(std::chrono::milliseconds duration)
    {
        done = FillingDropOverlay::play(host.get(), FillingType::beefPatty, 1, duration);
        // Only a child of the host is found here, and the QPointer turns null once the scene is
        // deleted, which the closing tests poll for.
        scene = host->findChild<FillingDropScene *>();
        ASSERT_NE(scene.data(), nullptr);
        // The spy is attached after play returns, so it counts only emissions from this point on.
        closed = std::make_unique<QSignalSpy>(scene.data(), &FillingDropScene::closed);
    }

    std::unique_ptr<QWidget> host;
    QFuture<void> done;
    QPointer<FillingDropScene> scene;
    std::unique_ptr<QSignalSpy> closed;
};

} // namespace

TEST_F(FillingDropOverlayTest, ShowsTheLayerItsFillingAndItsCalories)
{
    play(FillingDropScene::defaultDuration);
    EXPECT_EQ(scene->geometry(), host->rect());
    EXPECT_EQ(scene->pillText(), QStringLiteral("第 1 层"));
    EXPECT_EQ(scene->nameZhText(), fillingMeta(FillingType::beefPatty).nameZh.toString());
    EXPECT_EQ(scene->nameEnText(), fillingMeta(FillingType::beefPatty).nameEn.toString());
    EXPECT_EQ(scene->kcalText(), QStringLiteral("这一层 250 kcal"));
    EXPECT_EQ(FillingDropScene::footerText(), QStringLiteral("正在加进你的汉堡…"));
    EXPECT_EQ(scene->animation()->duration(), 1700);
    EXPECT_DOUBLE_EQ(scene->cardRect().width(), 244);
    EXPECT_DOUBLE_EQ(scene->cardRect().center().x(), 300);
    // Only the vertical centre gets half a pixel of slack; the width and the horizontal centre
    // must come out exact.
    EXPECT_NEAR(scene->cardRect().center().y(), 400, 0.5);
    scene->close();
}

TEST_F(FillingDropOverlayTest, TheMotionAppearsHoldsThenDrops)
{
    EXPECT_DOUBLE_EQ(FillingDropScene::cardScaleAt(0), 0);
    EXPECT_DOUBLE_EQ(FillingDropScene::cardOpacityAt(0), 0);
    // The appear overshoots a little before it settles.
    EXPECT_GT(FillingDropScene::appearAt(0.14), 1.0);
    EXPECT_DOUBLE_EQ(FillingDropScene::cardScaleAt(0.5), 1);
    EXPECT_DOUBLE_EQ(FillingDropScene::cardDropAt(0.5), 0);
    EXPECT_DOUBLE_EQ(FillingDropScene::cardOpacityAt(0.5), 1);
    EXPECT_NEAR(FillingDropScene::cardScaleAt(1), 0.38, 1e-9);
    EXPECT_DOUBLE_EQ(FillingDropScene::cardDropAt(1), 150);
    EXPECT_DOUBLE_EQ(FillingDropScene::cardOpacityAt(1), 0);
    // The ring: 148 at alpha 70 until 0.2, 174 and gone at 0.66.
    EXPECT_DOUBLE_EQ(FillingDropScene::ringDiameterAt(0.1), 148);
    EXPECT_EQ(FillingDropScene::ringAlphaAt(0.2), 70);
    // Halfway from 0.2 to 0.66 is 0.43, where the diameter is 148 + (174 - 148) / 2 = 161 and the
    // alpha is 70 / 2 = 35, so both move linearly over that span.
    EXPECT_DOUBLE_EQ(FillingDropScene::ringDiameterAt(0.43), 161);
    EXPECT_EQ(FillingDropScene::ringAlphaAt(0.43), 35);
    EXPECT_DOUBLE_EQ(FillingDropScene::ringDiameterAt(0.8), 174);
    EXPECT_EQ(FillingDropScene::ringAlphaAt(0.8), 0);
}

TEST_F(FillingDropOverlayTest, ClosesOnceAtTheEndOfTheAnimation)
{
    // A 60 ms run lets the animation reach its end on its own, in real time, within the wait.
    play(60ms);
    ASSERT_TRUE(waitUntil([&] { return done.isFinished(); }));
    EXPECT_EQ(closed->count(), 1);
    // It fades and goes away by itself.
    ASSERT_TRUE(waitUntil([&] {
        // Deferred deletes are dispatched on each poll so that a scene removed through one is gone
        // before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return scene.isNull();
    }));
}

TEST_F(FillingDropOverlayTest, AnEarlyClickClosesAtOnceAndTheEndClosesNothing)
{
    play(FillingDropScene::defaultDuration);
    scene->animation()->setCurrentTime(300);
    // At 300 ms into the 1700 ms run, a click at the corner, away from the card, is enough to
    // close.
    QTest::mouseClick(scene.data(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(closed->count(), 1);
    EXPECT_TRUE(waitUntil([&] { return done.isFinished(); }));
    // The stopped run does not count as finished.
    EXPECT_NE(scene->animation()->state(), QAbstractAnimation::Running);
    QTest::mouseClick(scene.data(), Qt::LeftButton, {}, QPoint(300, 400));
    EXPECT_EQ(closed->count(), 1);
}

TEST_F(FillingDropOverlayTest, AClickInTheLastFrameClosesOnce)
{
    play(FillingDropScene::defaultDuration);
    // One millisecond before the end the click closes, and reaching 1700 afterwards must not close
    // a second time.
    scene->animation()->setCurrentTime(1699);
    QTest::mouseClick(scene.data(), Qt::LeftButton, {}, scene->cardRect().center().toPoint());
    scene->animation()->setCurrentTime(1700);
    EXPECT_EQ(closed->count(), 1);
    EXPECT_TRUE(waitUntil([&] { return done.isFinished(); }));
    EXPECT_EQ(closed->count(), 1);
}

TEST_F(FillingDropOverlayTest, TheEndAndAClickTogetherStillCloseOnce)
{
    play(FillingDropScene::defaultDuration);
    // Setting the time to the full duration ends the animation and closes at once, before any
    // event loop runs.
    scene->animation()->setCurrentTime(1700);
    EXPECT_EQ(closed->count(), 1);
    QTest::mouseClick(scene.data(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(closed->count(), 1);
    EXPECT_TRUE(waitUntil([&] { return done.isFinished(); }));
}

TEST_F(FillingDropOverlayTest, AHostThatGoesAwayFinishesTheFuture)
{
    play(FillingDropScene::defaultDuration);
    // Deleting the host deletes the scene as its child, and the future must still finish.
    host.reset();
    EXPECT_TRUE(waitUntil([&] { return done.isFinished(); }));
    EXPECT_TRUE(scene.isNull());
}
