#include "providers/study/StudyDeck.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

Word makeWord(const QString &text, const QString &definition = {}, bool mastered = false)
{
    Word word;
    word.word = text;
    word.definition = definition;
    word.isMastered = mastered;
    return word;
}

// "w0000" … in alphabetical order already, so the order of the deck is known.
QList<Word> numbered(int count)
{
    QList<Word> words;
    for (int i = 0; i < count; ++i)
        words.append(makeWord(QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0'))));
    return words;
}

StudyDeck alphabeticalDeck(const QList<Word> &words)
{
    StudyDeck deck;
    deck.setSortMode(StudyDeck::SortMode::alphabetical);
    deck.load(words);
    return deck;
}

QString currentText(const StudyDeck &deck)
{
    return deck.currentWord() ? deck.currentWord()->word : QString();
}

} // namespace

TEST(StudyDeckTest, ABookLargerThanOneChunkLoadsChunkByChunkAndWraps)
{
    StudyDeck deck = alphabeticalDeck(numbered(1200));
    EXPECT_EQ(deck.position(), 1);
    EXPECT_EQ(deck.total(), 1200);
    EXPECT_EQ(deck.shownWords().size(), 500);

    deck.previous();
    EXPECT_EQ(deck.position(), 500);
    EXPECT_EQ(currentText(deck), QStringLiteral("w0499"));

    deck.next();
    EXPECT_EQ(deck.position(), 501);
    EXPECT_EQ(currentText(deck), QStringLiteral("w0500"));
    EXPECT_EQ(deck.shownWords().size(), 1000);

    while (deck.position() < 1200)
        deck.next();
    EXPECT_EQ(deck.shownWords().size(), 1200);
    EXPECT_EQ(currentText(deck), QStringLiteral("w1199"));
    deck.next();
    EXPECT_EQ(deck.position(), 1);
    EXPECT_EQ(currentText(deck), QStringLiteral("w0000"));
}

TEST(StudyDeckTest, MasteredWordsAreDroppedAndAlphabeticalOrderIgnoresCase)
{
    StudyDeck deck = alphabeticalDeck({makeWord(QStringLiteral("banana")), makeWord(QStringLiteral("Zebra")),
                                       makeWord(QStringLiteral("apple")), makeWord(QStringLiteral("cherry"), {}, true),
                                       makeWord(QStringLiteral("Apricot"))});
    QStringList order;
    for (const Word &word : deck.allWords())
        order.append(word.word);
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("apple"), QStringLiteral("Apricot"), QStringLiteral("banana"),
                           QStringLiteral("Zebra")}));
    EXPECT_EQ(deck.total(), 4);
}

TEST(StudyDeckTest, ShuffledLoadKeepsEveryWord)
{
    StudyDeck deck;
    deck.load(numbered(50));
    QSet<QString> seen;
    for (const Word &word : deck.allWords())
        seen.insert(word.word);
    EXPECT_EQ(seen.size(), 50);
}

TEST(StudyDeckTest, SearchResultsWrapAmongThemselvesAndClearingStartsAgain)
{
    StudyDeck deck = alphabeticalDeck(numbered(1200));
    deck.next();
    EXPECT_TRUE(deck.setQuery(QStringLiteral(" ab ")));
    EXPECT_FALSE(deck.setQuery(QStringLiteral("ab ")));
    EXPECT_EQ(deck.query(), QStringLiteral("ab"));
    // Until the results arrive the card keeps the previous list.
    EXPECT_EQ(currentText(deck), QStringLiteral("w0001"));

    deck.showResults({makeWord(QStringLiteral("abc")), makeWord(QStringLiteral("abd"))});
    EXPECT_EQ(deck.position(), 1);
    EXPECT_EQ(deck.total(), 1200);
    deck.next();
    deck.next();
    EXPECT_EQ(currentText(deck), QStringLiteral("abc"));

    EXPECT_TRUE(deck.setQuery(QString()));
    EXPECT_EQ(deck.position(), 1);
    EXPECT_EQ(deck.shownWords().size(), 500);
    EXPECT_EQ(currentText(deck), QStringLiteral("w0000"));
}

TEST(StudyDeckTest, EmptyResultsLeaveNoCurrentWordAndStepsDoNothing)
{
    StudyDeck deck = alphabeticalDeck(numbered(3));
    deck.setQuery(QStringLiteral("zzz"));
    deck.showResults({});
    EXPECT_TRUE(deck.isEmpty());
    EXPECT_FALSE(deck.currentWord());
    deck.next();
    deck.previous();
    EXPECT_EQ(deck.index(), 0);
}

TEST(StudyDeckTest, LocalMatchesLookAtTextAndDefinitionIgnoringCase)
{
    StudyDeck deck = alphabeticalDeck({makeWord(QStringLiteral("Apple"), QStringLiteral("n. 苹果")),
                                       makeWord(QStringLiteral("pear"), QStringLiteral("n. 梨")),
                                       makeWord(QStringLiteral("grape"), QStringLiteral("n. APPLE-like? no"))});
    QStringList texts;
    for (const Word &word : deck.localMatches(QStringLiteral("aPP")))
        texts.append(word.word);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Apple"), QStringLiteral("grape")}));
    EXPECT_EQ(deck.localMatches(QStringLiteral("梨")).size(), 1);
}

