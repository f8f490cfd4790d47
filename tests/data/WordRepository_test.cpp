/*
 * Tests WordRepository against a test database, covering word lists and their light variants,
 * single-word lookups, counts, progress actions, review records, daily counters, check-ins and the
 * rows read for sync. The WordRepositoryTest fixture adds word rows through insertWord and reads
 * raw rows back with wordRow. It also holds a FakeClock whose time the repository sees as now, so
 * due dates, day keys and streaks follow the clock and not the machine. Each call returns a
 * QFuture that is either awaited or, when the test expects it to fail with an SqlError, passed to
 * failureOf. Calendar-day tests switch the local zone with ScopedTimeZone and skip themselves when
 * the zone data is missing.
 */
#include "core/Preferences.h"
#include "data/WordRepository.h"
#include "support/FakeClock.h"
#include "support/ScopedTimeZone.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Collects the text of each Word in list order, so that whole lists can be compared as one
// QStringList.
QStringList texts(const QList<Word> &words)
{
    QStringList out;
    for (const Word &word : words)
        out << word.word;
    return out;
}

// Does the same for light WordText entries, so a text list and a full list compare directly.
QStringList texts(const QList<WordText> &words)
{
    QStringList out;
    for (const WordText &word : words)
        out << word.word;
    return out;
}

// The message a failed future carries; empty when it succeeded.
template <typename T> QString failureOf(QFuture<T> future)
{
    // Waits until the future is finished, then lets waitForFinished or result rethrow any failure
    // the future carries. Only an SqlError is caught and turned into its message; a future that
    // succeeded falls through to an empty string.
    EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }));
    try {
        future.waitForFinished();
        // result() is only taken for non-void futures, since a QFuture<void> has no result to
        // read.
        if constexpr (!std::is_void_v<T>)
            future.result();
    } catch (const SqlError &error) {
        return error.message();
    }
    return {};
}

// Fixture for every test here, built on DatabaseTest, whose insertWord, query and execute it uses
// to set rows up directly in the tables.
class WordRepositoryTest : public DatabaseTest
{
protected:
    // Adds a word row as the importer would, with optional extra columns.
    qint64 addWord(const QString &text, const QString &book, const QVariantMap &extra = {})
    {
        // Every row gets the same definition text, so rows differ only by word, book and the extra
        // columns.
        return insertWord(text, QStringLiteral("释义"), book, extra);
    }

    // Returns the first matching row, or an empty Row when the id matches none, because value(0)
    // on an empty list gives a default.
    Row wordRow(qint64 id) { return query(QStringLiteral("SELECT * FROM word WHERE id = ?"), {id}).value(0); }

    // Builds a QDateTime in local time, so under ScopedTimeZone the same call names a wall-clock
    // time in that zone.
    static QDateTime local(int y, int m, int d, int h, int min, int s = 0)
    {
        return QDateTime(QDate(y, m, d), QTime(h, min, s));
    }

    // Tests move this clock with set and advance calls; due dates, day keys and streaks follow it.
    FakeClock clock;
    // A reference to the one shared instance, not an object built per test.
    WordRepository &repo = WordRepository::instance();
};

// ----- word lists -----

TEST_F(WordRepositoryTest, WordsByBookLeaveOutWordsWithProgress)
{
    addWord(QStringLiteral("zebra"), QStringLiteral("CET4_3"));
    addWord(QStringLiteral("Zeal"), QStringLiteral("CET4_3"));
    addWord(QStringLiteral("apple"), QStringLiteral("CET4_3"));
    addWord(QStringLiteral("kept"), QStringLiteral("CET4_3"), {{QStringLiteral("is_in_wordbook"), 1}});
    addWord(QStringLiteral("known"), QStringLiteral("CET4_3"), {{QStringLiteral("is_remembered"), 1}});
    addWord(QStringLiteral("done"), QStringLiteral("CET4_3"), {{QStringLiteral("is_mastered"), 1}});
    addWord(QStringLiteral("other"), QStringLiteral("CET6_3"));

    // Binary order: capitals first.
    const QStringList expected{QStringLiteral("Zeal"), QStringLiteral("apple"), QStringLiteral("zebra")};
    // kept, known and done drop out because each has one progress flag set, and other belongs to
    // CET6_3.
    EXPECT_EQ(texts(await(repo.getWordsByBook(QStringLiteral("CET4_3")))), expected);
    // With dedup on the list is the same, since no lower book holds any of these words.
    EXPECT_EQ(texts(await(repo.getWordsByBook(QStringLiteral("CET4_3"), true))), expected);
}

// One ladder case: the book listed with dedup on, and the word texts expected in binary order.
struct LadderCase
{
    const char *book;
    QStringList expected;
};

// Lets gtest print a case by its book name in failure messages.
void PrintTo(const LadderCase &c, std::ostream *os)
{
    *os << c.book;
}

// Parameterized form of the fixture; each instance gets its own run of the fixture and one
// LadderCase.
class WordRepositoryLadderTest : public WordRepositoryTest, public ::testing::WithParamInterface<LadderCase>
{
};

TEST_P(WordRepositoryLadderTest, DedupLeavesOutWordsOfLowerBooks)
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
    addWord(QStringLiteral("cat"), QStringLiteral("all_slang"));
    addWord(QStringLiteral("Cat"), QStringLiteral("all_slang"));

    const LadderCase &c = GetParam();
    // With dedup on, a word drops out when a lower book on the ladder holds the same text in any
    // letter case, whatever that word's progress.
    EXPECT_EQ(texts(await(repo.getWordsByBook(QString::fromLatin1(c.book), true))), c.expected);
}

// From the expectations: CET6_3 loses Apple, Éclair and naïve to primary, high and middle school,
// and KaoYan_2 loses abandon to CET6_3. TOEFL_2 loses ABANDON, and SAT_2 loses ZEAL to TOEFL_2 and
// ubiquity to IELTS_2. all_slang keeps both Cat and cat although primary_school holds cat. Each
// generated test is named after its book.
INSTANTIATE_TEST_SUITE_P(
    Ladder, WordRepositoryLadderTest,
    ::testing::Values(LadderCase{"primary_school", {QStringLiteral("Apple"), QStringLiteral("cat")}},
                      LadderCase{"CET6_3", {QStringLiteral("abandon")}}, LadderCase{"KaoYan_2", {}},
                      LadderCase{"TOEFL_2", {QStringLiteral("zeal")}}, LadderCase{"SAT_2", {QStringLiteral("lacuna")}},
                      LadderCase{"GRE_2", {QStringLiteral("obdurate")}},
                      LadderCase{"all_slang", {QStringLiteral("Cat"), QStringLiteral("cat")}}),
    [](const ::testing::TestParamInfo<LadderCase> &info) { return std::string(info.param.book); });

