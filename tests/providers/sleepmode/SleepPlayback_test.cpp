/*
 * Tests SleepPlayback, the loop that reads items aloud through TtsService onto a FakeAudioPlayer.
 * Every loop wait and the countdown tick go through a ManualScheduler, so the test fires them by
 * hand. step() advances one thing at a time: a new sound is logged as "en" or "zh" with its text
 * and then finished; otherwise the oldest wait that is not a tick is fired and logged. Whole logs
 * are compared to expected sequences. The tests also cover gap lengths, wrap-around, pausing, the
 * end of the countdown, restarts, teardown mid-sound, halting on failed speech with a retry, and
 * the Chinese texts SleepText gives for speech failures.
 */
#include "providers/sleepmode/SleepPlayback.h"

#include "providers/sleepmode/SleepText.h"
#include "services/MediaModule.h"

#include "services/TtsService.h"
#include "support/FakeSpeech.h"
#include "support/ManualScheduler.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "support/TestEnv.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

namespace {

// The countdown tick's delay in ms. step() and loopWaitPending skip waits of this length to tell
// loop waits from the countdown.
constexpr int kTick = 1000;

SleepItem wordItem(const QString &word, const QString &definition)
{
    // Every word item gets id 1; only its text and definition matter here.
    return SleepItem::fromWord({1, word, definition});
}

SleepItem slangItem(const QString &phrase, const QString &meaning)
{
    Slang s;
    s.phrase = phrase;
    s.meaning = meaning;
    s.context = QStringLiteral("On stage.");
    return SleepItem::fromSlang(s);
}

QList<SleepItem> words(const QStringList &texts)
{
    QList<SleepItem> items;
    for (const QString &text : texts)
        items.append(wordItem(text, QString()));
    return items;
}

// Drives a playback on a fake player and a hand-fired scheduler and writes
// what it does as lines: "en apple", "zh 苹果" for each sound, "wait 600" for
// each wait of the loop (the countdown tick is fired separately).
class SleepPlaybackTest : public EnvTest
{
protected:
    void SetUp() override
    {
        // m_player stays usable after the player moves into TtsService, which owns it while m_tts
        // lives.
        auto player = std::make_unique<FakeAudioPlayer>();
        m_player = player.get();
        m_tts = std::make_unique<TtsService>(std::move(player), FakeSpeech::factory(m_speech), TtsService::Options{});
        TtsService::setInstance(m_tts.get());
        // Until it is initialised the service hears no sound end.
        m_tts->init();
        // The playback is made only after the service instance is set and initialised.
        playback = std::make_unique<SleepPlayback>(scheduler);
    }
    void TearDown() override
    {
        // The playback goes first, while the service instance still exists. Then the instance is
        // cleared and the service destroyed.
        playback.reset();
        TtsService::setInstance(nullptr);
        m_tts.reset();
    }

    // Lets the loop reach its next step and takes it: a sound is logged and
    // finished, a wait is logged and fired. False when nothing is pending.
    bool step()
    {
        // Waits up to 300 ms for either a sound or a loop wait. A new sound is taken before any
        // wait.
        waitUntil([this] { return newSound() || loopWaitPending(); }, 300);
        if (newSound()) {
            // m_logged counts sounds already logged and is the index of the next unlogged one in
            // played.
            log.append(soundText(m_player->played.at(m_logged++)));
            m_player->finishPlayback();
            return true;
        }
        // Returns the delay of the wait it fired, or 0 when none but ticks are pending, which ends
        // step with false.
        const int ms = scheduler.fireOldestExcept(kTick);
        if (ms == 0)
            return false;
        log.append(QStringLiteral("wait %1").arg(ms));
        return true;
    }
    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(step()) << "step " << i;
    }
    // Runs the loop until `count` more sounds have been logged.
    void untilSounds(int count)
    {
        // The guard caps a run at 1000 steps, so a stalled loop fails rather than hangs.
        const qsizetype target = m_logged + count;
        for (int guard = 0; m_logged < target && guard < 1000; ++guard)
            ASSERT_TRUE(step());
    }
    QStringList sounds() const { return log.filter(QRegularExpression(QStringLiteral("^(en|zh) "))); }
    QList<int> gaps() const
    {
        QList<int> found;
        for (const QString &line : log) {
            // Only 800 and 1300 ms waits count as gaps between items. This is exact for items
            // without a definition, whose only other wait is 600.
            if (line == QLatin1String("wait 800") || line == QLatin1String("wait 1300"))
                found.append(line.mid(5).toInt());
        }
        return found;
    }

