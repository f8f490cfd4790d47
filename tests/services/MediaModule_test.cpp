/*
 * Tests how the app finds, checks and loads its separately built media library, and how audio,
 * video, speech and sign-in behave when that library is absent, damaged or foreign. MediaModule
 * holds global state. lookIn points it at a directory, check inspects the file without loading it,
 * factory loads on first call and caches the outcome, status reports that outcome, and use
 * installs a factory directly. Each fixture points the module somewhere first. TearDown drains
 * queued events and puts back the linked-in QtMedia factory, so no test inherits another's module.
 * Failures caused by a missing module arrive later through the event loop, so tests check that
 * nothing came during the call and then wait for it.
 */
#include "services/MediaModule.h"
#include "services/QqConnectService.h"
#include "services/QtAudioPlayer.h"
#include "services/QtSpeechEngine.h"
#include "services/QtVideoPlayer.h"
#include "services/media/QtMedia.h"
#include "support/ConsoleLog.h"
#include "support/FakeUrlOpener.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// The one failure text every adapter reports for an absent or unusable module; tests compare with
// it to tell that case apart from a real playback error.
const QString missing = MediaModule::missingText();

// Each test looks for the module itself; the others get the linked-in parts back.
class MediaModuleTest : public ::testing::Test
{
protected:
    // Events are drained before the factory is restored, so notices queued by this test's failed
    // look land during this test and not in the next one's spies.
    void TearDown() override
    {
        // What a failed look told the notices is delivered here, not in a later test.
        processQueuedEvents();
        MediaModule::use(&QtMedia::factory());
    }

    // No module where the app looks.
    void withoutModule() { MediaModule::lookIn(empty.path()); }

    // A fresh, empty directory for each test, removed with the fixture; it is where withoutModule
    // points the module.
    QTemporaryDir empty;
};

TEST_F(MediaModuleTest, MissingModuleSaysSoOnceAndGivesNothing)
{
    withoutModule();
    // Created after the look is set up, so it captures only what the factory calls below log.
    ConsoleLog log;
    EXPECT_EQ(MediaModule::factory(), nullptr);
    // The second call must answer from the cached outcome without looking again, which keeps the
    // count at one.
    EXPECT_EQ(MediaModule::factory(), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("media: no media module in")), 1) << log.lines().join(u'\n').toStdString();
}

TEST_F(MediaModuleTest, AudioWithoutModuleFailsAfterPlayReturns)
{
    withoutModule();
    QtAudioPlayer player;
    QSignalSpy failed(&player, &AudioPlayer::failed);
    QSignalSpy finished(&player, &AudioPlayer::finished);
    // The failure is queued rather than emitted inside play().
    player.play(QUrl(QStringLiteral("https://example.invalid/word.mp3")));
    // Not from within play(): its caller has not set up its wait yet.
    EXPECT_EQ(failed.count(), 0);
    // The queued failure must arrive exactly once.
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    EXPECT_EQ(failed.first().first().toString(), missing);
    // A failed play emits failed and never finished.
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(MediaModuleTest, AudioWithoutModuleReportsNothingForAStoppedPlay)
{
    withoutModule();
    QtAudioPlayer player;
    QSignalSpy failed(&player, &AudioPlayer::failed);
    player.play(QUrl(QStringLiteral("https://example.invalid/first.mp3")));
    // The stop must cancel the failure already queued for the first play, so only the second play
    // reports.
    player.stop();
    player.play(QUrl(QStringLiteral("https://example.invalid/second.mp3")));
    ASSERT_TRUE(waitUntil([&] { return failed.count() >= 1; }));
    // One more pass through the event loop gives any later-queued failure the chance to arrive
    // before counting.
    QCoreApplication::processEvents();
    // The first play's failure was queued before the second's, and was dropped.
    EXPECT_EQ(failed.count(), 1);
}

TEST_F(MediaModuleTest, VideoWithoutModuleFailsToLoadAndPlaysNothing)
{
    withoutModule();
    QtVideoPlayer player;
    QSignalSpy failed(&player, &VideoPlayer::failed);
    QSignalSpy ready(&player, &VideoPlayer::ready);
    // load fails the same way as audio play: queued, not immediate.
    player.load(QUrl(QStringLiteral("https://example.invalid/clip.mp4")));
    EXPECT_EQ(failed.count(), 0);
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    EXPECT_EQ(failed.first().first().toString(), missing);
    // After a failed load, play and pause must do nothing, and the getters must show an
    // uninitialized player at position 0 with a null frame.
    player.play();
    player.pause();
    EXPECT_FALSE(player.isInitialized());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.positionMs(), 0);
    EXPECT_TRUE(player.currentFrame().isNull());
    EXPECT_EQ(ready.count(), 0);
}

