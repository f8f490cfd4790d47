/*
 * Tests the long-text page through a fixture that builds it from a list of texts, opens it in the
 * shared page window and finds widgets by object name. Category chips filter the cards, clicking a
 * card opens its detail in a bottom sheet, and the detail's add button goes through
 * AddSentencePrompt. The fixture replaces that prompt with a canned answer and counts each call.
 * Saved sentences are checked with SQL on the long_sentence table and through the long-sentence
 * provider's count.
 */
#include "pages/LongTextsPage.h"

#include "models/LongTexts.h"
#include "pages/PageWindow.h"
#include "pages/longtexts/AddSentenceDialog.h"
#include "pages/longtexts/LongTextCard.h"
#include "pages/longtexts/LongTextDetail.h"
#include "providers/LongSentenceProvider.h"
#include "support/QueuedWork.h"
#include "widgets/BottomSheet.h"
#include "widgets/FilterChipBar.h"
#include "widgets/SelectableText.h"
#include "widgets/WordListParts.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>

namespace {

// Decodes the literal explicitly as UTF-8, so the Chinese labels compare as written.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

class LongTextsPageTest : public PageWindowTest
{
protected:
    // The prompt handler is process-wide and captures `this`, so it is cleared before the fixture
    // goes away; otherwise a later test could call into a destroyed fixture.
    void TearDown() override
    {
        AddSentencePrompt::setHandler({});
        PageWindowTest::TearDown();
    }
    // Defaults to the built-in table; tests pass small or empty lists to reach edge cases.
    void start(const QList<LongText> &texts = LongTexts::all())
    {
        page = new LongTextsPage(texts);
        open(page);
    }
    FilterChipBar *chips() const { return find<FilterChipBar>(QStringLiteral("categoryFilters")); }
    // Counts only cards visible to the window, so cards a filter has hidden are left out even if
    // they are still children.
    QList<LongTextCard *> cards() const
    {
        QList<LongTextCard *> shown;
        for (LongTextCard *card : window->findChildren<LongTextCard *>())
            if (card->isVisibleTo(window.get()))
                shown << card;
        return shown;
    }
    // Clicks the first visible card with a matching id, then returns whatever detail exists.
    // EXPECT_NE is used instead of ASSERT_NE because ASSERT_ macros cannot be used in a function
    // that returns a value. With no matching card nothing is clicked, and the result is null
    // unless a detail was already open.
    LongTextDetail *openDetail(const QString &id)
    {
        for (LongTextCard *card : cards())
            if (card->longText().id == id) {
                QTest::mouseClick(card, Qt::LeftButton);
                break;
            }
        auto *detail = window->findChild<LongTextDetail *>();
        EXPECT_NE(detail, nullptr);
        return detail;
    }
    // Answers the add dialog with `input` and records each time it was asked.
    void answer(std::optional<AddSentenceInput> input)
    {
        // `input` is captured by value, so every call returns the same answer and only bumps
        // `asked`.
        AddSentencePrompt::setHandler([this, input](QWidget *) {
            ++asked;
            return input;
        });
    }
    // Returns the registry's long-sentence provider, so tests can check that it reloaded after a
    // save.
    LongSentenceProvider &holder() { return ProviderRegistry::instance().longSentenceProvider(); }

    LongTextsPage *page = nullptr;
    int asked = 0;
};

} // namespace

// Checks the category chips: all five labels, the first one selected, and how many cards each
// filter leaves.
TEST_F(LongTextsPageTest, ChipsListTheCategoriesAndFilterTheCards)
{
    start();
    EXPECT_EQ(chips()->labels(),
              (QStringList{utf8("全部"), utf8("四级作文"), utf8("六级作文"), utf8("名人演讲"), utf8("游戏传记")}));
    EXPECT_TRUE(chips()->chip(utf8("全部"))->isSelected());
    EXPECT_EQ(cards().size(), 20);
    // The category counts 3 + 3 + 4 + 10 add up to the 20 cards shown unfiltered.
    const std::pair<const char *, int> counts[] = {{"四级作文", 3}, {"六级作文", 3}, {"名人演讲", 4}, {"游戏传记", 10}};
    for (const auto &[category, count] : counts) {
        QTest::mouseClick(chips()->chip(utf8(category)), Qt::LeftButton);
        EXPECT_EQ(cards().size(), count) << category;
        for (LongTextCard *card : cards())
            EXPECT_EQ(card->longText().category, utf8(category));
    }
}

