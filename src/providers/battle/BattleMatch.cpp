/*
 * Runs one simulated battle as a phase machine. startMatching loads questions through
 * BattleService, and timed waits then move through matching, ready and playing. Each question
 * counts down in ticks; submitAnswer records the choice and elapsed seconds, then after a pause
 * advances or finishes with the result. Every delay goes through wait(), which keeps pending steps
 * in m_waits so that hold() and release() can freeze and resume them. Stale steps recognise
 * themselves by the match, tick-run and hold-run counters.
 */
#include "providers/battle/BattleMatch.h"

#include "core/Clock.h"
#include "services/BattleService.h"
#include "services/ErrorText.h"
#include "utils/FutureWatch.h"
#include "utils/StepScheduler.h"

#include <QDebug>

#include <algorithm>
#include <limits>
#include <utility>

// m_serviceRandom is declared before m_service, so it already exists when the service receives it;
// fixed seeds make a match replayable.
BattleMatch::BattleMatch(quint32 seed, std::shared_ptr<StepScheduler> scheduler, QObject *parent)
    : QObject(parent)
    , m_random(seed)
    , m_serviceRandom(seed + 1)
    , m_scheduler(std::move(scheduler))
    , m_service(new BattleService(m_serviceRandom, this))
{
}

BattleMatch::BattleMatch(QObject *parent)
    : QObject(parent)
    , m_random(QRandomGenerator::securelySeeded())
    , m_serviceRandom(QRandomGenerator::securelySeeded())
    , m_scheduler(&StepScheduler::standard(), [](StepScheduler *) {})
    , m_service(new BattleService(m_serviceRandom, this))
{
}

BattleMatch::~BattleMatch() = default;

QString BattleMatch::modeLabel(BattleMode mode)
{
    return BattleService::modeLabel(mode);
}

QString BattleMatch::modeDetail(BattleMode mode)
{
    return QString::number(BattleService::questionCount(mode)) + QStringLiteral("题 · ")
        + QString::number(BattleService::timeLimit(mode)) + QStringLiteral("s/题");
}

int BattleMatch::timeLimit(BattleMode mode)
{
    return BattleService::timeLimit(mode);
}

int BattleMatch::optionCount()
{
    return BattleService::optionCount;
}

QString BattleMatch::promptText(const BattleQuestion &question)
{
    return question.optionsAreWords ? BattleService::cleanDefinition(question.word.definition) : question.word.word;
}

const BattleQuestion *BattleMatch::currentQuestion() const
{
    if (m_phase != Phase::playing || m_index < 0 || m_index >= m_questions.size())
        return nullptr;
    return &m_questions.at(m_index);
}

void BattleMatch::hold()
{
    // A second hold is ignored, so m_heldAtMs keeps the time of the first.
    if (m_held)
        return;
    m_held = true;
    m_heldAtMs = Clock::current().nowMs();
    // The waits armed so far find a newer number; release() arms them again.
    ++m_holdRun;
}

void BattleMatch::release()
{
    if (!m_held)
        return;
    m_held = false;
    const qint64 now = Clock::current().nowMs();
    // If held at 10,000 and released at 13,000, heldMs is 3000; a wait due at 11,000 moves to
    // 14,000 and is armed for 1000 ms. The max ignores a clock that went backwards.
    const qint64 heldMs = std::max<qint64>(0, now - m_heldAtMs);
    // The time under the hold is not the learner's: the answer times leave it out.
    m_questionStartMs += heldMs;
    for (auto &[id, pending] : m_waits) {
        pending.dueMs += heldMs;
        arm(id, int(std::clamp<qint64>(pending.dueMs - now, 0, std::numeric_limits<int>::max())));
    }
}

void BattleMatch::wait(int ms, std::function<void()> step)
{
    // The step is stored before arming, so while held it waits in m_waits until release() arms it.
    const int id = ++m_lastWait;
    m_waits.emplace(id, Wait{Clock::current().nowMs() + ms, std::move(step)});
    if (!m_held)
        arm(id, ms);
}

void BattleMatch::arm(int id, int ms)
{
    const int run = m_holdRun;
    // The step is moved out and erased before it runs, so a step that schedules its successor
    // never meets its own entry and cannot run twice.
    m_scheduler->after(ms, this, [this, id, run] {
        if (run != m_holdRun)
            return;
        const auto found = m_waits.find(id);
        if (found == m_waits.end())
            return;
        const std::function<void()> step = std::move(found->second.step);
        m_waits.erase(found);
        step();
    });
}

