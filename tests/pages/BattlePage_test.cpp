/*
 * Drives BattlePage through whole battles: mode selection, matching, the ready view, the quiz and
 * the result. Every timed step of the page waits in a ManualScheduler until a test fires it, and a
 * FakeClock sets how long each answer took. The fixture seeds words whose meanings end in distinct
 * Chinese marks, so rightOption can work out the answer from the shown prompt alone. Tests fire
 * the page's waits in a chosen order, then check what each view shows. They also check that
 * cancelled or abandoned matches leave nothing running, that a dialog holds the countdown still,
 * and how few words or a failing store send the learner back to the modes.
 */
#include "pages/BattlePage.h"

#include "pages/PageWindow.h"
#include "pages/battle/BattleCountdown.h"
#include "pages/battle/BattleModeCard.h"
#include "services/BattleService.h"
#include "support/FakeClock.h"
#include "support/ManualScheduler.h"
#include "support/QueuedWork.h"
#include "support/ui/FakeDialogProvider.h"
#include "theme/AppTheme.h"
#include "widgets/AnswerOption.h"
#include "widgets/RestReminder.h"

#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {

// The page is built with this fixture's scheduler, so the test can count, fire and drop the page's
// waits itself.
class BattlePageTest : public PageWindowTest
{
protected:
    // A distinct Chinese mark per word: digits do not survive the cleaning.
    static QString marks() { return QStringLiteral("甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥天地玄黄宇宙洪荒"); }
    // There are thirty marks, so at most thirty words get distinct meanings; the replay test's
    // addWords(30) uses them all.
    static QString mark(int i) { return marks().mid(i, 1); }
    // "word0" … meaning "n. 词义甲" …, one book.
    void addWords(int count)
    {
        // Word i's meaning ends in mark(i), which lets rightOption map a shown meaning back to
        // "word<i>".
        for (int i = 0; i < count; ++i)
            insertWord(QStringLiteral("word%1").arg(i), QStringLiteral("n. 词义") + mark(i), QStringLiteral("book"));
    }

    void openPage()
    {
        // No timed step of the page runs on its own: matching, ready, ticks and pauses all wait in
        // the scheduler.
        page = new BattlePage(7, scheduler);
        open(page);
    }

    bool visible(const QString &name) const
    {
        // A child that does not exist reads as not visible rather than failing, so checks on views
        // not yet built simply give false.
        auto *widget = window->findChild<QWidget *>(name);
        return widget && widget->isVisible();
    }
    int matchingWaits() const
    {
        // The matching wait draws one of two lengths, so both are counted; a single pending match
        // gives a sum of 1, and a cancelled one plus a new one give 2.
        return scheduler->pending(BattlePage::matchingMs)
            + scheduler->pending(BattlePage::matchingMs + BattlePage::matchingExtraMs);
    }
    // Fires the oldest matching wait, whichever length it drew.
    bool fireMatchingWait()
    {
        // It fires the oldest rather than the newest, so when a cancelled match's wait sits next
        // to a new one, the cancelled match's wait fires first, as the cancellation test needs.
        return scheduler->fireOldest({BattlePage::matchingMs, BattlePage::matchingMs + BattlePage::matchingExtraMs});
    }

    void findOpponent()
    {
        click(QStringLiteral("findOpponentButton"));
        ASSERT_TRUE(visible(QStringLiteral("matchingView")));
    }
    // From the mode selection to the first question; keeps the opponent the
    // ready view named.
    void startBattle()
    {
        findOpponent();
        // The matching wait is queued only once the words have been read, which happens after the
        // tap returns, so the helper polls for it.
        ASSERT_TRUE(waitUntil([&] { return matchingWaits() == 1; }));
        ASSERT_TRUE(fireMatchingWait());
        ASSERT_TRUE(visible(QStringLiteral("readyView")));
        // Kept before the ready wait fires, so the result test can compare the result's opponent
        // with the one first shown.
        readyOpponent = text(QStringLiteral("opponentLabel"));
        ASSERT_TRUE(scheduler->fireNewest(BattlePage::readyMs));
        ASSERT_TRUE(visible(QStringLiteral("quizView")));
    }

