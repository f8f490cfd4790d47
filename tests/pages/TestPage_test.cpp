/*
 * Tests the test page, where a book and a question count are chosen and questions are then
 * answered by choice or by typing. A result view follows each answer, and a dialog reports the
 * accuracy at the end. The TestPageTest fixture opens a TestPage in the PageWindowTest window. It
 * passes a QRandomGenerator seeded with 42 so that question order repeats from run to run. Its
 * FakeDialogProvider records each confirm request and returns whatever answer was queued with
 * answerConfirm. Helpers drive the page by object name. The right answer is derived from
 * addWords's naming rule, so answer() is only meaningful for words added that way. The tests also
 * check the word holder's counters, the stored preferences and the database tables.
 */
#include "pages/TestPage.h"

#include "core/Preferences.h"
#include "pages/PageWindow.h"
#include "providers/WordProvider.h"
#include "support/QueuedWork.h"
#include "support/ui/FakeDialogProvider.h"
#include "widgets/AnswerOption.h"
#include "widgets/TagChip.h"
#include "widgets/wordcard/WordCardParts.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>

namespace {

class TestPageTest : public PageWindowTest
{
protected:
    // Words "<prefix>0" … with the definitions "义<prefix>0" …
    void addWords(const QString &book, int count, const QString &prefix = QStringLiteral("w"))
    {
        addBook(book);
        for (int i = 0; i < count; ++i)
            insertWord(prefix + QString::number(i), QStringLiteral("义") + prefix + QString::number(i), book);
    }

