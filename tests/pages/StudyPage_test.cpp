/*
 * Drives a StudyPage inside the PageWindowTest harness and checks what the learner sees: the
 * position label, the current word, snacks, sheets, tooltips and label fonts. Each test seeds the
 * word store with addBook, insertWord or addNumberedWords, then calls start, which opens the page
 * and waits until the studyBody stack leaves its loading index. By default start also clicks
 * sortButton, and the tests rely on that for the w0000, w0001, … order. Input goes in as clicks on
 * named widgets and as key events sent straight to cardArea, and waitUntil polls for results that
 * arrive after database work. Parameterised suites repeat the marking, full-disk, leave-and-return
 * and window-size scenarios over tables of cases.
 */
#include "pages/StudyPage.h"

#include "core/FailureNotices.h"
#include "core/Preferences.h"
#include "data/WordCounts.h"
#include "pages/BookSelectorPage.h"
#include "pages/LoopQuizPage.h"
#include "pages/PageFakes.h"
#include "pages/PageWindow.h"
#include "pages/WindowLooks.h"
#include "pages/WordBookPage.h"
#include "pages/WordSearchPage.h"
#include "providers/BookImportFailures.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "services/StudyShortcuts.h"
#include "services/TtsService.h"
#include "support/FakeSpeech.h"
#include "support/FullDiskVfs.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "support/ui/LookChecks.h"
#include "theme/AppTheme.h"
#include "widgets/BottomSheet.h"
#include "widgets/Navigator.h"
#include "widgets/SnackBar.h"
#include "widgets/TagChip.h"
#include "widgets/WordCard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

// Fixture shared by every suite here; the parameterised suites derive from it and so get the same
// seeding helpers, the same start and the same readers of the page's labels.
class StudyPageTest : public PageWindowTest
{
protected:
    void SetUp() override
    {
        PageWindowTest::SetUp();
        // StudyShortcuts::instance() is shared by the whole process, so it is reset after the base
        // setup to give each test the same key bindings whatever the previous test did.
        StudyShortcuts::instance().resetForTesting();
    }

    // Words "w0000" … of one book, so the alphabetical order is known.
    void addNumberedWords(int count, const QString &book = QStringLiteral("CET4_3"))
    {
        addBook(book);
        // One transaction around the inserts commits the whole book at once, so the 1200- and
        // 1600-word books are seeded with one commit instead of one per row.
        execute(QStringLiteral("BEGIN"));
        // The number is zero-padded to four digits, so i = 7 gives "w0007" with "n. 词7", and
        // alphabetical order matches numeric order for every count these tests use.
        for (int i = 0; i < count; ++i)
            insertWord(QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("n. 词%1").arg(i), book);
        execute(QStringLiteral("COMMIT"));
    }

    // The page under a navigator with a snack host, in an active window.
    void start(bool alphabetical = true)
    {
        page = new StudyPage;
        open(page, false);
        // An ASSERT inside a void helper only leaves the helper, so the test body must not go on
        // after a failed open; this check and the ones below stop start early.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitUntil([this] { return !isLoading(); }));
        if (alphabetical) {
            // Clicking the sort switch starts a second load, so the wait below is needed before
            // any card is read.
            click(QStringLiteral("sortButton"));
            ASSERT_TRUE(waitUntil([this] { return !isLoading(); }));
        }
    }

    // studyBody index 0 is the loading view; index 1, tested below, is the empty state; any other
    // index means a card is showing.
    bool isLoading() const { return find<QStackedWidget>(QStringLiteral("studyBody"))->currentIndex() == 0; }
    bool showsEmptyState() const { return find<QStackedWidget>(QStringLiteral("studyBody"))->currentIndex() == 1; }
    QString currentWord() const { return text(QStringLiteral("wordLabel")); }
    QString position() const { return text(QStringLiteral("positionLabel")); }
    QWidget *cardArea() const { return find(QStringLiteral("cardArea")); }
    using PageWindowTest::flag;
    // Reads one 0/1 column of a word's row. The column name is spliced into the SQL and the word
    // is bound as a parameter. Any value other than 1 reads as false. This overload sits beside
    // the base flag, which the using-declaration keeps visible.
    bool flag(const QString &word, const QString &column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM word WHERE word = ?").arg(column), {word}).toInt() == 1;
    }
    // Sends the key event synchronously to target instead of to the focus widget. Passing repeat =
    // true marks it as auto-repeat, which the page is expected to ignore.
    void press(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
        QApplication::sendEvent(target, &event);
    }

    // Set by start; the tests reach the page's timer and visibility through it.
    StudyPage *page = nullptr;
};

TEST_F(StudyPageTest, ABookLargerThanOneChunkStepsThroughChunksAndWraps)
{
    // 1200 words make more than one chunk, so the page holds only part of the cards at first.
    addNumberedWords(1200);
    start();
    EXPECT_EQ(position(), QStringLiteral("1 / 1200"));
    EXPECT_EQ(currentWord(), QStringLiteral("w0000"));

    // Expecting 500 / 1200 here rather than 1200 / 1200 means a step back from the first card
    // stops at the end of the 500 cards read so far, not at the last word.
    click(QStringLiteral("prevButton"));
    EXPECT_EQ(position(), QStringLiteral("500 / 1200"));
    EXPECT_EQ(currentWord(), QStringLiteral("w0499"));

    // The next chunk's cards are read behind the first; a step past the end
    // waits for them.
    click(QStringLiteral("nextButton"));
    // Card 501 lies in a chunk that may not be read yet, so the step can land later and the test
    // polls for it.
    ASSERT_TRUE(waitUntil([&] { return position() == QStringLiteral("501 / 1200"); }));
    EXPECT_EQ(currentWord(), QStringLiteral("w0500"));

    // Keys pressed faster than a chunk is read all count.
    for (int i = 501; i <= 1200; ++i)
        press(cardArea(), Qt::Key_Right);
    // The loop sends 700 presses, from card 501 on: 501 + 700 = 1201, which wraps to card 1. The
    // single wait at the end shows that no press was dropped while chunks were still being read.
    ASSERT_TRUE(waitUntil([&] { return position() == QStringLiteral("1 / 1200"); }));
    EXPECT_EQ(currentWord(), QStringLiteral("w0000"));
}

