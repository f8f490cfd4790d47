/*
 * Drives VocabTestPage through its intro, quiz and result phases against word banks and shipped
 * book files written under a temporary assets root, then checks labels, chips, stored results,
 * saved plans and database rows. The fixture must write the bank (and any shipped book) before
 * openPage, and a level must be chosen before startAt or the start button. SetUp shrinks every
 * pause so verdicts and fades pass almost at once, while the countdown tick is an hour, so a word
 * only times out in tests that lower it. runToResult answers word after word with a chosen
 * strategy until the Result phase shows, and FakeDialogProvider stands in for the
 * leave-confirmation dialog.
 */
#include "pages/VocabTestPage.h"

#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "data/ShippedBooks.h"
#include "pages/PageWindow.h"
#include "pages/vocabtest/CountdownRing.h"
#include "pages/vocabtest/LevelBars.h"
#include "pages/vocabtest/SelfLevelCard.h"
#include "providers/BookImportFailures.h"
#include "support/FakeClock.h"
#include "support/QueuedWork.h"
#include "support/ui/FakeDialogProvider.h"
#include "utils/FutureWatch.h"
#include "widgets/SnackBar.h"
#include "widgets/TagChip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

#include <functional>

namespace {

// Book id of the first bank level; also used with addBook, insertWord and writeShipped to put that
// book in the store or on disk.
const QString primary = QStringLiteral("primary_school");

// Three levels of three words each, with their books on the ladder.
const QByteArray threeLevels = R"({"version":1,"totalUnique":3000,"levels":[
    {"id":"a","name":"小学","book":"primary_school","size":800,
     "words":[{"w":"apple","d":"n. 苹果"},{"w":"pear","d":"n. 梨"},{"w":"plum","d":"n. 李子"}]},
    {"id":"b","name":"初中","book":"middle_school","size":1000,
     "words":[{"w":"comet","d":"n. 彗星"},{"w":"orbit","d":"n. 轨道"},{"w":"lunar","d":"adj. 月亮的"}]},
    {"id":"c","name":"高中","book":"high_school","size":1200,
     "words":[{"w":"zenith","d":"n. 顶点"},{"w":"nadir","d":"n. 最低点"},{"w":"apogee","d":"n. 远地点"}]}],
  "nonwords":["blorent","snarfle","quimble","drovish","plenk","zarnow"]})";

// One level without sample words: the test asks its two made-up words only.
const QByteArray onlyNonwords = R"({"version":1,"totalUnique":800,"levels":[
    {"id":"a","name":"小学","book":"primary_school","size":800}],
  "nonwords":["blorent","snarfle"]})";

// Has no "levels" array at all: it loads, and the page only refuses once the learner presses
// start.
const QByteArray noLevels = R"({"version":1,"totalUnique":0,"nonwords":["blorent"]})";

// Must match the nonwords in the banks above, since the answer strategies use this list to tell
// made-up words from real ones.
const QStringList nonwords{"blorent", "snarfle", "quimble", "drovish", "plenk", "zarnow"};

// One JSON line in the shipped book format; the trailing newline lets lines be joined, as when two
// words are written into one book. The word goes in unescaped, so it must hold no quotes or
// backslashes.
QByteArray vocabBookLine(const QString &word)
{
    return QStringLiteral(
               R"({"headWord":"%1","content":{"word":{"content":{"usphone":"x","trans":[{"pos":"n","tranCn":"义"}]}}}})")
               .arg(word)
               .toUtf8()
        + '\n';
}

class VocabTestPageTest : public PageWindowTest
{
protected:
    void SetUp() override
    {
        PageWindowTest::SetUp();
        // The assets folder lives under the fixture's root, so both bank and shipped books are
        // written fresh for each test.
        m_assets = QDir(env.root()).filePath(QStringLiteral("assets"));
        env.setAssetsRoot(m_assets);
        // One hour per tick keeps the countdown from moving in tests that do not set it lower.
        options.timings.tickIntervalMs = 3'600'000;
        options.timings.verdictPauseMs = 1;
        options.timings.crossFadeMs = 1;
        options.timings.stripMs = 1;
        options.timings.countUpMs = 0;
        // A fixed seed keeps whatever the page randomises the same from run to run.
        options.seed = 11;
    }

