/*
 * Tests for the achievements page, run inside the PageWindowTest window. Each test seeds the
 * shared Preferences store or the word database, opens a fresh page, waits for its load to end,
 * then reads the header's count and bar and each card's check, bar and percent. The unlocked list
 * lives in Preferences under achievementsUnlocked. Writing it before start() is seen at load, and
 * writing it after start() tests the open page's live update. Some tests instead wait for the
 * page's own unlock pass, which stores the ids and then hands them on to the fixture's words()
 * list of newly unlocked achievements.
 */
#include "pages/AchievementPage.h"

#include "core/Preferences.h"
#include "data/WordLists.h"
#include "pages/PageWindow.h"
#include "pages/achievements/AchievementParts.h"
#include "providers/ReviewProvider.h"
#include "providers/WordProvider.h"
#include "support/QueuedWork.h"

#include <QPointer>

namespace {

class AchievementPageTest : public PageWindowTest
{
protected:
    // Opens a new page and blocks until its loading ends. Asserting an empty error text here means
    // every later check runs against a fully built page, and a failed load prints its message.
    void start()
    {
        page = new AchievementPage;
        open(page);
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        ASSERT_TRUE(page->errorText().isEmpty()) << page->errorText().toStdString();
    }
    // Replaces the whole stored list rather than adding to it, so a later call must repeat the ids
    // already unlocked.
    void unlock(const QStringList &ids) { Preferences::instance().set(PrefKeys::achievementsUnlocked, ids); }

    AchievementHeader *header() const { return find<AchievementHeader>(QStringLiteral("achievementHeader")); }
    // Searches the whole window, not only the page, for every card present.
    QList<AchievementCard *> cards() const { return window->findChildren<AchievementCard *>(); }
    // Matches on the card's definition id. With no match it records a non-fatal failure and
    // returns null.
    AchievementCard *card(const QString &id) const
    {
        for (AchievementCard *c : cards()) {
            if (c->status().definition.id == id)
                return c;
        }
        ADD_FAILURE() << "no card " << id.toStdString();
        return nullptr;
    }

    AchievementPage *page = nullptr;
};

TEST_F(AchievementPageTest, NothingUnlockedShowsZeroOf23AndEveryCardLocked)
{
    start();
    // 23 is the number of definitions and the denominator of every header text in these tests.
    EXPECT_EQ(header()->countText(), QStringLiteral("0 / 23 已解锁"));
    EXPECT_DOUBLE_EQ(header()->barValue(), 0.0);
    ASSERT_EQ(cards().size(), 23);
    for (AchievementCard *c : cards()) {
        EXPECT_FALSE(c->showsCheck());
        ASSERT_NE(c->bar(), nullptr);
        EXPECT_EQ(c->percentText(), QStringLiteral("0%")) << c->status().definition.id.toStdString();
    }
    QStringList groups;
    // Titles are collected in findChildren order, which the expected list must match.
    for (QLabel *label : window->findChildren<QLabel *>(QStringLiteral("achievementGroupTitle")))
        groups << label->text();
    EXPECT_EQ(groups,
              (QStringList{QStringLiteral("词汇里程碑"), QStringLiteral("坚持打卡"), QStringLiteral("测试高手"),
                           QStringLiteral("复习达人"), QStringLiteral("收藏成就"), QStringLiteral("特殊成就")}));
}

TEST_F(AchievementPageTest, SomeUnlockedShowTheirCheckAndCountInTheHeader)
{
    unlock({QStringLiteral("first_word"), QStringLiteral("streak_3"), QStringLiteral("first_test")});
    start();
    EXPECT_EQ(header()->countText(), QStringLiteral("3 / 23 已解锁"));
    // The bar is unlocked over total, so 3 of 23 gives about 0.13.
    EXPECT_DOUBLE_EQ(header()->barValue(), 3.0 / 23);
    AchievementCard *first = card(QStringLiteral("first_word"));
    EXPECT_TRUE(first->showsCheck());
    // An unlocked card drops its progress bar and percent text and shows only its check.
    EXPECT_EQ(first->bar(), nullptr);
    EXPECT_TRUE(first->percentText().isEmpty());
    EXPECT_FALSE(card(QStringLiteral("fifty_words"))->showsCheck());
}

TEST_F(AchievementPageTest, AnUnlockStoredWhileOpenShowsWithoutLeaving)
{
    unlock({QStringLiteral("first_word")});
    start();
    EXPECT_EQ(header()->countText(), QStringLiteral("1 / 23 已解锁"));
    // A check that was still running when the page opened stores its unlock.
    unlock({QStringLiteral("first_word"), QStringLiteral("first_test")});
    // The page takes up the stored change asynchronously, so the count is polled. The checks that
    // follow confirm it updated in place, with no second header or extra cards.
    ASSERT_TRUE(waitUntil([&] { return header()->countText() == QStringLiteral("2 / 23 已解锁"); }));
    EXPECT_TRUE(card(QStringLiteral("first_test"))->showsCheck());
    EXPECT_EQ(cards().size(), 23);
    EXPECT_EQ(window->findChildren<AchievementHeader *>().size(), 1);
    EXPECT_TRUE(page->errorText().isEmpty());
}

// A word remembered in review earns "首词达成" without a check of its own: the
// page does not show it full yet locked, and the statistics page announces it.
TEST_F(AchievementPageTest, AnAchievementEarnedButUncheckedIsUnlockedOnOpening)
{
    ReviewProvider review;
    const qint64 id = insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"));
    await(review.addWordToReview(*await(WordLists::getWordById(id))));
    start();
    // The page's own check runs after opening, so the card shows its check only once that pass
    // finishes.
    ASSERT_TRUE(waitUntil([&] { return card(QStringLiteral("first_word"))->showsCheck(); }));
    EXPECT_EQ(header()->countText(), QStringLiteral("1 / 23 已解锁"));
    EXPECT_EQ(Preferences::instance().get(PrefKeys::achievementsUnlocked), QStringList{QStringLiteral("first_word")});
    // The check hands the unlock on once it has stored it.
    ASSERT_TRUE(waitUntil([&] { return words().newlyUnlocked().size() == 1; }));
    EXPECT_EQ(words().newlyUnlocked().first().id, QStringLiteral("first_word"));
}

TEST_F(AchievementPageTest, EverythingUnlockedFillsTheHeaderAndShowsNoProgress)
{
    QStringList ids;
    for (const AchievementDefinition &definition : AchievementDefinition::all())
        ids << definition.id;
    unlock(ids);
    start();
    EXPECT_EQ(header()->countText(), QStringLiteral("23 / 23 已解锁"));
    EXPECT_DOUBLE_EQ(header()->barValue(), 1.0);
    for (AchievementCard *c : cards()) {
        EXPECT_TRUE(c->showsCheck());
        EXPECT_EQ(c->bar(), nullptr);
        EXPECT_TRUE(c->percentText().isEmpty());
    }
}

TEST_F(AchievementPageTest, ALockedCardRoundsItsPercentButNotItsBar)
{
    // 199 reviews of review_200's 200 is 99.5%, which the text rounds to 100% while the bar keeps
    // the exact fraction below 1.0.
    insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"),
               {{QStringLiteral("review_count"), 199}});
    start();
    AchievementCard *reviews = card(QStringLiteral("review_200"));
    EXPECT_FALSE(reviews->showsCheck());
    EXPECT_EQ(reviews->percentText(), QStringLiteral("100%"));
    ASSERT_NE(reviews->bar(), nullptr);
    EXPECT_LT(reviews->bar()->value(), 1.0);
    // Earned outright, it is unlocked on opening rather than shown full and locked.
    ASSERT_TRUE(waitUntil([&] { return card(QStringLiteral("review_50"))->showsCheck(); }));
    EXPECT_TRUE(card(QStringLiteral("review_50"))->percentText().isEmpty());
    EXPECT_EQ(card(QStringLiteral("review_200"))->percentText(), QStringLiteral("100%"));
}