    AnswerOption *option(int i) const { return find<AnswerOption>(QStringLiteral("option%1").arg(i)); }
    // The option that answers the question shown: the stored pair of the
    // prompt's word or meaning.
    int rightOption() const
    {
        // For a word prompt such as "word3", mid(4) gives 3 and the answer is "词义" + mark(3) =
        // "词义丁". For a meaning prompt such as "词义丁", mid(2) drops "词义", indexOf finds 3 and the
        // answer is "word3".
        const QString prompt = text(QStringLiteral("promptText"));
        const bool wordShown = text(QStringLiteral("promptTitle")) == QStringLiteral("以下单词的中文意思是？");
        const QString answer = wordShown ? QStringLiteral("词义") + mark(prompt.mid(4).toInt())
                                         : QStringLiteral("word%1").arg(marks().indexOf(prompt.mid(2)));
        for (int i = 0; i < BattleMatch::optionCount(); ++i) {
            // Hidden options are passed over, so only a shown option can be returned as the
            // answer.
            if (option(i)->isVisible() && option(i)->text() == answer)
                return i;
        }
        ADD_FAILURE() << "no option answers " << prompt.toStdString();
        // Returning 0 after the failure is recorded lets the test carry on to its next check
        // instead of using a bad index.
        return 0;
    }
    // One place after the right option, wrapping to 0: with n options, a right option of n-1 gives
    // 0.
    int wrongOption() const { return (rightOption() + 1) % BattleMatch::optionCount(); }
    void tap(int index) { QTest::mouseClick(option(index), Qt::LeftButton); }
    // Answers the question shown and waits out the pause.
    void answer(bool right)
    {
        tap(right ? rightOption() : wrongOption());
        // Firing the pause moves on to the next question or, after the last, to the result view;
        // the assert stops the helper if firing reports false.
        ASSERT_TRUE(scheduler->fire(BattlePage::nextQuestionMs));
    }
    QStringList reviewTexts(const QString &name) const
    {
        QStringList texts;
        // Each reviewed question gives its own label of the name, so the list's size counts the
        // questions that have such a label.
        for (QLabel *label : window->findChildren<QLabel *>(name))
            texts << label->text();
        return texts;
    }

    // Answer times are measured on this clock; tests advance it next to the ticks they fire, and a
    // clock left unmoved gives "0.0s".
    FakeClock clock;
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    BattlePage *page = nullptr;
    // Set by startBattle from the ready view and left unchanged by a test's later views.
    QString readyOpponent;
};

TEST_F(BattlePageTest, OffersTwoModesWithTheSimpleOneChosen)
{
    openPage();
    EXPECT_TRUE(visible(QStringLiteral("modeSelectView")));
    EXPECT_EQ(text(QStringLiteral("modeTitle")), QStringLiteral("选择对战模式"));
    EXPECT_EQ(text(QStringLiteral("modeSubtitle")), QStringLiteral("与机器人对手PK，测试你的词汇量"));
    auto *simple = find<BattleModeCard>(QStringLiteral("simpleModeCard"));
    auto *hard = find<BattleModeCard>(QStringLiteral("hardModeCard"));
    EXPECT_EQ(simple->title(), QStringLiteral("简单"));
    EXPECT_EQ(simple->subtitle(), QStringLiteral("基础词汇"));
    EXPECT_EQ(simple->detail(), QStringLiteral("5题 · 20s/题"));
    EXPECT_EQ(hard->title(), QStringLiteral("困难"));
    EXPECT_EQ(hard->subtitle(), QStringLiteral("进阶+高阶词汇"));
    EXPECT_EQ(hard->detail(), QStringLiteral("10题 · 10s/题"));
    EXPECT_TRUE(simple->isSelected());
    EXPECT_FALSE(hard->isSelected());

    // Choosing one card clears the other, so exactly one mode is selected.
    QTest::mouseClick(hard, Qt::LeftButton);
    EXPECT_TRUE(hard->isSelected());
    EXPECT_FALSE(simple->isSelected());
}

