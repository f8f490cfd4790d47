/*
 * Drives BurgerUnlockFlow with a real BurgerService and a ScriptedBurgerSteps object. That object
 * records each selector the flow opens (choices) and each drop scene it starts (drops), and lets
 * the test choose a filling, close the selector or end the scene. After loadState sets the
 * learned-word count, check() offers one selector per owed layer. Each selector lists the fillings
 * already owned, and closing a selector ends the run. A count that grows during a run is left for
 * a later run. The flow is parented to a page object, and the tests show what happens when that
 * page is destroyed partway through.
 */
#include "providers/BurgerService.h"
#include "providers/profile/BurgerUnlockFlow.h"
#include "support/ScriptedBurgerSteps.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class BurgerUnlockFlowTest : public EnvTest
{
protected:
    // Chooses `type` for the open selector and lets its scene end; waits
    // until the layer is on the burger.
    void claim(FillingType type)
    {
        // The count taken here lets the last wait end exactly when this claim's layer is stored,
        // not on an earlier one.
        const qsizetype before = service.state().fillings.size();
        script.choose(type);
        // drops holds the number of scenes already seen by earlier claims, so this waits for a new
        // scene rather than matching an old one.
        ASSERT_TRUE(waitUntil([&] { return script.drops.size() > drops; }));
        ++drops;
        // The new layer is only awaited after the scene has been ended.
        script.endDrop();
        ASSERT_TRUE(waitUntil([&] { return service.state().fillings.size() == before + 1; }));
    }

    BurgerService service;
    ScriptedBurgerSteps script;
    // Number of drop scenes that earlier claim() calls have already accounted for.
    qsizetype drops = 0;
};

} // namespace

// 650 learned words owe two layers. The second selector must list the first pick as owned, and the
// run ends after the second claim without a third offer.
TEST_F(BurgerUnlockFlowTest, OffersEveryOwedLayerInTurnWithTheGrowingOwnedSet)
{
    await(service.loadState(650));
    QObject page;
    auto *flow = new BurgerUnlockFlow(service, script.steps(), &page);
    flow->check();

    ASSERT_EQ(script.choices.size(), 1);
    EXPECT_TRUE(script.choices[0].owned.isEmpty());
    claim(FillingType::lettuce);
    // layerNo counts from 1, in claim order.
    EXPECT_EQ(script.drops[0].layerNo, 1);

    ASSERT_TRUE(waitUntil([&] { return script.choices.size() == 2; }));
    EXPECT_EQ(script.choices[1].owned, (QList<FillingType>{FillingType::lettuce}));
    claim(FillingType::cheese);
    EXPECT_EQ(script.drops[1].layerNo, 2);

    ASSERT_TRUE(waitUntil([&] { return !flow->isRunning(); }));
    EXPECT_EQ(script.choices.size(), 2);
    EXPECT_EQ(service.state().fillings, (QList<FillingType>{FillingType::lettuce, FillingType::cheese}));
    EXPECT_EQ(service.unlockedLayerCount(), 2);
    EXPECT_FALSE(service.hasUnclaimedLayer());
}

// Closing the first selector ends the whole run, not just that offer, so both layers stay pending.
TEST_F(BurgerUnlockFlowTest, ClosingTheFirstSelectorAddsNothingAndLeavesBothOwed)
{
    await(service.loadState(650));
    QObject page;
    auto *flow = new BurgerUnlockFlow(service, script.steps(), &page);
    flow->check();
    ASSERT_EQ(script.choices.size(), 1);
    script.close();
    ASSERT_TRUE(waitUntil([&] { return !flow->isRunning(); }));
    EXPECT_TRUE(script.drops.isEmpty());
    EXPECT_TRUE(service.state().fillings.isEmpty());
    EXPECT_EQ(service.pendingUnlocks(), 2);
}

