/*
 * Tests SleepLibrary, which picks word books and show episodes for sleep mode. It runs against a
 * fake word source, FakeSlangSource, a ManualScheduler and a random generator with a fixed seed.
 * FakeWords serves word lists by key, either one key per call through wordsOf or many keys per
 * call through listsOf. It can fail a key or hold it until the test releases it. settle pumps
 * events, finishes held slang steps and fires scheduler waits for a fixed number of rounds. The
 * tests cover chip order and selection, keeping each id once, stale or failed loads never
 * replacing the latest list, and show, season and episode choice while reads overlap.
 */
#include "providers/sleepmode/SleepLibrary.h"
#include "providers/sleepmode/SleepText.h"

#include "support/FakeSlangSource.h"
#include "support/ManualScheduler.h"
#include "support/TestEnv.h"
#include "utils/FutureWatch.h"

#include <QPromise>
#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Only the id and text are set; the definition stays empty.
Word word(qint64 id, const QString &text)
{
    Word w;
    w.id = id;
    w.word = text;
    return w;
}

// A set, so order and duplicates do not matter. Tests that must also rule out duplicates check
// words().size() as well.
QSet<qint64> ids(const QList<WordText> &words)
{
    QSet<qint64> found;
    for (const WordText &w : words)
        found.insert(w.id);
    return found;
}

// A list as the one light read gives it: rows without id are not stored ones.
QList<WordText> texts(const QList<Word> &words)
{
    QList<WordText> found;
    // A row with no id is skipped, so CET4_3's "draft" never appears in a batched result.
    for (const Word &w : words) {
        if (w.id)
            found.append({*w.id, w.word, w.definition});
    }
    return found;
}

// Word lists by key; a key listed in `held` answers only when the test says.
struct FakeWords
{
    // Keys availableBooks reports. "__new_words__" is absent here, yet the expected chips begin
    // with it and drop "wordbook", so the library adds that chip itself.
    QStringList books{QStringLiteral("wordbook"), QStringLiteral("__review__"), QStringLiteral("__mastered__"),
                      QStringLiteral("CET4_3"), QStringLiteral("common_supplement")};
    QMap<QString, QList<Word>> lists;
    QSet<QString> failing;
    QSet<QString> held;
    // Each held single-key promise, paired with the key whose list it delivers on release.
    QList<QPair<std::shared_ptr<QPromise<QList<Word>>>, QString>> waiting;
    // Every key passed to wordsOf, in call order. Tests use it to check which keys a read asked
    // for and how many reads there were.
    QStringList asked;

    SleepLibrary::WordSource source()
    {
        SleepLibrary::WordSource s;
        s.availableBooks = [this] { return QtFuture::makeReadyFuture(books); };
        // Failing keys are checked before held ones, so a key in both sets fails at once.
        s.wordsOf = [this](const QString &key) -> QFuture<QList<Word>> {
            asked.append(key);
            if (failing.contains(key))
                return failedFuture<QList<Word>>(QStringLiteral("disk gone"));
            if (held.contains(key)) {
                auto promise = std::make_shared<QPromise<QList<Word>>>();
                promise->start();
                waiting.append({promise, key});
                return promise->future();
            }
            // An unknown key yields an empty list through QMap::value.
            return QtFuture::makeReadyFuture(lists.value(key));
        };
        return s;
    }
    // The same lists handed over several keys at a time; a batch waits while
    // any of its keys is held and fails when any fails.
    SleepLibrary::WordSource batchedSource()
    {
        // Clearing wordsOf leaves listsOf as the only way to read. The batched test confirms asked
        // stays empty.
        SleepLibrary::WordSource s = source();
        s.wordsOf = nullptr;
        // Returns one list per key, in key order, already filtered by texts. The first failing key
        // fails the whole batch, even when an earlier key was held.
        s.listsOf = [this](const QStringList &keys) -> QFuture<QList<QList<WordText>>> {
            batches.append(keys);
            QList<QList<WordText>> found;
            bool wait = false;
            for (const QString &key : keys) {
                if (failing.contains(key))
                    return failedFuture<QList<QList<WordText>>>(QStringLiteral("disk gone"));
                wait = wait || held.contains(key);
                found.append(texts(lists.value(key)));
            }
            if (!wait)
                return QtFuture::makeReadyFuture(found);
            auto promise = std::make_shared<QPromise<QList<QList<WordText>>>>();
            promise->start();
            // The batch result is taken from lists at call time and only delivered on release.
            // Single-key promises instead read lists when released.
            heldBatches.append({promise, found});
            return promise->future();
        };
        return s;
    }
    // Finishes every held promise, single-key ones first and then batches, each in the order it
    // was made.
    void release()
    {
        for (auto &[promise, key] : waiting) {
            promise->addResult(lists.value(key));
            promise->finish();
        }
        waiting.clear();
        for (auto &[promise, found] : heldBatches) {
            promise->addResult(found);
            promise->finish();
        }
        heldBatches.clear();
    }
    // The keys of each listsOf call, in call order.
    QList<QStringList> batches;
    QList<QPair<std::shared_ptr<QPromise<QList<QList<WordText>>>>, QList<QList<WordText>>>> heldBatches;
};

