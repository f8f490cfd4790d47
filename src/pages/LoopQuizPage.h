#pragma once

#include "providers/loopquiz/LoopPass.h"
#include "providers/loopquiz/LoopSource.h"

#include <QList>
#include <QWidget>

#include <optional>

class AppBar;
class LoopRatingButton;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QRandomGenerator;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class TagChip;
class ToggleSwitch;

// A pass of self-graded recall over one word list: the learner recalls a
// word's meaning, shows the answer and rates it; words rated fuzzy or
// forgotten come back in the same pass until each is known once. Known words
// are marked remembered while "自动标记已记住" is on. The pass is stored nowhere.
class LoopQuizPage : public QWidget
{
    Q_OBJECT
public:
    // Shuffles with the application's random generator.
    explicit LoopQuizPage(LoopSource source, QWidget *parent = nullptr);
    // Shuffles with `random`, which must outlive the page.
    LoopQuizPage(LoopSource source, QRandomGenerator &random, QWidget *parent = nullptr);

    static QString title();
    LoopSource source() const { return m_source; }
    const LoopPass &pass() const { return m_pass; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The pages of the body stack, by index.
    enum BodyPage { LoadingPage = 0, EmptyPage = 1, QuizPage = 2 };

    QWidget *buildEmptyState();
    QWidget *buildQuizArea();
    QWidget *buildCard(QWidget *parent);
    QWidget *buildRatingBar(QWidget *parent);

    void load();
    // Reads the cards the pass asks for, one read at a time.
    void fetchCards();
    void reveal();
    void speak();
    void rate(LoopRating rating);
    void showSummary();
    void confirmExit();
    void pickSource();
    void closePage();

    void refresh();
    void refreshCard();
    void refreshColors();
    void takeFocus();

    LoopSource m_source;
    QRandomGenerator *m_random = nullptr;
    LoopPass m_pass;
    bool m_loading = true;
    // Numbers the loads, so the answers of a load overtaken by another are dropped.
    int m_loadSerial = 0;
    // The cards being read for the pass.
    std::optional<LoopPass::CardRequest> m_cardsInFlight;
    // Card reads that failed in a row; each waits longer before the next.
    int m_cardFailures = 0;
    bool m_autoMark = true;
    bool m_focusAsked = false;

    AppBar *m_bar = nullptr;
    QToolButton *m_pickButton = nullptr;
    QToolButton *m_endButton = nullptr;
    QStackedWidget *m_body = nullptr;

    QLabel *m_emptyIcon = nullptr;
    QLabel *m_emptyText = nullptr;
    QLabel *m_emptyHint = nullptr;
    QPushButton *m_emptyButton = nullptr;

    QWidget *m_quizArea = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_progressCount = nullptr;
    QLabel *m_remainingLabel = nullptr;
    QLabel *m_attemptsLabel = nullptr;
    QWidget *m_cardColumn = nullptr;
    QLabel *m_wordLabel = nullptr;
    QLabel *m_phoneticLabel = nullptr;
    QToolButton *m_speakButton = nullptr;
    // The hint and "显示答案" under the card's scrolling region.
    QWidget *m_revealRow = nullptr;
    QScrollArea *m_cardScroll = nullptr;
    QVBoxLayout *m_cardLayout = nullptr;
    QVBoxLayout *m_answerLayout = nullptr;
    QLabel *m_revealHint = nullptr;
    QPushButton *m_revealButton = nullptr;
    QFrame *m_answerPanel = nullptr;
    TagChip *m_posChip = nullptr;
    QLabel *m_definitionLabel = nullptr;
    QList<LoopRatingButton *> m_ratingButtons;
    QLabel *m_noteLabel = nullptr;
    QLabel *m_autoMarkLabel = nullptr;
    ToggleSwitch *m_autoMarkSwitch = nullptr;
};
