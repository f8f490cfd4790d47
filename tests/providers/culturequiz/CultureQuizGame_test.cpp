/*
 * Checks CultureQuizGame, a five-question quiz drawn from a question bank with a seeded generator.
 * Each question has a 20-second countdown that tick advances. submit takes one answer per
 * question, advance moves on and newGame draws again. The static pointsFor and tierFor turn the
 * seconds left into points and the right-answer count into a result tier.
 */
#include "models/CultureTables.h"
#include "providers/culturequiz/CultureQuizGame.h"
#include "support/ParamName.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

struct BonusCase
{
    const char *name;
    int secondsLeft;
    int points;
};

void PrintTo(const BonusCase &c, std::ostream *os)
{
    *os << c.name;
}

class CultureQuizPointsTest : public ::testing::TestWithParam<BonusCase>
{
};

TEST_P(CultureQuizPointsTest, ARightAnswerEarnsTwentyAndTheTimeBonus)
{
    EXPECT_EQ(CultureQuizGame::pointsFor(GetParam().secondsLeft), GetParam().points);
}

// Points are 20 plus half the seconds left, rounded half up, with the seconds clamped to 0..20.
// For example 19 gives 20 + round(9.5) = 30, and 1 gives 20 + round(0.5) = 21.
INSTANTIATE_TEST_SUITE_P(SecondsLeft, CultureQuizPointsTest,
                         ::testing::Values(BonusCase{"twenty", 20, 30}, BonusCase{"nineteenRoundsHalfUp", 19, 30},
                                           BonusCase{"eighteen", 18, 29}, BonusCase{"seventeenRoundsUp", 17, 29},
                                           BonusCase{"ten", 10, 25}, BonusCase{"one", 1, 21}, BonusCase{"zero", 0, 20},
                                           BonusCase{"belowZeroClamped", -3, 20},
                                           BonusCase{"aboveTwentyClamped", 25, 30}),
                         ParamName());

TEST(CultureQuizPoints, AQuickerRightAnswerNeverScoresLess)
{
    // The quiz card promises "答对越快分越高".
    for (int left = 0; left < 20; ++left)
        EXPECT_GE(CultureQuizGame::pointsFor(left + 1), CultureQuizGame::pointsFor(left)) << left;
    EXPECT_GT(CultureQuizGame::pointsFor(19), CultureQuizGame::pointsFor(1));
}

struct TierCase
{
    const char *name;
    int correct;
    CultureQuizGame::Tier tier;
};

void PrintTo(const TierCase &c, std::ostream *os)
{
    *os << c.name;
}

class CultureQuizTierTest : public ::testing::TestWithParam<TierCase>
{
};

TEST_P(CultureQuizTierTest, TheBannerFollowsTheRightAnswers)
{
    EXPECT_EQ(CultureQuizGame::tierFor(GetParam().correct), GetParam().tier);
}

// 0–1 right answers give low, 2–3 give middle, and 4–5 give high.
INSTANTIATE_TEST_SUITE_P(Correct, CultureQuizTierTest,
                         ::testing::Values(TierCase{"none", 0, CultureQuizGame::Tier::low},
                                           TierCase{"one", 1, CultureQuizGame::Tier::low},
                                           TierCase{"two", 2, CultureQuizGame::Tier::middle},
                                           TierCase{"three", 3, CultureQuizGame::Tier::middle},
                                           TierCase{"four", 4, CultureQuizGame::Tier::high},
                                           TierCase{"five", 5, CultureQuizGame::Tier::high}),
                         ParamName());

class CultureQuizGameTest : public ::testing::Test
{
protected:
    // random is declared before game, so it is built before game draws from it.
    QRandomGenerator random{7};
    CultureQuizGame game{cultureQuizBank(), random};

    // Each call to tick takes one second off the countdown.
    void runDown(int seconds)
    {
        for (int i = 0; i < seconds; ++i)
            game.tick();
    }
};