TEST_F(BattlePageTest, MatchingCyclesItsDotsAndWaitsTwoOrThreeSeconds)
{
    addWords(8);
    openPage();
    findOpponent();
    EXPECT_EQ(text(QStringLiteral("matchingText")), QStringLiteral("正在寻找对手."));
    EXPECT_EQ(text(QStringLiteral("matchingMode")), QStringLiteral("简单模式"));
    EXPECT_EQ(text(QStringLiteral("cancelButton")), QStringLiteral("取消"));
    const QStringList expected = {QStringLiteral("正在寻找对手.."), QStringLiteral("正在寻找对手..."),
                                  QStringLiteral("正在寻找对手.")};
    // Each dots step adds a dot until there are three, then starts again from one.
    for (const QString &dots : expected) {
        ASSERT_TRUE(scheduler->fire(BattlePage::dotsMs));
        EXPECT_EQ(text(QStringLiteral("matchingText")), dots);
    }
    ASSERT_TRUE(waitUntil([&] { return matchingWaits() == 1; }));

    ASSERT_TRUE(fireMatchingWait());
    EXPECT_TRUE(visible(QStringLiteral("readyView")));
    EXPECT_TRUE(BattleService::opponentNames().contains(text(QStringLiteral("opponentLabel")).mid(3)));
    EXPECT_TRUE(text(QStringLiteral("opponentLabel")).startsWith(QStringLiteral("对手：")));
    EXPECT_EQ(text(QStringLiteral("readyMode")), QStringLiteral("简单模式 · 5题"));
    EXPECT_EQ(text(QStringLiteral("readyText")), QStringLiteral("准备开始..."));
    // The dots stopped with the matching view.
    ASSERT_TRUE(scheduler->fire(BattlePage::dotsMs));
    // The step fired just above ran, but with the matching view gone it queued no further dots
    // step.
    EXPECT_EQ(scheduler->pending(BattlePage::dotsMs), 0);

    ASSERT_TRUE(scheduler->fireNewest(BattlePage::readyMs));
    EXPECT_TRUE(visible(QStringLiteral("quizView")));
    EXPECT_EQ(text(QStringLiteral("questionBadge")), QStringLiteral("1/5"));
    // The first question gets the simple mode's 20 seconds, as its card's detail promised.
    EXPECT_EQ(find<BattleCountdown>(QStringLiteral("countdown"))->seconds(), 20);
}

TEST_F(BattlePageTest, ACancelledMatchDoesNothingAfterwardsEvenWhenANewOneStartsAtOnce)
{
    addWords(12);
    openPage();
    findOpponent();
    ASSERT_TRUE(waitUntil([&] { return matchingWaits() == 1; }));
    click(QStringLiteral("cancelButton"));
    EXPECT_TRUE(visible(QStringLiteral("modeSelectView")));

    // The new match, in the other mode, starts at once.
    QTest::mouseClick(find<BattleModeCard>(QStringLiteral("hardModeCard")), Qt::LeftButton);
    findOpponent();
    // Cancelling left the first match's wait queued, so two waits are pending and the page itself
    // must ignore the old one.
    ASSERT_TRUE(waitUntil([&] { return matchingWaits() == 2; }));

    // The old match's steps come first and change nothing.
    ASSERT_TRUE(scheduler->fire(BattlePage::dotsMs));
    EXPECT_EQ(text(QStringLiteral("matchingText")), QStringLiteral("正在寻找对手."));
    // The oldest wait is the cancelled match's: the matching view stays up and no ready step is
    // queued.
    ASSERT_TRUE(fireMatchingWait());
    EXPECT_TRUE(visible(QStringLiteral("matchingView")));
    EXPECT_EQ(scheduler->pending(BattlePage::readyMs), 0);

    // The new match goes on as if alone.
    ASSERT_TRUE(scheduler->fire(BattlePage::dotsMs));
    EXPECT_EQ(text(QStringLiteral("matchingText")), QStringLiteral("正在寻找对手.."));
    ASSERT_TRUE(fireMatchingWait());
    EXPECT_TRUE(visible(QStringLiteral("readyView")));
    EXPECT_EQ(text(QStringLiteral("readyMode")), QStringLiteral("困难模式 · 10题"));
    ASSERT_TRUE(scheduler->fireNewest(BattlePage::readyMs));
    EXPECT_EQ(text(QStringLiteral("questionBadge")), QStringLiteral("1/10"));
}

