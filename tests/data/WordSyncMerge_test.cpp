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
    EXPECT_EQ(rows[0].keys().size(), 14);
    EXPECT_EQ(rows[0].value(QStringLiteral("word")).toString(), QStringLiteral("a"));
    EXPECT_EQ(rows[0].value(QStringLiteral("book_id")).toString(), QStringLiteral("CET4_3"));
}

} // namespace
