#pragma once

#include "models/Word.h"
#include "providers/loopquiz/LoopRating.h"

#include <QDateTime>
#include <QList>
#include <QSet>

#include <optional>

class QRandomGenerator;

// One pass of self-graded recall: a shuffled queue whose head is the current
// word. A word leaves only when rated known; a fuzzy word goes back after the
// next two, a forgotten one straight back to the head. Nothing is stored.
class LoopPass
{
public:
    // Where a fuzzy word goes back in: after this many of the words behind it.
    static constexpr int fuzzyGap = 2;

    // Starts a new pass over `words`, shuffled uniformly with `random`.
    void start(QList<Word> words, QRandomGenerator &random, const QDateTime &startedAt);

    // A list at least this long starts from a sample of sampleLimit words
    // while it is read.
    static constexpr int sampleThreshold = 1500;
    static constexpr int sampleLimit = 200;
    // Starts a pass over a random sample of a list of `total` words; the
    // count shows `total` until completeSample adds the rest of the list.
    void startSample(QList<Word> sample, int total, QRandomGenerator &random, const QDateTime &startedAt);
    // Adds the words of `all` that the sample did not hold, shuffled, behind
    // the queue; the pass goes on where it is. Together that is still a
    // uniform shuffle of the list.
    void completeSample(QList<Word> all, QRandomGenerator &random);
    // Takes the sample as the whole pass (the list could not be read).
    void endSample();
    bool showsSample() const { return m_sampleIds.has_value(); }

    const QList<Word> &queue() const { return m_queue; }
    std::optional<Word> currentWord() const;
    int total() const { return m_total; }
    int known() const { return m_known; }
    int attempts() const { return m_attempts; }
    // The words still to be known, those of the list a sample stands for included.
    int remaining() const { return int(m_queue.size()) + (m_sampleIds ? m_total - m_sampleSize : 0); }
    bool isRevealed() const { return m_revealed; }
    QDateTime startedAt() const { return m_startedAt; }

    // Shows the current word's answer; false when it already shows or no word is left.
    bool reveal();
    // Rates the current word and hides the next answer. Returns the rated
    // word; none when the queue is empty.
    std::optional<Word> rate(LoopRating rating);

private:
    QList<Word> m_queue;
    int m_total = 0;
    int m_known = 0;
    int m_attempts = 0;
    bool m_revealed = false;
    QDateTime m_startedAt;
    // The ids of the sample the pass started from, until the list completes it.
    std::optional<QSet<qint64>> m_sampleIds;
    int m_sampleSize = 0;
};

// The numbers of the dialog that ends a pass.
struct LoopSummary
{
    int words = 0;
    int attempts = 0;
    // Attempts per word with exactly one decimal ("1.5", "1.0").
    QString average;
    int minutes = 0;
    int seconds = 0;

    // Elapsed time from the pass's start to `now`, in whole seconds, truncated.
    static LoopSummary of(const LoopPass &pass, const QDateTime &now);
};
