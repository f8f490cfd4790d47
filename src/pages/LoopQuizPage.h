#pragma once

#include "providers/loopquiz/LoopPass.h"
#include "providers/loopquiz/LoopSource.h"

#include <QList>
#include <QWidget>

class AppBar;
class LoopQuizSession;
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
class StepScheduler;
class TagChip;
class ToggleSwitch;

// A pass of self-graded recall over one word list: the learner recalls a
// word's meaning, shows the answer and rates it; words rated fuzzy or
// forgotten come back in the same pass until each is known once. Known words
// are marked remembered while "自动标记已记住" is on. The pass is stored nowhere.
// The flow (the source, the pass and the reads behind it) is a LoopQuizSession.
class LoopQuizPage : public QWidget
{
    Q_OBJECT
public:
    // Shuffles with the application's random generator.
    explicit LoopQuizPage(LoopSource source, QWidget *parent = nullptr);
    // Shuffles with `random`, which must outlive the page.
    LoopQuizPage(LoopSource source, QRandomGenerator &random, QWidget *parent = nullptr);
    // Also waits before a card read is tried again through `scheduler`, which
    // must outlive the page.
    LoopQuizPage(LoopSource source, QRandomGenerator &random, StepScheduler &scheduler, QWidget *parent = nullptr);

    static QString title();
    LoopSource source() const;
    const LoopPass &pass() const;
    const LoopQuizSession &session() const { return *m_quiz; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The pages of the body stack, by index.
    enum BodyPage { LoadingPage = 0, EmptyPage = 1, QuizPage = 2, StalledPage = 3 };

    QWidget *buildEmptyState();
    // The word cards could not be read: why, and "重试".
    QWidget *buildStalledState();
    QWidget *buildQuizArea();
    QWidget *buildCard(QWidget *parent);
    QWidget *buildRatingBar(QWidget *parent);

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

    LoopQuizSession *m_quiz = nullptr;
    bool m_focusAsked = false;

    AppBar *m_bar = nullptr;
    QToolButton *m_pickButton = nullptr;
    QToolButton *m_endButton = nullptr;
    QStackedWidget *m_body = nullptr;

    QLabel *m_emptyIcon = nullptr;
    QLabel *m_emptyText = nullptr;
    QLabel *m_emptyHint = nullptr;
    QPushButton *m_emptyButton = nullptr;

    QLabel *m_stalledIcon = nullptr;
    QLabel *m_stalledText = nullptr;
    QLabel *m_stalledHint = nullptr;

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