    void writeBank(const QByteArray &text)
    {
        // AppPaths::asset resolves against the assets root set in SetUp, so the page reads exactly
        // this file.
        const QString path = AppPaths::asset(VocabTestService::bankAsset);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    void writeShipped(const QString &id, const QByteArray &text)
    {
        // Looks the id up in the shipped catalogue; an id not in it writes nothing.
        for (const BookInfo &book : ShippedBooks::catalogue()) {
            if (book.id != id)
                continue;
            const QString path = QDir(m_assets).filePath(book.shippedPath);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        }
    }

    void openPage()
    {
        page = new VocabTestPage(options);
        open(page);
        // A missing or damaged bank leaves the phase at Loading, so the wait also ends once the
        // error label shows.
        ASSERT_TRUE(waitUntil([this] { return page->phase() != VocabTestPage::Phase::Loading || errorShown(); }));
    }
    bool errorShown() const
    {
        // The label may not exist yet, hence the null check before isVisible.
        auto *error = page->findChild<QLabel *>(QStringLiteral("errorLabel"));
        return error && error->isVisible();
    }
    // Null when the page never built its intro, as with a missing bank.
    QPushButton *startButton() const { return page->findChild<QPushButton *>(QStringLiteral("startTestButton")); }
    // Self-assessment ids such as "junior", "primary" or "cet4" are not the bank's level ids "a",
    // "b" and "c".
    void chooseLevel(const QString &id) { click(QStringLiteral("selfLevelCard_") + id); }
    void startAt(const QString &id)
    {
        chooseLevel(id);
        click(QStringLiteral("startTestButton"));
        ASSERT_EQ(page->phase(), VocabTestPage::Phase::Quiz);
    }
    QAbstractButton *answerButton(bool know) const
    {
        return page->findChild<QAbstractButton *>(know ? QStringLiteral("knowButton")
                                                       : QStringLiteral("dontKnowButton"));
    }
    // The know button is disabled during a verdict, so this is true only while a fresh word waits
    // for its answer.
    bool waitingForAnswer() const
    {
        QAbstractButton *button = answerButton(true);
        return page->phase() == VocabTestPage::Phase::Quiz && button && button->isVisible() && button->isEnabled();
    }
    // Leaves the page with the back button and lets it be deleted.
    void closePage()
    {
        // The guarded pointer turns null once the page is destroyed, which is how deletion is
        // checked.
        QPointer<VocabTestPage> watched(page);
        // back() returns false when the leave dialog is refused; here it must succeed.
        ASSERT_TRUE(navigator->back());
        // Runs pending deleteLater requests now instead of waiting for an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(watched.isNull());
    }
    QString word() const { return page->findChild<QLabel *>(QStringLiteral("quizWord"))->text(); }
    QString counter() const { return page->findChild<QLabel *>(QStringLiteral("questionCounter"))->text(); }
    QString verdict() const { return page->findChild<TagChip *>(QStringLiteral("verdictChip"))->text(); }
    bool streakShown() const { return page->findChild<QLabel *>(QStringLiteral("streakLabel"))->isVisible(); }
    void answer(bool know) { QTest::mouseClick(answerButton(know), Qt::LeftButton); }
    static bool isCorrect(const QString &word, bool know) { return nonwords.contains(word) != know; }

    // Answers every word with `know(word)` until the result shows.
    void runToResult(const std::function<bool(const QString &)> &know)
    {
        // Each pass waits for either a fresh word or the end of the quiz, then answers once.
        while (page->phase() == VocabTestPage::Phase::Quiz) {
            // A timeout breaks out and leaves the final assertion to report the failure.
            if (!waitUntil([this] { return waitingForAnswer() || page->phase() != VocabTestPage::Phase::Quiz; }))
                break;
            // The wait may have ended because the quiz finished, in which case there is no word to
            // answer.
            if (page->phase() != VocabTestPage::Phase::Quiz)
                break;
            answer(know(word()));
        }
        ASSERT_TRUE(waitUntil([this] { return page->phase() == VocabTestPage::Phase::Result; }));
    }
    // Answers every word correctly: knows real words, rejects made-up ones.
    static bool knowsReal(const QString &word) { return !nonwords.contains(word); }
    // Answers "don't know" to everything, so only the made-up words count as right.
    static bool knowsNothing(const QString &) { return false; }

    // Reads back what the service saved; an empty optional means nothing was stored.
    std::optional<VocabTestResult> stored() const { return await(VocabTestService::loadLastResult()); }
    QString snackText() const { return snacks->isShowing() ? snacks->currentText() : QString(); }
    // The history keeps snacks that a later one has already replaced on screen.
    bool snackSeen(const QString &text) const { return snackHistory.contains(text); }

    FakeClock clock;
    VocabTestPage::Options options;
    VocabTestPage *page = nullptr;
    QString m_assets;
};

} // namespace

// ----- intro -----

