#pragma once

#include "models/VocabTest.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class QRandomGenerator;

// One adaptive yes/no vocabulary test over a word bank. It starts at the
// learner's self-assessed level, climbs while most words of a level are
// known, then walks down from below the start until a level is well known.
// Each visited level gets one batch of three sample words with made-up words
// mixed in. Owned by the test page; one session per test, never stored.
class VocabTestSession
{
public:
    // Climbing raises the level, descending lowers it.
    enum class Direction { Climbing = 1, Descending = -1 };

    // Queues the first batch at once. `startLevel` is clamped to the bank's
    // levels for the walk but kept as given for the turn. `random` draws
    // every shuffle and pick of the session and must outlive it; tests seed
    // it, the page hands in a fresh unseeded one per test. A bank without
    // levels gives a session that is over before its first item.
    VocabTestSession(VocabBank bank, qint64 startLevel, QRandomGenerator &random);

    // The next item to show; none once the test is over.
    std::optional<VocabQuestion> next();
    // Records the answer to an item next() gave; `know` is "认识".
    void answer(const VocabQuestion &question, bool know);
    // Closes the test and builds its result, "now" from the current clock.
    // Called once, after next() gave none.
    VocabTestResult finish();

    // The running estimate; none until the first level has been closed.
    std::optional<qint64> liveEstimate() const;
    // The closed levels in the order they were asked.
    QList<LevelResult> levelResults() const { return m_results; }

    const VocabBank &bank() const { return m_bank; }
    qint64 startLevel() const { return m_startLevel; }
    qint64 currentLevel() const { return m_currentLevel; }
    Direction direction() const { return m_direction; }
    bool isFinished() const { return m_finished; }
    qint64 answered() const { return m_answered; }
    qint64 falseAlarms() const { return m_falseAlarms; }
    qint64 nonwordsShown() const { return m_nonwordsShown; }
    const QStringList &unknownWords() const { return m_unknownWords; }

    // The most calls of the level walk one next() makes before it gives up.
    static constexpr int maxAdvancesPerNext = 24;

private:
    qint64 levelCount() const { return m_bank.levels.size(); }
    qint64 clampLevel(qint64 level) const;
    // Queues one batch for the current level; only called with an empty queue.
    void fillQueue();
    // Closes the current level and moves the walk on (or ends it).
    void advance();
    void closeLevel();
    void shuffle(QList<VocabBankWord> &words);
    int draw(qsizetype bound);

    VocabBank m_bank;
    qint64 m_startLevel = 0;
    QRandomGenerator *m_random = nullptr;
    Direction m_direction = Direction::Climbing;
    qint64 m_currentLevel = 0;
    // Level moves made in the current direction.
    int m_steps = 0;
    bool m_finished = false;
    QList<LevelResult> m_results;
    QList<VocabQuestion> m_queue;
    QSet<QString> m_usedWords;
    QSet<QString> m_usedNonwords;
    QStringList m_unknownWords;
    qint64 m_levelTested = 0;
    qint64 m_levelKnown = 0;
    qint64 m_falseAlarms = 0;
    qint64 m_nonwordsShown = 0;
    qint64 m_answered = 0;
    bool m_firstFill = true;
};

// Projected known rate of every bank level from the measured ones: measured
// levels keep their rate, levels below the lowest measured one rise towards
// 0.98, levels above the highest fall off geometrically, levels in between
// take the highest one's rate. A false-alarm rate above 0.15 lowers them all.
QList<double> projectRates(const VocabBank &bank, const QList<LevelResult> &results, double falseAlarmRate);

// One flag per bank level: whether some result measured it.
QList<bool> measuredFlags(const VocabBank &bank, const QList<LevelResult> &results);

// Unrounded estimate: projected rate times level size, summed and clamped to
// 0 .. totalUnique; 0 without results.
double estimateFrom(const VocabBank &bank, const QList<LevelResult> &results, qint64 falseAlarms, qint64 nonwordsShown);

// Tier name and description of an unrounded estimate.
std::pair<QString, QString> tierFor(double estimate);
