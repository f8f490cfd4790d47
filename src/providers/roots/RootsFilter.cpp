/*
 * Maps a filter chip to an optional mastery level, then keeps the roots that pass both the search
 * text and that level, in input order.
 */
#include "providers/roots/RootsFilter.h"

#include "services/RootProgressService.h"

#include <algorithm>

std::optional<MasteryLevel> RootsFilter::levelOf(RootFilterType filter)
{
    switch (filter) {
    case RootFilterType::newRoot:
        return MasteryLevel::newRoot;
    case RootFilterType::learning:
        return MasteryLevel::learning;
    case RootFilterType::mastered:
        return MasteryLevel::mastered;
    case RootFilterType::all:
        break;
    }
    // The all chip yields no level, so apply skips the progress lookup.
    return std::nullopt;
}

QList<WordRootModel> RootsFilter::apply(const QList<WordRootModel> &roots, const QString &search, RootFilterType filter)
{
    // Lowered once here; each root text and meaning is lowered per comparison. An empty needle
    // lets every root through.
    const QString needle = search.toLower();
    const std::optional<MasteryLevel> level = levelOf(filter);
    QList<WordRootModel> out;
    for (const WordRootModel &root : roots) {
        if (!needle.isEmpty() && !root.root().toLower().contains(needle)
            && std::none_of(root.meanings().begin(), root.meanings().end(),
                            [&](const QString &meaning) { return meaning.toLower().contains(needle); }))
            continue;
        // Progress is read per root only when a level is chosen; with the learning chip, a root
        // stored as mastered is skipped.
        if (level && RootProgressService::getProgress(root.root()).masteryLevel != *level)
            continue;
        out.append(root);
    }
    return out;
}
