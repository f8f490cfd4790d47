/*
 * Tests WordProvider against a test database, Preferences and SyncService. It covers loading
 * statistics and achievements with initStats, word lists by book key, how remember, master and
 * unmaster steps change the learned count, today's counts and stored flags, the word book, the
 * test counters, and search with spelling suggestions. The fixture spies on the provider's changed
 * signal and on the sync service's uploadScheduled signal, so each test can assert how many
 * notifications and uploads a call caused. Two parameterized suites take their book-key and
 * counter cases from tables and print each case by its name.
 */
#include "HolderTest.h"
#include "core/Preferences.h"
#include "core/SecretStore.h"
#include "data/DailyRecords.h"
#include "data/WordLists.h"
#include "data/WordSearch.h"
#include "providers/ReviewProvider.h"
#include "providers/WordProvider.h"
#include "services/SyncService.h"
#include "support/FakeClock.h"
#include "support/QueuedWork.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>

#include <ostream>

namespace {

class WordProviderTest : public HolderTest
{
protected:
    // Reads the word's current row through WordLists, so assertions see what was written to the
    // database rather than a copy the test or provider holds.
    Word stored(qint64 id) { return await(WordLists::getWordById(id)).value(); }
    // Today's learned, mastered and reviewed counts as DailyRecords stores them.
    DailyCounts today() { return await(DailyRecords::getTodayStats()); }
    // The id and the name are both the key. The insertion order is the order getAvailableBooks is
    // expected to list imported books in.
    void addBook(const QString &id) { execute(QStringLiteral("INSERT INTO book (id, name) VALUES (?, ?)"), {id, id}); }

    FakeClock clock;
    WordProvider provider;
    // Declared after provider, so the spy exists before any test body calls the provider and
    // counts every emission from then on.
    QSignalSpy changed{&provider, &WordProvider::changed};
    // SyncService is a singleton, so this spy counts uploads scheduled by any code in the test,
    // not only by this provider.
    QSignalSpy syncs{&SyncService::instance(), &SyncService::uploadScheduled};
};

} // namespace

TEST_F(WordProviderTest, InitStatsLoadsTheLearnedCountAndTestCounters)
{
    // Two of the three words are remembered, so learnedCount after initStats is 2.
    for (const auto &[word, remembered] : {std::pair{"apple", 1}, std::pair{"pear", 1}, std::pair{"plum", 0}})
        execute(QStringLiteral("INSERT INTO word (word, definition, book_id, created_at, is_remembered) VALUES (?, "
                               "'x', 'CET4_3', 0, ?)"),
                {QString::fromUtf8(word), remembered});
    Preferences::instance().set(PrefKeys::statsTotalCount, 12);
    Preferences::instance().set(PrefKeys::statsCorrectCount, 9);
    // first_word is already stored as unlocked, so the later check must report only first_test.
    Preferences::instance().set(PrefKeys::achievementsUnlocked, texts({"first_word"}));

    // initStats emits changed once for the whole load.
    await(provider.initStats());
    EXPECT_EQ(provider.learnedCount(), 2);
    EXPECT_EQ(provider.testTotalCount(), 12);
    EXPECT_EQ(provider.testCorrectCount(), 9);
    EXPECT_EQ(changed.count(), 1);
    // The stored unlocks were loaded first: the check reports nothing already stored.
    provider.recordTestResult(true);
    ASSERT_TRUE(waitUntil([&] { return !provider.newlyUnlocked().isEmpty(); }));
    ASSERT_EQ(provider.newlyUnlocked().size(), 1);
    EXPECT_EQ(provider.newlyUnlocked().first().id, QStringLiteral("first_test"));
}

