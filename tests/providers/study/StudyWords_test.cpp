/*
 * Tests StudyWords, which loads the current book's words into a StudyDeck asynchronously,
 * remembers which book it loaded, keeps its dedup switch in preferences, and later merges words
 * added to the store. Each test runs on a fresh HolderTest database, with an empty
 * ProviderRegistry installed before and removed after. Loads are driven through the loaded and
 * changed signals. The checks cover book switching, a failed read, overlapping loads, and whether
 * merging added words keeps the card being studied and the counters consistent.
 */
#include "providers/study/StudyWords.h"

#include "core/Preferences.h"
#include "providers/HolderTest.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "support/ConsoleLog.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>

namespace {

class StudyWordsTest : public HolderTest
{
protected:
    void SetUp() override
    {
        HolderTest::SetUp();
        // The registry is installed after the base set-up and removed before the base tear-down,
        // in mirrored order, so the word provider exists only while the base fixture's database
        // does.
        ProviderRegistry::install({});
    }
    void TearDown() override
    {
        ProviderRegistry::uninstall();
        HolderTest::TearDown();
    }

    // Inserts count words named prefix plus index, for example four0, four1 and four2, all with
    // the same meaning, into the given book.
    void addWords(const QString &book, int count, const QString &prefix)
    {
        for (int i = 0; i < count; ++i)
            insertWord(prefix + QString::number(i), QStringLiteral("释义"), book);
    }
    WordProvider &provider() { return ProviderRegistry::instance().wordProvider(); }

    // Loads and waits for the end of the load.
    void loadAndWait()
    {
        // The spy is created before load, so a loaded signal that fires quickly is still counted.
        // isLoading must be true right after load and false once the signal arrives.
        QSignalSpy loaded(&words, &StudyWords::loaded);
        words.load();
        EXPECT_TRUE(words.isLoading());
        ASSERT_TRUE(loaded.wait(5000));
        EXPECT_FALSE(words.isLoading());
    }
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const StudyDeck::Key &key : words.deck().keys())
            texts.append(words.deck().wordOf(key).toString());
        // Sorted so the comparison does not depend on the order in which the deck holds its words.
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    // One StudyWords per test. As a fixture member it is destroyed after TearDown has already
    // uninstalled the registry.
    StudyWords words;
};

TEST_F(StudyWordsTest, ReadsTheListOfTheCurrentBook)
{
    addWords(QStringLiteral("CET4_3"), 3, QStringLiteral("four"));
    addWords(QStringLiteral("CET6_3"), 2, QStringLiteral("six"));
    provider().setCurrentBook(QStringLiteral("CET6_3"));
    loadAndWait();
    EXPECT_EQ(words.loadedBook(), QStringLiteral("CET6_3"));
    EXPECT_EQ(shownTexts(), (QStringList{"six0", "six1"}));
    ASSERT_TRUE(words.deck().currentWord().has_value());
    EXPECT_FALSE(words.bookChanged());

    // Clearing the current book means every book, so the next load shows all five words.
    // bookChanged turns true as soon as the provider's book differs from loadedBook.
    provider().setCurrentBook(std::nullopt);
    EXPECT_TRUE(words.bookChanged());
    loadAndWait();
    EXPECT_EQ(shownTexts().size(), 5);
}

TEST_F(StudyWordsTest, TheSwitchIsStoredAndTheNextLoadReadsIt)
{
    // setDedupEnabled writes the preference at once. The preference is then flipped without going
    // through the object, which shows that the next load reads the stored value.
    words.setDedupEnabled(true);
    EXPECT_TRUE(Preferences::instance().get(PrefKeys::studyDedupEnabled));
    Preferences::instance().set(PrefKeys::studyDedupEnabled, false);
    addWords(QStringLiteral("CET4_3"), 1, QStringLiteral("four"));
    provider().setCurrentBook(QStringLiteral("CET4_3"));
    loadAndWait();
    EXPECT_FALSE(words.dedupEnabled());
}

