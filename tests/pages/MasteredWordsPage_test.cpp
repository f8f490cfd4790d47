/*
 * Tests for the mastered-words page, run in a shown window from PageWindowTest. Each test seeds
 * word rows with their mastered and remembered flags, opens the page and waits for its loading
 * flag to clear. It then reads the stacked body index, the header text and the list's words and
 * buttons, or clicks row buttons at their drawn rectangles. As the tests assert, the body shows
 * page 0 while loading, page 1 for the empty state and page 2 for the list. The last test reaches
 * the page from the statistics tile and checks the count after going back.
 */
#include "pages/MasteredWordsPage.h"

#include "pages/PageWindow.h"
#include "pages/StatsPage.h"
#include "providers/WordProvider.h"
#include "widgets/BottomSheet.h"
#include "widgets/WordCard.h"
#include "widgets/WordListParts.h"
#include "widgets/WordListView.h"

#include <QPushButton>
#include <QStackedWidget>

namespace {

class MasteredWordsPageTest : public PageWindowTest
{
protected:
    // Returns the id from insertWord. The definition is built from the text, so each seeded row
    // differs, and is_remembered follows the flag so tests can tell unmastering apart from
    // forgetting.
    qint64 addMastered(const QString &text, const QString &book = QStringLiteral("CET4_3"), bool remembered = true)
    {
        return insertWord(text, QStringLiteral("n. %1 的释义").arg(text), book,
                          {{QStringLiteral("is_mastered"), 1}, {QStringLiteral("is_remembered"), remembered ? 1 : 0}});
    }

    // Later reads assume the first load has finished, so this waits on isLoading before any lookup
    // of the list or header.
    void start()
    {
        page = new MasteredWordsPage;
        open(page);
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    }

    WordListView *list() const { return find<WordListView>(QStringLiteral("masteredList")); }
    int shownPage() const { return find<QStackedWidget>(QStringLiteral("masteredBody"))->currentIndex(); }
    QString header() const { return find<WordListHeader>(QStringLiteral("listHeader"))->text(); }
    QStringList shownWords() const
    {
        QStringList texts;
        for (const Word &word : list()->words())
            texts << word.word;
        return texts;
    }
    // The click lands at the centre of the button's rectangle in viewport coordinates. An empty
    // rectangle means that row or button is not laid out, and the helper fails there.
    void clickButton(int row, WordRowButton button)
    {
        const QRect box = list()->buttonRect(row, button);
        ASSERT_FALSE(box.isEmpty());
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, box.center());
    }

    MasteredWordsPage *page = nullptr;
};

// The only word stored is not mastered, so the first answer is empty. Index 0 is checked before
// the page is opened, which proves the spinner shows from construction on.
TEST_F(MasteredWordsPageTest, ShowsTheSpinnerUntilTheFirstAnswerThenTheEmptyStateWithoutHeader)
{
    insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"));
    page = new MasteredWordsPage;
    EXPECT_TRUE(page->isLoading());
    EXPECT_EQ(page->findChild<QStackedWidget *>(QStringLiteral("masteredBody"))->currentIndex(), 0);
    open(page);
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));

    EXPECT_EQ(shownPage(), 1);
    auto *empty = find<EmptyListState>(QStringLiteral("emptyState"));
    EXPECT_EQ(empty->title(), QStringLiteral("还没有熟练的单词"));
    EXPECT_EQ(empty->hint(), QStringLiteral("在背单词页面标记\"熟练\"后这里就会出现"));
    EXPECT_FALSE(find(QStringLiteral("listHeader"))->isVisible());
}

// "Zebra" comes before "apple" because the comparison is case-sensitive and 'Z' (0x5A) sorts below
// 'a' (0x61). "apple" shows twice because each book keeps its own row, and "aardvark" is left out
// because it is not mastered, which gives a header count of 4.
TEST_F(MasteredWordsPageTest, ListsStoredRowsInCaseSensitiveOrderWithDuplicatesAcrossBooks)
{
    addMastered(QStringLiteral("apple"), QStringLiteral("CET4_3"));
    addMastered(QStringLiteral("Zebra"));
    addMastered(QStringLiteral("apple"), QStringLiteral("CET6_3"));
    addMastered(QStringLiteral("banana"));
    insertWord(QStringLiteral("aardvark"), QStringLiteral("n. 土豚"), QStringLiteral("CET4_3"));
    start();

    EXPECT_EQ(shownPage(), 2);
    EXPECT_EQ(shownWords(),
              (QStringList{QStringLiteral("Zebra"), QStringLiteral("apple"), QStringLiteral("apple"),
                           QStringLiteral("banana")}));
    EXPECT_EQ(header(), QStringLiteral("共 4 个熟练词"));
    EXPECT_EQ(find<WordListHeader>(QStringLiteral("listHeader"))->hint(), QStringLiteral("点击查看详情"));
    EXPECT_EQ(list()->buttons(), (QList<WordRowButton>{WordRowButton::speak, WordRowButton::unmaster}));
}