TEST_F(StudyPageTest, BooksImportedInTheBackgroundJoinTheListAndTheCounter)
{
    addNumberedWords(40);
    // Unsorted start; the test checks only counts and distinct words, so the order does not
    // matter.
    start(false);
    click(QStringLiteral("nextButton"));
    ASSERT_EQ(position(), QStringLiteral("2 / 40"));
    const QString card = currentWord();

    // The remaining books arrive after the page has read its list.
    addBook(QStringLiteral("GRE_2"));
    execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < 25; ++i)
        insertWord(QStringLiteral("late%1").arg(i), QStringLiteral("adj. 迟%1").arg(i), QStringLiteral("GRE_2"));
    execute(QStringLiteral("COMMIT"));
    // The 25 rows are committed before this notice, so whatever reacts to it sees the whole new
    // book at once.
    words().noteWordsAdded();

    // 40 + 25 = 65 while the position stays at 2: the new words join the count without moving the
    // learner.
    ASSERT_TRUE(waitUntil([&] { return position() == QStringLiteral("2 / 65"); })) << position().toStdString();
    EXPECT_EQ(currentWord(), card) << "the card the learner looks at stays";
    QSet<QString> seen;
    for (int i = 0; i < 65; ++i) {
        seen.insert(currentWord());
        const QString before = position();
        click(QStringLiteral("nextButton"));
        // A step can wait on a chunk read, so each click is followed by a poll for the position to
        // change.
        ASSERT_TRUE(waitUntil([&] { return position() != before; }));
    }
    // 65 distinct words over 65 steps means each old and new word comes up exactly once per cycle.
    EXPECT_EQ(seen.size(), 65);
}

// The page holds only each word's key; a chunk's cards are read from the
// store when the learner comes near it, so they show the row as it is then.
TEST_F(StudyPageTest, CardsAreReadAChunkAtATimeAsTheLearnerStepsOn)
{
    addNumberedWords(1600);
    start();
    // The change and the delete come after start, so they fall between the read of the first chunk
    // and the read of the later chunks.
    execute(QStringLiteral("UPDATE word SET definition = ? WHERE word IN ('w0001', 'w1000')"),
            {QStringLiteral("n. 改过的")});
    execute(QStringLiteral("DELETE FROM word WHERE word = 'w1001'"));

    // The first chunk was read before the change; the third is read after it.
    press(cardArea(), Qt::Key_Right);
    // No wait is needed: w0001 is in the first chunk, which is already held.
    EXPECT_EQ(currentWord(), QStringLiteral("w0001"));
    // The old definition shows because the first chunk was read before the UPDATE.
    EXPECT_EQ(text(QStringLiteral("definitionLabel")), QStringLiteral("n. 词1"));
    // 999 presses take the position from 2 to 1001, so the card reached is w1000, which lies in a
    // chunk read only after the update.
    for (int i = 2; i <= 1000; ++i) {
        press(cardArea(), Qt::Key_Right);
        ASSERT_TRUE(waitUntil([&] { return position() == QStringLiteral("%1 / 1600").arg(i + 1); })) << i;
    }
    EXPECT_EQ(currentWord(), QStringLiteral("w1000"));
    EXPECT_EQ(text(QStringLiteral("definitionLabel")), QStringLiteral("n. 改过的"));
    // A row deleted before its chunk was read is passed over.
    press(cardArea(), Qt::Key_Right);
    // w1001 was deleted before its chunk was read, so the step after w1000 lands on w1002.
    EXPECT_EQ(currentWord(), QStringLiteral("w1002"));
}

// Every word of a large store: the page shows a sample first and the whole
// list completes it without moving the card.
TEST_F(StudyPageTest, ALargeStoreShowsASampleThatTheWholeListCompletes)
{
    addNumberedWords(1600);
    // Unsorted start, so the first card can be any word; the test keeps it to compare against
    // later.
    start(false);
    const QString first = currentWord();
    EXPECT_EQ(position(), QStringLiteral("1 / 1600"));
    // Jobs run one after another: once this one is answered, the list is read too.
    await(WordCounts::getWordCount());
    // This delivers the answer of the whole-list job, which ran before the count job the test just
    // awaited.
    QCoreApplication::processEvents();
    EXPECT_EQ(currentWord(), first);
    EXPECT_EQ(position(), QStringLiteral("1 / 1600"));

    QSet<QString> seen;
    for (int i = 0; i < 1600; ++i) {
        seen.insert(currentWord());
        press(cardArea(), Qt::Key_Right);
        // The expected position after press i is (i + 1) % 1600 + 1: i = 0 gives 2 and i = 1599
        // gives 1, the wrap.
        const QString next = QStringLiteral("%1 / 1600").arg((i + 1) % 1600 + 1);
        ASSERT_TRUE(waitUntil([&] { return position() == next; })) << i;
    }
    // 1600 distinct words in one lap show that the full list replaced the sample without losing or
    // repeating cards.
    EXPECT_EQ(seen.size(), 1600);
    EXPECT_EQ(position(), QStringLiteral("1 / 1600"));
    EXPECT_EQ(currentWord(), first);
}

// One row of the marking table: name labels the test case, button is the objectName to click,
// snack is the confirmation text expected, source is the LoopQuizPage source its action should
// open, and movesOn says whether the card advances after the mark.
struct MarkCase
{
    const char *name;
    const char *button;
    const char *snack;
    LoopSource source;
    bool movesOn;
};

// GoogleTest calls this to print a parameter in failure output, so a failing case shows its name
// instead of a raw dump of the struct.
void PrintTo(const MarkCase &c, std::ostream *out)
{
    *out << c.name;
}