// Checks that picking another filter scrolls the list back to the top.
TEST_F(LongTextsPageTest, AnotherFilterStartsItsListAtTheTop)
{
    start();
    auto *bar = find<QScrollArea>(QStringLiteral("longTextsScroll"))->verticalScrollBar();
    // A maximum above 400 leaves room to scroll to 300 before the filter changes.
    ASSERT_TRUE(waitUntil([bar] { return bar->maximum() > 400; }));
    bar->setValue(300);
    ASSERT_EQ(bar->value(), 300);

    QTest::mouseClick(chips()->chip(utf8("游戏传记")), Qt::LeftButton);
    // Laid out again, the ten cards still scroll: the list shows its first card.
    ASSERT_TRUE(waitUntil([bar] { return bar->maximum() > 0 && bar->maximum() < 10000; }));
    // Lets any queued scroll reset run before the position is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
}

// A preview of exactly 150 characters is shown whole, while 151 characters are cut to 150 and
// followed by three dots.
TEST_F(LongTextsPageTest, CardsPreviewExactly150UnitsAndCutOneMore)
{
    LongText exact{utf8("a"), utf8("Exact"), QString(150, u'x'), {}, utf8("甲"), utf8("S"), utf8("注"), {}};
    LongText longer{utf8("b"), utf8("Longer"), QString(151, u'y'), {}, utf8("甲"), utf8("S"), utf8("注"), {}};
    start({exact, longer});
    ASSERT_EQ(cards().size(), 2);
    EXPECT_EQ(cards().at(0)->findChild<ClampedText *>(QStringLiteral("cardPreview"))->text(), QString(150, u'x'));
    EXPECT_EQ(cards().at(1)->findChild<ClampedText *>(QStringLiteral("cardPreview"))->text(),
              QString(150, u'y') + utf8("..."));
    EXPECT_EQ(cards().at(0)->findChild<ClampedText *>(QStringLiteral("cardTitle"))->text(), utf8("Exact"));
}

// With no texts, only the first chip remains and the empty state shows its title.
TEST_F(LongTextsPageTest, AnEmptyTableSaysThereIsNothing)
{
    start({});
    EXPECT_EQ(chips()->labels(), QStringList{utf8("全部")});
    auto *empty = find<EmptyListState>(QStringLiteral("emptyState"));
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->title(), utf8("暂无内容"));
}

// Opens the first text: the sheet starts at 0.75 of its height, the Chinese text matches the
// table's first entry, and the English text is read-only.
TEST_F(LongTextsPageTest, TheDetailOpensAtThreeQuartersWithTheTranslationAndExercises)
{
    start();
    LongTextDetail *detail = openDetail(utf8("cet4_1"));
    ASSERT_NE(detail, nullptr);
    auto *sheet = window->findChild<BottomSheet *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_DOUBLE_EQ(sheet->fraction(), 0.75);
    EXPECT_EQ(detail->findChild<SelectableText *>(QStringLiteral("chineseText"))->text(),
              LongTexts::all().first().chinese);
    EXPECT_TRUE(detail->findChild<SelectableText *>(QStringLiteral("englishText"))->isReadOnly());
    EXPECT_NE(detail->findChild<QWidget *>(QStringLiteral("exercisesHeading")), nullptr);
    EXPECT_EQ(detail->exerciseCards().size(), 3);
    // Every non-empty label must be plain text, so text from the table is never read as rich text.
    for (QLabel *label : detail->findChildren<QLabel *>()) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }

    // The close button must end the sheet with exactly one dismissed signal.
    QSignalSpy dismissed(sheet, &BottomSheet::dismissed);
    detail->findChild<QPushButton *>(QStringLiteral("closeDetailButton"))->click();
    EXPECT_EQ(dismissed.count(), 1);
}

// The text opened here has no translation block, yet both headings appear, each once, in this
// order.
TEST_F(LongTextsPageTest, ATextWithoutTranslationShowsOnlyTheHeadingAndNoExercises)
{
    start();
    LongTextDetail *detail = openDetail(utf8("cet4_2"));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->findChild<QWidget *>(QStringLiteral("translationBlock")), nullptr);
    QStringList headings;
    for (QLabel *label : detail->findChildren<QLabel *>())
        if (label->text() == utf8("中文译文") || label->text() == utf8("原文"))
            headings << label->text();
    EXPECT_EQ(headings, (QStringList{utf8("中文译文"), utf8("原文")}));
    EXPECT_EQ(detail->findChild<QWidget *>(QStringLiteral("exercisesHeading")), nullptr);
    EXPECT_TRUE(detail->exerciseCards().isEmpty());
}

