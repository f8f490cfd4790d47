#include "core/AppPaths.h"
#include "data/AppDatabase.h"
#include "data/BookImporter.h"
#include "data/LemmaService.h"
#include "data/WordSearch.h"
#include "data/WordSearchIndex.h"
#include "data/WordSearchReads.h"
#include "data/WriteAheadLog.h"
#include "support/TestDatabase.h"
#include "utils/EditDistance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>

namespace {

QStringList wordTexts(const QList<Word> &words)
{
    QStringList out;
    for (const Word &word : words)
        out << word.word;
    return out;
}

QStringList wordList(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QString::fromUtf8(item);
    return out;
}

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

const char *lemmaMap = R"({"irregular": {"went": "go"},
  "rules": [{"suffix": "ing", "replace": ""}, {"suffix": "ed", "replace": ""},
            {"suffix": "ness", "replace": ""}, {"suffix": "ly", "replace": ""}, {"suffix": "s", "replace": ""}]})";

// A fresh store with a small lemma map; words are added as the importer writes them.
class WordSearchTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        const QString assets = QDir(env.root()).filePath(QStringLiteral("assets"));
        QDir().mkpath(assets + QStringLiteral("/dict"));
        QFile file(assets + QStringLiteral("/dict/lemma_map.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lemmaMapText());
        file.close();
        env.setAssetsRoot(assets);
        LemmaService::resetForTests();
        WordSearch::instance().resetSearchStateForTests();
    }

    void TearDown() override
    {
        WordSearch::instance().resetSearchStateForTests();
        LemmaService::resetForTests();
    }

    virtual const char *lemmaMapText() const { return lemmaMap; }

    qint64 addWord(const char *text, const char *definition, const char *book = "CET4_3", const QVariantMap &extra = {})
    {
        return insertWord(QString::fromUtf8(text), QString::fromUtf8(definition), QString::fromUtf8(book), extra);
    }

    void rebuild() { await(WordSearch::instance().rebuildFtsAfterImport()); }

    QList<Word> search(const QString &query, int limit = 50)
    {
        return await(WordSearch::instance().searchAll(query, limit));
    }

    QList<qint64> indexedIds()
    {
        QList<qint64> ids;
        for (const Row &row : query(QStringLiteral("SELECT rowid AS id FROM word_fts ORDER BY rowid")))
            ids << row.value(QStringLiteral("id")).toLongLong();
        return ids;
    }

    QList<qint64> wordIds()
    {
        QList<qint64> ids;
        for (const Row &row : query(QStringLiteral("SELECT id FROM word ORDER BY id")))
            ids << row.value(QStringLiteral("id")).toLongLong();
        return ids;
    }

    void emptyIndex()
    {
        execute(QStringLiteral("DROP TABLE IF EXISTS word_fts"));
        execute(QStringLiteral("CREATE VIRTUAL TABLE word_fts USING fts5(word, definition, translations, "
                               "content='', tokenize='unicode61 remove_diacritics 0')"));
    }

    // The apple family, the same word in three books.
    void addFruit()
    {
        addWord("pineapple", "n. 菠萝；凤梨");
        addWord("apple pie", "n. 苹果派");
        addWord("apple", "n. 苹果", "CET4_3");
        addWord("applesauce", "n. 苹果酱");
        m_richApple = addWord("Apple", "n. 苹果；苹果树", "CET6_3");
        addWord("apple", "n. 苹果公司", "GRE_2");
        addWord("application", "n. 应用；申请");
        addWord("banana", "n. 香蕉");
    }

    qint64 m_richApple = 0;
};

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
        TokenMatchCase{"WildcardsAndQuotesAround", QStringLiteral("x%ab_\"cd\"*"),
                       QStringLiteral("\"ab\" AND \"cd\"")},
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
    EXPECT_EQ(wordTexts(found), wordList({"Apple", "applesauce", "apple pie"}));
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(*found.first().id, m_richApple);
    EXPECT_EQ(found.first().definition, QStringLiteral("n. 苹果；苹果树"));
    EXPECT_EQ(found.first().bookId, QStringLiteral("CET6_3"));
}

TEST_F(WordSearchTest, KeepsTheLimit)
{
    addFruit();
    rebuild();
    EXPECT_EQ(wordTexts(search(QStringLiteral("apple"), 2)), wordList({"Apple", "applesauce"}));
    EXPECT_TRUE(search(QStringLiteral("apple"), 0).isEmpty());
}

