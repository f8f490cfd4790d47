#pragma once

#include "models/Battle.h"

#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class StepScheduler;
class BattleService;

// One word battle against the simulated opponent, without widgets: the chosen
// mode, the search for an opponent, the questions with their countdown, the
// answers and the result. The battle page shows what it holds and forwards
// the learner's taps. Each match has a number; every wait carries it and does
// nothing once a newer match (or the lobby) replaced it. Waits run through
// the given scheduler with this object as their context, so they stop when it
// goes.
class BattleMatch : public QObject
{
    Q_OBJECT
public:
    enum class Phase { modeSelect, matching, ready, playing, result };

    // How long the match waits, in ms.
    static constexpr int dotsMs = 500;
    static constexpr int matchingMs = 2000;
    // Added to the matching wait 0 or 1 times, drawn with the match's generator.
    static constexpr int matchingExtraMs = 1000;
    static constexpr int readyMs = 1000;
    static constexpr int tickMs = 1000;
    static constexpr int nextQuestionMs = 1200;

    // Seeds the waits' generator with `seed` and the questions' with `seed + 1`.
    BattleMatch(quint32 seed, std::shared_ptr<StepScheduler> scheduler, QObject *parent = nullptr);
    // Securely seeded, with the standard timers.
    explicit BattleMatch(QObject *parent = nullptr);
    ~BattleMatch() override;

    // The mode's name, "5题 · 20s/题" and the seconds per question.
    static QString modeLabel(BattleMode mode);
    static QString modeDetail(BattleMode mode);
    static int timeLimit(BattleMode mode);
    static int optionCount();
    // The prompt of a question: the cleaned definition when the options are
    // words, the word otherwise.
    static QString promptText(const BattleQuestion &question);

    Phase phase() const { return m_phase; }
    BattleMode mode() const { return m_mode; }
    QString opponent() const { return m_opponent; }
    const QList<BattleQuestion> &questions() const { return m_questions; }
    // The question on screen counted from 0.
    int index() const { return m_index; }
    // The question on screen; nullptr outside a battle.
    const BattleQuestion *currentQuestion() const;
    int secondsLeft() const { return m_secondsLeft; }
    bool isAnswered() const { return m_answered; }
    // The option chosen for the question on screen; none for a time-out.
    std::optional<int> selected() const { return m_selected; }
    const std::optional<BattleResult> &result() const { return m_result; }
    // 1 to 3 dots after "正在寻找对手" while matching.
    int dots() const { return m_dots; }

    // Ignored outside the mode selection.
    void chooseMode(BattleMode mode);
    // Starts a new match (from the lobby or the result); a match in progress
    // is dropped.
    void startMatching();
    // Answers the question on screen; ignored once it is answered or outside
    // a battle. None is a time-out.
    void submitAnswer(std::optional<int> index);
    // Drops the match in progress and shows the mode selection.
    void backToLobby();
    // Stands every wait still (a dialog covers the battle) until release(),
    // which goes on with the time each one had left.
    void hold();
    void release();
    bool isHeld() const { return m_held; }

signals:
    void changed();
    // Loading the words failed; the match is back at the mode selection.
    void failed(const QString &message);

private:
    void scheduleDots(int match);
    void startQuestion();
    void scheduleTick(int run);
    void finish();
    void setPhase(Phase phase);
    // Runs `step` `ms` from now through the scheduler, unless held meanwhile.
    void wait(int ms, std::function<void()> step);
    void arm(int id, int ms);

    struct Wait
    {
        qint64 dueMs = 0;
        std::function<void()> step;
    };

    QRandomGenerator m_random;
    QRandomGenerator m_serviceRandom;
    std::shared_ptr<StepScheduler> m_scheduler;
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
    // The waits not run yet, by number; a hold moves m_holdRun on, so the
    // steps armed before it do nothing and release() arms them again.
    std::map<int, Wait> m_waits;
    int m_lastWait = 0;
    int m_holdRun = 0;
    bool m_held = false;
    qint64 m_heldAtMs = 0;
};
