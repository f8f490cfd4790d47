/*
 * Drives BattleMatch through its phases with a fake clock and a manual scheduler, so each timed
 * step fires only when a test fires it. Those steps are the matching wait, the ready pause, the
 * dot animation, the one-second tick and the next-question delay. Words come from a test database.
 * The matching wait is scheduled some time after startMatching returns, so tests poll with
 * waitUntil until it is pending. Other tests check that a cancelled or failed match leaves nothing
 * behind that could still move the state.
 */
#include "providers/battle/BattleMatch.h"

#include "support/FakeClock.h"
#include "support/ManualScheduler.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Phase = BattleMatch::Phase;

class BattleMatchTest : public DatabaseTest
{
protected:
    // Inserts count words into book "book". Each definition ends in a different mark from the
    // 16-character string, so no two words share a definition.
    void addWords(int count)
    {
        // Distinct Chinese marks: digits do not survive the cleaning.
        const QString marks = QStringLiteral("甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳");
        for (int i = 0; i < count; ++i)
            insertWord(QStringLiteral("word%1").arg(i), QStringLiteral("n. 词义") + marks.mid(i, 1),
                       QStringLiteral("book"));
    }

    // The matching wait is scheduled at one of two lengths, so pending waits are counted at both
    // matchingMs and matchingMs + matchingExtraMs.
    int matchingWaits() const
    {
        return scheduler->pending(BattleMatch::matchingMs)
            + scheduler->pending(BattleMatch::matchingMs + BattleMatch::matchingExtraMs);
    }

    // From the lobby to the first question.
    void startBattle()
    {
        // A failed ASSERT in this void helper only returns from the helper. The calling test keeps
        // running after a failed start.
        match.startMatching();
        ASSERT_EQ(match.phase(), Phase::matching);
        ASSERT_TRUE(waitUntil([&] { return matchingWaits() == 1; }));
        ASSERT_TRUE(
            scheduler->fireOldest({BattleMatch::matchingMs, BattleMatch::matchingMs + BattleMatch::matchingExtraMs}));
        ASSERT_EQ(match.phase(), Phase::ready);
        ASSERT_TRUE(scheduler->fire(BattleMatch::readyMs));
        ASSERT_EQ(match.phase(), Phase::playing);
    }

    // The fixture owns the scheduler through a shared_ptr that it also hands to match. Members
    // start in declaration order, so clock and scheduler exist before match is built.
    FakeClock clock;
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    BattleMatch match{7, scheduler};
};

TEST_F(BattleMatchTest, ThePhasesRunFromTheLobbyToTheResult)
{
    addWords(8);
    // In the lobby, chooseMode takes effect at once.
    match.chooseMode(BattleMode::hard);
    EXPECT_EQ(match.mode(), BattleMode::hard);
    match.chooseMode(BattleMode::simple);
    startBattle();
    EXPECT_TRUE(match.opponent().size() > 0);
    // Simple mode asks 5 questions, as modeDetail states.
    ASSERT_EQ(match.questions().size(), 5);
    // The mode stays while a battle runs.
    match.chooseMode(BattleMode::hard);
    EXPECT_EQ(match.mode(), BattleMode::simple);

    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(match.index(), i);
        ASSERT_NE(match.currentQuestion(), nullptr);
        // Every question starts with the full 20 seconds.
        EXPECT_EQ(match.secondsLeft(), 20);
        EXPECT_FALSE(match.isAnswered());
        clock.advanceSecs(2);
        const int right = match.currentQuestion()->correctIndex;
        match.submitAnswer(right);
        EXPECT_TRUE(match.isAnswered());
        EXPECT_EQ(match.selected(), right);
        // A second tap changes nothing.
        match.submitAnswer((right + 1) % 4);
        EXPECT_EQ(match.selected(), right);
        // Firing nextQuestionMs moves on to the next question. After the fifth it moves to the
        // result phase.
        ASSERT_TRUE(scheduler->fire(BattleMatch::nextQuestionMs));
    }
    ASSERT_EQ(match.phase(), Phase::result);
    EXPECT_EQ(match.currentQuestion(), nullptr);
    ASSERT_TRUE(match.result().has_value());
    EXPECT_EQ(match.result()->playerCorrect, 5);
    EXPECT_EQ(match.result()->details.size(), 5);
    EXPECT_EQ(match.result()->opponentName, match.opponent());
    // Answered after 2 s of 20: 10 + round(5 * 18 / 20) points each.
    EXPECT_EQ(match.result()->playerScore, 5 * 15);
}