// Reviewing remembers a word and counts a review, but only this holder's
// own actions check the achievements: loading the counters catches up.
TEST_F(WordProviderTest, InitStatsUnlocksWhatWasEarnedOutsideTheHolder)
{
    await(provider.initStats());
    // ReviewProvider changes the words without going through this provider, so nothing is unlocked
    // or stored until initStats runs again.
    ReviewProvider review;
    for (int i = 0; i < 10; ++i) {
        const qint64 id = insertWord(QStringLiteral("w%1").arg(i), QStringLiteral("n. x"), QStringLiteral("CET4_3"));
        await(review.addWordToReview(stored(id)));
        await(review.markAsRemembered(stored(id), 4));
    }
    ASSERT_TRUE(provider.newlyUnlocked().isEmpty());
    ASSERT_TRUE(Preferences::instance().get(PrefKeys::achievementsUnlocked).isEmpty());

    await(provider.initStats());
    // Ten remembered and reviewed words earn first_word and review_10. They are reported in that
    // order and stored in the same order in the preference list.
    ASSERT_TRUE(waitUntil([&] { return provider.newlyUnlocked().size() == 2; }));
    EXPECT_EQ(provider.newlyUnlocked().at(0).id, QStringLiteral("first_word"));
    EXPECT_EQ(provider.newlyUnlocked().at(1).id, QStringLiteral("review_10"));
    EXPECT_EQ(Preferences::instance().get(PrefKeys::achievementsUnlocked),
              (QStringList{QStringLiteral("first_word"), QStringLiteral("review_10")}));
    EXPECT_EQ(provider.learnedCount(), 10);

    // Loading again finds nothing new to announce.
    provider.takeNewlyUnlocked();
    await(provider.initStats());
    // Lets pending database work finish, so any unlock check started by this initStats has
    // completed before the list is checked.
    finishDatabaseWork();
    EXPECT_TRUE(provider.newlyUnlocked().isEmpty());
}

// ----- book keys -----