    void start()
    {
        // Books load after open() returns, so start() waits for the book combo to fill before
        // chooseBook can find a name.
        page = new TestPage(random);
        open(page);
        ASSERT_TRUE(waitUntil([&] { return find<QComboBox>(QStringLiteral("bookCombo"))->count() > 0; }));
    }
    void chooseBook(const QString &name)
    {
        auto *combo = find<QComboBox>(QStringLiteral("bookCombo"));
        const int index = combo->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit QComboBox::activated, which fires only on user
        // interaction. The signal is emitted by hand so the page reacts as it would to a user's
        // pick.
        emit combo->activated(index);
    }
    void chooseCount(const QString &label)
    {
        auto *combo = find<QComboBox>(QStringLiteral("countCombo"));
        const int index = combo->findText(label);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    void startTest(const QString &counter)
    {
        click(QStringLiteral("startButton"));
        // The counter reads "current/total", for example "1/7" for the first of seven questions.
        ASSERT_TRUE(waitUntil([&] { return counterText() == counter; })) << counterText().toStdString();
    }

    QString counterText() const { return text(QStringLiteral("counterLabel")); }
    QString question() const { return text(QStringLiteral("questionWord")); }
    // Holds only for words from addWords: a question "w3" has the definition "义w3".
    QString rightDefinition() const { return QStringLiteral("义") + question(); }
    QList<AnswerOption *> options() const
    {
        QList<AnswerOption *> found;
        for (int i = 0; i < 4; ++i)
            found << find<AnswerOption>(QStringLiteral("option%1").arg(i));
        return found;
    }
    QStringList optionTexts() const
    {
        QStringList texts;
        for (AnswerOption *option : options())
            texts << option->text();
        return texts;
    }
    void choose(const QString &definition)
    {
        // Clicks the first option whose text matches. ADD_FAILURE records a failure without ending
        // the test when none does.
        for (AnswerOption *option : options()) {
            if (option->text() == definition) {
                QTest::mouseClick(option, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no option " << definition.toStdString();
    }
    void chooseWrong()
    {
        // Clicks the first option that is not the right definition. If all four matched, nothing
        // would be clicked.
        for (AnswerOption *option : options()) {
            if (option->text() != rightDefinition()) {
                QTest::mouseClick(option, Qt::LeftButton);
                return;
            }
        }
    }
    void answer(bool right)
    {
        if (right)
            choose(rightDefinition());
        else
            chooseWrong();
        click(QStringLiteral("choiceConfirmButton"));
    }
    bool visible(const QString &name) const
    {
        auto *widget = window->findChild<QWidget *>(name);
        return widget && widget->isVisible();
    }

    // A fixed seed makes the order of questions and options the same on every run.
    QRandomGenerator random{42};
    FakeDialogProvider dialogs;
    TestPage *page = nullptr;
};

TEST_F(TestPageTest, OffersTheBooksWithTheWordBookFirstAndWaitsForAStart)
{
    addWords(QStringLiteral("CET4_3"), 5);
    addBook(QStringLiteral("my_book"));
    page = new TestPage(random);
    open(page);
    // No question yet, so the corner counts nothing (no "1/0").
    EXPECT_FALSE(visible(QStringLiteral("counterLabel")));
    EXPECT_EQ(counterText(), QString());
    ASSERT_TRUE(waitUntil([&] { return find<QComboBox>(QStringLiteral("bookCombo"))->count() > 0; }));

    auto *combo = find<QComboBox>(QStringLiteral("bookCombo"));
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    // The three built-in books come first. CET4_3 is listed under its display name "CET-4 四级词库",
    // while my_book appears under its id. The word book "生词本" is chosen by default, with "10题" as
    // the default count.
    EXPECT_EQ(names.mid(0, 3),
              (QStringList{QStringLiteral("生词本"), QStringLiteral("复习本"), QStringLiteral("熟记本")}));
    EXPECT_TRUE(names.contains(QStringLiteral("CET-4 四级词库")));
    EXPECT_TRUE(names.contains(QStringLiteral("my_book")));
    EXPECT_EQ(combo->currentText(), QStringLiteral("生词本"));
    EXPECT_EQ(text(QStringLiteral("noTestLabel")), QStringLiteral("请先选择词书并开始测试"));
    EXPECT_TRUE(visible(QStringLiteral("noTestLabel")));
    EXPECT_TRUE(find(QStringLiteral("startButton"))->isEnabled());
    EXPECT_EQ(find<QComboBox>(QStringLiteral("countCombo"))->currentText(), QStringLiteral("10题"));

    // The empty word book gives no test.
    click(QStringLiteral("startButton"));
    finishDatabaseWork();
    EXPECT_TRUE(visible(QStringLiteral("noTestLabel")));
    EXPECT_FALSE(visible(QStringLiteral("counterLabel")));
    EXPECT_EQ(counterText(), QString());
}

TEST_F(TestPageTest, WithoutBooksItSaysSo)
{
    execute(QStringLiteral("DROP TABLE book"));
    page = new TestPage(random);
    open(page);
    finishDatabaseWork();
    // With the book table dropped, the body stays on index 0 with the "no books" label.
    EXPECT_EQ(find<QStackedWidget>(QStringLiteral("testBody"))->currentIndex(), 0);
    EXPECT_EQ(text(QStringLiteral("noBooksLabel")), QStringLiteral("暂无词书数据"));
}

TEST_F(TestPageTest, ASmallBookGivesAShorterTestEndingInTheResultButton)
{
    addWords(QStringLiteral("CET4_3"), 7);
    start();
    chooseBook(QStringLiteral("CET-4 四级词库"));
    // Seven words against the default of ten questions shorten the test to seven, so the counter
    // starts at "1/7".
    startTest(QStringLiteral("1/7"));
    EXPECT_TRUE(visible(QStringLiteral("counterLabel")));
    QStringList seen;
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(counterText(), QStringLiteral("%1/7").arg(i));
        seen << question();
        answer(true);
        ASSERT_TRUE(visible(QStringLiteral("resultView")));
        // The last question's next button reads "查看结果" instead of "下一题".
        EXPECT_EQ(text(QStringLiteral("nextButton")), i < 7 ? QStringLiteral("下一题") : QStringLiteral("查看结果"));
        if (i < 7)
            click(QStringLiteral("nextButton"));
    }
    seen.removeDuplicates();
    // Seven distinct questions after removing duplicates show each word was asked exactly once.
    EXPECT_EQ(seen.size(), 7);
}

TEST_F(TestPageTest, AChoiceNeedsASelectionAndCountsInTheHolder)
{
    addWords(QStringLiteral("CET4_3"), 6);
    await(words().initStats());
    start();
    chooseBook(QStringLiteral("CET-4 四级词库"));
    startTest(QStringLiteral("1/6"));

    // Six words leave five other definitions, enough for three wrong options per question, so no
    // "选项" filler text appears.
    EXPECT_TRUE(options().first()->minimumHeight() >= 60);
    EXPECT_TRUE(optionTexts().contains(rightDefinition()));
    EXPECT_EQ(optionTexts().filter(QStringLiteral("选项")).size(), 0);
    EXPECT_FALSE(find(QStringLiteral("choiceConfirmButton"))->isEnabled());
    chooseWrong();
    int selected = 0;
    for (AnswerOption *option : options())
        selected += option->isSelected() ? 1 : 0;
    // Choosing a second option replaces the first, so exactly one option is ever selected.
    EXPECT_EQ(selected, 1);
    choose(rightDefinition());
    EXPECT_TRUE(find(QStringLiteral("choiceConfirmButton"))->isEnabled());
    click(QStringLiteral("choiceConfirmButton"));

    EXPECT_EQ(text(QStringLiteral("resultText")), QStringLiteral("回答正确!"));
    EXPECT_EQ(text(QStringLiteral("answerHeading")), QStringLiteral("本题答案"));
    // The expected phonetic is the word between slashes, as the words stored by these tests give
    // it.
    EXPECT_EQ(text(QStringLiteral("answerPhonetic")), QStringLiteral("/") + question() + QStringLiteral("/"));
    EXPECT_EQ(words().testTotalCount(), 1);
    EXPECT_EQ(words().testCorrectCount(), 1);

    click(QStringLiteral("nextButton"));
    answer(false);
    EXPECT_EQ(text(QStringLiteral("resultText")), QStringLiteral("回答错误"));
    EXPECT_EQ(text(QStringLiteral("answerHeading")), QStringLiteral("正确答案"));
    EXPECT_EQ(words().testTotalCount(), 2);
    EXPECT_EQ(words().testCorrectCount(), 1);
    // The holder's counters, 2 answered and 1 right, are mirrored in the two stats preferences.
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsTotalCount), 2);
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsCorrectCount), 1);
}