void BattleMatch::setPhase(Phase phase)
{
    m_phase = phase;
    emit changed();
}

void BattleMatch::chooseMode(BattleMode mode)
{
    if (m_phase != Phase::modeSelect || mode == m_mode)
        return;
    m_mode = mode;
    emit changed();
}

void BattleMatch::startMatching()
{
    // Bumping both counters silences every wait of an earlier match and its countdown.
    const int match = ++m_match;
    ++m_tickRun;
    m_result.reset();
    m_questions = {};
    m_dots = 1;
    setPhase(Phase::matching);
    scheduleDots(match);
    whenFinished(m_service->generateQuestions(m_mode), this, [this, match](QFuture<QList<BattleQuestion>> done) {
        if (match != m_match)
            return;
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "battle: loading the words failed:" << failureText(failure);
            ++m_match;
            setPhase(Phase::modeSelect);
            emit failed(describeError(failure));
            return;
        }
        m_questions = done.result();
        m_opponent = m_service->getRandomOpponentName();
        // Either 2000 or 3000 ms.
        const int matchWait = matchingMs + static_cast<int>(m_random.bounded(2)) * matchingExtraMs;
        wait(matchWait, [this, match] {
            if (match != m_match)
                return;
            setPhase(Phase::ready);
            wait(readyMs, [this, match] {
                if (match != m_match)
                    return;
                // An empty question list returns to mode selection without emitting failed.
                if (m_questions.isEmpty()) {
                    setPhase(Phase::modeSelect);
                    return;
                }
                // Set directly; startQuestion emits the change.
                m_phase = Phase::playing;
                m_index = 0;
                m_answers.clear();
                m_times.clear();
                startQuestion();
            });
        });
    });
}

void BattleMatch::scheduleDots(int match)
{
    wait(dotsMs, [this, match] {
        // The dots stop when the match leaves its matching view.
        if (match != m_match || m_phase != Phase::matching)
            return;
        // Cycles 1, 2, 3, 1.
        m_dots = m_dots % 3 + 1;
        emit changed();
        scheduleDots(match);
    });
}

void BattleMatch::startQuestion()
{
    m_answered = false;
    m_selected.reset();
    m_questionStartMs = Clock::current().nowMs();
    m_secondsLeft = BattleService::timeLimit(m_mode);
    // The new number stops the previous question's countdown.
    const int run = ++m_tickRun;
    emit changed();
    scheduleTick(run);
}

void BattleMatch::scheduleTick(int run)
{
    wait(tickMs, [this, run] {
        if (run != m_tickRun)
            return;
        // With a 20-second limit, twenty ticks bring the count to 0 at 20 s, and the twenty-first
        // tick at 21 s submits the time-out.
        if (m_secondsLeft <= 0) {
            ++m_tickRun;
            if (!m_answered)
                submitAnswer(std::nullopt);
            return;
        }
        --m_secondsLeft;
        emit changed();
        scheduleTick(run);
    });
}

void BattleMatch::submitAnswer(std::optional<int> index)
{
    if (m_answered || m_phase != Phase::playing)
        return;
    // An out-of-range option is ignored and the question stays open.
    if (index && (*index < 0 || *index >= m_questions.at(m_index).options.size()))
        return;
    m_answered = true;
    if (index)
        m_selected = index;
    m_answers << index;
    // Hold time is excluded because release() moves m_questionStartMs forward.
    m_times << (Clock::current().nowMs() - m_questionStartMs) / 1000.0;
    emit changed();
    const int match = m_match;
    const int at = m_index;
    wait(nextQuestionMs, [this, match, at] {
        // at guards against advancing twice from the same question.
        if (match != m_match || m_phase != Phase::playing || at != m_index)
            return;
        if (m_index < m_questions.size() - 1) {
            ++m_index;
            startQuestion();
        } else {
            finish();
        }
    });
}

void BattleMatch::finish()
{
    ++m_tickRun;
    m_result = m_service->generateResult(m_mode, m_answers, m_times, m_questions, m_opponent);
    setPhase(Phase::result);
}

void BattleMatch::backToLobby()
{
    // Every wait of the match in progress finds a newer number and stops.
    ++m_match;
    // Also stops the countdown of the question on screen.
    ++m_tickRun;
    m_result.reset();
    m_questions = {};
    m_opponent.clear();
    m_index = 0;
    m_answers.clear();
    m_times.clear();
    setPhase(Phase::modeSelect);
}