// Unmastering clears only is_mastered, so apple stays remembered. The snack uses the default
// duration and has no visible action button. The reload keeps body page 2 instead of going back to
// the spinner.
TEST_F(MasteredWordsPageTest, UndoTakesTheWordOutReloadsAndNamesItLeavingItRemembered)
{
    const qint64 apple = addMastered(QStringLiteral("apple"));
    addMastered(QStringLiteral("banana"));
    start();
    ASSERT_EQ(list()->count(), 2);

    clickButton(0, WordRowButton::unmaster);
    ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
    EXPECT_EQ(snacks->currentText(), QStringLiteral("已从熟练词库移除 \"apple\""));
    EXPECT_EQ(snacks->currentDurationMs(), SnackBarHost::defaultDurationMs);
    EXPECT_EQ(snacks->snackWidget()->findChild<QPushButton *>(QStringLiteral("snackAction"))->isVisible(), false);
    ASSERT_TRUE(waitUntil([&] { return list()->count() == 1; }));
    EXPECT_EQ(shownWords(), QStringList{QStringLiteral("banana")});
    EXPECT_EQ(header(), QStringLiteral("共 1 个熟练词"));
    EXPECT_FALSE(flag(apple, QStringLiteral("is_mastered")));
    EXPECT_TRUE(flag(apple, QStringLiteral("is_remembered")));
    EXPECT_EQ(shownPage(), 2) << "a reload shows no spinner";
}

// A click on a row body (not one of its buttons) opens a BottomSheet at fraction 0.7 holding a
// WordCard for that row.
TEST_F(MasteredWordsPageTest, ARowOpensTheFullCardAt70Percent)
{
    addMastered(QStringLiteral("apple"));
    start();
    const QRect row = list()->visualRect(list()->model()->index(0, 0));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, row.center());
    auto *sheet = window->findChild<BottomSheet *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_DOUBLE_EQ(sheet->fraction(), 0.7);
    auto *card = sheet->findChild<WordCard *>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->word().word, QStringLiteral("apple"));
}

// The fake player records what it was asked to play, and the last entry must name the row's word.
TEST_F(MasteredWordsPageTest, TheSpeakerSaysTheWord)
{
    addMastered(QStringLiteral("apple"));
    start();
    clickButton(0, WordRowButton::speak);
    ASSERT_TRUE(waitUntil([&] { return !m_player->played.isEmpty(); }));
    EXPECT_TRUE(m_player->played.constLast().toString().contains(QStringLiteral("apple")));
}

// banana is mastered but not remembered and still counts, so the tile shows 2. After one unmaster
// on the list page, going back must refresh the tile to 1.
TEST_F(MasteredWordsPageTest, TheStatisticsShowTheMasteredTotalAndOpenTheList)
{
    addMastered(QStringLiteral("apple"));
    addMastered(QStringLiteral("banana"), QStringLiteral("CET4_3"), false);
    auto *stats = new StatsPage;
    open(stats);
    ASSERT_TRUE(waitUntil([&] { return text(QStringLiteral("masteredCount")) == QStringLiteral("2"); }));
    EXPECT_EQ(text(QStringLiteral("masteredLabel")), QStringLiteral("已掌握"));

    click(QStringLiteral("masteredTile"));
    page = qobject_cast<MasteredWordsPage *>(navigator->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    clickButton(0, WordRowButton::unmaster);
    ASSERT_TRUE(waitUntil([&] { return list()->count() == 1; }));
    navigator->back();
    ASSERT_TRUE(waitUntil([&] { return text(QStringLiteral("masteredCount")) == QStringLiteral("1"); }));
}

} // namespace
