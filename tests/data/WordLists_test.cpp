/*
 * Tests the list readers of WordLists and a few WordCounts counters over tables filled through the
 * WordTablesTest fixture, whose addWord takes column overrides and whose texts helper gives a
 * list's words. The per-book list leaves out words with progress and, with de-duplication, words
 * whose text a lower book holds in any case. In the progress lists only a stored 1 sets a flag,
 * and the card and text column sets must agree with whole rows. Single-word lookups, failure on an
 * unreadable row and samples of unmastered words are covered too. The lists checked come back in
 * binary order of the word text.
 */
#include "WordTablesTest.h"

#include "data/WordCounts.h"
#include "data/WordLists.h"
#include "data/WordProgress.h"

#include <ostream>

namespace {

using WordListsTest = WordTablesTest;

// ----- word lists -----

TEST_F(WordListsTest, WordsByBookLeaveOutWordsWithProgress)
{
    // zebra, Zeal and apple have no progress; kept, known and done each have one flag set; other
    // is in another book.
    addWord(QStringLiteral("zebra"), QStringLiteral("CET4_3"));
    addWord(QStringLiteral("Zeal"), QStringLiteral("CET4_3"));
    addWord(QStringLiteral("apple"), QStringLiteral("CET4_3"));
    addWord(QStringLiteral("kept"), QStringLiteral("CET4_3"), {{QStringLiteral("is_in_wordbook"), 1}});
    addWord(QStringLiteral("known"), QStringLiteral("CET4_3"), {{QStringLiteral("is_remembered"), 1}});
    addWord(QStringLiteral("done"), QStringLiteral("CET4_3"), {{QStringLiteral("is_mastered"), 1}});
    addWord(QStringLiteral("other"), QStringLiteral("CET6_3"));

    // Binary order: capitals first.
    const QStringList expected{QStringLiteral("Zeal"), QStringLiteral("apple"), QStringLiteral("zebra")};
    // Zeal leads because 'Z' (0x5A) sorts before 'a' (0x61).
    EXPECT_EQ(texts(await(WordLists::getWordsByBook(QStringLiteral("CET4_3")))), expected);
    // With de-duplication the list is unchanged, as no lower book holds these words.
    EXPECT_EQ(texts(await(WordLists::getWordsByBook(QStringLiteral("CET4_3"), true))), expected);
}

// One ladder case: the book asked for and the texts its de-duplicated list must hold.
struct LadderCase
{
    const char *book;
    QStringList expected;
};

// Names a case by its book in gtest messages instead of printing its raw bytes.
void PrintTo(const LadderCase &c, std::ostream *os)
{
    *os << c.book;
}

// Runs the ladder test once for each LadderCase given below.
class WordListsLadderTest : public WordListsTest, public ::testing::WithParamInterface<LadderCase>
{
};

TEST_P(WordListsLadderTest, DedupLeavesOutWordsOfLowerBooks)
{
    // Lower books count whatever their progress; case does not matter.
    addWord(QStringLiteral("apple"), QStringLiteral("high_school"), {{QStringLiteral("is_mastered"), 1}});
    addWord(QStringLiteral("Apple"), QStringLiteral("primary_school"));
    addWord(QStringLiteral("cat"), QStringLiteral("primary_school"));
    addWord(QStringLiteral("Apple"), QStringLiteral("CET6_3"));
    addWord(QStringLiteral("abandon"), QStringLiteral("CET6_3"));
    // Letters outside ASCII compare without case too, in either direction.
    addWord(QStringLiteral("Éclair"), QStringLiteral("CET6_3"));
    addWord(QStringLiteral("éclair"), QStringLiteral("high_school"));
    addWord(QStringLiteral("naïve"), QStringLiteral("CET6_3"));
    addWord(QStringLiteral("NAÏVE"), QStringLiteral("middle_school"));
    addWord(QStringLiteral("abandon"), QStringLiteral("KaoYan_2"));
    addWord(QStringLiteral("ABANDON"), QStringLiteral("TOEFL_2"));
    addWord(QStringLiteral("zeal"), QStringLiteral("TOEFL_2"));
    addWord(QStringLiteral("ZEAL"), QStringLiteral("SAT_2"));
    addWord(QStringLiteral("ubiquity"), QStringLiteral("IELTS_2"));
    addWord(QStringLiteral("ubiquity"), QStringLiteral("SAT_2"));
    addWord(QStringLiteral("lacuna"), QStringLiteral("SAT_2"));
    addWord(QStringLiteral("obdurate"), QStringLiteral("GRE_2"));
    // Both cases of cat sit in all_slang, next to primary_school's cat; the all_slang case expects
    // to keep both.
    addWord(QStringLiteral("cat"), QStringLiteral("all_slang"));
    addWord(QStringLiteral("Cat"), QStringLiteral("all_slang"));

    // Every case builds the same store and reads only its own book's list.
    const LadderCase &c = GetParam();
    EXPECT_EQ(texts(await(WordLists::getWordsByBook(QString::fromLatin1(c.book), true))), c.expected);
}

// Traces: CET6_3 keeps only abandon, losing Apple, Éclair and naïve to the school books;
// KaoYan_2's only word, abandon, is also in CET6_3 and TOEFL_2 and goes; TOEFL_2 loses ABANDON but
// keeps zeal although SAT_2 has ZEAL; SAT_2 loses ZEAL and ubiquity, which TOEFL_2 and IELTS_2
// hold, and keeps lacuna; GRE_2 keeps obdurate; all_slang keeps both cats. The name generator
// turns each book id into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Ladder, WordListsLadderTest,
    ::testing::Values(LadderCase{"primary_school", {QStringLiteral("Apple"), QStringLiteral("cat")}},
                      LadderCase{"CET6_3", {QStringLiteral("abandon")}}, LadderCase{"KaoYan_2", {}},
                      LadderCase{"TOEFL_2", {QStringLiteral("zeal")}}, LadderCase{"SAT_2", {QStringLiteral("lacuna")}},
                      LadderCase{"GRE_2", {QStringLiteral("obdurate")}},
                      LadderCase{"all_slang", {QStringLiteral("Cat"), QStringLiteral("cat")}}),
    [](const ::testing::TestParamInfo<LadderCase> &info) { return std::string(info.param.book); });

