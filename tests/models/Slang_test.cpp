/*
 * Checks how a Slang record moves between a stored row, given as a QVariantMap, and its fields,
 * and how its context text is split for display. fromMap turns null texts into empty strings but
 * leaves optional fields unset. It refuses a row that lacks a required column or holds the wrong
 * kind of value. toMap writes a row back with a fixed set of keys, and reading that row again
 * gives an equal record.
 */
#include "models/Slang.h"

#include <gtest/gtest.h>

namespace {

// Holds invalid QVariants for episode_title, meaning and culture_note, so one row exercises both
// the empty-string reading and the unset-optional reading.
QVariantMap storedRow()
{
    return {{QStringLiteral("id"), qint64(12)},
            {QStringLiteral("show_name"), QStringLiteral("通用俚语")},
            {QStringLiteral("season"), qint64(2)},
            {QStringLiteral("episode"), qint64(3)},
            {QStringLiteral("episode_title"), QVariant()},
            {QStringLiteral("episode_plot"), QStringLiteral("Small talk at work")},
            {QStringLiteral("phrase"), QStringLiteral("touch base")},
            {QStringLiteral("meaning"), QVariant()},
            {QStringLiteral("context"), QStringLiteral("Let's touch base on Monday. 周五下班前约同事周一再谈。")},
            {QStringLiteral("culture_note"), QVariant()},
            {QStringLiteral("character_intro"), QStringLiteral("两位同事")}};
}

} // namespace

TEST(SlangTest, FromMapReadsNullTextsAsEmptyAndKeepsOptionalOnesAbsent)
{
    const Slang slang = Slang::fromMap(storedRow());
    EXPECT_EQ(slang.id, 12);
    EXPECT_EQ(slang.showName, QStringLiteral("通用俚语"));
    EXPECT_EQ(slang.season, 2);
    EXPECT_EQ(slang.episode, 3);
    EXPECT_TRUE(slang.episodeTitle.isEmpty());
    EXPECT_EQ(slang.episodePlot, QStringLiteral("Small talk at work"));
    EXPECT_TRUE(slang.meaning.isEmpty());
    EXPECT_FALSE(slang.cultureNote.has_value());
    EXPECT_EQ(slang.characterIntro, QStringLiteral("两位同事"));
}

TEST(SlangTest, TheInsertMapHasAllElevenKeysWithANullIdForANewRow)
{
    Slang slang;
    slang.showName = QStringLiteral("The Rookie");
    slang.season = 1;
    slang.episode = 4;
    slang.phrase = QStringLiteral("10-4");
    const QVariantMap map = slang.toMap();
    // A default Slang still yields all eleven keys that storedRow has, and id is null so the map
    // describes a new row.
    EXPECT_EQ(map.size(), 11);
    EXPECT_TRUE(map.contains(QStringLiteral("id")));
    EXPECT_TRUE(map.value(QStringLiteral("id")).isNull());
    EXPECT_TRUE(map.value(QStringLiteral("culture_note")).isNull());
    EXPECT_TRUE(map.value(QStringLiteral("character_intro")).isNull());
    EXPECT_EQ(map.value(QStringLiteral("meaning")).toString(), QString());
    // meaning is a required text and comes out as an empty string, while culture_note and
    // character_intro are optional and come out null.
    EXPECT_FALSE(map.value(QStringLiteral("meaning")).isNull()) << "texts are stored as empty, not NULL";
}

TEST(SlangTest, ARowReadBackEqualsTheRecord)
{
    const Slang slang = Slang::fromMap(storedRow());
    QVariantMap map = slang.toMap();
    EXPECT_EQ(Slang::fromMap(map), slang);
}

TEST(SlangTest, ARowWithoutARequiredColumnOrOfAnotherKindIsRefused)
{
    // Each required column is dropped alone from an otherwise valid row, and the key is streamed
    // so a failure names it.
    for (const char *key : {"show_name", "season", "episode", "phrase"}) {
        QVariantMap row = storedRow();
        row.remove(QString::fromLatin1(key));
        EXPECT_THROW(Slang::fromMap(row), SlangMapError) << key;
    }
    QVariantMap row = storedRow();
    // A text where season expects a number is refused as well, so having the column is not enough.
    row.insert(QStringLiteral("season"), QStringLiteral("two"));
    EXPECT_THROW(Slang::fromMap(row), SlangMapError);
}

TEST(SlangTest, AContextSplitsIntoItsExampleAndItsSituation)
{
    Slang slang;
    // The text before the bar becomes the example and the text after it the scene, with the spaces
    // around the bar removed. The display form puts the scene on its own line after the 场景： label.
    slang.context = QStringLiteral("Long time no see! | 在超市偶遇邻居");
    EXPECT_EQ(slang.contextParts().example, QStringLiteral("Long time no see!"));
    EXPECT_EQ(slang.contextParts().scene, QStringLiteral("在超市偶遇邻居"));
    EXPECT_EQ(slang.contextForDisplay(), QStringLiteral("Long time no see!\n场景：在超市偶遇邻居"));
    // Without a bar the example stays empty, and the display is just the trimmed text with no
    // label.
    slang.context = QStringLiteral(" 室友下课后约着一起打游戏 ");
    EXPECT_TRUE(slang.contextParts().example.isEmpty());
    EXPECT_EQ(slang.contextForDisplay(), QStringLiteral("室友下课后约着一起打游戏"));
    // A bar with nothing after it leaves only the example, so no scene line is appended.
    slang.context = QStringLiteral("Only an example |");
    EXPECT_EQ(slang.contextForDisplay(), QStringLiteral("Only an example"));
}
