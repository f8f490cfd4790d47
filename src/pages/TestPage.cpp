/*
 * Runs a word test over one book: the settings card picks the book, the count and the question
 * type, "开始测试" loads that book's words into m_test, and each answer is checked, recorded with the
 * word provider and shown in a result view until the last question ends in a dialog. All drawing
 * goes through refresh, which rebuilds the visible state from m_test, m_books and m_type after
 * every change, so operations only change that state and then call it. The books and words come
 * back asynchronously through whenFinished; a failed load is logged and leaves the page as it was.
 * build must run before anything else, because restyle, refresh and the replies touch the widgets
 * it makes.
 */
#include "pages/TestPage.h"

#include "pages/RunningTest.h"
#include "pages/booktest/BookTestResultView.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/FillColors.h"
#include "utils/FutureWatch.h"
#include "widgets/AnswerOption.h"
#include "widgets/AppBar.h"
#include "widgets/Card.h"
#include "widgets/Dialogs.h"
#include "widgets/Labels.h"
#include "widgets/MaxWidthContent.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The open list draws its rows with the style sheet's item rules, so the row
// the keyboard is on (the selected one) shows its highlight; the menu-like
// rows the combo draws by default ignore them.
void highlightKeyboardRow(QComboBox *combo)
{
    // The delegate is parented to the combo, so it is deleted with it.
    combo->setItemDelegate(new QStyledItemDelegate(combo));
}

// The filled buttons' blue, deepened just enough for their white text to
// read 4.5 : 1 (0xFF3B82F6 itself gives 3.7 : 1), and a deeper one under the pointer.
QColor fillColor()
{
    // The contrast target is AppColors::tagTextRatio, so the fill follows that shared value rather
    // than a number of its own.
    return FillColors::behind(AccentColors::blue, Qt::white, AppColors::tagTextRatio);
}
QColor fillHoverColor()
{
    return QColor(0xFF1D4ED8);
}

// The "variant" property picks the blue rules of restyle's style sheet; callers may lower the
// height afterwards, as the start button does to 40.
QPushButton *blueButton(const QString &name, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    button->setProperty("variant", QStringLiteral("blue"));
    button->setMinimumHeight(48);
    button->setCursor(Qt::PointingHandCursor);
    // Enter in the answer field must not press it.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Uses the application's global generator; the other constructor takes any generator, which then
// decides the order of questions and options.
TestPage::TestPage(QWidget *parent)
    : TestPage(*QRandomGenerator::global(), parent)
{
}

// Only a pointer to the generator is kept, so it must outlive the page.
TestPage::TestPage(QRandomGenerator &random, QWidget *parent)
    : QWidget(parent)
    , m_random(&random)
{
    setObjectName(QStringLiteral("testPage"));
    // The widgets come first, since restyle and refresh touch them; the books arrive only after
    // loadBooks' reply, so the first refresh shows the no-books page.
    build();
    restyle();
    refresh();
    loadBooks();
}

QString TestPage::title()
{
    return QStringLiteral("单词测试");
}

// ----- building -----

void TestPage::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new AppBar(title(), this);
    // The counter sits at the bar's trailing end; refresh hides it while m_test gives no counter
    // text.
    m_counter = new QLabel(bar);
    m_counter->setObjectName(QStringLiteral("counterLabel"));
    m_counter->setContentsMargins(8, 0, 12, 0);
    QFont counterFont = m_counter->font();
    counterFont.setPixelSize(16);
    counterFont.setWeight(QFont::DemiBold);
    m_counter->setFont(counterFont);
    bar->addTrailingWidget(m_counter);
    column->addWidget(bar);

    // refresh picks the stack's page by index, so the order of the two addWidget calls here is
    // what NoBooksPage and QuestionsPage must match.
    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("testBody"));
    auto *noBooks = createNamedLabel(QStringLiteral("noBooksLabel"), QStringLiteral("暂无词书数据"), 16);
    m_body->addWidget(noBooks);

    // The settings stay in view while the questions scroll: a scroll to the
    // answer's "下一题" never leaves a settings row half under the bar.
    auto *pane = new QWidget(m_body);
    pane->setObjectName(QStringLiteral("testPane"));
    // A QBoxLayout rather than a fixed column, so that arrange can turn it from top-to-bottom to
    // left-to-right.
    m_pane = new QBoxLayout(QBoxLayout::TopToBottom, pane);
    m_pane->setContentsMargins(0, 0, 0, 0);
    m_pane->setSpacing(0);
    m_settings = buildSettings();
    m_pane->addWidget(m_settings);

    auto *scroll = new QScrollArea(pane);
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("testScroll"));
    // Resizable, so the content takes the scroll area's width and MaxWidthContent can cap and
    // centre it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("testContent"));
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(16);

    // Before a test the hint stands in the middle of the questions' place.
    m_noTest = createNamedLabel(QStringLiteral("noTestLabel"), QStringLiteral("请先选择词书并开始测试"), 15);
    m_noTest->setAlignment(Qt::AlignCenter);
    m_noTest->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // With the panels hidden the hint's stretch of 10 against the trailing stretch of 1 gives it
    // ten elevenths of the spare height, which puts it near the middle.
    contentColumn->addWidget(m_noTest, 10);
    contentColumn->addWidget(buildQuestionCard());
    contentColumn->addWidget(buildChoicePanel());
    contentColumn->addWidget(buildFillPanel());
    // Holds at most one BookTestResultView at a time, put in and taken out by refresh.
    m_resultSlot = new QVBoxLayout;
    m_resultSlot->setContentsMargins(0, 0, 0, 0);
    contentColumn->addLayout(m_resultSlot);
    contentColumn->addStretch(1);
    scroll->setWidget(new MaxWidthContent(content, QMargins(16, 16, 16, 24)));
    m_pane->addWidget(scroll, 1);
    m_body->addWidget(pane);
    column->addWidget(m_body, 1);
    // Runs once with whatever width the page has before it is shown; resizeEvent arranges again at
    // the real width.
    arrange();
}