namespace {

// One row of the book-key table: the key passed to getWordsByBook, the words it must return in
// order, and whether getAvailableBooks lists the key.
struct BookKeyCase
{
    const char *name;
    QString key;
    QStringList words;
    // Whether getAvailableBooks offers the key.
    bool offered;
};

// Makes gtest print a case as its name in failure output instead of its raw bytes.
void PrintTo(const BookKeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class WordProviderBookKeyTest : public WordProviderTest, public ::testing::WithParamInterface<BookKeyCase>
{
};

// The five words inserted in KeyGivesItsWords are apple (plain, CET4_3), bear (remembered), cat
// (remembered and mastered), dog (in the word book) and egg (plain, CET6_3). An absent key gives
// all five. __review__ gives bear but not cat, because cat is mastered. A book key gives only its
// words that are neither remembered nor in the word book, so CET4_3 gives apple alone. all and an
// unknown book give nothing and are not offered.
const BookKeyCase bookKeyCases[] = {
    {"AbsentKeyGivesEveryWord", QString(), texts({"apple", "bear", "cat", "dog", "egg"}), false},
    {"WordBook", QStringLiteral("wordbook"), texts({"dog"}), true},
    {"ReviewIsRememberedButNotMastered", QStringLiteral("__review__"), texts({"bear"}), true},
    {"Mastered", QStringLiteral("__mastered__"), texts({"cat"}), true},
    {"ImportedBookGivesItsUnstudiedWords", QStringLiteral("CET4_3"), texts({"apple"}), true},
    {"SecondImportedBook", QStringLiteral("CET6_3"), texts({"egg"}), true},
    {"AllIsNotABookKey", QStringLiteral("all"), {}, false},
    {"UnknownBook", QStringLiteral("TOEFL_9"), {}, false},
};

} // namespace

TEST_P(WordProviderBookKeyTest, KeyGivesItsWords)
{
    const BookKeyCase &c = GetParam();
    addBook(QStringLiteral("CET6_3"));
    addBook(QStringLiteral("CET4_3"));
    insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"));
    insertWord(QStringLiteral("bear"), QStringLiteral("n. 熊"), QStringLiteral("CET4_3"),
               {{QStringLiteral("is_remembered"), 1}});
    insertWord(QStringLiteral("cat"), QStringLiteral("n. 猫"), QStringLiteral("CET4_3"),
               {{QStringLiteral("is_remembered"), 1}, {QStringLiteral("is_mastered"), 1}});
    insertWord(QStringLiteral("dog"), QStringLiteral("n. 狗"), QStringLiteral("CET4_3"),
               {{QStringLiteral("is_in_wordbook"), 1}});
    insertWord(QStringLiteral("egg"), QStringLiteral("n. 蛋"), QStringLiteral("CET6_3"));

    EXPECT_EQ(textsOf(await(provider.getWordsByBook(c.key))), c.words);
    EXPECT_EQ(await(provider.getAvailableBooks()).contains(c.key), c.offered);
}

// Names each instance after the case's name field, so a failing key shows up as, for example,
// Keys/WordProviderBookKeyTest.KeyGivesItsWords/Mastered.
INSTANTIATE_TEST_SUITE_P(Keys, WordProviderBookKeyTest, ::testing::ValuesIn(bookKeyCases),
                         [](const ::testing::TestParamInfo<BookKeyCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(WordProviderTest, AvailableBooksListThePseudoBooksThenTheImportedOnesInStoredOrder)
{
    // With no books, only the three pseudo-book keys are listed. Imported books follow in
    // insertion order, IELTS_2 before CET4_3, without sorting.
    EXPECT_EQ(await(provider.getAvailableBooks()), texts({"wordbook", "__review__", "__mastered__"}));
    addBook(QStringLiteral("IELTS_2"));
    addBook(QStringLiteral("CET4_3"));
    EXPECT_EQ(await(provider.getAvailableBooks()),
              texts({"wordbook", "__review__", "__mastered__", "IELTS_2", "CET4_3"}));
}

TEST_F(WordProviderTest, WordListsAreTheRepositorysLists)
{
    insertWord(QStringLiteral("bear"), QStringLiteral("x"), QStringLiteral("CET4_3"),
               {{QStringLiteral("is_remembered"), 1}});
    insertWord(QStringLiteral("ant"), QStringLiteral("x"), QStringLiteral("CET4_3"),
               {{QStringLiteral("is_remembered"), 1},
                {QStringLiteral("is_mastered"), 1},
                {QStringLiteral("is_in_wordbook"), 1}});
    // ant comes before bear although bear was inserted first. A word can appear in several lists
    // at once, as ant does in the mastered and word-book lists.
    EXPECT_EQ(textsOf(await(provider.getAllWords())), texts({"ant", "bear"}));
    EXPECT_EQ(textsOf(await(provider.getReviewWords())), texts({"bear"}));
    EXPECT_EQ(textsOf(await(provider.getMasteredWords())), texts({"ant"}));
    EXPECT_EQ(textsOf(await(provider.getWordBookWords())), texts({"ant"}));
    // A fresh query leaves the holder's word book alone.
    EXPECT_TRUE(provider.wordBookWords().isEmpty());
}

// ----- counters -----

namespace {

// The three provider calls a counter step can make on the same loaded word.
enum class MarkStep { remember, master, unmaster };

// Expected results once all steps have run: the provider's learnedCount, today's learned and
// mastered counts, the stored remembered and mastered flags, and the number of scheduled uploads.
struct CounterCase
{
    const char *name;
    QList<MarkStep> steps;
    int learnedCount;
    int todayLearned;
    int todayMastered;
    bool remembered;
    bool mastered;
    int syncs;
};

void PrintTo(const CounterCase &c, std::ostream *os)
{
    *os << c.name;
}

class WordProviderCounterTest : public WordProviderTest, public ::testing::WithParamInterface<CounterCase>
{
};

using M = MarkStep;
// Remembering twice counts learned once, in the holder and for today, but schedules two uploads,
// one per call. Each master call adds to today's mastered count (twice gives 2). Mastering a
// never-remembered word also marks it remembered, but without adding to today's learned count. In
// these cases unmarkMastered adds no upload and leaves the word remembered, and on its own it
// changes nothing.
const CounterCase counterCases[] = {
    {"RememberOnce", {M::remember}, 1, 1, 0, true, false, 1},
    {"RememberTwiceCountsOnce", {M::remember, M::remember}, 1, 1, 0, true, false, 2},
    {"MasterANeverRememberedWord", {M::master}, 1, 0, 1, true, true, 1},
    {"MasterTwiceCountsTodayTwice", {M::master, M::master}, 1, 0, 2, true, true, 2},
    {"RememberThenMaster", {M::remember, M::master}, 1, 1, 1, true, true, 2},
    {"MasterThenRemember", {M::master, M::remember}, 1, 0, 1, true, true, 2},
    {"MasterThenUnmasterStaysRemembered", {M::master, M::unmaster}, 1, 0, 1, true, false, 1},
    {"UnmasterAloneChangesNothing", {M::unmaster}, 0, 0, 0, false, false, 0},
};

} // namespace

// Every step gets the copy the screen loaded before the first one, as a card
// left open would hand it in.
TEST_P(WordProviderCounterTest, StepsOnOneLoadedWordCountOnce)
{
    const CounterCase &c = GetParam();
    const qint64 id = insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"));
    await(provider.initStats());
    // Read once before the steps, and every step gets this same copy even after earlier steps have
    // changed the row. Remembering twice still counts once, so the counts cannot come from this
    // copy's flags.
    const Word loaded = stored(id);
    // Cleared after initStats, so only the steps' emissions are counted.
    changed.clear();
    for (MarkStep step : c.steps) {
        switch (step) {
        case MarkStep::remember:
            await(provider.markAsRemembered(loaded));
            break;
        case MarkStep::master:
            await(provider.markAsMastered(loaded));
            break;
        case MarkStep::unmaster:
            await(provider.unmarkMastered(loaded));
            break;
        }
    }
    EXPECT_EQ(provider.learnedCount(), c.learnedCount);
    const DailyCounts counts = today();
    EXPECT_EQ(counts.learned, c.todayLearned);
    EXPECT_EQ(counts.mastered, c.todayMastered);
    EXPECT_EQ(counts.reviewed, 0);
    const Word after = stored(id);
    EXPECT_EQ(after.isRemembered, c.remembered);
    EXPECT_EQ(after.isMastered, c.mastered);
    EXPECT_FALSE(after.isInWordBook);
    if (c.remembered) {
        // A remembered word keeps CET4_3 as its original book.
        EXPECT_EQ(after.originalBookId, QStringLiteral("CET4_3"));
    }
    EXPECT_EQ(syncs.count(), c.syncs);
    // Requires at least one emission per step, even for unmaster alone, which changes no count.
    EXPECT_GE(changed.count(), c.steps.size());
}

INSTANTIATE_TEST_SUITE_P(Sequences, WordProviderCounterTest, ::testing::ValuesIn(counterCases),
                         [](const ::testing::TestParamInfo<CounterCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(WordProviderTest, LearnedCountFollowsTheHolderUntilTheNextInitStats)
{
    const qint64 id = insertWord(QStringLiteral("apple"), QStringLiteral("x"), QStringLiteral("CET4_3"));
    insertWord(QStringLiteral("bear"), QStringLiteral("x"), QStringLiteral("CET4_3"),
               {{QStringLiteral("is_remembered"), 1}});
    // Marked before any initStats, so the holder counts from zero and shows 1, not the database's
    // 2, until initStats reloads.
    await(provider.markAsRemembered(stored(id)));
    // Not loaded yet: only this holder's own change is counted.
    EXPECT_EQ(provider.learnedCount(), 1);
    await(provider.initStats());
    EXPECT_EQ(provider.learnedCount(), 2);
}

TEST_F(WordProviderTest, WordWithoutIdIsRefused)
{
    // A default Word has no id. Each of the five calls must end in a failed future without
    // touching the counters, the signals or the uploads.
    Word word;
    word.word = QStringLiteral("ghost");
    for (QFuture<void> refused :
         {provider.markAsRemembered(word), provider.markAsMastered(word), provider.unmarkMastered(word),
          provider.addToWordBook(word), provider.removeFromWordBook(word)}) {
        // waitUntil comes first, so a future that never finishes fails the expectation instead of
        // blocking waitForFinished, which the test then expects to throw.
        EXPECT_TRUE(waitUntil([&] { return refused.isFinished(); }));
        EXPECT_THROW(refused.waitForFinished(), std::exception);
    }
    EXPECT_EQ(provider.learnedCount(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(syncs.count(), 0);
}

TEST_F(WordProviderTest, WordThatIsGoneFailsAndLeavesTheCounters)
{
    const qint64 id = insertWord(QStringLiteral("apple"), QStringLiteral("x"), QStringLiteral("CET4_3"));
    const Word loaded = stored(id);
    // Deleting the row after reading it leaves the provider a copy whose id matches no row.
    execute(QStringLiteral("DELETE FROM word WHERE id = ?"), {id});
    auto marked = provider.markAsRemembered(loaded);
    EXPECT_TRUE(waitUntil([&] { return marked.isFinished(); }));
    EXPECT_THROW(marked.waitForFinished(), std::exception);
    EXPECT_EQ(provider.learnedCount(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(syncs.count(), 0);
    EXPECT_EQ(today().learned, 0);
}

// ----- word book -----

TEST_F(WordProviderTest, WordBookFollowsAddAndRemove)
{
    const qint64 pear = insertWord(QStringLiteral("pear"), QStringLiteral("x"), QStringLiteral("CET4_3"));
    const qint64 apple = insertWord(QStringLiteral("apple"), QStringLiteral("x"), QStringLiteral("CET6_3"));
    await(provider.addToWordBook(stored(pear)));
    await(provider.addToWordBook(stored(apple)));
    // apple is listed before pear although pear was added first.
    EXPECT_EQ(textsOf(provider.wordBookWords()), texts({"apple", "pear"}));
    // The word book records each word's own book as its original book, CET6_3 for apple.
    EXPECT_EQ(stored(apple).originalBookId, QStringLiteral("CET6_3"));

    await(provider.removeFromWordBook(stored(pear)));
    EXPECT_EQ(textsOf(provider.wordBookWords()), texts({"apple"}));
    EXPECT_FALSE(stored(pear).isInWordBook);
    // Two adds and one remove give three uploads and three changes.
    EXPECT_EQ(syncs.count(), 3);
    EXPECT_EQ(changed.count(), 3);
    // Word-book changes count nothing for today and check no achievement.
    const DailyCounts counts = today();
    EXPECT_EQ(counts.learned + counts.mastered + counts.reviewed, 0);
    EXPECT_EQ(provider.learnedCount(), 0);
    EXPECT_TRUE(provider.newlyUnlocked().isEmpty());
}

TEST_F(WordProviderTest, RememberingAWordBookWordReplacesItsEntry)
{
    const qint64 id = insertWord(QStringLiteral("apple"), QStringLiteral("x"), QStringLiteral("CET4_3"),
                                 {{QStringLiteral("is_in_wordbook"), 1}});
    // Fills the provider's list from words already flagged in the database.
    await(provider.loadWordBook());
    ASSERT_EQ(provider.wordBookWords().size(), 1);
    EXPECT_FALSE(provider.wordBookWords().first().isRemembered);
    // Passes the provider's own list entry. After the call the entry is replaced by the updated
    // word, which keeps isInWordBook.
    await(provider.markAsRemembered(provider.wordBookWords().first()));
    EXPECT_TRUE(provider.wordBookWords().first().isRemembered);
    EXPECT_TRUE(provider.wordBookWords().first().isInWordBook);
    // Uses a fresh row rather than the list entry, and the list entry is still updated.
    await(provider.markAsMastered(stored(id)));
    EXPECT_TRUE(provider.wordBookWords().first().isMastered);
}

// ----- test counters -----

TEST_F(WordProviderTest, TestResultsStayInMemoryUntilInitStats)
{
    Preferences::instance().set(PrefKeys::statsTotalCount, 5);
    Preferences::instance().set(PrefKeys::statsCorrectCount, 4);
    // Before initStats the counters start from zero in memory and write nothing, so the stored 5
    // and 4 stay while the holder shows 2 and 1.
    provider.recordTestResult(false);
    provider.recordTestResult(true);
    EXPECT_EQ(provider.testTotalCount(), 2);
    EXPECT_EQ(provider.testCorrectCount(), 1);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsTotalCount), 5);
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsCorrectCount), 4);

    // The stored values win.
    await(provider.initStats());
    EXPECT_EQ(provider.testTotalCount(), 5);
    EXPECT_EQ(provider.testCorrectCount(), 4);

    // After initStats each result adds to the loaded values and is written at once: one wrong
    // answer makes 5+1=6 total with 4 correct, and one right answer makes 7 and 5.
    provider.recordTestResult(false);
    EXPECT_EQ(provider.testTotalCount(), 6);
    EXPECT_EQ(provider.testCorrectCount(), 4);
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsTotalCount), 6);
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsCorrectCount), 4);
    provider.recordTestResult(true);
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsTotalCount), 7);
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsCorrectCount), 5);
    // Test results never schedule an upload.
    EXPECT_EQ(syncs.count(), 0);
}

