/*
 * Tests BurgerService, which keeps a burger state as JSON text in Preferences and unlocks one
 * filling layer for every 300 learned words. Each test stores a state text, loads it with
 * loadState and a learned-word count, then calls the add or style methods and checks the state,
 * the counters, the changed signal and the stored text. Table-driven cases cover the unlock
 * arithmetic and how damaged or absent stored values load.
 */
#include "core/Preferences.h"
#include "providers/BurgerService.h"
#include "support/ParamName.h"
#include "support/TestEnv.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Returns the first count filling types in enum order, to fake a burger that already holds that
// many layers.
QList<FillingType> firstFillings(int count)
{
    QList<FillingType> layers;
    for (int i = 0; i < count; ++i)
        layers.append(static_cast<FillingType>(i));
    return layers;
}

// Writes raw text under the burger key, bypassing the service, so tests can plant any value,
// damaged ones included.
void store(const QString &text)
{
    Preferences::instance().set(PrefKeys::burgerState, text);
}

QString stored()
{
    return Preferences::instance().get(PrefKeys::burgerState);
}

class BurgerServiceTest : public EnvTest
{
protected:
    BurgerService service;
};

} // namespace

// Before any load, the service reports loading, zero learned words and the default burger.
TEST_F(BurgerServiceTest, StartsLoadingWithTheDefaultBurger)
{
    EXPECT_TRUE(service.isLoading());
    EXPECT_EQ(service.learnedCount(), 0);
    EXPECT_EQ(service.state(), kDefaultBurger);
}

TEST_F(BurgerServiceTest, LoadNotifiesTwiceAndClearsLoading)
{
    store(BurgerState{.fillings = {FillingType::egg}, .wordsAtLastCheck = 300}.toJsonText());
    QList<bool> loadingAtSignal;
    QObject::connect(&service, &BurgerService::changed, &service, [&] { loadingAtSignal.append(service.isLoading()); });
    await(service.loadState(420));
    // loadState sends changed twice, once while still loading and once after loading ends, in that
    // order.
    EXPECT_EQ(loadingAtSignal, (QList<bool>{true, false}));
    EXPECT_EQ(service.learnedCount(), 420);
    EXPECT_EQ(service.state().fillings, (QList<FillingType>{FillingType::egg}));
    EXPECT_EQ(service.state().wordsAtLastCheck, 300);
}

// Learned words, stored layers and manual additions made with addFillingOverride, followed by the
// expected unclaimed flag, pending count and words until the next layer.
struct BurgerUnlockCase
{
    const char *name;
    int learned;
    int fillings;
    int manualAdditions;
    bool unclaimed;
    int pending;
    int untilNext;
};

class BurgerUnlockTest : public BurgerServiceTest, public ::testing::WithParamInterface<BurgerUnlockCase>
{
};

TEST_P(BurgerUnlockTest, Arithmetic)
{
    const BurgerUnlockCase &c = GetParam();
    store(BurgerState{.fillings = firstFillings(c.fillings)}.toJsonText());
    await(service.loadState(c.learned));
    for (int i = 0; i < c.manualAdditions; ++i)
        await(service.addFillingOverride(FillingType::pickle));
    EXPECT_EQ(service.unlockedLayerCount(), c.fillings + c.manualAdditions);
    EXPECT_EQ(service.hasUnclaimedLayer(), c.unclaimed);
    EXPECT_EQ(service.pendingUnlocks(), c.pending);
    EXPECT_EQ(service.wordsUntilNextLayer(), c.untilNext);
}

// Layers earned are learned/300: 950 gives 3, less 1 owned leaves 2 pending; 10500 gives 35
// against 34, leaving 1. Words until next are (unlocked+1)*300 minus learned, floored at 0: 299
// needs 1, and two manual layers at 0 words need 900, with pending at -2.
INSTANTIATE_TEST_SUITE_P(Counts, BurgerUnlockTest,
                         ::testing::Values(BurgerUnlockCase{"NothingLearned", 0, 0, 0, false, 0, 300},
                                           BurgerUnlockCase{"OneWordShort", 299, 0, 0, false, 0, 1},
                                           BurgerUnlockCase{"FirstLayerEarned", 300, 0, 0, true, 1, 0},
                                           BurgerUnlockCase{"TwoOwedWithOne", 950, 1, 0, true, 2, 0},
                                           BurgerUnlockCase{"AllOwnedOneStillOwed", 10500, 34, 0, true, 1, 0},
                                           BurgerUnlockCase{"TwoManualAtZero", 0, 0, 2, false, -2, 900}),
                         ParamName());

TEST_F(BurgerServiceTest, EarnedLayerIsAddedOnceAtTheSameCount)
{
    await(service.loadState(300));
    QSignalSpy spy(&service, &BurgerService::changed);
    // 300 words earn one layer, so the first addFilling succeeds, records 300 as the check count
    // and writes the full state, with fillings stored as enum indexes.
    await(service.addFilling(FillingType::tomato));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(service.state().fillings, (QList<FillingType>{FillingType::tomato}));
    EXPECT_EQ(service.state().wordsAtLastCheck, 300);
    EXPECT_EQ(stored(),
              QStringLiteral("{\"fillings\":[4],\"wordsAtLastCheck\":300,\"eyeStyle\":0,\"noseStyle\":0,"
                             "\"mouthStyle\":0,\"bunStyle\":0}"));

    // A second add at the same count is refused with no changed signal.
    await(service.addFilling(FillingType::cheese));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(service.unlockedLayerCount(), 1);
}

