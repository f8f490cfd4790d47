#pragma once

#include "services/BattleService.h"

#include <QList>
#include <QRandomGenerator>
#include <QWidget>

#include <memory>
#include <optional>

class AnswerOption;
class BattleCountdown;
class BattleModeCard;
class BattleResultBanner;
class BattleScheduler;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The timed word battle against a simulated opponent: choose a mode, "find"
// an opponent, answer each question against a countdown, and see both
// scores with a review of every answer. Each match has a number; every wait
// carries it and does nothing once a newer match (or the lobby) replaced it.
class BattlePage : public QWidget
{
    Q_OBJECT
public:
    // How long the page waits, in ms.
    static constexpr int dotsMs = 500;
    static constexpr int matchingMs = 2000;
    // Added to the matching wait 0 or 1 times, drawn with the page's generator.
    static constexpr int matchingExtraMs = 1000;
    static constexpr int readyMs = 1000;
    static constexpr int tickMs = 1000;
    static constexpr int nextQuestionMs = 1200;

    explicit BattlePage(QWidget *parent = nullptr);
    // Seeds both generators with `seed` and runs the waits through `scheduler`
    // (tests fire them by hand).
    BattlePage(quint32 seed, std::shared_ptr<BattleScheduler> scheduler, QWidget *parent = nullptr);
    ~BattlePage() override;

    static QString title();

protected:
    void changeEvent(QEvent *event) override;

private:
    enum class Phase { modeSelect, matching, ready, playing, result };

    void build();
    QWidget *modeSelectView();
    BattleModeCard *modeCard(BattleMode mode);
    QWidget *matchingView();
    QWidget *readyView();
    QWidget *quizView();
    QWidget *resultView();

    void chooseMode(BattleMode mode);
    void startMatching();
    void scheduleDots(int match);
    void startQuestion();
    void scheduleTick(int question);
    void submitAnswer(std::optional<int> index);
    void finishBattle();
    void backToLobby();

    void phaseRouter();
    void refreshQuiz();
    void refreshResult();
    void restyle();

    QRandomGenerator m_random;
    QRandomGenerator m_serviceRandom;
    std::shared_ptr<BattleScheduler> m_scheduler;
    BattleService *m_service = nullptr;

    Phase m_phase = Phase::modeSelect;
    BattleMode m_mode = BattleMode::simple;
    QString m_opponent;
    QList<BattleQuestion> m_questions;
    int m_index = 0;
    QList<std::optional<int>> m_answers;
    QList<double> m_times;
    qint64 m_questionStartMs = 0;
    int m_secondsLeft = 20;
    bool m_answered = false;
    std::optional<int> m_selected;
    std::optional<BattleResult> m_result;
    int m_dots = 1;
    // The current match; a cancelled or replaced match's waits find another number.
    int m_match = 0;
    // The current question's countdown; stopping it moves the number on.
    int m_tickRun = 0;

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
