/*
 * Reads a list of SleepItem values aloud through the shared speech service, one item at a time,
 * with fixed pauses after the English half, the Chinese half and the whole item, and can count
 * down a session length once a second. Control passes through chained callbacks: speakLoop starts
 * an item, speakThen waits on each utterance's future, waitThen schedules each pause on the
 * StepScheduler, and finishItem advances the position and enters speakLoop again. Every reading
 * step captures the run number and every tick captures the timer number, so bumping m_run or
 * m_timer is how start, stop, halt and retry cancel what is already queued.
 */
#include "providers/sleepmode/SleepPlayback.h"

#include "providers/sleepmode/SleepText.h"
#include "services/TtsService.h"
#include "utils/FutureWatch.h"
#include "utils/StepScheduler.h"

#include <QDebug>

#include <utility>

namespace {

// Waits of one item, in milliseconds.
constexpr int kWordAfterEnglish = 600;
constexpr int kWordAfterChinese = 800;
constexpr int kSlangAfterEnglish = 500;
constexpr int kSlangAfterChinese = 600;
// How often a paused loop looks again whether it may go on.
constexpr int kPausePoll = 500;
// One countdown step; each tick takes one second off m_remainingSeconds.
constexpr int kTick = 1000;

} // namespace

SleepItem SleepItem::fromWord(const WordText &word)
{
    SleepItem item;
    item.english = word.word;
    // A leading bracketed tag is dropped here, so only the meaning is spoken as the Chinese half.
    item.chinese = SleepText::extractDefinition(word.definition);
    return item;
}

SleepItem SleepItem::fromSlang(const Slang &slang)
{
    SleepItem item;
    item.isSlang = true;
    item.english = slang.phrase;
    item.chinese = slang.meaning;
    item.context = slang.contextForDisplay();
    item.cultureNote = slang.cultureNote.value_or(QString());
    return item;
}

SleepPlayback::SleepPlayback(StepScheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
}

SleepPlayback::~SleepPlayback()
{
    // The pending speech finishes at once; its continuation dies with this
    // object. A page that never read anything has nothing to silence.
    if (m_run > 0)
        TtsService::instance().stop();
}

bool SleepPlayback::startSleepMode(const QList<SleepItem> &items, bool endless, int minutes)
{
    if (items.isEmpty())
        return false;
    m_items = items;
    m_endless = endless;
    // A timed run counts seconds, so 15 minutes gives 900; an endless run keeps 0, which holds
    // progress() at 0.
    m_totalSeconds = endless ? 0 : minutes * 60;
    m_remainingSeconds = m_totalSeconds;
    m_currentIndex = 0;
    m_playedCount = 0;
    m_isPlaying = true;
    m_isPaused = false;
    m_keepReading = true;
    m_speechError.clear();
    // An endless run has no countdown, but bumping m_timer still makes any tick left from an
    // earlier timed run return at once.
    if (!endless)
        startTimer();
    else
        ++m_timer;
    // A new run number makes every step still queued from an earlier run do nothing, so only this
    // loop reads.
    speakLoop(++m_run);
    emit changed();
    return true;
}

void SleepPlayback::pauseSleepMode()
{
    if (!m_isPlaying || m_isPaused || isHalted())
        return;
    m_isPaused = true;
    TtsService::instance().stop();
    emit changed();
}

void SleepPlayback::resumeSleepMode()
{
    if (!m_isPaused)
        return;
    // Only the flag is cleared; the paused loop polls every kPausePoll ms and picks the reading up
    // on its next look.
    m_isPaused = false;
    emit changed();
}

void SleepPlayback::retryReading()
{
    if (!m_isPlaying || !isHalted())
        return;
    m_speechError.clear();
    m_isPaused = false;
    m_keepReading = true;
    // The countdown goes on from the seconds left at the halt, since halt only invalidated the old
    // timer and kept m_remainingSeconds.
    if (!m_endless)
        startTimer();
    // finishItem never ran for the failed item, so m_currentIndex still points at it and the new
    // run reads it first.
    speakLoop(++m_run);
    emit changed();
}

void SleepPlayback::stopSleepMode()
{
    if (!m_isPlaying)
        return;
    m_isPlaying = false;
    m_isPaused = false;
    m_speechError.clear();
    m_keepReading = false;
    // Both numbers are bumped before speech is stopped, so no pending step or tick can act on the
    // ended run.
    ++m_timer;
    ++m_run;
    TtsService::instance().stop();
    m_currentIndex = 0;
    emit stopped();
    emit changed();
}

std::optional<SleepItem> SleepPlayback::currentItem() const
{
    if (m_items.isEmpty() || m_currentIndex >= m_items.size())
        return std::nullopt;
    return m_items.at(m_currentIndex % m_items.size());
}

