/*
 * Drives a WordBookPage in the PageWindowTest fixture against words written straight into the test
 * database, and checks what the learner sees: the body stack moving from the empty state to the
 * list, the header count, the row buttons with their snacks and undo, the speaker, the card sheet
 * and the loop quiz button. Each test seeds words with addWord, builds and opens the page with
 * start, then waits with waitForRows, because the rows only appear once the page has loaded.
 * ButtonCase rows run one parameterised test per marking button. The last test checks
 * WordListView::initialOf on its own.
 */
#include "pages/WordBookPage.h"

#include "pages/LoopQuizPage.h"
#include "pages/PageWindow.h"
#include "providers/WordProvider.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "widgets/BottomSheet.h"
#include "widgets/WordCard.h"
#include "widgets/WordListParts.h"
#include "widgets/WordListView.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace {

class WordBookPageTest : public PageWindowTest
{
protected:
    // Words of the word book, flags as given.
    qint64 addWord(const QString &text, const QVariantMap &extra = {})
    {
        // The caller's extra columns are copied first and is_in_wordbook is set after them, so
        // every word added here is in the word book. The definition is built from the text:
        // "apple" gives "n. apple 的释义".
        QVariantMap columns = extra;
        columns.insert(QStringLiteral("is_in_wordbook"), 1);
        return insertWord(text, QStringLiteral("n. %1 的释义").arg(text), QStringLiteral("CET4_3"), columns);
    }

    void start()
    {
        // Kept in the fixture so tests can compare it with navigator->currentPage() later.
        page = new WordBookPage;
        open(page);
    }
    void waitForRows(int rows)
    {
        // Both conditions must hold at once: the list page of the stack and the exact row count.
        // The count streamed after the assertion shows how far a timed-out load got. An ASSERT
        // inside this void helper returns only from the helper, not from the calling test.
        ASSERT_TRUE(waitUntil([&] { return showsList() && list()->count() == rows; })) << list()->count();
    }

    WordListView *list() const { return find<WordListView>(QStringLiteral("wordBookList")); }
    // Index 1 of wordBookBody is the list and index 0 the empty state; this helper,
    // showsEmptyState and showsEmptyStateOf all rely on that order.
    bool showsList() const { return find<QStackedWidget>(QStringLiteral("wordBookBody"))->currentIndex() == 1; }
    bool showsEmptyState() const { return find<QStackedWidget>(QStringLiteral("wordBookBody"))->currentIndex() == 0; }
    static bool showsEmptyStateOf(const QWidget *p)
    {
        // Works on a page that has not been opened yet, so it looks the stack up itself and
        // returns false when the stack is missing instead of dereferencing null.
        auto *body = p->findChild<QStackedWidget *>(QStringLiteral("wordBookBody"));
        return body && body->currentIndex() == 0;
    }
    QString header() const { return find<WordListHeader>(QStringLiteral("listHeader"))->text(); }
    int rowOf(const QString &text) const
    {
        // Linear search by exact text over the words the view holds; returns -1 when the word is
        // not listed.
        const QList<Word> &shown = list()->words();
        for (int i = 0; i < shown.size(); ++i) {
            if (shown.at(i).word == text)
                return i;
        }
        return -1;
    }
    void clickButton(const QString &text, WordRowButton button)
    {
        // An empty rect means the button is not laid out for that row, so the test stops before
        // clicking on nothing; otherwise the click lands on the button's centre in viewport
        // coordinates.
        const QRect box = list()->buttonRect(rowOf(text), button);
        ASSERT_FALSE(box.isEmpty()) << text.toStdString();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, box.center());
    }
    void clickRow(const QString &text)
    {
        // visualRect is in viewport coordinates, which is why the click goes to the viewport and
        // not to the view itself.
        const QRect row = list()->visualRect(list()->model()->index(rowOf(text), 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, row.center());
    }
    // Null when the current snack holds no push button; the Remove case checks that its snack has
    // one.
    QPushButton *snackAction() const { return snacks->snackWidget()->findChild<QPushButton *>(); }

    WordBookPage *page = nullptr;
};

TEST_F(WordBookPageTest, ShowsTheEmptyStateUntilTheFirstLoadThenOneRowPerWord)
{
    // Three word-book words added out of alphabetical order, plus one word outside the word book
    // that must never be listed.
    addWord(QStringLiteral("cherry"));
    addWord(QStringLiteral("apple"));
    addWord(QStringLiteral("banana"));
    insertWord(QStringLiteral("date"), QStringLiteral("n. 枣"), QStringLiteral("CET4_3"));

    // Checked before open() so the state before any load can be seen.
    page = new WordBookPage;
    EXPECT_TRUE(showsEmptyStateOf(page));
    auto *empty = page->findChild<EmptyListState *>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), QStringLiteral("生词本还是空的"));
    EXPECT_EQ(empty->hint(), QStringLiteral("学习时点击\"生词本\"按钮添加"));

    open(page);
    waitForRows(3);
    EXPECT_EQ(header(), QStringLiteral("共 3 个生词"));
    EXPECT_EQ(find<WordListHeader>(QStringLiteral("listHeader"))->hint(), QStringLiteral("点击查看详情"));
    QStringList shown;
    for (const Word &word : list()->words())
        shown << word.word;
    // Only the three word-book words, sorted alphabetically, whatever order they were inserted in.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("apple"), QStringLiteral("banana"), QStringLiteral("cherry")}));
    EXPECT_EQ(list()->buttonToolTip(WordRowButton::remember), QStringLiteral("记住"));
    EXPECT_EQ(list()->buttonToolTip(WordRowButton::master), QStringLiteral("熟练"));
}

