#pragma once

#include "providers/loopquiz/LoopPass.h"
#include "providers/loopquiz/LoopRating.h"
#include "providers/loopquiz/LoopSource.h"

#include <QObject>
#include <QString>

#include <optional>

class QRandomGenerator;
class ReviewProvider;
class StepScheduler;
class WordProvider;

// The loop quiz's flow without widgets: the active source, the pass over its
// words and the reads behind the pass. A load reads the ids of the source's
// words, then the cards the pass asks for, one read at a time; every load has
// a number, so the answers of a load overtaken by another are dropped.
//
// A card read that fails or is cancelled hands nothing over: its words stay in
// the pass and the read is tried again after a wait that doubles from a quarter
// of a second (a rating asks at once). After cardReadTries failures in a row the
// holder stops trying and keeps the cause (cardError()) until retryCards(); the
// learner rates on through the cards already held, and the page shows the
// failure once the head's card is missing (isStalled()).
class LoopQuizSession : public QObject
{
    Q_OBJECT
public:
    // Card reads that may fail in a row before the holder gives up.
    static constexpr int cardReadTries = 6;
    // The wait before the next read after the n-th failure in a row.
    static int retryDelayMs(int failures);
    // The learner's text for cards that could not be read, with the cause
    // (without the statement a database failure names).
    static QString cardErrorText(const QString &cause);

    // Shuffles with `random` and waits through `scheduler`; both must outlive
    // the holder. Nothing is read until load().
    LoopQuizSession(LoopSource source, WordProvider &words, ReviewProvider &reviews, QRandomGenerator &random,
                    StepScheduler &scheduler, QObject *parent = nullptr);

    LoopSource source() const { return m_source; }
    const LoopPass &pass() const { return m_pass; }
    // From load() until the pass can show its first word (or has none), and
    // while a retry reads the missing card of the head.
    bool isLoading() const { return m_loading; }
    // "自动标记已记住": a word rated known is marked remembered. Starts on.
    bool autoMark() const { return m_autoMark; }
    void setAutoMark(bool on);
    // Why the cards could not be read, once the tries are used up.
    const std::optional<QString> &cardError() const { return m_cardError; }
    // The reads gave up and the head has no card: the pass cannot go on
    // until retryCards().
    bool isStalled() const { return m_cardError.has_value() && m_pass.awaitsCard(); }

    // Starts a new pass over the source's words, read afresh. A failed read
    // of the ids gives an empty pass.
    void load();
    // Makes `source` the active one and loads it; false (and nothing
    // changes) when it is already active or a load is under way.
    bool switchSource(LoopSource source);
    // Shows the current word's answer; false when nothing changed.
    bool reveal();
    // Rates the current word (and marks it remembered while autoMark() is
    // on). Returns the rated word; none when no word could be rated.
    std::optional<Word> rate(LoopRating rating);
    // After the reads gave up: tries them again from the start.
    void retryCards();
    // Stops the pass's clock while a dialog covers the quiz, and starts it
    // again where it was.
    void holdClock();
    void releaseClock();

signals:
    void changed();
    // The queue emptied during a pass: the last word rated known, or the
    // rows of the last words gone.
    void passEnded();

private:
    // Reads the cards the pass asks for, unless a read for this pass runs.
    void fetchCards();
    void cardsFailed(const QString &cause);

    LoopSource m_source;
    WordProvider &m_words;
    ReviewProvider &m_reviews;
    QRandomGenerator &m_random;
    StepScheduler &m_scheduler;
    LoopPass m_pass;
    bool m_loading = false;
    bool m_autoMark = true;
    // Numbers the loads, so the answers of a load overtaken by another are dropped.
    int m_loadSerial = 0;
    // The cards being read for the pass.
    std::optional<LoopPass::CardRequest> m_cardsInFlight;
    // Card reads that failed in a row.
    int m_cardFailures = 0;
    // Numbers the waits before a retry; only the newest one reads.
    int m_retryWait = 0;
    std::optional<QString> m_cardError;
};