TEST_F(WordRepositoryTest, ProgressLists)
{
    addWord(QStringLiteral("b-remembered"), QStringLiteral("CET4_3"), {{QStringLiteral("is_remembered"), 1}});
    addWord(QStringLiteral("a-both"), QStringLiteral("CET4_3"),
            {{QStringLiteral("is_remembered"), 1}, {QStringLiteral("is_mastered"), 1}});
    addWord(QStringLiteral("c-wordbook"), QStringLiteral("CET6_3"), {{QStringLiteral("is_in_wordbook"), 1}});
    // Only 1 counts as set.
    addWord(QStringLiteral("d-two"), QStringLiteral("CET6_3"),
            {{QStringLiteral("is_remembered"), 2}, {QStringLiteral("is_in_wordbook"), 2}});

    // a-both is remembered as well as mastered, yet it is only in the mastered list. d-two, with 2
    // in both flags, is in none of the lists.
    EXPECT_EQ(texts(await(repo.getRememberedWords())), QStringList{QStringLiteral("b-remembered")});
    EXPECT_EQ(texts(await(repo.getMasteredWords())), QStringList{QStringLiteral("a-both")});
    EXPECT_EQ(texts(await(repo.getWordBookWords())), QStringList{QStringLiteral("c-wordbook")});
    EXPECT_EQ(texts(await(repo.getAllWords())).size(), 4);
    // The learned count is the two rows with is_remembered = 1, mastered or not; the mastered
    // count is a-both alone.
    EXPECT_EQ(await(repo.getLearnedCount()), 2);
    EXPECT_EQ(await(repo.getMasteredCount()), 1);
}

// Lists read for a card leave out the detail text but must show the same
// word: every other column, and the parts of speech the detail would give.
TEST_F(WordRepositoryTest, CardColumnsKeepEverythingButTheDetail)
{
    const QString detail = QStringLiteral(
        R"({"definitions":[{"pos":"n","tranCn":"苹果"},{"pos":"","tranCn":"[医] 苹果"},{"pos":"vt","tranCn":"摘"},)"
        R"({"pos":"n.","tranCn":"家伙"}],"phrases":[{"en":"apple pie","cn":"苹果馅饼"}]})");
    // The first row fills many columns, so each card field is compared against a value that is not
    // a default.
    addWord(QStringLiteral("apple"), QStringLiteral("CET4_3"),
            {{QStringLiteral("detail_json"), detail},
             {QStringLiteral("us_phonetic"), QStringLiteral("ˈæpl")},
             {QStringLiteral("is_in_wordbook"), 1},
             {QStringLiteral("last_reviewed_at"), 1'700'000'000},
             {QStringLiteral("review_count"), 3}});
    // broken, object and plain give detail that cannot be parsed, definitions that are not a list,
    // and no detail at all; card reading must match whole reading for each.
    addWord(QStringLiteral("broken"), QStringLiteral("CET4_3"),
            {{QStringLiteral("detail_json"), QStringLiteral("{not json")}});
    addWord(QStringLiteral("object"), QStringLiteral("CET4_3"),
            {{QStringLiteral("detail_json"), QStringLiteral(R"({"definitions":{"pos":"n","tranCn":"物体"}})")}});
    addWord(QStringLiteral("plain"), QStringLiteral("CET4_3"),
            {{QStringLiteral("uk_phonetic"), QStringLiteral("pleɪn")}});
    // A date stored as text: read the long way, as a whole row is.
    addWord(QStringLiteral("texted"), QStringLiteral("CET4_3"),
            {{QStringLiteral("created_at"), QStringLiteral("2024-01-02T03:04:05")},
             {QStringLiteral("detail_json"), QStringLiteral(R"({"definitions":[{"pos":"adj","tranCn":"有字的"}]})")}});

    const QList<Word> whole = await(repo.getAllWords());
    const QList<Word> cards = await(repo.getAllWords(WordColumns::Card));
    ASSERT_EQ(texts(cards), texts(whole));
    // Both reads return the words in the same order, as checked above, so index i names the same
    // word in each list.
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
        // A card read gives the same part-of-speech text a parsed detail would, although the card
        // Word holds no detail.
        EXPECT_EQ(cards[i].partOfSpeechChinese(), whole[i].partOfSpeechChinese());
        EXPECT_FALSE(cards[i].hasDetail);
        EXPECT_TRUE(cards[i].detail->isEmpty());
    }
    // apple's four definitions give just two joined names here.
    EXPECT_EQ(cards.first().partOfSpeechChinese(), QStringLiteral("名词、及物动词"));
    // The whole read does parse apple's detail, so the empty card detail comes only from leaving
    // the column out.
    EXPECT_FALSE(whole.first().detail->isEmpty());

    // Each list hands the same rows either way.
    EXPECT_EQ(texts(await(repo.getWordBookWords(WordColumns::Card))), QStringList{QStringLiteral("apple")});
    // Dedup with card columns lists the same words as dedup with whole rows.
    EXPECT_EQ(texts(await(repo.getWordsByBook(QStringLiteral("CET4_3"), true, WordColumns::Card))),
              texts(await(repo.getWordsByBook(QStringLiteral("CET4_3"), true))));
}

// Whole rows are read column by column; each word must be the one the row's
// map gives, whether the row takes the direct way or, holding a kind the
// table does not declare, the map's.
TEST_F(WordRepositoryTest, WholeRowsReadByColumnAreTheWordsOfTheirMaps)
{
    const QString detail = QStringLiteral(
        R"({"definitions":[{"pos":"n","tranCn":"苹果"}],"sentences":[{"en":"An apple.","cn":"一个苹果。"}],)"
        R"("mnemonic":"ap + ple"})");
    // These values include is_mastered = 2, and the rows below mix NULL and empty-text columns,
    // all of kinds the table declares.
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
    addWord(QStringLiteral("bare"), QStringLiteral("CET4_3"),
            {{QStringLiteral("source"), QVariant()},
             {QStringLiteral("uk_phonetic"), QStringLiteral("beə")},
             {QStringLiteral("review_count"), QVariant()},
             {QStringLiteral("data_version"), QVariant()}});
    addWord(QStringLiteral("empty"), QStringLiteral("CET4_3"),
            {{QStringLiteral("detail_json"), QStringLiteral("")},
             {QStringLiteral("us_phonetic"), QStringLiteral("")},
             {QStringLiteral("uk_phonetic"), QStringLiteral("ˈemp")}});
    // Kinds the table does not declare: the map's way.
    addWord(QStringLiteral("texted"), QStringLiteral("CET4_3"),
            {{QStringLiteral("created_at"), QStringLiteral("2024-01-02T03:04:05")},
             {QStringLiteral("detail_json"), detail}});
    // book_id is given as an integer rather than text.
    addWord(QStringLiteral("numbered"), QStringLiteral("CET4_3"), {{QStringLiteral("book_id"), 7}});

    const QList<Word> words = await(repo.getAllWords());
    ASSERT_EQ(words.size(), 6);
    for (const Word &word : words) {
        SCOPED_TRACE(word.word.toStdString());
        // The reference Word is built from the raw row by fromMap. The direct way must agree with
        // it through toMap, and also on phonetic, the dates and the detail, which are checked on
        // their own.
        const Word expected = Word::fromMap(wordRow(*word.id));
        EXPECT_EQ(word.toMap(), expected.toMap());
        EXPECT_EQ(word.phonetic, expected.phonetic);
        EXPECT_EQ(word.createdAt, expected.createdAt);
        EXPECT_EQ(word.lastReviewedAt, expected.lastReviewedAt);
        EXPECT_EQ(word.detail->toJson(), expected.detail->toJson());
        EXPECT_EQ(word.detail->isEmpty(), expected.detail->isEmpty());
        // Whole rows always count as having detail, even when the column held broken or empty
        // text.
        EXPECT_TRUE(word.hasDetail);
    }
    // apple sorts first, and its parsed detail gives the first definition's tranCn.
    EXPECT_EQ(words.first().detail->definitions.value(0).tranCn, QStringLiteral("苹果"));
}

