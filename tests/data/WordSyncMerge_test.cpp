/*
 * Tests WordSyncMerge on the fixture's word tables: reading words that have progress for sync, and
 * merging word-progress and review entries onto words by id. Each test fills the tables through
 * fixture helpers or raw SQL, awaits the asynchronous call, then checks the returned rows or the
 * tally against counts queried back from the tables.
 */
#include "WordTablesTest.h"

#include "data/WordProgress.h"
#include "data/WordSyncMerge.h"

namespace {

using WordSyncMergeTest = WordTablesTest;

TEST_F(WordSyncMergeTest, EmptyTables)
{
    EXPECT_TRUE(await(WordSyncMerge::getAllWordsWithProgress()).isEmpty());
}

TEST_F(WordSyncMergeTest, WordsWithProgressForSync)
{
    // A word with no progress columns set is expected to be left out, so only a and b come back.
    addWord(QStringLiteral("none"), QStringLiteral("CET4_3"));
    const qint64 a = addWord(QStringLiteral("a"), QStringLiteral("CET4_3"), {{QStringLiteral("is_in_wordbook"), 1}});
    const qint64 b = addWord(QStringLiteral("b"), QStringLiteral("CET4_3"),
                             {{QStringLiteral("is_mastered"), 1}, {QStringLiteral("last_reviewed_at"), 1714557600}});
    const RowTable table = await(WordSyncMerge::getAllWordsWithProgress());
    ASSERT_EQ(table.size(), 2);
    const Rows rows{table.row(0), table.row(1)};
    EXPECT_EQ(rows[0].value(QStringLiteral("id")).toLongLong(), a);
    EXPECT_EQ(rows[1].value(QStringLiteral("id")).toLongLong(), b);
    EXPECT_EQ(rows[1].value(QStringLiteral("last_reviewed_at")).toLongLong(), 1714557600);
    // The column count pins the row's shape, so adding or dropping a returned column fails here.
    EXPECT_EQ(rows[0].keys().size(), 14);
    EXPECT_EQ(rows[0].value(QStringLiteral("word")).toString(), QStringLiteral("a"));
    EXPECT_EQ(rows[0].value(QStringLiteral("book_id")).toString(), QStringLiteral("CET4_3"));
}

// More entries than one read of the words takes, listed in no order of
// their ids, a few with ids no word here has: each reaches its own word.
TEST_F(WordSyncMergeTest, ManyEntriesEachReachTheirWord)
{
    // The recursive CTE counts i from 1 to 1201 and inserts one word per value.
    execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1201) "
                           "INSERT INTO word (word, definition, book_id, created_at) "
                           "SELECT 'word' || i, '释义', 'CET4_3', 0 FROM n"));
    QList<qint64> ids;
    for (const Row &row : query(QStringLiteral("SELECT id FROM word ORDER BY id DESC")))
        ids << row.value(QStringLiteral("id")).toLongLong();
    ASSERT_EQ(ids.size(), 1201);
    // The ids are read in descending order, so ids.first() is the largest and both offsets lie
    // past every word; 0 matches no word either.
    const qint64 absent[] = {0, ids.first() + 1, ids.first() + 5000};
    QList<WordProgressEntry> words;
    QList<ReviewEntry> reviews;
    const auto add = [&](qint64 id) {
        WordProgressEntry word;
        word.wordId = id;
        // Every third id is put in the word book; the check below tests the same rule with id % 3
        // = 0.
        word.inWordBook = id % 3 == 0;
        word.remembered = true;
        word.modifiedMs = 1714550000000 + id;
        words << word;
        ReviewEntry review;
        review.wordId = id;
        review.nextReviewSecs = 1714560000 + id;
        review.interval = 3;
        reviews << review;
    };
    for (qsizetype at = 0; at < ids.size(); ++at) {
        add(ids.at(at));
        // At positions 0, 400, 800 and 1200, an absent id follows the real one, cycling 0,
        // first+1, first+5000, then 0 again (1200 / 400 = 3, 3 % 3 = 0). This gives four skipped
        // entries, two of them for id 0.
        if (at % 400 == 0)
            add(absent[at / 400 % 3]);
    }

    // Each kind: every word's entry applied and stored (`stored` counts the
    // rows holding it), the four without a word skipped.
    const auto expectEveryWord = [this](const MergeTally &tally, const QString &stored) {
        EXPECT_EQ(tally.applied, 1201);
        EXPECT_EQ(tally.skipped, 4);
        EXPECT_EQ(scalar(stored).toInt(), 1201);
    };
    const MergeTally wordTally = await(WordSyncMerge::mergeWordProgress(words));
    expectEveryWord(wordTally,
                    QStringLiteral("SELECT COUNT(*) FROM word WHERE modified_at = 1714550000000 + id "
                                   "AND is_remembered = 1 AND is_in_wordbook = (id % 3 = 0)"));
    const MergeTally reviewTally = await(WordSyncMerge::mergeReviewItems(reviews));
    expectEveryWord(reviewTally,
                    QStringLiteral("SELECT COUNT(*) FROM review_item "
                                   "WHERE next_review_date = 1714560000 + word_id AND interval_days = 3"));
}

} // namespace
