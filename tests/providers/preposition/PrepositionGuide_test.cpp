/*
 * Checks the fixed content of PrepositionGuide. A parameterized test compares each of the 30
 * blocks from blocks() with a row of kBlocks, by position and kind. It also checks the title, card
 * or comparison fields of the blocks that have them. Plain tests pin a few quoted strings word for
 * word, require four matching phrases in each collocation row, and check that accent() gives each
 * preposition shown in the guide one expected colour, ignoring case.
 */
#include "providers/preposition/PrepositionGuide.h"

#include "support/ParamName.h"

#include <gtest/gtest.h>

namespace {

using Kind = PrepositionBlock::Kind;

// One expected block: position is its index in blocks() and kind the kind it must have. Key and
// label are only compared for section titles, cards and comparisons, so the other kinds carry
// empty strings.
struct BlockCase
{
    const char *name;
    int position;
    Kind kind;
    // The title of a section, the preposition of a card or the left one of a comparison.
    const char *key;
    // The sense label of a card or the left label of a comparison.
    const char *label;
};

// Rows are listed in guide order, so each position equals the row's index. Inserting a block into
// the guide shifts every later position and also needs the size of 30 asserted below to change.
const BlockCase kBlocks[] = {
    {"B01_PlaceTitle", 0, Kind::SectionTitle, "📍 地点三兄弟：In / On / At", ""},
    {"B02_Timeline", 1, Kind::TimelineRow, "", ""},
    {"B03_Gap", 2, Kind::Gap, "", ""},
    {"B04_InPlace", 3, Kind::Card, "in", "在…里面 / 在…（大地方）"},
    {"B05_InTime", 4, Kind::Card, "in", "在…（较长时间段）"},
    {"B06_OnSurface", 5, Kind::Card, "on", "在…上面（接触表面）/ 线上"},
    {"B07_OnDay", 6, Kind::Card, "on", "在…（具体某天）"},
    {"B08_AtPlace", 7, Kind::Card, "at", "在…（具体地点/小地方）"},
    {"B09_AtTime", 8, Kind::Card, "at", "在…（具体时刻）"},
    {"B10_DirectionTitle", 9, Kind::SectionTitle, "➡️ 方向与运动", ""},
    {"B11_Movement", 10, Kind::MovementRow, "", ""},
    {"B12_Gap", 11, Kind::Gap, "", ""},
    {"B13_To", 12, Kind::Card, "to", "向、往、到（表方向/目标）"},
    {"B14_From", 13, Kind::Card, "from", "从、来自（表来源/起点）"},
    {"B15_MeansTitle", 14, Kind::SectionTitle, "🛠️ 方式与手段", ""},
    {"B16_With", 15, Kind::Card, "with", "用…（工具）/ 和…一起 / 带有"},
    {"B17_By", 16, Kind::Card, "by", "通过…（方式）/ 被… / 在…旁边"},
    {"B18_Tip", 17, Kind::TipBox, "", ""},
    {"B19_PurposeTitle", 18, Kind::SectionTitle, "🎯 目的与关系", ""},
    {"B20_For", 19, Kind::Card, "for", "为了 / 给 / 对于 / 持续（时间）"},
    {"B21_Of", 20, Kind::Card, "of", "…的（所属关系）/ 关于"},
    {"B22_About", 21, Kind::Card, "about", "关于 / 大约"},
    {"B23_CollocationTitle", 22, Kind::SectionTitle, "🔗 高频固定搭配", ""},
    {"B24_Collocations", 23, Kind::Collocations, "", ""},
    {"B25_CompareTitle", 24, Kind::SectionTitle, "⚡ 易混淆对比", ""},
    {"B26_InAt", 25, Kind::Comparison, "in", "大范围"},
    {"B27_OnIn", 26, Kind::Comparison, "on", "表面接触"},
    {"B28_ForTo", 27, Kind::Comparison, "for", "目的/受益"},
    {"B29_WithBy", 28, Kind::Comparison, "with", "工具"},
    {"B30_EndGap", 29, Kind::Gap, "", ""},
};

class PrepositionBlockOrder : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P(PrepositionBlockOrder, BlockStandsInItsPlace)
{
    const BlockCase &c = GetParam();
    // The size is asserted in every case before indexing, so a shorter list stops the case instead
    // of reading past its end.
    ASSERT_EQ(PrepositionGuide::blocks().size(), 30);
    const PrepositionBlock &block = PrepositionGuide::blocks()[c.position];
    // ASSERT ends the case on a wrong kind, because the fields compared below only hold content
    // for the expected kind.
    ASSERT_EQ(block.kind, c.kind);
    switch (c.kind) {
    case Kind::SectionTitle:
        EXPECT_EQ(block.title, QString::fromUtf8(c.key));
        break;
    case Kind::Card:
        EXPECT_EQ(block.card.preposition, QString::fromUtf8(c.key));
        EXPECT_EQ(block.card.sense, QString::fromUtf8(c.label));
        // Every card must carry exactly four usage examples.
        EXPECT_EQ(block.card.uses.size(), 4);
        break;
    case Kind::Comparison:
        EXPECT_EQ(block.compare.left, QString::fromUtf8(c.key));
        EXPECT_EQ(block.compare.leftLabel, QString::fromUtf8(c.label));
        // A comparison has two example uses and a non-empty note of at most three lines, that is,
        // no more than two newline characters.
        EXPECT_EQ(block.compare.uses.size(), 2);
        EXPECT_FALSE(block.compare.note.isEmpty());
        EXPECT_LE(block.compare.note.count(QLatin1Char('\n')), 2);
        break;
    // Timeline, movement, gap, tip and collocation blocks are only checked for their kind here.
    default:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Guide, PrepositionBlockOrder, ::testing::ValuesIn(kBlocks), ParamName());

} // namespace

// Strings are compared verbatim, including the newline that splits a tile caption into two lines,
// so rewording any of these texts means changing them here too.
TEST(PrepositionGuide, QuotedRowsStayAsGiven)
{
    const QList<PrepositionBlock> &blocks = PrepositionGuide::blocks();
    // Index 1 is the timeline row and index 10 the movement row, as listed in kBlocks.
    const QList<TimelineTile> &timeline = blocks[1].timeline;
    ASSERT_EQ(timeline.size(), 3);
    EXPECT_EQ(timeline[0].label, QStringLiteral("IN"));
    EXPECT_EQ(timeline[0].caption, QStringLiteral("在…里面\n空间内部 / 大范围"));
    EXPECT_EQ(timeline[2].caption, QStringLiteral("在…某点\n具体地点 / 小范围"));
    const QList<MovementTile> &movement = blocks[10].movement;
    ASSERT_EQ(movement.size(), 4);
    EXPECT_EQ(movement[2].pictogram, QStringLiteral("⬆️🏠"));
    EXPECT_EQ(movement[2].preposition, QStringLiteral("into"));
    EXPECT_EQ(movement[3].caption, QStringLiteral("到上面"));
    const QList<PrepUse> &inUses = blocks[3].card.uses;
    EXPECT_EQ(inUses[0].phrase, QStringLiteral("in the room"));
    EXPECT_EQ(inUses[3].meaning, QStringLiteral("在水里"));
    // Index 25 is the in/at comparison; its right side and second use complement the left side
    // checked by the parameterized test.
    const CompareCard &inAt = blocks[25].compare;
    EXPECT_EQ(inAt.right, QStringLiteral("at"));
    EXPECT_EQ(inAt.rightLabel, QStringLiteral("具体点"));
    EXPECT_EQ(inAt.uses[1].phrase, QStringLiteral("at the airport"));
    EXPECT_EQ(inAt.note, QStringLiteral("in = 处在某个空间内部\nat = 处在某个点"));
    // The first collocation row is the one for "in", as the order test below requires.
    EXPECT_EQ(PrepositionGuide::collocations()[0].phrases,
              (QStringList{"believe in 相信", "succeed in 成功", "participate in 参加", "result in 导致"}));
}

// Each phrase must contain its preposition with a space on both sides; for example "believe in 相信"
// contains " in ". A phrase ending in the preposition with nothing after it would fail.
TEST(PrepositionGuide, CollocationRowsHaveFourPhrasesThatUseTheirPreposition)
{
    const QStringList order{"in", "on", "at", "to", "for", "with", "from", "of", "about"};
    const QList<CollocationRow> &rows = PrepositionGuide::collocations();
    ASSERT_EQ(rows.size(), order.size());
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].preposition, order[i]);
        ASSERT_EQ(rows[i].phrases.size(), 4);
        for (const QString &phrase : rows[i].phrases)
            EXPECT_TRUE(phrase.contains(QLatin1Char(' ') + order[i] + QLatin1Char(' '))) << phrase.toStdString();
    }
}