// Lists read as texts hold the same rows in the same order, with only id,
// word and definition filled in.
TEST_F(WordRepositoryTest, TextColumnsGiveTheSameRowsWithIdWordAndDefinition)
{
    addWord(QStringLiteral("b-remembered"), QStringLiteral("CET4_3"), {{QStringLiteral("is_remembered"), 1}});
    addWord(QStringLiteral("a-both"), QStringLiteral("CET4_3"),
            {{QStringLiteral("is_remembered"), 1}, {QStringLiteral("is_mastered"), 1}});
    addWord(QStringLiteral("c-wordbook"), QStringLiteral("CET6_3"),
            {{QStringLiteral("is_in_wordbook"), 1},
             {QStringLiteral("detail_json"), QStringLiteral(R"({"definitions":[{"pos":"n","tranCn":"书"}]})")}});
    addWord(QStringLiteral("e-plain"), QStringLiteral("CET4_3"));
    addWord(QStringLiteral("d-plain"), QStringLiteral("CET4_3"));

    // Light Words carry only id, word and definition: no detail and no flags, so isInWordBook
    // stays false even for c-wordbook.
    const auto same = [](const QList<Word> &light, const QList<Word> &whole) {
        ASSERT_EQ(texts(light), texts(whole));
        for (qsizetype i = 0; i < light.size(); ++i) {
            SCOPED_TRACE(whole[i].word.toStdString());
            EXPECT_EQ(light[i].id, whole[i].id);
            EXPECT_EQ(light[i].definition, whole[i].definition);
            EXPECT_FALSE(light[i].hasDetail);
            EXPECT_FALSE(light[i].isInWordBook);
        }
    };
    same(await(repo.getWordBookWords(WordColumns::Text)), await(repo.getWordBookWords()));
    same(await(repo.getMasteredWords(WordColumns::Text)), await(repo.getMasteredWords()));
    same(await(repo.getRememberedWords(WordColumns::Text)), await(repo.getRememberedWords()));
    same(await(repo.getWordsByBook(QStringLiteral("CET4_3"), false, WordColumns::Text)),
         await(repo.getWordsByBook(QStringLiteral("CET4_3"))));
    same(await(repo.getAllWords(WordColumns::Text)), await(repo.getAllWords()));
    // Without dedup, the CET4_3 book list holds only the two rows with no progress, in binary
    // order.
    EXPECT_EQ(texts(await(repo.getWordsByBook(QStringLiteral("CET4_3"), false, WordColumns::Text))),
              QStringList({QStringLiteral("d-plain"), QStringLiteral("e-plain")}));

    // Several lists from one pass give what each list gives on its own; only
    // a stored 1 or 0 counts, as in the lists' own statements.
    addWord(QStringLiteral("f-two"), QStringLiteral("CET4_3"),
            {{QStringLiteral("is_remembered"), 2}, {QStringLiteral("is_in_wordbook"), 2}});
    // Compares WordText lists from one batched call with the full lists read one call at a time.
    const auto sameTexts = [](const QList<WordText> &light, const QList<Word> &whole) {
        ASSERT_EQ(texts(light), texts(whole));
        for (qsizetype i = 0; i < light.size(); ++i) {
            SCOPED_TRACE(whole[i].word.toStdString());
            EXPECT_EQ(light[i].id, whole[i].id);
            EXPECT_EQ(light[i].definition, whole[i].definition);
        }
    };
    using Spec = WordRepository::WordListSpec;
    // Seven specs give one answer per spec, in spec order; CET4_3 appears twice, and each copy
    // gets its own answer.
    const QList<QList<WordText>> lists = await(
        repo.getWordTextsOfLists({{Spec::Kind::Book, QStringLiteral("CET4_3")},
                                  {Spec::Kind::WordBook, {}},
                                  {Spec::Kind::Remembered, {}},
                                  {Spec::Kind::Mastered, {}},
                                  {Spec::Kind::All, {}},
                                  {Spec::Kind::Book, QStringLiteral("CET6_3")},
                                  {Spec::Kind::Book, QStringLiteral("CET4_3")}}));
    ASSERT_EQ(lists.size(), 7);
    sameTexts(lists[0], await(repo.getWordsByBook(QStringLiteral("CET4_3"))));
    sameTexts(lists[1], await(repo.getWordBookWords()));
    sameTexts(lists[2], await(repo.getRememberedWords()));
    sameTexts(lists[3], await(repo.getMasteredWords()));
    sameTexts(lists[4], await(repo.getAllWords()));
    sameTexts(lists[5], await(repo.getWordsByBook(QStringLiteral("CET6_3"))));
    sameTexts(lists[6], await(repo.getWordsByBook(QStringLiteral("CET4_3"))));
    // CET6_3 holds only c-wordbook, which has progress, so its book list is empty.
    EXPECT_TRUE(lists[5].isEmpty());
    // No specs give no lists.
    EXPECT_TRUE(await(repo.getWordTextsOfLists({})).isEmpty());
}

// The light list of every word carries each row's own id, word and
// definition, with progress or without, an empty definition included.
TEST_F(WordRepositoryTest, TheLightListOfEveryWordHoldsIdWordAndDefinition)
{
    const qint64 mastered = insertWord(QStringLiteral("cherry"), QStringLiteral("n. 樱桃"), QStringLiteral("CET6_3"),
                                       {{QStringLiteral("is_mastered"), 1}, {QStringLiteral("is_remembered"), 1}});
    const qint64 plain = insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"),
                                    {{QStringLiteral("us_phonetic"), QStringLiteral("ˈæpl")}});
    const qint64 bare = insertWord(QStringLiteral("banana"), QStringLiteral(""), QStringLiteral("CET4_3"));
    // The same text in a second book is a row of its own.
    const qint64 again = insertWord(QStringLiteral("apple"), QStringLiteral("苹果（初中）"),
                                    QStringLiteral("middle_school"), {{QStringLiteral("is_in_wordbook"), 1}});
    using Spec = WordRepository::WordListSpec;
    const QList<QList<WordText>> lists = await(repo.getWordTextsOfLists({{Spec::Kind::All, {}}}));
    ASSERT_EQ(lists.size(), 1);
    const QList<WordText> &all = lists.first();
    // The All list has no progress filter, so all four rows are present.
    ASSERT_EQ(all.size(), 4);
    // Ordered by word; rows of one text keep their stored order.
    EXPECT_EQ(texts(all), QStringList({"apple", "apple", "banana", "cherry"}));
    const QList<std::pair<qint64, QString>> expected{{plain, QStringLiteral("n. 苹果")},
                                                     {again, QStringLiteral("苹果（初中）")},
                                                     {bare, QString()},
                                                     {mastered, QStringLiteral("n. 樱桃")}};
    // The ids show which apple is which: plain was inserted before again and stays first. banana's
    // empty definition compares equal to an empty QString.
    for (qsizetype i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].id, expected[i].first);
        EXPECT_EQ(all[i].definition, expected[i].second);
    }
}