TEST(StudyDeckTest, ReloadKeepsThePositionInsideTheFirstChunkAndClearsTheSearch)
{
    StudyDeck deck = alphabeticalDeck(numbered(10));
    deck.next();
    deck.next();
    deck.setQuery(QStringLiteral("w"));
    deck.load(numbered(10));
    EXPECT_EQ(deck.position(), 3);
    EXPECT_TRUE(deck.query().isEmpty());

    deck.load(numbered(2));
    EXPECT_EQ(deck.position(), 1);

    deck.load({});
    EXPECT_TRUE(deck.isEmpty());
    EXPECT_EQ(currentText(deck), QStringLiteral("w0000"));
}

namespace {

// Numbered words with ids, as the store gives them.
QList<Word> stored(int count)
{
    QList<Word> words = numbered(count);
    for (int i = 0; i < count; ++i)
        words[i].id = i + 1;
    return words;
}

QList<qint64> ids(const QList<Word> &words)
{
    QList<qint64> out;
    for (const Word &word : words)
        out.append(word.id.value_or(-1));
    return out;
}

} // namespace

TEST(StudyDeckTest, ShuffledSampleStaysInFrontAndTheLoadAddsTheRestOnce)
{
    const QList<Word> all = stored(2000);
    StudyDeck deck;
    deck.showSample(all.mid(700, 500), 2000);
    EXPECT_TRUE(deck.showsSample());
    EXPECT_EQ(deck.total(), 2000);
    deck.next();
    deck.next();
    const QList<qint64> shownOrder = ids(deck.shownWords());
    const std::optional<Word> card = deck.currentWord();
    deck.setQuery(QStringLiteral("w07"));
    deck.showResults({all.at(7)});

    deck.load(all);
    EXPECT_FALSE(deck.showsSample());
    EXPECT_EQ(deck.total(), 2000);
    EXPECT_EQ(ids(deck.allWords().mid(0, 500)), shownOrder);
    const QList<qint64> allIds = ids(deck.allWords());
    EXPECT_EQ(QSet<qint64>(allIds.begin(), allIds.end()).size(), 2000);
    // The search the learner typed meanwhile stays, with its results.
    EXPECT_EQ(deck.query(), QStringLiteral("w07"));
    EXPECT_EQ(currentText(deck), QStringLiteral("w0007"));

    deck.setQuery(QString());
    EXPECT_EQ(deck.shownWords().size(), 500);
    ASSERT_TRUE(card);
    EXPECT_TRUE(ids(deck.allWords()).contains(*card->id));
}

TEST(StudyDeckTest, ShuffledSampleKeepsTheCardAndPositionWhenTheLoadComes)
{
    const QList<Word> all = stored(1600);
    StudyDeck deck;
    deck.showSample(all.mid(0, 500), 1600);
    for (int i = 0; i < 41; ++i)
        deck.next();
    const QString card = currentText(deck);
    deck.load(all);
    EXPECT_EQ(deck.position(), 42);
    EXPECT_EQ(currentText(deck), card);
    // Past the sample the deck goes on into the rest instead of starting over.
    while (deck.position() < 500)
        deck.next();
    deck.next();
    EXPECT_EQ(deck.position(), 501);
    EXPECT_EQ(deck.shownWords().size(), 1000);
}

TEST(StudyDeckTest, AlphabeticalSampleEndsAsAPlainLoadWouldAndKeepsTheCardWhereItCan)
{
    QList<Word> all = stored(1600);
    all[1000].word = QStringLiteral("A-first"); // sorts before "w0000" without case
    StudyDeck deck;
    deck.setSortMode(StudyDeck::SortMode::alphabetical);
    // The sample missed "A-first", so its chunk is one word off the list's.
    deck.showSample(all.mid(0, 500), 1600);
    deck.next();
    deck.next();
    EXPECT_EQ(currentText(deck), QStringLiteral("w0002"));
    deck.load(all);

    StudyDeck plain = alphabeticalDeck(all);
    EXPECT_EQ(ids(deck.allWords()), ids(plain.allWords()));
    EXPECT_EQ(ids(deck.shownWords()), ids(plain.shownWords()));
    EXPECT_EQ(currentText(deck), QStringLiteral("w0002"));
    EXPECT_EQ(deck.position(), 4);

    // A card the list's first chunk lacks gives way to its first word.
    StudyDeck other;
    other.setSortMode(StudyDeck::SortMode::alphabetical);
    other.showSample(all.mid(1100, 500), 1600);
    other.load(all);
    EXPECT_EQ(other.position(), 1);
    EXPECT_EQ(currentText(other), QStringLiteral("A-first"));
}

TEST(StudyDeckTest, MasteredWordsOfTheLoadStayOutAndAnEndedSampleIsTheList)
{
    QList<Word> all = stored(1500);
    all[1499].isMastered = true;
    StudyDeck deck;
    deck.showSample(all.mid(0, 500), 1499);
    deck.load(all);
    EXPECT_EQ(deck.total(), 1499);

    StudyDeck failed;
    failed.showSample(all.mid(0, 500), 1499);
    failed.endSample();
    EXPECT_EQ(failed.total(), 500);
    // A later load is a plain one again.
    failed.load(all.mid(0, 10));
    EXPECT_EQ(failed.total(), 10);
}
