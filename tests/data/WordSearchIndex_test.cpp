#include "data/WordSearch.h"
#include "data/WordSearchIndex.h"
#include "data/WordSearchTest.h"
#include "data/WriteAheadLog.h"
#include "support/TestDatabase.h"

#include <QFileInfo>
#include <QHash>

#include <gtest/gtest.h>

// The search indexes: the candidate index the LIKE search narrows through,
// the kept answers of the hottest prefixes, and the rebuilds and start-up
// checks that keep both in step with table word.

namespace {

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

    const QStringList withIndex = texts(search(QStringLiteral("苹果")));
    const QStringList misspelt = texts(search(QStringLiteral("ppl")));
    execute(QStringLiteral("DROP TABLE word_fts_grams"));
    EXPECT_EQ(texts(search(QStringLiteral("苹果"))), withIndex);
    EXPECT_EQ(texts(search(QStringLiteral("ppl"))), misspelt);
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
    EXPECT_EQ(texts(search(query)), GetParam().expected);
    // Without the candidate index the LIKE statement reads every word.
    execute(QStringLiteral("DROP TABLE word_fts_grams"));
    EXPECT_EQ(texts(search(query)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WordSearchWithoutPiecesTest,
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

// Answers kept by an earlier release: its first hundred hits before merging
// (marked with no layout), or merged answers kept only for the prefixes of
// 400 matches and more. The search does not read them, and the start-up
// check works the answers out again, once.
struct EarlierLayoutCase
{
    const char *name;
    const char *layout;
};

class WordSearchEarlierLayoutTest : public WordSearchKeptTest, public ::testing::WithParamInterface<EarlierLayoutCase>
{
};

TEST_P(WordSearchEarlierLayoutTest, AnswersKeptInAnEarlierLayoutAreWorkedOutAgainOnce)
{
    const QList<qint64> ranked = ids(search(QStringLiteral("b"), 3));
    ASSERT_EQ(ranked.size(), 3);
    ASSERT_TRUE(keptPrefixes().contains(QStringLiteral("ba")));
    const QString earlier = QStringLiteral("%1,%2,%3").arg(ranked[2]).arg(ranked[1]).arg(ranked[0]);
    execute(QStringLiteral("UPDATE word_fts_top SET ids = ? WHERE prefix = 'b'"), {earlier});
    // A prefix under the earlier bar was not kept.
    execute(QStringLiteral("DELETE FROM word_fts_top WHERE prefix = 'ba'"));
    execute(QStringLiteral("UPDATE word_fts_top SET ids = ? WHERE prefix = ''"),
            {QString::fromUtf8(GetParam().layout)});
    EXPECT_EQ(ids(search(QStringLiteral("b"), 3)), ranked);

    WordSearch::instance().resetSearchStateForTests();
    await(WordSearch::instance().ensureFtsIndex());
    const QString kept = scalar(QStringLiteral("SELECT ids FROM word_fts_top WHERE prefix = 'b'")).toString();
    EXPECT_TRUE(kept.startsWith(QStringLiteral("%1,%2,%3,").arg(ranked[0]).arg(ranked[1]).arg(ranked[2])))
        << kept.toStdString();
    EXPECT_TRUE(keptPrefixes().contains(QStringLiteral("ba")));
    EXPECT_EQ(ids(search(QStringLiteral("b"), 3)), ranked);

    // Worked out for this layout: the next start writes nothing.
    WordSearch::instance().resetSearchStateForTests();
    const qint64 before = await(db->scalar(QStringLiteral("SELECT total_changes()"))).toLongLong();
    await(WordSearch::instance().ensureFtsIndex());
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT total_changes()"))).toLongLong(), before);
    EXPECT_EQ(ids(search(QStringLiteral("b"), 3)), ranked);
}

INSTANTIATE_TEST_SUITE_P(Layouts, WordSearchEarlierLayoutTest,
                         ::testing::Values(EarlierLayoutCase{"FirstHundredHitsUnmerged", ""},
                                           EarlierLayoutCase{"MergedFromFourHundredMatches", "words-merged-50"}),
                         [](const auto &info) { return std::string(info.param.name); });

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
    EXPECT_EQ(texts(search(QStringLiteral("pear"))), wordList({"pear"}));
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
    EXPECT_EQ(texts(search(QStringLiteral("pear"))), wordList({"pear"}));
    EXPECT_EQ(texts(search(QStringLiteral("pineapple"))), wordList({"pineapple"}));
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
    EXPECT_EQ(texts(search(QStringLiteral("pineapple"))), wordList({"pineapple"}));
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
    EXPECT_EQ(texts(search(QStringLiteral("鸭梨"))), wordList({"pear"}));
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
    EXPECT_EQ(texts(search(QStringLiteral("0% o"))), wordList({"50% off"}));
    const qint64 before = writesSoFar(db);
    await(WordSearch::instance().ensureFtsIndex());
    EXPECT_GT(writesSoFar(db), before);
    EXPECT_EQ(
        query(QStringLiteral("SELECT rowid FROM word_fts_grams WHERE word_fts_grams MATCH 'symbolpairs1'")).size(), 1);
    EXPECT_EQ(texts(search(QStringLiteral("0% o"))), wordList({"50% off"}));
    EXPECT_EQ(texts(search(QStringLiteral("apple"))), wordList({"Apple", "applesauce", "apple pie"}));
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
    EXPECT_EQ(texts(search(QStringLiteral("雪梨"))), wordList({"pear"}));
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

} // namespace