// Writing back a word read without its detail must not wipe the stored one.
TEST_F(WordRepositoryTest, UpdatingACardWordKeepsTheStoredDetail)
{
    const QString detail = QStringLiteral(R"({"definitions":[{"pos":"n","tranCn":"苹果"}]})");
    const qint64 id = addWord(QStringLiteral("apple"), QStringLiteral("CET4_3"),
                              {{QStringLiteral("detail_json"), detail}});

    // The card read leaves detail out, so the Word written back holds an empty detail.
    const Word card = await(repo.getAllWords(WordColumns::Card)).first();
    // copyWith changes only isInWordBook; the stored detail_json must come through untouched.
    await(repo.updateWord(card.copyWith({.isInWordBook = true})));

    const Row row = wordRow(id);
    EXPECT_EQ(row.value(QStringLiteral("detail_json")).toString(), detail);
    EXPECT_EQ(row.value(QStringLiteral("is_in_wordbook")).toLongLong(), 1);
}

// ----- single words -----

TEST_F(WordRepositoryTest, WordByTextIgnoresCaseAndTakesLowestId)
{
    // pear is added first, so the lowest id overall is not a match; first is the lowest id among
    // the apple rows.
    addWord(QStringLiteral("pear"), QStringLiteral("CET4_3"));
    const qint64 first = addWord(QStringLiteral("apple"), QStringLiteral("CET6_3"));
    addWord(QStringLiteral("Apple"), QStringLiteral("primary_school"));
    addWord(QStringLiteral("apple"), QStringLiteral("CET4_3"));

    const std::optional<Word> found = await(repo.getWordByText(QStringLiteral("APPLE")));
    ASSERT_TRUE(found);
    // Three rows match APPLE without regard to case, and the lowest id wins, here the CET6_3 row.
    EXPECT_EQ(found->id, first);
    EXPECT_EQ(found->bookId, QStringLiteral("CET6_3"));
    // A prefix is not a match; a text lookup with no match and an unknown id both give an empty
    // optional.
    EXPECT_FALSE(await(repo.getWordByText(QStringLiteral("appl"))));
    EXPECT_FALSE(await(repo.getWordById(999)));
    EXPECT_EQ(await(repo.getWordById(first))->word, QStringLiteral("apple"));
}

TEST_F(WordRepositoryTest, EmptyTables)
{
    EXPECT_EQ(await(repo.getWordCount()), 0);
    EXPECT_EQ(await(repo.getWordCountByBook(QStringLiteral("CET4_3"))), 0);
    EXPECT_EQ(await(repo.getLearnedCount()), 0);
    EXPECT_EQ(await(repo.getMasteredCount()), 0);
    EXPECT_EQ(await(repo.getTotalReviewCount()), 0);
    EXPECT_EQ(await(repo.getTodayLearnedCount()), 0);
    EXPECT_EQ(await(repo.getPendingReviewCount()), 0);
    EXPECT_EQ(await(repo.getCheckinStreak()), 0);
    // With no check-in rows, the days since the last one is -1, not 0.
    EXPECT_EQ(await(repo.daysSinceLastCheckin()), -1);
    EXPECT_FALSE(await(repo.hasCheckedInToday()));
    EXPECT_TRUE(await(repo.getAllWords()).isEmpty());
    EXPECT_TRUE(await(repo.getWordsByBook(QStringLiteral("CET6_3"), true)).isEmpty());
    EXPECT_TRUE(await(repo.getAvailableBooks()).isEmpty());
    EXPECT_TRUE(await(repo.getDueReviewItems()).isEmpty());
    EXPECT_TRUE(await(repo.getAllWordsWithProgress()).isEmpty());
    EXPECT_TRUE(await(repo.getDailyStatsForDays()).isEmpty());
    const DailyCounts today = await(repo.getTodayStats());
    EXPECT_EQ(today.learned, 0);
    EXPECT_EQ(today.mastered, 0);
    EXPECT_EQ(today.reviewed, 0);
    // Study dedup is off until it is set.
    EXPECT_FALSE(WordRepository::getStudyDedupEnabled());
}

TEST_F(WordRepositoryTest, CountsAndBooks)
{
    execute(QStringLiteral("INSERT INTO book (id, name) VALUES ('high_school', 'H'), ('CET4_3', 'C'), ('GRE_2', 'G')"));
    addWord(QStringLiteral("a"), QStringLiteral("CET4_3"), {{QStringLiteral("review_count"), 3}});
    addWord(QStringLiteral("b"), QStringLiteral("CET4_3"), {{QStringLiteral("review_count"), QVariant()}});
    addWord(QStringLiteral("c"), QStringLiteral("GRE_2"), {{QStringLiteral("review_count"), 4}});

    // Books come back as high_school, CET4_3, GRE_2, as inserted; binary order would put
    // high_school last.
    EXPECT_EQ(await(repo.getAvailableBooks()),
              (QStringList{QStringLiteral("high_school"), QStringLiteral("CET4_3"), QStringLiteral("GRE_2")}));
    EXPECT_EQ(await(repo.getWordCount()), 3);
    EXPECT_EQ(await(repo.getWordCountByBook(QStringLiteral("CET4_3"))), 2);
    // A NULL review_count adds nothing: 3 + 4 = 7.
    EXPECT_EQ(await(repo.getTotalReviewCount()), 7);

    // The setting is read and written through static calls, not through a repository future.
    WordRepository::setStudyDedupEnabled(true);
    EXPECT_TRUE(WordRepository::getStudyDedupEnabled());
}