// 299 is one word short of the first layer, which the tests show is owed at 300.
TEST_F(BurgerUnlockFlowTest, NothingOwedOffersNothing)
{
    await(service.loadState(299));
    BurgerUnlockFlow flow(service, script.steps());
    flow.check();
    EXPECT_TRUE(script.choices.isEmpty());
    EXPECT_FALSE(flow.isRunning());
}

// A later loadState that raises the count starts a run by itself, with no second check() call.
TEST_F(BurgerUnlockFlowTest, ACountThatArrivesAfterTheFirstCheckStillOffersTheLayers)
{
    // The page's own check runs before the study statistics have loaded.
    await(service.loadState(0));
    QObject page;
    new BurgerUnlockFlow(service, script.steps(), &page);
    // The flow can be found as a child of page, which shows that the constructor parents it there.
    auto *flow = page.findChild<BurgerUnlockFlow *>();
    flow->check();
    EXPECT_TRUE(script.choices.isEmpty());

    await(service.loadState(600));
    ASSERT_TRUE(waitUntil([&] { return script.choices.size() == 1; }));
    claim(FillingType::egg);
    ASSERT_TRUE(waitUntil([&] { return script.choices.size() == 2; }));
    claim(FillingType::tomato);
    ASSERT_TRUE(waitUntil([&] { return !flow->isRunning(); }));
    EXPECT_EQ(service.state().fillings.size(), 2);

    // The same count again starts nothing new.
    await(service.loadState(600));
    QCoreApplication::processEvents();
    EXPECT_EQ(script.choices.size(), 2);
}

// With 300 words the first run has one layer to give. The count of 600 loaded while its selector
// is open is only offered after that run ends.
TEST_F(BurgerUnlockFlowTest, ACountChangeDuringARunWaitsForItsEnd)
{
    await(service.loadState(300));
    QObject page;
    auto *flow = new BurgerUnlockFlow(service, script.steps(), &page);
    flow->check();
    ASSERT_EQ(script.choices.size(), 1);

    await(service.loadState(600));
    QCoreApplication::processEvents();
    EXPECT_EQ(script.choices.size(), 1) << "one run at a time";

    // The first run had one layer to give; the second run picks up the new one.
    claim(FillingType::bacon);
    ASSERT_TRUE(waitUntil([&] { return script.choices.size() == 2; }));
    EXPECT_EQ(script.choices[1].owned, (QList<FillingType>{FillingType::bacon}));
    claim(FillingType::onion);
    ASSERT_TRUE(waitUntil([&] { return !flow->isRunning(); }));
    EXPECT_EQ(service.state().fillings.size(), 2);
}

// Destroying the page mid-scene still stores the chosen layer once the scene ends. However, no
// second selector opens even though 650 owes two.
TEST_F(BurgerUnlockFlowTest, APageGoneDuringTheSceneStillGetsThatLayerButNoFurtherOffer)
{
    await(service.loadState(650));
    auto page = std::make_unique<QObject>();
    auto *flow = new BurgerUnlockFlow(service, script.steps(), page.get());
    flow->check();
    script.choose(FillingType::pickle);
    ASSERT_TRUE(waitUntil([&] { return script.drops.size() == 1; }));
    page.reset();
    script.endDrop();
    ASSERT_TRUE(waitUntil([&] { return service.state().fillings.size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(script.choices.size(), 1);
}

TEST_F(BurgerUnlockFlowTest, APageGoneWhileTheSelectorIsOpenAddsNothing)
{
    await(service.loadState(300));
    auto page = std::make_unique<QObject>();
    auto *flow = new BurgerUnlockFlow(service, script.steps(), page.get());
    flow->check();
    ASSERT_EQ(script.choices.size(), 1);
    page.reset();
    script.choose(FillingType::pickle);
    // Two event-loop passes give any queued reaction to the choice a chance to run before the
    // checks.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(script.drops.isEmpty());
    EXPECT_TRUE(service.state().fillings.isEmpty());
}