TEST_F(MediaModuleTest, SpeechWithoutModuleIsUnavailableAndAnswersEveryText)
{
    withoutModule();
    // Constructing the engine directly throws; SpeechEngineThread must turn that into an error
    // answer for each speak.
    EXPECT_THROW(QtSpeechEngine engine, std::runtime_error);

    ConsoleLog log;
    SpeechEngineThread speech([] { return std::make_unique<QtSpeechEngine>(); }, SpeechEngineThread::Deadlines{});
    QObject context;
    std::optional<QString> first;
    std::optional<QString> second;
    // The callback receives the error text for this speak request.
    speech.speak(QStringLiteral("en-US"), QStringLiteral("apple"), &context,
                 [&](const QString &error) { first = error; });
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
    EXPECT_EQ(*first, missing);
    // Refused at once from then on, still answered after speak() returns.
    speech.speak(QStringLiteral("en-US"), QStringLiteral("pear"), &context,
                 [&](const QString &error) { second = error; });
    // Even the immediate refusal must not run the callback before speak() returns.
    EXPECT_FALSE(second.has_value());
    ASSERT_TRUE(waitUntil([&] { return second.has_value(); }));
    EXPECT_EQ(*second, missing);
    // The thread logs the refusal with its own prefix followed by the missing-module text.
    EXPECT_TRUE(log.contains(QStringLiteral("tts: no system speech: ") + missing));
}

TEST_F(MediaModuleTest, QqSignInWithoutModuleFailsWithoutListening)
{
    withoutModule();
    FakeUrlOpener opener;
    QqConnectService service(&opener);
    // Without a module, login hands back an already finished future that holds a QqLoginError. It
    // never starts listening and never asks the opener to open anything.
    QFuture<QJsonObject> result = service.login();
    ASSERT_TRUE(result.isFinished());
    EXPECT_THROW(result.waitForFinished(), QqLoginError);
    EXPECT_FALSE(service.isListening());
    EXPECT_TRUE(opener.opened.isEmpty());
}

// What the adapters hand the module, and what they make of its answers.
struct Calls
{
    // Each backend call in order, plus the most recently made audio and speech backends, so tests
    // can fire their callbacks.
    QStringList log;
    MediaBackends::Audio *audio = nullptr;
    MediaBackends::Speech *speech = nullptr;
};
// A global because the factory's lambdas capture nothing; MediaAdapterTest resets it in SetUp.
Calls s_calls;

class RecordingAudio : public MediaBackends::Audio
{
public:
    RecordingAudio() { s_calls.audio = this; }
    void play(const QUrl &source) override { s_calls.log << QStringLiteral("play ") + source.toString(); }
    void stop() override { s_calls.log << QStringLiteral("stop"); }
};