// Returns the holder, not the card, and arrange later changes the holder's own layout margins; the
// narrow margins here are the same as arrange's top-to-bottom case.
QWidget *TestPage::buildSettings()
{
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("testSettingsHolder"));
    auto *outer = new QVBoxLayout(holder);
    outer->setContentsMargins(16, 12, 16, 4);
    auto *settings = new Card;
    settings->setObjectName(QStringLiteral("testSettings"));
    outer->addWidget(settings);
    // When the panel stands beside the questions the pane is tall, and this stretch keeps the card
    // at the top instead of stretched.
    outer->addStretch(1);
    auto *column = new QVBoxLayout(settings);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    auto *bookRow = new QHBoxLayout;
    bookRow->setSpacing(10);
    auto *bookLabel = new QLabel(QStringLiteral("选择词书:"));
    bookLabel->setObjectName(QStringLiteral("bookLabel"));
    bookRow->addWidget(bookLabel);
    m_bookCombo = new QComboBox;
    m_bookCombo->setObjectName(QStringLiteral("bookCombo"));
    m_bookCombo->setMinimumWidth(180);
    m_bookCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    highlightKeyboardRow(m_bookCombo);
    // activated fires only on the learner's choice, not on setCurrentIndex; the range check skips
    // the -1 of an empty combo.
    connect(m_bookCombo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_books.size())
            m_book = m_books.at(index);
        refreshConfirm();
    });
    bookRow->addWidget(m_bookCombo, 1);
    m_startButton = blueButton(QStringLiteral("startButton"), QStringLiteral("开始测试"));
    m_startButton->setMinimumHeight(40);
    // Each press starts a new test from the chosen book and count, replacing any test in progress.
    connect(m_startButton, &QPushButton::clicked, this, &TestPage::loadTestWords);
    bookRow->addWidget(m_startButton);
    column->addLayout(bookRow);

    auto *typeRow = new QHBoxLayout;
    typeRow->setSpacing(12);
    typeRow->addStretch(1);
    m_choiceType = new QPushButton(QStringLiteral("选择题"));
    m_choiceType->setObjectName(QStringLiteral("choiceTypeButton"));
    m_fillType = new QPushButton(QStringLiteral("填空题"));
    m_fillType->setObjectName(QStringLiteral("fillTypeButton"));
    for (QPushButton *button : {m_choiceType, m_fillType}) {
        button->setMinimumSize(110, 40);
        button->setCursor(Qt::PointingHandCursor);
        typeRow->addWidget(button);
    }
    connect(m_choiceType, &QPushButton::clicked, this, [this] { setType(TestType::choice); });
    connect(m_fillType, &QPushButton::clicked, this, [this] { setType(TestType::fillBlank); });
    typeRow->addStretch(1);
    column->addLayout(typeRow);

    auto *countRow = new QHBoxLayout;
    countRow->setSpacing(10);
    countRow->addStretch(1);
    auto *countLabel = new QLabel(QStringLiteral("题目数量:"));
    countLabel->setObjectName(QStringLiteral("countLabel"));
    countRow->addWidget(countLabel);
    m_countCombo = new QComboBox;
    m_countCombo->setObjectName(QStringLiteral("countCombo"));
    // The style sheet's padding is not in the combo's own size hint: room for "50题" and the arrow.
    m_countCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_countCombo->setMinimumWidth(112);
    highlightKeyboardRow(m_countCombo);
    // Each item keeps its count as data, which the activated handler reads back.
    for (const int count : BookTest::questionCounts())
        m_countCombo->addItem(QStringLiteral("%1题").arg(count), count);
    // A count not among questionCounts finds -1 and leaves the combo showing no item.
    m_countCombo->setCurrentIndex(m_countCombo->findData(m_count));
    // Only m_count changes here; loadTestWords reads it when the test starts.
    connect(m_countCombo, &QComboBox::activated, this,
            [this](int index) { m_count = m_countCombo->itemData(index).toInt(); });
    countRow->addWidget(m_countCombo);
    countRow->addStretch(1);
    column->addLayout(countRow);
    return holder;
}

