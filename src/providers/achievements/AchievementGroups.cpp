/*
 * Builds the achievement page's sections and header figures without widgets: a title for each
 * category, items grouped in first-seen order, the unlocked count, the header text and ratio, and
 * clamped progress percentages.
 */
#include "providers/achievements/AchievementGroups.h"

#include "providers/stats/StatsFigures.h"

#include <algorithm>

namespace AchievementGroups {

QString title(AchievementCategory category)
{
    switch (category) {
    case AchievementCategory::wordMilestone:
        return QStringLiteral("词汇里程碑");
    case AchievementCategory::streak:
        return QStringLiteral("坚持打卡");
    case AchievementCategory::accuracy:
        return QStringLiteral("测试高手");
    case AchievementCategory::review:
        return QStringLiteral("复习达人");
    case AchievementCategory::collection:
        return QStringLiteral("收藏成就");
    case AchievementCategory::special:
        return QStringLiteral("特殊成就");
    }
    // Reached only for a value outside the enumerators, which gives an empty title.
    return {};
}

QList<AchievementGroup> group(const QList<AchievementStatus> &items)
{
    // A linear search per item. Items in categories streak, accuracy, streak give two groups:
    // streak with two items, then accuracy with one.
    QList<AchievementGroup> groups;
    for (const AchievementStatus &item : items) {
        const auto found = std::find_if(groups.begin(), groups.end(), [&](const AchievementGroup &g) {
            return g.category == item.definition.category;
        });
        if (found != groups.end()) {
            found->items.append(item);
            continue;
        }
        groups.append({item.definition.category, title(item.definition.category), {item}});
    }
    return groups;
}

int unlockedCount(const QList<AchievementStatus> &items)
{
    return int(std::count_if(items.begin(), items.end(), [](const AchievementStatus &item) { return item.unlocked; }));
}

QString headerText(int unlocked, int total)
{
    return QString::number(unlocked) + QStringLiteral(" / ") + QString::number(total) + QStringLiteral(" 已解锁");
}

double headerRatio(int unlocked, int total)
{
    // Guards against division by zero; 5 unlocked of 23 gives about 0.217.
    return total > 0 ? double(unlocked) / total : 0.0;
}

double clampedProgress(double progress)
{
    // For example, 1.2 becomes 1.0 and -0.1 becomes 0.0 before formatting.
    return std::clamp(progress, 0.0, 1.0);
}

QString progressText(double progress)
{
    return StatsFigures::percentText(clampedProgress(progress));
}

} // namespace AchievementGroups
