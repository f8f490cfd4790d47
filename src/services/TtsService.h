#pragma once

#include "services/SpeechEngine.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class AudioPlayer;
class QNetworkAccessManager;
class TtsWait;

// The one pronunciation service: English from recorded word audio, Chinese
// from an online speech service, Russian from a local speech server, each
// falling back to system speech in its language.
//
// Every speak call returns a future that finishes when its sound has ended,
// when its wait limit has passed, or when stop() is called. Callers that read
// items one after another wait on it; speaker buttons just fire and forget.
// A system-speech failure (no voice for the language, engine refused the
// text) finishes the future with an exception; nothing else does.
//
// System speech runs on a thread of its own (SpeechEngineThread), so a stuck
// platform engine never freezes the window or the exit; a text it does not
// take within its deadlines fails the call like an engine that refused it.
//
// One player and one engine serve the whole process, so each playback cuts
// off the one before it. A new call replaces the pending wait of its kind
// without completing the old one: an older call already waiting then ends at
// its own limit.
class TtsService : public QObject
{
    Q_OBJECT
public:
    // How long each call waits; a limit that passes just ends the wait and
    // never triggers a fallback.
    struct Limits
    {
        std::chrono::milliseconds englishPlayback{4000};
        std::chrono::milliseconds chinesePlayback{8000};
        std::chrono::milliseconds russianReply{5000};
        std::chrono::milliseconds russianPlayback{6000};
        std::chrono::milliseconds systemSpeech{6000};
    };
    struct Options
    {
        Limits limits;
        // The local Russian speech server (plain HTTP on loopback).
        QUrl russianServer{QStringLiteral("http://127.0.0.1:8765")};
        // Larger Russian replies are refused and system speech is used.
        qint64 maxRussianAudioBytes = 5 * 1024 * 1024;
        // How long system speech may take to start, and to take each text.
        SpeechEngineThread::Deadlines speechDeadlines;
    };

    // `makeEngine` runs on the speech thread, which starts when the service
    // first falls back to system speech; init() only records the settings.
    TtsService(std::unique_ptr<AudioPlayer> player, SpeechEngineThread::Factory makeEngine, const Options &options,
               QObject *parent = nullptr);
    ~TtsService() override;

    // The process-wide instance on the platform's player and speech engine,
    // created on first use.
    static TtsService &instance();
    // Makes `service` (not owned) the process-wide instance, so tests of the
    // pages that speak can pass one on fakes; nullptr goes back to the real one.
    static void setInstance(TtsService *service);
    // Ends the process-wide instance made by instance(), which tells its
    // system speech thread to go (see SpeechEngineThread::runningThreads()).
    // For the end of main, once nothing speaks any more.
    static void endInstance();

    // Applies rate 0.45, volume 0.9 and pitch 1.0 (see SpeechEngine for the
    // scale) and starts listening for completion; runs once. Until it has
    // run, every call lasts until its wait limit or stop().
    void init();
    bool isInitialised() const { return m_initialised; }

    QFuture<void> speakEnglish(const QString &text, bool usAccent = true);
    QFuture<void> speak(const QString &text, bool usAccent = true);
    QFuture<void> speakChinese(const QString &text);
    QFuture<void> speakRussian(const QString &text);
    // Silences the engine and the player and releases the calls waiting on
    // the current waits.
    void stop();

    // Cleans English text for the word-audio service: drops bracketed notes
    // and everything but ASCII letters, digits, apostrophes and hyphens; text
    // with nothing left comes back with only its brackets blanked.
    static QString sanitizeTtsText(const QString &text);

    static QUrl englishAudioUrl(const QString &host, const QString &text, bool usAccent);
    static QUrl chineseSpeechUrl(const QString &host, const QString &text);
    static QUrl russianSpeechUrl(const QUrl &server, const QString &text);
    // Where the Russian audio for `text` is kept: the same file for the same
    // text, in a folder only this user can open.
    static QString russianAudioPath(const QString &text);

private:
    enum class Outcome { Completed, Failed, TimedOut };
    using Done = std::function<void(const QString &error)>;
    using WaitDone = std::function<void(Outcome outcome, const QString &error)>;

    QFuture<void> runCall(const std::function<void(QObject *call, const Done &done)> &body);
    void waitFor(const std::shared_ptr<TtsWait> &wait, std::chrono::milliseconds limit, QObject *call,
                 const WaitDone &done);
    void playAndWait(const QUrl &source, std::chrono::milliseconds limit, QObject *call, const WaitDone &done);
    void speakWithSystemTts(const QString &text, const QString &languageTag, QObject *call, const Done &done);
    void speakWithBaiduTts(const QString &text, QObject *call, const WaitDone &done);
    void fetchRussianAudio(const QString &text, QObject *call,
                           const std::function<void(const QByteArray &body, const QString &error)> &done);

    void onPlayerFinished();
    void onPlayerFailed(const QString &message);
    void onEngineFinished();
    void onEngineFailed(const QString &message);

    std::unique_ptr<AudioPlayer> m_player;
    std::unique_ptr<SpeechEngineThread> m_speech;
    std::unique_ptr<QNetworkAccessManager> m_network;
    Options m_options;
    std::shared_ptr<TtsWait> m_pendingSpeech;
    std::shared_ptr<TtsWait> m_pendingAudio;
    bool m_initialised = false;
    // Parent of the running calls (their timers and connections); declared
    // last so it goes first, before the player, engine and network it uses.
    std::unique_ptr<QObject> m_calls;
};