void TestPage::arrange()
{
    // Below sideBySideWidth the settings stand above the questions, from it on beside them.
    const bool side = width() >= sideBySideWidth;
    m_pane->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Beside the questions the panel keeps its width and stands at the top;
    // above them it takes the page's readable width.
    m_settings->setMinimumWidth(side ? settingsPanelWidth : 0);
    m_settings->setMaximumWidth(side ? settingsPanelWidth : MaxWidthContent::maxContentWidth);
    m_settings->layout()->setContentsMargins(side ? QMargins(24, 16, 0, 16) : QMargins(16, 12, 16, 4));
    m_pane->setAlignment(m_settings, side ? Qt::Alignment() : Qt::AlignHCenter);
    // On a wide window the panel and the questions' column stand together in
    // the middle, not the panel in the far corner and the questions away from it.
    const int together = settingsPanelWidth + MaxWidthContent::maxContentWidth + 2 * 16;
    // Example: on a window 200 px wider than together each side gets 100 px; between
    // sideBySideWidth and together the difference is negative and std::max keeps the margin at 0.
    const int margin = side ? std::max(0, (width() - together) / 2) : 0;
    m_pane->setContentsMargins(margin, 0, margin, 0);
}

void TestPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // m_pane is null until build has made it, and arrange needs it.
    if (m_pane)
        arrange();
}

// refreshQuestion fills the word and phonetic labels; refresh shows the card only while the test
// has questions.
QWidget *TestPage::buildQuestionCard()
{
    auto *card = new Card;
    card->setObjectName(QStringLiteral("questionCard"));
    m_questionCard = card;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 28, 24, 28);
    column->setSpacing(10);
    m_wordLabel = createNamedLabel(QStringLiteral("questionWord"), QString(), 40, true);
    column->addWidget(m_wordLabel);
    m_phoneticLabel = createNamedLabel(QStringLiteral("questionPhonetic"), QString(), 17);
    column->addWidget(m_phoneticLabel);
    return card;
}

