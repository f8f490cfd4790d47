#pragma once

#include "models/Slang.h"
#include "models/Word.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class StepScheduler;
template <typename T> class QFuture;

// One item the bedtime reading speaks: a word (its definition without the
// leading tag) or a slang row.
struct SleepItem
{
    bool isSlang = false;
    QString english;
    QString chinese;
    QString context;
    QString cultureNote;

    static SleepItem fromWord(const WordText &word);
    static SleepItem fromSlang(const Slang &slang);
};

// The running half of the bedtime mode: one reading loop per run over a list
// taken when the run starts, the 1 s countdown, pause, resume and stop.
//
// Every step of the loop (each utterance and each wait) carries the number of
// its run and does nothing once another run has begun or this one ended, so
// at most one loop reads at any time. Destroying the playback (the page
// closing) silences speech and drops every pending step.
class SleepPlayback : public QObject
{
    Q_OBJECT
public:
    explicit SleepPlayback(StepScheduler &scheduler, QObject *parent = nullptr);
    ~SleepPlayback() override;

    // Starts a new run over `items`; false (and nothing changes) when empty.
    // `minutes` is ignored when `endless`.
    bool startSleepMode(const QList<SleepItem> &items, bool endless, int minutes);
    void pauseSleepMode();
    void resumeSleepMode();
    // After speech failed: reads again from the item that failed, with the
    // countdown going on where it halted.
    void retryReading();
    // Ends the run and emits stopped(); does nothing when not playing.
    void stopSleepMode();
    // Moves the reading position back to the first item (a mode change).
    void resetPosition() { m_currentIndex = 0; }

    bool isPlaying() const { return m_isPlaying; }
    bool isPaused() const { return m_isPaused; }
    bool isEndless() const { return m_endless; }
    // Speech failed and reading has halted (the countdown with it) until a
    // retry or the stop control; the run still shows.
    bool isHalted() const { return !m_speechError.isEmpty(); }
    // Why speech failed, as the service reported it; empty while reading.
    QString speechError() const { return m_speechError; }
    int currentIndex() const { return m_currentIndex; }
    int playedCount() const { return m_playedCount; }
    int totalSeconds() const { return m_totalSeconds; }
    int remainingSeconds() const { return m_remainingSeconds; }
    const QList<SleepItem> &items() const { return m_items; }
    // The item at the reading position, or none.
    std::optional<SleepItem> currentItem() const;
    // 1 − remaining / total; 0 without a countdown.
    double progress() const;
    QString statsLine() const;

signals:
    // Something the playing view shows has changed.
    void changed();
    // A run ended by the stop control or the countdown.
    void stopped();

private:
    void startTimer();
    void tick(quint64 timer);
    void speakLoop(quint64 run);
    // The loop of `run` may take its next step.
    bool goesOn(quint64 run) const { return run == m_run && m_keepReading; }
    void speakThen(quint64 run, const std::function<QFuture<void>()> &speak, std::function<void()> next);
    void waitThen(quint64 run, int ms, std::function<void()> next);
    void finishItem(quint64 run);
    void halt(quint64 run, const QString &reason);

    StepScheduler &m_scheduler;
    QList<SleepItem> m_items;
    bool m_isPlaying = false;
    bool m_isPaused = false;
    bool m_keepReading = false;
    bool m_endless = false;
    int m_currentIndex = 0;
    int m_playedCount = 0;
    int m_totalSeconds = 0;
    int m_remainingSeconds = 0;
    QString m_speechError;
    // Number of the newest run, and of the newest countdown.
    quint64 m_run = 0;
    quint64 m_timer = 0;
};
