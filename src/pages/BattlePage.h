#pragma once

#include "providers/battle/BattleMatch.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

class AnswerOption;
class BattleCountdown;
class BattleModeCard;
class BattleResultBanner;
class StepScheduler;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The timed word battle against a simulated opponent: choose a mode, "find"
// an opponent, answer each question against a countdown, and see both
// scores with a review of every answer. The match itself is a `BattleMatch`;
// the page shows its phase and forwards the taps.
class BattlePage : public QWidget
{
    Q_OBJECT
public:
    // How long the match waits, in ms.
    static constexpr int dotsMs = BattleMatch::dotsMs;
    static constexpr int matchingMs = BattleMatch::matchingMs;
    static constexpr int matchingExtraMs = BattleMatch::matchingExtraMs;
    static constexpr int readyMs = BattleMatch::readyMs;
    static constexpr int tickMs = BattleMatch::tickMs;
    static constexpr int nextQuestionMs = BattleMatch::nextQuestionMs;

    explicit BattlePage(QWidget *parent = nullptr);
    // Seeds the match with `seed` and runs its waits through `scheduler`
    // (tests fire them by hand).
    BattlePage(quint32 seed, std::shared_ptr<StepScheduler> scheduler, QWidget *parent = nullptr);
    ~BattlePage() override;

    static QString title();

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    QWidget *modeSelectView();
    BattleModeCard *modeCard(BattleMode mode);
    QWidget *matchingView();
    QWidget *readyView();
    QWidget *quizView();
    QWidget *resultView();

    // Shows the match's state.
    void render();
    void refreshQuiz();
    void refreshResult();
    void restyle();

    BattleMatch *m_match = nullptr;
    // The phase drawn last; the review rows are rebuilt only on entering the result.
    std::optional<BattleMatch::Phase> m_shownPhase;

    QStackedWidget *m_views = nullptr;
    BattleModeCard *m_simpleCard = nullptr;
    BattleModeCard *m_hardCard = nullptr;
    QLabel *m_matchingText = nullptr;
    QLabel *m_matchingMode = nullptr;
    QLabel *m_opponentLabel = nullptr;
    QLabel *m_readyMode = nullptr;
    QLabel *m_badge = nullptr;
    BattleCountdown *m_countdown = nullptr;
    QProgressBar *m_countdownBar = nullptr;
    QLabel *m_promptTitle = nullptr;
    QLabel *m_promptText = nullptr;
    QPushButton *m_speakButton = nullptr;
    QList<AnswerOption *> m_options;
    QFrame *m_feedback = nullptr;
    QLabel *m_feedbackIcon = nullptr;
    QLabel *m_feedbackText = nullptr;
    BattleResultBanner *m_banner = nullptr;
    QVBoxLayout *m_reviewRows = nullptr;
};