TEST_F(TestPageTest, ABookWithTooFewOtherDefinitionsGetsFillers)
{
    addBook(QStringLiteral("CET4_3"));
    insertWord(QStringLiteral("a"), QStringLiteral("义a"), QStringLiteral("CET4_3"));
    insertWord(QStringLiteral("b"), QStringLiteral("义b"), QStringLiteral("CET4_3"));
    // Word c has an empty definition, which leaves the book with only two usable definitions.
    insertWord(QStringLiteral("c"), QString(), QStringLiteral("CET4_3"));
    start();
    chooseBook(QStringLiteral("CET-4 四级词库"));
    chooseCount(QStringLiteral("5题"));
    // Five questions are asked for, but the book has only three words, so the test runs as "1/3".
    startTest(QStringLiteral("1/3"));
    const QStringList texts = optionTexts();
    // Three of the four options must be numbered fillers, including "选项 2" and "选项 4". The seeded
    // generator fixes which word comes first.
    EXPECT_EQ(texts.filter(QStringLiteral("选项 ")).size(), 3) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("选项 2")));
    EXPECT_TRUE(texts.contains(QStringLiteral("选项 4")));
}

TEST_F(TestPageTest, FillInTrimsAndIgnoresCaseAndEnterDoesNotSubmit)
{
    addBook(QStringLiteral("CET4_3"));
    insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"));
    start();
    chooseBook(QStringLiteral("CET-4 四级词库"));
    startTest(QStringLiteral("1/1"));
    click(QStringLiteral("fillTypeButton"));
    EXPECT_TRUE(visible(QStringLiteral("fillPanel")));
    EXPECT_FALSE(visible(QStringLiteral("choicePanel")));
    EXPECT_EQ(question(), QStringLiteral("apple")) << "the card is the same for both types";
    EXPECT_EQ(text(QStringLiteral("fillPrompt")), QStringLiteral("n. 苹果"));
    auto *edit = find<QLineEdit>(QStringLiteral("answerEdit"));
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("请输入单词"));
    EXPECT_FALSE(find(QStringLiteral("fillConfirmButton"))->isEnabled());

    QTest::keyClicks(edit, QStringLiteral("   "));
    EXPECT_FALSE(find(QStringLiteral("fillConfirmButton"))->isEnabled());
    edit->clear();
    // Leading and trailing spaces and letter case are ignored: "  Apple " is accepted for "apple".
    // Spaces alone keep the confirm button disabled.
    QTest::keyClicks(edit, QStringLiteral("  Apple "));
    EXPECT_TRUE(find(QStringLiteral("fillConfirmButton"))->isEnabled());
    // Return in the field must not submit, so the result view stays hidden until the button is
    // clicked.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(visible(QStringLiteral("resultView")));
    click(QStringLiteral("fillConfirmButton"));
    EXPECT_EQ(text(QStringLiteral("resultText")), QStringLiteral("回答正确!"));

    // Switching the type opens the question again; a second answer counts again.
    click(QStringLiteral("fillTypeButton"));
    EXPECT_FALSE(visible(QStringLiteral("resultView")));
    EXPECT_TRUE(edit->text().isEmpty());
    QTest::keyClicks(edit, QStringLiteral("aple"));
    click(QStringLiteral("fillConfirmButton"));
    EXPECT_EQ(text(QStringLiteral("resultText")), QStringLiteral("回答错误"));
    EXPECT_EQ(words().testTotalCount(), 2);
    EXPECT_EQ(words().testCorrectCount(), 1);
    EXPECT_EQ(page->test().answeredCount(), 2);
}