TEST_F(CultureQuizGameTest, DrawsFiveDifferentQuestionsOfTheBank)
{
    ASSERT_EQ(game.questions().size(), 5);
    QStringList seen;
    for (const CultureQuestion &q : game.questions()) {
        EXPECT_FALSE(seen.contains(q.question));
        seen.append(q.question);
    }
    EXPECT_EQ(game.secondsLeft(), 20);
    EXPECT_FALSE(game.answered());
}

TEST_F(CultureQuizGameTest, FiveRightAnswersWithOneSecondLeftScore105)
{
    for (int i = 0; i < 5; ++i) {
        // Nineteen ticks leave 1 second, worth 21 points, and five times 21 is 105.
        runDown(19);
        ASSERT_TRUE(game.submit(game.current().answerIndex));
        game.advance();
    }
    EXPECT_TRUE(game.finished());
    EXPECT_EQ(game.score(), 105);
    EXPECT_EQ(game.correctCount(), 5);
}

TEST_F(CultureQuizGameTest, FiveRightAnswersAtOnceScore150)
{
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(game.submit(game.current().answerIndex));
        game.advance();
    }
    // With all 20 seconds left each answer is worth 30, and five times 30 is 150.
    EXPECT_EQ(game.score(), 150);
}

TEST_F(CultureQuizGameTest, RunningOutOfTimeCountsAsUnansweredAndWrong)
{
    runDown(19);
    EXPECT_FALSE(game.answered());
    // The 20th tick reaches zero. It reports the time-out and records -1 as the answer.
    EXPECT_TRUE(game.tick());
    EXPECT_TRUE(game.answered());
    EXPECT_EQ(game.selected(), -1);
    EXPECT_EQ(game.answers(), QList<int>{-1});
    EXPECT_EQ(game.score(), 0);
    EXPECT_EQ(game.correctCount(), 0);
}

TEST_F(CultureQuizGameTest, ASecondAnswerChangesNothing)
{
    const int wrong = (game.current().answerIndex + 1) % 4;
    ASSERT_TRUE(game.submit(wrong));
    EXPECT_FALSE(game.submit(game.current().answerIndex));
    // Once answered, tick returns false, so the countdown no longer runs.
    EXPECT_FALSE(game.tick());
    EXPECT_EQ(game.selected(), wrong);
    EXPECT_EQ(game.answers(), QList<int>{wrong});
    EXPECT_EQ(game.score(), 0);
}

TEST_F(CultureQuizGameTest, AdvancingResetsTheQuestionState)
{
    game.submit(0);
    runDown(3);
    game.advance();
    EXPECT_EQ(game.index(), 1);
    EXPECT_FALSE(game.answered());
    // -2 is the state with no choice yet, which differs from the -1 a time-out stores.
    EXPECT_EQ(game.selected(), -2);
    EXPECT_EQ(game.secondsLeft(), 20);
}

TEST_F(CultureQuizGameTest, ANewGameDrawsAgainAndClearsEverything)
{
    const QList<CultureQuestion> first = game.questions();
    for (int i = 0; i < 5; ++i) {
        game.submit(game.current().answerIndex);
        game.advance();
    }
    game.newGame();
    EXPECT_FALSE(game.finished());
    EXPECT_EQ(game.score(), 0);
    EXPECT_EQ(game.correctCount(), 0);
    EXPECT_TRUE(game.answers().isEmpty());
    EXPECT_EQ(game.index(), 0);
    ASSERT_EQ(game.questions().size(), 5);
    QStringList before, after;
    for (int i = 0; i < 5; ++i) {
        before.append(first[i].question);
        after.append(game.questions()[i].question);
    }
    // With seed 7 the second draw gives a different question order.
    EXPECT_NE(before, after);
}

TEST(CultureQuizEmptyTest, AnEmptyBankHasNoQuestionsAndIgnoresAnswers)
{
    QRandomGenerator random(1);
    CultureQuizGame game({}, random);
    EXPECT_FALSE(game.hasQuestions());
    EXPECT_FALSE(game.submit(0));
    EXPECT_FALSE(game.tick());
    // With an empty bank, advance does not mark the game finished.
    game.advance();
    EXPECT_FALSE(game.finished());
}

} // namespace