TEST_F(VocabTestPageTest, StartIsDisabledUntilALevelIsChosen)
{
    writeBank(threeLevels);
    openPage();
    ASSERT_EQ(page->phase(), VocabTestPage::Phase::Intro);
    // One card per self-assessment level, whatever the bank holds.
    EXPECT_EQ(page->findChildren<SelfLevelCard *>().size(), SelfAssessLevel::all().size());
    EXPECT_FALSE(startButton()->isEnabled());
    // No result has been stored yet, so the label is not built.
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("lastResultLabel")), nullptr);
    // The button is disabled, so the click leaves the phase at Intro.
    click(QStringLiteral("startTestButton"));
    EXPECT_EQ(page->phase(), VocabTestPage::Phase::Intro);

    chooseLevel(QStringLiteral("junior"));
    EXPECT_TRUE(startButton()->isEnabled());
    auto *chosen = find<SelfLevelCard>(QStringLiteral("selfLevelCard_junior"));
    EXPECT_TRUE(chosen->isChosen());
    // The chosen card gets a two-pixel indigo border; the others keep one pixel.
    EXPECT_EQ(chosen->borderWidth(), 2);
    EXPECT_EQ(chosen->borderColor(), VocabTestText::indigo);
    EXPECT_EQ(find<SelfLevelCard>(QStringLiteral("selfLevelCard_primary"))->borderWidth(), 1);
}

TEST_F(VocabTestPageTest, AFinishedTestShowsAsTheLastResultWhenReopened)
{
    writeBank(threeLevels);
    openPage();
    startAt(QStringLiteral("primary"));
    runToResult(knowsNothing);
    const auto result = stored();
    ASSERT_TRUE(result);
    // The result is showing, and leaving goes straight back to the previous page.
    navigator->back();
    ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 1; }));

    // A second page on the same storage reads the stored result into its intro.
    openPage();
    EXPECT_EQ(text(QStringLiteral("lastResultLabel")),
              QStringLiteral("上次测得 %1 词（%2）").arg(result->vocabulary).arg(result->tierName));
}

TEST_F(VocabTestPageTest, AMissingBankSaysWhyAndOffersNothing)
{
    // No bank was written, so the file is missing.
    openPage();
    ASSERT_TRUE(errorShown());
    // In Chinese, without the file's path.
    EXPECT_EQ(text(QStringLiteral("errorLabel")), QStringLiteral("题库加载失败：题库文件缺失，请重新安装应用"));
    // The page stays in Loading and never builds its start button.
    EXPECT_EQ(page->phase(), VocabTestPage::Phase::Loading);
    EXPECT_EQ(startButton(), nullptr);
}

TEST_F(VocabTestPageTest, ADamagedBankSaysSoWithoutThePath)
{
    // Truncated JSON, so the bank cannot be parsed.
    writeBank("{\"levels\": [");
    openPage();
    ASSERT_TRUE(errorShown());
    EXPECT_EQ(text(QStringLiteral("errorLabel")), QStringLiteral("题库加载失败：题库文件已损坏，请重新安装应用"));
}

TEST_F(VocabTestPageTest, ABankWithoutWordsCannotStart)
{
    writeBank(noLevels);
    openPage();
    // Choosing and starting work; the empty bank is only noticed at start.
    chooseLevel(QStringLiteral("cet4"));
    click(QStringLiteral("startTestButton"));
    ASSERT_TRUE(errorShown());
    EXPECT_EQ(text(QStringLiteral("errorLabel")), QStringLiteral("题库为空，无法开始测评"));
}

// ----- quiz -----

TEST_F(VocabTestPageTest, TheCountdownStartsAtEightSeconds)
{
    writeBank(threeLevels);
    openPage();
    startAt(QStringLiteral("primary"));
    auto *ring = find<CountdownRing>(QStringLiteral("countdownRing"));
    EXPECT_EQ(ring->secondsText(), QStringLiteral("8"));
    EXPECT_EQ(ring->arcColor(), VocabTestText::indigo);
    // No answers yet, so there is no estimate to show.
    EXPECT_EQ(text(QStringLiteral("estimateLabel")), QStringLiteral("--"));
}