TEST_F(BattlePageTest, AMatchCancelledBeforeItsWordsArriveShowsNoReadyView)
{
    addWords(8);
    openPage();
    // Both taps fall in one turn of the event loop, before the words are read.
    find<QPushButton>(QStringLiteral("findOpponentButton"))->click();
    find<QPushButton>(QStringLiteral("cancelButton"))->click();
    EXPECT_TRUE(visible(QStringLiteral("modeSelectView")));
    findOpponent();
    // The check is ">= 1" here; the exact count is checked only after finishDatabaseWork, once a
    // late step of the first match would have had its chance.
    ASSERT_TRUE(waitUntil([&] { return matchingWaits() >= 1; }));
    // Let a late step of the first match land, if it were to.
    finishDatabaseWork();
    // Exactly one wait, the second match's: the first match, cancelled before its words arrived,
    // queued none.
    EXPECT_EQ(matchingWaits(), 1);
    ASSERT_TRUE(fireMatchingWait());
    EXPECT_TRUE(visible(QStringLiteral("readyView")));
    ASSERT_TRUE(scheduler->fireNewest(BattlePage::readyMs));
    EXPECT_TRUE(visible(QStringLiteral("quizView")));
    // Only the first question's countdown waits: no second ready step.
    EXPECT_EQ(scheduler->pending(BattlePage::tickMs), 1);
}

TEST_F(BattlePageTest, AnAnswerLocksTheOptionsAndASecondTapChangesNothing)
{
    addWords(8);
    openPage();
    startBattle();
    const int right = rightOption();
    const int wrong = wrongOption();
    tap(wrong);
    EXPECT_EQ(option(wrong)->mark(), AnswerOption::Mark::wrong);
    EXPECT_EQ(option(right)->mark(), AnswerOption::Mark::correct);
    EXPECT_TRUE(option(right)->isLocked());
    EXPECT_TRUE(visible(QStringLiteral("feedbackBox")));
    const QString feedback = text(QStringLiteral("feedbackText"));
    EXPECT_TRUE(feedback.startsWith(QStringLiteral("答错了  正确答案："))) << feedback.toStdString();
    EXPECT_TRUE(feedback.endsWith(option(right)->text()));

    // The tap after the answer changes nothing: the marks, the feedback and the single pending
    // pause all stay.
    tap(right);
    EXPECT_EQ(option(wrong)->mark(), AnswerOption::Mark::wrong);
    EXPECT_EQ(text(QStringLiteral("feedbackText")), feedback);
    EXPECT_EQ(scheduler->pending(BattlePage::nextQuestionMs), 1);

    ASSERT_TRUE(scheduler->fire(BattlePage::nextQuestionMs));
    EXPECT_EQ(text(QStringLiteral("questionBadge")), QStringLiteral("2/5"));
    EXPECT_FALSE(visible(QStringLiteral("feedbackBox")));
    // The next question starts with every option unmarked.
    EXPECT_EQ(option(0)->mark(), AnswerOption::Mark::none);
    tap(rightOption());
    EXPECT_EQ(text(QStringLiteral("feedbackText")), QStringLiteral("答对了！"));
}