class SleepLibraryTest : public EnvTest
{
protected:
    void SetUp() override
    {
        // The ids overlap on purpose: 2 is in __new_words__ and wordbook, and 1 is in
        // __new_words__ and CET4_3. So all three books together give {1, 2, 3, 4}, and only size
        // checks catch a repeated id.
        fakeWords.lists[QStringLiteral("__new_words__")] = {word(1, QStringLiteral("apple")),
                                                            word(2, QStringLiteral("banana"))};
        fakeWords.lists[QStringLiteral("wordbook")] = {word(2, QStringLiteral("banana")),
                                                       word(3, QStringLiteral("cherry"))};
        Word unsaved;
        unsaved.word = QStringLiteral("draft");
        fakeWords.lists[QStringLiteral("CET4_3")] = {word(4, QStringLiteral("delta")), unsaved,
                                                     word(1, QStringLiteral("apple"))};
        const QString a = QStringLiteral("Friends");
        const QString b = QStringLiteral("Lost");
        // Slang rows are nested by show, season and episode. Friends has season 1 (episodes 1 and
        // 2) and season 2 (episode 1); Lost has only season 3 with episodes 5 and 6.
        slang.library[a][1][1] = {FakeSlangSource::row(a, 1, 1, QStringLiteral("a11-x")),
                                  FakeSlangSource::row(a, 1, 1, QStringLiteral("a11-y"))};
        slang.library[a][1][2] = {FakeSlangSource::row(a, 1, 2, QStringLiteral("a12-x"))};
        slang.library[a][2][1] = {FakeSlangSource::row(a, 2, 1, QStringLiteral("a21-x"))};
        slang.library[b][3][5] = {FakeSlangSource::row(b, 3, 5, QStringLiteral("b35-x"))};
        slang.library[b][3][6] = {FakeSlangSource::row(b, 3, 6, QStringLiteral("b36-x"))};
        // The word source's lambdas keep a pointer to fakeWords. fakeWords is declared before
        // library, so it is destroyed after it.
        library = std::make_unique<SleepLibrary>(fakeWords.source(), slang, scheduler, random);
    }

    // Runs the event loop, finishing held slang steps and the settle waits,
    // until nothing moves any more.
    void settle()
    {
        // A fixed 100 rounds rather than "until idle". Each round lets queued results arrive, ends
        // held slang steps and fires pending scheduler waits.
        for (int round = 0; round < 100; ++round) {
            QCoreApplication::processEvents();
            slang.finish();
            scheduler.fire(30);
        }
    }
    QStringList phrases() const
    {
        QStringList found;
        for (const Slang &s : library->slangs())
            found.append(s.phrase);
        // Sorted, so tests compare the rows without depending on the order slangs() returns them
        // in.
        found.sort();
        return found;
    }

    FakeWords fakeWords;
    FakeSlangSource slang;
    ManualScheduler scheduler;
    // The fixed seed makes any shuffle repeat from run to run.
    QRandomGenerator random{7};
    std::unique_ptr<SleepLibrary> library;
};