TEST_F(WordRepositoryTest, UpdateWordWritesTheWholeRowAndNeedsAnId)
{
    const qint64 id = addWord(QStringLiteral("apple"), QStringLiteral("CET4_3"),
                              {{QStringLiteral("us_speech"), QStringLiteral("apple&type=1")}});
    Word stray = *await(repo.getWordById(id));
    stray.id.reset();
    WordChanges master;
    master.isMastered = true;
    // Without an id the update matches no row, so is_mastered stays 0.
    await(repo.updateWord(stray.copyWith(master)));
    EXPECT_EQ(wordRow(id).value(QStringLiteral("is_mastered")).toInt(), 0);

    const Word stored = *await(repo.getWordById(id));
    WordChanges changes;
    changes.isInWordBook = true;
    changes.reviewCount = 5;
    await(repo.updateWord(stored.copyWith(changes)));
    const Row row = wordRow(id);
    EXPECT_EQ(row.value(QStringLiteral("is_in_wordbook")).toInt(), 1);
    EXPECT_EQ(row.value(QStringLiteral("review_count")).toInt(), 5);
    // The whole-row write leaves us_speech NULL although it was set on insert.
    EXPECT_FALSE(row.value(QStringLiteral("us_speech")).isValid());
    // No detail was stored, so the empty detail written back becomes {}.
    EXPECT_EQ(row.value(QStringLiteral("detail_json")).toString(), QStringLiteral("{}"));
}

TEST_F(WordRepositoryTest, UnreadableRowFailsTheList)
{
    addWord(QStringLiteral("fine"), QStringLiteral("CET4_3"));
    addWord(QStringLiteral("broken"), QStringLiteral("CET4_3"),
            {{QStringLiteral("review_count"), QStringLiteral("many")}});
    // One row whose review_count cannot be read as a number fails the whole list rather than being
    // skipped.
    EXPECT_FALSE(failureOf(repo.getAllWords()).isEmpty());
}

// ----- targeted progress changes -----

TEST_F(WordRepositoryTest, MarkRememberedReportsTheEarlierFlag)
{
    const qint64 id = addWord(QStringLiteral("apple"), QStringLiteral("CET4_3"));

    const WordProgressChange first = await(repo.markRemembered(id));
    EXPECT_FALSE(first.wasRemembered);
    EXPECT_TRUE(first.word.isRemembered);
    // originalBookId takes the word's book on the first progress action.
    EXPECT_EQ(first.word.originalBookId, QStringLiteral("CET4_3"));

    // A second call still succeeds and now reports the flag as already set.
    const WordProgressChange second = await(repo.markRemembered(id));
    EXPECT_TRUE(second.wasRemembered);
    EXPECT_TRUE(second.word.isRemembered);
}

TEST_F(WordRepositoryTest, MarkMasteredAlsoRemembers)
{
    const qint64 id = addWord(QStringLiteral("apple"), QStringLiteral("CET4_3"));
    const WordProgressChange mastered = await(repo.markMastered(id));
    EXPECT_FALSE(mastered.wasRemembered);
    EXPECT_TRUE(mastered.word.isMastered);
    EXPECT_TRUE(mastered.word.isRemembered);
    // wasRemembered reports the remembered flag as it was before the call, and the first
    // markMastered set it.
    EXPECT_TRUE(await(repo.markMastered(id)).wasRemembered);

    // unmarkMastered returns the Word itself, not a change record, and keeps is_remembered.
    const Word unmarked = await(repo.unmarkMastered(id));
    EXPECT_FALSE(unmarked.isMastered);
    EXPECT_TRUE(unmarked.isRemembered);
}

// A screen that loaded the word earlier must not undo what another screen
// changed since: each action touches only its own columns.
TEST_F(WordRepositoryTest, ProgressActionsKeepEachOthersFlags)
{
    const qint64 id = addWord(QStringLiteral("apple"), QStringLiteral("CET4_3"));
    const Word studyCopy = *await(repo.getWordById(id)); // what the study page holds

    await(repo.setInWordBook(studyCopy.id.value(), true));
    // recordReview reads the current row, so the word-book flag set after studyCopy was read
    // stays. It also sets remembered and raises reviewCount from 0 to 1.
    const Word reviewed = await(repo.recordReview(studyCopy.id.value(), local(2024, 5, 1, 9, 30), 2));
    EXPECT_TRUE(reviewed.isInWordBook);
    EXPECT_TRUE(reviewed.isRemembered);
    EXPECT_EQ(reviewed.reviewCount, 1);
    EXPECT_EQ(reviewed.memoryLevel, 2);
    EXPECT_EQ(reviewed.lastReviewedAt, local(2024, 5, 1, 9, 30));

    await(repo.markMastered(id));
    await(repo.markAddedToReview(id));
    // After three more actions reviewCount is 2 and memoryLevel is still 2, so none of them resets
    // the review level.
    const Word afterRemember = (await(repo.markRemembered(id))).word;
    EXPECT_TRUE(afterRemember.isInWordBook);
    EXPECT_TRUE(afterRemember.isMastered);
    EXPECT_EQ(afterRemember.reviewCount, 2);
    EXPECT_EQ(afterRemember.memoryLevel, 2);

    // Leaving the word book clears only that flag; the mastered and remembered flags and the
    // review time stay.
    const Word out = await(repo.setInWordBook(id, false));
    EXPECT_FALSE(out.isInWordBook);
    EXPECT_TRUE(out.isMastered);
    EXPECT_TRUE(out.isRemembered);
    EXPECT_EQ(out.lastReviewedAt, local(2024, 5, 1, 9, 30));
}

TEST_F(WordRepositoryTest, OriginalBookIsRecordedOnceByProgressActions)
{
    const qint64 kept = addWord(QStringLiteral("kept"), QStringLiteral("CET6_3"),
                                {{QStringLiteral("original_book_id"), QStringLiteral("CET4_3")}});
    // An existing originalBookId is kept even though the word now sits in CET6_3.
    EXPECT_EQ(await(repo.setInWordBook(kept, true)).originalBookId, QStringLiteral("CET4_3"));

    const qint64 plain = addWord(QStringLiteral("plain"), QStringLiteral("GRE_2"));
    // Taking progress away does not record a book, while markAddedToReview records the current
    // bookId.
    EXPECT_FALSE(await(repo.setInWordBook(plain, false)).originalBookId);
    EXPECT_FALSE(await(repo.unmarkMastered(plain)).originalBookId);
    EXPECT_EQ(await(repo.markAddedToReview(plain)).originalBookId, QStringLiteral("GRE_2"));
}

TEST_F(WordRepositoryTest, ProgressActionOnMissingWordFails)
{
    EXPECT_FALSE(failureOf(repo.markRemembered(404)).isEmpty());
    EXPECT_FALSE(failureOf(repo.setInWordBook(404, true)).isEmpty());
    // The failed actions on id 404 create no row.
    EXPECT_EQ(await(repo.getWordCount()), 0);
}

// ----- review records -----

TEST_F(WordRepositoryTest, DueIncludesNowAndNotASecondLater)
{
    const qint64 a = addWord(QStringLiteral("a"), QStringLiteral("CET4_3"));
    const qint64 b = addWord(QStringLiteral("b"), QStringLiteral("CET4_3"));
    // a is due exactly now and b one second later.
    await(repo.insertReviewItem(ReviewItem::newFor(a, clock.now())));
    await(repo.insertReviewItem(ReviewItem::newFor(b, clock.now().addSecs(1))));

    const QList<ReviewItem> due = await(repo.getDueReviewItems());
    ASSERT_EQ(due.size(), 1);
    EXPECT_EQ(due.first().wordId, a);
    EXPECT_EQ(await(repo.getPendingReviewCount()), 1);
    // getAllReviewItems is not limited to due items.
    EXPECT_EQ(await(repo.getAllReviewItems()).size(), 2);

    // After one second, b's date equals now, so it is due too.
    clock.advanceSecs(1);
    EXPECT_EQ(await(repo.getDueReviewItems()).size(), 2);
}