TEST_F(WordListsTest, ProgressLists)
{
    addWord(QStringLiteral("b-remembered"), QStringLiteral("CET4_3"), {{QStringLiteral("is_remembered"), 1}});
    addWord(QStringLiteral("a-both"), QStringLiteral("CET4_3"),
            {{QStringLiteral("is_remembered"), 1}, {QStringLiteral("is_mastered"), 1}});
    addWord(QStringLiteral("c-wordbook"), QStringLiteral("CET6_3"), {{QStringLiteral("is_in_wordbook"), 1}});
    // Only 1 counts as set.
    addWord(QStringLiteral("d-two"), QStringLiteral("CET6_3"),
            {{QStringLiteral("is_remembered"), 2}, {QStringLiteral("is_in_wordbook"), 2}});

    // a-both is remembered too, yet only the mastered list holds it, so the remembered list leaves
    // out mastered words.
    EXPECT_EQ(texts(await(WordLists::getRememberedWords())), QStringList{QStringLiteral("b-remembered")});
    EXPECT_EQ(texts(await(WordLists::getMasteredWords())), QStringList{QStringLiteral("a-both")});
    EXPECT_EQ(texts(await(WordLists::getWordBookWords())), QStringList{QStringLiteral("c-wordbook")});
    // getAllWords ignores the flags and returns all four rows.
    EXPECT_EQ(texts(await(WordLists::getAllWords())).size(), 4);
    // Learned counts the two rows whose is_remembered is 1; d-two's 2 does not count.
    EXPECT_EQ(await(WordCounts::getLearnedCount()), 2);
    EXPECT_EQ(await(WordCounts::getMasteredCount()), 1);
}

