/*
 * Tests the culture hub, the era timeline overview and the timed quiz. The hub test clicks each
 * mode card and waits until the navigator's current page has the expected type. CultureIntroTest
 * opens the overview and toggles eras by clicking their headers, waiting each time until the
 * animation has stopped. CultureQuizTest builds the quiz from the culture question bank with seed
 * 11 and adjustable tick and pause intervals. A very long tick freezes the countdown, and a
 * one-millisecond pause moves quickly through the five questions. The page is held in a QPointer
 * so the closing tests can watch it being deleted.
 */
#include "pages/CultureHubPage.h"
#include "pages/CultureIntroPage.h"
#include "pages/CultureQuizPage.h"

#include "PageWindow.h"
#include "models/CultureTables.h"
#include "pages/culture/EraCard.h"
#include "pages/culture/ModeCard.h"
#include "pages/culture/TimelineEntry.h"
#include "pages/culturequiz/QuizCountdown.h"
#include "pages/culturequiz/QuizOptionTile.h"
#include "pages/culturequiz/QuizResultView.h"
#include "providers/culturequiz/CultureQuizGame.h"
#include "widgets/LessonKit.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class CulturePagesTest : public PageWindowTest
{
protected:
    void clickCentre(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
};

// --- hub and overview ---------------------------------------------------

TEST_F(CulturePagesTest, TheHubOpensTheQuizAndTheOverview)
{
    open(new CultureHubPage);
    auto *quizCard = find<ModeCard>(QStringLiteral("quizModeCard"));
    auto *introCard = find<ModeCard>(QStringLiteral("introModeCard"));
    EXPECT_EQ(quizCard->title(), QStringLiteral("文化考察"));
    EXPECT_EQ(introCard->title(), QStringLiteral("文化纵览"));

    // Each navigation step waits for the navigator's current page to have the expected type before
    // the next click. After going back, the intro card is looked up again from the hub that is
    // shown.
    clickCentre(quizCard);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<CultureQuizPage *>(navigator->currentPage()) != nullptr; }));
    navigator->back();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<CultureHubPage *>(navigator->currentPage()) != nullptr; }));
    clickCentre(find<ModeCard>(QStringLiteral("introModeCard")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<CultureIntroPage *>(navigator->currentPage()) != nullptr; }));
}

class CultureIntroTest : public CulturePagesTest
{
protected:
    void start()
    {
        page = new CultureIntroPage;
        open(page);
    }
    // Waiting for the animation to stop makes later checks see the final revealed fraction and
    // arrow turn, not values partway through.
    void toggleEra(int i)
    {
        EraCard *era = page->eraCards().at(i);
        clickCentre(era->header());
        ASSERT_TRUE(waitUntil([era] { return !era->isAnimating(); }));
    }
    CultureIntroPage *page = nullptr;
};

TEST_F(CultureIntroTest, SixErasAllClosedAtFirst)
{
    start();
    ASSERT_EQ(page->eraCards().size(), 6);
    for (EraCard *era : page->eraCards()) {
        EXPECT_FALSE(era->isExpanded());
        EXPECT_EQ(era->revealed(), 0.0);
        for (TimelineEntry *entry : era->entries())
            EXPECT_FALSE(entry->isVisibleTo(window.get()));
    }
}

TEST_F(CultureIntroTest, OpeningAnEraShowsItsEntriesAndTurnsTheArrow)
{
    start();
    // These are the expected entry counts of the six eras in order, 24 entries in all.
    const QList<int> counts{4, 3, 4, 4, 4, 5};
    for (int i = 0; i < 6; ++i) {
        EraCard *era = page->eraCards()[i];
        EXPECT_EQ(era->entries().size(), counts[i]);
        toggleEra(i);
        EXPECT_TRUE(era->isExpanded());
        EXPECT_DOUBLE_EQ(era->revealed(), 1.0);
        // An open era has its arrow turned by half a turn; a closed one shows 0.0.
        EXPECT_DOUBLE_EQ(era->arrowTurns(), 0.5);
        for (TimelineEntry *entry : era->entries())
            EXPECT_TRUE(entry->isVisibleTo(window.get()));
        // The first entry has no line above its dot; every entry has one below.
        for (int e = 0; e < era->entries().size(); ++e) {
            EXPECT_EQ(era->entries()[e]->hasLineAbove(), e > 0);
            EXPECT_TRUE(era->entries()[e]->hasLineBelow());
        }
    }
}