TEST_F(WordProviderTest, UnlocksAreCollectedUntilTaken)
{
    const qint64 id = insertWord(QStringLiteral("apple"), QStringLiteral("x"), QStringLiteral("CET4_3"));
    await(provider.initStats());
    await(provider.markAsRemembered(stored(id)));
    ASSERT_TRUE(waitUntil([&] { return !provider.newlyUnlocked().isEmpty(); }));
    // takeNewlyUnlocked returns the collected unlocks and empties the list, so a second take is
    // empty. The preference still keeps the unlocked id.
    const QList<AchievementDefinition> taken = provider.takeNewlyUnlocked();
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken.first().id, QStringLiteral("first_word"));
    EXPECT_TRUE(provider.takeNewlyUnlocked().isEmpty());
    EXPECT_EQ(Preferences::instance().get(PrefKeys::achievementsUnlocked), texts({"first_word"}));
}

TEST_F(WordProviderTest, CurrentBookIsTakenAsGivenAndNotStored)
{
    // A key that matches no book is accepted as given, and nullopt clears the choice. Each call
    // emits, and lastSelectedBook in Preferences stays unset.
    provider.setCurrentBook(QStringLiteral("NO_SUCH_BOOK"));
    EXPECT_EQ(provider.currentBook(), QStringLiteral("NO_SUCH_BOOK"));
    provider.setCurrentBook(std::nullopt);
    EXPECT_FALSE(provider.currentBook());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(Preferences::instance().contains(PrefKeys::lastSelectedBook));
}

