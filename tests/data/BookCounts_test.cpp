/*
 * Checks the read-only counts: WordCounts::getBookWordCounts groups word rows by book and by
 * progress flag, and LongSentenceRepository::getCount counts stored long sentences. Each test
 * seeds rows through the DatabaseTest helpers, then awaits the future the read returns. One test
 * renames the word table before reading, so that the error has to arrive through the future rather
 * than at the call. Another drops the sentence table to show that the sentence count falls back to
 * zero instead of failing.
 */
#include "data/LongSentenceRepository.h"
#include "data/WordCounts.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class BookCountsTest : public DatabaseTest
{
protected:
    // The created_at value is fixed and plays no part in the result; only the number of rows is
    // checked.
    void addSentence(const QString &text)
    {
        execute(QStringLiteral("INSERT INTO long_sentence (sentence, created_at) VALUES (?, '2024-05-01T10:00:00')"),
                {text});
    }
};

// With no rows at all, every total is zero and the per-book map holds no key, not a key with zero.
TEST_F(BookCountsTest, AnEmptyStoreCountsNothing)
{
    const BookWordCounts counts = await(WordCounts::getBookWordCounts());
    EXPECT_TRUE(counts.byBook.isEmpty());
    EXPECT_EQ(counts.all, 0);
    EXPECT_EQ(counts.wordBook, 0);
    EXPECT_EQ(counts.remembered, 0);
    EXPECT_EQ(counts.mastered, 0);
}

TEST_F(BookCountsTest, CountsRowsPerBookAndEachProgressGroup)
{
    // Four rows: apple in two books, pear and plum. Traced: wordBook is apple in CET4_3 plus plum,
    // which gives 2; remembered leaves out pear because it is also mastered, leaving apple in
    // CET6_3 and plum, which gives 2; mastered is pear alone, which gives 1.
    insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"),
               {{QStringLiteral("is_in_wordbook"), 1}});
    insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET6_3"),
               {{QStringLiteral("is_remembered"), 1}});
    insertWord(QStringLiteral("pear"), QStringLiteral("n. 梨"), QStringLiteral("CET4_3"),
               {{QStringLiteral("is_remembered"), 1}, {QStringLiteral("is_mastered"), 1}});
    insertWord(QStringLiteral("plum"), QStringLiteral("n. 李子"), QStringLiteral("CET4_3"),
               {{QStringLiteral("is_remembered"), 1}, {QStringLiteral("is_in_wordbook"), 1}});

    const BookWordCounts counts = await(WordCounts::getBookWordCounts());
    EXPECT_EQ(counts.byBook.value(QStringLiteral("CET4_3")), 3);
    EXPECT_EQ(counts.byBook.value(QStringLiteral("CET6_3")), 1);
    EXPECT_EQ(counts.byBook.size(), 2);
    // A word that two books share is two rows.
    EXPECT_EQ(counts.all, 4);
    EXPECT_EQ(counts.wordBook, 2);
    EXPECT_EQ(counts.remembered, 2) << "remembered and not mastered";
    EXPECT_EQ(counts.mastered, 1);
}

TEST_F(BookCountsTest, AFailedReadFailsTheFuture)
{
    // With the table renamed the query itself fails. The test waits only for the future to finish,
    // then expects result() to rethrow the SqlError, which shows the read reports failure through
    // the future.
    execute(QStringLiteral("ALTER TABLE word RENAME TO word_gone"));
    QFuture<BookWordCounts> future = WordCounts::getBookWordCounts();
    ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
    EXPECT_THROW(future.result(), SqlError);
}

TEST_F(BookCountsTest, LongSentencesAreCountedAndAMissingTableCountsZero)
{
    LongSentenceRepository sentences;
    // Counting before any insert gives 0 from an existing but empty table.
    EXPECT_EQ(await(sentences.getCount()), 0);
    addSentence(QStringLiteral("The quick brown fox jumps over the lazy dog."));
    addSentence(QStringLiteral("Practice makes perfect."));
    EXPECT_EQ(await(sentences.getCount()), 2);

    // Once the table is gone, getCount still resolves to 0 instead of failing, unlike the word
    // counts above.
    execute(QStringLiteral("DROP TABLE long_sentence"));
    EXPECT_EQ(await(sentences.getCount()), 0);
}

} // namespace
