/*
 * Checks how AchievementGroups splits achievement statuses into one group per category and formats
 * the header and progress texts. Groups appear in the order their category first shows up in the
 * input, and items keep their input order inside each group. allLocked is the common starting
 * list, with nothing unlocked, that the tests then change.
 */
#include "providers/achievements/AchievementGroups.h"

#include <gtest/gtest.h>

namespace {

// Builds one status per definition, in AchievementDefinition::all() order, each locked with
// progress 0.0. The tests below expect that list to hold 23 entries.
QList<AchievementStatus> allLocked()
{
    QList<AchievementStatus> items;
    for (const AchievementDefinition &definition : AchievementDefinition::all())
        items.append({definition, false, 0.0});
    return items;
}

TEST(AchievementGroups, SixGroupsInCategoryOrderWithTheirTitles)
{
    const QList<AchievementGroup> groups = AchievementGroups::group(allLocked());
    QStringList titles;
    int items = 0;
    for (const AchievementGroup &g : groups) {
        titles << g.title;
        items += int(g.items.size());
        for (const AchievementStatus &item : g.items)
            EXPECT_EQ(item.definition.category, g.category);
    }
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("词汇里程碑"), QStringLiteral("坚持打卡"), QStringLiteral("测试高手"),
                           QStringLiteral("复习达人"), QStringLiteral("收藏成就"), QStringLiteral("特殊成就")}));
    // A total of 23 shows that grouping neither drops nor duplicates a status.
    EXPECT_EQ(items, 23);
    EXPECT_EQ(groups.first().items.first().definition.id, QStringLiteral("first_word"));
    EXPECT_EQ(groups.at(1).items.size(), 7);
}

TEST(AchievementGroups, GroupsFollowFirstAppearanceAndKeepItemOrder)
{
    const auto &all = AchievementDefinition::all();
    // Indices 21 and 22 are special and index 0 is wordMilestone. The special category comes first
    // because its item comes first, and both special items land in one group even though a
    // wordMilestone item lies between them.
    const QList<AchievementStatus> items{{all.at(21), false, 0}, {all.at(0), true, 1}, {all.at(22), false, 0}};
    const QList<AchievementGroup> groups = AchievementGroups::group(items);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0).category, AchievementCategory::special);
    EXPECT_EQ(groups.at(0).items.size(), 2);
    EXPECT_EQ(groups.at(0).items.at(1).definition.id, QStringLiteral("mastery_50"));
    EXPECT_EQ(groups.at(1).category, AchievementCategory::wordMilestone);
}

TEST(AchievementGroups, HeaderCountsTheUnlocked)
{
    QList<AchievementStatus> items = allLocked();
    EXPECT_EQ(AchievementGroups::unlockedCount(items), 0);
    EXPECT_EQ(AchievementGroups::headerText(0, 23), QStringLiteral("0 / 23 已解锁"));
    items[3].unlocked = true;
    items[7].unlocked = true;
    EXPECT_EQ(AchievementGroups::unlockedCount(items), 2);
    // headerText only formats the two numbers it is given, so 5 here does not have to match the
    // list's count of 2.
    EXPECT_EQ(AchievementGroups::headerText(5, 23), QStringLiteral("5 / 23 已解锁"));
    EXPECT_DOUBLE_EQ(AchievementGroups::headerRatio(23, 23), 1.0);
    // With a total of 0 the ratio is 0.0, so nothing is divided by zero.
    EXPECT_DOUBLE_EQ(AchievementGroups::headerRatio(0, 0), 0.0);
}

TEST(AchievementGroups, ProgressIsClampedAndRounded)
{
    EXPECT_EQ(AchievementGroups::progressText(0), QStringLiteral("0%"));
    // Only the text rounds: 0.996 shows as 100% while clampedProgress keeps it below 1.0. Below,
    // 0.424 gives 42%, and values outside 0..1 are clamped first.
    EXPECT_EQ(AchievementGroups::progressText(0.996), QStringLiteral("100%"));
    EXPECT_LT(AchievementGroups::clampedProgress(0.996), 1.0);
    EXPECT_EQ(AchievementGroups::progressText(0.424), QStringLiteral("42%"));
    EXPECT_EQ(AchievementGroups::progressText(1.7), QStringLiteral("100%"));
    EXPECT_EQ(AchievementGroups::progressText(-0.2), QStringLiteral("0%"));
}

} // namespace
