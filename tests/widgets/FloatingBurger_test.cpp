#include "providers/BurgerService.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "support/TestEnv.h"
#include "widgets/BottomSheet.h"
#include "widgets/BurgerMascot.h"
#include "widgets/FaceCustomizerSheet.h"
#include "widgets/FloatingBurger.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct JumpCase
{
    const char *name;
    QList<FillingType> fillings;
    bool jumps;
};

class FloatingBurgerJumpRule : public ::testing::TestWithParam<JumpCase>
{
};

// A window whose only tab is one big button, with the burger's layer over it,
// clicked through the window system so that Qt finds the widget under the pointer.
class FloatingBurgerTest : public EnvTest
{
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(800, 600);
        auto *grid = new QGridLayout(host.get());
        grid->setContentsMargins(0, 0, 0, 0);
        tab = new QPushButton(QStringLiteral("tab"), host.get());
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        grid->addWidget(tab, 0, 0);
        layer = new FloatingBurger(service, host.get());
        grid->addWidget(layer, 0, 0);
        layer->raise();
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        layer->mascot()->bounceAnimation()->setCurrentTime(BurgerMascot::bounceMs);
    }

    QWindow *window() const { return host->windowHandle(); }
    // A tap waits out the double-click time on this timer before it counts.
    bool tapTimerRunning() const { return layer->findChild<QTimer *>(QStringLiteral("burgerTapTimer"))->isActive(); }
    void click(QPoint at) { QTest::mouseClick(window(), Qt::LeftButton, {}, at); }
    // Presses at `from`, moves to `to` in two steps and lets go there.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(window(), Qt::LeftButton, {}, from);
        QTest::mouseMove(window(), (from + to) / 2);
        QTest::mouseMove(window(), to);
        QTest::mouseRelease(window(), Qt::LeftButton, {}, to);
    }
    QPoint burgerCentre() const { return layer->burgerBox().center(); }
    BottomSheet *openSheet() const { return host->findChild<BottomSheet *>(); }

    BurgerService service;
    std::unique_ptr<QWidget> host;
    QPushButton *tab = nullptr;
    FloatingBurger *layer = nullptr;
};

} // namespace

TEST_P(FloatingBurgerJumpRule, JumpsOnlyWhenBalanced)
{
    EXPECT_EQ(FloatingBurger::shouldJump(GetParam().fillings), GetParam().jumps);
}

INSTANTIATE_TEST_SUITE_P(
    Burgers, FloatingBurgerJumpRule,
    ::testing::Values(
        JumpCase{"Empty", {}, false}, JumpCase{"BeefAndLettuce", {FillingType::beefPatty, FillingType::lettuce}, true},
        JumpCase{"BeefBaconCheese", {FillingType::beefPatty, FillingType::bacon, FillingType::cheese}, false},
        JumpCase{"EggAlone", {FillingType::egg}, true},
        JumpCase{"HamAndSausage", {FillingType::ham, FillingType::sausage}, true},
        JumpCase{"ChickenAlone", {FillingType::chicken}, false},
        JumpCase{"PorkFishAndShrimp", {FillingType::pork, FillingType::fishFillet, FillingType::shrimp}, false}),
    ParamName());

TEST_F(FloatingBurgerTest, StartsShownAtItsPlaceWithTheServicesBurger)
{
    EXPECT_EQ(layer->geometry(), host->rect());
    EXPECT_TRUE(layer->isBurgerShown());
    EXPECT_EQ(layer->burgerPosition(), QPoint(20, 120));
    // The close button's row (22 + 2) lies above the 120-wide box.
    EXPECT_EQ(layer->burgerBox(), QRect(20, 144, 120, 50));
    EXPECT_EQ(layer->closeButton()->size(), QSize(22, 22));
    EXPECT_EQ(layer->closeButton()->mapTo(layer, QPoint(0, 0)), QPoint(20 + 120 - 22, 120));
    EXPECT_TRUE(layer->burgerCard()->isVisible());
    EXPECT_FALSE(layer->foldedButton()->isVisible());
}

TEST_F(FloatingBurgerTest, AClickBesideTheBurgerReachesTheTabBeneath)
{
    QSignalSpy clicked(tab, &QPushButton::clicked);
    click(QPoint(500, 300));
    EXPECT_EQ(clicked.count(), 1);
    click(burgerCentre() + QPoint(200, 0));
    EXPECT_EQ(clicked.count(), 2);
    // On the burger the tab gets nothing.
    click(burgerCentre());
    EXPECT_EQ(clicked.count(), 2);

    // Folded: where the burger was is the tab's again, the round button is not.
    layer->toggleVisibility();
    click(burgerCentre());
    EXPECT_EQ(clicked.count(), 3);
    const QRect button = layer->foldedButton()->geometry();
    click(button.center());
    EXPECT_EQ(clicked.count(), 3);
    EXPECT_TRUE(layer->isBurgerShown());
}