TEST_F(VocabTestPageTest, AWordLeftAloneIsAnsweredDontKnow)
{
    // The only level has no sample words, so the first word is a made-up one.
    writeBank(onlyNonwords);
    // From the 1.6 s per 8 seconds at a 20 ms tick noted below, a second is ten ticks, so 8
    // seconds here take about 80 ms; the hour-long verdict pause then holds the verdict on screen.
    options.timings.tickIntervalMs = 1;
    options.timings.verdictPauseMs = 3'600'000;
    openPage();
    startAt(QStringLiteral("primary"));
    // A disabled know button marks the verdict the timeout produced.
    ASSERT_TRUE(waitUntil([this] { return !answerButton(true)->isEnabled(); }));
    // A made-up word that ran out of time was rightly rejected.
    EXPECT_EQ(verdict(), QStringLiteral("✅ 好眼力，这个词不存在"));
    EXPECT_EQ(text(QStringLiteral("answerLine")), QStringLiteral("你成功识破了假词"));
    EXPECT_FALSE(answerButton(false)->isEnabled());
}

TEST_F(VocabTestPageTest, ADoubleClickRecordsOneAnswer)
{
    writeBank(onlyNonwords);
    // A 150 ms pause keeps both buttons disabled after the first click, so the next clicks land on
    // a disabled button.
    options.timings.verdictPauseMs = 150;
    openPage();
    startAt(QStringLiteral("primary"));
    answer(true);
    answer(true);
    QTest::mouseDClick(answerButton(true), Qt::LeftButton);
    // Only the first "know" counted: a made-up word claimed as real.
    EXPECT_EQ(verdict(), QStringLiteral("🎣 这是个假词，你上钩了"));
    runToResult(knowsNothing);
    const auto result = stored();
    ASSERT_TRUE(result);
    // Two made-up words were asked and one false alarm recorded, so the extra clicks added no
    // answers.
    EXPECT_EQ(result->nonwordTotal, 2);
    EXPECT_EQ(result->falseAlarms, 1);
}

TEST_F(VocabTestPageTest, TheCounterNamesTheWordBeforeAndAfterItsAnswer)
{
    writeBank(threeLevels);
    options.timings.verdictPauseMs = 150;
    openPage();
    // The counter is hidden on the intro and appears with the first word.
    EXPECT_FALSE(find<QLabel>(QStringLiteral("questionCounter"))->isVisible());
    startAt(QStringLiteral("primary"));
    EXPECT_TRUE(find<QLabel>(QStringLiteral("questionCounter"))->isVisible());
    for (int n = 1; n <= 5; ++n) {
        ASSERT_TRUE(waitUntil([this] { return waitingForAnswer(); }));
        EXPECT_EQ(counter(), QStringLiteral("第 %1 题").arg(n));
        answer(true);
        // During the verdict pause the counter still names the word just answered; it moves on
        // only with the next word.
        EXPECT_EQ(counter(), QStringLiteral("第 %1 题").arg(n));
    }
}

TEST_F(VocabTestPageTest, TheStreakShowsFromThreeAndGoesAtAWrongAnswer)
{
    writeBank(threeLevels);
    openPage();
    startAt(QStringLiteral("primary"));
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(waitUntil([this] { return waitingForAnswer(); }));
        // Before the n-th answer the streak is n - 1, below three, so it stays hidden.
        EXPECT_FALSE(streakShown()) << n;
        answer(knowsReal(word()));
    }
    EXPECT_TRUE(streakShown());
    EXPECT_EQ(text(QStringLiteral("streakLabel")), QStringLiteral("连击 3"));
    ASSERT_TRUE(waitUntil([this] { return waitingForAnswer(); }));
    // Deliberately wrong, which ends the streak.
    answer(!knowsReal(word()));
    EXPECT_FALSE(streakShown());
}

TEST_F(VocabTestPageTest, ClosingDuringTheVerdictTakesNoWordAndSavesNothing)
{
    writeBank(onlyNonwords);
    options.timings.verdictPauseMs = 100;
    int saves = 0;
    // Wraps the real save to count how often the page asks to save.
    options.saveResult = [&saves](const VocabTestResult &result) {
        ++saves;
        return VocabTestService::saveResult(result);
    };
    openPage();
    startAt(QStringLiteral("primary"));
    // With two words, the first answer starts a 100 ms verdict pause and closing falls inside it.
    answer(false);
    // An answer has been given: leaving asks first, and the learner agrees.
    FakeDialogProvider dialogs;
    dialogs.answerConfirm(true);
    closePage();
    ASSERT_EQ(dialogs.confirmRequests.size(), 1);
    EXPECT_EQ(dialogs.confirmRequests.first().title, QStringLiteral("退出测试？"));
    EXPECT_EQ(dialogs.confirmRequests.first().message, QStringLiteral("本次进度不会保存"));
    // The page and its verdict pause are gone; whatever was queued has run.
    finishDatabaseWork();
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(stored());
}