// The dots start at 1 and cycle 1, 2, 3, so four fires give 2, 3, 1, 2. The spy sees at least the
// startMatching change plus one change per dot.
TEST_F(BattleMatchTest, TheDotsCycleOnlyWhileMatching)
{
    addWords(8);
    QSignalSpy changes(&match, &BattleMatch::changed);
    match.startMatching();
    EXPECT_EQ(match.dots(), 1);
    QList<int> seen;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(scheduler->fire(BattleMatch::dotsMs));
        seen << match.dots();
    }
    EXPECT_EQ(seen, (QList<int>{2, 3, 1, 2}));
    EXPECT_GE(changes.count(), 5);
    match.backToLobby();
    // A dot timer already pending when the player leaves still fires, but it neither reschedules
    // nor changes the dots.
    ASSERT_TRUE(scheduler->fire(BattleMatch::dotsMs));
    EXPECT_EQ(scheduler->pending(BattleMatch::dotsMs), 0);
    EXPECT_EQ(match.dots(), 2);
}

TEST_F(BattleMatchTest, ATimeOutComesATickAfterZeroAndCountsAsNoAnswer)
{
    addWords(8);
    startBattle();
    // Twenty ticks count down 19..0 while the question is still open.
    for (int left = 19; left >= 0; --left) {
        ASSERT_TRUE(scheduler->fire(BattleMatch::tickMs));
        ASSERT_EQ(match.secondsLeft(), left);
        ASSERT_FALSE(match.isAnswered());
    }
    // The time-out comes only on the 21st tick. It records no selection and stops the ticker.
    ASSERT_TRUE(scheduler->fire(BattleMatch::tickMs));
    EXPECT_TRUE(match.isAnswered());
    EXPECT_FALSE(match.selected().has_value());
    EXPECT_EQ(scheduler->pending(BattleMatch::tickMs), 0);
    // A late tap is ignored.
    match.submitAnswer(0);
    EXPECT_FALSE(match.selected().has_value());
}

TEST_F(BattleMatchTest, AnOptionOutsideTheQuestionIsIgnored)
{
    addWords(8);
    startBattle();
    // -1, 4 and 99 all lie outside option indices 0..3.
    for (const int index : {-1, 4, 99}) {
        match.submitAnswer(index);
        EXPECT_FALSE(match.isAnswered()) << index;
    }
    // A rejected option does not schedule the next-question wait.
    EXPECT_EQ(scheduler->pending(BattleMatch::nextQuestionMs), 0);
}

TEST_F(BattleMatchTest, ACancelledMatchsLateStepsChangeNothing)
{
    addWords(8);
    match.startMatching();
    ASSERT_TRUE(waitUntil([&] { return matchingWaits() == 1; }));
    match.backToLobby();
    // A new match starts at once; the old one's wait must not move it on.
    match.startMatching();
    ASSERT_TRUE(waitUntil([&] { return matchingWaits() == 2; }));
    // The oldest wait belongs to the cancelled match, so firing it must leave the new match in
    // matching.
    ASSERT_TRUE(
        scheduler->fireOldest({BattleMatch::matchingMs, BattleMatch::matchingMs + BattleMatch::matchingExtraMs}));
    EXPECT_EQ(match.phase(), Phase::matching);
    ASSERT_TRUE(
        scheduler->fireOldest({BattleMatch::matchingMs, BattleMatch::matchingMs + BattleMatch::matchingExtraMs}));
    EXPECT_EQ(match.phase(), Phase::ready);
}