// One marking button: the name printed for the case, the button to press, the snack text expected,
// the flag column set, and whether the snack offers undo.
struct ButtonCase
{
    const char *name;
    WordRowButton button;
    const char *snack;
    // The column the press sets, or empty.
    const char *column;
    // True: the snack waits for the learner and the word leaves the list. False: the snack uses
    // the default duration and the row stays.
    bool hasUndo;
};

// gtest uses this overload to print the parameter, so failures name the case instead of dumping
// its bytes.
void PrintTo(const ButtonCase &c, std::ostream *out)
{
    *out << c.name;
}

class WordBookButtonTest : public WordBookPageTest, public ::testing::WithParamInterface<ButtonCase>
{
};

// Remove sets no column: its effect is checked through is_in_wordbook becoming false.
const ButtonCase buttonCases[] = {
    {"Remember", WordRowButton::remember, "\"apple\" 已标记为已记住", "is_remembered", false},
    {"Master", WordRowButton::master, "\"apple\" 已标记为已熟练", "is_mastered", false},
    {"Remove", WordRowButton::remove, "已从生词本移除 \"apple\"", "", true},
};

TEST_P(WordBookButtonTest, EachButtonCallsTheHolderAndNamesTheWordInItsSnack)
{
    const ButtonCase &c = GetParam();
    const qint64 apple = addWord(QStringLiteral("apple"));
    addWord(QStringLiteral("banana"));
    start();
    waitForRows(2);
    // The icon before the press is kept so the test can check that the row's button changes with
    // the holder's data.
    const QString before = WordListView::iconName(c.button, list()->words().at(rowOf(QStringLiteral("apple"))));

    clickButton(QStringLiteral("apple"), c.button);
    ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
    EXPECT_EQ(snacks->currentText(), QString::fromUtf8(c.snack));
    if (c.hasUndo) {
        // A duration of 0 is what the test expects for a snack that stays until the learner acts.
        EXPECT_EQ(snacks->currentDurationMs(), 0) << "the undo waits for the learner";
        ASSERT_NE(snackAction(), nullptr);
        EXPECT_EQ(snackAction()->text(), QStringLiteral("撤销"));
        EXPECT_FALSE(flag(apple, QStringLiteral("is_in_wordbook")));
        // The row goes away once the removal is loaded, so the list shrinks from 2 rows to 1.
        waitForRows(1);
        EXPECT_EQ(header(), QStringLiteral("共 1 个生词"));
    } else {
        // The marking buttons leave the word in the word book and only set their own flag.
        EXPECT_EQ(snacks->currentDurationMs(), SnackBarHost::defaultDurationMs);
        EXPECT_TRUE(flag(apple, QString::fromLatin1(c.column)));
        EXPECT_TRUE(flag(apple, QStringLiteral("is_in_wordbook")));
        // The row follows the holder: its button is filled now.
        const Word &row = list()->words().at(rowOf(QStringLiteral("apple")));
        EXPECT_NE(WordListView::iconName(c.button, row), before);
        EXPECT_EQ(list()->count(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, WordBookButtonTest, ::testing::ValuesIn(buttonCases), ParamName());

TEST_F(WordBookPageTest, TheSpeakerSaysTheWord)
{
    addWord(QStringLiteral("apple"));
    start();
    waitForRows(1);
    clickButton(QStringLiteral("apple"), WordRowButton::speak);
    // The fixture's player records each thing played; the last entry must name the word.
    ASSERT_TRUE(waitUntil([&] { return !m_player->played.isEmpty(); }));
    EXPECT_TRUE(m_player->played.constLast().toString().contains(QStringLiteral("apple")));
}

TEST_F(WordBookPageTest, MarkingTwiceShowsTheSnackAgainAndCountsOnce)
{
    // The word starts out remembered, so a second remember press must still show the snack but
    // leave learnedCount at 0.
    addWord(QStringLiteral("apple"), {{QStringLiteral("is_remembered"), 1}});
    start();
    waitForRows(1);
    clickButton(QStringLiteral("apple"), WordRowButton::remember);
    ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
    EXPECT_EQ(snacks->currentText(), QStringLiteral("\"apple\" 已标记为已记住"));
    EXPECT_EQ(words().learnedCount(), 0) << "the word was remembered before";
}

TEST_F(WordBookPageTest, RemovingTheLastWordShowsTheEmptyStateAndUndoRestoresOnlyTheWordBookFlag)
{
    const qint64 apple = addWord(QStringLiteral("apple"), {{QStringLiteral("is_remembered"), 1}});
    start();
    waitForRows(1);

    clickButton(QStringLiteral("apple"), WordRowButton::remove);
    ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
    ASSERT_TRUE(waitUntil([&] { return showsEmptyState(); }));
    EXPECT_EQ(snacks->currentText(), QStringLiteral("已从生词本移除 \"apple\""));

    // Mastered meanwhile elsewhere: the undo must not take that back.
    Word elsewhere;
    // Only the id is filled in; that is all markAsMastered is given here.
    elsewhere.id = apple;
    await(words().markAsMastered(elsewhere));

    // Undo must bring back is_in_wordbook while keeping both the mastered flag set meanwhile and
    // the remembered flag set at insert.
    QTest::mouseClick(snackAction(), Qt::LeftButton);
    waitForRows(1);
    EXPECT_EQ(header(), QStringLiteral("共 1 个生词"));
    EXPECT_TRUE(flag(apple, QStringLiteral("is_in_wordbook")));
    EXPECT_TRUE(flag(apple, QStringLiteral("is_mastered")));
    EXPECT_TRUE(flag(apple, QStringLiteral("is_remembered")));
    EXPECT_FALSE(snacks->isShowing());
}

TEST_F(WordBookPageTest, NoSnackOnceThePageIsLeft)
{
    addWord(QStringLiteral("apple"));
    start();
    waitForRows(1);
    clickButton(QStringLiteral("apple"), WordRowButton::remember);
    // The page is left right after the press, before the marking has finished.
    navigator->back();
    // Loading the word book and finishing database work lets any pending answer arrive, so a snack
    // tied to the left page would have shown by now.
    await(words().loadWordBook());
    finishDatabaseWork();
    EXPECT_FALSE(snacks->isShowing());
}

TEST_F(WordBookPageTest, ARowOpensTheFullCardAt70PercentAndAddingThereOpensNoPage)
{
    addWord(QStringLiteral("apple"));
    start();
    waitForRows(1);
    clickRow(QStringLiteral("apple"));
    auto *sheet = window->findChild<BottomSheet *>();
    ASSERT_NE(sheet, nullptr);
    // The card sheet opens at 70 percent of the window's height fraction.
    EXPECT_DOUBLE_EQ(sheet->fraction(), 0.7);
    auto *card = sheet->findChild<WordCard *>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->word().word, QStringLiteral("apple"));

    // Out of the word book from the card, then back in: the page stays on top.
    const auto wordBookButton = [&] { return card->findChild<QPushButton *>(QStringLiteral("wordBookButton")); };
    ASSERT_NE(wordBookButton(), nullptr);
    QTest::mouseClick(wordBookButton(), Qt::LeftButton);
    // Waits for both sides of the removal: the page falls back to its empty state and the card's
    // own word shows it is out of the word book.
    ASSERT_TRUE(waitUntil([&] { return showsEmptyState() && !card->word().isInWordBook; }));
    QTest::mouseClick(wordBookButton(), Qt::LeftButton);
    waitForRows(1);
    // Lets any follow-up work run, so a page pushed by re-adding the word would already be on top.
    finishDatabaseWork();
    EXPECT_EQ(navigator->currentPage(), page);
    EXPECT_TRUE(card->word().isInWordBook);
}

TEST_F(WordBookPageTest, TheLoopButtonStartsALoopOverTheWordBook)
{
    // No words are needed: the loop button is on the page even when the word book is empty.
    start();
    auto *button = find<QToolButton>(QStringLiteral("loopQuizButton"));
    EXPECT_EQ(button->text(), QStringLiteral("循环背词"));
    QTest::mouseClick(button, Qt::LeftButton);
    auto *quiz = qobject_cast<LoopQuizPage *>(navigator->currentPage());
    ASSERT_NE(quiz, nullptr);
    // The quiz page pushed must loop over the word book, not another source.
    EXPECT_EQ(quiz->source(), LoopSource::wordBook);
}

TEST(WordListViewInitial, IsTheFirstCharacterUpperCased)
{
    // Upper-cases the first character: digits stay as they are, accented letters are upper-cased,
    // and an empty string gives an empty string.
    EXPECT_EQ(WordListView::initialOf(QStringLiteral("apple")), QStringLiteral("A"));
    EXPECT_EQ(WordListView::initialOf(QStringLiteral("3D")), QStringLiteral("3"));
    EXPECT_EQ(WordListView::initialOf(QStringLiteral("éclair")), QStringLiteral("É"));
    EXPECT_EQ(WordListView::initialOf(QString()), QString());
}

} // namespace