// More words begin with "apple" than the search reads for two hits, so it
// ranks them from the word index: the repeated text still keeps its richest
// entry, and every hit comes back whole.
TEST_F(WordSearchTest, PrefixOfManyWordsKeepsTheRichestEntryAndWholeWords)
{
    addFruit();
    rebuild();
    const QList<Word> found = search(QStringLiteral("apple"), 2);
    ASSERT_EQ(wordTexts(found), wordList({"Apple", "applesauce"}));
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
    EXPECT_EQ(wordTexts(search(QStringLiteral("running"))), wordList({"running", "run"}));
    EXPECT_EQ(wordTexts(search(QStringLiteral("Running "), 1)), wordList({"running"}));
    EXPECT_EQ(wordTexts(search(QStringLiteral("runs"))), wordList({"run"}));
}

TEST_F(WordSearchTest, IrregularFormFindsItsBaseWord)
{
    addWord("go", "v. 去");
    addWord("went", "v. 去（go 的过去式）");
    rebuild();
    EXPECT_EQ(wordTexts(search(QStringLiteral("went"))), wordList({"go", "went"}));
}

// A query and the words it gives, named for the test's name.
struct QueryCase
{
    const char *name;
    const char *query;
    QStringList expected;
};

std::ostream &operator<<(std::ostream &out, const QueryCase &c)
{
    return out << '"' << c.query << '"';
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
    EXPECT_EQ(wordTexts(found), GetParam().expected);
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
    EXPECT_EQ(wordTexts(search(QString::fromUtf8(GetParam().query), GetParam().limit)), GetParam().expected);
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
    EXPECT_EQ(wordTexts(search(QStringLiteral("apple"))), wordList({"Apple", "applesauce", "apple pie", "pineapple"}));
}

TEST_F(WordSearchTest, MissingIndexFallsBackToTheLikeSearch)
{
    addFruit();
    execute(QStringLiteral("DROP TABLE word_fts"));
    EXPECT_EQ(wordTexts(search(QStringLiteral("APPLE"))), wordList({"Apple", "applesauce", "apple pie", "pineapple"}));
}

TEST_F(WordSearchTest, WordMissingFromTheIndexIsFoundThroughTheLikeSearch)
{
    addFruit();
    rebuild();
    addWord("pear", "n. 梨");
    EXPECT_EQ(wordTexts(search(QStringLiteral("pea"))), wordList({"pear"}));
}

TEST_F(WordSearchTest, SearchDuringARebuildAnswersFromTheIndexAsItWasBeforeTheRebuildEnds)
{
    addFruit();
    rebuild();
    const QList<Word> before = search(QStringLiteral("apple"));
    const QStringList suggestedBefore = await(WordSearch::instance().getSpellingSuggestions(QStringLiteral("aple")));
    // A job holding the worker keeps the rebuild requested behind it from ending.
    auto gate = std::make_shared<QSemaphore>();
    db->run([gate](SqlConnection &) { gate->acquire(); });
    const QFuture<void> rebuilding = WordSearch::instance().rebuildFtsAfterImport();
    const QFuture<QList<Word>> searching = WordSearch::instance().searchAll(QStringLiteral("apple"), 50);
    const QFuture<QStringList> suggesting = WordSearch::instance().getSpellingSuggestions(QStringLiteral("aple"));
    const bool answered = waitUntil([&] { return searching.isFinished() && suggesting.isFinished(); });
    const bool rebuildOpen = !rebuilding.isFinished();
    gate->release();
    await(rebuilding);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(rebuildOpen);
    EXPECT_EQ(wordTexts(searching.result()), wordTexts(before));
    EXPECT_EQ(suggesting.result(), suggestedBefore);
    EXPECT_EQ(wordTexts(search(QStringLiteral("apple"))), wordTexts(before));
}

TEST_F(WordSearchTest, SearchWithoutARebuildSeesTheWritesQueuedBeforeIt)
{
    addFruit();
    rebuild();
    db->execute(QStringLiteral(
        "INSERT INTO word (word, definition, book_id, created_at) VALUES ('applet', 'n. 小程序', 'CET4_3', 1)"));
    EXPECT_TRUE(wordTexts(search(QStringLiteral("applet"))).contains(QStringLiteral("applet")));
}