// The first answer is final. A wrong pick shows that card's feedback, a second click on it changes
// nothing, and the next card is still unanswered and answered on its own.
TEST_F(LongTextsPageTest, AWrongAnswerMarksOnlyItselfAndTakesNoSecondAttempt)
{
    start();
    LongTextDetail *detail = openDetail(utf8("cet4_1"));
    ASSERT_NE(detail, nullptr);
    ExerciseCard *card = detail->exerciseCards().first();
    EXPECT_FALSE(card->isFeedbackShown());
    card->optionButtons().at(0)->click();
    ASSERT_TRUE(card->chosen().has_value());
    EXPECT_EQ(*card->chosen(), 0);
    EXPECT_FALSE(card->isRight());
    EXPECT_TRUE(card->isFeedbackShown());
    EXPECT_EQ(card->feedbackText(), utf8("第一段明确提到\"reading broadens our horizons\"。"));

    card->optionButtons().at(1)->click();
    EXPECT_EQ(*card->chosen(), 0) << "one attempt";
    EXPECT_FALSE(detail->exerciseCards().at(1)->chosen().has_value());

    ExerciseCard *second = detail->exerciseCards().at(1);
    second->optionButtons().at(2)->click();
    EXPECT_TRUE(second->isRight());
}

// Checks what the add button saves: the sentence, an empty translation, the text's title as source
// and the English cut as context.
TEST_F(LongTextsPageTest, AddingSavesTheTrimmedInputWithTitleAndExcerptThenConfirms)
{
    start();
    answer(AddSentenceInput{utf8("Reading broadens our horizons."), QString()});
    LongTextDetail *detail = openDetail(utf8("cet4_1"));
    ASSERT_NE(detail, nullptr);
    QTest::mouseClick(detail->findChild<QPushButton *>(QStringLiteral("addToSentencesButton")), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
    EXPECT_EQ(snacks->currentText(), utf8("已加入长句记忆"));
    EXPECT_EQ(snacks->currentDurationMs(), 4000);
    const Rows rows = query(QStringLiteral("SELECT sentence, translation, source, context FROM long_sentence"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(QStringLiteral("sentence")).toString(), utf8("Reading broadens our horizons."));
    EXPECT_EQ(rows.first().value(QStringLiteral("translation")).toString(), QString());
    EXPECT_EQ(rows.first().value(QStringLiteral("source")).toString(), utf8("The Importance of Reading"));
    const QString context = rows.first().value(QStringLiteral("context")).toString();
    // Context is the first 200 characters of the English plus three dots, so 203 characters.
    EXPECT_EQ(context.size(), 203);
    EXPECT_EQ(context, LongTexts::all().first().english.left(200) + utf8("..."));
    EXPECT_EQ(holder().totalCount(), 1) << "the holder reloads after adding";
    EXPECT_NE(window->findChild<LongTextDetail *>(), nullptr) << "the sheet stays open";
}

// A cancelled prompt writes nothing. After the table is dropped, the failed save shows a snack
// that is not the success text and names the missing table.
TEST_F(LongTextsPageTest, ACancelledDialogSavesNothingAndAFailedSaveSaysWhy)
{
    start();
    answer(std::nullopt);
    LongTextDetail *detail = openDetail(utf8("speech_1"));
    ASSERT_NE(detail, nullptr);
    QTest::mouseClick(detail->findChild<QPushButton *>(QStringLiteral("addToSentencesButton")), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    // Waits for any queued database work, so a snack from it would already be showing.
    finishDatabaseWork();
    EXPECT_FALSE(snacks->isShowing());

    execute(QStringLiteral("DROP TABLE long_sentence"));
    answer(AddSentenceInput{utf8("With malice toward none."), utf8("不对任何人怀有恶意。")});
    QTest::mouseClick(detail->findChild<QPushButton *>(QStringLiteral("addToSentencesButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
    EXPECT_NE(snacks->currentText(), utf8("已加入长句记忆"));
    EXPECT_TRUE(snacks->currentText().contains(utf8("long_sentence"))) << snacks->currentText().toStdString();
}

// Uses the dialog on its own. A sentence of only whitespace keeps it open with no input, and on
// accept both fields come back trimmed.
TEST_F(LongTextsPageTest, TheDialogIgnoresABlankSentenceAndTrimsBothFields)
{
    AddSentenceDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.sentenceField()->placeholderText(), utf8("在此粘贴或编辑句子"));
    EXPECT_EQ(dialog.translationField()->placeholderText(), utf8("输入中文翻译"));
    EXPECT_TRUE(dialog.sentenceField()->toPlainText().isEmpty());
    dialog.sentenceField()->setPlainText(utf8("  \n\t "));
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << "a blank sentence leaves the dialog open";
    EXPECT_FALSE(dialog.input().has_value());

    dialog.sentenceField()->setPlainText(utf8("  A sentence.  "));
    dialog.translationField()->setPlainText(utf8("  一个句子。 \n"));
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.input().has_value());
    EXPECT_EQ(dialog.input()->sentence, utf8("A sentence."));
    EXPECT_EQ(dialog.input()->translation, utf8("一个句子。"));
}