// Collects every preposition the guide shows and requires each one to have exactly the accent
// listed in the table.
TEST(PrepositionGuide, EveryPrepositionShownHasOneAccent)
{
    // into and onto share the accents of in and on.
    const QHash<QString, QRgb> expected{
        {"in", 0xFF4ADE80}, {"into", 0xFF4ADE80}, {"on", 0xFFF97316},   {"onto", 0xFFF97316},
        {"at", 0xFFEF4444}, {"to", 0xFF818CF8},   {"from", 0xFFFB923C}, {"with", 0xFFA78BFA},
        {"by", 0xFFFACC15}, {"for", 0xFF38BDF8},  {"of", 0xFFF472B6},   {"about", 0xFF34D399},
    };
    QStringList shown;
    for (const PrepositionBlock &block : PrepositionGuide::blocks()) {
        // Timeline labels are shown in capitals, such as "IN", so they are lowercased to match the
        // table keys.
        for (const TimelineTile &tile : block.timeline)
            shown.append(tile.label.toLower());
        for (const MovementTile &tile : block.movement)
            shown.append(tile.preposition);
        if (block.kind == Kind::Card)
            shown.append(block.card.preposition);
        if (block.kind == Kind::Comparison)
            shown << block.compare.left << block.compare.right;
    }
    for (const CollocationRow &row : PrepositionGuide::collocations())
        shown.append(row.preposition);
    // ASSERT stops at the first word missing from the table, so a newly shown preposition needs
    // both an accent in the guide and an entry here.
    for (const QString &word : shown) {
        ASSERT_TRUE(expected.contains(word)) << word.toStdString();
        EXPECT_EQ(PrepositionGuide::accent(word).rgba(), expected[word]) << word.toStdString();
    }
    // accent() ignores case, and gives an invalid colour rather than a fallback for a word it does
    // not know.
    EXPECT_EQ(PrepositionGuide::accent(QStringLiteral("IN")), PrepositionGuide::accent(QStringLiteral("in")));
    EXPECT_FALSE(PrepositionGuide::accent(QStringLiteral("under")).isValid());
}