class StudyPageMarkTest : public StudyPageTest, public ::testing::WithParamInterface<MarkCase>
{
};

// Only the Master row has movesOn set; the other three marks leave w0000 on the card.
const MarkCase markCases[] = {
    {"Remember", "rememberButton", "已标记为已记住", LoopSource::remembered, false},
    {"Master", "masteredButton", "已标记为已熟练", LoopSource::mastered, true},
    {"Review", "reviewButton", "已加入复习计划", LoopSource::review, false},
    {"WordBook", "wordBookButton", "已加入生词本", LoopSource::wordBook, false},
};

TEST_P(StudyPageMarkTest, MarkingCallsTheHolderShowsItsSnackAndMovesAsTold)
{
    const MarkCase &c = GetParam();
    addNumberedWords(3);
    start();

    click(QString::fromLatin1(c.button));
    // The mark is written in the background, so the snack is polled for rather than expected right
    // after the click.
    ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
    EXPECT_EQ(snacks->currentText(), QString::fromUtf8(c.snack));
    // A duration of 0 keeps the snack up until its action or close button is used.
    EXPECT_EQ(snacks->currentDurationMs(), 0) << "the snack waits for its action";
    EXPECT_EQ(currentWord(), c.movesOn ? QStringLiteral("w0001") : QStringLiteral("w0000"));
    // The card keeps the word as it was loaded: no badge after marking.
    EXPECT_FALSE(find(QStringLiteral("rememberedBadge"))->isVisible());

    const QString button = QString::fromLatin1(c.button);
    // Each button is checked against the column it should set; the Review case has no column and
    // is checked by counting review_item rows instead.
    if (button == QStringLiteral("rememberButton"))
        EXPECT_TRUE(flag(QStringLiteral("w0000"), QStringLiteral("is_remembered")));
    else if (button == QStringLiteral("masteredButton"))
        EXPECT_TRUE(flag(QStringLiteral("w0000"), QStringLiteral("is_mastered")));
    else if (button == QStringLiteral("wordBookButton"))
        EXPECT_TRUE(flag(QStringLiteral("w0000"), QStringLiteral("is_in_wordbook")));
    else
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM review_item")).toInt(), 1);

    // The snack's action opens the loop quiz over the matching words.
    auto *action = snacks->snackWidget()->findChild<QPushButton *>();
    // The action is taken as the first QPushButton inside the snack widget; the label check below
    // confirms it is the loop-quiz action.
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("循环背词"));
    QTest::mouseClick(action, Qt::LeftButton);
    // Clicking the action is expected to push the quiz synchronously, so the navigator's current
    // page is read right away.
    auto *quiz = qobject_cast<LoopQuizPage *>(navigator->currentPage());
    ASSERT_NE(quiz, nullptr);
    EXPECT_EQ(quiz->source(), c.source);
}

// The generator uses each case's name, so the instances are named Remember, Master, Review and
// WordBook rather than by index.
INSTANTIATE_TEST_SUITE_P(Actions, StudyPageMarkTest, ::testing::ValuesIn(markCases),
                         [](const ::testing::TestParamInfo<MarkCase> &info) { return std::string(info.param.name); });

TEST_F(StudyPageTest, PressingRememberTwiceCallsTheHolderTwice)
{
    addNumberedWords(2);
    start();
    QSignalSpy shown(snacks, &SnackBarHost::shown);
    click(QStringLiteral("rememberButton"));
    // Remember does not move the card, so both clicks mark w0000.
    click(QStringLiteral("rememberButton"));
    // Shown twice: the second waits until the learner has closed the first.
    ASSERT_TRUE(waitUntil([&] { return snacks->queuedTexts() == QStringList{QStringLiteral("已标记为已记住")}; }));
    EXPECT_EQ(shown.count(), 1);
    QTest::mouseClick(snacks->snackWidget()->findChild<QWidget *>(QStringLiteral("snackCloseButton")), Qt::LeftButton);
    // Closing the first snack brings up the queued one at once, without a wait.
    EXPECT_EQ(shown.count(), 2);
    EXPECT_EQ(snacks->currentText(), QStringLiteral("已标记为已记住"));
    // Two marks of the same word add one learned word, not two.
    EXPECT_EQ(words().learnedCount(), 1);
}

namespace {
// One row of the full-disk table: the button to press and the confirmation text expected once the
// disk has room again.
struct FailedMarkCase
{
    const char *name;
    const char *button;
    const char *confirmation;
};

void PrintTo(const FailedMarkCase &c, std::ostream *os)
{
    *os << c.name;
}

const FailedMarkCase failedMarkCases[] = {
    {"Remember", "rememberButton", "已标记为已记住"},
    {"Master", "masteredButton", "已标记为已熟练"},
    {"Review", "reviewButton", "已加入复习计划"},
    {"WordBook", "wordBookButton", "已加入生词本"},
};

class StudyPageFullDiskTest : public StudyPageTest, public ::testing::WithParamInterface<FailedMarkCase>
{
protected:
    // FailureNotices is a process-wide instance, so its state is cleared before the base teardown
    // to keep a failing topic out of the next test.
    void TearDown() override
    {
        FailureNotices::instance().clear();
        StudyPageTest::TearDown();
    }

    // Made before the database opens, so its writes go through it.
    FullDiskVfs disk;
};
} // namespace