TEST_F(CultureIntroTest, TwoErasStayOpenAtOnceAndCloseOnTheirOwn)
{
    start();
    toggleEra(0);
    toggleEra(5);
    EXPECT_TRUE(page->eraCards()[0]->isExpanded());
    EXPECT_TRUE(page->eraCards()[5]->isExpanded());
    toggleEra(0);
    EXPECT_FALSE(page->eraCards()[0]->isExpanded());
    EXPECT_DOUBLE_EQ(page->eraCards()[0]->arrowTurns(), 0.0);
    EXPECT_FALSE(page->eraCards()[0]->entries()[0]->isVisibleTo(window.get()));
    EXPECT_TRUE(page->eraCards()[5]->isExpanded());
}

TEST_F(CultureIntroTest, AnEntryOpensAtOnceAndKeepsItsStateWhileItsEraIsClosed)
{
    start();
    toggleEra(1);
    TimelineEntry *entry = page->eraCards()[1]->entries()[2];
    // No animation wait is needed here: the entry's expanded state and its detail visibility
    // change as soon as the card is clicked.
    clickCentre(entry->card());
    EXPECT_TRUE(entry->isExpanded());
    auto *detail = entry->findChild<QLabel *>(QStringLiteral("entryDetail"));
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isVisibleTo(window.get()));
    EXPECT_EQ(detail->text(), cultureTimeline()[1].entries[2].detail);
    EXPECT_EQ(detail->textFormat(), Qt::PlainText);
    EXPECT_EQ(entry->chipTexts(), cultureTimeline()[1].entries[2].keywords);

    // Closing and reopening the era keeps the opened entry open and leaves its siblings closed.
    toggleEra(1);
    toggleEra(1);
    EXPECT_TRUE(entry->isExpanded());
    EXPECT_TRUE(detail->isVisibleTo(window.get()));
    EXPECT_FALSE(page->eraCards()[1]->entries()[0]->isExpanded());

    clickCentre(entry->card());
    EXPECT_FALSE(entry->isExpanded());
    EXPECT_FALSE(detail->isVisibleTo(window.get()));
}

TEST_F(CultureIntroTest, AnEntryWithoutKeywordsHasNoChipRow)
{
    // An entry is built directly with an empty keyword list and opened in the window by itself,
    // outside any era.
    CultureEntry plain{QStringLiteral("标题"), QStringLiteral("Term — 说明"), QStringLiteral("内容"), {}};
    auto *entry = new TimelineEntry(plain, 0xFF3B82F6, false);
    open(entry);
    clickCentre(entry->card());
    EXPECT_TRUE(entry->isExpanded());
    // Without keywords the keywordRow child is never created at all, rather than being created and
    // hidden.
    EXPECT_EQ(entry->findChild<QWidget *>(QStringLiteral("keywordRow")), nullptr);
    EXPECT_TRUE(entry->findChild<QLabel *>(QStringLiteral("entryDetail"))->isVisibleTo(window.get()));
}

TEST_F(CultureIntroTest, OpeningTheOverviewAgainStartsClosed)
{
    // Each opening of the overview builds a new page, so the era opened here must not carry over
    // to the second page.
    open(new CultureHubPage);
    clickCentre(find<ModeCard>(QStringLiteral("introModeCard")));
    auto *first = qobject_cast<CultureIntroPage *>(navigator->currentPage());
    ASSERT_NE(first, nullptr);
    clickCentre(first->eraCards()[0]->header());
    EXPECT_TRUE(first->eraCards()[0]->isExpanded());
    navigator->back();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<CultureHubPage *>(navigator->currentPage()) != nullptr; }));
    clickCentre(find<ModeCard>(QStringLiteral("introModeCard")));
    auto *second = qobject_cast<CultureIntroPage *>(navigator->currentPage());
    ASSERT_NE(second, nullptr);
    for (EraCard *era : second->eraCards())
        EXPECT_FALSE(era->isExpanded());
}