    bool newSound() const { return m_player->played.size() > m_logged; }
    bool loopWaitPending() const
    {
        const QList<int> pending = scheduler.pending();
        // A loop wait is any pending delay other than kTick.
        return std::any_of(pending.begin(), pending.end(), [](int ms) { return ms != kTick; });
    }
    // English sounds carry their text in an "audio" query item and Chinese ones in "text". Full
    // decoding makes "break a leg" compare with its spaces.
    static QString soundText(const QUrl &url)
    {
        const QUrlQuery query(url);
        if (query.hasQueryItem(QStringLiteral("audio")))
            return QStringLiteral("en ") + query.queryItemValue(QStringLiteral("audio"), QUrl::FullyDecoded);
        return QStringLiteral("zh ") + query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
    }

    std::shared_ptr<FakeSpeech> m_speech = std::make_shared<FakeSpeech>();
    FakeAudioPlayer *m_player = nullptr;
    std::unique_ptr<TtsService> m_tts;
    ManualScheduler scheduler;
    std::unique_ptr<SleepPlayback> playback;
    QStringList log;
    qsizetype m_logged = 0;
};

struct SequenceCase
{
    const char *name;
    SleepItem item;
    QStringList expected;
};

// Prints only the case name, so gtest messages do not try to print a SleepItem.
void PrintTo(const SequenceCase &sequence, std::ostream *out)
{
    *out << sequence.name;
}

class SleepItemSequence : public SleepPlaybackTest, public ::testing::WithParamInterface<SequenceCase>
{
};

// Fifteen minutes of countdown. With one item, the sequence ends on the same item spoken again,
// and playedCount counts the one completed item.
TEST_P(SleepItemSequence, SpeaksAndWaitsInOrder)
{
    ASSERT_TRUE(playback->startSleepMode({GetParam().item}, true, 15));
    steps(int(GetParam().expected.size()));
    EXPECT_EQ(log, GetParam().expected);
    EXPECT_EQ(playback->playedCount(), 1);
}

// A word waits 600 ms before its definition and 800 ms twice after. Without a definition, both the
// zh sound and one 800 ms wait go. A slang row waits 500 ms, says the meaning, then waits 600 and
// 800 ms. Without a meaning, only its zh sound goes.
INSTANTIATE_TEST_SUITE_P(
    SleepPlayback, SleepItemSequence,
    ::testing::Values(SequenceCase{"WordWithDefinition",
                                   wordItem(QStringLiteral("heart"), QStringLiteral("[医] 心脏")),
                                   {"en heart", "wait 600", "zh 心脏", "wait 800", "wait 800", "en heart"}},
                      SequenceCase{"WordWithoutDefinition",
                                   wordItem(QStringLiteral("heart"), QString()),
                                   {"en heart", "wait 600", "wait 800", "en heart"}},
                      SequenceCase{
                          "SlangRow",
                          slangItem(QStringLiteral("break a leg"), QStringLiteral("祝你好运")),
                          {"en break a leg", "wait 500", "zh 祝你好运", "wait 600", "wait 800", "en break a leg"}},
                      SequenceCase{"SlangRowWithoutMeaning",
                                   slangItem(QStringLiteral("break a leg"), QString()),
                                   {"en break a leg", "wait 500", "wait 600", "wait 800", "en break a leg"}}),
    ParamName{});