// Lists read for a card leave out the detail text but must show the same
// word: every other column, and the parts of speech the detail would give.
TEST_F(WordListsTest, CardColumnsKeepEverythingButTheDetail)
{
    const QString detail = QStringLiteral(
        R"({"definitions":[{"pos":"n","tranCn":"苹果"},{"pos":"","tranCn":"[医] 苹果"},{"pos":"vt","tranCn":"摘"},)"
        R"({"pos":"n.","tranCn":"家伙"}],"phrases":[{"en":"apple pie","cn":"苹果馅饼"}]})");
    addWord(QStringLiteral("apple"), QStringLiteral("CET4_3"),
            {{QStringLiteral("detail_json"), detail},
             {QStringLiteral("us_phonetic"), QStringLiteral("ˈæpl")},
             {QStringLiteral("is_in_wordbook"), 1},
             {QStringLiteral("last_reviewed_at"), 1'700'000'000},
             {QStringLiteral("review_count"), 3}});
    // Detail that does not parse as JSON must not make the card and the whole row disagree.
    addWord(QStringLiteral("broken"), QStringLiteral("CET4_3"),
            {{QStringLiteral("detail_json"), QStringLiteral("{not json")}});
    // Here definitions is an object, not a list; the card must still give the same parts of speech
    // as the whole row.
    addWord(QStringLiteral("object"), QStringLiteral("CET4_3"),
            {{QStringLiteral("detail_json"), QStringLiteral(R"({"definitions":{"pos":"n","tranCn":"物体"}})")}});
    addWord(QStringLiteral("plain"), QStringLiteral("CET4_3"),
            {{QStringLiteral("uk_phonetic"), QStringLiteral("pleɪn")}});
    // A date stored as text: read the long way, as a whole row is.
    addWord(QStringLiteral("texted"), QStringLiteral("CET4_3"),
            {{QStringLiteral("created_at"), QStringLiteral("2024-01-02T03:04:05")},
             {QStringLiteral("detail_json"), QStringLiteral(R"({"definitions":[{"pos":"adj","tranCn":"有字的"}]})")}});
    // A part of speech deeper down, an empty one, and a detail that is a list.
    addWord(QStringLiteral("odd"), QStringLiteral("CET4_3"),
            {{QStringLiteral("detail_json"),
              QStringLiteral(
                  R"({"definitions":[{"pos":"adv","tranCn":"很","more":{"pos":"n"}},{"pos":"","tranCn":"三"}]})")}});
    addWord(QStringLiteral("listed"), QStringLiteral("CET4_3"),
            {{QStringLiteral("detail_json"), QStringLiteral(R"([{"definitions":[{"pos":"n"}]}])")}});

    // Both lists read the same rows, so once their texts match the loop can pair them by index.
    const QList<Word> whole = await(WordLists::getAllWords());
    const QList<Word> cards = await(WordLists::getAllWords(WordColumns::Card));
    ASSERT_EQ(texts(cards), texts(whole));
    for (qsizetype i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(whole[i].word.toStdString());
        EXPECT_EQ(cards[i].id, whole[i].id);
        EXPECT_EQ(cards[i].phonetic, whole[i].phonetic);
        EXPECT_EQ(cards[i].usPhonetic, whole[i].usPhonetic);
        EXPECT_EQ(cards[i].ukPhonetic, whole[i].ukPhonetic);
        EXPECT_EQ(cards[i].source, whole[i].source);
        EXPECT_EQ(cards[i].dataVersion, whole[i].dataVersion);
        EXPECT_EQ(cards[i].originalBookId, whole[i].originalBookId);
        EXPECT_EQ(cards[i].definition, whole[i].definition);
        EXPECT_EQ(cards[i].bookId, whole[i].bookId);
        EXPECT_EQ(cards[i].isInWordBook, whole[i].isInWordBook);
        EXPECT_EQ(cards[i].lastReviewedAt, whole[i].lastReviewedAt);
        EXPECT_EQ(cards[i].reviewCount, whole[i].reviewCount);
        EXPECT_EQ(cards[i].createdAt, whole[i].createdAt);
        // The card holds no detail, yet it must name the same parts of speech that the whole row's
        // parsed detail gives.
        EXPECT_EQ(cards[i].partOfSpeechChinese(), whole[i].partOfSpeechChinese());
        EXPECT_FALSE(cards[i].hasDetail);
        EXPECT_TRUE(cards[i].detail->isEmpty());
    }
    // apple sorts first; its definitions give n, an empty pos, vt and n., and the expected text
    // names the noun once and the transitive verb once, with nothing for the empty pos.
    EXPECT_EQ(cards.first().partOfSpeechChinese(), QStringLiteral("名词、及物动词"));
    // The whole row does parse the detail that the card leaves out.
    EXPECT_FALSE(whole.first().detail->isEmpty());

    // Each list hands the same rows either way.
    EXPECT_EQ(texts(await(WordLists::getWordBookWords(WordColumns::Card))), QStringList{QStringLiteral("apple")});
    // With de-duplication the card list keeps the same rows as the whole-row list.
    EXPECT_EQ(texts(await(WordLists::getWordsByBook(QStringLiteral("CET4_3"), true, WordColumns::Card))),
              texts(await(WordLists::getWordsByBook(QStringLiteral("CET4_3"), true))));
}

// Whole rows are read column by column; each word must be the one the row's
// map gives, whether the row takes the direct way or, holding a kind the
// table does not declare, the map's.
TEST_F(WordListsTest, WholeRowsReadByColumnAreTheWordsOfTheirMaps)
{
    const QString detail = QStringLiteral(
        R"({"definitions":[{"pos":"n","tranCn":"苹果"}],"sentences":[{"en":"An apple.","cn":"一个苹果。"}],)"
        R"("mnemonic":"ap + ple"})");
    // Fills nearly every column, with is_mastered 2 and source and original_book_id set.
    addWord(QStringLiteral("apple"), QStringLiteral("CET4_3"),
            {{QStringLiteral("detail_json"), detail},
             {QStringLiteral("us_phonetic"), QStringLiteral("ˈæpl")},
             {QStringLiteral("uk_phonetic"), QStringLiteral("ˈæpəl")},
             {QStringLiteral("is_in_wordbook"), 1},
             {QStringLiteral("is_mastered"), 2},
             {QStringLiteral("last_reviewed_at"), 1'700'000'000},
             {QStringLiteral("review_count"), 3},
             {QStringLiteral("memory_level"), 2},
             {QStringLiteral("data_version"), 4},
             {QStringLiteral("source"), QStringLiteral("custom")},
             {QStringLiteral("original_book_id"), QStringLiteral("CET6_3")}});
    addWord(QStringLiteral("broken"), QStringLiteral("CET4_3"),
            {{QStringLiteral("detail_json"), QStringLiteral("{not json")}});
    // Nulls in columns that other rows fill.
    addWord(QStringLiteral("bare"), QStringLiteral("CET4_3"),
            {{QStringLiteral("source"), QVariant()},
             {QStringLiteral("uk_phonetic"), QStringLiteral("beə")},
             {QStringLiteral("review_count"), QVariant()},
             {QStringLiteral("data_version"), QVariant()}});
    // Empty strings, as distinct from nulls.
    addWord(QStringLiteral("empty"), QStringLiteral("CET4_3"),
            {{QStringLiteral("detail_json"), QStringLiteral("")},
             {QStringLiteral("us_phonetic"), QStringLiteral("")},
             {QStringLiteral("uk_phonetic"), QStringLiteral("ˈemp")}});
    // Kinds the table does not declare: the map's way.
    addWord(QStringLiteral("texted"), QStringLiteral("CET4_3"),
            {{QStringLiteral("created_at"), QStringLiteral("2024-01-02T03:04:05")},
             {QStringLiteral("detail_json"), detail}});
    // An integer in book_id, which takes the map's way as well.
    addWord(QStringLiteral("numbered"), QStringLiteral("CET4_3"), {{QStringLiteral("book_id"), 7}});

    // The rows come back as apple, bare, broken, empty, numbered, texted.
    const QList<Word> words = await(WordLists::getAllWords());
    ASSERT_EQ(words.size(), 6);
    for (const Word &word : words) {
        SCOPED_TRACE(word.word.toStdString());
        // The expected word is built from the row's map by Word::fromMap, the other way a row can
        // be read.
        const Word expected = Word::fromMap(wordRow(*word.id));
        EXPECT_EQ(word.toMap(), expected.toMap());
        EXPECT_EQ(word.phonetic, expected.phonetic);
        EXPECT_EQ(word.createdAt, expected.createdAt);
        EXPECT_EQ(word.lastReviewedAt, expected.lastReviewedAt);
        EXPECT_EQ(word.detail->toJson(), expected.detail->toJson());
        EXPECT_EQ(word.detail->isEmpty(), expected.detail->isEmpty());
        // Whole rows always mark hasDetail, even when the detail is broken, empty or absent.
        EXPECT_TRUE(word.hasDetail);
    }
    // words.first() is apple, whose detail gives the first definition.
    EXPECT_EQ(words.first().detail->definitions.value(0).tranCn, QStringLiteral("苹果"));
}

// Lists read as texts hold the same rows in the same order, with only id,
// word and definition filled in.
TEST_F(WordListsTest, TextColumnsGiveTheSameRowsWithIdWordAndDefinition)
{
    addWord(QStringLiteral("b-remembered"), QStringLiteral("CET4_3"), {{QStringLiteral("is_remembered"), 1}});
    addWord(QStringLiteral("a-both"), QStringLiteral("CET4_3"),
            {{QStringLiteral("is_remembered"), 1}, {QStringLiteral("is_mastered"), 1}});
    addWord(QStringLiteral("c-wordbook"), QStringLiteral("CET6_3"),
            {{QStringLiteral("is_in_wordbook"), 1},
             {QStringLiteral("detail_json"), QStringLiteral(R"({"definitions":[{"pos":"n","tranCn":"书"}]})")}});
    // e-plain is added before d-plain, so the expected order comes from the text, not from the
    // order of insertion.
    addWord(QStringLiteral("e-plain"), QStringLiteral("CET4_3"));
    addWord(QStringLiteral("d-plain"), QStringLiteral("CET4_3"));

    const auto same = [](const QList<Word> &light, const QList<Word> &whole) {
        ASSERT_EQ(texts(light), texts(whole));
        for (qsizetype i = 0; i < light.size(); ++i) {
            SCOPED_TRACE(whole[i].word.toStdString());
            EXPECT_EQ(light[i].id, whole[i].id);
            EXPECT_EQ(light[i].definition, whole[i].definition);
            EXPECT_FALSE(light[i].hasDetail);
            // Text columns leave isInWordBook unset even for c-wordbook, which has it set.
            EXPECT_FALSE(light[i].isInWordBook);
        }
    };
    same(await(WordLists::getWordBookWords(WordColumns::Text)), await(WordLists::getWordBookWords()));
    same(await(WordLists::getMasteredWords(WordColumns::Text)), await(WordLists::getMasteredWords()));
    same(await(WordLists::getRememberedWords(WordColumns::Text)), await(WordLists::getRememberedWords()));
    same(await(WordLists::getWordsByBook(QStringLiteral("CET4_3"), false, WordColumns::Text)),
         await(WordLists::getWordsByBook(QStringLiteral("CET4_3"))));
    same(await(WordLists::getAllWords(WordColumns::Text)), await(WordLists::getAllWords()));
    // The book's text list holds only d-plain and e-plain, since b-remembered and a-both have
    // progress.
    EXPECT_EQ(texts(await(WordLists::getWordsByBook(QStringLiteral("CET4_3"), false, WordColumns::Text))),
              QStringList({QStringLiteral("d-plain"), QStringLiteral("e-plain")}));

    // Several lists from one pass give what each list gives on its own; only
    // a stored 1 or 0 counts, as in the lists' own statements.
    addWord(QStringLiteral("f-two"), QStringLiteral("CET4_3"),
            {{QStringLiteral("is_remembered"), 2}, {QStringLiteral("is_in_wordbook"), 2}});
    // f-two's flags of 2 count as unset, so it belongs in CET4_3's book list and in no flag list,
    // both in the single calls and in the combined pass.
    const auto sameTexts = [](const QList<WordText> &light, const QList<Word> &whole) {
        ASSERT_EQ(texts(light), texts(whole));
        for (qsizetype i = 0; i < light.size(); ++i) {
            SCOPED_TRACE(whole[i].word.toStdString());
            EXPECT_EQ(light[i].id, whole[i].id);
            EXPECT_EQ(light[i].definition, whole[i].definition);
        }
    };
    using Spec = WordLists::WordListSpec;
    // Seven specs, with CET4_3 asked twice, give seven lists in the asked order.
    const QList<QList<WordText>> lists = await(
        WordLists::getWordTextsOfLists({{Spec::Kind::Book, QStringLiteral("CET4_3")},
                                        {Spec::Kind::WordBook, {}},
                                        {Spec::Kind::Remembered, {}},
                                        {Spec::Kind::Mastered, {}},
                                        {Spec::Kind::All, {}},
                                        {Spec::Kind::Book, QStringLiteral("CET6_3")},
                                        {Spec::Kind::Book, QStringLiteral("CET4_3")}}));
    ASSERT_EQ(lists.size(), 7);
    sameTexts(lists[0], await(WordLists::getWordsByBook(QStringLiteral("CET4_3"))));
    sameTexts(lists[1], await(WordLists::getWordBookWords()));
    sameTexts(lists[2], await(WordLists::getRememberedWords()));
    sameTexts(lists[3], await(WordLists::getMasteredWords()));
    sameTexts(lists[4], await(WordLists::getAllWords()));
    sameTexts(lists[5], await(WordLists::getWordsByBook(QStringLiteral("CET6_3"))));
    sameTexts(lists[6], await(WordLists::getWordsByBook(QStringLiteral("CET4_3"))));
    // CET6_3's only word, c-wordbook, is in the word book, so its book list is empty.
    EXPECT_TRUE(lists[5].isEmpty());
    // No specs give no lists.
    EXPECT_TRUE(await(WordLists::getWordTextsOfLists({})).isEmpty());
}

// The light list of every word carries each row's own id, word and
// definition, with progress or without, an empty definition included.
TEST_F(WordListsTest, TheLightListOfEveryWordHoldsIdWordAndDefinition)
{
    const qint64 mastered = insertWord(QStringLiteral("cherry"), QStringLiteral("n. 樱桃"), QStringLiteral("CET6_3"),
                                       {{QStringLiteral("is_mastered"), 1}, {QStringLiteral("is_remembered"), 1}});
    const qint64 plain = insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"),
                                    {{QStringLiteral("us_phonetic"), QStringLiteral("ˈæpl")}});
    const qint64 bare = insertWord(QStringLiteral("banana"), QStringLiteral(""), QStringLiteral("CET4_3"));
    // The same text in a second book is a row of its own.
    const qint64 again = insertWord(QStringLiteral("apple"), QStringLiteral("苹果（初中）"),
                                    QStringLiteral("middle_school"), {{QStringLiteral("is_in_wordbook"), 1}});
    using Spec = WordLists::WordListSpec;
    // Only the All kind is asked, so one list comes back holding all four rows.
    const QList<QList<WordText>> lists = await(WordLists::getWordTextsOfLists({{Spec::Kind::All, {}}}));
    ASSERT_EQ(lists.size(), 1);
    const QList<WordText> &all = lists.first();
    ASSERT_EQ(all.size(), 4);
    // Ordered by word; rows of one text keep their stored order.
    EXPECT_EQ(texts(all), QStringList({"apple", "apple", "banana", "cherry"}));
    // plain was inserted before again, so it leads the two apple rows; banana's empty definition
    // is expected as a null QString, which compares equal to an empty one in Qt.
    const QList<std::pair<qint64, QString>> expected{{plain, QStringLiteral("n. 苹果")},
                                                     {again, QStringLiteral("苹果（初中）")},
                                                     {bare, QString()},
                                                     {mastered, QStringLiteral("n. 樱桃")}};
    for (qsizetype i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].id, expected[i].first);
        EXPECT_EQ(all[i].definition, expected[i].second);
    }
}

