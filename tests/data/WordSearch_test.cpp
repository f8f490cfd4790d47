#include "core/AppPaths.h"
#include "data/AppDatabase.h"
#include "data/BookImporter.h"
#include "data/LemmaService.h"
#include "data/WordSearch.h"
#include "data/WordSearchTest.h"
#include "support/TestDatabase.h"
#include "utils/EditDistance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>

// The word search's queries: its text helpers, searchAll, the spelling
// suggestions and the homophones.

namespace {

QStringList sorted(QStringList items)
{
    items.sort();
    return items;
}

Word hit(const char *text, const char *definition, qint64 id)
{
    Word word;
    word.id = id;
    word.word = QString::fromUtf8(text);
    word.definition = QString::fromUtf8(definition);
    return word;
}

// ----- text helpers -----

TEST(WordSearchText, BuildsQuotedPrefixTermsJoinedByAnd)
{
    EXPECT_EQ(WordSearch::buildFtsQuery(QStringLiteral("take off")), QStringLiteral("\"take\"* AND \"off\"*"));
    EXPECT_EQ(WordSearch::buildFtsQuery(QStringLiteral("\t apple \n")), QStringLiteral("\"apple\"*"));
    EXPECT_EQ(WordSearch::buildFtsQuery(QStringLiteral("say \"hi\"")), QStringLiteral("\"say\"* AND \"\"\"hi\"\"\"*"));
    EXPECT_EQ(WordSearch::buildFtsQuery(QStringLiteral("NEAR(a b) -x a:b")),
              QStringLiteral("\"NEAR(a\"* AND \"b)\"* AND \"-x\"* AND \"a:b\"*"));
    EXPECT_EQ(WordSearch::buildFtsQuery(QStringLiteral("   ")), QString());
}

struct TokenMatchCase
{
    const char *name;
    QString query;
    QString expected;
};

std::ostream &operator<<(std::ostream &out, const TokenMatchCase &c)
{
    return out << c.query.size() << " characters";
}

class TokenCandidateMatchTest : public ::testing::TestWithParam<TokenMatchCase>
{
};

// Only runs of ASCII letters and digits with an ASCII symbol before them
// count: whole tokens when a symbol follows, the last one a prefix.
TEST_P(TokenCandidateMatchTest, TakesTheRunsBetweenSymbols)
{
    EXPECT_EQ(WordSearch::tokenCandidateMatch(GetParam().query), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TokenCandidateMatchTest,
    ::testing::Values(
        TokenMatchCase{"Empty", QString(), QString()}, TokenMatchCase{"OneRun", QStringLiteral("ab"), QString()},
        TokenMatchCase{"SymbolsOnly", QStringLiteral("%_\"'*[?\\"), QString()},
        TokenMatchCase{"Blanks", QStringLiteral("a b c d"), QStringLiteral("\"b\" AND \"c\" AND \"d\"*")},
        TokenMatchCase{"Punctuation", QStringLiteral("k 'n' roll"), QStringLiteral("\"n\" AND \"roll\"*")},
        TokenMatchCase{"CaseFolded", QStringLiteral("X-Ray, AT&T"), QStringLiteral("\"ray\" AND \"at\" AND \"t\"*")},
        TokenMatchCase{"RepeatedTokensOnce", QStringLiteral("a b b b B"), QStringLiteral("\"b\" AND \"b\"*")},
        TokenMatchCase{"WildcardsAndQuotesAround", QStringLiteral("x%ab_\"cd\"*"), QStringLiteral("\"ab\" AND \"cd\"")},
        // A run beside a character outside ASCII may be part of a longer token.
        TokenMatchCase{"BesideOtherCharacters", QString::fromUtf8("éab cdé x；ef"), QString()},
        TokenMatchCase{"TrailingSymbol", QStringLiteral("a.m."), QStringLiteral("\"m\"")},
        TokenMatchCase{"LongRepeatedText", QStringLiteral("a b ").repeated(5000), QStringLiteral("\"b\" AND \"a\"")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WordSearchText, KeepsTheRichestEntryAtTheFirstPlaceOfItsText)
{
    const QList<Word> merged = WordSearch::dedupKeepRichest(
        {hit("apple", "苹果", 1), hit("banana", "香蕉", 2), hit("APPLE", "苹果；苹果树", 3),
         hit("Apple", "苹果；苹果酱", 4), hit("banana", "芭蕉", 5), hit("cherry", "樱桃", 6)});
    ASSERT_EQ(merged.size(), 3);
    // Only a strictly longer definition replaces the kept entry.
    EXPECT_EQ(*merged.at(0).id, 3);
    EXPECT_EQ(*merged.at(1).id, 2);
    EXPECT_EQ(*merged.at(2).id, 6);
}

TEST(WordSearchText, FindsCjkIdeographsInAnyOfTheirBlocks)
{
    EXPECT_FALSE(WordSearch::hasCjk(QStringLiteral("apple pie")));
    EXPECT_TRUE(WordSearch::hasCjk(QStringLiteral("apple 苹果")));
    EXPECT_TRUE(WordSearch::hasCjk(QString(QChar(0x3400))));
    EXPECT_TRUE(WordSearch::hasCjk(QString(QChar(0xFA00))));
    EXPECT_FALSE(WordSearch::hasCjk(QStringLiteral("한국어 カタカナ")));
    EXPECT_FALSE(WordSearch::hasCjk(QString::fromUtf8("\xF0\xA0\x80\x80 \xF0\x9F\x98\x80")));
}

// ----- searchAll -----

TEST_F(WordSearchTest, ExactWordFirstOnceWithItsRichestDefinitionThenPrefixesWordsBeforePhrases)
{
    addFruit();
    rebuild();
    const QList<Word> found = search(QStringLiteral("apple"));
    // pineapple has no token that begins with "apple", so the index skips it.
    EXPECT_EQ(texts(found), wordList({"Apple", "applesauce", "apple pie"}));
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(*found.first().id, m_richApple);
    EXPECT_EQ(found.first().definition, QStringLiteral("n. 苹果；苹果树"));
    EXPECT_EQ(found.first().bookId, QStringLiteral("CET6_3"));
}

TEST_F(WordSearchTest, KeepsTheLimit)
{
    addFruit();
    rebuild();
    EXPECT_EQ(texts(search(QStringLiteral("apple"), 2)), wordList({"Apple", "applesauce"}));
    EXPECT_TRUE(search(QStringLiteral("apple"), 0).isEmpty());
}

// ----- the same word in several books -----

struct MergeCase
{
    const char *name;
    const char *query;
    int limit;
    // How many words come back: the limit, or every word that matches.
    int words;
};

std::ostream &operator<<(std::ostream &out, const MergeCase &c)
{
    return out << '"' << c.query << "\" limit " << c.limit;
}

// Every word of the family stands in four books, each entry a little richer
// than the one before, so the rows of one word crowd out other words.
class WordSearchMergeTest : public WordSearchTest, public ::testing::WithParamInterface<MergeCase>
{
protected:
    void addFamily()
    {
        const char *words[][2] = {
            {"the", "det. 这个；那个"},  {"then", "adv. 然后"},       {"them", "pron. 他们"},
            {"there", "adv. 那里"},      {"these", "pron. 这些"},     {"theme", "n. 主题；题目"},
            {"theory", "n. 理论；学说"}, {"thesis", "n. 论文；主题"}, {"topic", "n. 话题；主题"},
            {"hemp", "n. 大麻"},
        };
        const char *books[] = {"CET4_3", "CET6_3", "GRE_2", "TOEFL_2"};
        for (const auto &[word, definition] : words) {
            QString richer = QString::fromUtf8(definition);
            for (const char *book : books) {
                addWord(word, richer.toUtf8().constData(), book);
                richer += QStringLiteral("；义");
            }
        }
        rebuild();
    }
};

// A limit counts words, not rows: the same word in several books takes one
// place, so a search lists as many words as the limit allows, or every word
// that matches.
TEST_P(WordSearchMergeTest, TheSameWordInSeveralBooksTakesOnePlaceOfTheLimit)
{
    addFamily();
    const MergeCase &c = GetParam();
    const QList<Word> found = search(QString::fromUtf8(c.query), c.limit);
    const QStringList words = texts(found);
    EXPECT_EQ(words.size(), c.words) << words.join(u',').toStdString();
    QStringList once = words;
    once.removeDuplicates();
    EXPECT_EQ(once, words);
    // The first words of a longer list, each its richest entry.
    EXPECT_EQ(words, texts(search(QString::fromUtf8(c.query), 50)).mid(0, c.limit));
    for (const Word &word : found)
        EXPECT_TRUE(word.definition.endsWith(QStringLiteral("；义；义；义"))) << word.word.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordSearchMergeTest,
    ::testing::Values(MergeCase{"IndexLimitReached", "the", 5, 5}, MergeCase{"IndexEveryWord", "the", 50, 8},
                      MergeCase{"IndexOneWord", "THE", 1, 1}, MergeCase{"ChineseLimitReached", "主题", 2, 2},
                      MergeCase{"ChineseEveryWord", "主题", 50, 3},
                      // No token begins with it: the LIKE search answers.
                      MergeCase{"LikeLimitReached", "hes", 1, 1}, MergeCase{"LikeEveryWord", "hes", 50, 2}),
    [](const auto &info) { return std::string(info.param.name); });

// The richest entry of a word can rank below its other entries (a longer
// definition is less relevant to the index, or holds the query elsewhere):
// it is still the one listed, at the place the word first ranked.
TEST_F(WordSearchTest, TheRichestEntryOfAWordMayRankBelowTheRowsFirstRead)
{
    addWord("book", "n. 书", "CET4_3");
    addWord("book", "n. 书；书籍", "CET6_3");
    const qint64 richest = addWord("book", "v. 预订；预约；登记；n. 一本书；账簿；卷册", "GRE_2");
    addWord("tome", "n. 书；大部头");
    addWord("booklet", "n. 小册子");
    rebuild();
    for (const char *query : {"book", "书"}) {
        const QList<Word> found = search(QString::fromUtf8(query), 1);
        ASSERT_EQ(texts(found), wordList({"book"})) << query;
        EXPECT_EQ(*found.first().id, richest) << query;
    }
}

// More words begin with "apple" than the search reads for two hits, so it
// ranks them from the word index: the repeated text still keeps its richest
// entry, and every hit comes back whole.
TEST_F(WordSearchTest, PrefixOfManyWordsKeepsTheRichestEntryAndWholeWords)
{
    addFruit();
    rebuild();
    const QList<Word> found = search(QStringLiteral("apple"), 2);
    ASSERT_EQ(texts(found), wordList({"Apple", "applesauce"}));
    EXPECT_EQ(*found.at(0).id, m_richApple);
    EXPECT_EQ(found.at(0).definition, QStringLiteral("n. 苹果；苹果树"));
    EXPECT_EQ(found.at(1).definition, QStringLiteral("n. 苹果酱"));
    EXPECT_EQ(found.at(1).bookId, QStringLiteral("CET4_3"));
}

TEST_F(WordSearchTest, InflectedFormAlsoListsItsBaseWord)
{
    addWord("runner", "n. 跑步者");
    addWord("running", "n. 跑步；运转");
    addWord("run", "v. 跑；经营");
    rebuild();
    // This map knows "running" only through its rule for "ing", so the
    // stored word itself leads (see WordSearchOrderTest for the table).
    EXPECT_EQ(texts(search(QStringLiteral("running"))), wordList({"running", "run"}));
    EXPECT_EQ(texts(search(QStringLiteral("Running "), 1)), wordList({"running"}));
    EXPECT_EQ(texts(search(QStringLiteral("runs"))), wordList({"run"}));
}

TEST_F(WordSearchTest, IrregularFormFindsItsBaseWord)
{
    addWord("go", "v. 去");
    addWord("went", "v. 去（go 的过去式）");
    rebuild();
    EXPECT_EQ(texts(search(QStringLiteral("went"))), wordList({"go", "went"}));
}

class WordSearchLiteralTest : public WordSearchTest, public ::testing::WithParamInterface<QueryCase>
{
};

// Quotes and the index's query syntax are plain text: nothing fails, no
// operator applies, and LIKE wildcards in the query match only themselves.
TEST_P(WordSearchLiteralTest, TakesTheQueryLiterally)
{
    addFruit();
    addWord("apple banana split", "n. 香蕉船");
    rebuild();
    QList<Word> found;
    try {
        found = search(QString::fromUtf8(GetParam().query));
    } catch (const SqlError &error) {
        FAIL() << "search failed: " << error.message().toStdString();
    }
    EXPECT_EQ(texts(found), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordSearchLiteralTest,
    ::testing::Values(
        QueryCase{"QuoteBefore", "\"apple", wordList({"Apple", "applesauce", "apple pie", "apple banana split"})},
        QueryCase{"QuoteAfter", "apple\"", wordList({"Apple", "applesauce", "apple pie", "apple banana split"})},
        QueryCase{"LoneQuote", "\"", {}}, QueryCase{"OnlyQuotes", "\"\"\"\"", {}},
        // A column filter would fail on an unknown column; as text it is the phrase.
        QueryCase{"UnknownColumnFilter", "apple:pie", wordList({"apple pie"})},
        // As operators these would find the apple and banana entries.
        QueryCase{"OrOperator", "apple OR banana", {}}, QueryCase{"NearOperator", "NEAR(apple banana)", {}},
        QueryCase{"ColumnFilter", "word:banana", {}},
        // Not a negation.
        QueryCase{"Negation", "-banana", wordList({"banana", "apple banana split"})},
        // LIKE wildcards in the query match only themselves.
        QueryCase{"Percent", "%", {}}, QueryCase{"Underscore", "app_e", {}}, QueryCase{"PercentInside", "a%e", {}},
        QueryCase{"ChinesePercent", "苹%", {}}, QueryCase{"ChineseUnderscore", "苹_", {}},
        QueryCase{"Asterisk", "*", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// ----- the word as typed against its base forms -----

// Its table lists forms with their base, a regular form ("running")
// included; its rules cut endings, which turns ordinary words into other
// stored words ("mother" into moth).
const char *orderLemmaMap = R"({"irregular": {"went": "go", "running": "run", "leaves": "leaf", "mice": "mouse"},
  "rules": [{"suffix": "ing", "replace": ""}, {"suffix": "ed", "replace": ""},
            {"suffix": "er", "replace": ""}, {"suffix": "s", "replace": ""}]})";

struct OrderCase
{
    const char *name;
    const char *query;
    int limit;
    QStringList expected;
};

std::ostream &operator<<(std::ostream &out, const OrderCase &c)
{
    return out << '"' << c.query << "\" limit " << c.limit;
}

class WordSearchOrderTest : public WordSearchTest, public ::testing::WithParamInterface<OrderCase>
{
protected:
    const char *lemmaMapText() const override { return orderLemmaMap; }
};

// Table bases first, then the word as typed, then rule bases, then the
// rest of the hits.
TEST_P(WordSearchOrderTest, PutsTableBasesThenTheWordThenRuleBases)
{
    for (const char *word :
         {"mother",  "moth",   "motherhood", "news", "new",  "newspaper", "bed",   "be",    "go",         "went", "run",
          "running", "runner", "jumping",    "jump", "leaf", "leaves",    "leave", "apple", "applesauce", "mouse"})
        addWord(word, "n. 词");
    rebuild();
    EXPECT_EQ(texts(search(QString::fromUtf8(GetParam().query), GetParam().limit)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordSearchOrderTest,
    ::testing::Values(
        // The word is stored as itself; a rule makes another stored word of it.
        OrderCase{"WordBeforeItsErRuleBase", "mother", 50, wordList({"mother", "moth", "motherhood"})},
        OrderCase{"WordBeforeItsSRuleBase", "news", 50, wordList({"news", "new", "newspaper"})},
        OrderCase{"WordBeforeItsEdRuleBase", "bed", 50, wordList({"bed", "be"})},
        OrderCase{"RegularFormOnlyTheRulesKnow", "jumping", 50, wordList({"jumping", "jump"})},
        OrderCase{"CaseAndBlanksIgnored", " Mother ", 50, wordList({"mother", "moth", "motherhood"})},
        OrderCase{"LimitKeepsTheWord", "news", 1, wordList({"news"})},
        // The table's base comes before the word.
        OrderCase{"TableBaseBeforeTheWord", "went", 50, wordList({"go", "went"})},
        OrderCase{"TableListsARegularForm", "running", 50, wordList({"run", "running"})},
        OrderCase{"TableBaseThenWordThenRuleBase", "leaves", 50, wordList({"leaf", "leaves", "leave"})},
        OrderCase{"LimitKeepsTheTableBase", "went", 1, wordList({"go"})},
        OrderCase{"LimitCutsAfterTheWord", "leaves", 2, wordList({"leaf", "leaves"})},
        // A form that is not stored shows its base first.
        OrderCase{"UnstoredFormRuleBaseFirst", "apples", 50, wordList({"apple", "applesauce"})},
        OrderCase{"UnstoredFormTableBase", "mice", 50, wordList({"mouse"})}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WordSearchTest, EmptyIndexFallsBackToTheLikeSearch)
{
    addFruit();
    emptyIndex();
    EXPECT_EQ(texts(search(QStringLiteral("apple"))), wordList({"Apple", "applesauce", "apple pie", "pineapple"}));
}

TEST_F(WordSearchTest, MissingIndexFallsBackToTheLikeSearch)
{
    addFruit();
    execute(QStringLiteral("DROP TABLE word_fts"));
    EXPECT_EQ(texts(search(QStringLiteral("APPLE"))), wordList({"Apple", "applesauce", "apple pie", "pineapple"}));
}

TEST_F(WordSearchTest, WordMissingFromTheIndexIsFoundThroughTheLikeSearch)
{
    addFruit();
    rebuild();
    addWord("pear", "n. 梨");
    EXPECT_EQ(texts(search(QStringLiteral("pea"))), wordList({"pear"}));
}

TEST_F(WordSearchTest, ChineseQueryRanksTheExactGlossFirst)
{
    addWord("apple tree", "n. 苹果树");
    addWord("applesauce", "n. 苹果酱");
    addWord("fruit", "n. 水果；苹果");
    addWord("crabapple", "n. 沙果，一种小苹果");
    addWord("apple", "n. 苹果");
    addWord("banana", "n. 香蕉");
    rebuild();
    // Exact gloss, a whole item of the definition, glosses that begin with
    // it (single words first), then any other definition holding it.
    EXPECT_EQ(texts(search(QStringLiteral(" 苹果 "))),
              wordList({"apple", "fruit", "applesauce", "apple tree", "crabapple"}));
}

TEST_F(WordSearchTest, ChineseQueryFindsTranslationsOfTheDefinitionTable)
{
    const qint64 id = addWord("pomelo", "n. 柚子");
    execute(QStringLiteral("INSERT INTO word_definition (word_id, pos, tran_cn) VALUES (?, 'n.', '文旦')"), {id});
    rebuild();
    EXPECT_EQ(texts(search(QStringLiteral("文旦"))), wordList({"pomelo"}));
}

TEST_F(WordSearchTest, ChineseWordAddedAfterTheRebuildIsFound)
{
    addFruit();
    rebuild();
    // Until the next rebuild the candidate index lacks it; the LIKE search
    // then reads every word.
    addWord("pear", "n. 梨");
    EXPECT_EQ(texts(search(QStringLiteral("梨"))), wordList({"pear", "pineapple"}));
    EXPECT_EQ(texts(search(QStringLiteral("凤梨"))), wordList({"pineapple"}));
}

// Many words begin with "ba"; the list is cut inside a group of equal
// length, where the index's relevance decides. The search must give what the
// full-text statement over every match gives.
TEST_F(WordSearchTest, WordsBeginningWithTheQueryKeepTheFullStatementsOrder)
{
    const char *words[] = {"bad", "bag", "ban", "bar", "bat",   "bay",  "Bab",   "bac",   "bae",
                           "baf", "bah", "bai", "ba",  "ba ba", "bake", "baker", "abash", "a bar"};
    int i = 0;
    for (const char *word : words) {
        // Some definitions repeat "ba" words, which raises their relevance.
        const QByteArray definition = i % 3 == 0 ? QByteArray("n. bar ban bat 词") : QByteArray("n. 词");
        addWord(word, definition.constData(), i % 2 ? "CET4_3" : "GRE_2");
        ++i;
    }
    rebuild();
    const QString plain = QStringLiteral(
        "SELECT w.word FROM word_fts fts JOIN word w ON w.id = fts.rowid WHERE word_fts MATCH ? "
        "ORDER BY CASE WHEN w.word = ? COLLATE NOCASE THEN 0 WHEN w.word LIKE ? || '%' THEN 1 "
        "WHEN w.word LIKE '%' || ? || '%' THEN 2 ELSE 3 END, CASE WHEN w.word LIKE '% %' THEN 1 ELSE 0 END, "
        "LENGTH(w.word), rank, w.id LIMIT ?");
    for (const int limit : {1, 3, 4, 6, 9}) {
        QStringList expected;
        for (const Row &row : query(plain,
                                    {QStringLiteral("\"ba\"*"), QStringLiteral("ba"), QStringLiteral("ba"),
                                     QStringLiteral("ba"), 2 * limit}))
            expected << row.value(QStringLiteral("word")).toString();
        expected = expected.mid(0, limit);
        EXPECT_EQ(texts(search(QStringLiteral("ba"), limit)), expected) << "limit " << limit;
    }
}

// ----- what the search reads of a long or pasted text -----

QString repeated(const char *piece, int times)
{
    return QString::fromUtf8(piece).repeated(times);
}

struct CapCase
{
    const char *name;
    QString input;
    QString expected;
};

std::ostream &operator<<(std::ostream &out, const CapCase &c)
{
    return out << c.input.size() << " characters";
}

class CapSearchInputTest : public ::testing::TestWithParam<CapCase>
{
};

TEST_P(CapSearchInputTest, KeepsEightWordsAndAHundredCharacters)
{
    EXPECT_EQ(WordSearch::capSearchInput(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CapSearchInputTest,
    ::testing::Values(
        CapCase{"ShortTextUnchanged", QStringLiteral("  take off \n"), QStringLiteral("  take off \n")},
        CapCase{"EightWordsUnchanged", QStringLiteral("a b c d e f g h"), QStringLiteral("a b c d e f g h")},
        CapCase{"NinthWordOnDropped", QStringLiteral("a b c d e f g h i j"), QStringLiteral("a b c d e f g h ")},
        CapCase{"AnyBlankSeparates", QString::fromUtf8("a\tb\nc d e f g h\u3000i"),
                QString::fromUtf8("a\tb\nc d e f g h\u3000")},
        CapCase{"HundredCharactersUnchanged", repeated("x", 100), repeated("x", 100)},
        CapCase{"LongWordCut", repeated("x", 150), repeated("x", 100)},
        CapCase{"LengthCutFirst", repeated("abcdefghi ", 20), repeated("abcdefghi ", 8)},
        CapCase{"SurrogatePairKeptWhole", repeated("a", 99) + QString::fromUtf8("\xF0\x9F\x98\x80"), repeated("a", 99)},
        CapCase{"ChineseCut", repeated("苹果", 100), repeated("苹果", 50)}),
    [](const auto &info) { return std::string(info.param.name); });

struct PastedCase
{
    const char *name;
    QString query;
    QStringList expected;
};

std::ostream &operator<<(std::ostream &out, const PastedCase &c)
{
    return out << c.query.size() << " characters";
}

class WordSearchPastedTest : public WordSearchTest, public ::testing::WithParamInterface<PastedCase>
{
};

// A pasted wall of text is searched as its first words: the search and the
// suggestions answer without error, from the capped text.
TEST_P(WordSearchPastedTest, SearchesTheCappedText)
{
    addFruit();
    addWord("one two three four five six", "phr. 一到六");
    addWord(repeated("z", 100).toUtf8().constData(), "n. 测试");
    addWord("pomelo", ("n. " + repeated("柚子", 50)).toUtf8().constData());
    rebuild();
    try {
        EXPECT_EQ(texts(search(GetParam().query)), GetParam().expected);
        EXPECT_TRUE(await(WordSearch::instance().getSpellingSuggestions(GetParam().query)).isEmpty());
    } catch (const SqlError &error) {
        FAIL() << "search failed: " << error.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WordSearchPastedTest,
                         ::testing::Values(
                             // Without the cap, the words after the eighth would match nothing.
                             PastedCase{"ThousandsOfWords",
                                        QStringLiteral("one two three four five six seven eight")
                                            + repeated(" nine", 5000),
                                        {}},
                             PastedCase{"ThousandsOfWordsAfterAPhrase",
                                        QStringLiteral("one two three four five six one two") + repeated(" nine", 5000),
                                        wordList({"one two three four five six"})},
                             PastedCase{"ThousandsOfRepeatedWords", repeated("apple ", 5000),
                                        wordList({"Apple", "applesauce", "apple pie"})},
                             PastedCase{"VeryLongWord", repeated("z", 20000), QStringList{repeated("z", 100)}},
                             PastedCase{"ManyWildcardsAndQuotes", repeated("\"*%_[?\\ ", 3000), {}},
                             PastedCase{"OneLongRunOfWildcardsAndQuotes", repeated("\"*%_[?", 5000), {}},
                             PastedCase{"LongChineseText", repeated("柚子", 10000), wordList({"pomelo"})}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EnvTest, BlankSearchTouchesNoDatabase)
{
    AppDatabase::resetForTests();
    for (const QString &query : {QString(), QStringLiteral("   "), QStringLiteral("\t\n")}) {
        QFuture<QList<Word>> future = WordSearch::instance().searchAll(query, 50);
        ASSERT_TRUE(future.isFinished());
        EXPECT_TRUE(future.result().isEmpty());
    }
    QFuture<QStringList> suggestions = WordSearch::instance().getSpellingSuggestions(QStringLiteral("ab"));
    ASSERT_TRUE(suggestions.isFinished());
    EXPECT_TRUE(suggestions.result().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(env.appSupport()).filePath(QStringLiteral("korvane_words.db"))));
}

// ----- spelling suggestions -----

TEST_F(WordSearchTest, SuggestionsNeedThreeToFifteenLettersWithoutChinese)
{
    addWord("apple", "n. 苹果");
    addWord("abcdefghijklmnoq", "n. 测试");
    addWord("abcdefghijklmnq", "n. 测试");
    EXPECT_TRUE(await(WordSearch::instance().getSpellingSuggestions(QStringLiteral("ap"))).isEmpty());
    EXPECT_TRUE(await(WordSearch::instance().getSpellingSuggestions(QStringLiteral("abcdefghijklmnop"))).isEmpty());
    EXPECT_EQ(sorted(await(WordSearch::instance().getSpellingSuggestions(QStringLiteral("abcdefghijklmno")))),
              wordList({"abcdefghijklmnoq", "abcdefghijklmnq"}));
    EXPECT_TRUE(await(WordSearch::instance().getSpellingSuggestions(QStringLiteral("苹果果"))).isEmpty());
    EXPECT_EQ(await(WordSearch::instance().getSpellingSuggestions(QStringLiteral("apl"))), wordList({"apple"}));
}

TEST_F(WordSearchTest, SuggestsTheNearestWords)
{
    addWord("apple", "n. 苹果");
    addWord("able", "adj. 能够的");
    addWord("ability", "n. 能力");
    addWord("abandon", "v. 放弃");
    // Both one edit away; the order among equals is the order the words are read in.
    EXPECT_EQ(sorted(await(WordSearch::instance().getSpellingSuggestions(QStringLiteral("aple")))),
              wordList({"able", "apple"}));
    // Never the input itself.
    EXPECT_EQ(await(WordSearch::instance().getSpellingSuggestions(QStringLiteral("Apple"))), wordList({"able"}));
}

TEST_F(WordSearchTest, SuggestionsCompareWordsOfTheSameInitialWhenThereAreEnough)
{
    addWord("maple", "n. 枫树");
    for (const char *word : {"azure", "amber", "attic", "acorn", "aroma", "alarm", "angel", "agent", "adobe"})
        addWord(word, "n. 词");
    // Nine words begin with a: every word is compared.
    EXPECT_EQ(await(WordSearch::instance().getSpellingSuggestions(QStringLiteral("aple"))), wordList({"maple"}));
    addWord("apple", "n. 苹果");
    // Ten: only they are.
    EXPECT_EQ(await(WordSearch::instance().getSpellingSuggestions(QStringLiteral("Aple"))), wordList({"apple"}));
}

TEST_F(WordSearchTest, SuggestionsLookPastManyWordsOfOtherLengths)
{
    // More words of the same initial than one read takes, none of them of a
    // comparable length, stored before the word that is meant.
    await(db->run([](SqlConnection &c) {
        c.transaction([&c] {
            for (int i = 0; i < 400; ++i) {
                c.execute(QStringLiteral(
                              "INSERT INTO word (word, definition, book_id, created_at) VALUES (?, '词', 'GRE_2', 0)"),
                          {QStringLiteral("alongword%1").arg(i, 4, 10, QLatin1Char('0'))});
            }
        });
    }));
    addWord("apple", "n. 苹果");
    EXPECT_EQ(await(WordSearch::instance().getSpellingSuggestions(QStringLiteral("aple"))), wordList({"apple"}));
}

TEST_F(WordSearchTest, SuggestionsReadTheWordsClosestToTheInputFirst)
{
    // More words of the same initial and a comparable length than one read
    // takes, all before the meant word in text order and none of them near it.
    await(db->run([](SqlConnection &c) {
        c.transaction([&c] {
            for (int i = 0; i < 400; ++i) {
                c.execute(QStringLiteral(
                              "INSERT INTO word (word, definition, book_id, created_at) VALUES (?, '词', 'GRE_2', 0)"),
                          {QStringLiteral("ab%1").arg(i, 3, 10, QLatin1Char('0'))});
            }
        });
    }));
    addWord("able", "adj. 能够的");
    addWord("apple", "n. 苹果");
    // Both one edit away; apple shares the input's first two letters, able
    // only its first.
    EXPECT_EQ(await(WordSearch::instance().getSpellingSuggestions(QStringLiteral("aple"))),
              wordList({"apple", "able"}));
    EXPECT_EQ(await(WordSearch::instance().getSpellingSuggestions(QStringLiteral("APLE"))),
              wordList({"apple", "able"}));
}

// The words read for the comparison, as one statement over the whole table
// orders them: the run of the input's first three letters a word starts with,
// how many of those positions agree, the nearest length (longer first), the
// text. The search reads them range by range; both must give the same
// suggestions, whose order among equals is the order of this list.
QStringList plainSuggestions(SqlConnection &c, const QString &input)
{
    const qsizetype n = input.size();
    const QString same = QStringLiteral("(LOWER(SUBSTR(word, %1, 1)) = LOWER(SUBSTR(?3, %1, 1)))");
    const QString closest = QStringLiteral("ORDER BY %1 * (1 + %2 * (1 + %3)) DESC, %1 + %2 + %3 DESC, "
                                           "ABS(LENGTH(word) - ?4), LENGTH(word) < ?4, word ")
                                .arg(same.arg(1), same.arg(2), same.arg(3));
    Rows rows = c.query(QStringLiteral("SELECT DISTINCT word FROM word WHERE LOWER(SUBSTR(word, 1, 1)) = ?5 "
                                       "AND LENGTH(word) BETWEEN ?1 AND ?2 ")
                            + closest + QStringLiteral("LIMIT 300"),
                        {std::max<qsizetype>(0, n - 2), n + 2, input, n, input.left(1).toLower()});
    if (rows.size() < 10)
        rows = c.query(QStringLiteral("SELECT DISTINCT word FROM word WHERE LENGTH(word) BETWEEN ? AND ? LIMIT 500"),
                       {std::max<qsizetype>(0, n - 2), n + 2});
    QStringList words;
    for (const Row &row : rows)
        words << row.value(QStringLiteral("word")).toString();
    return findSpellingCandidates(input, words);
}

// Over 300 words of the initial a within two letters of most inputs, so the
// read is cut inside one of its groups; most are one or two edits from the
// inputs, so which ones are read, and in what order, decides the suggestions.
TEST_F(WordSearchTest, SuggestionsReadRangeByRangeGiveWhatOneStatementGives)
{
    await(db->run([](SqlConnection &c) {
        c.transaction([&c] {
            const QString letters = QStringLiteral("abcdefg");
            const QStringList endings = {
                QString(),           QStringLiteral("e"),  QStringLiteral("le"), QStringLiteral("ble"),
                QStringLiteral("s"), QStringLiteral("es"), QStringLiteral("ed")};
            int i = 0;
            for (const QChar second : letters) {
                for (const QChar third : letters) {
                    for (const QString &ending : endings) {
                        // Some in capitals, some twice (another book): one entry per text.
                        QString word = QStringLiteral("a") + second + third + ending;
                        if (i % 11 == 0)
                            word = word.toUpper();
                        for (const char *book : {"GRE_2", i % 5 == 0 ? "CET4_3" : nullptr}) {
                            if (!book)
                                continue;
                            c.execute(QStringLiteral("INSERT INTO word (word, definition, book_id, created_at) "
                                                     "VALUES (?, '词', ?, 0)"),
                                      {word, QString::fromUtf8(book)});
                        }
                        ++i;
                    }
                }
            }
            for (const char *word :
                 {"a-bc", "a@be", "a@bf", "1st", "1sts", "2nd", "éclair", "éclat", "Éclair", "bace", "back", "ba"})
                c.execute(QStringLiteral("INSERT INTO word (word, definition, book_id, created_at) "
                                         "VALUES (?, '词', 'GRE_2', 0)"),
                          {QString::fromUtf8(word)});
        });
    }));
    const char *inputs[] = {"abce", "Abce", "ABCE", "agge",   "afbl",    "aabbl", "acdes", "agfed",    "abc", "aaa",
                            "a-bd", "a@bd", "1stt", "eclair", "éclaire", "bacd",  "zzzz",  "abcdefgh", "a bc"};
    for (const char *input : inputs) {
        const QString text = QString::fromUtf8(input);
        const QStringList plain = await(db->run([text](SqlConnection &c) { return plainSuggestions(c, text); }));
        EXPECT_EQ(await(WordSearch::instance().getSpellingSuggestions(text)), plain) << input;
    }
}

// ----- homophones -----

TEST_F(WordSearchTest, HomophonesShareEitherPhoneticButNeverTheWordItself)
{
    const QVariantMap both{{QStringLiteral("us_phonetic"), QStringLiteral("raɪt")},
                           {QStringLiteral("uk_phonetic"), QStringLiteral("raɪt")}};
    const qint64 right = addWord("right", "adj. 正确的", "CET4_3", both);
    addWord("right", "n. 权利", "CET6_3", both);
    addWord("write", "v. 写", "CET4_3", {{QStringLiteral("us_phonetic"), QStringLiteral("raɪt")}});
    addWord("Write", "v. 写", "GRE_2", {{QStringLiteral("us_phonetic"), QStringLiteral("raɪt")}});
    addWord("rite", "n. 仪式", "GRE_2", {{QStringLiteral("uk_phonetic"), QStringLiteral("raɪt")}});
    addWord("wrote", "v. 写（过去式）", "CET4_3", {{QStringLiteral("us_phonetic"), QStringLiteral("roʊt")}});
    const qint64 silent = addWord("hmm", "int. 嗯");

    // Ordered by text (binary), one entry per text case ignored.
    EXPECT_EQ(texts(await(WordSearch::instance().findHomophones(right))), wordList({"Write", "rite"}));
    EXPECT_TRUE(await(WordSearch::instance().findHomophones(silent)).isEmpty());
    EXPECT_TRUE(await(WordSearch::instance().findHomophones(99999)).isEmpty());
}

TEST_F(WordSearchTest, HomophonesMatchTheUsAndTheUkPhoneticWhenTheyDiffer)
{
    const qint64 tomato = addWord("tomato", "n. 番茄", "CET4_3",
                                  {{QStringLiteral("us_phonetic"), QStringLiteral("təˈmeɪtoʊ")},
                                   {QStringLiteral("uk_phonetic"), QStringLiteral("təˈmɑːtəʊ")}});
    addWord("tomatoe", "n. 番茄", "GRE_2", {{QStringLiteral("uk_phonetic"), QStringLiteral("təˈmeɪtoʊ")}});
    addWord("tomahto", "n. 番茄", "GRE_2", {{QStringLiteral("us_phonetic"), QStringLiteral("təˈmɑːtəʊ")}});
    addWord("potato", "n. 土豆", "GRE_2", {{QStringLiteral("us_phonetic"), QStringLiteral("pəˈteɪtoʊ")}});
    EXPECT_EQ(texts(await(WordSearch::instance().findHomophones(tomato))), wordList({"tomahto", "tomatoe"}));
}

TEST_F(WordSearchTest, HomophonesStopAtEight)
{
    const qint64 first = addWord("aa", "n. 词", "CET4_3", {{QStringLiteral("us_phonetic"), QStringLiteral("ei")}});
    for (const char *word : {"ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "aj", "ak"})
        addWord(word, "n. 词", "CET4_3", {{QStringLiteral("us_phonetic"), QStringLiteral("ei")}});
    EXPECT_EQ(texts(await(WordSearch::instance().findHomophones(first))),
              wordList({"ab", "ac", "ad", "ae", "af", "ag", "ah", "ai"}));
}

// ----- spelling suggestions on the shipped books -----

bool shippedBooksPresent()
{
    for (const BookInfo &book : ShippedBooks::catalogue()) {
        if (!QFileInfo(AppPaths::asset(book.shippedPath)).isFile())
            return false;
    }
    return true;
}

struct MisspellingCase
{
    const char *input;
    const char *meant;
};

// Every shipped book imported: thousands of words per initial.
using ShippedSuggestionsTest = DatabaseTest;

TEST_F(ShippedSuggestionsTest, OfferTheMeantWordFirst)
{
    if (!shippedBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    BookImporter importer(db);
    ASSERT_TRUE(await(importer.importBookIds(ShippedBooks::allBookIds()), 120000).allSucceeded());
    const MisspellingCase cases[] = {
        {"goverment", "government"}, {"seperate", "separate"}, {"tommorow", "tomorrow"},
        {"begining", "beginning"},   {"aple", "apple"},
    };
    for (const MisspellingCase &c : cases) {
        const QStringList suggestions = await(
            WordSearch::instance().getSpellingSuggestions(QString::fromUtf8(c.input)));
        ASSERT_FALSE(suggestions.isEmpty()) << c.input;
        EXPECT_EQ(suggestions.first(), QString::fromUtf8(c.meant))
            << c.input << ": " << suggestions.join(u',').toStdString();
    }
}

// ----- the order of the first hits on the shipped books -----

struct ShippedOrderCase
{
    const char *query;
    // The first words of the result, in order.
    QStringList leading;
};

// Every shipped book imported once for the suite, with the shipped lemma
// map. The cases are arrays in two tests rather than a parameterised table,
// as each test process imports the books again.
class ShippedSearchOrderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!shippedBooksPresent())
            return;
        s_env = std::make_unique<TestEnv>();
        LemmaService::resetForTests();
        WordSearch::instance().resetSearchStateForTests();
        const DatabasePtr db = openTestDatabase();
        if (!db)
            return;
        BookImporter importer(db);
        s_imported = await(importer.importBookIds(ShippedBooks::allBookIds()), 120000).allSucceeded();
        await(WordSearch::instance().rebuildFtsAfterImport(), 60000);
    }

    static void TearDownTestSuite()
    {
        WordSearch::instance().resetSearchStateForTests();
        LemmaService::resetForTests();
        s_env.reset();
        s_imported = false;
    }

    void SetUp() override
    {
        if (!s_env)
            GTEST_SKIP() << "shipped books not generated yet";
        ASSERT_TRUE(s_imported);
    }

    template <std::size_t N> static void expectLeading(const ShippedOrderCase (&cases)[N])
    {
        for (const ShippedOrderCase &c : cases) {
            const QStringList found = texts(await(WordSearch::instance().searchAll(QString::fromUtf8(c.query), 50)));
            EXPECT_EQ(found.mid(0, c.leading.size()), c.leading)
                << c.query << ": " << found.mid(0, 8).join(u',').toStdString();
        }
    }

    static inline std::unique_ptr<TestEnv> s_env;
    static inline bool s_imported = false;
};

TEST_F(ShippedSearchOrderTest, CommonWordsAndInflectedFormsLeadWithTheMeantWord)
{
    const ShippedOrderCase cases[] = {
        // Common words that a suffix rule turns into another stored word.
        {"mother", wordList({"mother", "moth"})},
        {"number", wordList({"number", "numb"})},
        {"station", wordList({"station", "state"})},
        {"apartment", wordList({"apartment", "apart"})},
        {"news", wordList({"news", "new"})},
        {"corner", wordList({"corner", "corn"})},
        {"flower", wordList({"flower", "flow"})},
        {"his", wordList({"his", "hi"})},
        {"its", wordList({"its", "it"})},
        {"as", wordList({"as", "a"})},
        {"bed", wordList({"bed", "be"})},
        {"seed", wordList({"seed", "see"})},
        {"teacher", wordList({"teacher", "teach"})},
        {"happiness", wordList({"happiness", "happy"})},
        {"quickly", wordList({"quickly", "quick"})},
        {"Mother", wordList({"mother", "moth"})},
        // Common words without a base form.
        {"apple", wordList({"apple"})},
        {"water", wordList({"water"})},
        {"people", wordList({"people"})},
        // Forms the table lists: its base first, then the word when stored.
        {"went", wordList({"go"})},
        {"children", wordList({"child", "children"})},
        {"feet", wordList({"foot"})},
        {"mice", wordList({"mouse"})},
        {"better", wordList({"good", "better"})},
        {"swam", wordList({"swim"})},
        // Regular forms that are not stored: the base the rules find first.
        {"apples", wordList({"apple"})},
        {"stopped", wordList({"stop"})},
        {"tried", wordList({"try"})},
        {"women", wordList({"woman"})},
        {"larger", wordList({"large"})},
        {"boxes", wordList({"box"})},
        {"knives", wordList({"knife"})},
        {"watches", wordList({"watch"})},
        {"dogs", wordList({"dog"})},
    };
    expectLeading(cases);
}

// Common queries match far more words than the page lists; many of those
// words stand in several books. The search still fills its limit.
TEST_F(ShippedSearchOrderTest, CommonQueriesFillTheLimitWithDistinctWords)
{
    for (const char *query : {"the", "人", "con", "a", "un"}) {
        const QStringList found = texts(await(WordSearch::instance().searchAll(QString::fromUtf8(query), 50)));
        EXPECT_EQ(found.size(), 50) << query;
        QStringList once;
        for (const QString &text : found)
            once << text.toLower();
        once.removeDuplicates();
        EXPECT_EQ(once.size(), found.size()) << query;
    }
}

// Regular forms lead with the base the shipped lemma table gives, also when
// they are stored as words of their own ("running").
TEST_F(ShippedSearchOrderTest, StoredRegularFormsLeadWithTheirTableBase)
{
    const ShippedOrderCase cases[] = {
        {"running", wordList({"run", "running"})},
        {"studies", wordList({"study"})},
        {"cities", wordList({"city"})},
        {"books", wordList({"book"})},
    };
    expectLeading(cases);
}

} // namespace
