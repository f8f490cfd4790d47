/*
 * Checks the built-in achievement table that AchievementDefinition::all() returns and find()
 * searches by id. It covers the row count, unique ids, filled-in fields, how categories are
 * grouped and ordered, which rows carry a minimum sample, the exact texts of a few rows, and
 * lookups of unknown ids.
 */
#include "models/Achievement.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using C = AchievementCategory;

TEST(AchievementDefinition, TableHasTheTwentyThreeAchievementsWithUniqueIds)
{
    const QList<AchievementDefinition> &all = AchievementDefinition::all();
    // The set catches duplicate ids: 23 rows with one repeated id would leave 22 entries in it.
    ASSERT_EQ(all.size(), 23);
    QSet<QString> ids;
    for (const AchievementDefinition &definition : all) {
        ids.insert(definition.id);
        EXPECT_FALSE(definition.title.isEmpty()) << definition.id.toStdString();
        EXPECT_FALSE(definition.description.isEmpty()) << definition.id.toStdString();
        EXPECT_FALSE(definition.icon.isEmpty()) << definition.id.toStdString();
        // Shifting right by 24 keeps only the top byte, so every color must have all of its high
        // eight bits set; the streamed id names the failing row.
        EXPECT_EQ(definition.color >> 24, 0xFFu) << definition.id.toStdString();
        EXPECT_GT(definition.target, 0) << definition.id.toStdString();
    }
    EXPECT_EQ(ids.size(), 23);
}

TEST(AchievementDefinition, CategoriesComeInGroupsInPageOrder)
{
    QList<C> order;
    for (const AchievementDefinition &definition : AchievementDefinition::all()) {
        // A category is appended only when it differs from the previous row's, so a category that
        // reappears later shows up twice and fails the comparison; this proves each category's
        // rows are contiguous as well as ordered.
        if (order.isEmpty() || order.last() != definition.category)
            order.append(definition.category);
    }
    EXPECT_EQ(order, (QList<C>{C::wordMilestone, C::streak, C::accuracy, C::review, C::collection, C::special}));
}

TEST(AchievementDefinition, OnlyAccuracyAchievementsHaveAMinimumSample)
{
    // has_value() must equal being an accuracy row, so a sample on any other row, or a missing
    // sample on an accuracy row, fails.
    for (const AchievementDefinition &definition : AchievementDefinition::all())
        EXPECT_EQ(definition.minSample.has_value(), definition.category == C::accuracy) << definition.id.toStdString();
    EXPECT_EQ(AchievementDefinition::find(QStringLiteral("accuracy_80"))->minSample, 10);
    EXPECT_EQ(AchievementDefinition::find(QStringLiteral("accuracy_90"))->minSample, 10);
    EXPECT_EQ(AchievementDefinition::find(QStringLiteral("accuracy_100"))->minSample, 20);
}

TEST(AchievementDefinition, RowsKeepTheirTexts)
{
    const auto first = AchievementDefinition::find(QStringLiteral("first_word"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title, QStringLiteral("首词达成"));
    EXPECT_EQ(first->description, QStringLiteral("学习第1个单词"));
    EXPECT_EQ(first->icon, QStringLiteral("looks_one"));
    EXPECT_EQ(first->color, 0xFF6366F1u);
    EXPECT_EQ(first->target, 1);

    const auto streak = AchievementDefinition::find(QStringLiteral("streak_180"));
    ASSERT_TRUE(streak);
    EXPECT_EQ(streak->title, QStringLiteral("半年如一日"));
    EXPECT_EQ(streak->category, C::streak);
    EXPECT_EQ(streak->target, 180);
    EXPECT_EQ(streak->color, 0xFFEC4899u);

    // Pinning the last row means appending a row without updating this test fails.
    const auto last = AchievementDefinition::all().last();
    EXPECT_EQ(last.id, QStringLiteral("mastery_50"));
    EXPECT_EQ(last.icon, QStringLiteral("stars"));
}

TEST(AchievementDefinition, UnknownIdIsNotFound)
{
    // An id absent from the table and an empty id both give a false result.
    EXPECT_FALSE(AchievementDefinition::find(QStringLiteral("server_only")));
    EXPECT_FALSE(AchievementDefinition::find(QString()));
}

} // namespace