TEST_F(VocabTestPageTest, LeavingMidTestCanBeCalledOff)
{
    writeBank(onlyNonwords);
    openPage();
    startAt(QStringLiteral("primary"));
    // The learner says no: the test goes on where it was.
    {
        // The provider lives only within this block.
        FakeDialogProvider none;
        ASSERT_TRUE(waitUntil([this] { return waitingForAnswer(); }));
        answer(false);
        none.answerConfirm(false);
        QPointer<VocabTestPage> watched(page);
        // Refusing makes back() return false and the page stays current, still in Quiz.
        EXPECT_FALSE(navigator->back());
        ASSERT_EQ(none.confirmRequests.size(), 1);
        EXPECT_EQ(navigator->currentPage(), watched.data());
        EXPECT_EQ(page->phase(), VocabTestPage::Phase::Quiz);
    }
}

// The learner thinks over "退出测试？" for longer than a word's eight seconds:
// behind the dialog no word runs out of time, and "继续测试" goes on with
// the word and the seconds it had.
TEST_F(VocabTestPageTest, TheCountdownStandsStillWhileTheLeaveDialogIsOpen)
{
    writeBank(threeLevels);
    // A word's eight seconds take 1.6 s: time enough to press back under load.
    options.timings.tickIntervalMs = 20;
    openPage();
    startAt(QStringLiteral("primary"));
    ASSERT_TRUE(waitUntil([this] { return waitingForAnswer(); }));
    answer(true);
    ASSERT_TRUE(waitUntil([this] { return waitingForAnswer(); }));
    ASSERT_EQ(counter(), QStringLiteral("第 2 题"));
    auto *ring = find<CountdownRing>(QStringLiteral("countdownRing"));

    FakeDialogProvider dialogs;
    QString secondsUnder;
    // Runs while the dialog is open: notes the seconds shown, then waits past a whole word.
    dialogs.whileOpen = [&] {
        secondsUnder = ring->secondsText();
        // Nine seconds of the word's countdown, and more.
        QTest::qWait(9000 / 100 * options.timings.tickIntervalMs * 3 / 2);
    };
    // Refusing is the "继续测试" button, so the test resumes.
    dialogs.answerConfirm(false);
    EXPECT_FALSE(navigator->back());
    ASSERT_EQ(dialogs.confirmRequests.size(), 1);
    EXPECT_EQ(dialogs.confirmRequests.first().cancelText, QStringLiteral("继续测试"));
    EXPECT_EQ(counter(), QStringLiteral("第 2 题"));
    EXPECT_TRUE(waitingForAnswer()) << "the second word was scored behind the dialog";
    // The same ring is still shown, not one built for a new word.
    EXPECT_EQ(find<CountdownRing>(QStringLiteral("countdownRing")), ring);
    EXPECT_EQ(ring->secondsText(), secondsUnder);
    // The countdown goes on once the dialog has gone.
    EXPECT_TRUE(
        waitUntil([&] { return ring->secondsText() != secondsUnder || counter() != QStringLiteral("第 2 题"); }));
}

// The verdict's pause stands still too: the next word waits for the dialog.
TEST_F(VocabTestPageTest, TheVerdictWaitsForTheLeaveDialog)
{
    writeBank(threeLevels);
    options.timings.verdictPauseMs = 200;
    openPage();
    startAt(QStringLiteral("primary"));
    answer(true);
    FakeDialogProvider dialogs;
    // The dialog stays open 600 ms, three times the 200 ms verdict pause.
    dialogs.whileOpen = [] { QTest::qWait(600); };
    dialogs.answerConfirm(false);
    EXPECT_FALSE(navigator->back());
    EXPECT_EQ(counter(), QStringLiteral("第 1 题"));
    // The pause did not run out behind the dialog: the first word's verdict is still up.
    EXPECT_FALSE(answerButton(true)->isEnabled()) << "the next word came behind the dialog";
    ASSERT_TRUE(waitUntil([this] { return waitingForAnswer(); }));
    EXPECT_EQ(counter(), QStringLiteral("第 2 题"));
}

TEST_F(VocabTestPageTest, AFailingSaveStillShowsTheResult)
{
    writeBank(onlyNonwords);
    // The save fails and nothing is written, so nothing can be loaded afterwards.
    options.saveResult = [](const VocabTestResult &) { return failedFuture(QStringLiteral("disk full")); };
    openPage();
    startAt(QStringLiteral("primary"));
    runToResult(knowsNothing);
    // The score label exists, so the result page was built despite the failed save.
    EXPECT_NE(page->findChild<QLabel *>(QStringLiteral("scoreLabel")), nullptr);
    EXPECT_TRUE(snackSeen(QStringLiteral("测评结果保存失败，本次结果不会出现在「上次测得」里")));
    EXPECT_FALSE(stored());
}

