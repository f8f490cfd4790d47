/*
 * Computes SM-2 style review steps: a new interval, repetition count and ease factor from one
 * rating, plus the due time after a number of days.
 */
#include "utils/EbbinghausAlgorithm.h"

#include <algorithm>
#include <cmath>
#include <limits>

EbbinghausResult EbbinghausAlgorithm::calculateNextReview(int interval, int quality, int repetitions, double easeFactor)
{
    EbbinghausResult result;
    if (quality < 3) {
        result.interval = 1;
        result.repetitions = 0;
    } else {
        if (repetitions == 0)
            result.interval = 1;
        else if (repetitions == 1)
            result.interval = 6;
        else
            // std::round rounds halves away from zero; the old ease factor is
            // used. A corrupt stored interval must not overflow the int.
            result.interval = static_cast<int>(std::clamp(std::round(interval * easeFactor),
                                                          static_cast<double>(std::numeric_limits<int>::min()),
                                                          static_cast<double>(std::numeric_limits<int>::max())));
        result.repetitions = repetitions + 1;
    }
    // For example, quality 5 changes ease by +0.1, quality 4 by 0, quality 3 by −0.14, and quality
    // 0 by −0.8.
    const int miss = 5 - quality;
    const double ease = easeFactor + 0.1 - miss * (0.08 + 0.02 * miss);
    result.easeFactor = std::clamp(ease, minEaseFactor, maxEaseFactor);
    return result;
}

QDateTime EbbinghausAlgorithm::nextReviewDate(const QDateTime &now, int intervalDays)
{
    // Widening to qint64 before multiplying keeps large day counts from overflowing int.
    return now.addSecs(static_cast<qint64>(intervalDays) * 24 * 60 * 60);
}