// --- quiz ----------------------------------------------------------------

class CultureQuizTest : public CulturePagesTest
{
protected:
    void start(CultureQuizPage::Options options)
    {
        page = new CultureQuizPage(std::move(options));
        open(page);
    }
    // By default the countdown ticks every 1000 ms and the pause after an answer lasts 2000 ms.
    // The fixed seed 11 keeps the question draw repeatable.
    void start(int tickMs = 1000, int pauseMs = 2000)
    {
        start(CultureQuizPage::Options{cultureQuizBank(), 11u, tickMs, pauseMs});
    }
    void answer(int option)
    {
        QuizOptionTile *tile = page->optionTiles().at(option);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    }
    // This always differs from the right answer among four options; for example, an answer index
    // of 3 gives (3 + 1) % 4 = 0.
    int wrongOption() const { return (page->game().current().answerIndex + 1) % 4; }
    // This waits until the game has reached the given question and it is not yet answered, meaning
    // the previous pause has ended.
    void waitForQuestion(int index)
    {
        ASSERT_TRUE(waitUntil([&] { return page->game().index() == index && !page->game().answered(); }));
    }
    QString label(const QString &name) const { return window->findChild<QLabel *>(name)->text(); }

    QPointer<CultureQuizPage> page;
};

TEST_F(CultureQuizTest, TheFirstQuestionWithItsBadgeCountdownAndFourTiles)
{
    start();
    EXPECT_EQ(label(QStringLiteral("questionBadge")), QStringLiteral("1/5"));
    auto *countdown = find<QuizCountdown>(QStringLiteral("quizCountdown"));
    // Each question starts at 20 seconds, with the countdown in its normal colour.
    EXPECT_EQ(countdown->text(), QStringLiteral("20s"));
    EXPECT_EQ(countdown->color(), QColor(0xFF8B5CF6));
    EXPECT_EQ(label(QStringLiteral("questionText")), page->game().current().question);
    ASSERT_EQ(page->optionTiles().size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(page->optionTiles()[i]->text(), page->game().current().options[i]);
    EXPECT_FALSE(find<QWidget>(QStringLiteral("explanationBox"))->isVisible());
}

TEST_F(CultureQuizTest, TheCountdownTicksAndTurnsRedFromFive)
{
    // The first value is read before the page is shown: with 20 ms ticks a
    // busy machine may pass it before the loop below looks.
    page = new CultureQuizPage(CultureQuizPage::Options{cultureQuizBank(), 11u, 20, 100000});
    EXPECT_EQ(page->game().secondsLeft(), 20);
    auto *countdown = page->findChild<QuizCountdown *>(QStringLiteral("quizCountdown"));
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->text(), QStringLiteral("20s"));
    open(page);
    QList<int> seen;
    bool consistent = true;
    ASSERT_TRUE(waitUntil([&] {
        const int left = page->game().secondsLeft();
        // seen records each distinct seconds value once, in the order observed.
        if (seen.isEmpty() || seen.last() != left)
            seen.append(left);
        // At every poll the text must read "<n>s", and the colour must switch to red once five or
        // fewer seconds remain.
        consistent = consistent && countdown->text() == QString::number(left) + u's'
            && countdown->color() == (left > 5 ? QColor(0xFF8B5CF6) : QColor(0xFFEF4444));
        // Stopping at 3 seconds or less, starting from 20, lets the test see at least three
        // distinct values.
        return left <= 3;
    }));
    EXPECT_TRUE(consistent);
    EXPECT_GE(seen.size(), 3);
}

TEST_F(CultureQuizTest, ARightAnswerMarksTheTileShowsTheExplanationAndScores)
{
    // No tick comes before the answer: all 20 seconds are left.
    start(100000);
    const int right = page->game().current().answerIndex;
    answer(right);
    EXPECT_TRUE(page->game().answered());
    EXPECT_EQ(page->optionTiles()[right]->mark(), QuizOptionTile::Mark::right);
    // With 20 seconds left a right answer scores 30, which the banner test uses as right * 30.
    EXPECT_EQ(page->game().score(), 30) << "answered with all 20 s left";
    EXPECT_TRUE(find<QWidget>(QStringLiteral("explanationBox"))->isVisible());
    EXPECT_EQ(label(QStringLiteral("explanationText")), page->game().current().explanation);
    // After an answer every tile is disabled.
    for (QuizOptionTile *tile : page->optionTiles())
        EXPECT_FALSE(tile->isEnabled());
}

