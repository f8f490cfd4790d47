/*
 * Tests the id, text, card and key readers of WordLists and WordListKeys on a database set up by
 * DatabaseTest. Ids come back in id order, skipping gaps, and texts of asked ids come back in id
 * order. Cards come in the asked order and match the full card list. Keys hold only the id, word,
 * definition and mastered flag. Study keys equal the keys less the mastered words, both before and
 * after the study index is built. Each test inserts its own rows with insertWord and sets flags
 * with raw SQL through execute.
 */
#include "core/AppPaths.h"
#include "data/WordListKeys.h"
#include "data/WordLists.h"
#include "models/Schema.h"

#include "support/TestDatabase.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Fixture that adds a helper for inserting numbered words into one book.
class WordIdsTest : public DatabaseTest
{
protected:
    // Inserts count words w0, w1, ... with definitions 义0, 义1, ... into book b and returns their
    // ids in insertion order; below ten words the binary text order equals the id order, since w10
    // would sort before w2.
    QList<qint64> addWords(int count)
    {
        QList<qint64> ids;
        for (int i = 0; i < count; ++i)
            ids << insertWord(QStringLiteral("w%1").arg(i), QStringLiteral("义%1").arg(i), QStringLiteral("b"));
        return ids;
    }
};

TEST_F(WordIdsTest, AnEmptyStoreHasNoIds)
{
    EXPECT_TRUE(await(WordLists::getAllWordIds()).isEmpty());
    EXPECT_TRUE(await(WordLists::getWordTexts({})).isEmpty());
}

TEST_F(WordIdsTest, IdsWithoutGapsAndWithGapsComeInIdOrder)
{
    const QList<qint64> ids = addWords(6);
    EXPECT_EQ(await(WordLists::getAllWordIds()), ids);

    // Deleting the first and fourth rows leaves gaps that the id list must skip.
    execute(QStringLiteral("DELETE FROM word WHERE id IN (?, ?)"), {ids.at(0), ids.at(3)});
    EXPECT_EQ(await(WordLists::getAllWordIds()), (QList<qint64>{ids.at(1), ids.at(2), ids.at(4), ids.at(5)}));
}

TEST_F(WordIdsTest, TextsOfTheAskedRowsOnlyInIdOrder)
{
    const QList<qint64> ids = addWords(5);
    // Asks out of order, with an unknown id and a duplicate; the two expected rows in ascending id
    // order show the unknown id dropped and the duplicate read once.
    const QList<Word> words = await(WordLists::getWordTexts({ids.at(3), ids.at(1), 999999, ids.at(1)}));
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words.at(0).id, ids.at(1));
    EXPECT_EQ(words.at(0).word, QStringLiteral("w1"));
    EXPECT_EQ(words.at(0).definition, QStringLiteral("义1"));
    EXPECT_FALSE(words.at(0).hasDetail);
    EXPECT_EQ(words.at(1).word, QStringLiteral("w3"));
}

TEST_F(WordIdsTest, CardsOfTheAskedRowsComeInTheAskedOrderAsAListReadsThem)
{
    const QList<qint64> ids = addWords(5);
    // Gives the fourth row a phonetic, a remembered flag and a detail, so its card differs from a
    // bare row.
    execute(QStringLiteral("UPDATE word SET us_phonetic = '/x/', is_remembered = 1, detail_json = ? WHERE id = ?"),
            {QStringLiteral("{\"definitions\":[{\"pos\":\"n\",\"tranCn\":\"x\"}]}"), ids.at(3)});
    // Unlike getWordTexts, cards follow the asked order 3, 0, 4 and drop the unknown id.
    const QList<Word> cards = await(WordListKeys::cards({ids.at(3), 999999, ids.at(0), ids.at(4)}));
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards.at(0).id, ids.at(3));
    EXPECT_EQ(cards.at(1).id, ids.at(0));
    EXPECT_EQ(cards.at(2).id, ids.at(4));

    // Each card is the one the whole list holds for its row.
    const QList<Word> list = await(WordLists::getAllWords(WordColumns::Card));
    for (const Word &card : cards) {
        const auto same = std::find_if(list.begin(), list.end(), [&card](const Word &w) { return w.id == card.id; });
        ASSERT_NE(same, list.end());
        EXPECT_EQ(card.toMap(), same->toMap());
        EXPECT_EQ(card.partOfSpeech, same->partOfSpeech);
        // A card never carries its detail, even for the row whose detail_json is set.
        EXPECT_FALSE(card.hasDetail);
    }
    EXPECT_TRUE(await(WordListKeys::cards({})).isEmpty());
}