// ----- result -----

TEST_F(VocabTestPageTest, TheFirstTestEverShowsNoChange)
{
    writeBank(threeLevels);
    openPage();
    startAt(QStringLiteral("primary"));
    runToResult(knowsReal);
    // No earlier result in this visit, so there is nothing to compare with.
    EXPECT_EQ(page->findChild<TagChip *>(QStringLiteral("diffChip")), nullptr);
    EXPECT_EQ(text(QStringLiteral("scoreLabel")), QString::number(stored()->vocabulary));
    EXPECT_EQ(text(QStringLiteral("footnoteLabel")), QStringLiteral("口径：岚序单词词库收录的 18,309 个不重复词条"));
}

TEST_F(VocabTestPageTest, ARetestComparesWithTheFirstTestOfTheVisit)
{
    writeBank(threeLevels);
    openPage();
    startAt(QStringLiteral("primary"));
    runToResult(knowsReal);
    const qint64 first = stored()->vocabulary;
    const QString firstTier = stored()->tierName;

    // Retest returns to the intro, where the first run now shows as the last result.
    click(QStringLiteral("retestButton"));
    ASSERT_TRUE(waitUntil([this] { return page->phase() == VocabTestPage::Phase::Intro; }));
    EXPECT_EQ(text(QStringLiteral("lastResultLabel")),
              QStringLiteral("上次测得 %1 词（%2）").arg(first).arg(firstTier));
    // The chosen level stays.
    ASSERT_TRUE(startButton()->isEnabled());
    // The second run rejects everything and scores lower than the first.
    click(QStringLiteral("startTestButton"));
    runToResult(knowsNothing);
    const qint64 second = stored()->vocabulary;
    ASSERT_LT(second, first);

    auto *chip = find<TagChip>(QStringLiteral("diffChip"));
    // The chip shows a down arrow with the difference, in red.
    EXPECT_EQ(chip->text(), QStringLiteral("↓ %1 词（较上次）").arg(first - second));
    EXPECT_EQ(chip->color(), VocabTestText::red);
}

TEST_F(VocabTestPageTest, AnEqualResultShowsNoChip)
{
    writeBank(threeLevels);
    openPage();
    startAt(QStringLiteral("primary"));
    runToResult(knowsNothing);
    click(QStringLiteral("retestButton"));
    ASSERT_TRUE(waitUntil([this] { return page->phase() == VocabTestPage::Phase::Intro; }));
    // Both runs answer alike with the same seed, so the two results are equal and no chip is
    // built.
    click(QStringLiteral("startTestButton"));
    runToResult(knowsNothing);
    EXPECT_EQ(page->findChild<TagChip *>(QStringLiteral("diffChip")), nullptr);
}

TEST_F(VocabTestPageTest, ClaimingMadeUpWordsShowsTheNotice)
{
    writeBank(onlyNonwords);
    openPage();
    startAt(QStringLiteral("primary"));
    // Claims both made-up words as real, so 2 of 2 are false alarms.
    runToResult([](const QString &) { return true; });
    EXPECT_EQ(text(QStringLiteral("overclaimText")),
              QStringLiteral("你把 2/2 个假词认成了真词，结果已经按虚报率打折；想要更准就再来一次。"));
}

TEST_F(VocabTestPageTest, RejectingMadeUpWordsShowsNoNotice)
{
    writeBank(threeLevels);
    openPage();
    startAt(QStringLiteral("primary"));
    // Every made-up word was rejected, so the notice is not built.
    runToResult(knowsReal);
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("overclaimText")), nullptr);
}

TEST_F(VocabTestPageTest, BarsShowMeasuredLevelsOpaque)
{
    writeBank(threeLevels);
    openPage();
    startAt(QStringLiteral("primary"));
    runToResult(knowsNothing);
    // One bar per bank level, in bank order.
    const auto &bars = find<LevelBars>(QStringLiteral("levelBars"))->bars();
    ASSERT_EQ(bars.size(), 3);
    EXPECT_TRUE(bars[0].measured);
    EXPECT_EQ(bars[0].percent, QStringLiteral("0%"));
    // Level "a" was measured and nothing was known: 0% in red.
    EXPECT_EQ(bars[0].color, VocabTestText::red);
    EXPECT_FALSE(bars[2].measured);
    // Level "c" was not reached, so it is drawn at about 45% opacity.
    EXPECT_NEAR(bars[2].color.alphaF(), 0.45, 0.01);
}