TEST_F(CultureQuizTest, SpaceOnAFocusedTileAnswersLikeAClick)
{
    start();
    const int right = page->game().current().answerIndex;
    QuizOptionTile *tile = page->optionTiles()[right];
    EXPECT_EQ(tile->focusPolicy(), Qt::StrongFocus);
    // A letter key on the focused tile does nothing; only Space answers.
    QTest::keyClick(tile, Qt::Key_A);
    EXPECT_FALSE(page->game().answered());
    QTest::keyClick(tile, Qt::Key_Space);
    EXPECT_TRUE(page->game().answered());
    EXPECT_EQ(page->game().answers(), QList<int>{right});
    EXPECT_EQ(tile->mark(), QuizOptionTile::Mark::right);
}

TEST_F(CultureQuizTest, ASecondTapDuringThePauseChangesNothing)
{
    start();
    const int wrong = wrongOption();
    const int right = page->game().current().answerIndex;
    answer(wrong);
    // A tap during the pause is ignored, so the answer list keeps only the wrong choice and the
    // score stays 0. The wrong tile is marked wrong and the right tile is marked right.
    answer(right);
    EXPECT_EQ(page->game().answers(), QList<int>{wrong});
    EXPECT_EQ(page->game().score(), 0);
    EXPECT_EQ(page->optionTiles()[wrong]->mark(), QuizOptionTile::Mark::wrong);
    EXPECT_EQ(page->optionTiles()[right]->mark(), QuizOptionTile::Mark::right);
}

TEST_F(CultureQuizTest, APressShrinksTheTileAndOnlyTheReleaseAnswers)
{
    start();
    QuizOptionTile *tile = page->optionTiles()[0];
    QTest::mousePress(tile, Qt::LeftButton, {}, tile->rect().center());
    EXPECT_TRUE(tile->isPressed());
    // A press shrinks the tile to about 0.94 while the game stays unanswered. The release both
    // answers and lets the scale return to 1.
    ASSERT_TRUE(waitUntil([&] { return tile->pressScale() <= 0.9401; }));
    EXPECT_FALSE(page->game().answered());
    QTest::mouseRelease(tile, Qt::LeftButton, {}, tile->rect().center());
    EXPECT_TRUE(page->game().answered());
    ASSERT_TRUE(waitUntil([&] { return tile->pressScale() >= 0.9999; }));
}

TEST_F(CultureQuizTest, ThePopAndAPressNeverNestTwoEffects)
{
    start();
    QuizOptionTile *tile = page->optionTiles()[0];
    QWidget *card = tile->parentWidget();
    // The card pops in under an effect; the tiles carry none meanwhile.
    EXPECT_NE(card->graphicsEffect(), nullptr);
    EXPECT_EQ(tile->graphicsEffect(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return card->graphicsEffect() == nullptr; }));

    // QtMessageHandler is a plain function pointer, so the handler lambda cannot capture anything.
    // It collects every non-debug message into this static list, which is cleared first.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type != QtDebugMsg)
                warnings << message;
        });
    QTest::mousePress(tile, Qt::LeftButton, {}, tile->rect().center());
    ASSERT_TRUE(waitUntil([&] { return tile->pressScale() <= 0.9401; }));
    // The press puts an effect on the tile. Grabbing the page renders it, and any warning printed
    // meanwhile fails the test.
    EXPECT_NE(tile->graphicsEffect(), nullptr);
    const QImage shown = page->grab().toImage();
    // The previous handler is restored before any assertion, so a failure cannot leave the
    // capturing handler installed.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(shown.isNull());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();

    QTest::mouseRelease(tile, Qt::LeftButton, {}, tile->rect().center());
    // After the release the tile's effect is removed again.
    EXPECT_TRUE(waitUntil([&] { return tile->graphicsEffect() == nullptr; }));
}