TEST_F(FloatingBurgerTest, ClicksStillPassWhileTheBurgerJumps)
{
    await(service.addFillingOverride(FillingType::egg));
    QSignalSpy clicked(tab, &QPushButton::clicked);
    layer->handleDoubleTap();
    ASSERT_EQ(layer->jumpAnimation()->state(), QAbstractAnimation::Running);
    layer->jumpAnimation()->pause();
    layer->jumpAnimation()->setCurrentTime(120);
    const QPoint before = burgerCentre() - QPoint(0, qRound(layer->jumpOffset()));
    EXPECT_LT(layer->jumpOffset(), -20);
    EXPECT_EQ(layer->burgerBox().top(), 144 + qRound(layer->jumpOffset()));
    // Below the lifted burger, where it rests, the tab takes the click.
    click(QPoint(before.x(), layer->burgerBox().bottom() + 30));
    EXPECT_EQ(clicked.count(), 1);
    click(QPoint(600, 500));
    EXPECT_EQ(clicked.count(), 2);
}

TEST_F(FloatingBurgerTest, FoldingAndUnfoldingKeepADraggedPosition)
{
    drag(burgerCentre(), burgerCentre() + QPoint(150, 90));
    EXPECT_EQ(layer->burgerPosition(), QPoint(170, 210));
    EXPECT_EQ(layer->burgerBox().topLeft(), QPoint(170, 234));

    click(layer->closeButton()->mapTo(host.get(), layer->closeButton()->rect().center()));
    EXPECT_FALSE(layer->isBurgerShown());
    EXPECT_FALSE(layer->burgerCard()->isVisible());
    const QRect button = layer->foldedButton()->geometry();
    ASSERT_TRUE(layer->foldedButton()->isVisible());
    // 44 across, 16 from the right and 100 from the bottom (its shadow around it).
    const int margin = (button.width() - 44) / 2;
    EXPECT_EQ(button.x() + margin + 44, 800 - 16);
    EXPECT_EQ(button.y() + margin + 44, 600 - 100);

    click(button.center());
    EXPECT_TRUE(layer->isBurgerShown());
    EXPECT_EQ(layer->burgerPosition(), QPoint(170, 210));
    EXPECT_FALSE(layer->foldedButton()->isVisible());
    // The drag did not count as a tap: nothing is left to open the customizer.
    EXPECT_FALSE(tapTimerRunning());
    processQueuedEvents();
    EXPECT_EQ(openSheet(), nullptr);
}