// Four pseudo-sources and two books come back as five chips. __new_words__ comes first and is
// selected, so its words, ids 1 and 2, are read.
TEST_F(SleepLibraryTest, BooksStartWithThePseudoSourcesOnceEachAndSelectTheFirst)
{
    library->loadBooks();
    settle();
    // "wordbook" is the same word book as "__new_words__" and gets no chip of its own.
    EXPECT_EQ(library->books(),
              QStringList({"__new_words__", "__mastered__", "__review__", "CET4_3", "common_supplement"}));
    EXPECT_EQ(library->selectedBooks(), QStringList({"__new_words__"}));
    EXPECT_EQ(ids(library->words()), QSet<qint64>({1, 2}));
}

// Every chip names its source once and by a name, never by its id.
TEST_F(SleepLibraryTest, NoTwoChipsShareANameAndNoneShowsAnId)
{
    library->loadBooks();
    settle();
    QStringList names;
    for (const QString &key : library->books()) {
        const QString name = SleepText::getBookDisplayName(key);
        EXPECT_NE(name, key) << key.toStdString();
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names.append(name);
    }
}

// After the first read of __new_words__, each toggle adds a book. The last three asked keys are
// the full selection in order. Four words with ids 1 to 4 means ids 1 and 2 appear once and
// "draft" is gone.
TEST_F(SleepLibraryTest, WordsAreReadInSelectionOrderOncePerIdAndWithoutUnsavedOnes)
{
    library->loadBooks();
    settle();
    library->toggleBook(QStringLiteral("CET4_3"));
    library->toggleBook(QStringLiteral("wordbook"));
    settle();
    // The last read asked for every selected key in selection order.
    EXPECT_EQ(fakeWords.asked.mid(fakeWords.asked.size() - 3), QStringList({"__new_words__", "CET4_3", "wordbook"}));
    EXPECT_EQ(library->words().size(), 4);
    EXPECT_EQ(ids(library->words()), QSet<qint64>({1, 2, 3, 4}));
}

// Toggling the only selected chip keeps it selected but still starts one more read, so asked grows
// by exactly 1.
TEST_F(SleepLibraryTest, TheLastSelectedChipStaysAndTheListIsReadAgain)
{
    library->loadBooks();
    settle();
    const qsizetype asked = fakeWords.asked.size();
    library->toggleBook(QStringLiteral("__new_words__"));
    settle();
    EXPECT_EQ(library->selectedBooks(), QStringList({"__new_words__"}));
    EXPECT_EQ(fakeWords.asked.size(), asked + 1);
    EXPECT_EQ(ids(library->words()), QSet<qint64>({1, 2}));
}

// When not all chips are selected, select-all appends the unselected ones in books() order after
// the current selection. When all are selected, the selection falls back to __new_words__ alone.
TEST_F(SleepLibraryTest, SelectAllAddsTheRestInListOrderAndThenKeepsOnlyTheFirst)
{
    library->loadBooks();
    settle();
    library->toggleBook(QStringLiteral("CET4_3"));
    EXPECT_FALSE(library->allBooksSelected());
    library->toggleAllBooks();
    EXPECT_TRUE(library->allBooksSelected());
    EXPECT_EQ(library->selectedBooks(),
              QStringList({"__new_words__", "CET4_3", "__mastered__", "__review__", "common_supplement"}));
    library->toggleAllBooks();
    EXPECT_EQ(library->selectedBooks(), QStringList({"__new_words__"}));
    EXPECT_FALSE(library->allBooksSelected());
}