QWidget *TestPage::buildChoicePanel()
{
    m_choicePanel = new QWidget;
    m_choicePanel->setObjectName(QStringLiteral("choicePanel"));
    auto *column = new QVBoxLayout(m_choicePanel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // optionCount buttons are made once; refreshQuestion hides those past the current question's
    // options.
    for (int i = 0; i < BookTest::optionCount; ++i) {
        auto *option = new AnswerOption(AnswerOption::Look::centred, m_choicePanel);
        option->setObjectName(QStringLiteral("option%1").arg(i));
        // The choice is kept by the option's text: m_test stores it, and refreshQuestion marks the
        // button whose text equals it and enables the confirm button.
        connect(option, &AnswerOption::clicked, this, [this, option] {
            m_test.select(option->text());
            refreshQuestion();
        });
        m_optionButtons << option;
        column->addWidget(option);
    }
    m_choiceConfirm = blueButton(QStringLiteral("choiceConfirmButton"), QStringLiteral("确认答案"));
    connect(m_choiceConfirm, &QPushButton::clicked, this, &TestPage::submitAnswer);
    column->addSpacing(6);
    column->addWidget(m_choiceConfirm);
    return m_choicePanel;
}

QWidget *TestPage::buildFillPanel()
{
    m_fillPanel = new QWidget;
    m_fillPanel->setObjectName(QStringLiteral("fillPanel"));
    auto *column = new QVBoxLayout(m_fillPanel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The prompt shows the current word's definition, set by refreshQuestion.
    m_prompt = createNamedLabel(QStringLiteral("fillPrompt"), QString(), 17);
    column->addWidget(m_prompt);
    m_input = new QLineEdit;
    m_input->setObjectName(QStringLiteral("answerEdit"));
    m_input->setAlignment(Qt::AlignCenter);
    m_input->setPlaceholderText(QStringLiteral("请输入单词"));
    m_input->setMinimumHeight(48);
    QFont inputFont = m_input->font();
    inputFont.setPixelSize(18);
    m_input->setFont(inputFont);
    // Every edit re-checks the confirm button, which stays disabled while the trimmed text is
    // empty.
    connect(m_input, &QLineEdit::textChanged, this, &TestPage::refreshConfirm);
    column->addWidget(m_input);
    m_fillConfirm = blueButton(QStringLiteral("fillConfirmButton"), QStringLiteral("确认答案"));
    connect(m_fillConfirm, &QPushButton::clicked, this, &TestPage::submitAnswer);
    column->addWidget(m_fillConfirm);
    return m_fillPanel;
}

// ----- operations -----

void TestPage::loadBooks()
{
    // On failure only a warning is logged, and m_books, m_book and the combo keep what they had.
    whenFinished(ProviderRegistry::instance().wordProvider().getAvailableBooks(), this,
                 [this](QFuture<QStringList> done) {
                     if (const auto failure = futureFailure(done)) {
                         qWarning().noquote() << "Loading the books for the test failed:" << failureText(failure);
                         return;
                     }
                     m_books = done.result();
                     // An empty list leaves no book, so refreshConfirm disables the start button
                     // and refresh shows the no-books page.
                     m_book = m_books.isEmpty() ? std::nullopt : std::optional<QString>(m_books.first());
                     m_bookCombo->clear();
                     for (const QString &key : std::as_const(m_books))
                         m_bookCombo->addItem(BookTest::bookDisplayName(key), key);
                     m_bookCombo->setCurrentIndex(m_books.isEmpty() ? -1 : 0);
                     refresh();
                 });
}

void TestPage::loadTestWords()
{
    // No book chosen (none loaded yet, or an empty list): nothing to start.
    if (!m_book)
        return;
    // The count and book of this moment: a later choice waits for the next start.
    const int count = m_count;
    whenFinished(ProviderRegistry::instance().wordProvider().getWordsByBook(*m_book), this,
                 [this, count](QFuture<QList<Word>> done) {
                     if (const auto failure = futureFailure(done)) {
                         qWarning().noquote() << "Loading the test words failed:" << failureText(failure);
                         return;
                     }
                     // A new test replaces the old one; m_resultsShown goes back to false so that
                     // mayLeave asks again once this test has answers.
                     m_test.start(done.result(), count, *m_random);
                     m_resultsShown = false;
                     m_input->clear();
                     refresh();
                     focusQuestion();
                 });
}

void TestPage::setType(TestType type)
{
    // The typed answer is cleared and m_test reopened on every switch, even to the same type;
    // refresh then draws the question in the new type.
    m_input->clear();
    m_type = type;
    m_test.reopen();
    refresh();
}

void TestPage::submitAnswer()
{
    // Without a question, or with this one already answered, a second press of confirm does
    // nothing, so a result is recorded once per question.
    if (!m_test.currentWord() || m_test.isAnswered())
        return;
    const bool correct = m_test.submit(m_type, m_input->text());
    // Every checked answer is reported to the word provider as right or wrong, whatever the type.
    ProviderRegistry::instance().wordProvider().recordTestResult(correct);
    refresh();
    // refresh has just built the result view, so its next button exists to take the focus.
    focusNextButton();
}

void TestPage::nextQuestion()
{
    // After the last question the test is left as it is and the final dialog opens instead.
    if (m_test.isLastQuestion()) {
        showFinalResult();
        return;
    }
    m_input->clear();
    m_test.next(*m_random);
    refresh();
    focusQuestion();
}

void TestPage::showFinalResult()
{
    ConfirmRequest request;
    request.title = QStringLiteral("测试完成");
    // Example: 8 right of 10 answered gives "正确: 8 / 10" under the accuracy text that
    // BookTest::accuracyText makes of the same two counts.
    request.message = QStringLiteral("正确率: %1%\n正确: %2 / %3")
                          .arg(BookTest::accuracyText(m_test.correctCount(), m_test.answeredCount()))
                          .arg(m_test.correctCount())
                          .arg(m_test.answeredCount());
    request.cancelText = QStringLiteral("关闭");
    request.confirmText = QStringLiteral("再测一次");
    // Set before the dialog, so that leaving the page is no longer questioned whichever button
    // closes it.
    m_resultsShown = true;
    // The dialog runs while the page waits, and the page may be deleted meanwhile; the QPointer
    // turns null then and nothing of it is touched.
    const QPointer<TestPage> page(this);
    const bool again = Dialogs::confirm(this, request);
    if (!page || !again)
        return;
    m_input->clear();
    // "再测一次" starts over with the book and count chosen now, like the start button.
    loadTestWords();
}

bool TestPage::mayLeave()
{
    // Nothing answered yet, or the results already shown: the page lets go without asking;
    // otherwise RunningTest::confirmLeave decides.
    if (m_test.answeredCount() == 0 || m_resultsShown)
        return true;
    return RunningTest::confirmLeave(this);
}

void TestPage::focusQuestion()
{
    // Focus is only moved while there is a question and the page is on screen.
    if (!m_test.hasQuestions() || !isVisible())
        return;
    if (m_type == TestType::fillBlank)
        m_input->setFocus(Qt::OtherFocusReason);
    else if (!m_optionButtons.isEmpty())
        m_optionButtons.first()->setFocus(Qt::OtherFocusReason);
}

void TestPage::focusNextButton()
{
    // m_result is the view refresh built for an answered question; the cast gives null when there
    // is none.
    auto *result = qobject_cast<BookTestResultView *>(m_result);
    if (!result || !isVisible())
        return;
    QPushButton *next = result->nextButton();
    next->setFocus(Qt::OtherFocusReason);
    // Scrolled into view once the answer's blocks are laid out.
    QTimer::singleShot(0, next, [scroll = QPointer<QScrollArea>(m_scroll), next] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (scroll)
            scroll->ensureWidgetVisible(next, 16, 24);
    });
}

// ----- drawing -----

void TestPage::refresh()
{
    // The whole page is redrawn from the state after every change; each answered state gets a
    // freshly built result view.
    m_body->setCurrentIndex(m_books.isEmpty() ? NoBooksPage : QuestionsPage);
    m_counter->setText(m_test.counterText());
    m_counter->setVisible(!m_counter->text().isEmpty());
    refreshTypeButtons();
    const bool hasTest = m_test.hasQuestions();
    m_noTest->setVisible(!hasTest);
    m_questionCard->setVisible(hasTest);
    // An answered question hides both answer panels and shows the result view in their place.
    const bool answered = hasTest && m_test.isAnswered();
    m_choicePanel->setVisible(hasTest && !answered && m_type == TestType::choice);
    m_fillPanel->setVisible(hasTest && !answered && m_type == TestType::fillBlank);

    // The old view is taken out on every refresh, even when a new one follows at once.
    if (m_result) {
        // Out of the page now; deleted later, as its own button may be what called.
        m_resultSlot->removeWidget(m_result);
        m_result->hide();
        m_result->setParent(nullptr);
        m_result->deleteLater();
        m_result = nullptr;
    }
    if (answered) {
        // The view gets the current word, whether the last answer was right and whether this is
        // the last question; its next request leads to nextQuestion.
        auto *result = new BookTestResultView(*m_test.currentWord(), m_test.lastCorrect(), m_test.isLastQuestion());
        connect(result, &BookTestResultView::nextRequested, this, &TestPage::nextQuestion);
        m_resultSlot->addWidget(result);
        // Shown with the page's other changes rather than on the next turn of the event loop.
        result->show();
        m_result = result;
    }
    refreshQuestion();
}

void TestPage::refreshQuestion()
{
    const std::optional<Word> word = m_test.currentWord();
    // Without a current word only the buttons' enabled state is updated; the labels keep their
    // last text.
    if (!word) {
        refreshConfirm();
        return;
    }
    m_wordLabel->setText(word->word);
    m_phoneticLabel->setText(BookTest::phoneticLine(*word));
    const QStringList &options = m_test.options();
    for (int i = 0; i < m_optionButtons.size(); ++i) {
        AnswerOption *button = m_optionButtons.at(i);
        // A question with fewer options than buttons hides the rest, e.g. with three options the
        // fourth button is hidden.
        const bool present = i < options.size();
        button->setVisible(present);
        if (!present)
            continue;
        button->setText(options.at(i));
        button->setSelected(m_test.selected() == options.at(i));
    }
    m_prompt->setText(word->definition);
    refreshConfirm();
}

void TestPage::refreshConfirm()
{
    // Start needs a chosen book, choice confirm a selected option and fill confirm some non-blank
    // text.
    m_startButton->setEnabled(m_book.has_value());
    m_choiceConfirm->setEnabled(m_test.selected().has_value());
    m_fillConfirm->setEnabled(!m_input->text().trimmed().isEmpty());
}

void TestPage::refreshTypeButtons()
{
    // The variant property picks the blue or muted rules of the style sheet; the chosen type is
    // blue.
    m_choiceType->setProperty("variant", m_type == TestType::choice ? QStringLiteral("blue") : QStringLiteral("muted"));
    m_fillType->setProperty("variant",
                            m_type == TestType::fillBlank ? QStringLiteral("blue") : QStringLiteral("muted"));
    // A changed dynamic property does not restyle a widget on its own: unpolish and polish make
    // the style sheet's property rules apply again.
    for (QPushButton *button : {m_choiceType, m_fillType}) {
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

void TestPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change (such as a theme switch) rebuilds the style sheet; m_body is null until
    // build, when there is nothing to style yet.
    if (m_body && event->type() == QEvent::PaletteChange)
        restyle();
}

void TestPage::restyle()
{
    // The first arg call fills %1 to %9 and the second fills %10 to %14; %5, %7 and %9 stand in
    // several rules, so a placeholder's colour changes everywhere it is used.
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    // Filled buttons and the chosen option are blue with white text in both themes.
    setStyleSheet(
        QStringLiteral(
            "QPushButton[variant=\"blue\"] { background: %1; color: white; border: 2px solid transparent;"
            " border-radius: 12px; padding: 8px 18px; font-weight: 600; }"
            "QPushButton[variant=\"blue\"]:hover { background: %2; }"
            "QPushButton[variant=\"blue\"]:disabled { background: %3; color: %4; }"
            "QPushButton[variant=\"blue\"][focusMark=\"true\"] { border-color: %5; }"
            "QPushButton[variant=\"muted\"] { background: %6; color: %7; border: 2px solid transparent;"
            " border-radius: 12px; padding: 8px 18px; }"
            "QPushButton[variant=\"muted\"]:hover { background: %8; }"
            "QPushButton[variant=\"muted\"][focusMark=\"true\"] { border-color: %5; }"
            "QLabel#noBooksLabel, QLabel#noTestLabel, QLabel#fillPrompt, QLabel#questionPhonetic { color: %7; }"
            "QLabel#questionWord, QLabel#bookLabel, QLabel#countLabel, QLabel#counterLabel { color: %9; }"
            "QComboBox { background: transparent; color: %9; border: 1px solid %10; border-radius: 10px;"
            " padding: 6px 12px; min-height: 26px; }"
            "QComboBox[focusMark=\"true\"] { border: 2px solid %5; padding: 5px 11px; }"

            "QComboBox QAbstractItemView { background: %11; color: %9; selection-background-color: %12;"
            " selection-color: %9; border: none; outline: none; }"
            "QComboBox QAbstractItemView::item { min-height: 32px; padding: 0px 10px; color: %9; }"
            "QComboBox QAbstractItemView::item:selected { background: %13; color: %14; }")
            .arg(fillColor().name(), fillHoverColor().name(), AppColors::disabledFill(scheme).name(),
                 AppColors::disabledText(scheme).name(), AppTheme::focusRing(scheme).name(),
                 scheme.surfaceContainerHighest.name(), scheme.onSurfaceVariant.name(),
                 AppColors::composite(scheme.onSurface, 0.08, scheme.surfaceContainerHighest).name(),
                 scheme.onSurface.name())
            .arg(scheme.outline.name(), scheme.surfaceContainer.name(),
                 AppColors::composite(scheme.primary, 0.12, scheme.surfaceContainer).name(),
                 scheme.secondaryContainer.name(), scheme.onSecondaryContainer.name()));
}