TEST_F(BattlePageTest, ATimeOutComesASecondAfterZeroAndIsReviewedWithoutAnAnswer)
{
    addWords(8);
    openPage();
    startBattle();
    auto *countdown = find<BattleCountdown>(QStringLiteral("countdown"));
    const QString asked = text(QStringLiteral("promptText"));
    // Twenty ticks, each a second on the clock, take the countdown from 19 to 0. The colour is
    // still the brand colour at 6, orange at 5 and red by 3.
    for (int left = 19; left >= 0; --left) {
        clock.advanceSecs(1);
        ASSERT_TRUE(scheduler->fire(BattlePage::tickMs));
        ASSERT_EQ(countdown->seconds(), left);
        if (left == 6) {
            EXPECT_EQ(countdown->color(), AppTheme::brand());
        } else if (left == 5) {
            EXPECT_EQ(countdown->color(), BattleCountdown::orange);
        } else if (left == 3) {
            EXPECT_EQ(countdown->color(), BattleCountdown::red);
        }
    }
    EXPECT_FALSE(visible(QStringLiteral("feedbackBox")));
    // The 21st tick is the time-out. The question is recorded at 21 seconds, which gives "21.0s"
    // in the review, and no further tick is queued.
    clock.advanceSecs(1);
    ASSERT_TRUE(scheduler->fire(BattlePage::tickMs));
    EXPECT_EQ(scheduler->pending(BattlePage::tickMs), 0);
    const QString right = option(rightOption())->text();
    EXPECT_EQ(text(QStringLiteral("feedbackText")), QStringLiteral("时间到！  正确答案：") + right);
    EXPECT_EQ(option(rightOption())->mark(), AnswerOption::Mark::correct);

    ASSERT_TRUE(scheduler->fire(BattlePage::nextQuestionMs));
    for (int i = 1; i < 5; ++i)
        answer(true);
    EXPECT_TRUE(visible(QStringLiteral("resultView")));
    const QStringList seconds = reviewTexts(QStringLiteral("reviewSeconds"));
    ASSERT_EQ(seconds.size(), 5);
    EXPECT_EQ(seconds.first(), QStringLiteral("21.0s"));
    EXPECT_EQ(reviewTexts(QStringLiteral("reviewCorrect")).first(), QStringLiteral("正确答案: ") + right);
    // A time-out has no chosen option, so it gives no reviewChosen label, yet it counts as the one
    // wrong row among five.
    EXPECT_TRUE(reviewTexts(QStringLiteral("reviewChosen")).isEmpty());
    EXPECT_EQ(window->findChildren<QLabel *>(QStringLiteral("reviewWrong")).size(), 1);
    // Only a word prompt is checked against reviewWord; a meaning prompt starts with "词义".
    const bool wordShown = !asked.startsWith(QStringLiteral("词义"));
    if (wordShown) {
        EXPECT_EQ(reviewTexts(QStringLiteral("reviewWord")).first(), asked);
    }
}

// A dialog over the battle (the rest reminder) stands the countdown still:
// no second goes while it is open, and the answer's time leaves it out.
TEST_F(BattlePageTest, TheCountdownStandsStillUnderADialog)
{
    addWords(8);
    openPage();
    startBattle();
    auto *countdown = find<BattleCountdown>(QStringLiteral("countdown"));
    clock.advanceSecs(1);
    ASSERT_TRUE(scheduler->fire(BattlePage::tickMs));
    ASSERT_EQ(countdown->seconds(), 19);

    FakeDialogProvider dialogs;
    // While the dialog is open, thirty seconds pass and every queued step is fired, and none of
    // this may move the countdown.
    dialogs.whileOpen = [&] {
        for (int i = 0; i < 30; ++i) {
            clock.advanceSecs(1);
            scheduler->fireAll();
        }
    };
    showRestReminder(page, 60);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(countdown->seconds(), 19);
    EXPECT_FALSE(visible(QStringLiteral("feedbackBox")));
    // The second under way goes on from where it stood.
    EXPECT_EQ(scheduler->pending(BattlePage::tickMs), 1);
    clock.advanceSecs(1);
    ASSERT_TRUE(scheduler->fire(BattlePage::tickMs));
    EXPECT_EQ(countdown->seconds(), 18);

    answer(true);
    for (int i = 1; i < 5; ++i)
        answer(true);
    ASSERT_TRUE(visible(QStringLiteral("resultView")));
    const QStringList seconds = reviewTexts(QStringLiteral("reviewSeconds"));
    ASSERT_EQ(seconds.size(), 5);
    // Two seconds: the one before the dialog and the one after it; the thirty under the dialog are
    // left out.
    EXPECT_EQ(seconds.first(), QStringLiteral("2.0s"));
}