// Trace: {__new_words__, wordbook} is held, giving {1,2,3}. Then {wordbook} is also held, giving
// {2,3}. Then {wordbook, CET4_3} answers at once with {1,2,3,4}. Releasing the two older reads
// afterwards must leave {1,2,3,4}.
TEST_F(SleepLibraryTest, ASlowEarlierWordLoadNeverOverwritesALaterOne)
{
    library->loadBooks();
    settle();
    fakeWords.held.insert(QStringLiteral("wordbook"));
    library->toggleBook(QStringLiteral("wordbook")); // slow: waits on "wordbook"
    settle();
    library->toggleBook(QStringLiteral("__new_words__")); // waits on "wordbook" too
    fakeWords.held.clear();
    library->toggleBook(QStringLiteral("CET4_3")); // fast: wordbook, CET4_3
    settle();
    EXPECT_EQ(library->selectedBooks(), QStringList({"wordbook", "CET4_3"}));
    EXPECT_EQ(ids(library->words()), QSet<qint64>({1, 2, 3, 4}));
    fakeWords.release();
    settle();
    EXPECT_EQ(ids(library->words()), QSet<qint64>({1, 2, 3, 4}));
}

// One failing key fails the whole read, and the previous list {1,2} stays. The failed chip still
// stays selected.
TEST_F(SleepLibraryTest, AFailedWordLoadKeepsThePreviousList)
{
    library->loadBooks();
    settle();
    fakeWords.failing.insert(QStringLiteral("CET4_3"));
    library->toggleBook(QStringLiteral("CET4_3"));
    settle();
    EXPECT_EQ(ids(library->words()), QSet<qint64>({1, 2}));
}

// With a batched source, each read is one listsOf call holding the selection in order, and wordsOf
// is never called.
TEST_F(SleepLibraryTest, ABatchedSourceIsAskedOnceForTheSelectionInOrderAndKeepsEachIdOnce)
{
    library = std::make_unique<SleepLibrary>(fakeWords.batchedSource(), slang, scheduler, random);
    library->loadBooks();
    settle();
    EXPECT_EQ(ids(library->words()), QSet<qint64>({1, 2}));
    library->toggleBook(QStringLiteral("CET4_3"));
    library->toggleBook(QStringLiteral("wordbook"));
    settle();
    EXPECT_EQ(fakeWords.batches.last(), QStringList({"__new_words__", "CET4_3", "wordbook"}));
    EXPECT_TRUE(fakeWords.asked.isEmpty());
    EXPECT_EQ(library->words().size(), 4);
    EXPECT_EQ(ids(library->words()), QSet<qint64>({1, 2, 3, 4}));
}

// Trace: adding CET4_3 fails, so {1,2} stays. Adding wordbook is held with a batch of {1,2,3,4}.
// Dropping __new_words__ reads CET4_3 and wordbook, giving {1,2,3,4}. Dropping CET4_3 gives {2,3}.
// Releasing the held batch must not bring back ids 1 and 4.
TEST_F(SleepLibraryTest, ABatchedLoadThatFailsOrComesLateLeavesTheLatestList)
{
    library = std::make_unique<SleepLibrary>(fakeWords.batchedSource(), slang, scheduler, random);
    library->loadBooks();
    settle();
    fakeWords.failing.insert(QStringLiteral("CET4_3"));
    library->toggleBook(QStringLiteral("CET4_3"));
    settle();
    EXPECT_EQ(ids(library->words()), QSet<qint64>({1, 2}));
    fakeWords.failing.clear();

    fakeWords.held.insert(QStringLiteral("wordbook"));
    library->toggleBook(QStringLiteral("wordbook")); // slow
    settle();
    fakeWords.held.clear();
    library->toggleBook(QStringLiteral("__new_words__")); // fast: CET4_3, wordbook
    settle();
    EXPECT_EQ(ids(library->words()), QSet<qint64>({1, 2, 3, 4}));
    library->toggleBook(QStringLiteral("CET4_3")); // fast: wordbook
    settle();
    EXPECT_EQ(ids(library->words()), QSet<qint64>({2, 3}));
    fakeWords.release();
    settle();
    EXPECT_EQ(ids(library->words()), QSet<qint64>({2, 3}));
}

