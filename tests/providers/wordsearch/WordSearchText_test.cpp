#include "data/LemmaService.h"
#include "models/Word.h"
#include "providers/wordsearch/WordSearchText.h"
#include "support/ParamName.h"

#include <gtest/gtest.h>

using WordSearchText::Piece;

namespace {

Piece plain(const char *text)
{
    return Piece{QString::fromUtf8(text), false};
}

Piece bold(const char *text)
{
    return Piece{QString::fromUtf8(text), true};
}

} // namespace

void PrintTo(const Piece &piece, std::ostream *out)
{
    *out << (piece.highlighted ? "*" : "") << piece.text.toStdString() << (piece.highlighted ? "*" : "");
}

struct HighlightCase
{
    const char *name;
    const char *text;
    const char *query;
    QList<Piece> pieces;
};

class HighlightTest : public ::testing::TestWithParam<HighlightCase>
{
};

TEST_P(HighlightTest, CutsIntoPieces)
{
    const HighlightCase &c = GetParam();
    EXPECT_EQ(WordSearchText::highlightMatches(QString::fromUtf8(c.text), QString::fromUtf8(c.query)), c.pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HighlightTest,
    ::testing::Values(
        HighlightCase{"emptyQuery", "Abandon", "", {plain("Abandon")}},
        HighlightCase{"emptyText", "", "ab", {plain("")}},
        HighlightCase{"noMatch", "abandon", "xyz", {plain("abandon")}},
        HighlightCase{"keepsTheTextsCase", "Abandon", "aBA", {bold("Aba"), plain("ndon")}},
        HighlightCase{"everyOccurrence", "banana", "an", {plain("b"), bold("an"), bold("an"), plain("a")}},
        HighlightCase{"middleAndEnd", "re-read", "read", {plain("re-"), bold("read")}},
        HighlightCase{"nonOverlapping", "aaa", "aa", {bold("aa"), plain("a")}},
        HighlightCase{"chinese", "放弃；抛弃", "弃", {plain("放"), bold("弃"), plain("；抛"), bold("弃")}},
        HighlightCase{"wholeText", "Run", "run", {bold("Run")}}),
    ParamName());

namespace {

Word makeWord(const char *text, const char *definition, QStringList tranCn = {})
{
    Word word;
    word.word = QString::fromUtf8(text);
    word.definition = QString::fromUtf8(definition);
    auto detail = std::make_shared<WordDetail>();
    for (const QString &tran : tranCn)
        detail->definitions.append(DefinitionEntry{QStringLiteral("n"), tran, std::nullopt});
    word.detail = detail;
    return word;
}

} // namespace

struct MatchCase
{
    const char *name;
    Word word;
    const char *query;
    const char *label;
};

class MatchFieldTest : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(MatchFieldTest, NamesWhereTheWordMatched)
{
    const MatchCase &c = GetParam();
    EXPECT_EQ(WordSearchText::matchField(c.word, QString::fromUtf8(c.query)), QString::fromUtf8(c.label));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MatchFieldTest,
    ::testing::Values(
        MatchCase{"emptyQuery", makeWord("apple", "n. 苹果"), "", ""},
        MatchCase{"wordAnyCase", makeWord("Apple", "n. 苹果"), "aPP", "单词"},
        MatchCase{"wordBeforeDefinition", makeWord("apple", "apple tree"), "apple", "单词"},
        MatchCase{"definitionAnyCase", makeWord("pear", "n. Fruit 梨"), "FRUIT", "释义"},
        MatchCase{"chineseEntry", makeWord("run", "", {QStringLiteral("跑"), QStringLiteral("奔跑")}), "奔", "中文"},
        MatchCase{"chineseEntryCaseCounts", makeWord("set", "", {QStringLiteral("TV 电视")}), "tv", ""},
        MatchCase{"chineseEntryExactCase", makeWord("set", "", {QStringLiteral("TV 电视")}), "TV", "中文"},
        MatchCase{"definitionAsFallback", makeWord("happy", "adj. 快乐的"), "glad", "释义"},
        MatchCase{"noDefinitionNoLabel", makeWord("happy", "", {QStringLiteral("快乐的")}), "glad", ""}),
    ParamName());

struct SnippetCase
{
    const char *name;
    QString text;
    const char *query;
    QString snippet;
};

class SnippetTest : public ::testing::TestWithParam<SnippetCase>
{
};

TEST_P(SnippetTest, CutsAroundTheMatch)
{
    const SnippetCase &c = GetParam();
    EXPECT_EQ(WordSearchText::extractSnippet(c.text, QString::fromUtf8(c.query)), c.snippet);
}

namespace {
// 100 characters: "a"×50, "XY", then "b"×48.
const QString kLong = QString(50, u'a') + QStringLiteral("XY") + QString(48, u'b');
// 100 characters with the query at index 5.
const QString kEarly = QString(5, u'a') + QStringLiteral("XY") + QString(93, u'b');
// The query 10 characters before the end.
const QString kLate = QString(88, u'a') + QStringLiteral("XY") + QString(10, u'b');
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Table, SnippetTest,
    ::testing::Values(SnippetCase{"bothEnds", kLong, "xy",
                                  QStringLiteral("...") + QString(15, u'a') + QStringLiteral("XY") + QString(15, u'b')
                                      + QStringLiteral("...")},
                      SnippetCase{"nearTheStart", kEarly, "XY",
                                  QString(5, u'a') + QStringLiteral("XY") + QString(15, u'b') + QStringLiteral("...")},
                      SnippetCase{"nearTheEnd", kLate, "XY",
                                  QStringLiteral("...") + QString(15, u'a') + QStringLiteral("XY") + QString(10, u'b')},
                      SnippetCase{"shortTextWhole", QStringLiteral("放弃，抛弃"), "弃", QStringLiteral("放弃，抛弃")},
                      SnippetCase{"noMatchShort", QStringLiteral("adj. 快乐的"), "glad", QStringLiteral("adj. 快乐的")},
                      SnippetCase{"noMatchSixty", QString(60, u'c'), "x", QString(60, u'c')},
                      SnippetCase{"noMatchCutAtSixty", QString(61, u'c'), "x",
                                  QString(60, u'c') + QStringLiteral("...")},
                      SnippetCase{"emptyQueryCut", QString(80, u'c'), "", QString(60, u'c') + QStringLiteral("...")},
                      SnippetCase{"emptyText", QString(), "x", QString()}),
    ParamName());

TEST(WordSearchTextTest, SnippetSourceFallsBackToTheFirstChineseEntry)
{
    EXPECT_EQ(WordSearchText::snippetSource(makeWord("run", "v. 跑", {QStringLiteral("奔跑")})),
              QStringLiteral("v. 跑"));
    EXPECT_EQ(WordSearchText::snippetSource(makeWord("run", "", {QStringLiteral("奔跑"), QStringLiteral("运行")})),
              QStringLiteral("奔跑"));
    EXPECT_EQ(WordSearchText::snippetSource(makeWord("run", "")), QString());
}

// A base word found through the query's inflected form is labelled as the
// base form it is, not by its definition.
TEST(WordSearchTextTest, BaseFormHitsCarryTheBaseFormLabel)
{
    LemmaService::instance().ensureLoaded();
    ASSERT_TRUE(LemmaService::instance().isLoaded());
    for (const char *query : {"running", "ran", "RUNNING"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(WordSearchText::matchField(makeWord("run", "v. 跑"), QString::fromUtf8(query)),
                  WordSearchText::baseFormLabel);
    }
    EXPECT_EQ(WordSearchText::baseFormLabel, QStringLiteral("原形"));
    // A word that merely holds the query keeps "单词"; an unrelated word its definition label.
    EXPECT_EQ(WordSearchText::matchField(makeWord("running", "n. 跑步"), QStringLiteral("running")),
              WordSearchText::wordLabel);
    EXPECT_EQ(WordSearchText::matchField(makeWord("walk", "v. 走"), QStringLiteral("running")),
              WordSearchText::definitionLabel);
}