TEST_F(BattlePageTest, TheResultScoresByTimeAndNamesTheReadyViewsOpponent)
{
    addWords(8);
    openPage();
    startBattle();
    // The first answer comes 5.3 seconds into its question, which gives "5.3s" in the review and a
    // time bonus on top of the right answer's points.
    clock.set(clock.now().addMSecs(5300));
    answer(true);
    // The second answer comes on an unmoved clock, hence "0.0s" for it.
    tap(wrongOption());
    const QString wrongText = text(QStringLiteral("feedbackText"));
    ASSERT_TRUE(scheduler->fire(BattlePage::nextQuestionMs));
    // Three more wrong answers make four wrong in all, each with a reviewChosen label.
    for (int i = 2; i < 5; ++i)
        answer(false);

    EXPECT_TRUE(visible(QStringLiteral("resultView")));
    EXPECT_EQ(text(QStringLiteral("resultMode")), QStringLiteral("简单模式"));
    EXPECT_EQ(text(QStringLiteral("playerName")), QStringLiteral("你"));
    // 10 + round(3.675) for the one right answer.
    EXPECT_EQ(text(QStringLiteral("playerScore")), QStringLiteral("14分"));
    EXPECT_EQ(text(QStringLiteral("playerCorrect")), QStringLiteral("1题"));
    EXPECT_EQ(QStringLiteral("对手：") + text(QStringLiteral("opponentName")), readyOpponent);
    const QString headline = text(QStringLiteral("resultHeadline"));
    // The test does not fix the opponent's score, so any of the three headlines is accepted.
    EXPECT_TRUE(headline == QStringLiteral("你赢了！") || headline == QStringLiteral("平局！")
                || headline == QStringLiteral("虽败犹荣"));
    const QStringList seconds = reviewTexts(QStringLiteral("reviewSeconds"));
    ASSERT_EQ(seconds.size(), 5);
    EXPECT_EQ(seconds.first(), QStringLiteral("5.3s"));
    EXPECT_EQ(seconds.at(1), QStringLiteral("0.0s"));
    // Four wrong answers given, each with the learner's choice in red.
    EXPECT_EQ(reviewTexts(QStringLiteral("reviewChosen")).size(), 4);
    EXPECT_TRUE(wrongText.startsWith(QStringLiteral("答错了")));
}

TEST_F(BattlePageTest, PlayAgainKeepsTheModeAndDrawsANewBattle)
{
    addWords(30);
    openPage();
    QTest::mouseClick(find<BattleModeCard>(QStringLiteral("hardModeCard")), Qt::LeftButton);
    startBattle();
    for (int i = 0; i < 10; ++i)
        answer(true);
    ASSERT_TRUE(visible(QStringLiteral("resultView")));
    EXPECT_EQ(text(QStringLiteral("resultMode")), QStringLiteral("困难模式"));
    EXPECT_EQ(text(QStringLiteral("playerCorrect")), QStringLiteral("10题"));
    EXPECT_EQ(reviewTexts(QStringLiteral("reviewSeconds")).size(), 10);
    const QStringList firstWords = reviewTexts(QStringLiteral("reviewWord"));

    // "Again" goes straight to matching in the mode just played, skipping the mode selection.
    click(QStringLiteral("againButton"));
    EXPECT_TRUE(visible(QStringLiteral("matchingView")));
    EXPECT_EQ(text(QStringLiteral("matchingMode")), QStringLiteral("困难模式"));
    ASSERT_TRUE(waitUntil([&] { return matchingWaits() == 1; }));
    ASSERT_TRUE(fireMatchingWait());
    EXPECT_EQ(text(QStringLiteral("readyMode")), QStringLiteral("困难模式 · 10题"));
    ASSERT_TRUE(scheduler->fireNewest(BattlePage::readyMs));
    for (int i = 0; i < 10; ++i)
        answer(false);
    // The second battle is expected to draw a list of words different from the first one's.
    EXPECT_NE(reviewTexts(QStringLiteral("reviewWord")), firstWords);
    // Ten wrong answers score nothing, with no time bonus.
    EXPECT_EQ(text(QStringLiteral("playerScore")), QStringLiteral("0分"));

    click(QStringLiteral("lobbyButton"));
    EXPECT_TRUE(visible(QStringLiteral("modeSelectView")));
    // Back at the lobby, the mode played stays selected.
    EXPECT_TRUE(find<BattleModeCard>(QStringLiteral("hardModeCard"))->isSelected());
}