// A mark the database refused (a full disk) is not confirmed: the learner is
// told once that it was not saved, with the cause, and the card stays as it
// was. Once there is room again the same press lands and is confirmed.
TEST_P(StudyPageFullDiskTest, AFailedMarkSaysItWasNotSavedAndLeavesTheCard)
{
    const FailedMarkCase &c = GetParam();
    addNumberedWords(3);
    start();
    // Cleared after start so that anything noted while loading does not count as a notice from the
    // mark.
    FailureNotices::instance().clear();
    QStringList told;
    // The watcher is the connection's context object and is destroyed before told, so the lambda
    // cannot write to told after it is gone.
    QObject watcher;
    QObject::connect(&FailureNotices::instance(), &FailureNotices::told, &watcher,
                     [&told](FailureNotices::Topic, const QString &text) { told << text; });
    QSignalSpy shown(snacks, &SnackBarHost::shown);
    const QString button = QString::fromLatin1(c.button);

    // From here the VFS refuses writes, so the mark below fails inside the database.
    disk.fill();
    click(button);
    ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }));
    // The notice appears once, with the cause in its text.
    EXPECT_EQ(told, QStringList{QStringLiteral("未能保存学习进度：磁盘空间不足")});
    click(button);
    // A predicate that is never true turns this into a 200 ms wait, long enough for a second
    // notice or a snack from the second press to show up.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(shown.count(), 0) << snacks->currentText().toStdString();
    EXPECT_EQ(currentWord(), QStringLiteral("w0000"));
    EXPECT_EQ(position(), QStringLiteral("1 / 3"));
    EXPECT_FALSE(flag(QStringLiteral("w0000"), QStringLiteral("is_remembered")));
    EXPECT_FALSE(flag(QStringLiteral("w0000"), QStringLiteral("is_in_wordbook")));

    // With room again, the same press is expected to be saved and confirmed.
    disk.free();
    click(button);
    ASSERT_TRUE(waitUntil([&] { return shown.count() == 1; }));
    EXPECT_EQ(snacks->currentText(), QString::fromUtf8(c.confirmation));
    // A saved mark also clears the unsaved-progress topic, not only shows its snack.
    EXPECT_FALSE(FailureNotices::instance().isFailing(FailureNotices::Topic::UnsavedProgress));
}

INSTANTIATE_TEST_SUITE_P(Marks, StudyPageFullDiskTest, ::testing::ValuesIn(failedMarkCases), ParamName{});

TEST_F(StudyPageTest, KeysActOnKeyDownIgnoringRepeatAndModifiers)
{
    addNumberedWords(5);
    start();
    // The message names the widget that has focus, or "none", so a failure shows where the keys
    // would have gone.
    ASSERT_TRUE(cardArea()->hasFocus()) << (QApplication::focusWidget()
                                                ? QApplication::focusWidget()->objectName().toStdString()
                                                : "none");

    // An auto-repeat event is ignored, so the card stays on w0000.
    press(cardArea(), Qt::Key_Right, Qt::NoModifier, true);
    EXPECT_EQ(currentWord(), QStringLiteral("w0000"));
    press(cardArea(), Qt::Key_Right);
    EXPECT_EQ(currentWord(), QStringLiteral("w0001"));

    // Ctrl+M acts as M.
    press(cardArea(), Qt::Key_M, Qt::ControlModifier);
    // M marks the word mastered and, like the Master button, moves on; both are polled because the
    // write and the step come after the event.
    ASSERT_TRUE(waitUntil([&] { return flag(QStringLiteral("w0001"), QStringLiteral("is_mastered")); }));
    ASSERT_TRUE(waitUntil([&] { return currentWord() == QStringLiteral("w0002"); }));

    press(cardArea(), Qt::Key_V);
    // V has the speech player say the current word; the fake player records what it was given.
    ASSERT_TRUE(waitUntil([&] { return !m_player->played.isEmpty(); }));
    EXPECT_TRUE(m_player->played.constLast().toString().contains(QStringLiteral("w0002")));
}

TEST_F(StudyPageTest, KeysInTheSearchBoxTypeInsteadOfMarking)
{
    addNumberedWords(3);
    start();
    auto *edit = find<QLineEdit>(QStringLiteral("searchEdit"));
    edit->setFocus();
    // The test expects C here to be typed into the box and not to mark the word remembered or show
    // a snack.
    QTest::keyClick(edit, Qt::Key_C);
    EXPECT_EQ(edit->text(), QStringLiteral("c"));
    // Any database write the key might have started is finished before the flag is read.
    finishDatabaseWork();
    EXPECT_FALSE(flag(QStringLiteral("w0000"), QStringLiteral("is_remembered")));
    EXPECT_FALSE(snacks->isShowing());
}

TEST_F(StudyPageTest, TheEmptyStateTakesNoKeysAndOffersARefresh)
{
    addBook(QStringLiteral("CET4_3"));
    start(false);
    EXPECT_TRUE(showsEmptyState());
    EXPECT_EQ(text(QStringLiteral("emptyText")), QStringLiteral("暂无单词数据"));
    EXPECT_EQ(text(QStringLiteral("emptyButton")), QStringLiteral("刷新词库"));
    // Keys go to whichever widget has focus, or to the window if none does; with no card there is
    // nothing for a key to mark.
    press(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_C);
    EXPECT_FALSE(snacks->isShowing());

    // This word is inserted without a notice to the page, so only the refresh button below can
    // bring it in.
    insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"));
    click(QStringLiteral("emptyButton"));
    ASSERT_TRUE(waitUntil([&] { return !isLoading() && !showsEmptyState(); }));
    EXPECT_EQ(currentWord(), QStringLiteral("apple"));
}

// The book chosen has no words because the app could not import it: the
// page says which book and why instead of an empty list.
TEST_F(StudyPageTest, ABookThatCouldNotBeImportedSaysWhyItHasNoWords)
{
    addBook(QStringLiteral("CET4_3"));
    ProviderRegistry::instance().wordProvider().setCurrentBook(QStringLiteral("CET4_3"));
    // The import failure is noted before start, so the first load finds the book empty and has a
    // recorded cause to show.
    BookImportFailures::noteAll({QStringLiteral("CET4_3")},
                                std::make_exception_ptr(SqlError(QStringLiteral("database or disk is full"), 13)));
    start(false);
    EXPECT_TRUE(showsEmptyState());
    // The book id CET4_3 appears as CET4 in the message, followed by the cause from the noted
    // error.
    EXPECT_EQ(text(QStringLiteral("emptyText")),
              QStringLiteral("词书「CET4」未能导入（磁盘空间不足）\n下次启动时会再次导入"));
    // The import failures are kept globally, so they are cleared so that later tests do not see
    // them.
    BookImportFailures::clearAll();
}