class RecordingSpeech : public MediaBackends::Speech
{
public:
    RecordingSpeech() { s_calls.speech = this; }
    void setRate(double rate) override { s_calls.log << QStringLiteral("rate %1").arg(rate); }
    void setVolume(double volume) override { s_calls.log << QStringLiteral("volume %1").arg(volume); }
    void setPitch(double pitch) override { s_calls.log << QStringLiteral("pitch %1").arg(pitch); }
    bool setLanguage(const QString &tag) override
    {
        s_calls.log << QStringLiteral("language ") + tag;
        // Rejects exactly the tag "xx", so a test can see a false return pass through the adapter.
        return tag != QLatin1String("xx");
    }
    bool speak(const QString &text) override
    {
        s_calls.log << QStringLiteral("speak ") + text;
        return true;
    }
    void stop() override { s_calls.log << QStringLiteral("stop"); }
    // A fixed message, so the test can check that the adapter's errorString comes from the
    // backend.
    QString errorString() const override { return QStringLiteral("no voice"); }
};

// The video and web-server makers return null, so only the audio and speech adapters can be
// exercised with this factory.
const MediaBackends::Factory recording{
    []() -> std::unique_ptr<MediaBackends::Audio> { return std::make_unique<RecordingAudio>(); },
    []() -> std::unique_ptr<MediaBackends::Speech> { return std::make_unique<RecordingSpeech>(); },
    []() -> std::unique_ptr<MediaBackends::Video> { return nullptr; },
    []() -> std::unique_ptr<MediaBackends::WebServer> { return nullptr; }};

class MediaAdapterTest : public MediaModuleTest
{
protected:
    void SetUp() override
    {
        s_calls = {};
        // Installs the recording factory directly, with no file lookup or loading.
        MediaModule::use(&recording);
    }
};

TEST_F(MediaAdapterTest, AudioPlayerPlaysThroughTheModuleAndRelaysItsAnswers)
{
    QtAudioPlayer player;
    QSignalSpy failed(&player, &AudioPlayer::failed);
    QSignalSpy finished(&player, &AudioPlayer::finished);
    // Nothing is made before the first play.
    EXPECT_EQ(s_calls.audio, nullptr);
    player.play(QUrl(QStringLiteral("https://example.invalid/a.mp3")));
    ASSERT_NE(s_calls.audio, nullptr);
    // The backend's callbacks become player signals at once; the counts below are checked without
    // waiting.
    s_calls.audio->onFinished();
    s_calls.audio->onFailed(QStringLiteral("decoder error"));
    player.stop();
    // Only play and stop reach the log; the callbacks are not recorded.
    EXPECT_EQ(s_calls.log, QStringList({QStringLiteral("play https://example.invalid/a.mp3"), QStringLiteral("stop")}));
    EXPECT_EQ(finished.count(), 1);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().first().toString(), QStringLiteral("decoder error"));
}

TEST_F(MediaAdapterTest, SpeechEngineSpeaksThroughTheModuleInQtsScale)
{
    QtSpeechEngine engine;
    ASSERT_NE(s_calls.speech, nullptr);
    QSignalSpy started(&engine, &SpeechEngine::started);
    QSignalSpy finished(&engine, &SpeechEngine::finished);
    QSignalSpy failed(&engine, &SpeechEngine::failed);
    // The rate is converted by toQtRate and the volume passes unchanged; a pitch of 2.0 reaches
    // the backend as 1, as the log below shows.
    engine.setRate(0.45);
    engine.setVolume(0.9);
    engine.setPitch(2.0);
    EXPECT_TRUE(engine.setLanguage(QStringLiteral("en-US")));
    EXPECT_TRUE(engine.speak(QStringLiteral("apple")));
    // The backend's false and its error text are both passed through unchanged.
    EXPECT_FALSE(engine.setLanguage(QStringLiteral("xx")));
    EXPECT_EQ(engine.errorString(), QStringLiteral("no voice"));
    engine.stop();
    EXPECT_EQ(s_calls.log,
              QStringList({QStringLiteral("rate %1").arg(QtSpeechEngine::toQtRate(0.45)), QStringLiteral("volume 0.9"),
                           QStringLiteral("pitch 1"), QStringLiteral("language en-US"), QStringLiteral("speak apple"),
                           QStringLiteral("language xx"), QStringLiteral("stop")}));
    // Each backend callback must turn into exactly one engine signal, with the failure text kept.
    s_calls.speech->onStarted();
    s_calls.speech->onFinished();
    s_calls.speech->onFailed(QStringLiteral("gone"));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().first().toString(), QStringLiteral("gone"));
}