TEST_F(TestPageTest, TheFinalDialogGivesTheAccuracyAndCloseKeepsTheLastResult)
{
    addWords(QStringLiteral("CET4_3"), 12);
    start();
    chooseBook(QStringLiteral("CET-4 四级词库"));
    startTest(QStringLiteral("1/10"));
    // The queued false answers the end dialog with "关闭", which keeps the last result on screen.
    dialogs.answerConfirm(false);
    for (int i = 0; i < 10; ++i) {
        // i = 0 to 6 are answered right and 7 to 9 wrong, giving 7 / 10, shown as "70.0%".
        answer(i < 7);
        click(QStringLiteral("nextButton"));
    }
    ASSERT_EQ(dialogs.confirmRequests.size(), 1);
    const ConfirmRequest request = dialogs.confirmRequests.first();
    EXPECT_EQ(request.title, QStringLiteral("测试完成"));
    EXPECT_EQ(request.message, QStringLiteral("正确率: 70.0%\n正确: 7 / 10"));
    EXPECT_EQ(request.cancelText, QStringLiteral("关闭"));
    EXPECT_EQ(request.confirmText, QStringLiteral("再测一次"));
    EXPECT_TRUE(visible(QStringLiteral("resultView")));
    EXPECT_EQ(counterText(), QStringLiteral("10/10"));

    dialogs.answerConfirm(true);
    // Next after the last question asks again. Confirming "再测一次" this time restarts at 1/10 with
    // both counts at zero.
    click(QStringLiteral("nextButton"));
    ASSERT_EQ(dialogs.confirmRequests.size(), 2);
    EXPECT_EQ(dialogs.confirmRequests.last().message, request.message);
    ASSERT_TRUE(waitUntil([&] { return counterText() == QStringLiteral("1/10"); }));
    EXPECT_FALSE(visible(QStringLiteral("resultView")));
    EXPECT_EQ(page->test().answeredCount(), 0);
    EXPECT_EQ(page->test().correctCount(), 0);
}

