/*
 * Checks EbbinghausAlgorithm against a table of next-review cases. Each case gives the stored
 * interval, rating, repetitions and ease along with the expected interval, repetitions and ease. A
 * separate test checks that nextReviewDate adds whole days.
 */
#include "utils/EbbinghausAlgorithm.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace {

struct Sm2Case
{
    const char *name;
    int interval;
    int quality;
    int repetitions;
    double easeFactor;
    int expectedInterval;
    int expectedRepetitions;
    double expectedEase;
};

void PrintTo(const Sm2Case &c, std::ostream *os)
{
    *os << c.name;
}

class Sm2Table : public ::testing::TestWithParam<Sm2Case>
{
};

TEST_P(Sm2Table, NextReview)
{
    const Sm2Case &c = GetParam();
    // Worked rows: rating 3 from interval 6 and ease 2.5 gives 6 × 2.5 = 15 days and ease 2.36; 7
    // × 1.5 = 10.5 rounds up to 11; a rating below 3 resets to interval 1 and repetitions 0; and
    // ease stops at 1.3.
    const EbbinghausResult r = EbbinghausAlgorithm::calculateNextReview(c.interval, c.quality, c.repetitions,
                                                                        c.easeFactor);
    EXPECT_EQ(r.interval, c.expectedInterval);
    EXPECT_EQ(r.repetitions, c.expectedRepetitions);
    // Ease is a double, so it is compared with a tolerance; the interval and repetitions must
    // match exactly.
    EXPECT_NEAR(r.easeFactor, c.expectedEase, 1e-9);
}

// A new record (interval 1, ease 2.5, repetitions 0) rated 5 three times runs
// through the first three rows.
INSTANTIATE_TEST_SUITE_P(
    Ebbinghaus, Sm2Table,
    ::testing::Values(
        Sm2Case{"new_rated5_first", 1, 5, 0, 2.5, 1, 1, 2.5}, Sm2Case{"new_rated5_second", 1, 5, 1, 2.5, 6, 2, 2.5},
        Sm2Case{"new_rated5_third", 6, 5, 2, 2.5, 15, 3, 2.5}, Sm2Case{"rated3_from_6", 6, 3, 2, 2.5, 15, 3, 2.36},
        Sm2Case{"rated4_half_rounds_up", 7, 4, 2, 1.5, 11, 3, 1.5},
        Sm2Case{"rated4_keeps_ease", 10, 4, 5, 2.0, 20, 6, 2.0}, Sm2Case{"ease_floor_rated0", 5, 0, 3, 1.4, 1, 0, 1.3},
        Sm2Case{"ease_floor_rated3", 20, 3, 4, 1.35, 27, 5, 1.3}, Sm2Case{"lapse2", 15, 2, 3, 2.5, 1, 0, 2.18},
        Sm2Case{"lapse1", 40, 1, 6, 2.5, 1, 0, 1.96}, Sm2Case{"lapse0", 40, 0, 6, 2.5, 1, 0, 1.7},
        Sm2Case{"lapse2_floor", 3, 2, 1, 1.5, 1, 0, 1.3}, Sm2Case{"lapse_from_new", 1, 0, 0, 2.5, 1, 0, 1.7},
        // A corrupt stored interval saturates instead of overflowing.
        Sm2Case{"huge_interval_saturates", std::numeric_limits<int>::max(), 5, 2, 2.5, std::numeric_limits<int>::max(),
                3, 2.5}),
    [](const ::testing::TestParamInfo<Sm2Case> &info) { return std::string(info.param.name); });

TEST(EbbinghausAlgorithm, NextReviewDateAddsWholeDaySpans)
{
    // Measured in milliseconds, six days must be exactly 144 hours later, with the 30 seconds of
    // the start kept.
    const QDateTime now(QDate(2024, 5, 1), QTime(10, 0, 30));
    EXPECT_EQ(EbbinghausAlgorithm::nextReviewDate(now, 6).toMSecsSinceEpoch() - now.toMSecsSinceEpoch(),
              6LL * 24 * 3600 * 1000);
    EXPECT_EQ(EbbinghausAlgorithm::nextReviewDate(now, 0), now);
}

} // namespace
