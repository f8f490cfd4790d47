/*
 * Checks the text helpers for the slang guide. Cast entries are split into a name and a
 * description at " - ", and the season, episode, relation-heading, overview, graph-subtitle and
 * avatar-letter strings are built. The cast split runs as a parameterised suite over a case table;
 * the other helpers each get a single test.
 */
#include "providers/slang/SlangGuideText.h"

#include "support/ParamName.h"

#include <gtest/gtest.h>

using SlangGuideText::CastLine;

namespace {

// One table row: the raw entry and the name and description castLine must return. The name labels
// the generated test through ParamName.
struct CastCase
{
    const char *name;
    const char *entry;
    const char *castName;
    const char *description;
};

// Only space-hyphen-space separates: "Jean-Luc - 舰长" gives "Jean-Luc" and "舰长". In "Penny - 邻居 -
// 女服务员" the third piece is lost. With no separator, the whole entry is the name.
const CastCase castCases[] = {
    {"NameAndDescription", "Sheldon Cooper - 理论物理学家", "Sheldon Cooper", "理论物理学家"},
    {"ThirdPieceDropped", "Penny - 邻居 - 女服务员", "Penny", "邻居"},
    {"NoSeparatorIsAllName", "Howard Wolowitz", "Howard Wolowitz", ""},
    {"TrailingSeparatorHasNoDescription", "Raj - ", "Raj", ""},
    {"HyphenWithoutSpacesIsNoSeparator", "Jean-Luc - 舰长", "Jean-Luc", "舰长"},
    {"EmptyEntry", "", "", ""},
};

class CastLineTest : public ::testing::TestWithParam<CastCase>
{
};

} // namespace

TEST_P(CastLineTest, SplitsAtTheSeparator)
{
    const CastCase &c = GetParam();
    // The table holds UTF-8 literals, so the entry and both expectations go through fromUtf8
    // before comparing.
    const CastLine line = SlangGuideText::castLine(QString::fromUtf8(c.entry));
    EXPECT_EQ(line.name, QString::fromUtf8(c.castName));
    EXPECT_EQ(line.description, QString::fromUtf8(c.description));
}

INSTANTIATE_TEST_SUITE_P(Entries, CastLineTest, ::testing::ValuesIn(castCases), ParamName());

// Numbers get no padding: season 3 is "第3季" and episode 7 is "E7". A zero count still appears in
// the relation heading.
TEST(SlangGuideTextTest, LabelsWriteNumbersWithoutPadding)
{
    EXPECT_EQ(SlangGuideText::seasonLabel(3), QStringLiteral("第3季"));
    EXPECT_EQ(SlangGuideText::episodeLabel(7), QStringLiteral("E7"));
    // The handbook's rows belong to no episode, and their chip says so.
    EXPECT_EQ(SlangGuideText::episodeLabel(0), QStringLiteral("不分集"));
    EXPECT_EQ(SlangGuideText::relationHeading(0), QStringLiteral("人物关系 (0)"));
}

// With no year, the line still begins with " · ", so the separator is written whether or not the
// year is empty.
TEST(SlangGuideTextTest, AnOverviewWithoutAYearStartsWithTheSeparator)
{
    ShowOverview overview;
    overview.episodeCount = 17;
    EXPECT_EQ(SlangGuideText::overviewLine(overview), QStringLiteral(" · 17集"));
    overview.year = QStringLiteral("2007");
    EXPECT_EQ(SlangGuideText::overviewLine(overview), QStringLiteral("2007 · 17集"));
}

// The count is the size of characters: an empty list gives "0个角色", and resize(3) gives "3个角色".
TEST(SlangGuideTextTest, TheGraphSubtitleCountsTheCharacters)
{
    CharacterRelationData data;
    data.showName = QStringLiteral("Friends");
    data.season = 2;
    EXPECT_EQ(SlangGuideText::graphSubtitle(data), QStringLiteral("Friends 第2季 · 0个角色"));
    data.characters.resize(3);
    EXPECT_EQ(SlangGuideText::graphSubtitle(data), QStringLiteral("Friends 第2季 · 3个角色"));
}

// An emoji takes two UTF-16 units, and the expected letter is both of them, so avatarLetter must
// not split a surrogate pair. An empty name gives "?".
TEST(SlangGuideTextTest, TheAvatarLetterIsTheFirstCharacterOrAQuestionMark)
{
    EXPECT_EQ(SlangGuideText::avatarLetter(QStringLiteral("Sheldon")), QStringLiteral("S"));
    EXPECT_EQ(SlangGuideText::avatarLetter(QStringLiteral("谢尔顿")), QStringLiteral("谢"));
    EXPECT_EQ(SlangGuideText::avatarLetter(QString()), QStringLiteral("?"));
    EXPECT_EQ(SlangGuideText::avatarLetter(QStringLiteral("😀 Joy")), QStringLiteral("😀")) << "a whole surrogate pair";
}