TEST_F(FloatingBurgerTest, TheBurgerMayBeDraggedOutOfTheWindow)
{
    drag(burgerCentre(), burgerCentre() + QPoint(-300, -300));
    EXPECT_EQ(layer->burgerPosition(), QPoint(-280, -180));
    QSignalSpy clicked(tab, &QPushButton::clicked);
    click(QPoint(60, 160));
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(FloatingBurgerTest, ADoubleClickJumpsABalancedBurgerAndOpensNothing)
{
    await(service.addFillingOverride(FillingType::beefPatty));
    await(service.addFillingOverride(FillingType::lettuce));
    QTest::mouseDClick(window(), Qt::LeftButton, {}, burgerCentre());
    EXPECT_EQ(layer->jumpAnimation()->state(), QAbstractAnimation::Running);
    layer->jumpAnimation()->setCurrentTime(FloatingBurger::jumpMs / 5);
    EXPECT_LT(layer->jumpOffset(), 0);
    // A second double click starts the jump again (a busy machine may have
    // run a few frames of the new jump before the check).
    layer->jumpAnimation()->setCurrentTime(FloatingBurger::jumpMs * 4 / 5);
    QTest::mouseDClick(window(), Qt::LeftButton, {}, burgerCentre());
    EXPECT_EQ(layer->jumpAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_LT(layer->jumpAnimation()->currentTime(), FloatingBurger::jumpMs * 4 / 5);
    layer->jumpAnimation()->setCurrentTime(FloatingBurger::jumpMs);
    EXPECT_DOUBLE_EQ(layer->jumpOffset(), 0);
    EXPECT_EQ(layer->burgerPosition(), QPoint(20, 120));
    // The double click was no tap either: nothing is left to open the customizer.
    EXPECT_FALSE(tapTimerRunning());
    processQueuedEvents();
    EXPECT_EQ(openSheet(), nullptr);
}

TEST_F(FloatingBurgerTest, AMeatyBurgerDoesNotJump)
{
    await(service.addFillingOverride(FillingType::beefPatty));
    await(service.addFillingOverride(FillingType::bacon));
    await(service.addFillingOverride(FillingType::cheese));
    QTest::mouseDClick(window(), Qt::LeftButton, {}, burgerCentre());
    EXPECT_NE(layer->jumpAnimation()->state(), QAbstractAnimation::Running);
}

TEST_F(FloatingBurgerTest, JumpOffsetRisesSixtyAndComesBack)
{
    EXPECT_DOUBLE_EQ(FloatingBurger::jumpOffsetAt(0), 0);
    EXPECT_DOUBLE_EQ(FloatingBurger::jumpOffsetAt(0.2), -30);
    EXPECT_DOUBLE_EQ(FloatingBurger::jumpOffsetAt(0.4), -60);
    EXPECT_DOUBLE_EQ(FloatingBurger::jumpOffsetAt(0.7), -30);
    EXPECT_DOUBLE_EQ(FloatingBurger::jumpOffsetAt(1), 0);
}

TEST_F(FloatingBurgerTest, ADragFollowedByAClickIsNoDoubleClick)
{
    await(service.addFillingOverride(FillingType::egg));
    const QPoint start = burgerCentre();
    drag(start, start + QPoint(40, 0));
    QTest::mouseClick(window(), Qt::LeftButton, {}, burgerCentre(), 1);
    EXPECT_NE(layer->jumpAnimation()->state(), QAbstractAnimation::Running);
    // The click alone is a tap: the customizer opens.
    EXPECT_TRUE(waitUntil([&] { return openSheet() != nullptr; }));
}

TEST_F(FloatingBurgerTest, ATapSquashesAndOpensTheCustomizerThatChangesTheService)
{
    await(service.setNoseStyle(NoseStyle::triangle));
    click(burgerCentre());
    ASSERT_TRUE(waitUntil([&] { return openSheet() != nullptr; }));
    EXPECT_TRUE(layer->mascot()->isSquashing());
    auto *content = host->findChild<FaceCustomizerSheet *>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->choice().nose, NoseStyle::triangle);

    FaceStyleCard *heart = content->card(FaceSection::Eye, int(EyeStyle::heart));
    QTest::mouseClick(heart, Qt::LeftButton, {}, heart->rect().center());
    EXPECT_EQ(service.state().eyeStyle, EyeStyle::heart);
    // The floating burger follows the service at once.
    EXPECT_EQ(layer->mascot()->burger().eyeStyle, EyeStyle::heart);

    // Another tap while it is open opens no second sheet.
    layer->openCustomizer();
    EXPECT_EQ(host->findChildren<BottomSheet *>().size(), 1);
}

TEST_F(FloatingBurgerTest, AStyleChangeInTheServiceRepaintsTheBurger)
{
    const QImage before = layer->mascot()->grab().toImage();
    await(service.setEyeStyle(EyeStyle::sunglasses));
    EXPECT_EQ(layer->mascot()->burger().eyeStyle, EyeStyle::sunglasses);
    // A style is no new layer: no bounce.
    EXPECT_DOUBLE_EQ(layer->mascot()->bounce(), 1);
    EXPECT_NE(layer->mascot()->grab().toImage(), before);

    await(service.addFillingOverride(FillingType::tomato));
    EXPECT_EQ(layer->burgerBox().size(), QSize(120, 60));
    EXPECT_DOUBLE_EQ(layer->mascot()->bounce(), 0);
}

TEST_F(FloatingBurgerTest, GoingAwayMidJumpStopsTheAnimations)
{
    await(service.addFillingOverride(FillingType::egg));
    layer->handleDoubleTap();
    QPointer<QVariantAnimation> jump = layer->jumpAnimation();
    QPointer<QVariantAnimation> bounce = layer->mascot()->bounceAnimation();
    delete layer;
    EXPECT_TRUE(jump.isNull());
    EXPECT_TRUE(bounce.isNull());
    processQueuedEvents();
    layer = nullptr;
}

// Given where the tab has content, the burger moves to the first free spot,
// folds itself when there is none and comes back when room appears; once the
// learner has moved it, it stays where they put it.
TEST_F(FloatingBurgerTest, KeepsClearOfTheContentBeneathUntilTheLearnerMovesIt)
{
    QList<QRect> content{QRect(0, 0, 800, 100)};
    layer->setContentProbe([&content] { return content; });
    EXPECT_TRUE(layer->isBurgerShown());
    EXPECT_EQ(layer->burgerPosition(), FloatingBurger::startPosition);

    // A column down the left: the burger moves to the right edge.
    content = {QRect(0, 0, 400, 600)};
    EXPECT_TRUE(layer->keepClearOfContent());
    const QRect spot = layer->footprintAt(layer->burgerPosition());
    EXPECT_TRUE(layer->isBurgerShown());
    EXPECT_GE(spot.left(), 400);
    EXPECT_TRUE(layer->rect().contains(spot));

    // Content everywhere: it folds, and comes back once there is room.
    content = {layer->rect()};
    EXPECT_TRUE(layer->keepClearOfContent());
    EXPECT_FALSE(layer->isBurgerShown());
    EXPECT_TRUE(layer->isAutoFolded());
    content = {QRect(200, 0, 400, 600)};
    EXPECT_TRUE(layer->keepClearOfContent());
    EXPECT_TRUE(layer->isBurgerShown());
    EXPECT_FALSE(layer->footprintAt(layer->burgerPosition()).intersects(content.front()));

    // Dragged by the learner, it stays even over content.
    const QPoint grab = layer->burgerBox().center();
    drag(grab, grab + QPoint(150, 20));
    ASSERT_TRUE(layer->isPlacedByLearner());
    const QPoint placed = layer->burgerPosition();
    content = {layer->rect()};
    EXPECT_FALSE(layer->keepClearOfContent());
    EXPECT_TRUE(layer->isBurgerShown());
    EXPECT_EQ(layer->burgerPosition(), placed);
}

// The burger looks again once the content beneath has moved or been laid
// out, without being asked; while nothing changes it runs nothing on a clock,
// so an idle window does not wake for it.
TEST_F(FloatingBurgerTest, LooksAgainWhenTheContentBeneathMovesAndNeverOnAClock)
{
    auto *block = new QWidget(host.get());
    block->setGeometry(0, 0, 800, 100);
    block->show();
    layer->raise();
    layer->setContentProbe([block] { return QList<QRect>{block->geometry()}; });
    EXPECT_EQ(layer->burgerPosition(), FloatingBurger::startPosition);

    block->setGeometry(0, 0, 400, 600);
    EXPECT_TRUE(waitUntil([&] { return layer->footprintAt(layer->burgerPosition()).left() >= 400; }, 2000));
    EXPECT_TRUE(layer->isBurgerShown());

    QTest::qWait(300);
    for (const QTimer *timer : layer->findChildren<QTimer *>())
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString() << " runs while nothing changes";
}

// Folded, by itself or by the learner, the round button keeps clear of the
// content too: its usual corner when free, else a free spot up the edge, and
// away (passing every click to the tab) while there is none.
TEST_F(FloatingBurgerTest, TheFoldedButtonKeepsClearOfTheContent)
{
    QList<QRect> content;
    layer->setContentProbe([&content] { return content; });
    layer->toggleVisibility();
    ASSERT_FALSE(layer->isBurgerShown());
    const QRect usual(layer->width() - FloatingBurger::foldedRight - FloatingBurger::foldedSide,
                      layer->height() - FloatingBurger::foldedBottom - FloatingBurger::foldedSide,
                      FloatingBurger::foldedSide, FloatingBurger::foldedSide);
    EXPECT_EQ(layer->foldedBox(), usual);
    EXPECT_TRUE(layer->foldedButton()->isVisible());

    // A card under the usual corner: the button moves up the edge, clear of it.
    content = {QRect(100, usual.top() - 20, layer->width() - 100, 120)};
    EXPECT_TRUE(layer->keepClearOfContent());
    EXPECT_TRUE(layer->foldedButton()->isVisible());
    EXPECT_FALSE(layer->foldedBox().adjusted(-4, -4, 4, 4).intersects(content.front()));
    EXPECT_TRUE(layer->rect().contains(layer->foldedBox()));

    // Content everywhere: no button over it, and a click there reaches the tab.
    content = {layer->rect()};
    EXPECT_TRUE(layer->keepClearOfContent());
    EXPECT_TRUE(layer->isFoldedButtonStowed());
    EXPECT_FALSE(layer->foldedButton()->isVisible());
    QSignalSpy clicked(tab, &QPushButton::clicked);
    click(usual.center());
    EXPECT_EQ(clicked.count(), 1);

    // Room again: it comes back at its usual corner.
    content.clear();
    EXPECT_TRUE(layer->keepClearOfContent());
    EXPECT_TRUE(layer->foldedButton()->isVisible());
    EXPECT_EQ(layer->foldedBox(), usual);
}