TEST_F(AchievementPageTest, AccuracyBelowItsMinimumSampleShowsZero)
{
    // Nine of nine correct is full accuracy but below the card's minimum sample, so accuracy_80
    // stays at 0% even after first_test unlocks from these counts.
    Preferences::instance().set(PrefKeys::statsTotalCount, 9);
    Preferences::instance().set(PrefKeys::statsCorrectCount, 9);
    start();
    EXPECT_EQ(card(QStringLiteral("accuracy_80"))->percentText(), QStringLiteral("0%"));
    ASSERT_TRUE(waitUntil([&] { return card(QStringLiteral("first_test"))->showsCheck(); }));
    EXPECT_EQ(card(QStringLiteral("accuracy_80"))->percentText(), QStringLiteral("0%"));
}

TEST_F(AchievementPageTest, LeavingBeforeTheLoadFinishesIsQuiet)
{
    // QPointer becomes null once the page is deleted, letting the wait below detect the deletion.
    QPointer<AchievementPage> leaving = new AchievementPage;
    open(leaving);
    EXPECT_TRUE(leaving->isLoading());
    navigator->back();
    ASSERT_TRUE(waitUntil([&] {
        // deleteLater only acts when deferred deletes are delivered, so each poll flushes them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return leaving.isNull();
    }));
    // Work the page queued completes after the page is gone. The navigator must then still be at
    // its root depth of 1.
    finishDatabaseWork();
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(AchievementPageTest, ADatabaseFailureEndsTheSpinnerWithItsText)
{
    // Dropping the word table makes the page's load query fail, and the resulting error text names
    // the table.
    execute(QStringLiteral("DROP TABLE word"));
    page = new AchievementPage;
    open(page);
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_TRUE(page->errorText().contains(QStringLiteral("word"))) << page->errorText().toStdString();
    EXPECT_TRUE(find(QStringLiteral("achievementLoadError"))->isVisible());
    EXPECT_TRUE(cards().isEmpty());
}

TEST_F(AchievementPageTest, NoPreferenceStoreEndsTheSpinnerWithItsText)
{
    // With the store closed, the unlocked list cannot be read, and the page shows the store's
    // error instead of loading forever.
    Preferences::close();
    page = new AchievementPage;
    open(page);
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_TRUE(page->errorText().contains(QStringLiteral("no preference store is open")))
        << page->errorText().toStdString();
}

} // namespace
