#pragma once

#include <QList>
#include <QString>

// How well the learner recalled a word in a loop-quiz pass, in the order the
// rating buttons stand and the keys 1, 2 and 3 choose them.
enum class LoopRating {
    known,
    fuzzy,
    forgot,
};

namespace LoopRatings {
QList<LoopRating> all();
// The button text ("记住了", "模糊", "忘了").
QString label(LoopRating rating);
// The key that chooses the rating once the answer shows ("1", "2", "3").
QString keyHint(LoopRating rating);
} // namespace LoopRatings