TEST_F(VocabTestPageTest, ChoosingGoalAndIntensityRewritesThePlanBox)
{
    writeBank(threeLevels);
    openPage();
    startAt(QStringLiteral("primary"));
    runToResult(knowsNothing);
    const qint64 vocabulary = stored()->vocabulary;
    // Nothing known: the default goal is the first level past the estimate.
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("goalChip_primary_school"))->isChecked());
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("intensityChip_normal"))->isChecked());
    click(QStringLiteral("goalChip_high_school"));
    click(QStringLiteral("intensityChip_insane"));
    // Rounds up: for a vocabulary of 0, (3000 + 119) / 120 = 25 days at 120 new words a day.
    const qint64 days = (3000 - vocabulary + 119) / 120;
    EXPECT_EQ(text(QStringLiteral("planSummary")),
              QStringLiteral("每天 120 个新词 + 180 个复习，约 %1 天达到「高中」").arg(days));
    EXPECT_EQ(text(QStringLiteral("planNote")), QStringLiteral("每天 120 个新词，短期突破"));
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("goalChip_high_school"))->isChecked());
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("goalChip_primary_school"))->isChecked());
}

TEST_F(VocabTestPageTest, ApplyingThePlanWithTheBookThereWritesWithoutImporting)
{
    writeBank(threeLevels);
    // The book is already in the store with one word, so no import is needed.
    addBook(primary);
    insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), primary);
    // Were the book imported, this word would appear.
    writeShipped(primary, vocabBookLine(QStringLiteral("zzimported")));
    openPage();
    startAt(QStringLiteral("primary"));
    runToResult(knowsNothing);
    click(QStringLiteral("applyPlanButton"));
    // Applying the plan makes the primary book current on the study side.
    ASSERT_TRUE(waitUntil([this] { return words().currentBook() == primary; }));
    const auto plan = await(VocabTestService::loadPlan());
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->recommendBookId, primary);
    EXPECT_EQ(plan->recommendBookName, QStringLiteral("小学英语"));
    EXPECT_EQ(Preferences::instance().get(PrefKeys::lastSelectedBook), primary);
    // The shipped file was never read, or this word would be in the store.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM word WHERE word = 'zzimported'")).toInt(), 0);
    EXPECT_TRUE(snackSeen(VocabTestText::planSavedToast(*plan, QStringLiteral("小学英语"))));
}

TEST_F(VocabTestPageTest, ApplyingTheBookImportsItFirst)
{
    writeBank(threeLevels);
    // Two shipped lines, so importing them yields two rows for the book.
    writeShipped(primary, vocabBookLine(QStringLiteral("apple")) + vocabBookLine(QStringLiteral("pear")));
    openPage();
    startAt(QStringLiteral("primary"));
    runToResult(knowsNothing);
    click(QStringLiteral("applyBookButton"));
    ASSERT_TRUE(waitUntil([this] { return words().currentBook() == primary; }));
    // Both shipped words were imported before the switch.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM word WHERE book_id = ?"), {primary}).toInt(), 2);
    EXPECT_EQ(Preferences::instance().get(PrefKeys::lastSelectedBook), primary);
    EXPECT_TRUE(snackSeen(QStringLiteral("已切换到「小学英语」")));
    // The button is enabled again once the import has finished.
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("applyBookButton"))->isEnabled());
}

TEST_F(VocabTestPageTest, ABookThatCannotBeImportedChangesNothingButThePlanIsStillSaved)
{
    // No shipped file is written for the book, so its import fails.
    writeBank(threeLevels);
    openPage();
    startAt(QStringLiteral("primary"));
    runToResult(knowsNothing);
    click(QStringLiteral("applyBookButton"));
    ASSERT_TRUE(waitUntil([this] { return snackSeen(QStringLiteral("「小学英语」暂时无法导入，请稍后再试")); }));
    ASSERT_TRUE(waitUntil([this] { return find<QPushButton>(QStringLiteral("applyBookButton"))->isEnabled(); }));
    // A failed import switches no book and writes no preference.
    EXPECT_EQ(words().currentBook(), std::nullopt);
    EXPECT_TRUE(Preferences::instance().get(PrefKeys::lastSelectedBook).isEmpty());

    // Applying the plan saves it and selects the book even though its import failed.
    click(QStringLiteral("applyPlanButton"));
    ASSERT_TRUE(waitUntil([this] { return words().currentBook() == primary; }));
    // Why, and it stays on screen: no later snack takes its place.
    const QString notice = QStringLiteral("「小学英语」暂时无法导入（词书文件无法读取），计划已先保存");
    EXPECT_TRUE(snackSeen(notice));
    // A condition that never holds turns this into a plain 100 ms wait, time for any later snack
    // to replace the notice.
    waitUntil([] { return false; }, 100);
    ASSERT_NE(SnackBarHost::of(page), nullptr);
    EXPECT_EQ(SnackBarHost::of(page)->currentText(), notice);
    EXPECT_TRUE(await(VocabTestService::loadPlan()));
    EXPECT_EQ(Preferences::instance().get(PrefKeys::lastSelectedBook), primary);
    // The study page says why its book has no words.
    EXPECT_EQ(BookImportFailures::studyPageText(primary),
              QStringLiteral("词书「小学英语」未能导入（词书文件无法读取）\n下次启动时会再次导入"));
    // Clears the recorded failure so later tests start without it.
    BookImportFailures::clearAll();
}

