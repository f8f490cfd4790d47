#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Groups of the achievement page, in the order it shows them.
enum class AchievementCategory {
    wordMilestone,
    streak,
    accuracy,
    review,
    collection,
    special,
};

// One of the fixed achievements. Only `id` is stored and synchronised; the
// rest is how the pages show it.
struct AchievementDefinition
{
    QString id;
    QString title;
    QString description;
    // A Material Design icon name ("looks_one").
    QString icon;
    // ARGB.
    quint32 color = 0;
    AchievementCategory category = AchievementCategory::special;
    // The value at which it unlocks.
    double target = 0;
    // Accuracy achievements only: the fewest answered test questions for
    // which the accuracy counts.
    std::optional<int> minSample;

    // The 23 achievements; this order is the display order inside a group and
    // the order in which unlocks are tested and reported.
    static const QList<AchievementDefinition> &all();
    // The definition with `id`; none for an id the table does not have (ids
    // from the server may be unknown to this version).
    static std::optional<AchievementDefinition> find(const QString &id);
    // The ids of `ids` that the table has, each once, in their order; the
    // others are dropped. Linear in the length of `ids`, which may come from
    // the server at any size.
    static QStringList knownIdsOnce(const QStringList &ids);
};
