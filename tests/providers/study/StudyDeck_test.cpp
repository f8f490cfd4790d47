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