TEST_F(WordRepositoryTest, InsertReplacesTheWordsRecord)
{
    const qint64 a = addWord(QStringLiteral("a"), QStringLiteral("CET4_3"));
    await(repo.insertReviewItem(ReviewItem::newFor(a, clock.now())));
    ReviewItem again = ReviewItem::newFor(a, clock.now().addDays(6));
    again.interval = 6;
    // A second insert for the same word replaces the first record instead of adding one.
    await(repo.insertReviewItem(again));

    const QList<ReviewItem> all = await(repo.getAllReviewItems());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().interval, 6);

    const std::optional<ReviewItem> stored = await(repo.getReviewItemByWordId(a));
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->id);
    // copyWith takes the next date, interval, ease factor and repetitions in that order, as the
    // checks below read them back.
    await(repo.updateReviewItem(stored->copyWith(clock.now(), 15, 2.36, 3)));
    const ReviewItem updated = *await(repo.getReviewItemByWordId(a));
    EXPECT_EQ(updated.interval, 15);
    EXPECT_DOUBLE_EQ(updated.easeFactor, 2.36);
    EXPECT_EQ(updated.repetitions, 3);
    EXPECT_EQ(updated.nextReviewDate, clock.now());

    // Without an id there is nothing to update.
    ReviewItem unsaved = updated.copyWith(clock.now().addDays(1), 99);
    unsaved.id.reset();
    await(repo.updateReviewItem(unsaved));
    // The stored interval is still 15, not 99.
    EXPECT_EQ(await(repo.getReviewItemByWordId(a))->interval, 15);
    // A word with no record gives an empty optional.
    EXPECT_FALSE(await(repo.getReviewItemByWordId(404)));
}

TEST_F(WordRepositoryTest, RawReviewUpsertInsertsThenUpdates)
{
    const qint64 a = addWord(QStringLiteral("a"), QStringLiteral("CET4_3"));
    await(repo.upsertReviewItemRaw(a, clock.now().addMSecs(900), 6, 2.2, 2));
    ReviewItem item = *await(repo.getReviewItemByWordId(a));
    // The 900 ms are dropped: the stored date reads back as the clock's now.
    EXPECT_EQ(item.nextReviewDate, clock.now());
    EXPECT_EQ(item.interval, 6);

    await(repo.upsertReviewItemRaw(a, clock.now().addDays(3), 3, 1.9, 0));
    const QList<ReviewItem> all = await(repo.getAllReviewItems());
    ASSERT_EQ(all.size(), 1);
    // The second call updates the same record, keeping its id, and overwrites interval, ease
    // factor and repetitions.
    EXPECT_EQ(all.first().id, item.id);
    EXPECT_EQ(all.first().interval, 3);
    EXPECT_DOUBLE_EQ(all.first().easeFactor, 1.9);
    EXPECT_EQ(all.first().repetitions, 0);
}

TEST_F(WordRepositoryTest, ReviewRecordForMissingWordFails)
{
    // A review record needs an existing word, so inserting one for id 404 fails.
    EXPECT_FALSE(failureOf(repo.insertReviewItem(ReviewItem::newFor(404, clock.now()))).isEmpty());
}

// ----- daily counters -----

TEST_F(WordRepositoryTest, RecordDailyStatAccumulates)
{
    // recordDailyStat adds to today's row, with reviewed as the third count; two calls with
    // reviewed 1 give 2.
    await(repo.recordDailyStat(0, 0, 1));
    await(repo.recordDailyStat(0, 0, 1));
    const Rows stored = await(repo.getAllDailyStats());
    ASSERT_EQ(stored.size(), 1);
    // The fake clock's day is the row's date key.
    EXPECT_EQ(stored.first().value(QStringLiteral("date")).toString(), QStringLiteral("2024-05-01"));
    EXPECT_EQ(stored.first().value(QStringLiteral("words_reviewed")).toInt(), 2);
    EXPECT_EQ(stored.first().value(QStringLiteral("words_learned")).toInt(), 0);
    EXPECT_EQ(stored.first().value(QStringLiteral("words_mastered")).toInt(), 0);

    // Overlapping calls each count.
    QList<QFuture<void>> pending;
    // Twenty calls start without waiting for each other, and every one must be counted.
    for (int i = 0; i < 20; ++i)
        pending << repo.recordDailyStat(1, i % 2, 0);
    for (const QFuture<void> &f : pending)
        await(f);
    const DailyCounts today = await(repo.getTodayStats());
    // learned is 20 × 1; mastered is 1 on each odd i, so 10; reviewed is still the 2 from above.
    EXPECT_EQ(today.learned, 20);
    EXPECT_EQ(today.mastered, 10);
    EXPECT_EQ(today.reviewed, 2);
}

TEST_F(WordRepositoryTest, UpsertDailyStatKeepsTheLargerCount)
{
    // Values go in by position as date, words_learned, words_mastered, words_reviewed, matching
    // the counts read below.
    execute(QStringLiteral("INSERT INTO daily_stats VALUES ('2024-04-20', 4, 1, 2), ('2024-04-21', NULL, 7, NULL)"));
    await(repo.upsertDailyStat(QStringLiteral("2024-04-20"), 3, 0, 5));
    await(repo.upsertDailyStat(QStringLiteral("2024-04-21"), 0, 2, 1));
    await(repo.upsertDailyStat(QStringLiteral("2024-04-22"), 1, 2, 3));

    const Rows stored = await(repo.getAllDailyStats());
    ASSERT_EQ(stored.size(), 3);
    auto counts = [](const Row &row) {
        return QVariantList{row.value(QStringLiteral("words_learned")), row.value(QStringLiteral("words_mastered")),
                            row.value(QStringLiteral("words_reviewed"))};
    };
    // Each count for 2024-04-20 is the larger one: max(4, 3) = 4, max(1, 0) = 1, max(2, 5) = 5.
    EXPECT_EQ(counts(stored[0]), (QVariantList{qint64(4), qint64(1), qint64(5)}));
    // A stored NULL stays unless the new number is larger.
    EXPECT_EQ(counts(stored[1]), (QVariantList{QVariant(), qint64(7), qint64(1)}));
    // A day with no row is inserted with the given counts.
    EXPECT_EQ(counts(stored[2]), (QVariantList{qint64(1), qint64(2), qint64(3)}));
}

