#pragma once

#include <QDateTime>

// The scheduler's answer to one rating.
struct EbbinghausResult
{
    int interval = 1; // days
    double easeFactor = 2.5;
    int repetitions = 0;
};

// SM-2 style scheduling: a rating below 3 is a lapse that starts the word
// over; otherwise the interval grows 1, 6, then by the ease factor. Unlike
// textbook SM-2 the ease factor is capped at its starting value 2.5 and also
// falls on a lapse.
class EbbinghausAlgorithm
{
public:
    static constexpr double minEaseFactor = 1.3;
    static constexpr double maxEaseFactor = 2.5;

    // `quality` is the learner's rating, 0 to 5.
    static EbbinghausResult calculateNextReview(int interval, int quality, int repetitions, double easeFactor);

    // When a word scheduled at `now` for `intervalDays` is next due: whole
    // 24-hour spans, not calendar days.
    static QDateTime nextReviewDate(const QDateTime &now, int intervalDays);

    EbbinghausAlgorithm() = delete;
};