TEST_F(WordIdsTest, KeysHoldTheIdTextDefinitionAndMasteredFlagOnly)
{
    const QList<qint64> ids = addWords(3);
    // Only the second row is mastered and has a phonetic, yet the loop expects isMastered just at
    // i == 1 and no phonetic on any key.
    execute(QStringLiteral("UPDATE word SET is_mastered = 1, us_phonetic = '/x/' WHERE id = ?"), {ids.at(1)});
    const QList<Word> keys = await(WordListKeys::keys(WordListKeys::List::all));
    ASSERT_EQ(keys.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(keys.at(i).id, ids.at(i));
        EXPECT_EQ(keys.at(i).word, QStringLiteral("w%1").arg(i));
        EXPECT_EQ(keys.at(i).definition, QStringLiteral("义%1").arg(i));
        EXPECT_EQ(keys.at(i).isMastered, i == 1);
        EXPECT_FALSE(keys.at(i).usPhonetic);
        EXPECT_FALSE(keys.at(i).hasDetail);
    }
    // A book's list leaves out the same words as its cards do.
    const auto idsOf = [](const QList<Word> &words) {
        QList<qint64> out;
        for (const Word &word : words)
            out << word.id.value_or(-1);
        return out;
    };
    using List = WordListKeys::List;
    // Each list's keys must name the same ids in the same order as the matching WordLists call.
    EXPECT_EQ(idsOf(await(WordListKeys::keys(List::book, QStringLiteral("b")))),
              idsOf(await(WordLists::getWordsByBook(QStringLiteral("b"), false, WordColumns::Card))));
    EXPECT_EQ(idsOf(await(WordListKeys::keys(List::mastered))), idsOf(await(WordLists::getMasteredWords())));
    EXPECT_EQ(idsOf(await(WordListKeys::keys(List::remembered))), idsOf(await(WordLists::getRememberedWords())));
    EXPECT_EQ(idsOf(await(WordListKeys::keys(List::wordBook))), idsOf(await(WordLists::getWordBookWords())));
}