TEST_F(WordRepositoryTest, SevenDayWindowsOldestFirst)
{
    // Each day from 2024-04-22 to 2024-05-01 except 04-28 (back == 3) gets a stat row and a
    // check-in row, nine of each.
    for (int back = 9; back >= 0; --back) {
        const QString day = WordRepository::dayKey(QDate(2024, 5, 1).addDays(-back));
        if (back == 3)
            continue;
        execute(QStringLiteral("INSERT INTO daily_stats (date, words_learned) VALUES (?, ?)"), {day, back});
        execute(QStringLiteral("INSERT INTO checkin (date, streak) VALUES (?, ?)"), {day, 10 - back});
    }

    // These are the last seven days up to today, oldest first; 04-28 has no rows, so six remain.
    const QStringList expected{QStringLiteral("2024-04-25"), QStringLiteral("2024-04-26"),
                               QStringLiteral("2024-04-27"), QStringLiteral("2024-04-29"),
                               QStringLiteral("2024-04-30"), QStringLiteral("2024-05-01")};
    QStringList statDays, checkinDays;
    for (const Row &row : await(repo.getDailyStatsForDays()))
        statDays << row.value(QStringLiteral("date")).toString();
    const Rows checkins = await(repo.getCheckinsForDays());
    for (const Row &row : checkins)
        checkinDays << row.value(QStringLiteral("date")).toString();
    EXPECT_EQ(statDays, expected);
    EXPECT_EQ(checkinDays, expected);
    // Check-in rows come back with only the date and streak columns.
    EXPECT_EQ(checkins.first().keys(), (QStringList{QStringLiteral("date"), QStringLiteral("streak")}));
    // getAllCheckins has no window and returns all nine rows.
    EXPECT_EQ(await(repo.getAllCheckins()).size(), 9);
}

// ----- check-ins -----

TEST_F(WordRepositoryTest, CheckinContinuesAStreak)
{
    // Yesterday's streak is 6, so a check-in just after midnight makes it 7.
    execute(QStringLiteral("INSERT INTO checkin (date, streak) VALUES ('2024-04-30', 6)"));
    clock.set(local(2024, 5, 1, 0, 5));
    await(repo.checkin());
    EXPECT_EQ(await(repo.getCheckinStreak()), 7);
    EXPECT_TRUE(await(repo.hasCheckedInToday()));

    // Twice on one day stores the same row again.
    clock.set(local(2024, 5, 1, 23, 55));
    await(repo.checkin());
    const Rows all = await(repo.getAllCheckins());
    // The second check-in replaces today's row instead of adding one: the rows are still 04-30 and
    // 05-01, and the streak stays at 7.
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.last().value(QStringLiteral("date")).toString(), QStringLiteral("2024-05-01"));
    EXPECT_EQ(all.last().value(QStringLiteral("streak")).toInt(), 7);
}

TEST_F(WordRepositoryTest, CheckinAfterAGapStartsOver)
{
    // The newest row is two days back; the missing 04-30 breaks the streak, so today's starts at
    // 1.
    execute(QStringLiteral("INSERT INTO checkin (date, streak) VALUES ('2024-04-29', 6)"));
    await(repo.checkin());
    EXPECT_EQ(await(repo.getCheckinStreak()), 1);

    // How old the newest row is does not matter for the stored streak.
    clock.advanceDays(5);
    // The stored streak is read as it is, even when the last check-in is five days old.
    EXPECT_EQ(await(repo.getCheckinStreak()), 1);
    EXPECT_FALSE(await(repo.hasCheckedInToday()));
}

TEST_F(WordRepositoryTest, CheckinWithUnreadableStreakFails)
{
    // A streak that is not a number makes the check-in fail, and no row for today is written.
    execute(QStringLiteral("INSERT INTO checkin (date, streak) VALUES ('2024-04-30', 'six')"));
    EXPECT_FALSE(failureOf(repo.checkin()).isEmpty());
    EXPECT_FALSE(await(repo.hasCheckedInToday()));
}

TEST_F(WordRepositoryTest, DaysSinceLastCheckin)
{
    EXPECT_EQ(await(repo.daysSinceLastCheckin()), -1);
    await(repo.upsertCheckin(QStringLiteral("2024-04-30"), 3));
    // Any time on 05-01 gives 1, so the count is in calendar days, not elapsed hours.
    for (const QTime &time : {QTime(0, 0, 1), QTime(10, 0), QTime(23, 59, 59)}) {
        clock.set(QDateTime(QDate(2024, 5, 1), time));
        EXPECT_EQ(await(repo.daysSinceLastCheckin()), 1) << time.toString().toStdString();
    }
    await(repo.checkin());
    EXPECT_EQ(await(repo.daysSinceLastCheckin()), 0);
    clock.set(local(2024, 5, 11, 8, 0));
    // From 05-01 to 05-11 is ten days.
    EXPECT_EQ(await(repo.daysSinceLastCheckin()), 10);
}

TEST_F(WordRepositoryTest, RecalculateStreakCountsBackFromToday)
{
    // Two check-ins with a gap at 04-29.
    await(repo.upsertCheckin(QStringLiteral("2024-04-28"), 1));
    await(repo.upsertCheckin(QStringLiteral("2024-04-30"), 1));
    await(repo.recalculateCheckinStreak());
    EXPECT_EQ(await(repo.getAllCheckins()).size(), 2); // nothing today: nothing written

    await(repo.upsertCheckin(QStringLiteral("2024-05-01"), 1));
    // Counting back from 05-01, the days 05-01 and 04-30 are consecutive and 04-29 is missing, so
    // the streak is 2.
    await(repo.recalculateCheckinStreak());
    EXPECT_EQ(await(repo.getCheckinStreak()), 2);
}

// ----- local calendar days -----

TEST_F(WordRepositoryTest, TodayLearnedCountUsesTheLocalDay)
{
    // Skips the test where the zone database lacks this zone.
    if (!ScopedTimeZone::available("Asia/Shanghai"))
        GTEST_SKIP() << "no time zone data";
    ScopedTimeZone zone("Asia/Shanghai");
    // 00:30 local time on 05-01, just after the local day began.
    clock.set(local(2024, 5, 1, 0, 30));
    const qint64 justNow = addWord(QStringLiteral("justnow"), QStringLiteral("CET4_3"));
    const qint64 lastNight = addWord(QStringLiteral("lastnight"), QStringLiteral("CET4_3"));
    const qint64 notRemembered = addWord(QStringLiteral("seen"), QStringLiteral("CET4_3"));
    await(repo.recordReview(justNow, local(2024, 5, 1, 0, 10), 1));
    // lastNight's review falls on the local day before, so it does not count.
    await(repo.recordReview(lastNight, local(2024, 4, 30, 23, 50), 1));
    WordChanges seenToday;
    seenToday.lastReviewedAt = local(2024, 5, 1, 0, 20);
    // seen gets a review time today through updateWord but is not remembered, so it does not count
    // either.
    await(repo.updateWord(await(repo.getWordById(notRemembered))->copyWith(seenToday)));

    // Only justNow is both remembered and reviewed on today's local day.
    EXPECT_EQ(await(repo.getTodayLearnedCount()), 1);

    // Day keys follow the local day too.
    await(repo.recordDailyStat(1));
    await(repo.checkin());
    EXPECT_EQ(await(repo.getAllDailyStats()).first().value(QStringLiteral("date")).toString(),
              QStringLiteral("2024-05-01"));
    EXPECT_EQ(await(repo.getAllCheckins()).first().value(QStringLiteral("date")).toString(),
              QStringLiteral("2024-05-01"));
}