TEST_F(BattleMatchTest, LeavingInTheMiddleOfABattleDropsItsWaitsAndResult)
{
    addWords(8);
    startBattle();
    match.submitAnswer(match.currentQuestion()->correctIndex);
    match.backToLobby();
    EXPECT_EQ(match.phase(), Phase::modeSelect);
    EXPECT_TRUE(match.questions().isEmpty());
    QSignalSpy changes(&match, &BattleMatch::changed);
    // Firing every stale wait left from the abandoned battle emits no changed signal at all.
    scheduler->fireAll();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(match.phase(), Phase::modeSelect);
    EXPECT_FALSE(match.result().has_value());
}

TEST_F(BattleMatchTest, FewerThanFourWordsGoBackToTheLobbyWithoutAFailure)
{
    // Three words cannot fill four options. The match still reaches ready with no questions, and
    // the ready pause then returns quietly to the lobby.
    addWords(3);
    QSignalSpy failures(&match, &BattleMatch::failed);
    match.startMatching();
    ASSERT_TRUE(waitUntil([&] { return matchingWaits() == 1; }));
    ASSERT_TRUE(
        scheduler->fireOldest({BattleMatch::matchingMs, BattleMatch::matchingMs + BattleMatch::matchingExtraMs}));
    EXPECT_EQ(match.phase(), Phase::ready);
    EXPECT_TRUE(match.questions().isEmpty());
    ASSERT_TRUE(scheduler->fire(BattleMatch::readyMs));
    EXPECT_EQ(match.phase(), Phase::modeSelect);
    EXPECT_EQ(failures.count(), 0);
}

TEST_F(BattleMatchTest, AStoreFailureReportsItsTextAndStopsTheMatch)
{
    addWords(8);
    // Dropping the word table makes the word load fail.
    execute(QStringLiteral("DROP TABLE word"));
    QSignalSpy failures(&match, &BattleMatch::failed);
    match.startMatching();
    // QSignalSpy::wait returns false if the signal was sent before the wait began, so an already
    // recorded failure is accepted as well.
    ASSERT_TRUE(failures.wait(5000) || failures.count() == 1);
    ASSERT_EQ(failures.count(), 1);
    EXPECT_TRUE(failures.at(0).at(0).toString().contains(QStringLiteral("word")))
        << failures.at(0).at(0).toString().toStdString();
    EXPECT_EQ(match.phase(), Phase::modeSelect);
    // After a failure no matching wait stays pending, and firing everything starts no new dot
    // timer.
    EXPECT_EQ(matchingWaits(), 0);
    scheduler->fireAll();
    EXPECT_EQ(scheduler->pending(BattleMatch::dotsMs), 0);
    EXPECT_EQ(match.phase(), Phase::modeSelect);
}

TEST(BattleMatchTexts, ModeDetailAndPrompt)
{
    EXPECT_EQ(BattleMatch::modeDetail(BattleMode::simple), QStringLiteral("5题 · 20s/题"));
    EXPECT_EQ(BattleMatch::modeDetail(BattleMode::hard), QStringLiteral("10题 · 10s/题"));
    BattleQuestion question;
    question.word.word = QStringLiteral("apple");
    question.word.definition = QStringLiteral("n. 苹果");
    EXPECT_EQ(BattleMatch::promptText(question), QStringLiteral("apple"));
    question.optionsAreWords = true;
    // When the options are words, the prompt is the definition with its part-of-speech prefix
    // removed. Otherwise it is the word itself.
    EXPECT_EQ(BattleMatch::promptText(question), QStringLiteral("苹果"));
}

} // namespace