// ----- single words -----

TEST_F(WordListsTest, WordByTextIgnoresCaseAndTakesLowestId)
{
    addWord(QStringLiteral("pear"), QStringLiteral("CET4_3"));
    // first has the lowest id of the three apple rows, even though its book is CET6_3 and a
    // primary_school Apple follows it.
    const qint64 first = addWord(QStringLiteral("apple"), QStringLiteral("CET6_3"));
    addWord(QStringLiteral("Apple"), QStringLiteral("primary_school"));
    addWord(QStringLiteral("apple"), QStringLiteral("CET4_3"));

    const std::optional<Word> found = await(WordLists::getWordByText(QStringLiteral("APPLE")));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, first);
    EXPECT_EQ(found->bookId, QStringLiteral("CET6_3"));
    // No prefix match: appl finds nothing.
    EXPECT_FALSE(await(WordLists::getWordByText(QStringLiteral("appl"))));
    // An unknown id gives an empty optional.
    EXPECT_FALSE(await(WordLists::getWordById(999)));
    EXPECT_EQ(await(WordLists::getWordById(first))->word, QStringLiteral("apple"));
}

TEST_F(WordListsTest, EmptyTables)
{
    EXPECT_TRUE(await(WordLists::getAllWords()).isEmpty());
    // A de-duplicated book list on empty tables is empty too.
    EXPECT_TRUE(await(WordLists::getWordsByBook(QStringLiteral("CET6_3"), true)).isEmpty());
}

