#pragma once

#include "providers/booktest/BookTest.h"
#include "widgets/Navigator.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class AnswerOption;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRandomGenerator;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// The book test: choice or fill-in questions over words drawn at random from
// one book, the right answer with the word's details after each, and the
// accuracy at the end. Each answer counts in the learner's test counters; no
// word's progress changes. Once an answer is given, leaving the test asks
// first; after each answer the keyboard is on the button that goes on.
class TestPage : public QWidget, public LeaveGuard
{
    Q_OBJECT
public:
    explicit TestPage(QWidget *parent = nullptr);
    // Draws and shuffles with `random` (tests pass a seeded one).
    explicit TestPage(QRandomGenerator &random, QWidget *parent = nullptr);

    // From this width of the page on, the settings stand in a panel beside
    // the questions rather than above them.
    static constexpr int sideBySideWidth = 1000;
    static constexpr int settingsPanelWidth = 440;

    static QString title();

    const BookTest &test() const { return m_test; }

    // Asks before a test with answers (and no final result yet) is left.
    bool mayLeave() override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The pages of the body stack, by index.
    enum BodyPage { NoBooksPage = 0, QuestionsPage = 1 };

    void build();
    QWidget *buildSettings();
    QWidget *buildQuestionCard();
    QWidget *buildChoicePanel();
    QWidget *buildFillPanel();

    void loadBooks();
    void loadTestWords();
    void setType(TestType type);
    void submitAnswer();
    void nextQuestion();
    void showFinalResult();

    void refresh();
    void refreshQuestion();
    void refreshTypeButtons();
    void refreshConfirm();
    void restyle();
    // Settings beside the questions on a wide page, above them on a narrow one.
    void arrange();
    // The keyboard goes where the test goes on: the first option or the
    // answer field of a new question, the "下一题" button after an answer.
    void focusQuestion();
    void focusNextButton();

    QRandomGenerator *m_random;
    BookTest m_test;
    QStringList m_books;
    std::optional<QString> m_book;
    int m_count = BookTest::defaultQuestionCount;
    TestType m_type = TestType::choice;
    // The final dialog of the running test has been shown.
    bool m_resultsShown = false;

    QLabel *m_counter = nullptr;
    QStackedWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    QBoxLayout *m_pane = nullptr;
    QWidget *m_settings = nullptr;
    QComboBox *m_bookCombo = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_choiceType = nullptr;
    QPushButton *m_fillType = nullptr;
    QComboBox *m_countCombo = nullptr;
    QLabel *m_noTest = nullptr;
    QWidget *m_questionCard = nullptr;
    QLabel *m_wordLabel = nullptr;
    QLabel *m_phoneticLabel = nullptr;
    QWidget *m_choicePanel = nullptr;
    QList<AnswerOption *> m_optionButtons;
    QPushButton *m_choiceConfirm = nullptr;
    QWidget *m_fillPanel = nullptr;
    QLabel *m_prompt = nullptr;
    QLineEdit *m_input = nullptr;
    QPushButton *m_fillConfirm = nullptr;
    QVBoxLayout *m_resultSlot = nullptr;
    QWidget *m_result = nullptr;
};