TEST_F(StudyPageTest, AFailedLoadShowsTheEmptyStateInsteadOfASpinner)
{
    // Without the word table the load fails; the page must then leave the loading index for the
    // empty state.
    execute(QStringLiteral("DROP TABLE word"));
    start(false);
    EXPECT_TRUE(showsEmptyState());
    EXPECT_EQ(text(QStringLiteral("emptyText")), QStringLiteral("暂无单词数据"));
}

TEST_F(StudyPageTest, SearchWaitsForTheTextToRestAndDropsAStaleAnswer)
{
    addBook(QStringLiteral("CET4_3"));
    for (const char *word : {"aardvark", "apple", "apply", "banana"})
        insertWord(QString::fromLatin1(word), QStringLiteral("n. x"), QStringLiteral("CET4_3"));
    start();
    auto *edit = find<QLineEdit>(QStringLiteral("searchEdit"));
    // The test takes the first QTimer child as the debounce timer; the interval check below ties
    // it to searchDebounceMs.
    auto *debounce = page->findChild<QTimer *>();
    ASSERT_NE(debounce, nullptr);

    // The trailing space does not change the result: "ap " is expected to match apple and apply,
    // not aardvark.
    QTest::keyClicks(edit, QStringLiteral("ap "));
    EXPECT_TRUE(debounce->isActive());
    EXPECT_EQ(debounce->interval(), StudyPage::searchDebounceMs);
    // Right after typing, the timer is still running and no search has run, so the old list's
    // first card remains.
    EXPECT_EQ(currentWord(), QStringLiteral("aardvark")) << "the card keeps the old list until the search runs";
    ASSERT_TRUE(waitUntil([&] { return currentWord() == QStringLiteral("apple"); }));
    // The position counts within the results the card steps through.
    EXPECT_EQ(position(), QStringLiteral("1 / 2"));
    press(cardArea(), Qt::Key_Right);
    EXPECT_EQ(position(), QStringLiteral("2 / 2"));
    press(cardArea(), Qt::Key_Right);
    // Two steps in a list of two wrap back to the first result.
    EXPECT_EQ(currentWord(), QStringLiteral("apple")) << "results wrap among themselves";

    // A search that was asked for and then overtaken by clearing the box.
    QTest::keyClicks(edit, QStringLiteral("b"));
    // Waits until the timer fires, so the search for "ap b" has been asked for before the box is
    // cleared.
    while (debounce->isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    click(QStringLiteral("clearSearchButton"));
    // This search is awaited only to make sure the earlier job is answered first; its own result
    // is not used.
    await(words().searchSuggestions(QStringLiteral("zzz")));
    finishDatabaseWork();
    // The stale "ap b" answer arrived after the clear and was dropped, so the full four-word list
    // shows again.
    EXPECT_EQ(currentWord(), QStringLiteral("aardvark"));
    EXPECT_EQ(position(), QStringLiteral("1 / 4"));
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(StudyPageTest, EnterOpensTheWordSearchWithTheTrimmedText)
{
    addNumberedWords(1);
    start();
    auto *edit = find<QLineEdit>(QStringLiteral("searchEdit"));
    QTest::keyClicks(edit, QStringLiteral("  hello "));
    // Return is pressed before the debounce timer fires, so the word search opens without waiting
    // for the page's own search.
    QTest::keyClick(edit, Qt::Key_Return);
    auto *search = qobject_cast<WordSearchPage *>(navigator->currentPage());
    ASSERT_NE(search, nullptr);
    // The surrounding spaces of "  hello " are trimmed before the text is passed on.
    EXPECT_EQ(search->initialQuery(), QStringLiteral("hello"));
}

// The learner types and leaves the page before the search has run: Enter
// opens the word search over it, or another tab is chosen. Back on the page,
// the card shows what the box says.
enum class LeftBy { wordSearchPage, otherTab };

// Each instance types a search and leaves the page before the timer fires, by one of the two
// LeftBy ways.
class StudyPageSearchLeftTest : public StudyPageTest, public ::testing::WithParamInterface<LeftBy>
{
};

TEST_P(StudyPageSearchLeftTest, TheSearchTypedBeforeLeavingIsShownOnReturn)
{
    addBook(QStringLiteral("CET4_3"));
    for (const char *word : {"aardvark", "apple", "banana", "zebra"})
        insertWord(QString::fromLatin1(word), QStringLiteral("n. x"), QStringLiteral("CET4_3"));
    start();
    ASSERT_EQ(currentWord(), QStringLiteral("aardvark"));
    auto *edit = find<QLineEdit>(QStringLiteral("searchEdit"));
    auto *debounce = page->findChild<QTimer *>();
    ASSERT_NE(debounce, nullptr);
    QTest::keyClicks(edit, QStringLiteral("zebra"));
    // The timer must still be running when the page is left; otherwise the search would run while
    // the page was still showing.
    ASSERT_TRUE(debounce->isActive());
    if (GetParam() == LeftBy::wordSearchPage) {
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_NE(qobject_cast<WordSearchPage *>(navigator->currentPage()), nullptr);
    } else {
        page->hide();
    }
    // Both ways must hide the page, so the timer fires and the search answer arrives while it is
    // off screen.
    ASSERT_FALSE(page->isVisible());
    while (debounce->isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    finishDatabaseWork();
    if (GetParam() == LeftBy::wordSearchPage)
        navigator->pop();
    else
        page->show();
    ASSERT_TRUE(page->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("zebra"));
    // Polled, since the page may apply the waiting search only once it is visible again.
    ASSERT_TRUE(waitUntil([&] { return currentWord() == QStringLiteral("zebra"); })) << currentWord().toStdString();
    EXPECT_EQ(position(), QStringLiteral("1 / 1"));
}

INSTANTIATE_TEST_SUITE_P(Ways, StudyPageSearchLeftTest, ::testing::Values(LeftBy::wordSearchPage, LeftBy::otherTab),
                         [](const ::testing::TestParamInfo<LeftBy> &info) {
                             // Gives the two instances readable names instead of 0 and 1.
                             return std::string(info.param == LeftBy::wordSearchPage ? "WordSearchPage" : "OtherTab");
                         });

TEST_F(StudyPageTest, ABookChosenElsewhereIsPickedUpWhenThePageShowsAgain)
{
    addNumberedWords(3, QStringLiteral("CET4_3"));
    addNumberedWords(2, QStringLiteral("CET6_3"));
    start();
    // 1 / 5 counts the words of both books.
    EXPECT_EQ(position(), QStringLiteral("1 / 5"));

    // Pushing any widget hides the page, and popping it shows the page again; that is what the
    // test relies on.
    navigator->push(new QWidget);
    words().setCurrentBook(QStringLiteral("CET6_3"));
    navigator->pop();
    // On showing again, the page reloads for the book set meanwhile: CET6_3 has 2 words.
    ASSERT_TRUE(waitUntil([&] { return !isLoading() && position() == QStringLiteral("1 / 2"); }));
}

TEST_F(StudyPageTest, ReturningFromTheBookSelectorStartsAtTheFirstWordOfTheBook)
{
    addNumberedWords(3, QStringLiteral("CET4_3"));
    addNumberedWords(2, QStringLiteral("CET6_3"));
    start();
    press(cardArea(), Qt::Key_Right);
    EXPECT_EQ(position(), QStringLiteral("2 / 5"));

    click(QStringLiteral("bookButton"));
    ASSERT_NE(qobject_cast<BookSelectorPage *>(navigator->currentPage()), nullptr);
    words().setCurrentBook(QStringLiteral("CET4_3"));
    navigator->back();
    // Although the learner was on card 2 before, the new book starts at its first card.
    ASSERT_TRUE(waitUntil([&] { return !isLoading() && position() == QStringLiteral("1 / 3"); }));
    EXPECT_EQ(currentWord(), QStringLiteral("w0000"));
}

TEST_F(StudyPageTest, SpaceOpensTheDetailSheetWithTheWholeWordAndNothingReactsToKeysUnderIt)
{
    addBook(QStringLiteral("CET4_3"));
    insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"),
               {{QStringLiteral("detail_json"),
                 QStringLiteral(R"({"definitions":[{"pos":"n","tranCn":"苹果"}],)"
                                R"("phrases":[{"en":"apple pie","cn":"苹果馅饼"}]})")}});
    insertWord(QStringLiteral("pear"), QStringLiteral("n. 梨"), QStringLiteral("CET4_3"));
    start();
    // The chip shows the part of speech from the stored "pos" value "n".
    EXPECT_EQ(find<TagChip>(QStringLiteral("partOfSpeechChip"))->text(), QStringLiteral("名词"));
    press(cardArea(), Qt::Key_Space);
    BottomSheet *sheet = nullptr;
    // The assignment inside the predicate keeps the sheet once it appears, for the checks below.
    ASSERT_TRUE(waitUntil([&] { return (sheet = window->findChild<BottomSheet *>()) != nullptr; }));
    EXPECT_DOUBLE_EQ(sheet->fraction(), 0.75);
    // The sheet takes focus away from the card area, so card keys no longer reach it.
    EXPECT_FALSE(cardArea()->hasFocus());
    // The page's list holds words without their detail; the sheet reads the whole row.
    auto *card = sheet->findChild<WordCard *>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->word().word, QStringLiteral("apple"));
    // The detail here comes from detail_json, which the sheet reads from the whole row; its single
    // phrase is checked next.
    EXPECT_TRUE(card->word().hasDetail);
    ASSERT_EQ(card->word().detail->phrases.size(), 1);
    // A key under the open sheet must not step the card, so the word is still apple.
    press(window->focusWidget() ? window->focusWidget() : sheet, Qt::Key_Right);
    EXPECT_EQ(currentWord(), QStringLiteral("apple"));
}

// The card and its detail sheet show the stored phonetic of the same accent
// in the same form: neither adds nor takes slashes or brackets.
TEST_F(StudyPageTest, TheCardAndItsSheetShowOnePhoneticInOneForm)
{
    addBook(QStringLiteral("CET4_3"));
    // Three stored forms: bare, with slashes and with brackets. Each must be shown exactly as
    // stored.
    const QList<std::pair<QString, QString>> stored{
        {QStringLiteral("abandon"), QStringLiteral("ə'bændən")},
        {QStringLiteral("apple"), QStringLiteral("/ˈæpəl/")},
        {QStringLiteral("cheese"), QStringLiteral("[tʃiːz]")},
    };
    for (const auto &[text, phonetic] : stored) {
        insertWord(text, QStringLiteral("n. 词"), QStringLiteral("CET4_3"),
                   {{QStringLiteral("us_phonetic"), phonetic}, {QStringLiteral("uk_phonetic"), QStringLiteral("uk")}});
    }
    start();
    for (const auto &[text, phonetic] : stored) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_EQ(currentWord(), text);
        // this-> is needed because the structured binding named text hides the fixture's text().
        EXPECT_EQ(this->text(QStringLiteral("phoneticLabel")), phonetic);
        press(cardArea(), Qt::Key_Space);
        WordCard *card = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // Closed sheets can remain as children, so only a visible sheet holding a WordCard
            // counts.
            for (BottomSheet *sheet : window->findChildren<BottomSheet *>()) {
                if (sheet->isVisible() && (card = sheet->findChild<WordCard *>()))
                    return true;
            }
            return false;
        }));
        EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("phoneticText"))->text(), phonetic);
        // Escape goes to the focus widget, or to the card if none has focus; the wait below
        // confirms that no sheet stays visible.
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : card, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] {
            const QList<BottomSheet *> sheets = window->findChildren<BottomSheet *>();
            return std::none_of(sheets.cbegin(), sheets.cend(), [](BottomSheet *s) { return s->isVisible(); });
        }));
        press(cardArea(), Qt::Key_Right);
    }
}

