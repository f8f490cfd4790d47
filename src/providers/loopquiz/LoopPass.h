#pragma once

#include "models/Word.h"
#include "providers/loopquiz/LoopRating.h"

#include <QDateTime>
#include <QHash>
#include <QList>

#include <optional>

class QRandomGenerator;

// One pass of self-graded recall: a shuffled queue whose head is the current
// word. A word leaves only when rated known; a fuzzy word goes back after the
// next two, a forgotten one straight back to the head. Nothing is stored.
//
// The queue holds each word's id only; of the cards (word, phonetic, parts of
// speech, definition) it holds those of the first cardWindow words of the
// queue at most, so a pass over every word of the store costs its ids and a
// few dozen cards. The owner asks cardRequest() after each change and hands
// the cards it reads to supplyCards(); the head's card is asked for long
// before the head reaches it, so rating on rarely has to wait.
class LoopPass
{
public:
    // Where a fuzzy word goes back in: after this many of the words behind it.
    static constexpr int fuzzyGap = 2;
    // The cards held are those of the first cardWindow words of the queue.
    static constexpr int cardWindow = 32;
    // Cards are asked for again once one of the first readAhead words has none.
    static constexpr int readAhead = 16;

    // The cards the pass wants read; the answer to an older pass is dropped.
    struct CardRequest
    {
        int generation = 0;
        QList<qint64> ids;
    };

    // Starts a new pass over the words with these ids, shuffled uniformly
    // with `random`. No card is held yet.
    void start(QList<qint64> ids, QRandomGenerator &random, const QDateTime &startedAt);
    // The same over words already read (those without id are left out): the
    // cards of the window are kept, the others dropped.
    void start(const QList<Word> &words, QRandomGenerator &random, const QDateTime &startedAt);

    // The cards the pass wants read now, if any: those of the first
    // cardWindow words that have none, once one of the first readAhead lacks it.
    std::optional<CardRequest> cardRequest() const;
    // Takes the cards read for `request` (any order). A word of the request
    // still queued whose card did not come has no row any more: it leaves the
    // pass and the count. False when the answer was for an older pass.
    bool supplyCards(const CardRequest &request, const QList<Word> &cards);
    // A read that failed hands nothing over: the pass keeps its words, and
    // cardRequest() asks for the same cards again.

    const QList<qint64> &queue() const { return m_queue; }
    std::optional<qint64> currentId() const;
    // The head's card; none when the queue is empty or the card is being read.
    std::optional<Word> currentWord() const;
    bool awaitsCard() const { return !m_queue.isEmpty() && !m_cards.contains(m_queue.first()); }
    // How many cards the pass holds (at most cardWindow).
    qsizetype heldCards() const { return m_cards.size(); }
    int total() const { return m_total; }
    int known() const { return m_known; }
    int attempts() const { return m_attempts; }
    // The words still to be known.
    int remaining() const { return int(m_queue.size()); }
    bool isRevealed() const { return m_revealed; }
    // When the pass began, moved on by the time its clock was held.
    QDateTime startedAt() const { return m_startedAt; }
    // Stops the pass's clock at `now` (a dialog covers the quiz) until
    // releaseClock(), so that time does not count as time spent.
    void holdClock(const QDateTime &now);
    void releaseClock(const QDateTime &now);

    // Shows the current word's answer; false when it already shows, no word
    // is left or the word's card is still being read.
    bool reveal();
    // Rates the current word and hides the next answer. Returns the rated
    // word; none when the queue is empty or the head's card is being read.
    std::optional<Word> rate(LoopRating rating);

private:
    // Drops the cards of words no longer among the first cardWindow.
    void trimCards();

    QList<qint64> m_queue;
    QHash<qint64, Word> m_cards;
    int m_generation = 0;
    int m_total = 0;
    int m_known = 0;
    int m_attempts = 0;
    bool m_revealed = false;
    QDateTime m_startedAt;
    // Set while the clock is held.
    std::optional<QDateTime> m_heldAt;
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
