#pragma once

#include "services/AchievementService.h"

#include <QList>
#include <QString>

// The achievement page's texts and grouping, without widgets.
struct AchievementGroup
{
    AchievementCategory category = AchievementCategory::special;
    QString title;
    QList<AchievementStatus> items;
};

namespace AchievementGroups {

// "词汇里程碑" … "特殊成就".
QString title(AchievementCategory category);

// Groups in the order their category first appears, items in list order.
QList<AchievementGroup> group(const QList<AchievementStatus> &items);

int unlockedCount(const QList<AchievementStatus> &items);

// "5 / 23 已解锁": the unlocked count over the size of the table.
QString headerText(int unlocked, int total);
// unlocked ÷ total; 0 for an empty table.
double headerRatio(int unlocked, int total);

// A locked card's progress clamped to 0..1, and its rounded percentage ("100%" for 0.996).
double clampedProgress(double progress);
QString progressText(double progress);

} // namespace AchievementGroups