// Adding the word in the sheet closes it and opens the word book; the
// notice stays its second over the word book.
TEST_F(StudyPageTest, AddingToTheWordBookInTheSheetShowsTheNoticeOverTheWordBook)
{
    addNumberedWords(2);
    start();
    press(cardArea(), Qt::Key_Space);
    BottomSheet *sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = window->findChild<BottomSheet *>()) != nullptr; }));
    auto *card = sheet->findChild<WordCard *>();
    ASSERT_NE(card, nullptr);
    // This is the wordBookButton inside the sheet's card, not the page's button of the same name.
    QTest::mouseClick(card->findChild<QWidget *>(QStringLiteral("wordBookButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<WordBookPage *>(navigator->currentPage()) != nullptr; }));
    int openSheets = 0;
    for (BottomSheet *open : window->findChildren<BottomSheet *>())
        openSheets += open->isVisible() ? 1 : 0;
    // The failure message gives how many sheets exist, visible or not.
    EXPECT_EQ(openSheets, 0) << window->findChildren<BottomSheet *>().size();
    EXPECT_TRUE(flag(QStringLiteral("w0000"), QStringLiteral("is_in_wordbook")));
    ASSERT_TRUE(snacks->isShowing());
    EXPECT_EQ(snacks->currentText(), QStringLiteral("已加入生词本"));
    EXPECT_TRUE(snacks->snackWidget()->isVisible());
    // Unlike the marks on the page, this notice has a one-second duration, and the wait below
    // confirms it goes away by itself.
    EXPECT_EQ(snacks->currentDurationMs(), 1000);
    EXPECT_TRUE(waitUntil([&] { return !snacks->isShowing(); }, 3000));
}

TEST_F(StudyPageTest, AFailedSearchFiltersTheLoadedWordsInstead)
{
    addBook(QStringLiteral("CET4_3"));
    insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"));
    insertWord(QStringLiteral("banana"), QStringLiteral("n. 香蕉"), QStringLiteral("CET4_3"));
    insertWord(QStringLiteral("pineapple"), QStringLiteral("n. 菠萝"), QStringLiteral("CET4_3"));
    insertWord(QStringLiteral("plum"), QStringLiteral("n. 李子，像苹果的果子"), QStringLiteral("CET4_3"));
    start();
    // Without its index the store cannot search.
    execute(QStringLiteral("DROP TABLE word_fts"));
    // Typed as one input event: QTest types ASCII keys only.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("像苹果"));
    QApplication::sendEvent(find(QStringLiteral("searchEdit")), &typed);
    // The whole typed text appears only in plum's definition, so the fallback filter matches
    // definitions as well as words.
    ASSERT_TRUE(waitUntil([&] { return currentWord() == QStringLiteral("plum"); }));
    // The count is that of the matches the card steps through.
    EXPECT_EQ(position(), QStringLiteral("1 / 1"));
    press(cardArea(), Qt::Key_Right);
    EXPECT_EQ(currentWord(), QStringLiteral("plum"));
}

TEST_F(StudyPageTest, TheDedupSwitchLeavesOutWordsOfLowerBooksAndIsKept)
{
    addBook(QStringLiteral("primary_school"));
    insertWord(QStringLiteral("cat"), QStringLiteral("n. 猫"), QStringLiteral("primary_school"));
    addBook(QStringLiteral("CET4_3"));
    // "Cat" differs from the lower book's "cat" only by case.
    for (const char *word : {"abandon", "Cat", "zeal"})
        insertWord(QString::fromLatin1(word), QStringLiteral("x"), QStringLiteral("CET4_3"));
    words().setCurrentBook(QStringLiteral("CET4_3"));
    start();
    press(cardArea(), Qt::Key_Right);
    EXPECT_EQ(position(), QStringLiteral("2 / 3"));
    // Off until the learner turns it on.
    EXPECT_FALSE(Preferences::instance().get(PrefKeys::studyDedupEnabled));

    click(QStringLiteral("dedupButton"));
    // With dedup on, Cat is left out, so the comparison ignores case; the list restarts at its
    // first card, abandon.
    ASSERT_TRUE(waitUntil([&] { return !isLoading() && position() == QStringLiteral("1 / 2"); }));
    EXPECT_EQ(currentWord(), QStringLiteral("abandon"));
    EXPECT_TRUE(Preferences::instance().get(PrefKeys::studyDedupEnabled));

    click(QStringLiteral("dedupButton"));
    // Turning the switch off brings the book's three words back.
    ASSERT_TRUE(waitUntil([&] { return !isLoading() && position() == QStringLiteral("1 / 3"); }));
    EXPECT_FALSE(Preferences::instance().get(PrefKeys::studyDedupEnabled));
}

TEST_F(StudyPageTest, SwitchesShowTheirStateInTooltips)
{
    addNumberedWords(2);
    start(false);
    EXPECT_EQ(find(QStringLiteral("sortButton"))->toolTip(), QStringLiteral("字母顺序"));
    EXPECT_EQ(find(QStringLiteral("dedupButton"))->toolTip(), QStringLiteral("正常模式：学全部词（点按开启去重）"));
    click(QStringLiteral("sortButton"));
    click(QStringLiteral("dedupButton"));
    EXPECT_EQ(find(QStringLiteral("sortButton"))->toolTip(), QStringLiteral("乱序"));
    // The tooltips change at the click, before the reload started by the switches has finished.
    EXPECT_EQ(find(QStringLiteral("dedupButton"))->toolTip(), QStringLiteral("去重模式：仅学本级别独有词"));
    ASSERT_TRUE(waitUntil([&] { return !isLoading(); }));
    EXPECT_EQ(position(), QStringLiteral("1 / 2"));
    EXPECT_EQ(find(QStringLiteral("loopQuizButton"))->toolTip(), QStringLiteral("循环背词（默认生词本）"));
    EXPECT_EQ(find(QStringLiteral("shortcutsButton"))->toolTip(), QStringLiteral("键盘快捷键"));
}

// The card sizes its texts when a word arrives; switching the theme in the
// running app (palette, font and style sheet of the application) keeps them.
TEST_F(StudyPageTest, TheCardKeepsItsFontsWhenTheThemeSwitches)
{
    AppTheme::apply(*qApp, Brightness::Light, QStringLiteral("system"));
    addNumberedWords(2);
    start();
    const QStringList names{QStringLiteral("wordLabel"), QStringLiteral("phoneticLabel"),
                            QStringLiteral("definitionLabel")};
    QList<QFont> light;
    for (const QString &name : names)
        light.append(find<QLabel>(name)->font());
    // The word label is expected to be sized in pixels, large and bold; the other two fonts are
    // compared only against their light values.
    EXPECT_GE(light.first().pixelSize(), 38);
    EXPECT_TRUE(light.first().bold());

    // Switching to dark and back to light checks that neither application-wide change resets the
    // fonts the card set.
    for (const Brightness brightness : {Brightness::Dark, Brightness::Light}) {
        SCOPED_TRACE(brightness == Brightness::Dark ? "dark" : "light again");
        AppTheme::apply(*qApp, brightness, QStringLiteral("system"));
        QCoreApplication::processEvents();
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QFont font = find<QLabel>(names[i])->font();
            EXPECT_EQ(font.pixelSize(), light[i].pixelSize()) << names[i].toStdString();
            EXPECT_EQ(font.weight(), light[i].weight()) << names[i].toStdString();
        }
    }
}

} // namespace