// Two override layers raise the unlocked count, so the rule then needs 900 words: at 899
// addFilling is refused and at 900 it succeeds and records 900. The overrides leave the check
// count at 0.
TEST_F(BurgerServiceTest, ManualLayersHoldBackTheRuleAndKeepTheCheckCount)
{
    await(service.loadState(0));
    await(service.addFillingOverride(FillingType::ham));
    await(service.addFillingOverride(FillingType::corn));
    EXPECT_EQ(service.state().wordsAtLastCheck, 0);
    await(service.loadState(899));
    await(service.addFilling(FillingType::egg));
    EXPECT_EQ(service.unlockedLayerCount(), 2);
    await(service.loadState(900));
    await(service.addFilling(FillingType::egg));
    EXPECT_EQ(service.state().fillings, (QList<FillingType>{FillingType::ham, FillingType::corn, FillingType::egg}));
    EXPECT_EQ(service.state().wordsAtLastCheck, 900);
}

TEST_F(BurgerServiceTest, StyleSettersSaveAndNotifyEvenWhenUnchanged)
{
    await(service.loadState(0));
    QSignalSpy spy(&service, &BurgerService::changed);
    // Setting the bun to its current value still writes and signals.
    await(service.setBunStyle(BunStyle::classic));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(stored(), kDefaultBurger.toJsonText());

    await(service.setBunStyle(BunStyle::charcoal));
    await(service.setEyeStyle(EyeStyle::heart));
    await(service.setNoseStyle(NoseStyle::triangle));
    await(service.setMouthStyle(MouthStyle::tongue));
    EXPECT_EQ(spy.count(), 5);

    // A second service reading the same Preferences sees all four styles, showing that each setter
    // saved.
    BurgerService reloaded;
    await(reloaded.loadState(0));
    EXPECT_EQ(reloaded.state(),
              (BurgerState{.eyeStyle = EyeStyle::heart,
                           .noseStyle = NoseStyle::triangle,
                           .mouthStyle = MouthStyle::tongue,
                           .bunStyle = BunStyle::charcoal}));
}

struct StoredCase
{
    const char *name;
    // Null: nothing stored under the key.
    const char *text;
    // Whether the burger in memory before the load survives it.
    bool keepsCurrent;
};

class BurgerStoredValueTest : public BurgerServiceTest, public ::testing::WithParamInterface<StoredCase>
{
};

TEST_P(BurgerStoredValueTest, DamagedGivesTheDefaultAbsentKeepsTheCurrent)
{
    const StoredCase &c = GetParam();
    // 600 words earn two layers; one bacon layer and a sleepy eye give a state that differs from
    // the default, so keeping it and resetting it can be told apart.
    await(service.loadState(600));
    await(service.addFilling(FillingType::bacon));
    await(service.setEyeStyle(EyeStyle::sleepy));
    const BurgerState current = service.state();

    if (c.text)
        store(QString::fromUtf8(c.text));
    else
        Preferences::instance().remove(PrefKeys::burgerState);
    await(service.loadState(600));

    EXPECT_EQ(service.state(), c.keepsCurrent ? current : kDefaultBurger);
    EXPECT_FALSE(service.isLoading());
    // A damaged value stays until the next write replaces it.
    if (c.text) {
        EXPECT_EQ(stored(), QString::fromUtf8(c.text));
    }
}

// Absent or empty text keeps the burger in memory; unparsable text, a top-level array, filling
// index 40 and a fractional word count each load the default.
INSTANTIATE_TEST_SUITE_P(Values, BurgerStoredValueTest,
                         ::testing::Values(StoredCase{"Absent", nullptr, true}, StoredCase{"Empty", "", true},
                                           StoredCase{"NotJson", "{fillings:[1", false},
                                           StoredCase{"JsonArray", "[0,5]", false},
                                           StoredCase{"FillingOutOfRange", "{\"fillings\":[40]}", false},
                                           StoredCase{"WordsWithAFraction", "{\"wordsAtLastCheck\":600.0}", false}),
                         ParamName());

TEST_F(BurgerServiceTest, UnknownBunLoadsClassicAndKeepsTheRest)
{
    // The bun value 9 is unknown and falls back to classic, while the other members load as
    // stored; fillings 0 and 5 are beefPatty and cheese.
    store(QStringLiteral("{\"fillings\":[0,5],\"wordsAtLastCheck\":600,\"eyeStyle\":3,\"noseStyle\":1,\"mouthStyle\":4,"
                         "\"bunStyle\":9}"));
    await(service.loadState(600));
    EXPECT_EQ(service.state(),
              (BurgerState{.fillings = {FillingType::beefPatty, FillingType::cheese},
                           .wordsAtLastCheck = 600,
                           .eyeStyle = EyeStyle::sunglasses,
                           .noseStyle = NoseStyle::triangle,
                           .mouthStyle = MouthStyle::surprised,
                           .bunStyle = BunStyle::classic}));
}

TEST_F(BurgerServiceTest, NextWriteReplacesADamagedValue)
{
    // After a damaged value is loaded, the first style change overwrites it with a full state that
    // parses back.
    store(QStringLiteral("not a burger"));
    await(service.loadState(0));
    await(service.setMouthStyle(MouthStyle::openSmile));
    EXPECT_EQ(BurgerState::fromJsonText(stored()), (BurgerState{.mouthStyle = MouthStyle::openSmile}));
}