TEST_F(WordSearchTest, ReadDuringARebuildSeesOnlyWhatWasCommitted)
{
    addFruit();
    const auto names = [](SqlConnection &c) {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM word WHERE word LIKE 'pea%'")).toLongLong();
    };
    // The write holds the worker inside its transaction until released.
    auto gate = std::make_shared<QSemaphore>();
    const QFuture<void> writing = db->run([gate](SqlConnection &c) {
        c.transaction([&c, gate] {
            c.execute(QStringLiteral(
                "INSERT INTO word (word, definition, book_id, created_at) VALUES ('pear', 'n. 梨', 'CET4_3', 1)"));
            gate->acquire();
        });
    });
    WordSearchReads::rebuildRequested(*db);
    const QFuture<qint64> reading = WordSearchReads::run(db, names);
    const bool answered = waitUntil([&] { return reading.isFinished(); });
    const bool writeOpen = !writing.isFinished();
    gate->release();
    await(writing);
    const qint64 afterCommit = await(WordSearchReads::run(db, names));
    QFuture<void> refused = WordSearchReads::run(
        db, [](SqlConnection &c) { c.execute(QStringLiteral("DELETE FROM word")); });
    const bool refusedAnswered = waitUntil([&] { return refused.isFinished(); });
    WordSearchReads::rebuildEnded(*db);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(writeOpen);
    EXPECT_EQ(reading.result(), 0);
    EXPECT_EQ(afterCommit, 1);
    // The search connection writes nothing.
    ASSERT_TRUE(refusedAnswered);
    EXPECT_THROW(refused.waitForFinished(), SqlError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM word")).toLongLong(), 9);
}

// Each file counts its own rebuilds: a rebuild of one store sends only its
// own searches to the query-only connection.
TEST_F(WordSearchTest, ARebuildOfOneDatabaseLeavesTheSearchesOfAnotherOnItsWorker)
{
    const DatabasePtr other = Database::forPath(QDir(env.root()).filePath(QStringLiteral("other.db")));
    await(other->execute(QStringLiteral("CREATE TABLE note (text TEXT)")));
    const auto write = [](SqlConnection &c) { c.execute(QStringLiteral("INSERT INTO note VALUES ('x')")); };

    WordSearchReads::rebuildRequested(*other);
    EXPECT_TRUE(WordSearchReads::rebuildRunning(*other));
    EXPECT_FALSE(WordSearchReads::rebuildRunning(*db));
    // The other file's work goes to the query-only connection, which writes nothing.
    QFuture<void> refused = WordSearchReads::run(other, write);
    const bool refusedAnswered = waitUntil([&] { return refused.isFinished(); });
    // This file's runs on its worker as ever.
    await(db->execute(QStringLiteral("CREATE TABLE note (text TEXT)")));
    EXPECT_NO_THROW(await(WordSearchReads::run(db, write)));
    WordSearchReads::rebuildEnded(*other);

    ASSERT_TRUE(refusedAnswered);
    EXPECT_THROW(refused.waitForFinished(), SqlError);
    EXPECT_FALSE(WordSearchReads::rebuildRunning(*other));
    EXPECT_NO_THROW(await(WordSearchReads::run(other, write)));
    EXPECT_EQ(await(other->scalar(QStringLiteral("SELECT COUNT(*) FROM note"))).toLongLong(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM note")).toLongLong(), 1);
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
    EXPECT_EQ(wordTexts(search(QStringLiteral(" 苹果 "))),
              wordList({"apple", "fruit", "applesauce", "apple tree", "crabapple"}));
}

TEST_F(WordSearchTest, ChineseQueryFindsTranslationsOfTheDefinitionTable)
{
    const qint64 id = addWord("pomelo", "n. 柚子");
    execute(QStringLiteral("INSERT INTO word_definition (word_id, pos, tran_cn) VALUES (?, 'n.', '文旦')"), {id});
    rebuild();
    EXPECT_EQ(wordTexts(search(QStringLiteral("文旦"))), wordList({"pomelo"}));
}

TEST_F(WordSearchTest, ChineseWordAddedAfterTheRebuildIsFound)
{
    addFruit();
    rebuild();
    // Until the next rebuild the candidate index lacks it; the LIKE search
    // then reads every word.
    addWord("pear", "n. 梨");
    EXPECT_EQ(wordTexts(search(QStringLiteral("梨"))), wordList({"pear", "pineapple"}));
    EXPECT_EQ(wordTexts(search(QStringLiteral("凤梨"))), wordList({"pineapple"}));
}

TEST_F(WordSearchTest, LikeSearchWithoutTheCandidateIndexGivesTheSameWords)
{
    addFruit();
    addWord("fruit", "n. 水果；苹果");
    addWord("crab apple", "n. 沙果，一种小苹果");
    rebuild();
    // The candidate index holds the pieces of every text: CJK pairs and single
    // characters, three-letter pieces of ASCII runs case folded.
    const auto candidates = [this](const char *match) {
        QStringList words;
        for (const Row &row : query(QStringLiteral("SELECT w.word FROM word_fts_grams g JOIN word w ON w.id = g.rowid "
                                                   "WHERE word_fts_grams MATCH ? ORDER BY w.id"),
                                    {QString::fromUtf8(match)}))
            words << row.value(QStringLiteral("word")).toString();
        return words;
    };
    EXPECT_EQ(candidates("\"苹果\""),
              wordList({"apple pie", "apple", "applesauce", "Apple", "apple", "fruit", "crab apple"}));
    EXPECT_EQ(candidates("\"凤\""), wordList({"pineapple"}));
    EXPECT_EQ(candidates("\"ppl\" AND \"ple\""),
              wordList({"pineapple", "apple pie", "apple", "applesauce", "Apple", "apple", "crab apple"}));

    const QStringList withIndex = wordTexts(search(QStringLiteral("苹果")));
    const QStringList misspelt = wordTexts(search(QStringLiteral("ppl")));
    execute(QStringLiteral("DROP TABLE word_fts_grams"));
    EXPECT_EQ(wordTexts(search(QStringLiteral("苹果"))), withIndex);
    EXPECT_EQ(wordTexts(search(QStringLiteral("ppl"))), misspelt);
    EXPECT_EQ(withIndex, wordList({"Apple", "fruit", "applesauce", "apple pie", "crab apple"}));
    // All contain it: single words before phrases, then shorter first.
    EXPECT_EQ(misspelt, wordList({"Apple", "pineapple", "applesauce", "application", "apple pie", "crab apple"}));
}

class WordSearchCandidateTest : public WordSearchTest, public ::testing::WithParamInterface<QueryCase>
{
};

// The candidate index gives the words whose text, definition or translations
// hold every piece of the query, whatever the case, however often a piece
// repeats in a text and whichever of the three holds it.
TEST_P(WordSearchCandidateTest, GivesTheWordsHoldingEveryPieceOfTheQuery)
{
    addWord("banana", "n. 香蕉；香蕉树");
    addWord("BANANA split", "n. 香蕉船");
    addWord("bandana", "n. 大手帕；印花大手帕");
    const qint64 pear = addWord("pear", "n. 梨");
    const qint64 cabana = addWord("cabana", "n. 小屋");
    addWord("ananas", "n. 凤梨；菠萝 (pineapple)");
    addWord("Nana", "n. 奶奶 nana NANA");
    // Letters of two UTF-8 bytes and characters beyond the basic plane (four
    // bytes) end a run like any other character outside the pieces.
    addWord("fizz😀buzz", "n. 天真𠀀的 naïveté");
    execute(QStringLiteral("INSERT INTO word_definition (word_id, pos, tran_cn) VALUES (?, 'n.', '鸭梨')"), {pear});
    execute(QStringLiteral("INSERT INTO word_definition (word_id, pos, tran_cn) VALUES (?, 'n.', '海滨小屋')"),
            {cabana});
    rebuild();
    const QString match = WordSearchIndex::candidateMatch(QString::fromUtf8(GetParam().query));
    ASSERT_FALSE(match.isEmpty());
    QStringList words;
    for (const Row &row : query(QStringLiteral("SELECT w.word FROM word_fts_grams g JOIN word w ON w.id = g.rowid "
                                               "WHERE word_fts_grams MATCH ? ORDER BY w.id"),
                                {match}))
        words << row.value(QStringLiteral("word")).toString();
    EXPECT_EQ(words, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordSearchCandidateTest,
    ::testing::Values(QueryCase{"AsciiPiece", "ana",
                                wordList({"banana", "BANANA split", "bandana", "cabana", "ananas", "Nana"})},
                      QueryCase{"AsciiPiecesOfAnyCase", "ANAN", wordList({"banana", "BANANA split", "ananas", "Nana"})},
                      QueryCase{"AsciiPiecesOfAPhrase", "split", wordList({"BANANA split"})},
                      QueryCase{"AsciiPiecesOnlyInDefinition", "APPLE", wordList({"ananas"})},
                      QueryCase{"CjkPair", "香蕉", wordList({"banana", "BANANA split"})},
                      QueryCase{"CjkSingle", "蕉", wordList({"banana", "BANANA split"})},
                      QueryCase{"CjkSingleInTranslations", "梨", wordList({"pear", "ananas"})},
                      QueryCase{"CjkPairOnlyInTranslations", "鸭梨", wordList({"pear"})},
                      QueryCase{"CjkPairInDefinitionAndTranslations", "小屋", wordList({"cabana"})},
                      QueryCase{"CjkPairsOfALongerQuery", "大手帕", wordList({"bandana"})},
                      QueryCase{"CjkPairsNotSideBySide", "花手", {}},
                      QueryCase{"AsciiRunAfterACharacterBeyondTheBasicPlane", "buzz", wordList({"fizz😀buzz"})},
                      QueryCase{"AsciiRunsApartAcrossACharacterBeyondTheBasicPlane", "zzb", {}},
                      QueryCase{"AsciiRunsApartAcrossAnAccentedLetter", "ive", {}},
                      QueryCase{"CjkPairBeforeACharacterBeyondTheBasicPlane", "天真", wordList({"fizz😀buzz"})},
                      QueryCase{"CjkSinglesApartAcrossACharacterBeyondTheBasicPlane", "真的", {}}),
    [](const auto &info) { return std::string(info.param.name); });

class WordSearchWithoutPiecesTest : public WordSearchTest, public ::testing::WithParamInterface<QueryCase>
{
};

// A query the full-text step finds nothing for and that has no piece for the
// candidate index (letters in runs of one or two, symbols) is answered
// through the full-text index's whole tokens or the symbol pairs the texts
// hold, with the words the LIKE statement over every word gives.
TEST_P(WordSearchWithoutPiecesTest, GivesWhatTheScanGives)
{
    addFruit();
    addWord("rock 'n' roll", "n. 摇滚乐");
    addWord("so-and-so", "n. 某某人");
    addWord("AT&T", "n. 美国电话电报公司");
    addWord("50% off", "phr. 五折");
    addWord("etc.", "abbr. 等等 (et cetera)");
    const qint64 nab = addWord("nab", "v. 抓住");
    execute(QStringLiteral("INSERT INTO word_definition (word_id, pos, tran_cn) VALUES (?, 'v.', '逮住 (xab c d)')"),
            {nab});
    rebuild();
    const QString query = QString::fromUtf8(GetParam().query);
    EXPECT_EQ(wordTexts(search(query)), GetParam().expected);
    // Without the candidate index the LIKE statement reads every word.
    execute(QStringLiteral("DROP TABLE word_fts_grams"));
    EXPECT_EQ(wordTexts(search(query)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordSearchWithoutPiecesTest,
    ::testing::Values(QueryCase{"WholeTokenAndPrefix", "k 'n' r", wordList({"rock 'n' roll"})},
                      QueryCase{"OtherCase", "K 'N' R", wordList({"rock 'n' roll"})},
                      QueryCase{"TokenBetweenHyphens", "o-and-s", wordList({"so-and-so"})},
                      QueryCase{"PrefixAfterAmpersand", "t&t", wordList({"AT&T"})},
                      QueryCase{"PercentTakenLiterally", "0% o", wordList({"50% off"})},
                      QueryCase{"UnderscoreTakenLiterally", "0%_o", {}},
                      QueryCase{"TokensOnlyInTranslations", "ab c d", wordList({"nab"})},
                      QueryCase{"LettersOfSeveralWords", "a b c d e f g h", {}},
                      QueryCase{"SymbolPairNoTextHolds", "%%", {}},
                      QueryCase{"SymbolPairsTextsHold", ". (", {}},
                      QueryCase{"QuotesAndWildcards", "\"*%_[?\\ \"*%_[?\\ \"*%_[?\\", {}}),
    [](const auto &info) { return std::string(info.param.name); });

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
        EXPECT_EQ(wordTexts(search(QStringLiteral("ba"), limit)), expected) << "limit " << limit;
    }
}

// ----- kept answers of the prefixes that match many words -----

// Words of a and b whose definitions repeat a few of them, so the index's
// relevance orders words of equal length. With the bar lowered to a few
// matches, the rebuild keeps the answer of every prefix of the index's terms.
class WordSearchKeptTest : public WordSearchTest
{
protected:
    void SetUp() override
    {
        WordSearchTest::SetUp();
        WordSearchIndex::setHotPrefixMatchesForTests(4);
        const char *words[] = {"a",     "ab",    "abc", "able",   "about",  "above", "abroad", "absent", "abuse",
                               "act",   "actor", "add", "adjust", "adverb", "A bit", "a lot",  "an",     "ant",
                               "apple", "Apple", "art", "bad",    "bag",    "band",  "bank",   "bar",    "base",
                               "bat",   "be",    "bed", "bee",    "ban",    "Adj",   "2nd",    "24"};
        const char *definitions[] = {"adj. a bad act 词", "vt. 词 ab ad", "n. 词"};
        int i = 0;
        for (const char *word : words) {
            addWord(word, definitions[i % 3], i % 2 ? "CET4_3" : "GRE_2");
            ++i;
        }
        rebuild();
    }

    void TearDown() override
    {
        WordSearchIndex::setHotPrefixMatchesForTests(0);
        WordSearchTest::TearDown();
    }

    QStringList keptPrefixes()
    {
        QStringList prefixes;
        for (const Row &row :
             query(QStringLiteral("SELECT prefix FROM word_fts_top WHERE prefix <> '' ORDER BY prefix")))
            prefixes << row.value(QStringLiteral("prefix")).toString();
        return prefixes;
    }

    static QList<qint64> ids(const QList<Word> &words)
    {
        QList<qint64> out;
        for (const Word &word : words)
            out << word.id.value_or(-1);
        return out;
    }
};

TEST_F(WordSearchKeptTest, KeptAnswersGiveWhatTheSearchRanksAfresh)
{
    const QStringList kept = keptPrefixes();
    for (const char *prefix : {"a", "ab", "ad", "adj", "b", "ba", "n", "vt"})
        EXPECT_TRUE(kept.contains(QString::fromUtf8(prefix)))
            << prefix << " not kept: " << kept.join(u',').toStdString();
    const char *queries[] = {"a", "A", " ab ", "AB", "ad", "adj", "b", "ba", "n", "vt", "2", "24", "abc", "a b", "ap"};
    const int limits[] = {1, 3, 8, 50};
    QHash<QString, QList<qint64>> withKept;
    for (const char *text : queries) {
        for (const int limit : limits)
            withKept.insert(QString::fromUtf8(text) + u'/' + QString::number(limit),
                            ids(search(QString::fromUtf8(text), limit)));
    }
    execute(QStringLiteral("DELETE FROM word_fts_top"));
    for (const char *text : queries) {
        for (const int limit : limits) {
            EXPECT_EQ(withKept.value(QString::fromUtf8(text) + u'/' + QString::number(limit)),
                      ids(search(QString::fromUtf8(text), limit)))
                << "query \"" << text << "\", limit " << limit;
        }
    }
}

TEST_F(WordSearchKeptTest, KeptAnswerIsReadOnlyForTheIndexItWasWorkedOutOn)
{
    const QList<qint64> ranked = ids(search(QStringLiteral("b"), 3));
    ASSERT_EQ(ranked.size(), 3);
    // A kept answer, when it applies, is what the search gives.
    execute(QStringLiteral("UPDATE word_fts_top SET ids = ? WHERE prefix = 'b'"),
            {QStringLiteral("%1,%2,%3").arg(ranked[2]).arg(ranked[1]).arg(ranked[0])});
    EXPECT_EQ(ids(search(QStringLiteral("b"), 3)), (QList<qint64>{ranked[2], ranked[1], ranked[0]}));
    // Worked out on another index: ranked afresh.
    execute(QStringLiteral("UPDATE word_fts_top SET stamp = x'00'"));
    EXPECT_EQ(ids(search(QStringLiteral("b"), 3)), ranked);
}

TEST_F(WordSearchKeptTest, KeptAnswerWithAWordGoneSinceIsRankedAfresh)
{
    const QList<Word> before = search(QStringLiteral("ba"), 2);
    ASSERT_EQ(before.size(), 2);
    execute(QStringLiteral("DELETE FROM word WHERE id = ?"), {*before.first().id});
    const QList<Word> after = search(QStringLiteral("ba"), 2);
    EXPECT_FALSE(ids(after).contains(*before.first().id));
    execute(QStringLiteral("DELETE FROM word_fts_top"));
    EXPECT_EQ(ids(after), ids(search(QStringLiteral("ba"), 2)));
}

TEST_F(WordSearchKeptTest, EnsureKeepsTheAnswersOfAnIndexWithoutThem)
{
    execute(QStringLiteral("DROP TABLE word_fts_top"));
    WordSearch::instance().resetSearchStateForTests();
    await(WordSearch::instance().ensureFtsIndex());
    EXPECT_TRUE(keptPrefixes().contains(QStringLiteral("a")));
    // Kept for this index: the next start writes nothing.
    WordSearch::instance().resetSearchStateForTests();
    const qint64 before = await(db->scalar(QStringLiteral("SELECT total_changes()"))).toLongLong();
    await(WordSearch::instance().ensureFtsIndex());
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT total_changes()"))).toLongLong(), before);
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
        EXPECT_EQ(wordTexts(search(GetParam().query)), GetParam().expected);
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
    EXPECT_EQ(wordTexts(await(WordSearch::instance().findHomophones(right))), wordList({"Write", "rite"}));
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
    EXPECT_EQ(wordTexts(await(WordSearch::instance().findHomophones(tomato))), wordList({"tomahto", "tomatoe"}));
}

TEST_F(WordSearchTest, HomophonesStopAtEight)
{
    const qint64 first = addWord("aa", "n. 词", "CET4_3", {{QStringLiteral("us_phonetic"), QStringLiteral("ei")}});
    for (const char *word : {"ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "aj", "ak"})
        addWord(word, "n. 词", "CET4_3", {{QStringLiteral("us_phonetic"), QStringLiteral("ei")}});
    EXPECT_EQ(wordTexts(await(WordSearch::instance().findHomophones(first))),
              wordList({"ab", "ac", "ad", "ae", "af", "ag", "ah", "ai"}));
}

// ----- index upkeep -----

TEST_F(WordSearchTest, RebuildsRequestedTogetherLeaveOneEntryPerWord)
{
    addFruit();
    QList<QFuture<void>> rebuilds;
    for (int i = 0; i < 3; ++i)
        rebuilds << WordSearch::instance().rebuildFtsAfterImport();
    for (QFuture<void> &rebuild : rebuilds)
        await(rebuild);
    EXPECT_EQ(indexedIds(), wordIds());

    addWord("pear", "n. 梨");
    rebuilds = {WordSearch::instance().rebuildFtsAfterImport(), WordSearch::instance().rebuildFtsAfterImport()};
    for (QFuture<void> &rebuild : rebuilds)
        await(rebuild);
    EXPECT_EQ(indexedIds(), wordIds());
    EXPECT_EQ(wordTexts(search(QStringLiteral("pear"))), wordList({"pear"}));
}

TEST_F(WordSearchTest, EnsureFillsAnEmptyIndexOnce)
{
    addFruit();
    emptyIndex();
    await(WordSearch::instance().ensureFtsIndex());
    EXPECT_EQ(indexedIds(), wordIds());

    // Known filled now: a second call does not look again.
    emptyIndex();
    await(WordSearch::instance().ensureFtsIndex());
    EXPECT_TRUE(indexedIds().isEmpty());
}

// What the start-up check finds when the last start ended between an import
// and its rebuild (or the index was lost): it refills the index, so a later
// start need not rebuild after an import that wrote nothing.
enum class Spoil { WordAdded, WordAddedAndAnotherGone, Emptied, Missing };

struct UnwholeCase
{
    const char *name;
    Spoil spoil;
};

class WordSearchUnwholeTest : public WordSearchTest, public ::testing::WithParamInterface<UnwholeCase>
{
};

TEST_P(WordSearchUnwholeTest, EnsureRefillsAnIndexThatIsNotWhole)
{
    addFruit();
    rebuild();
    const Spoil spoil = GetParam().spoil;
    // As many words as entries then, but not the same ones.
    if (spoil == Spoil::WordAddedAndAnotherGone)
        execute(QStringLiteral("DELETE FROM word WHERE word = 'banana'"));
    addWord("pear", "n. 梨");
    if (spoil == Spoil::Emptied)
        emptyIndex();
    if (spoil == Spoil::Missing)
        execute(QStringLiteral("DROP TABLE word_fts"));
    // As at the next start: nothing is known about the indexes yet.
    WordSearch::instance().resetSearchStateForTests();
    await(WordSearch::instance().ensureFtsIndex());
    EXPECT_EQ(indexedIds(), wordIds());
    EXPECT_EQ(wordTexts(search(QStringLiteral("pear"))), wordList({"pear"}));
    EXPECT_EQ(wordTexts(search(QStringLiteral("pineapple"))), wordList({"pineapple"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, WordSearchUnwholeTest,
                         ::testing::Values(UnwholeCase{"WordAddedSince", Spoil::WordAdded},
                                           UnwholeCase{"WordAddedAndAnotherGone", Spoil::WordAddedAndAnotherGone},
                                           UnwholeCase{"Emptied", Spoil::Emptied},
                                           UnwholeCase{"Missing", Spoil::Missing}),
                         [](const auto &info) { return std::string(info.param.name); });

// Rows written on the database's own connection so far.
qint64 writesSoFar(const DatabasePtr &db)
{
    return await(db->scalar(QStringLiteral("SELECT total_changes()"))).toLongLong();
}

TEST_F(WordSearchTest, EnsureOnWholeIndexesOfAnEarlierRunWritesNothing)
{
    addFruit();
    rebuild();
    // As at the next start: nothing is known about the indexes yet.
    WordSearch::instance().resetSearchStateForTests();
    const qint64 before = writesSoFar(db);
    await(WordSearch::instance().ensureFtsIndex());
    EXPECT_EQ(writesSoFar(db), before);
    EXPECT_EQ(wordTexts(search(QStringLiteral("pineapple"))), wordList({"pineapple"}));
}

TEST_F(WordSearchTest, EnsureRefillsACandidateIndexThatMissesAWord)
{
    addFruit();
    rebuild();
    WordSearch::instance().resetSearchStateForTests();
    addWord("pear", "n. 鸭梨");
    const qint64 before = writesSoFar(db);
    await(WordSearch::instance().ensureFtsIndex());
    EXPECT_GT(writesSoFar(db), before);
    EXPECT_EQ(wordTexts(search(QStringLiteral("鸭梨"))), wordList({"pear"}));
}

// An index filled before it recorded the symbol pairs answers by scanning,
// and the start-up check fills it again.
TEST_F(WordSearchTest, EnsureRefillsACandidateIndexWithoutTheSymbolPairs)
{
    addFruit();
    addWord("50% off", "phr. 五折");
    rebuild();
    WordSearch::instance().resetSearchStateForTests();
    execute(QStringLiteral("DROP TABLE word_fts_grams"));
    execute(QStringLiteral("CREATE VIRTUAL TABLE word_fts_grams USING fts5(pieces, content='', detail='none', "
                           "tokenize='unicode61 remove_diacritics 0')"));
    execute(QStringLiteral("INSERT INTO word_fts_grams(rowid, pieces) SELECT id, 'xyz' FROM word"));
    EXPECT_EQ(wordTexts(search(QStringLiteral("0% o"))), wordList({"50% off"}));
    const qint64 before = writesSoFar(db);
    await(WordSearch::instance().ensureFtsIndex());
    EXPECT_GT(writesSoFar(db), before);
    EXPECT_EQ(query(QStringLiteral("SELECT rowid FROM word_fts_grams WHERE word_fts_grams MATCH 'symbolpairs1'"))
                  .size(),
              1);
    EXPECT_EQ(wordTexts(search(QStringLiteral("0% o"))), wordList({"50% off"}));
    EXPECT_EQ(wordTexts(search(QStringLiteral("apple"))), wordList({"Apple", "applesauce", "apple pie"}));
}

// The rebuild fills the candidate index beside the full-text index and
// copies it in; the start-up check fills it in place. Both give the same
// index, to the byte.
TEST_F(WordSearchTest, CandidateIndexFilledBesideIsTheOneFilledInPlace)
{
    const auto gramsTables = [this] {
        QList<Rows> tables;
        for (const char *table : {"data", "idx", "docsize", "config"})
            tables << query(QStringLiteral("SELECT * FROM word_fts_grams_%1 ORDER BY 1, 2").arg(QLatin1String(table)));
        return tables;
    };
    addFruit();
    rebuild();
    const qint64 pear = addWord("pear", "n. 鸭梨；梨子");
    execute(QStringLiteral("INSERT INTO word_definition (word_id, pos, tran_cn) VALUES (?, 'n.', '雪梨 pear')"),
            {pear});
    WordSearch::instance().resetSearchStateForTests();
    await(WordSearch::instance().ensureFtsIndex());
    const QList<Rows> inPlace = gramsTables();
    // An entry per word, and the one of the symbol pairs.
    ASSERT_EQ(inPlace.at(2).size(), wordIds().size() + 1);

    rebuild();
    EXPECT_EQ(gramsTables(), inPlace);
    EXPECT_EQ(wordTexts(search(QStringLiteral("雪梨"))), wordList({"pear"}));
}

TEST_F(WordSearchTest, EnsureWaitsForARunningRebuild)
{
    addFruit();
    emptyIndex();
    QFuture<void> rebuilding = WordSearch::instance().rebuildFtsAfterImport();
    QFuture<void> ensuring = WordSearch::instance().ensureFtsIndex();
    await(ensuring);
    EXPECT_TRUE(rebuilding.isFinished());
    EXPECT_EQ(indexedIds(), wordIds());
}

TEST_F(WordSearchTest, EnsureRecreatesAMissingIndexOnce)
{
    addFruit();
    execute(QStringLiteral("DROP TABLE word_fts"));
    await(WordSearch::instance().ensureFtsIndex());
    EXPECT_EQ(indexedIds(), wordIds());
    // Known whole now: a second call does not look again.
    emptyIndex();
    await(WordSearch::instance().ensureFtsIndex());
    EXPECT_TRUE(indexedIds().isEmpty());
}

// A rebuild writes both indexes whole in one transaction; afterwards the
// write-ahead log is back within its limit instead of keeping that size.
TEST_F(WordSearchTest, TheLogIsWithinItsLimitAfterARebuild)
{
    await(db->run([](SqlConnection &c) {
        c.transaction([&c] {
            for (int i = 0; i < 2000; ++i) {
                QStringList tokens;
                for (int k = 0; k < 200; ++k)
                    tokens << QStringLiteral("t%1x%2").arg(i).arg(k);
                c.execute(QStringLiteral("INSERT INTO word (word, definition, book_id, created_at) VALUES (?, ?, "
                                         "'CET4_3', 0)"),
                          {QStringLiteral("word%1").arg(i), tokens.join(u' ')});
            }
        });
    }));
    rebuild();
    EXPECT_LE(QFileInfo(db->path() + QStringLiteral("-wal")).size(), WriteAheadLog::sizeLimitBytes);
    EXPECT_EQ(indexedIds(), wordIds());
}

TEST_F(WordSearchTest, RebuildRecreatesAMissingIndex)
{
    addFruit();
    execute(QStringLiteral("DROP TABLE word_fts"));
    rebuild();
    EXPECT_EQ(indexedIds(), wordIds());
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
            const QStringList found = wordTexts(
                await(WordSearch::instance().searchAll(QString::fromUtf8(c.query), 50)));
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