// The study deck's keys are the list's keys without the mastered words, in
// the same order with the same texts, for every list; a book's list with the
// de-duplication leaves out the words of the lower books (any case).
TEST_F(WordIdsTest, StudyKeysAreTheKeysWithoutTheMasteredWords)
{
    using List = WordListKeys::List;
    // Out of alphabetical order, with a lower book's word in two cases,
    // texts outside ASCII, an empty definition and a mastered word.
    const qint64 zebra = insertWord(QStringLiteral("zebra"), QStringLiteral("斑马"), QStringLiteral("CET4_3"));
    const qint64 apple = insertWord(QStringLiteral("Apple"), QStringLiteral("苹果 🍎"), QStringLiteral("CET4_3"));
    const qint64 cafe = insertWord(QStringLiteral("café"), QString(), QStringLiteral("CET4_3"));
    const qint64 gone = insertWord(QStringLiteral("mastered"), QStringLiteral("掌握"), QStringLiteral("CET4_3"));
    const qint64 kiwi = insertWord(QStringLiteral("kiwi"), QStringLiteral("猕猴桃"), QStringLiteral("CET4_3"));
    insertWord(QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("primary_school"));
    // The same word in a book whose id sorts after and a definition that sorts before.
    insertWord(QStringLiteral("kiwi"), QStringLiteral("a fruit"), QStringLiteral("primary_school"));
    // gone is mastered and in the word book, kiwi is only in the word book, and café is only
    // remembered.
    execute(QStringLiteral("UPDATE word SET is_mastered = 1, is_in_wordbook = 1 WHERE id = ?"), {gone});
    execute(QStringLiteral("UPDATE word SET is_in_wordbook = 1 WHERE id = ?"), {kiwi});
    execute(QStringLiteral("UPDATE word SET is_remembered = 1 WHERE id = ?"), {cafe});

    struct Case
    {
        List list;
        QString book;
        bool dedup;
    };
    // Covers every list kind, with the CET4_3 book both with and without de-duplication.
    const QList<Case> cases = {{List::all, {}, false},
                               {List::book, QStringLiteral("CET4_3"), false},
                               {List::book, QStringLiteral("CET4_3"), true},
                               {List::wordBook, {}, false},
                               {List::remembered, {}, false},
                               {List::mastered, {}, false}};
    const auto checkEveryList = [&cases] {
        for (const Case &c : cases) {
            // Labels failures with list * 10 + dedup so each case can be told apart.
            SCOPED_TRACE(int(c.list) * 10 + int(c.dedup));
            QList<Word> expected = await(WordListKeys::keys(c.list, c.book, c.dedup));
            expected.removeIf([](const Word &word) { return word.isMastered; });
            // The texts of a study key are read back through wordOf and definitionOf of the same
            // WordKeys.
            const WordKeys keys = await(WordListKeys::studyKeys(c.list, c.book, c.dedup));
            ASSERT_EQ(keys.keys.size(), expected.size());
            for (qsizetype i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(keys.keys.at(i).id, expected.at(i).id);
                EXPECT_EQ(keys.wordOf(keys.keys.at(i)), expected.at(i).word);
                EXPECT_EQ(keys.definitionOf(keys.keys.at(i)), expected.at(i).definition);
            }
        }
    };
    const auto idsOfAll = [] {
        QList<qint64> ids;
        for (const WordKeys::Key &key : await(WordListKeys::studyKeys(List::all)).keys)
            ids << key.id;
        return ids;
    };
    checkEveryList();
    // Ids of the whole study list before the index exists, for comparison afterwards.
    const QList<qint64> before = idsOfAll();

    // With the study index the same keys come in the same order, the two
    // "kiwi" of two books included, read from the index alone.
    await(WordListKeys::ensureStudyIndex());
    // The index's pages went through the write-ahead log, which is emptied.
    EXPECT_EQ(QFileInfo(QDir(AppPaths::appSupportDir()).filePath(Schema::fileName) + QStringLiteral("-wal")).size(), 0);
    // A second call must still leave exactly one index of that name in sqlite_master.
    await(WordListKeys::ensureStudyIndex());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"), {Schema::Word::indexForStudy})
                  .toInt(),
              1);
    QStringList plan;
    // The plan for reading id, word, definition and is_mastered ordered by word must name the
    // study index as a covering index, so SQLite reads those columns from the index alone.
    for (const Row &row : query(QStringLiteral("EXPLAIN QUERY PLAN SELECT id, word, definition, is_mastered"
                                               " FROM word ORDER BY word")))
        plan << row.value(QStringLiteral("detail")).toString();
    EXPECT_TRUE(plan.join(u'|').contains(QStringLiteral("COVERING INDEX ") % Schema::Word::indexForStudy))
        << qPrintable(plan.join(u'|'));
    checkEveryList();
    // Building the index must not change which ids come back or their order.
    EXPECT_EQ(idsOfAll(), before);

    // The de-duplicated book left out "Apple" for the lower book's "apple".
    const WordKeys deduped = await(WordListKeys::studyKeys(List::book, QStringLiteral("CET4_3"), true));
    // Of the five CET4_3 words, mastered, kiwi and café have progress and the book list leaves
    // them out, which leaves zebra and Apple; de-duplication then drops Apple for primary_school's
    // apple, so one key is left.
    ASSERT_EQ(deduped.keys.size(), 1);
    EXPECT_EQ(deduped.keys.at(0).id, zebra);
    EXPECT_EQ(await(WordListKeys::studyKeys(List::book, QStringLiteral("CET4_3"))).keys.size(), 2);
    EXPECT_NE(apple, zebra);
    // Every word of the mastered list is mastered, so its study keys are empty.
    EXPECT_TRUE(await(WordListKeys::studyKeys(List::mastered)).keys.isEmpty());
}

} // namespace