// The built module, loaded the way the app loads it.
class BuiltMediaModuleTest : public MediaModuleTest
{
protected:
    // The directory of the built library, defined at compile time.
    void SetUp() override { MediaModule::lookIn(QStringLiteral(KORVANE_MEDIA_MODULE_DIR)); }
};

TEST_F(BuiltMediaModuleTest, LoadsOnFirstUseAndSaysSo)
{
    ConsoleLog log;
    // The first factory call loads the library and logs "media: loaded" once.
    const MediaBackends::Factory *factory = MediaModule::factory();
    ASSERT_NE(factory, nullptr) << log.lines().join(u'\n').toStdString();
    // The loaded factory is not the linked-in one, and it supplies all four makers.
    EXPECT_NE(factory, &QtMedia::factory());
    EXPECT_TRUE(factory->audio && factory->speech && factory->video && factory->webServer);
    EXPECT_EQ(log.count(QStringLiteral("media: loaded")), 1);
    // A second call returns the same pointer and logs nothing new.
    EXPECT_EQ(MediaModule::factory(), factory);
    EXPECT_EQ(log.count(QStringLiteral("media: loaded")), 1);
}

TEST_F(BuiltMediaModuleTest, RefusesToServeAnotherBuild)
{
    // QLibrary adds the platform's library suffix to the base name.
    QLibrary library(QDir(QStringLiteral(KORVANE_MEDIA_MODULE_DIR)).filePath(QStringLiteral("korvane_media")));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    // The entry point takes an interface version and returns a factory only when it matches;
    // asking for version + 1 gets null.
    const auto entry = reinterpret_cast<KorvaneMediaEntry>(library.resolve("korvane_media_factory"));
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry(MediaBackends::version), nullptr);
    EXPECT_EQ(entry(MediaBackends::version + 1), nullptr);
}

TEST_F(BuiltMediaModuleTest, AudioPlaysThroughTheModule)
{
    QTemporaryDir dir;
    QtAudioPlayer player;
    QSignalSpy failed(&player, &AudioPlayer::failed);
    QSignalSpy finished(&player, &AudioPlayer::finished);
    // A file that is not there: Qt Multimedia itself reports it.
    player.play(QUrl::fromLocalFile(QDir(dir.path()).filePath(QStringLiteral("gone.mp3"))));
    // Waits up to 10000 ms, for either outcome, so a wrong finish is caught too.
    ASSERT_TRUE(waitUntil([&] { return failed.count() + finished.count() > 0; }, 10000));
    ASSERT_GE(failed.count(), 1);
    // Every failure emitted is checked, not just the first.
    for (const QList<QVariant> &signal : std::as_const(failed))
        EXPECT_NE(signal.first().toString(), missing);
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(BuiltMediaModuleTest, VideoLoadsThroughTheModule)
{
    QTemporaryDir dir;
    QtVideoPlayer player;
    QSignalSpy failed(&player, &VideoPlayer::failed);
    player.load(QUrl::fromLocalFile(QDir(dir.path()).filePath(QStringLiteral("gone.mp4"))));
    ASSERT_TRUE(waitUntil([&] { return failed.count() > 0; }, 10000));
    EXPECT_NE(failed.first().first().toString(), missing);
    EXPECT_FALSE(player.isInitialized());
}

} // namespace