TEST_F(CultureQuizTest, ATimeOutMarksOnlyTheRightOptionAndIsReviewedAsUnanswered)
{
    // A short countdown, but a pause long enough to look at the answered question.
    start(2, 400);
    const CultureQuestion first = page->game().current();
    ASSERT_TRUE(waitUntil([&] { return page->game().answered(); }));
    // A timeout records no selection, -1, and only the right tile gets a mark.
    EXPECT_EQ(page->game().selected(), -1);
    int marked = 0;
    for (QuizOptionTile *tile : page->optionTiles())
        marked += tile->mark() != QuizOptionTile::Mark::none ? 1 : 0;
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(page->optionTiles()[first.answerIndex]->mark(), QuizOptionTile::Mark::right);
    EXPECT_TRUE(find<QWidget>(QStringLiteral("explanationBox"))->isVisible());

    // The other four run out too; then the review lists the first as unanswered.
    ASSERT_TRUE(waitUntil([&] { return page->game().finished(); }));
    auto *result = find<QuizResultView>(QStringLiteral("quizResult"));
    EXPECT_TRUE(result->isVisible());
    const QList<QLabel *> yours = result->findChildren<QLabel *>(QStringLiteral("yourAnswer"));
    ASSERT_EQ(yours.size(), 5);
    // Each of the five review entries has a yourAnswer and a rightAnswer label. The timed-out
    // first question is shown as not answered, and no question scores.
    EXPECT_EQ(yours[0]->text(), QStringLiteral("你的答案: 未作答"));
    const QList<QLabel *> rights = result->findChildren<QLabel *>(QStringLiteral("rightAnswer"));
    ASSERT_EQ(rights.size(), 5);
    EXPECT_EQ(rights[0]->text(), QStringLiteral("正确答案: ") + first.options[first.answerIndex]);
    EXPECT_EQ(label(QStringLiteral("scoreLabel")), QStringLiteral("得分: 0"));
    EXPECT_EQ(label(QStringLiteral("correctLabel")), QStringLiteral("答对 0/5 题"));
}

// name labels the generated test and its printed value. right is how many questions get the right
// answer, from and to are the expected banner colours, and icon is the expected banner icon name.
struct BannerCase
{
    const char *name;
    int right;
    QColor from;
    QColor to;
    const char *icon;
};

// This lets gtest print a parameter by its name instead of as raw bytes.
void PrintTo(const BannerCase &c, std::ostream *os)
{
    *os << c.name;
}

class CultureQuizBannerTest : public CultureQuizTest, public ::testing::WithParamInterface<BannerCase>
{
};

TEST_P(CultureQuizBannerTest, TheBannerFollowsTheRightAnswers)
{
    // A frozen countdown and a 1 ms pause: the first right questions get the right answer and the
    // rest a wrong one.
    start(100000, 1);
    QStringList asked;
    for (int i = 0; i < 5; ++i) {
        waitForQuestion(i);
        asked.append(page->game().current().question);
        answer(i < GetParam().right ? page->game().current().answerIndex : wrongOption());
    }
    ASSERT_TRUE(waitUntil([&] { return page->game().finished(); }));
    auto *result = find<QuizResultView>(QStringLiteral("quizResult"));
    EXPECT_EQ(result->bannerColors(), qMakePair(GetParam().from, GetParam().to));
    EXPECT_EQ(result->bannerIcon(), QLatin1String(GetParam().icon));
    EXPECT_EQ(label(QStringLiteral("correctLabel")), QStringLiteral("答对 %1/5 题").arg(GetParam().right));
    EXPECT_EQ(label(QStringLiteral("scoreLabel")), QStringLiteral("得分: %1").arg(GetParam().right * 30));
    // The review lists the questions in the order asked.
    const QList<QWidget *> rows = result->findChildren<QWidget *>(QStringLiteral("reviewRow"));
    ASSERT_EQ(rows.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rows[i]->findChildren<QLabel *>().first()->text(), asked[i]);
}