// Loading shows selects the first show, its first season and its first episode, and reads that
// episode's rows: Friends 1/1.
TEST_F(SleepLibraryTest, ShowsLoadTheFirstShowItsFirstSeasonAndEpisode)
{
    library->loadShows();
    settle();
    EXPECT_EQ(library->shows(), QStringList({"Friends", "Lost"}));
    EXPECT_EQ(library->selectedShow(), QStringLiteral("Friends"));
    EXPECT_EQ(library->seasons(), QList<int>({1, 2}));
    EXPECT_EQ(library->selectedSeason(), 1);
    EXPECT_EQ(library->episodes(), QList<int>({1, 2}));
    EXPECT_EQ(library->selectedEpisodes(), QList<int>({1}));
    EXPECT_EQ(phrases(), QStringList({"a11-x", "a11-y"}));
}

// Adding episode 2 adds its row. With both episodes selected, toggle-all falls back to the first
// episode only.
TEST_F(SleepLibraryTest, EpisodeRowsBelongToTheirEpisodes)
{
    library->loadShows();
    settle();
    library->toggleEpisode(2);
    settle();
    EXPECT_EQ(phrases(), QStringList({"a11-x", "a11-y", "a12-x"}));
    library->toggleAllEpisodes();
    settle();
    EXPECT_EQ(library->selectedEpisodes(), QList<int>({1}));
    EXPECT_EQ(phrases(), QStringList({"a11-x", "a11-y"}));
}

// holdSteps keeps slang reads pending. processEvents lets the Friends read begin before Lost is
// chosen. The end state must be Lost's only season, 3, its first episode, 5, and its row alone, so
// the late Friends rows are discarded.
TEST_F(SleepLibraryTest, AShowChosenDuringAnEpisodeReadEndsOnTheNewShow)
{
    library->loadShows();
    settle();
    slang.holdSteps = true;
    library->toggleEpisode(2); // reads Friends 1/1 and 1/2, held
    QCoreApplication::processEvents();
    library->chooseShow(QStringLiteral("Lost"));
    settle();
    EXPECT_EQ(library->selectedShow(), QStringLiteral("Lost"));
    EXPECT_EQ(library->seasons(), QList<int>({3}));
    EXPECT_EQ(library->episodes(), QList<int>({5, 6}));
    EXPECT_EQ(library->selectedEpisodes(), QList<int>({5}));
    EXPECT_EQ(phrases(), QStringList({"b35-x"}));
}

// The held Lost load is overtaken by Friends and then season 2. The result is Friends 2 with its
// single episode 1 and row a21-x.
TEST_F(SleepLibraryTest, ASlowShowLoadFollowedByAFastOneEndsOnTheLatest)
{
    library->loadShows();
    settle();
    slang.holdSteps = true;
    library->chooseShow(QStringLiteral("Lost"));
    QCoreApplication::processEvents();
    library->chooseShow(QStringLiteral("Friends"));
    library->chooseSeason(2);
    settle();
    EXPECT_EQ(library->selectedShow(), QStringLiteral("Friends"));
    EXPECT_EQ(library->selectedSeason(), 2);
    EXPECT_EQ(library->episodes(), QList<int>({1}));
    EXPECT_EQ(phrases(), QStringList({"a21-x"}));
}

TEST_F(SleepLibraryTest, AShowWithoutSeasonsLeavesNoEpisodesAndNoRows)
{
    // Subscripting the map creates a show "Empty" with no seasons.
    slang.library[QStringLiteral("Empty")];
    library->loadShows();
    settle();
    library->chooseShow(QStringLiteral("Empty"));
    settle();
    EXPECT_TRUE(library->seasons().isEmpty());
    // With no season, the selected season is an empty optional, not 0.
    EXPECT_FALSE(library->selectedSeason().has_value());
    EXPECT_TRUE(library->episodes().isEmpty());
    EXPECT_TRUE(library->slangs().isEmpty());
}

// Reshuffle only changes order, so the ids are compared as a set taken before and after.
TEST_F(SleepLibraryTest, ReshuffleKeepsTheItems)
{
    library->loadBooks();
    settle();
    library->toggleAllBooks();
    settle();
    const QSet<qint64> before = ids(library->words());
    library->reshuffle();
    EXPECT_EQ(ids(library->words()), before);
}

} // namespace