TEST_F(TestPageTest, ChangingBookOrCountMidTestLeavesTheRunningTest)
{
    // Prefixes tell the books apart: CET4_3 words start with "a" and CET6_3 words with "b".
    addWords(QStringLiteral("CET4_3"), 12, QStringLiteral("a"));
    addWords(QStringLiteral("CET6_3"), 12, QStringLiteral("b"));
    start();
    chooseBook(QStringLiteral("CET-4 四级词库"));
    chooseCount(QStringLiteral("5题"));
    startTest(QStringLiteral("1/5"));
    chooseBook(QStringLiteral("CET-6 六级词库"));
    chooseCount(QStringLiteral("20题"));
    finishDatabaseWork();
    // Changing the book or the count affects only the next start. The running five-question test
    // stays on CET4_3.
    EXPECT_EQ(counterText(), QStringLiteral("1/5"));
    EXPECT_TRUE(question().startsWith(QLatin1Char('a')));
    answer(true);
    click(QStringLiteral("nextButton"));
    EXPECT_EQ(counterText(), QStringLiteral("2/5"));
    EXPECT_TRUE(question().startsWith(QLatin1Char('a')));

    // The new start uses CET6_3 and 20 questions, which are cut to its 12 words.
    startTest(QStringLiteral("1/12"));
    EXPECT_TRUE(question().startsWith(QLatin1Char('b')));
}

TEST_F(TestPageTest, TheResultShowsTheWordsBlocks)
{
    addBook(QStringLiteral("CET4_3"));
    // The second synonym group has no part of speech and no meaning, one sentence has no
    // translation, and one related word has no meaning. These are the empty parts the block checks
    // expect to be left out.
    const QString detail = QStringLiteral(
        R"({"synonyms":[{"pos":"adj.","tran":"愉快的","words":["glad","cheerful"]},{"pos":"","tran":"","words":["merry"]}],)"
        R"("sentences":[{"en":"She is happy.","cn":"她很快乐。"},{"en":"Be happy.","cn":""}],)"
        R"("relWords":[{"pos":"n.","word":"happiness","tran":"幸福"},{"pos":"adv.","word":"happily","tran":""}]})");
    insertWord(QStringLiteral("happy"), QStringLiteral("adj. 快乐的"), QStringLiteral("CET4_3"),
               {{QStringLiteral("detail_json"), detail}, {QStringLiteral("us_phonetic"), QStringLiteral("/ˈhæpi/")}});
    start();
    chooseBook(QStringLiteral("CET-4 四级词库"));
    startTest(QStringLiteral("1/1"));
    EXPECT_EQ(text(QStringLiteral("questionPhonetic")), QStringLiteral("/ˈhæpi/"));
    answer(false);

    auto *synonyms = find(QStringLiteral("synonymsBlock"));
    QStringList meanings;
    for (auto *label : synonyms->findChildren<QLabel *>(QStringLiteral("synonymMeaning")))
        meanings << label->text();
    // The empty group gets no meaning line, but its word "merry" still gets a chip.
    EXPECT_EQ(meanings, QStringList{QStringLiteral("adj. 愉快的")}) << "an empty group line is left out";
    QStringList chips;
    for (auto *chip : synonyms->findChildren<TagChip *>(QStringLiteral("synonymChip")))
        chips << chip->text();
    EXPECT_EQ(chips, (QStringList{QStringLiteral("glad"), QStringLiteral("cheerful"), QStringLiteral("merry")}));

    auto *sentences = find(QStringLiteral("sentencesBlock"));
    EXPECT_EQ(sentences->findChildren<QLabel *>(QStringLiteral("sentenceNumber")).size(), 2);
    // Both sentences are numbered, but only the one with a translation has a Chinese line.
    EXPECT_EQ(sentences->findChildren<QLabel *>(QStringLiteral("sentenceCn")).size(), 1);
    EXPECT_TRUE(sentences->findChildren<QLabel *>(QStringLiteral("sentenceEn")).first()->font().italic());

    QStringList related;
    for (auto *chip : find(QStringLiteral("relatedBlock"))->findChildren<RichChip *>(QStringLiteral("relatedChip")))
        related << chip->plainText();
    // A related word without a meaning shows only the word itself.
    EXPECT_EQ(related, (QStringList{QStringLiteral("happiness 幸福"), QStringLiteral("happily")}));
}