namespace {

// Returns an empty array when the built file cannot be opened; placeModule takes that to mean the
// case cannot be set up.
QByteArray builtModuleBytes()
{
    QFile built(MediaModule::filePath(QStringLiteral(KORVANE_MEDIA_MODULE_DIR)));
    return built.open(QIODevice::ReadOnly) ? built.readAll() : QByteArray();
}

// A small library of somebody else's, to stand where the module should.
QString foreignLibrary()
{
    // Looks in a fixed list of usual zlib locations and takes the first that exists; returns empty
    // when none does.
    for (const char *path : {"/lib/x86_64-linux-gnu/libz.so.1", "/usr/lib/x86_64-linux-gnu/libz.so.1",
                             "/lib64/libz.so.1", "/usr/lib64/libz.so.1", "/usr/lib/libz.so.1"}) {
        if (QFileInfo::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    }
    return {};
}

// What can stand where the module should, and what becomes of it.
struct DamagedModuleCase
{
    const char *name;
    // Bytes of the built module to keep; -1: a foreign library, -2: plain text.
    qsizetype keep;
};

// -3 keeps every byte but the last (built.size() - 1). Cases with 0 and more write that many
// leading bytes, so "Empty" leaves a zero-length file.
const DamagedModuleCase damagedModuleCases[] = {
    {"CutAt20000Bytes", 20000},   {"CutAt1000Bytes", 1000}, {"CutInsideTheHeader", 40}, {"Empty", 0},
    {"CutBeforeItsLastByte", -3}, {"ForeignLibrary", -1},   {"PlainText", -2},
};

class DamagedMediaModuleTest : public MediaModuleTest, public ::testing::WithParamInterface<DamagedModuleCase>
{
protected:
    // Puts the case's file where the module should be; false when it cannot.
    bool placeModule()
    {
        const QByteArray built = builtModuleBytes();
        // Every case, even the ones that copy a foreign library or write text, needs the built
        // module to exist.
        if (built.isEmpty())
            return false;
        const qsizetype keep = GetParam().keep;
        const QString target = MediaModule::filePath(dir.path());
        // Fails when no foreign library is found or when the copy fails, for example because the
        // target already exists.
        if (keep == -1) {
            const QString foreign = foreignLibrary();
            return !foreign.isEmpty() && QFile::copy(foreign, target);
        }
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // For example, keep 40 writes the first 40 bytes, which is too short to hold a whole
        // header.
        if (keep == -2)
            file.write("this is not a library\n");
        else
            file.write(built.left(keep == -3 ? built.size() - 1 : keep));
        return true;
    }

    // Per-test directory that receives the damaged file under the module's own file name.
    QTemporaryDir dir;
};

} // namespace

// A damaged module is refused before the loader maps it (a file cut short
// crashes the process on first touch), with the same line as a foreign one,
// and everything that needs it fails the way a missing module does.
TEST_P(DamagedMediaModuleTest, IsRefusedWithoutLoadingLikeAForeignModule)
{
    // Fails the case outright when the built module or a foreign library is not available.
    ASSERT_TRUE(placeModule());
    MediaModule::lookIn(dir.path());
    ConsoleLog log;
    // As the first sound finds it.
    EXPECT_EQ(MediaModule::factory(), nullptr);
    EXPECT_EQ(MediaModule::factory(), nullptr);
    EXPECT_EQ(MediaModule::status(), MediaModule::Status::Unusable);
    EXPECT_EQ(MediaModule::check(), MediaModule::Status::Unusable);
    EXPECT_EQ(log.count(QStringLiteral("is not this build's media module; sound, system speech, video and QQ sign-in "
                                       "are off")),
              1)
        << log.lines().join(u'\n').toStdString();

    // Speech, sound and video all fail as they do without a module.
    SpeechEngineThread speech([] { return std::make_unique<QtSpeechEngine>(); }, SpeechEngineThread::Deadlines{});
    QObject context;
    std::optional<QString> answer;
    // Speech and then audio both report the missing-module text, as if there were no file.
    speech.speak(QStringLiteral("en-US"), QStringLiteral("apple"), &context,
                 [&](const QString &error) { answer = error; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, missing);
    QtAudioPlayer player;
    QSignalSpy failed(&player, &AudioPlayer::failed);
    player.play(QUrl(QStringLiteral("https://example.invalid/word.mp3")));
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    EXPECT_EQ(failed.first().first().toString(), missing);
}

// One instance of each test for every case in damagedModuleCases.
INSTANTIATE_TEST_SUITE_P(Files, DamagedMediaModuleTest, ::testing::ValuesIn(damagedModuleCases), ParamName());

TEST_F(BuiltMediaModuleTest, TheBuiltModuleIsWholeAndACutCopyIsNot)
{
    const QByteArray built = builtModuleBytes();
    // The built file must be longer than 20000 bytes, so that its first 20000 bytes really are a
    // cut copy.
    ASSERT_GT(built.size(), 20000);
    QString why;
    // why receives the reason whenever the answer is false; here it is streamed only if the whole
    // module is refused.
    EXPECT_TRUE(MediaModule::isWholeLibrary(MediaModule::filePath(QStringLiteral(KORVANE_MEDIA_MODULE_DIR)), &why))
        << why.toStdString();
    QTemporaryDir dir;
    const QString cut = QDir(dir.path()).filePath(QStringLiteral("cut.so"));
    QFile file(cut);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(built.left(20000));
    file.close();
    EXPECT_FALSE(MediaModule::isWholeLibrary(cut, &why));
    // The reason names something that points past the end of the file.
    EXPECT_TRUE(why.contains(QStringLiteral("past the end of the file"))) << why.toStdString();
    // A file that does not exist is not whole either.
    EXPECT_FALSE(MediaModule::isWholeLibrary(QDir(dir.path()).filePath(QStringLiteral("none.so")), &why));
}

// The start's look at the file finds a missing module without loading anything.
TEST_F(MediaModuleTest, TheCheckFindsAMissingModuleOnceAndFactoryAgrees)
{
    withoutModule();
    ConsoleLog log;
    // Before any look the status is Unknown. The check finds Missing without loading anything, the
    // factory afterward agrees without logging again, and a repeated check stays Missing.
    EXPECT_EQ(MediaModule::status(), MediaModule::Status::Unknown);
    EXPECT_EQ(MediaModule::check(), MediaModule::Status::Missing);
    EXPECT_EQ(MediaModule::factory(), nullptr);
    EXPECT_EQ(MediaModule::check(), MediaModule::Status::Missing);
    EXPECT_EQ(log.count(QStringLiteral("media: no media module in")), 1);
    EXPECT_TRUE(MediaModule::isMissingText(missing));
    EXPECT_EQ(MediaModule::learnerReason(MediaModule::status()), QStringLiteral("此安装缺少媒体组件"));
}

TEST_F(BuiltMediaModuleTest, TheCheckLeavesAWholeModuleForLoading)
{
    // The check returns Unknown for a whole file and leaves loading to the factory, which then
    // sets Loaded.
    EXPECT_EQ(MediaModule::check(), MediaModule::Status::Unknown);
    EXPECT_NE(MediaModule::factory(), nullptr);
    EXPECT_EQ(MediaModule::status(), MediaModule::Status::Loaded);
}

// The start's look finds each of them too, without handing anything to the loader.
TEST_P(DamagedMediaModuleTest, TheCheckRefusesItWithoutLoading)
{
    ASSERT_TRUE(placeModule());
    MediaModule::lookIn(dir.path());
    ConsoleLog log;
    // The check alone finds the file unusable. The later factory call returns null without a
    // second refusal line, and nothing is loaded.
    EXPECT_EQ(MediaModule::check(), MediaModule::Status::Unusable);
    EXPECT_EQ(MediaModule::factory(), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("is not this build's media module")), 1)
        << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(log.count(QStringLiteral("media: loaded")), 0);
}