// One daylight-saving case: the date of yesterday's check-in, and a now on the day after it.
struct DstCase
{
    const char *name;
    QDate yesterday;
    QDateTime now; // made in the zone
};

// Days that are 23 or 25 hours long still step one calendar day back.
TEST_F(WordRepositoryTest, DaylightSavingDaysKeepTheStreak)
{
    if (!ScopedTimeZone::available("Europe/Berlin"))
        GTEST_SKIP() << "no time zone data";
    ScopedTimeZone zone("Europe/Berlin");
    // In 2024 Berlin's clocks change on 03-31 and 10-27, and each change day is tested once as
    // yesterday and once as today.
    const DstCase cases[] = {
        {"after_23_hour_day", QDate(2024, 3, 31), local(2024, 4, 1, 0, 30)},
        {"on_23_hour_day", QDate(2024, 3, 30), local(2024, 3, 31, 23, 30)},
        {"after_25_hour_day", QDate(2024, 10, 27), local(2024, 10, 28, 0, 30)},
        {"on_25_hour_day", QDate(2024, 10, 26), local(2024, 10, 27, 23, 30)},
    };
    for (const DstCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty check-in table with a two-day streak ending yesterday.
        execute(QStringLiteral("DELETE FROM checkin"));
        execute(QStringLiteral("INSERT INTO checkin (date, streak) VALUES (?, 1), (?, 2)"),
                {WordRepository::dayKey(c.yesterday.addDays(-1)), WordRepository::dayKey(c.yesterday)});
        clock.set(c.now);

        EXPECT_EQ(await(repo.daysSinceLastCheckin()), 1);
        await(repo.checkin());
        // Yesterday's streak of 2 plus today gives 3.
        EXPECT_EQ(await(repo.getCheckinStreak()), 3);
        // Today's streak is overwritten with 1, and recalculating must count the three days again.
        await(repo.upsertCheckin(WordRepository::dayKey(c.now.date()), 1));
        await(repo.recalculateCheckinStreak());
        EXPECT_EQ(await(repo.getCheckinStreak()), 3);
        // The seven-day window holds exactly the three check-in days.
        EXPECT_EQ(await(repo.getCheckinsForDays()).size(), 3);
    }
}

// ----- sync -----

TEST_F(WordRepositoryTest, WordsWithProgressForSync)
{
    // none has no progress and is left out of the sync rows.
    addWord(QStringLiteral("none"), QStringLiteral("CET4_3"));
    const qint64 a = addWord(QStringLiteral("a"), QStringLiteral("CET4_3"), {{QStringLiteral("is_in_wordbook"), 1}});
    const qint64 b = addWord(QStringLiteral("b"), QStringLiteral("CET4_3"),
                             {{QStringLiteral("is_mastered"), 1}, {QStringLiteral("last_reviewed_at"), 1714557600}});
    const Rows rows = await(repo.getAllWordsWithProgress());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("id")).toLongLong(), a);
    EXPECT_EQ(rows[1].value(QStringLiteral("id")).toLongLong(), b);
    EXPECT_EQ(rows[1].value(QStringLiteral("last_reviewed_at")).toLongLong(), 1714557600);
    // a and b come back in id order, and each sync row has 14 columns, including word and book_id.
    EXPECT_EQ(rows[0].keys().size(), 14);
    EXPECT_EQ(rows[0].value(QStringLiteral("word")).toString(), QStringLiteral("a"));
    EXPECT_EQ(rows[0].value(QStringLiteral("book_id")).toString(), QStringLiteral("CET4_3"));
}

TEST_F(WordRepositoryTest, EveryProgressChangeMovesTheChangeTimeForward)
{
    const qint64 a = addWord(QStringLiteral("a"), QStringLiteral("CET4_3"));
    await(repo.setInWordBook(a, true));
    const auto changeTime = [&] {
        return await(db->scalar(QStringLiteral("SELECT modified_at FROM word WHERE id = ?"), {a})).toLongLong();
    };
    // The first change stamps modified_at with the fake clock's now, in milliseconds.
    EXPECT_EQ(changeTime(), clock.nowMs());
    // A merged copy from a clock ahead of this one left a later time: the
    // next change here still comes after it.
    await(db->execute(QStringLiteral("UPDATE word SET modified_at = ? WHERE id = ?"), {clock.nowMs() + 7200000, a}));
    await(repo.setInWordBook(a, false));
    // The result is now + 7200000 + 1: one past the later stored time, not the clock's time.
    EXPECT_EQ(changeTime(), clock.nowMs() + 7200001);
    // A cleared word still goes up, so the clear reaches other installations.
    ASSERT_EQ(await(repo.getAllWordsWithProgress()).size(), 1);
}

} // namespace

// The study page shows a sample of every word not mastered while the whole
// list loads: its count must be the list's, and its words ones the list holds.
TEST_F(WordRepositoryTest, SampleOfUnmasteredWordsCountsAsTheListReadsTheFlag)
{
    // Five rows, of which only bravo has is_mastered = 1, so four count as not mastered, including
    // the 2 and the NULL.
    addWord(QStringLiteral("delta"), QStringLiteral("CET4_3"));
    addWord(QStringLiteral("Alpha"), QStringLiteral("CET4_3"));
    addWord(QStringLiteral("charlie"), QStringLiteral("CET6_3"), {{QStringLiteral("is_mastered"), 2}});
    addWord(QStringLiteral("bravo"), QStringLiteral("CET6_3"), {{QStringLiteral("is_mastered"), 1}});
    addWord(QStringLiteral("echo"), QStringLiteral("CET6_3"), {{QStringLiteral("is_mastered"), QVariant()}});

    // With true the sample is the first words in binary order, Alpha then charlie, while total
    // counts all four.
    const WordSample first = await(repo.sampleUnmasteredWords(2, true));
    EXPECT_EQ(first.total, 4);
    EXPECT_EQ(texts(first.words), (QStringList{QStringLiteral("Alpha"), QStringLiteral("charlie")}));
    // Sampled words are read without detail.
    EXPECT_FALSE(first.words.first().hasDetail);

    // With false the draw order is not fixed, so the words are sorted before comparing; asking for
    // 10 returns all four.
    const WordSample random = await(repo.sampleUnmasteredWords(10, false));
    EXPECT_EQ(random.total, 4);
    QStringList drawn = texts(random.words);
    drawn.sort(Qt::CaseInsensitive);
    EXPECT_EQ(drawn,
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("charlie"), QStringLiteral("delta"),
                           QStringLiteral("echo")}));

    // A count of 0 or below gives no words.
    EXPECT_TRUE(await(repo.sampleUnmasteredWords(0, false)).words.isEmpty());
    EXPECT_TRUE(await(repo.sampleUnmasteredWords(-3, true)).words.isEmpty());
}
