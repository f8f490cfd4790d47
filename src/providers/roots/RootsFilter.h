#pragma once

#include "models/RootProgress.h"
#include "models/WordRoot.h"

#include <QList>
#include <QString>

#include <optional>

// The browse page's filter chips, in chip order.
enum class RootFilterType { all, newRoot, learning, mastered };

namespace RootsFilter {
// The level a chip selects; none for "全部".
std::optional<MasteryLevel> levelOf(RootFilterType filter);
// The roots whose text or one of whose meanings contains `search` (letter
// case ignored, not trimmed) and whose current level matches `filter`, in
// dictionary order.
QList<WordRootModel> apply(const QList<WordRootModel> &roots, const QString &search, RootFilterType filter);
} // namespace RootsFilter