TEST_F(VocabTestPageTest, ClosingThePageMidImportStillWritesThePlan)
{
    writeBank(threeLevels);
    writeShipped(primary, vocabBookLine(QStringLiteral("apple")));
    openPage();
    startAt(QStringLiteral("primary"));
    runToResult(knowsNothing);
    // Closing at once leaves the import and the plan write running without the page.
    click(QStringLiteral("applyPlanButton"));
    closePage();
    ASSERT_TRUE(waitUntil([] { return !Preferences::instance().get(PrefKeys::lastSelectedBook).isEmpty(); }));
    EXPECT_TRUE(await(VocabTestService::loadPlan()));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM word WHERE book_id = ?"), {primary}).toInt(), 1);
    // The page was gone: the study page's book is left alone.
    EXPECT_EQ(words().currentBook(), std::nullopt);
}

TEST_F(VocabTestPageTest, UnknownWordsNotInTheStoreAreCountedOut)
{
    writeBank(threeLevels);
    addBook(primary);
    // Capitalised and already remembered; the unknown "apple" still finds it, so the lookup
    // ignores case.
    const qint64 apple = insertWord(QStringLiteral("Apple"), QStringLiteral("n. 苹果"), primary,
                                    {{QStringLiteral("is_remembered"), 1}});
    openPage();
    startAt(QStringLiteral("primary"));
    runToResult(knowsNothing);
    // Rejecting everything leaves the level's three real words unknown.
    ASSERT_EQ(stored()->unknownWords.size(), 3);
    EXPECT_EQ(text(QStringLiteral("addUnknownWordsButton")), QStringLiteral("把 3 个陌生词加入生词本"));
    click(QStringLiteral("addUnknownWordsButton"));
    // Only "Apple" is in the store; the other two count as missing from it.
    ASSERT_TRUE(waitUntil([this] { return snackSeen(QStringLiteral("已加入 1 个（2 个不在本机已导入的词库里）")); }));
    EXPECT_TRUE(flag(apple, QStringLiteral("is_in_wordbook")));
    // Only the flag was written: progress stays.
    EXPECT_TRUE(flag(apple, QStringLiteral("is_remembered")));
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("addUnknownWordsButton"))->isEnabled());
    ASSERT_TRUE(waitUntil([this] { return words().wordBookWords().size() == 1; }));
}

TEST_F(VocabTestPageTest, ADatabaseFailureWhileAddingSaysHowManyWereAdded)
{
    writeBank(threeLevels);
    addBook(primary);
    for (const char *text : {"apple", "pear", "plum"})
        insertWord(QString::fromLatin1(text), QStringLiteral("义"), primary);
    // The trigger aborts any wordbook update of "plum" with the message "disk full".
    execute(QStringLiteral("CREATE TRIGGER refuse_plum BEFORE UPDATE OF is_in_wordbook ON word WHEN NEW.word = 'plum'"
                           " BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    openPage();
    startAt(QStringLiteral("primary"));
    runToResult(knowsNothing);
    const QStringList unknown = stored()->unknownWords;
    // The snack's count is plum's position among the unknown words: those before it were added
    // before the failure.
    const int before = int(unknown.indexOf(QStringLiteral("plum")));
    ASSERT_GE(before, 0);
    click(QStringLiteral("addUnknownWordsButton"));
    ASSERT_TRUE(waitUntil([this] {
        return snackText().startsWith(QStringLiteral("已加入"))
            && snackText().contains(QStringLiteral("其余未能加入："));
    }));
    // For example, with plum third in the list the snack says two were added.
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("已加入 %1 个，其余未能加入：").arg(before)));
    // The database's error message is passed through to the snack.
    EXPECT_TRUE(snackText().contains(QStringLiteral("disk full")));
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("addUnknownWordsButton"))->isEnabled());
}
