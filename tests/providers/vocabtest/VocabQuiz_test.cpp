/*
 * Tests VocabQuiz, which runs a timed know-or-not test over a VocabBank that mixes real words with
 * made-up ones. start takes a bank, a second argument given as 0 here, and a random seed. Each
 * question is answered either by submit or by tick running down an 8000 ms countdown in 100 ms
 * steps. advance then moves on until it returns false, and finish yields a VocabTestResult whose
 * nonword count and time come from the session and the clock.
 */
#include "providers/vocabtest/VocabQuiz.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

// Two levels of three words and plenty of made-up words.
VocabBank smallBank()
{
    VocabBank bank;
    for (int i = 0; i < 2; ++i) {
        VocabLevel level;
        level.id = QStringLiteral("l%1").arg(i);
        level.name = QStringLiteral("L%1").arg(i);
        level.book = QStringLiteral("book%1").arg(i);
        // size is the level's nominal word count, so totalUnique sums to 2000 while each level
        // lists only three words.
        level.size = 1000;
        for (int n = 0; n < 3; ++n)
            level.words.append({QStringLiteral("w%1_%2").arg(i).arg(n), QStringLiteral("释义%1").arg(n)});
        bank.levels.append(level);
        bank.totalUnique += level.size;
    }
    for (int n = 0; n < 6; ++n)
        bank.nonwords.append(QStringLiteral("fake%1").arg(n));
    return bank;
}

// A fixed seed keeps the question order the same on every run. A null quiz is reported as a
// failure, but the pointer is still returned.
std::unique_ptr<VocabQuiz> started(quint32 seed = 7)
{
    auto quiz = VocabQuiz::start(smallBank(), 0, seed);
    EXPECT_NE(quiz, nullptr);
    return quiz;
}

// Advances until the word on screen is (or is not) a made-up word.
void advanceTo(VocabQuiz &quiz, bool nonword)
{
    // Each skipped question is answered as known and then advanced. A failed advance stops the
    // test, so the bank must contain a question of the wanted kind.
    while (quiz.question().isNonword != nonword) {
        ASSERT_TRUE(quiz.submit(true));
        ASSERT_TRUE(quiz.advance());
    }
}

} // namespace

TEST(VocabQuizTest, ABankWithoutWordsGivesNoQuiz)
{
    EXPECT_EQ(VocabQuiz::start(VocabBank{}, 0, 1), nullptr);
}

TEST(VocabQuizTest, StartsOnTheFirstWordWithAFullCountdown)
{
    auto quiz = started();
    EXPECT_EQ(quiz->number(), 1);
    // The countdown starts at 8000 ms; secondsLeft rounds up, and the ring is the remaining
    // fraction.
    EXPECT_EQ(quiz->remainingMs(), 8000);
    EXPECT_EQ(quiz->secondsLeft(), 8);
    EXPECT_DOUBLE_EQ(quiz->ringValue(), 1.0);
    EXPECT_FALSE(quiz->isAnswered());
    EXPECT_FALSE(quiz->feedback());
}

TEST(VocabQuizTest, TheEightiethTickAnswersDontKnow)
{
    auto quiz = started();
    advanceTo(*quiz, true);
    const int streakBefore = quiz->streak();
    // 79 ticks use 7900 ms, and the 100 ms left still reads as 1 second. The eightieth tick
    // reaches zero and answers don't-know on its own.
    for (int i = 1; i < 80; ++i)
        ASSERT_EQ(quiz->tick(), VocabQuiz::Tick::Counted) << "tick " << i;
    // The last second still reads 1; the ring is red well before.
    EXPECT_EQ(quiz->secondsLeft(), 1);
    EXPECT_FALSE(quiz->isAnswered());
    EXPECT_EQ(quiz->tick(), VocabQuiz::Tick::TimedOut);
    ASSERT_TRUE(quiz->feedback());
    EXPECT_FALSE(quiz->feedback()->knew);
    // A made-up word left alone is a correct rejection.
    EXPECT_EQ(quiz->streak(), streakBefore + 1);
    EXPECT_EQ(quiz->session().nonwordsShown(), 1);
    EXPECT_EQ(quiz->session().falseAlarms(), 0);
}

TEST(VocabQuizTest, RingAndSecondsFollowTheTicks)
{
    auto quiz = started();
    // 61 ticks of 100 ms leave 1900 ms, which gives a ring of 0.2375 and rounds up to 2 seconds.
    for (int i = 0; i < 61; ++i)
        quiz->tick();
    // 1900 ms left: below a quarter, still showing 2.
    EXPECT_EQ(quiz->remainingMs(), 1900);
    EXPECT_LT(quiz->ringValue(), 0.25);
    EXPECT_EQ(quiz->secondsLeft(), 2);
}

TEST(VocabQuizTest, AnAnsweredWordTakesNoSecondAnswerNorTick)
{
    auto quiz = started();
    ASSERT_TRUE(quiz->submit(true));
    EXPECT_FALSE(quiz->submit(true));
    EXPECT_FALSE(quiz->submit(false));
    const int remaining = quiz->remainingMs();
    // Once a question is answered, tick is ignored and the countdown stays where it was.
    EXPECT_EQ(quiz->tick(), VocabQuiz::Tick::Ignored);
    EXPECT_EQ(quiz->remainingMs(), remaining);
    EXPECT_EQ(quiz->session().answered(), 1);
}

TEST(VocabQuizTest, StreakCountsCorrectAnswersAndResetsOnAWrongOne)
{
    auto quiz = started();
    for (int i = 0; i < 3; ++i) {
        // Knowing a real word and rejecting a made-up one both count as correct and add to the
        // streak.
        ASSERT_TRUE(quiz->submit(!quiz->question().isNonword));
        ASSERT_TRUE(quiz->advance());
    }
    EXPECT_EQ(quiz->streak(), 3);
    ASSERT_TRUE(quiz->submit(quiz->question().isNonword));
    EXPECT_EQ(quiz->streak(), 0);
}

TEST(VocabQuizTest, AdvanceNumbersTheWordsAndRunsToTheEnd)
{
    // The fake clock fixes now, so finish's createdAt can be compared against it in local time.
    FakeClock clock;
    auto quiz = started();
    int last = quiz->number();
    do {
        ASSERT_TRUE(quiz->submit(true));
        last = quiz->number();
    } while (quiz->advance());
    // The run asks more questions than one level's three words.
    EXPECT_GT(last, 3);
    const VocabTestResult result = quiz->finish();
    EXPECT_EQ(result.nonwordTotal, quiz->session().nonwordsShown());
    EXPECT_EQ(result.createdAt, clock.now().toLocalTime());
}