TEST_F(WordListsTest, UnreadableRowFailsTheList)
{
    addWord(QStringLiteral("fine"), QStringLiteral("CET4_3"));
    // review_count holds the text many; the test expects the whole list to fail with a non-empty
    // message rather than skip that row.
    addWord(QStringLiteral("broken"), QStringLiteral("CET4_3"),
            {{QStringLiteral("review_count"), QStringLiteral("many")}});
    EXPECT_FALSE(failureOf(WordLists::getAllWords()).isEmpty());
}

// The study page shows a sample of every word not mastered while the whole
// list loads: its count must be the list's, and its words ones the list holds.
TEST_F(WordListsTest, SampleOfUnmasteredWordsCountsAsTheListReadsTheFlag)
{
    addWord(QStringLiteral("delta"), QStringLiteral("CET4_3"));
    addWord(QStringLiteral("Alpha"), QStringLiteral("CET4_3"));
    // charlie's 2 and echo's null both count as not mastered; only bravo's 1 does, so the total is
    // 4.
    addWord(QStringLiteral("charlie"), QStringLiteral("CET6_3"), {{QStringLiteral("is_mastered"), 2}});
    addWord(QStringLiteral("bravo"), QStringLiteral("CET6_3"), {{QStringLiteral("is_mastered"), 1}});
    addWord(QStringLiteral("echo"), QStringLiteral("CET6_3"), {{QStringLiteral("is_mastered"), QVariant()}});

    // With true the sample takes the first words in binary order: Alpha, then charlie, since bravo
    // is mastered.
    const WordSample first = await(WordLists::sampleUnmasteredWords(2, true));
    EXPECT_EQ(first.total, 4);
    EXPECT_EQ(texts(first.words), (QStringList{QStringLiteral("Alpha"), QStringLiteral("charlie")}));
    EXPECT_FALSE(first.words.first().hasDetail);

    // Asking for 10 of 4 gives all four in some order, hence the sort.
    const WordSample random = await(WordLists::sampleUnmasteredWords(10, false));
    EXPECT_EQ(random.total, 4);
    QStringList drawn = texts(random.words);
    drawn.sort(Qt::CaseInsensitive);
    EXPECT_EQ(drawn,
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("charlie"), QStringLiteral("delta"),
                           QStringLiteral("echo")}));

    // A count of zero or below gives no words.
    EXPECT_TRUE(await(WordLists::sampleUnmasteredWords(0, false)).words.isEmpty());
    EXPECT_TRUE(await(WordLists::sampleUnmasteredWords(-3, true)).words.isEmpty());
}

