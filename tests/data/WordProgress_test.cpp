/*
 * Tests WordProgress's progress actions against the word table that the WordTablesTest fixture
 * sets up, reading results back through WordLists, WordCounts and WordSyncMerge. Each test adds
 * rows with addWord, awaits one or more action futures, and then checks either the returned Word
 * or the stored row itself. The tests pin down several rules: targeted actions change only their
 * own columns, and updateWord writes a whole row chosen by id. They also check that every change
 * moves modified_at past any earlier stored value, even one ahead of the clock.
 */
#include "WordTablesTest.h"

#include "data/DailyRecords.h"
#include "data/WordCounts.h"
#include "data/WordLists.h"
#include "data/WordProgress.h"
#include "data/WordSyncMerge.h"

namespace {

using WordProgressTest = WordTablesTest;

// Writing back a word read without its detail must not wipe the stored one.
TEST_F(WordProgressTest, UpdatingACardWordKeepsTheStoredDetail)
{
    const QString detail = QStringLiteral(R"({"definitions":[{"pos":"n","tranCn":"苹果"}]})");
    const qint64 id = addWord(QStringLiteral("apple"), QStringLiteral("CET4_3"),
                              {{QStringLiteral("detail_json"), detail}});

    // Card columns leave detail_json out, so this Word carries an empty detail, yet writing it
    // back must keep the stored text.
    const Word card = await(WordLists::getAllWords(WordColumns::Card)).first();
    await(WordProgress::updateWord(card.copyWith({.isInWordBook = true})));

    const Row row = wordRow(id);
    EXPECT_EQ(row.value(QStringLiteral("detail_json")).toString(), detail);
    EXPECT_EQ(row.value(QStringLiteral("is_in_wordbook")).toLongLong(), 1);
}

TEST_F(WordProgressTest, UpdateWordWritesTheWholeRowAndNeedsAnId)
{
    const qint64 id = addWord(QStringLiteral("apple"), QStringLiteral("CET4_3"),
                              {{QStringLiteral("us_speech"), QStringLiteral("apple&type=1")}});
    // Clearing the id leaves the copy with no row to match, so updateWord writes nothing, as the
    // is_mastered check below shows.
    Word stray = *await(WordLists::getWordById(id));
    stray.id.reset();
    WordChanges master;
    master.isMastered = true;
    await(WordProgress::updateWord(stray.copyWith(master)));
    EXPECT_EQ(wordRow(id).value(QStringLiteral("is_mastered")).toInt(), 0);

    const Word stored = *await(WordLists::getWordById(id));
    WordChanges changes;
    changes.isInWordBook = true;
    changes.reviewCount = 5;
    // A Word that has an id is written back whole: every column comes from the Word, not only the
    // two fields changed here.
    await(WordProgress::updateWord(stored.copyWith(changes)));
    const Row row = wordRow(id);
    EXPECT_EQ(row.value(QStringLiteral("is_in_wordbook")).toInt(), 1);
    EXPECT_EQ(row.value(QStringLiteral("review_count")).toInt(), 5);
    // us_speech was set on insert, but after the whole-row write the stored value is NULL.
    EXPECT_FALSE(row.value(QStringLiteral("us_speech")).isValid());
    // No detail was stored for this row, and the empty detail written back is stored as {}.
    EXPECT_EQ(row.value(QStringLiteral("detail_json")).toString(), QStringLiteral("{}"));
}

// ----- targeted progress changes -----

TEST_F(WordProgressTest, MarkRememberedReportsTheEarlierFlag)
{
    const qint64 id = addWord(QStringLiteral("apple"), QStringLiteral("CET4_3"));

    // wasRemembered is the flag as it was before the call, and the first progress action also
    // records the word's book as originalBookId.
    const WordProgressChange first = await(WordProgress::markRemembered(id));
    EXPECT_FALSE(first.wasRemembered);
    EXPECT_TRUE(first.word.isRemembered);
    EXPECT_EQ(first.word.originalBookId, QStringLiteral("CET4_3"));

    const WordProgressChange second = await(WordProgress::markRemembered(id));
    EXPECT_TRUE(second.wasRemembered);
    EXPECT_TRUE(second.word.isRemembered);
}

TEST_F(WordProgressTest, MarkMasteredAlsoRemembers)
{
    const qint64 id = addWord(QStringLiteral("apple"), QStringLiteral("CET4_3"));
    const WordProgressChange mastered = await(WordProgress::markMastered(id));
    EXPECT_FALSE(mastered.wasRemembered);
    EXPECT_TRUE(mastered.word.isMastered);
    EXPECT_TRUE(mastered.word.isRemembered);
    // Marking a second time reports the remembered flag that the first call set.
    EXPECT_TRUE(await(WordProgress::markMastered(id)).wasRemembered);

    // unmarkMastered clears only is_mastered; the remembered flag set along with it stays.
    const Word unmarked = await(WordProgress::unmarkMastered(id));
    EXPECT_FALSE(unmarked.isMastered);
    EXPECT_TRUE(unmarked.isRemembered);
}

// A screen that loaded the word earlier must not undo what another screen
// changed since: each action touches only its own columns.
TEST_F(WordProgressTest, ProgressActionsKeepEachOthersFlags)
{
    const qint64 id = addWord(QStringLiteral("apple"), QStringLiteral("CET4_3"));
    const Word studyCopy = *await(WordLists::getWordById(id)); // what the study page holds

    await(WordProgress::setInWordBook(studyCopy.id.value(), true));
    // Each action reads the current row, so the word-book flag set just before survives even
    // though studyCopy predates it. recordReview sets remembered, raises reviewCount from 0 to 1,
    // and stores the given level and time.
    const Word reviewed = await(WordProgress::recordReview(studyCopy.id.value(), local(2024, 5, 1, 9, 30), 2));
    EXPECT_TRUE(reviewed.isInWordBook);
    EXPECT_TRUE(reviewed.isRemembered);
    EXPECT_EQ(reviewed.reviewCount, 1);
    EXPECT_EQ(reviewed.memoryLevel, 2);
    EXPECT_EQ(reviewed.lastReviewedAt, local(2024, 5, 1, 9, 30));

    await(WordProgress::markMastered(id));
    await(WordProgress::markAddedToReview(id));
    // Across markMastered, markAddedToReview and markRemembered, reviewCount goes from 1 to 2
    // while the level and the other flags stay.
    const Word afterRemember = (await(WordProgress::markRemembered(id))).word;
    EXPECT_TRUE(afterRemember.isInWordBook);
    EXPECT_TRUE(afterRemember.isMastered);
    EXPECT_EQ(afterRemember.reviewCount, 2);
    EXPECT_EQ(afterRemember.memoryLevel, 2);

    const Word out = await(WordProgress::setInWordBook(id, false));
    EXPECT_FALSE(out.isInWordBook);
    EXPECT_TRUE(out.isMastered);
    EXPECT_TRUE(out.isRemembered);
    EXPECT_EQ(out.lastReviewedAt, local(2024, 5, 1, 9, 30));
}

TEST_F(WordProgressTest, OriginalBookIsRecordedOnceByProgressActions)
{
    const qint64 kept = addWord(QStringLiteral("kept"), QStringLiteral("CET6_3"),
                                {{QStringLiteral("original_book_id"), QStringLiteral("CET4_3")}});
    // An originalBookId that is already stored is kept, although the word now sits in CET6_3.
    EXPECT_EQ(await(WordProgress::setInWordBook(kept, true)).originalBookId, QStringLiteral("CET4_3"));

    const qint64 plain = addWord(QStringLiteral("plain"), QStringLiteral("GRE_2"));
    // Actions that take progress away leave originalBookId unset, while adding the word to review
    // records its current book.
    EXPECT_FALSE(await(WordProgress::setInWordBook(plain, false)).originalBookId);
    EXPECT_FALSE(await(WordProgress::unmarkMastered(plain)).originalBookId);
    EXPECT_EQ(await(WordProgress::markAddedToReview(plain)).originalBookId, QStringLiteral("GRE_2"));
}

TEST_F(WordProgressTest, ProgressActionOnMissingWordFails)
{
    EXPECT_FALSE(failureOf(WordProgress::markRemembered(404)).isEmpty());
    EXPECT_FALSE(failureOf(WordProgress::setInWordBook(404, true)).isEmpty());
    // The failed actions add no row.
    EXPECT_EQ(await(WordCounts::getWordCount()), 0);
}

TEST_F(WordProgressTest, EveryProgressChangeMovesTheChangeTimeForward)
{
    const qint64 a = addWord(QStringLiteral("a"), QStringLiteral("CET4_3"));
    await(WordProgress::setInWordBook(a, true));
    const auto changeTime = [&] {
        return await(db->scalar(QStringLiteral("SELECT modified_at FROM word WHERE id = ?"), {a})).toLongLong();
    };
    // modified_at is in milliseconds; the first change stamps it with the fake clock's now.
    EXPECT_EQ(changeTime(), clock.nowMs());
    // A merged copy from a clock ahead of this one left a later time: the
    // next change here still comes after it.
    await(db->execute(QStringLiteral("UPDATE word SET modified_at = ? WHERE id = ?"), {clock.nowMs() + 7200000, a}));
    // This clear is the next change after the stored time, which is two hours (7200000 ms) ahead
    // of the clock.
    await(WordProgress::setInWordBook(a, false));
    // The new time is one past the stored time, not the clock's now: nowMs + 7200000 + 1.
    EXPECT_EQ(changeTime(), clock.nowMs() + 7200001);
    // A cleared word still goes up, so the clear reaches other installations.
    ASSERT_EQ(await(WordSyncMerge::getAllWordsWithProgress()).size(), 1);
}

} // namespace