// ----- search -----

namespace {

class WordProviderSearchTest : public WordProviderTest
{
protected:
    void SetUp() override
    {
        WordProviderTest::SetUp();
        // WordSearch is a singleton, so its state is reset before each test to keep an earlier
        // test's queries from affecting this one.
        WordSearch::instance().resetSearchStateForTests();
        // apple and apply share the app prefix that the suggestion test relies on.
        for (const char *text : {"apple", "apply", "banana", "grape"})
            insertWord(QString::fromUtf8(text), QStringLiteral("n. 水果"), QStringLiteral("CET4_3"));
    }
    // Renaming the table makes every later query on word fail.
    void breakWordTable() { execute(QStringLiteral("ALTER TABLE word RENAME TO word_gone")); }
};

} // namespace

TEST_F(WordProviderSearchTest, HitsFillResultsAndClearSuggestions)
{
    // appel matches no word, so the results are empty and apple appears among the spelling
    // suggestions.
    await(provider.searchWord(QStringLiteral("appel")));
    EXPECT_TRUE(provider.searchResults().isEmpty());
    EXPECT_TRUE(provider.spellingSuggestions().contains(QStringLiteral("apple")));

    changed.clear();
    await(provider.searchWord(QStringLiteral("banana")));
    EXPECT_EQ(textsOf(provider.searchResults()).first(), QStringLiteral("banana"));
    EXPECT_TRUE(provider.spellingSuggestions().isEmpty());
    // A hit emits twice: once for the results and once for the suggestions it clears.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(WordProviderSearchTest, EmptyQueryClearsResultsButKeepsSuggestions)
{
    await(provider.searchWord(QStringLiteral("appel")));
    const QStringList suggestions = provider.spellingSuggestions();
    ASSERT_FALSE(suggestions.isEmpty());
    await(provider.searchWord(QStringLiteral("grape")));
    ASSERT_FALSE(provider.searchResults().isEmpty());

    changed.clear();
    // An empty query empties the results and keeps whatever suggestions the last search left. Here
    // that is none, because grape hit, and after appel it is appel's list. Either way it emits
    // twice.
    await(provider.searchWord(QString()));
    EXPECT_TRUE(provider.searchResults().isEmpty());
    EXPECT_TRUE(provider.spellingSuggestions().isEmpty());
    EXPECT_EQ(changed.count(), 2);

    await(provider.searchWord(QStringLiteral("appel")));
    changed.clear();
    await(provider.searchWord(QString()));
    EXPECT_EQ(provider.spellingSuggestions(), suggestions);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(WordProviderSearchTest, NoHitsAndNoNeighboursLeaveBothEmpty)
{
    await(provider.searchWord(QStringLiteral("zzzzzz")));
    EXPECT_TRUE(provider.searchResults().isEmpty());
    EXPECT_TRUE(provider.spellingSuggestions().isEmpty());
}

TEST_F(WordProviderSearchTest, FailureEndsInEmptyResultsAndSuggestions)
{
    await(provider.searchWord(QStringLiteral("appel")));
    ASSERT_FALSE(provider.spellingSuggestions().isEmpty());
    breakWordTable();
    changed.clear();
    auto searched = provider.searchWord(QStringLiteral("apple"));
    await(searched);
    // A failed search is not canceled. It empties both lists and emits twice.
    EXPECT_FALSE(searched.isCanceled());
    EXPECT_TRUE(provider.searchResults().isEmpty());
    EXPECT_TRUE(provider.spellingSuggestions().isEmpty());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(WordProviderSearchTest, OlderAnswerArrivingLateIsDropped)
{
    // Both searches start before either finishes. Only the latest may publish its results.
    auto older = provider.searchWord(QStringLiteral("apple"));
    auto latest = provider.searchWord(QStringLiteral("banana"));
    await(older);
    // The older answer published nothing.
    EXPECT_FALSE(textsOf(provider.searchResults()).contains(QStringLiteral("apple")));
    await(latest);
    EXPECT_EQ(textsOf(provider.searchResults()), texts({"banana"}));
}

TEST_F(WordProviderSearchTest, SuggestionsForAnEmptyTextAskNothing)
{
    // The prefix app lists apple and apply first; mid(0, 2) ignores any entries after them.
    EXPECT_EQ(textsOf(await(provider.searchSuggestions(QStringLiteral("app")))).mid(0, 2), texts({"apple", "apply"}));
    breakWordTable();
    // The word table is broken, yet an empty text still gives an empty list, so it is answered
    // without a query. It emits no change.
    EXPECT_TRUE(await(provider.searchSuggestions(QString())).isEmpty());
    EXPECT_EQ(changed.count(), 0);
}