TEST_F(TestPageTest, ATestChangesNoWordAndOnlyTheTwoCounterPreferences)
{
    addWords(QStringLiteral("CET4_3"), 6);
    await(words().initStats());
    // Rows of the whole word table are compared by value before and after the test.
    const auto snapshot = [&] { return query(QStringLiteral("SELECT * FROM word ORDER BY id")); };
    const Rows before = snapshot();
    const QStringList keysBefore = Preferences::instance().allKeys();
    start();
    chooseBook(QStringLiteral("CET-4 四级词库"));
    chooseCount(QStringLiteral("5题"));
    startTest(QStringLiteral("1/5"));
    for (int i = 0; i < 5; ++i) {
        answer(i % 2 == 0);
        click(QStringLiteral("nextButton"));
    }
    EXPECT_TRUE(snapshot() == before) << "no word row changed";
    // A test must add no review items and no daily statistics.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM review_item")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM daily_stats")).toInt(), 0);
    QStringList added = Preferences::instance().allKeys();
    for (const QString &key : keysBefore)
        added.removeAll(key);
    // The holder's achievement check may store what a first test unlocks; nothing else is written.
    added.removeAll(QStringLiteral("achievements_unlocked"));
    added.sort();
    EXPECT_EQ(added, (QStringList{QStringLiteral("stats_correct_count"), QStringLiteral("stats_total_count")}));
}

} // namespace

// After an answer the keyboard is on "下一题": Space and Enter go on, never
// the back arrow; leaving with answers asks, and "继续测试" keeps the test.
TEST_F(TestPageTest, AfterAnAnswerTheKeysGoOnAndLeavingAsksFirst)
{
    // After an answer, focus moves to the next button. Space and then Return each advance the
    // counter while the page stays current, and the next question puts focus on its first option.
    addWords(QStringLiteral("CET4_3"), 7);
    start();
    chooseBook(QStringLiteral("CET-4 四级词库"));
    startTest(QStringLiteral("1/7"));
    // Before any answer the back action needs no question.
    EXPECT_TRUE(page->mayLeave());
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        const QString was = counterText();
        answer(true);
        auto *next = find<QPushButton>(QStringLiteral("nextButton"));
        ASSERT_TRUE(waitUntil([&] { return next->hasFocus(); }));
        QTest::keyClick(QApplication::focusWidget(), key);
        ASSERT_TRUE(waitUntil([&] { return counterText() != was; })) << was.toStdString();
        EXPECT_EQ(navigator->currentPage(), page);
        // The next question takes the keyboard to its first option.
        EXPECT_TRUE(options().first()->hasFocus());
    }
    // With an answer given, leaving needs confirmation. A declined dialog makes back() return
    // false and keeps the page.
    answer(false);
    const QPointer<TestPage> alive(page);
    dialogs.answerConfirm(false);
    EXPECT_FALSE(navigator->back());
    ASSERT_EQ(dialogs.confirmRequests.size(), 1);
    EXPECT_EQ(dialogs.confirmRequests.first().title, QStringLiteral("退出测试？"));
    EXPECT_EQ(dialogs.confirmRequests.first().message, QStringLiteral("本次进度不会保存"));
    EXPECT_EQ(navigator->currentPage(), page);
    dialogs.answerConfirm(true);
    EXPECT_TRUE(navigator->back());
    // Deleting the page is deferred. Running the deferred deletes lets the QPointer show that the
    // page was destroyed after a confirmed back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}