TEST_F(StudyWordsTest, AFailedReadEndsTheLoadEmptyWithAConsoleLine)
{
    addWords(QStringLiteral("CET4_3"), 2, QStringLiteral("four"));
    provider().setCurrentBook(QStringLiteral("CET4_3"));
    // Dropping the word table makes the load's query fail, which must end the load with an empty
    // deck and a console line.
    execute(QStringLiteral("DROP TABLE word"));
    ConsoleLog log;
    loadAndWait();
    EXPECT_TRUE(words.deck().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Loading the study words failed:")))
        << log.lines().join(u'\n').toStdString();
}

TEST_F(StudyWordsTest, ANewerLoadDropsTheOlderOnesAnswers)
{
    addWords(QStringLiteral("CET4_3"), 2, QStringLiteral("four"));
    addWords(QStringLiteral("CET6_3"), 3, QStringLiteral("six"));
    provider().setCurrentBook(QStringLiteral("CET4_3"));
    QSignalSpy loaded(&words, &StudyWords::loaded);
    // Two loads overlap. loaded fires once, and the deck holds the second book's words, so the
    // first load's answer is dropped rather than shown.
    words.load();
    provider().setCurrentBook(QStringLiteral("CET6_3"));
    words.load();
    // The answers come in order: the first load's is in before the second's.
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(shownTexts(), (QStringList{"six0", "six1", "six2"}));
}

TEST_F(StudyWordsTest, WordsAddedAfterTheLoadJoinTheList)
{
    addWords(QStringLiteral("CET4_3"), 2, QStringLiteral("four"));
    provider().setCurrentBook(QStringLiteral("CET4_3"));
    loadAndWait();
    const std::optional<Word> shown = words.deck().currentWord();
    addWords(QStringLiteral("CET4_3"), 2, QStringLiteral("more"));
    QSignalSpy changes(&words, &StudyWords::changed);
    words.takeAddedWords();
    // Taking in added words is asynchronous, so the test polls the total instead of expecting it
    // right away.
    ASSERT_TRUE(waitUntil([&] { return words.deck().total() == 4; }));
    EXPECT_GE(changes.count(), 1);
    // The card stays.
    ASSERT_TRUE(words.deck().currentWord().has_value());
    EXPECT_EQ(words.deck().currentWord()->id, shown->id);
}

TEST_F(StudyWordsTest, WordsAddedDuringALoadAreTakenInOnceItSettles)
{
    addWords(QStringLiteral("CET4_3"), 2, QStringLiteral("four"));
    provider().setCurrentBook(QStringLiteral("CET4_3"));
    QSignalSpy loaded(&words, &StudyWords::loaded);
    words.load();
    // Added while the load runs: it may have read the store before them.
    words.takeAddedWords();
    addWords(QStringLiteral("CET4_3"), 1, QStringLiteral("more"));
    // Adding waits for the store, which may deliver the load meanwhile.
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(5000));
    // Merging waits until the load settles, and then the deck holds all three words with none
    // repeated.
    ASSERT_TRUE(waitUntil([&] { return words.deck().total() == 3; }));
    EXPECT_EQ(shownTexts(), (QStringList{"four0", "four1", "more0"}));
}

TEST_F(StudyWordsTest, TheCardStudiedWhileAddedWordsArriveStaysAndTheCountersAreRightAtOnce)
{
    addWords(QStringLiteral("CET4_3"), 6, QStringLiteral("four"));
    provider().setCurrentBook(QStringLiteral("CET4_3"));
    loadAndWait();
    addWords(QStringLiteral("CET4_3"), 3, QStringLiteral("more"));
    // Every change the page is told of shows a count and a card that agree.
    QList<int> totals;
    // Runs on every changed emission: the current word must equal the shown word at index, so no
    // emission may expose a count and a card that disagree.
    QObject::connect(&words, &StudyWords::changed, &words, [&] {
        totals.append(words.deck().total());
        ASSERT_TRUE(words.deck().currentWord().has_value());
        EXPECT_EQ(words.deck().currentWord()->id, words.deck().shownWords().at(words.deck().index()).id);
    });
    words.takeAddedWords();
    // The learner steps on while the words are read and taken in.
    words.deck().next();
    words.deck().next();
    const std::optional<Word> studied = words.deck().currentWord();
    ASSERT_TRUE(studied.has_value());
    ASSERT_TRUE(waitUntil([&] { return !totals.isEmpty(); }));
    // Nine is the six loaded words plus the three added, so one emission takes in all the added
    // words rather than one per word.
    EXPECT_EQ(totals.first(), 9) << "the count takes in every added word in one go";
    // Two steps from the first card give position 3, so position counts from one and survives the
    // merge.
    EXPECT_EQ(words.deck().position(), 3);
    EXPECT_EQ(words.deck().currentWord()->id, studied->id);
    // Stepping on reaches every word, old and new, once.
    QSet<qint64> seen;
    // Each step may leave the shown words short, so fetchChunk is called and the loop waits until
    // no chunk request is pending. Nine distinct ids prove that no word repeats and none is
    // skipped; a word without an id reads as -1.
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(waitUntil([&] { return words.deck().currentWord().has_value(); }));
        seen.insert(words.deck().currentWord()->id.value_or(-1));
        words.deck().next();
        words.fetchChunk();
        ASSERT_TRUE(waitUntil([&] { return !words.deck().chunkRequest(); }));
    }
    EXPECT_EQ(seen.size(), 9);
}

} // namespace