// A large store draws its random sample instead of ordering every id: the
// words are distinct, none mastered, in the order the list reads them, and
// not the same every time; a store whose ids have a gap gets the same from
// the statement that orders every id.
TEST_F(WordListsTest, ALargeStoreDrawsARandomSampleOfUnmasteredWords)
{
    QList<qint64> ids;
    // 120 words: i % 6 == 0 marks 20 of them mastered, while i == 7 (null) and i == 11 (2) stay
    // unmastered, which leaves 100.
    for (int i = 0; i < 120; ++i) {
        QVariantMap flags;
        if (i % 6 == 0)
            flags.insert(QStringLiteral("is_mastered"), 1);
        else if (i == 7)
            flags.insert(QStringLiteral("is_mastered"), QVariant());
        else if (i == 11)
            flags.insert(QStringLiteral("is_mastered"), 2);
        // Texts are (i * 37) % 120 padded to three digits; 37 shares no factor with 120, so each
        // of w000 to w119 is used once and the id order differs from the text order, while the
        // padding makes binary order numeric.
        ids << addWord(QStringLiteral("w%1").arg((i * 37) % 120, 3, 10, QLatin1Char('0')), QStringLiteral("CET4_3"),
                       flags);
    }
    for (const bool gap : {false, true}) {
        SCOPED_TRACE(gap);
        if (gap)
            execute(QStringLiteral("DELETE FROM word WHERE id = ?"), {ids.at(50)});
        // The deleted ids.at(50) has 50 % 6 == 2, an unmastered word, so the count drops to 99.
        const int unmastered = gap ? 99 : 100;
        QSet<QString> seen;
        for (int round = 0; round < 6; ++round) {
            const WordSample sample = await(WordLists::sampleUnmasteredWords(20, false));
            EXPECT_EQ(sample.total, unmastered);
            ASSERT_EQ(sample.words.size(), 20);
            QStringList texts;
            for (const Word &word : sample.words) {
                EXPECT_FALSE(word.isMastered) << qPrintable(word.word);
                texts << word.word;
                seen.insert(word.word);
            }
            // Each sample must come in the list's reading order, here the binary order of the
            // texts.
            QStringList sorted = texts;
            sorted.sort();
            EXPECT_EQ(texts, sorted);
            // Twenty distinct texts: no word is drawn twice.
            EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), 20);
        }
        // Six rounds of 20 that see more than 20 texts show the draw is not the same each time.
        EXPECT_GT(seen.size(), 20);
    }
}

} // namespace