TEST_F(BattlePageTest, ThePromptReadsTheWordAloudWhenItShowsTheWord)
{
    addWords(8);
    openPage();
    startBattle();
    // Questions alternate at random; look for one that shows the word.
    for (int i = 0; i < 5; ++i) {
        if (text(QStringLiteral("promptTitle")) == QStringLiteral("以下单词的中文意思是？")) {
            EXPECT_TRUE(visible(QStringLiteral("speakButton")));
            click(QStringLiteral("speakButton"));
            // The player records each source it was asked to play; the last one must name the
            // prompt's word.
            ASSERT_FALSE(m_player->played.isEmpty());
            EXPECT_TRUE(m_player->played.last().toString().contains(text(QStringLiteral("promptText"))));
            return;
        }
        EXPECT_EQ(text(QStringLiteral("promptTitle")), QStringLiteral("以下中文的英文是？"));
        EXPECT_FALSE(visible(QStringLiteral("speakButton")));
        answer(true);
    }
    // Reached only when all five prompts asked for meanings, so the speak button was never
    // offered.
    GTEST_SKIP() << "this seed asks only meanings";
}

TEST_F(BattlePageTest, FewerThanFourWordsReturnToTheModesWithoutAMessage)
{
    addWords(3);
    openPage();
    findOpponent();
    ASSERT_TRUE(waitUntil([&] { return matchingWaits() == 1; }));
    ASSERT_TRUE(fireMatchingWait());
    // With fewer than four words no question can be built, and the ready view still shows "0题"
    // before returning.
    EXPECT_EQ(text(QStringLiteral("readyMode")), QStringLiteral("简单模式 · 0题"));
    ASSERT_TRUE(scheduler->fireNewest(BattlePage::readyMs));
    EXPECT_TRUE(visible(QStringLiteral("modeSelectView")));
    // This return shows no snack, unlike a store failure.
    EXPECT_FALSE(snacks->isShowing());
}

TEST_F(BattlePageTest, AStoreFailureReturnsToTheModesWithTheError)
{
    addWords(8);
    // Dropping the word table makes the read of the words fail; the error shown then names the
    // table.
    execute(QStringLiteral("DROP TABLE word"));
    openPage();
    click(QStringLiteral("findOpponentButton"));
    ASSERT_TRUE(waitUntil([&] { return visible(QStringLiteral("modeSelectView")); }));
    ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
    EXPECT_TRUE(snacks->currentText().contains(QStringLiteral("word"))) << snacks->currentText().toStdString();
    // The error stays for 4000 ms.
    EXPECT_EQ(snacks->currentDurationMs(), 4000);
    // The failure comes before any matching wait is queued.
    EXPECT_EQ(matchingWaits(), 0);
    // The dots stopped too.
    scheduler->fireAll();
    EXPECT_EQ(scheduler->pending(BattlePage::dotsMs), 0);
    EXPECT_TRUE(visible(QStringLiteral("modeSelectView")));
}

TEST_F(BattlePageTest, LeavingThePageDropsItsWaits)
{
    addWords(8);
    openPage();
    startBattle();
    // The answer queues its pause, so a wait is pending as the page goes.
    tap(rightOption());
    QPointer<BattlePage> gone(page);
    navigator->back();
    // Runs the deferred delete now, so the page is truly destroyed before the queued waits are
    // fired.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(gone.isNull());
    // Firing everything after the page is gone must run none of its steps and re-queue nothing, so
    // no tick or pause is left pending.
    scheduler->fireAll();
    EXPECT_EQ(scheduler->pending(BattlePage::tickMs), 0);
    EXPECT_EQ(scheduler->pending(BattlePage::nextQuestionMs), 0);
}

} // namespace