namespace {

// The part of `widget` in sight, in its window's coordinates.
QRect inSight(const QWidget *widget)
{
    // Used for the card and the position line, which may be partly covered or clipped.
    return LookChecks::visibleRectInWindow(widget);
}

QRect inWindow(const QWidget *widget)
{
    // The widget's whole rectangle, covered or not, mapped to window coordinates; used for the
    // snack.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Saves a picture of `window` when the look walk's folder for pictures is set.
void saveShot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("KORVANE_LOOK_SHOTS");
    // Without the environment variable no picture is taken, so the test runs the same either way.
    if (folder.isEmpty())
        return;
    // The folder is created if missing before the picture is saved there as name.png.
    QDir().mkpath(folder);
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The study page in the app's theme at one of the window sizes the learner uses.
class StudyPageSnackTest : public StudyPageTest, public ::testing::WithParamInterface<WindowLook>
{
protected:
    // The fixture puts the app's look back afterwards.
    void SetUp() override
    {
        // The theme is applied before the base setup, so the page is built already in this look.
        AppTheme::apply(*qApp, GetParam().brightness, QStringLiteral("system"));
        StudyPageTest::SetUp();
    }
};

} // namespace

// The "循环背词" snack stays until the learner answers it: meanwhile the
// whole card, its end included, and the position line under it stay in
// sight above it, on the smallest window as on the large ones.
TEST_P(StudyPageSnackTest, TheSnackLeavesTheCardAndItsPositionInSight)
{
    addBook(QStringLiteral("CET4_3"));
    // A long definition and a phonetic make the card as tall as it gets, so the snack has the
    // least room.
    insertWord(QStringLiteral("abandon"),
               QStringLiteral("vt. 放弃；抛弃；遗弃；放纵；中止；舍弃（财产、权利等）\n"
                              "n. 放任；狂热；尽情；无拘无束\nadj. 被抛弃的；放纵的\n"
                              "v. 离弃（家园、船只、飞机等）；停止（支持）；不再有（信念）；陷入（某种情感）"),
               QStringLiteral("CET4_3"), {{QStringLiteral("us_phonetic"), QStringLiteral("əˈbændən")}});
    insertWord(QStringLiteral("ability"), QStringLiteral("n. 能力；才能"), QStringLiteral("CET4_3"));
    start();
    const QSize size = GetParam().size;
    window->resize(size);
    // The resize is applied later by the window system, so the test waits for the size to take
    // effect.
    ASSERT_TRUE(waitUntil([this, size] { return window->size() == size; }));

    click(QStringLiteral("rememberButton"));
    ASSERT_TRUE(waitUntil([this] { return snacks->isShowing(); }));
    QWidget *snack = snacks->snackWidget();
    QWidget *card = find(QStringLiteral("wordCardArea"));
    QWidget *positionLine = find(QStringLiteral("positionLabel"));
    // Clear means that neither the visible part of the card nor that of the position line meets
    // the snack's rectangle, and that neither is partly hidden.
    const auto clear = [&] {
        return !inSight(card).intersects(inWindow(snack)) && !inSight(positionLine).intersects(inWindow(snack))
            && LookChecks::partlyHidden(card).isEmpty() && LookChecks::partlyHidden(positionLine).isEmpty();
    };
    // The page lays its card out again once the snack is up.
    waitUntil(clear, 1000);
    const std::string where = windowLookName(GetParam());
    // Taken before the checks, so the picture is saved for failing sizes as well.
    saveShot(window.get(), QStringLiteral("study-snack-") + QString::fromStdString(where));
    EXPECT_FALSE(inSight(card).intersects(inWindow(snack))) << where;
    EXPECT_FALSE(inSight(positionLine).intersects(inWindow(snack))) << where;
    EXPECT_EQ(LookChecks::partlyHidden(card), QStringList()) << where;
    EXPECT_EQ(LookChecks::partlyHidden(positionLine), QStringList()) << where;
    EXPECT_EQ(currentWord(), QStringLiteral("abandon"));
    // The snack from Remember left the card and the count in place.
    EXPECT_EQ(position(), QStringLiteral("1 / 2"));
}

// Each instance is named by windowLookName, the same name used in the failure messages and the
// picture file.
INSTANTIATE_TEST_SUITE_P(Looks, StudyPageSnackTest, ::testing::ValuesIn(windowLooks),
                         [](const ::testing::TestParamInfo<WindowLook> &info) { return windowLookName(info.param); });