// Three items and 13 sounds make 12 gaps: the first ten are 800 ms, then 1300 ms. After stop and a
// new start, the first gap is 800 ms again, so the count restarts with each run.
TEST_F(SleepPlaybackTest, TheGapGrowsAfterTenItemsAndShrinksInANewRun)
{
    const QList<SleepItem> items = words({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    ASSERT_TRUE(playback->startSleepMode(items, true, 15));
    untilSounds(13);
    EXPECT_EQ(gaps(), QList<int>({800, 800, 800, 800, 800, 800, 800, 800, 800, 800, 1300, 1300}));

    playback->stopSleepMode();
    log.clear();
    ASSERT_TRUE(playback->startSleepMode(items, true, 15));
    untilSounds(2);
    EXPECT_EQ(gaps(), QList<int>({800}));
}

// Seven sounds are a, b, c twice and then a again. playedCount 6 counts completed items, and the
// index is back at 0 for the seventh sound.
TEST_F(SleepPlaybackTest, AListOfThreeWrapsAroundInTheSameOrder)
{
    ASSERT_TRUE(
        playback->startSleepMode(words({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}), true, 15));
    untilSounds(7);
    EXPECT_EQ(sounds(), QStringList({"en a", "en b", "en c", "en a", "en b", "en c", "en a"}));
    EXPECT_EQ(playback->playedCount(), 6);
    EXPECT_EQ(playback->currentIndex(), 0);
}

// The pause stops the player (stops rises), yet the item still runs its 600 ms wait, its zh sound
// and both 800 ms waits. While paused, the loop keeps waiting 500 ms without starting "second".
// After resume, one more 500 ms wait, then "second".
TEST_F(SleepPlaybackTest, PausingCutsTheWordOffFinishesTheItemAndWaits)
{
    QList<SleepItem> items{wordItem(QStringLiteral("first"), QStringLiteral("第一")),
                           wordItem(QStringLiteral("second"), QStringLiteral("第二"))};
    ASSERT_TRUE(playback->startSleepMode(items, true, 15));
    ASSERT_TRUE(waitUntil([this] { return newSound(); }));
    log.append(soundText(m_player->played.at(m_logged++)));
    const int stopsBefore = m_player->stops;

    playback->pauseSleepMode();
    EXPECT_GT(m_player->stops, stopsBefore);
    EXPECT_TRUE(playback->isPaused());
    // The English sound ended with the pause; the item's other steps still run.
    steps(7);
    EXPECT_EQ(
        log,
        QStringList({"en first", "wait 600", "zh 第一", "wait 800", "wait 800", "wait 500", "wait 500", "wait 500"}));
    EXPECT_EQ(playback->playedCount(), 1);

    playback->resumeSleepMode();
    steps(2);
    EXPECT_EQ(log.mid(8), QStringList({"wait 500", "en second"}));
}

// Five minutes is 300 seconds. After 300 ticks the clock shows 00:00 and progress is 1, but the
// run is still playing and "已播 0 个" because "a" has not finished. The item ends and none follows.
// Only the next tick stops the run, emits stopped once and leaves no tick pending.
TEST_F(SleepPlaybackTest, TheCountdownEndsTheRunOneTickAfterZero)
{
    QSignalSpy stopped(playback.get(), &SleepPlayback::stopped);
    ASSERT_TRUE(playback->startSleepMode(words({QStringLiteral("a"), QStringLiteral("b")}), false, 5));
    EXPECT_EQ(playback->remainingSeconds(), 300);
    EXPECT_DOUBLE_EQ(playback->progress(), 0);
    ASSERT_TRUE(waitUntil([this] { return newSound(); }));
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(scheduler.fire(kTick));
    EXPECT_EQ(playback->statsLine(), QStringLiteral("已播 0 个 | 共 2 个 | 剩余00:00"));
    EXPECT_DOUBLE_EQ(playback->progress(), 1);
    EXPECT_TRUE(playback->isPlaying());

    // The item under way ends; no new item begins.
    while (step()) {
    }
    EXPECT_EQ(sounds(), QStringList({"en a"}));
    EXPECT_EQ(playback->playedCount(), 1);
    EXPECT_EQ(stopped.count(), 0);

    ASSERT_TRUE(scheduler.fire(kTick));
    EXPECT_FALSE(playback->isPlaying());
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(scheduler.pending(kTick), 0);
    EXPECT_FALSE(step());
    EXPECT_EQ(m_player->played.size(), 1);
}

// After stop and an immediate start, the old tick is still pending beside the new one, so two are
// queued. Firing both lowers the clock by one second only, to 899. Three sounds, a b c, end two
// items, so playedCount is 2.
TEST_F(SleepPlaybackTest, StopAndAnImmediateStartRunOneLoop)
{
    const QList<SleepItem> items = words({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    ASSERT_TRUE(playback->startSleepMode(items, false, 15));
    untilSounds(2);
    ASSERT_EQ(playback->playedCount(), 1);

    playback->stopSleepMode();
    ASSERT_TRUE(playback->startSleepMode(items, false, 15));
    EXPECT_EQ(playback->statsLine(), QStringLiteral("已播 0 个 | 共 3 个 | 剩余15:00"));
    EXPECT_EQ(scheduler.pending(kTick), 2); // the old tick does nothing when it fires
    log.clear();
    untilSounds(3);
    EXPECT_EQ(sounds(), QStringList({"en a", "en b", "en c"}));
    EXPECT_EQ(playback->playedCount(), 2);
    // Only one loop is waiting at any time.
    EXPECT_LE(int(scheduler.pending().size()) - scheduler.pending(kTick), 1);

    ASSERT_TRUE(scheduler.fire(kTick));
    ASSERT_TRUE(scheduler.fire(kTick));
    EXPECT_EQ(playback->remainingSeconds(), 899);
}

// Destroying the playback mid-sound stops the player. Queued events and leftover waits run
// afterwards start no second sound.
TEST_F(SleepPlaybackTest, NothingSpeaksAfterThePlaybackIsGone)
{
    ASSERT_TRUE(playback->startSleepMode({wordItem(QStringLiteral("a"), QStringLiteral("一"))}, true, 15));
    ASSERT_TRUE(waitUntil([this] { return newSound(); }));
    const int stopsBefore = m_player->stops;
    playback.reset();
    EXPECT_GT(m_player->stops, stopsBefore);
    processQueuedEvents();
    while (scheduler.fireOldestExcept(kTick) != 0) {
    }
    EXPECT_EQ(m_player->played.size(), 1);
}

// Both the audio URL and the en-US system voice fail, so the run halts while isPlaying stays true.
// Ticks fired while halted leave 900 seconds, no loop wait is left, and pause is ignored. A retry
// speaks "a" again and the next tick gives 899. Stopping clears the halt.
TEST_F(SleepPlaybackTest, FailedSpeechHaltsReadingAndTheCountdownVisiblyUntilARetry)
{
    // No word audio and no system voice for English: nothing can speak.
    m_player->failOnPlay = QStringLiteral("host not found");
    m_speech->refuseLanguage(QStringLiteral("en-US"));
    QSignalSpy changed(playback.get(), &SleepPlayback::changed);
    ASSERT_TRUE(playback->startSleepMode(words({QStringLiteral("a"), QStringLiteral("b")}), false, 15));
    ASSERT_TRUE(waitUntil([this] { return playback->isHalted(); }));
    EXPECT_TRUE(playback->isPlaying());
    EXPECT_FALSE(playback->speechError().isEmpty());
    // At least two changes, because both the start and the halt must be announced.
    EXPECT_GE(changed.count(), 2);
    // The engine's own words, told in Chinese.
    EXPECT_EQ(SleepText::speechUnavailable(playback->speechError()),
              QStringLiteral("朗读不可用：系统语音没有这种语言的声音（no system voice for en-US）"))
        << playback->speechError().toStdString();

    // The countdown does not run down a silence, and no loop step is left.
    while (scheduler.fire(kTick)) {
    }
    EXPECT_EQ(playback->remainingSeconds(), 900);
    EXPECT_FALSE(loopWaitPending());
    EXPECT_EQ(playback->playedCount(), 0);
    // Pausing a halted run changes nothing.
    playback->pauseSleepMode();
    EXPECT_FALSE(playback->isPaused());

    // Once speech works again, a retry reads the item that failed and the
    // countdown goes on.
    m_player->failOnPlay.clear();
    const qsizetype before = m_player->played.size();
    playback->retryReading();
    EXPECT_FALSE(playback->isHalted());
    ASSERT_TRUE(waitUntil([this, before] { return m_player->played.size() > before; }));
    EXPECT_EQ(soundText(m_player->played.last()), QStringLiteral("en a"));
    ASSERT_TRUE(scheduler.fire(kTick));
    EXPECT_EQ(playback->remainingSeconds(), 899);

    playback->stopSleepMode();
    EXPECT_FALSE(playback->isHalted());
}

// Known reasons map to fixed causes: "did not start in time" becomes 没有响应, and "no voice" or "no
// system voice for" becomes 没有这种语言的声音. Any other reason becomes 出错 with the raw text in brackets.
// An empty reason becomes 未知原因 with no brackets.
TEST(SleepTextSpeech, NamesTheReasonInWordsTheLearnerReads)
{
    EXPECT_EQ(SleepText::speechUnavailable(QStringLiteral("system speech did not start in time")),
              QStringLiteral("朗读不可用：系统语音没有响应（system speech did not start in time）"));
    EXPECT_EQ(SleepText::speechUnavailable(QStringLiteral("no voice for en-US")),
              QStringLiteral("朗读不可用：系统语音没有这种语言的声音（no voice for en-US）"));
    EXPECT_EQ(SleepText::speechUnavailable(QStringLiteral("no system voice for en-US")),
              QStringLiteral("朗读不可用：系统语音没有这种语言的声音（no system voice for en-US）"));
    // Words no one has taught it still come after a cause in Chinese, never bare.
    EXPECT_EQ(SleepText::speechUnavailable(QStringLiteral("engine crashed")),
              QStringLiteral("朗读不可用：系统语音出错（engine crashed）"));
    EXPECT_EQ(SleepText::speechUnavailable(QString()), QStringLiteral("朗读不可用：未知原因"));
}

// Without the media module no check of system speech helps: the reason is
// said in Chinese and the advice is to reinstall.
TEST(SleepTextSpeech, AMissingMediaModuleIsNamedWithAdviceThatFits)
{
    // The media module's own text gets a message with no raw reason appended. Its advice says to
    // reinstall instead of checking system speech.
    const QString reason = MediaModule::missingText();
    EXPECT_EQ(SleepText::speechUnavailable(reason), QStringLiteral("朗读不可用：此安装缺少媒体组件"));
    EXPECT_FALSE(SleepText::speechAdvice(reason).contains(QStringLiteral("检查系统语音")));
    EXPECT_TRUE(SleepText::speechAdvice(reason).contains(QStringLiteral("重新安装")));
    EXPECT_TRUE(SleepText::speechAdvice(QStringLiteral("system speech did not start in time"))
                    .contains(QStringLiteral("检查系统语音")));
}

// An empty list returns false and schedules nothing, not even the countdown tick.
TEST_F(SleepPlaybackTest, AnEmptyListDoesNotStart)
{
    EXPECT_FALSE(playback->startSleepMode({}, false, 15));
    EXPECT_FALSE(playback->isPlaying());
    EXPECT_TRUE(scheduler.pending().isEmpty());
}

} // namespace
