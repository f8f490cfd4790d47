/*
 * Checks BookTest, which runs a word test over a chosen book. It draws up to a given number of
 * distinct words from a pool and builds four shuffled choice options per word. It judges both
 * typed and chosen answers and keeps the answered and right counts. Its static helpers name books,
 * build the phonetic line and format accuracy. Every random choice takes a seeded
 * QRandomGenerator, which keeps the draws reproducible.
 */
#include "providers/booktest/BookTest.h"

#include "support/ParamName.h"

#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

namespace {

Word makeWord(qint64 id, const QString &text, const QString &definition)
{
    Word word;
    word.id = id;
    word.word = text;
    word.definition = definition;
    return word;
}

// Words get ids 1..count and distinct texts and definitions, so every word is a valid wrong-option
// candidate for every other.
QList<Word> numbered(int count)
{
    QList<Word> words;
    for (int i = 0; i < count; ++i)
        words << makeWord(i + 1, QStringLiteral("w%1").arg(i), QStringLiteral("义%1").arg(i));
    return words;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The three placeholder options used when fewer than three real candidates exist.
const QStringList fillers{QStringLiteral("选项 2"), QStringLiteral("选项 3"), QStringLiteral("选项 4")};

} // namespace

TEST(BookTestNames, KnownKeysHaveTheirNamesAndOthersStayAsTheyAre)
{
    EXPECT_EQ(BookTest::bookDisplayName(QStringLiteral("wordbook")), QStringLiteral("生词本"));
    EXPECT_EQ(BookTest::bookDisplayName(QStringLiteral("__mastered__")), QStringLiteral("熟记本"));
    EXPECT_EQ(BookTest::bookDisplayName(QStringLiteral("CET4_3")), QStringLiteral("CET-4 四级词库"));
    EXPECT_EQ(BookTest::bookDisplayName(QStringLiteral("high_school")), QStringLiteral("高中英语词库"));
    EXPECT_EQ(BookTest::bookDisplayName(QStringLiteral("my_book")), QStringLiteral("my_book"));
    // The shipped books without a card go by their catalogue names, never by their ids.
    EXPECT_EQ(BookTest::bookDisplayName(QStringLiteral("common_supplement")), QStringLiteral("常用词汇补充"));
    EXPECT_EQ(BookTest::bookDisplayName(QStringLiteral("proper_nouns")), QStringLiteral("专有名词"));
    EXPECT_EQ(BookTest::bookDisplayName(QStringLiteral("all_slang")), QStringLiteral("美剧俚语大全"));
}

TEST(BookTestNames, ThePhoneticLineFallsBackToTheWordBetweenSlashes)
{
    Word word = makeWord(1, QStringLiteral("apple"), QStringLiteral("n. 苹果"));
    EXPECT_EQ(BookTest::phoneticLine(word), QStringLiteral("/apple/"));
    // A stored phonetic is used as it is, with no extra slashes.
    word.phonetic = QStringLiteral("/ˈæpl/");
    EXPECT_EQ(BookTest::phoneticLine(word), QStringLiteral("/ˈæpl/"));
}

struct OptionCase
{
    const char *name;
    QStringList otherDefinitions;
    // The options apart from the right one, in any order.
    QStringList expectedWrong;
};

void PrintTo(const OptionCase &c, std::ostream *out)
{
    *out << c.name;
}

class BookTestOptions : public ::testing::TestWithParam<OptionCase>
{
};

TEST_P(BookTestOptions, TheRightDefinitionAndThreeRealOrThreeFillers)
{
    const OptionCase &c = GetParam();
    const Word current = makeWord(1, QStringLiteral("apple"), QStringLiteral("n. 苹果"));
    QList<Word> pool{current};
    // The current word has id 1, so the other words are numbered from 2 to keep ids distinct.
    qint64 id = 2;
    for (const QString &definition : c.otherDefinitions) {
        pool << makeWord(id, QStringLiteral("w%1").arg(id), definition);
        ++id;
    }

    QRandomGenerator random(7);
    const QStringList options = BookTest::generateOptions(current, pool, random);
    ASSERT_EQ(options.size(), BookTest::optionCount);
    EXPECT_EQ(options.count(current.definition), 1);
    QStringList wrong = options;
    wrong.removeOne(current.definition);
    // With exactly three candidates the wrong options must be those three. With more, each wrong
    // option only has to be one of the candidates.
    if (c.expectedWrong.size() == 3) {
        EXPECT_EQ(sorted(wrong), sorted(c.expectedWrong));
    } else {
        for (const QString &option : wrong)
            EXPECT_TRUE(c.expectedWrong.contains(option)) << option.toStdString();
    }
}

// Two real candidates give only fillers, not a mix of the two. An empty definition, or one equal
// to the right one, is no candidate. Equal definitions of two different words both count.
const OptionCase optionCases[] = {
    {"ExactlyThreeCandidates", {"a", "b", "c"}, {"a", "b", "c"}},
    {"MoreCandidatesGiveThreeOfThem", {"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", "e"}},
    {"TwoCandidatesGiveOnlyFillers", {"a", "b"}, fillers},
    {"EmptyAndEqualDefinitionsAreNoCandidates", {"a", "", "n. 苹果", "b"}, fillers},
    {"EqualDefinitionsOfOtherWordsAreBothOffered", {"a", "a", "b"}, {"a", "a", "b"}},
    {"NoOtherWords", {}, fillers},
};

INSTANTIATE_TEST_SUITE_P(Candidates, BookTestOptions, ::testing::ValuesIn(optionCases), ParamName());

TEST(BookTestOptionsOrder, TheOptionsAreShuffledAndNoneWithoutAWord)
{
    const QList<Word> pool = numbered(10);
    QSet<qsizetype> rightPlaces;
    QRandomGenerator random(1);
    // Forty seeded draws from ten words are expected to put the right option at each of the four
    // places.
    for (int i = 0; i < 40; ++i)
        rightPlaces << BookTest::generateOptions(pool.first(), pool, random).indexOf(pool.first().definition);
    EXPECT_EQ(rightPlaces.size(), 4) << "the right option takes every place";
    // Without a current word there are no options at all.
    EXPECT_TRUE(BookTest::generateOptions(std::nullopt, pool, random).isEmpty());

    // Fillers are shuffled too, yet always the same three texts.
    const Word lonely = makeWord(1, QStringLiteral("x"), QStringLiteral("义"));
    const QStringList withFillers = BookTest::generateOptions(lonely, {lonely}, random);
    QStringList wrong = withFillers;
    wrong.removeOne(QStringLiteral("义"));
    EXPECT_EQ(sorted(wrong), fillers);
}

TEST(BookTestOptionsOrder, AWordWithoutDefinitionHasAnEmptyRightOption)
{
    const Word blank = makeWord(1, QStringLiteral("x"), QString());
    QRandomGenerator random(3);
    // An empty definition still becomes the right option, once, next to the fillers.
    const QStringList options = BookTest::generateOptions(blank, {blank}, random);
    EXPECT_EQ(options.count(QString()), 1);
    EXPECT_TRUE(BookTest::isRightChoice(blank, QString()));
}

struct InputCase
{
    const char *name;
    const char *stored;
    const char *typed;
    bool right;
};

void PrintTo(const InputCase &c, std::ostream *out)
{
    *out << c.name;
}

class BookTestInput : public ::testing::TestWithParam<InputCase>
{
};

TEST_P(BookTestInput, TheTypedWordIsLowerCasedAndTrimmed)
{
    const InputCase &c = GetParam();
    const Word word = makeWord(1, QString::fromUtf8(c.stored), QStringLiteral("义"));
    EXPECT_EQ(BookTest::isRightInput(word, QString::fromUtf8(c.typed)), c.right);
}

// The typed text is trimmed and case is ignored on both sides, but the stored word is not trimmed,
// so "apple " never matches.
const InputCase inputCases[] = {
    {"Exact", "apple", "apple", true},
    {"CapitalAndBlanks", "apple", "  Apple \t", true},
    {"StoredCapital", "Apple", "APPLE", true},
    {"Typo", "apple", "aple", false},
    {"StoredBlankIsNotTrimmed", "apple ", "apple", false},
    {"Empty", "apple", "", false},
};

INSTANTIATE_TEST_SUITE_P(Rules, BookTestInput, ::testing::ValuesIn(inputCases), ParamName());

TEST(BookTestChoice, OnlyTheExactDefinitionIsRight)
{
    // A choice must equal the definition exactly. A trailing blank or no choice at all is wrong.
    const Word word = makeWord(1, QStringLiteral("apple"), QStringLiteral("n. 苹果"));
    EXPECT_TRUE(BookTest::isRightChoice(word, QStringLiteral("n. 苹果")));
    EXPECT_FALSE(BookTest::isRightChoice(word, QStringLiteral("n. 苹果 ")));
    EXPECT_FALSE(BookTest::isRightChoice(word, std::nullopt));
}

TEST(BookTestScore, AccuracyHasOneDecimal)
{
    // Accuracy is right / answered as a percentage with one decimal: 1 of 3 gives 33.3, 2 of 3
    // gives 66.7, and 0 of 0 gives 0.0 rather than a division by zero.
    EXPECT_EQ(BookTest::accuracyText(7, 10), QStringLiteral("70.0"));
    EXPECT_EQ(BookTest::accuracyText(1, 3), QStringLiteral("33.3"));
    EXPECT_EQ(BookTest::accuracyText(2, 3), QStringLiteral("66.7"));
    EXPECT_EQ(BookTest::accuracyText(3, 3), QStringLiteral("100.0"));
    EXPECT_EQ(BookTest::accuracyText(0, 0), QStringLiteral("0.0"));
}

TEST(BookTestRun, ASmallBookGivesAShorterTestOfDistinctWords)
{
    BookTest test;
    QRandomGenerator random(5);
    // Nothing to count before a test: no "1/0".
    EXPECT_EQ(test.counterText(), QString());
    // Asking 10 from a 7-word pool gives 7 questions, all with different ids.
    test.start(numbered(7), 10, random);
    ASSERT_EQ(test.questions().size(), 7);
    QSet<qint64> ids;
    for (const Word &word : test.questions())
        ids << *word.id;
    EXPECT_EQ(ids.size(), 7);
    for (int i = 1; i < 7; ++i) {
        EXPECT_FALSE(test.isLastQuestion());
        ASSERT_TRUE(test.next(random));
    }
    EXPECT_TRUE(test.isLastQuestion());
    EXPECT_EQ(test.counterText(), QStringLiteral("7/7"));
    // next returns false on the last question and leaves the index at 6.
    EXPECT_FALSE(test.next(random));
    EXPECT_EQ(test.index(), 6);

    test.start(numbered(30), 20, random);
    EXPECT_EQ(test.questions().size(), 20);
    // The pool keeps all 30 words while only 20 are asked.
    EXPECT_EQ(test.pool().size(), 30);
    // An empty pool leaves no current word and no options.
    test.start({}, 10, random);
    EXPECT_FALSE(test.hasQuestions());
    EXPECT_FALSE(test.currentWord().has_value());
    EXPECT_TRUE(test.options().isEmpty());
}

TEST(BookTestRun, TheDrawIsShuffled)
{
    const QList<Word> pool = numbered(20);
    QRandomGenerator random(11);
    BookTest test;
    QSet<qint64> firsts;
    // Twenty seeded starts from one pool are expected to open on more than five different words.
    for (int i = 0; i < 20; ++i) {
        test.start(pool, 5, random);
        firsts << *test.currentWord()->id;
    }
    EXPECT_GT(firsts.size(), 5);
}

TEST(BookTestRun, SubmissionsCountAndReopeningCountsAgain)
{
    BookTest test;
    QRandomGenerator random(2);
    test.start(numbered(5), 5, random);
    const Word first = *test.currentWord();

    test.select(first.definition);
    EXPECT_TRUE(test.submit(TestType::choice, QString()));
    EXPECT_TRUE(test.isAnswered());
    EXPECT_TRUE(test.lastCorrect());
    const QStringList options = test.options();

    // reopen clears the answer and selection but keeps the options and the index. A second submit
    // on the same word counts again, so answered becomes 2 while right stays 1.
    test.reopen();
    EXPECT_FALSE(test.isAnswered());
    EXPECT_FALSE(test.selected().has_value());
    EXPECT_EQ(test.options(), options);
    EXPECT_FALSE(test.submit(TestType::fillBlank, QStringLiteral("nope")));
    EXPECT_FALSE(test.lastCorrect());
    EXPECT_EQ(test.answeredCount(), 2);
    EXPECT_EQ(test.correctCount(), 1);
    EXPECT_EQ(test.index(), 0);

    ASSERT_TRUE(test.next(random));
    EXPECT_FALSE(test.isAnswered());
    EXPECT_EQ(test.counterText(), QStringLiteral("2/5"));
    // Fill-blank input with a leading blank and upper case is still right.
    EXPECT_TRUE(test.submit(TestType::fillBlank, QStringLiteral(" ") + test.currentWord()->word.toUpper()));
    EXPECT_EQ(test.correctCount(), 2);

    // Starting again resets the counts and the index.
    test.start(numbered(5), 5, random);
    EXPECT_EQ(test.answeredCount(), 0);
    EXPECT_EQ(test.correctCount(), 0);
    EXPECT_EQ(test.index(), 0);
}