// The cases show that four or five right answers share one banner and icon. Two or three share
// another colour pair, and zero or one a third, and both of those groups use the "school" icon.
INSTANTIATE_TEST_SUITE_P(
    Correct, CultureQuizBannerTest,
    ::testing::Values(BannerCase{"five", 5, QColor(0xFF22C55E), QColor(0xFF14B8A6), "emoji_events"},
                      BannerCase{"four", 4, QColor(0xFF22C55E), QColor(0xFF14B8A6), "emoji_events"},
                      BannerCase{"three", 3, QColor(0xFFF97316), QColor(0xFFF59E0B), "school"},
                      BannerCase{"two", 2, QColor(0xFFF97316), QColor(0xFFF59E0B), "school"},
                      BannerCase{"one", 1, QColor(0xFFEF4444), QColor(0xFFF97316), "school"},
                      BannerCase{"none", 0, QColor(0xFFEF4444), QColor(0xFFF97316), "school"}),
    [](const ::testing::TestParamInfo<BannerCase> &info) { return std::string(info.param.name); });

TEST_F(CultureQuizTest, AgainDrawsANewSetAndStartsOver)
{
    // Every question is answered right, so the whole first set is recorded before retrying.
    start(100000, 1);
    QStringList first;
    for (int i = 0; i < 5; ++i) {
        waitForQuestion(i);
        first.append(page->game().current().question);
        answer(page->game().current().answerIndex);
    }
    ASSERT_TRUE(waitUntil([&] { return page->game().finished(); }));
    clickCentre(find<QPushButton>(QStringLiteral("retryButton")));
    EXPECT_FALSE(page->game().finished());
    EXPECT_EQ(page->game().score(), 0);
    EXPECT_EQ(page->game().index(), 0);
    EXPECT_EQ(label(QStringLiteral("questionBadge")), QStringLiteral("1/5"));
    QStringList second;
    for (const CultureQuestion &q : page->game().questions())
        second.append(q.question);
    // The retry draws a different set of questions and restarts the countdown timer.
    EXPECT_NE(first, second);
    EXPECT_TRUE(page->findChild<QTimer *>(QStringLiteral("countdownTimer"))->isActive());
}

TEST_F(CultureQuizTest, ClosingDuringThePauseLeavesNothingRunning)
{
    start();
    // After an answer the countdown timer stops and the pause timer runs.
    answer(0);
    QPointer<QTimer> pause = page->findChild<QTimer *>(QStringLiteral("pauseTimer"));
    QPointer<QTimer> tick = page->findChild<QTimer *>(QStringLiteral("countdownTimer"));
    ASSERT_TRUE(pause && pause->isActive());
    EXPECT_FALSE(tick->isActive());
    navigator->back();
    // Going back deletes the page later, so deferred deletes are flushed on each poll. The timers
    // go with the page as its children.
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page.isNull();
    }));
    EXPECT_TRUE(pause.isNull());
    EXPECT_TRUE(tick.isNull());
}

TEST_F(CultureQuizTest, TheBackButtonOfTheResultLeavesTheQuiz)
{
    start(100000, 1);
    for (int i = 0; i < 5; ++i) {
        waitForQuestion(i);
        answer(page->game().current().answerIndex);
    }
    ASSERT_TRUE(waitUntil([&] { return page->game().finished(); }));
    auto *back = find<QPushButton>(QStringLiteral("backButton"));
    // Drawn by the theme as the quiet partner of the filled retry button.
    EXPECT_EQ(back->property("variant").toString(), QStringLiteral("outlined"));
    EXPECT_FALSE(back->icon().isNull());
    clickCentre(back);
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page.isNull();
    }));
}

TEST_F(CultureQuizTest, AnEmptyBankSaysSo)
{
    // An empty bank with seed 1 shows the emptyNote label with its message and never starts the
    // countdown.
    start(CultureQuizPage::Options{{}, 1u});
    EXPECT_EQ(label(QStringLiteral("emptyNote")), QStringLiteral("题库加载失败"));
    EXPECT_TRUE(find<QWidget>(QStringLiteral("emptyNote"))->isVisible());
    EXPECT_FALSE(page->findChild<QTimer *>(QStringLiteral("countdownTimer"))->isActive());
}

} // namespace
