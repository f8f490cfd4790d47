#include "core/Preferences.h"
#include "services/AchievementService.h"
#include "support/FakeClock.h"
#include "support/TestDatabase.h"

#include <ostream>

namespace {

QStringList idsOf(const QList<AchievementDefinition> &definitions)
{
    QStringList ids;
    for (const AchievementDefinition &definition : definitions)
        ids.append(definition.id);
    return ids;
}

AchievementDefinition byId(const char *id)
{
    return *AchievementDefinition::find(QString::fromLatin1(id));
}

QStringList storedIds()
{
    return Preferences::instance().get(PrefKeys::achievementsUnlocked);
}

class AchievementServiceTest : public DatabaseTest
{
protected:
    // Words w0..: the first `remembered` remembered, the first `mastered` of
    // those mastered, the first `inWordBook` in the word book; w0 carries
    // all `reviews`.
    void addWords(int remembered, int mastered = 0, int inWordBook = 0, int reviews = 0)
    {
        const int count = std::max({remembered, mastered, inWordBook, reviews > 0 ? 1 : 0});
        for (int i = 0; i < count; ++i) {
            insertWord(QStringLiteral("w%1").arg(i), QStringLiteral("x"), QStringLiteral("CET4_3"),
                       {{QStringLiteral("is_remembered"), i < remembered || i < mastered ? 1 : 0},
                        {QStringLiteral("is_mastered"), i < mastered ? 1 : 0},
                        {QStringLiteral("is_in_wordbook"), i < inWordBook ? 1 : 0},
                        {QStringLiteral("review_count"), i == 0 ? reviews : 0}});
        }
    }
    void addStreak(int streak)
    {
        execute(QStringLiteral("INSERT INTO checkin (date, streak) VALUES (?, ?)"),
                {QStringLiteral("2024-05-01"), streak});
    }
    void answered(int total, int correct)
    {
        Preferences::instance().set(PrefKeys::statsTotalCount, total);
        Preferences::instance().set(PrefKeys::statsCorrectCount, correct);
    }