double SleepPlayback::progress() const
{
    if (m_totalSeconds <= 0)
        return 0;
    // Example: 900 seconds in total with 225 remaining gives 0.75.
    return 1.0 - double(m_remainingSeconds) / double(m_totalSeconds);
}

QString SleepPlayback::statsLine() const
{
    return SleepText::statsLine(m_playedCount, int(m_items.size()), m_endless, m_remainingSeconds);
}

void SleepPlayback::startTimer()
{
    // Each start takes a fresh timer number, so ticks still queued with an older number return at
    // once.
    const quint64 timer = ++m_timer;
    m_scheduler.after(kTick, this, [this, timer] { tick(timer); });
}

void SleepPlayback::tick(quint64 timer)
{
    if (timer != m_timer)
        return;
    // The tick after the one that reached zero ends the run: a 5-minute run decrements 300 times
    // and the 301st tick, one second later, calls stopSleepMode.
    if (m_remainingSeconds <= 0) {
        stopSleepMode();
        return;
    }
    --m_remainingSeconds;
    emit changed();
    m_scheduler.after(kTick, this, [this, timer] { tick(timer); });
}

void SleepPlayback::speakLoop(quint64 run)
{
    if (!goesOn(run) || m_items.isEmpty())
        return;
    // Out of time: no new item starts, and the stop is left to the next tick.
    if (!m_endless && m_remainingSeconds <= 0)
        return;
    if (m_isPaused) {
        waitThen(run, kPausePoll, [this, run] { speakLoop(run); });
        return;
    }
    const SleepItem item = m_items.at(m_currentIndex % m_items.size());
    // A slang row always speaks both halves: English, 500 ms, Chinese, 600 ms, then finishItem.
    if (item.isSlang) {
        speakThen(
            run, [item] { return TtsService::instance().speakEnglish(item.english); },
            [this, run, item] {
                waitThen(run, kSlangAfterEnglish, [this, run, item] {
                    speakThen(
                        run, [item] { return TtsService::instance().speakChinese(item.chinese); },
                        [this, run] { waitThen(run, kSlangAfterChinese, [this, run] { finishItem(run); }); });
                });
            });
        return;
    }
    speakThen(
        run, [item] { return TtsService::instance().speakEnglish(item.english); },
        [this, run, item] {
            waitThen(run, kWordAfterEnglish, [this, run, item] {
                // A word whose definition came out empty skips the Chinese half and its wait,
                // going to finishItem after the 600 ms.
                if (item.chinese.isEmpty()) {
                    finishItem(run);
                    return;
                }
                speakThen(
                    run, [item] { return TtsService::instance().speakChinese(item.chinese); },
                    [this, run] { waitThen(run, kWordAfterChinese, [this, run] { finishItem(run); }); });
            });
        });
}

void SleepPlayback::finishItem(quint64 run)
{
    if (!goesOn(run))
        return;
    ++m_playedCount;
    // The position wraps, so the list repeats: with three items, index 2 goes back to 0.
    m_currentIndex = (m_currentIndex + 1) % int(m_items.size());
    // With playedCount already raised, items one to ten get an 800 ms gap and later ones 1300 ms;
    // changed() fires only after the gap, just before the next item is spoken.
    waitThen(run, SleepText::gapAfter(m_playedCount), [this, run] {
        emit changed();
        speakLoop(run);
    });
}

void SleepPlayback::halt(quint64 run, const QString &reason)
{
    if (!goesOn(run))
        return;
    qWarning().noquote() << "sleep mode: speech failed, reading halts:" << reason;
    // Reading and the countdown stop together, so the view never counts down
    // a silence; the item that failed is read first on a retry.
    m_speechError = reason.trimmed().isEmpty() ? QStringLiteral("unknown error") : reason.trimmed();
    m_keepReading = false;
    m_isPaused = false;
    // Bumping both numbers drops every pending step and tick, while m_isPlaying stays true so the
    // run still shows with its error.
    ++m_run;
    ++m_timer;
    emit changed();
}

void SleepPlayback::speakThen(quint64 run, const std::function<QFuture<void>()> &speak, std::function<void()> next)
{
    if (!goesOn(run))
        return;
    whenFinished(speak(), this, [this, run, next = std::move(next)](QFuture<void> done) {
        if (const auto failure = futureFailure(done)) {
            // The service has fallen back already: nothing can speak now.
            halt(run, failureText(failure));
            return;
        }
        if (goesOn(run))
            next();
    });
}

void SleepPlayback::waitThen(quint64 run, int ms, std::function<void()> next)
{
    if (!goesOn(run))
        return;
    // The check runs again when the wait ends, since a stop, halt or new run may have come during
    // it.
    m_scheduler.after(ms, this, [this, run, next = std::move(next)] {
        if (goesOn(run))
            next();
    });
}
