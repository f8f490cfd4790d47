#include "data/WordRepository.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class WordIdsTest : public DatabaseTest
{
protected:
    QList<qint64> addWords(int count)
    {
        QList<qint64> ids;
        for (int i = 0; i < count; ++i)
            ids << insertWord(QStringLiteral("w%1").arg(i), QStringLiteral("义%1").arg(i), QStringLiteral("b"));
        return ids;
    }
    WordRepository &repo() { return WordRepository::instance(); }
};

TEST_F(WordIdsTest, AnEmptyStoreHasNoIds)
{
    EXPECT_TRUE(await(repo().getAllWordIds()).isEmpty());
    EXPECT_TRUE(await(repo().getWordTexts({})).isEmpty());
}

TEST_F(WordIdsTest, IdsWithoutGapsAndWithGapsComeInIdOrder)
{
    const QList<qint64> ids = addWords(6);
    EXPECT_EQ(await(repo().getAllWordIds()), ids);

    execute(QStringLiteral("DELETE FROM word WHERE id IN (?, ?)"), {ids.at(0), ids.at(3)});
    EXPECT_EQ(await(repo().getAllWordIds()), (QList<qint64>{ids.at(1), ids.at(2), ids.at(4), ids.at(5)}));
}

TEST_F(WordIdsTest, TextsOfTheAskedRowsOnlyInIdOrder)
{
    const QList<qint64> ids = addWords(5);
    const QList<Word> words = await(repo().getWordTexts({ids.at(3), ids.at(1), 999999, ids.at(1)}));
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words.at(0).id, ids.at(1));
    EXPECT_EQ(words.at(0).word, QStringLiteral("w1"));
    EXPECT_EQ(words.at(0).definition, QStringLiteral("义1"));
    EXPECT_FALSE(words.at(0).hasDetail);
    EXPECT_EQ(words.at(1).word, QStringLiteral("w3"));
}

} // namespace