    FakeClock clock;
};

struct UnlockCase
{
    const char *name;
    int remembered = 0;
    int mastered = 0;
    int inWordBook = 0;
    int reviews = 0;
    int streak = 0;
    int total = 0;
    int correct = 0;
    QStringList expected;
};

void PrintTo(const UnlockCase &c, std::ostream *os)
{
    *os << c.name;
}

class AchievementUnlockTest : public AchievementServiceTest, public ::testing::WithParamInterface<UnlockCase>
{
};

QStringList ids(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

const UnlockCase unlockCases[] = {
    {.name = "NothingDoneYet", .expected = {}},
    {.name = "OneRememberedWord", .remembered = 1, .expected = ids({"first_word"})},
    {.name = "FiftyRememberedWords", .remembered = 50, .expected = ids({"first_word", "fifty_words"})},
    {.name = "FiftyMasteredWords", .mastered = 50, .expected = ids({"first_word", "fifty_words", "mastery_50"})},
    {.name = "StreakOfTwo", .streak = 2, .expected = {}},
    {.name = "StreakOfSeven", .streak = 7, .expected = ids({"streak_3", "streak_7"})},
    {.name = "NineAnswersAllCorrect", .total = 9, .correct = 9, .expected = ids({"first_test"})},
    {.name = "TenAnswersAllCorrect",
     .total = 10,
     .correct = 10,
     .expected = ids({"accuracy_80", "accuracy_90", "first_test"})},
    {.name = "TenAnswersEightCorrect", .total = 10, .correct = 8, .expected = ids({"accuracy_80", "first_test"})},
    {.name = "NineteenAnswersAllCorrect",
     .total = 19,
     .correct = 19,
     .expected = ids({"accuracy_80", "accuracy_90", "first_test"})},
    {.name = "TwentyAnswersAllCorrect",
     .total = 20,
     .correct = 20,
     .expected = ids({"accuracy_80", "accuracy_90", "accuracy_100", "first_test"})},
    {.name = "TenReviews", .reviews = 10, .expected = ids({"review_10"})},
    {.name = "TenWordBookWords", .inWordBook = 10, .expected = ids({"collection_10"})},
    // Achievements of one measure read it once a check: each threshold still
    // takes the value read.
    {.name = "SixtyReviews", .reviews = 60, .expected = ids({"review_10", "review_50"})},
    {.name = "FiftyWordBookWords", .inWordBook = 50, .expected = ids({"collection_10", "collection_50"})},
    {.name = "ThreeHundredRememberedWords",
     .remembered = 300,
     .expected = ids({"first_word", "fifty_words", "hundred_words", "three_hundred_words"})},
    {.name = "EveryCategoryAtOnce",
     .remembered = 1,
     .inWordBook = 10,
     .reviews = 10,
     .streak = 3,
     .total = 10,
     .correct = 9,
     .expected = ids(
         {"first_word", "streak_3", "accuracy_80", "accuracy_90", "review_10", "collection_10", "first_test"})},
};

} // namespace

TEST_P(AchievementUnlockTest, StoredStateUnlocksInTableOrder)
{
    const UnlockCase &c = GetParam();
    addWords(c.remembered, c.mastered, c.inWordBook, c.reviews);
    if (c.streak > 0)
        addStreak(c.streak);
    answered(c.total, c.correct);

    AchievementService service;
    await(service.init());
    const QStringList unlocked = idsOf(await(service.checkForNewUnlocks()));
    EXPECT_EQ(unlocked, c.expected);
    EXPECT_EQ(service.unlockedIds(), c.expected);
    if (c.expected.isEmpty()) {
        EXPECT_FALSE(Preferences::instance().contains(PrefKeys::achievementsUnlocked));
    } else {
        EXPECT_EQ(storedIds(), c.expected);
    }
    // Nothing new the second time.
    EXPECT_TRUE(await(service.checkForNewUnlocks()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(States, AchievementUnlockTest, ::testing::ValuesIn(unlockCases),
                         [](const ::testing::TestParamInfo<UnlockCase> &info) { return std::string(info.param.name); });

TEST_F(AchievementServiceTest, AccuracyProgressCountsOnlyFromTheMinimumSample)
{
    AchievementService service;
    await(service.init());
    answered(9, 9);
    EXPECT_EQ(await(service.getProgress(byId("accuracy_80"))), 0.0);
    EXPECT_EQ(await(service.getProgress(byId("accuracy_90"))), 0.0);
    answered(10, 8);
    EXPECT_DOUBLE_EQ(await(service.currentValue(byId("accuracy_80"))), 80.0);
    EXPECT_DOUBLE_EQ(await(service.getProgress(byId("accuracy_80"))), 1.0);
    EXPECT_DOUBLE_EQ(await(service.getProgress(byId("accuracy_90"))), 80.0 / 90.0);
    EXPECT_EQ(await(service.getProgress(byId("accuracy_100"))), 0.0);
}

TEST_F(AchievementServiceTest, BeforeInitTestCountersReadAsNothingAndNothingIsStored)
{
    addWords(1);
    answered(20, 20);
    AchievementService service;
    EXPECT_EQ(await(service.currentValue(byId("first_test"))), 0.0);
    EXPECT_EQ(await(service.currentValue(byId("accuracy_80"))), 0.0);
    EXPECT_EQ(idsOf(await(service.checkForNewUnlocks())), ids({"first_word"}));
    EXPECT_FALSE(Preferences::instance().contains(PrefKeys::achievementsUnlocked));
    // init() replaces what was only in memory.
    await(service.init());
    EXPECT_TRUE(service.unlockedIds().isEmpty());
}

TEST_F(AchievementServiceTest, InitFailsWithoutAPreferenceStore)
{
    Preferences::close();
    AchievementService service;
    auto loaded = service.init();
    EXPECT_TRUE(waitUntil([&] { return loaded.isFinished(); }));
    EXPECT_THROW(loaded.waitForFinished(), std::exception);
}

TEST_F(AchievementServiceTest, MergeWritesOnlyWhenAnIdIsNew)
{
    Preferences::instance().set(PrefKeys::achievementsUnlocked, ids({"first_word", "streak_3"}));
    AchievementService service;
    await(service.init());
    // Removed behind the instance's back: a merge with nothing new must not write.
    Preferences::instance().remove(PrefKeys::achievementsUnlocked);
    await(service.mergeServerIds(ids({"streak_3", "first_word"})));
    EXPECT_FALSE(Preferences::instance().contains(PrefKeys::achievementsUnlocked));

    // An id the table does not have is nothing new either.
    await(service.mergeServerIds(ids({"first_word", "server_only"})));
    EXPECT_FALSE(Preferences::instance().contains(PrefKeys::achievementsUnlocked));

    await(service.mergeServerIds(ids({"first_word", "server_only", "review_10"})));
    EXPECT_EQ(storedIds(), ids({"first_word", "streak_3", "review_10"}));
    EXPECT_FALSE(service.unlockedIds().contains(QStringLiteral("server_only")));

    const QList<AchievementStatus> all = await(service.getAllWithStatus());
    ASSERT_EQ(all.size(), 23);
    EXPECT_TRUE(all.at(0).unlocked);
    EXPECT_EQ(all.at(0).progress, 1.0);
    EXPECT_FALSE(all.at(1).unlocked);
}

TEST_F(AchievementServiceTest, UnlockedAchievementKeepsFullProgressAfterItsValueDrops)
{
    addStreak(3);
    AchievementService service;
    await(service.init());
    EXPECT_EQ(idsOf(await(service.checkForNewUnlocks())), ids({"streak_3"}));
    execute(QStringLiteral("UPDATE checkin SET streak = 1"));

    const QList<AchievementStatus> all = await(service.getAllWithStatus());
    ASSERT_EQ(all.size(), 23);
    for (int i = 0; i < all.size(); ++i)
        EXPECT_EQ(all.at(i).definition.id, AchievementDefinition::all().at(i).id);
    const AchievementStatus &streak3 = all.at(6);
    EXPECT_EQ(streak3.definition.id, QStringLiteral("streak_3"));
    EXPECT_TRUE(streak3.unlocked);
    EXPECT_EQ(streak3.progress, 1.0);
    const AchievementStatus &streak7 = all.at(7);
    EXPECT_FALSE(streak7.unlocked);
    EXPECT_DOUBLE_EQ(streak7.progress, 1.0 / 7.0);
}

TEST_F(AchievementServiceTest, TwoInstancesKeepEachOthersIds)
{
    AchievementService first;
    AchievementService second;
    await(first.init());
    await(second.init());
    await(first.unlock(QStringLiteral("first_word")));
    await(second.unlock(QStringLiteral("streak_3")));
    EXPECT_EQ(storedIds(), ids({"first_word", "streak_3"}));
    await(first.mergeServerIds(ids({"review_10"})));
    EXPECT_EQ(storedIds(), ids({"first_word", "streak_3", "review_10"}));
    // Unlocking an id again writes nothing and keeps a single entry.
    await(second.unlock(QStringLiteral("first_word")));
    EXPECT_EQ(storedIds().count(QStringLiteral("first_word")), 1);
}

TEST_F(AchievementServiceTest, OverlappingChecksReportAnUnlockOnce)
{
    addWords(1);
    answered(1, 1);
    AchievementService service;
    await(service.init());
    auto a = service.checkForNewUnlocks();
    auto b = service.checkForNewUnlocks();
    auto c = service.checkForNewUnlocks();
    const QStringList reported = idsOf(await(a)) + idsOf(await(b)) + idsOf(await(c));
    EXPECT_EQ(reported, ids({"first_word", "first_test"}));
    EXPECT_EQ(storedIds(), ids({"first_word", "first_test"}));
}

TEST_F(AchievementServiceTest, InitDropsStoredRepeatsAndUnknownIdsAndStoresTheListCompact)
{
    // As an older release could leave it after a long list from the server.
    QStringList stored;
    for (int i = 0; i < 20000; ++i)
        stored << QStringLiteral("server_%1").arg(i % 5000);
    stored.insert(7000, QStringLiteral("first_word"));
    stored.insert(9000, QStringLiteral("streak_3"));
    stored << QStringLiteral("first_word");
    Preferences::instance().set(PrefKeys::achievementsUnlocked, stored);
    AchievementService service;
    await(service.init());
    EXPECT_EQ(service.unlockedIds(), ids({"first_word", "streak_3"}));
    EXPECT_EQ(storedIds(), ids({"first_word", "streak_3"}));
}
