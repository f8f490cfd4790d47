#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QTcpServer;

// What the media module (korvane_media, loaded at run time by MediaModule)
// gives the app: the sound player, system speech, the video player and the
// sign-in callback's web server, on Qt Multimedia, Qt TextToSpeech and Qt
// HttpServer. Those libraries and the sound system's libraries behind them
// are loaded only when one of these is first needed, not at every start.
//
// The app and the module share only this header: plain interfaces with
// callbacks, no QObject, so neither side needs the other's meta-objects.
// Every object is used on the thread that made it, and its callbacks come on
// that thread.
namespace MediaBackends {

// Raised whenever anything below changes: the app refuses a module of
// another build.
inline constexpr int version = 1;

class Audio
{
public:
    virtual ~Audio() = default;
    // Starts `source` (an http(s) or file URL) from its beginning, cutting
    // off whatever was playing.
    virtual void play(const QUrl &source) = 0;
    virtual void stop() = 0;

    std::function<void()> onFinished;
    std::function<void(const QString &message)> onFailed;
};

// Settings are in Qt TextToSpeech's scale: rate and pitch -1..1 (0 normal),
// volume 0..1.
class Speech
{
public:
    virtual ~Speech() = default;
    virtual void setRate(double rate) = 0;
    virtual void setVolume(double volume) = 0;
    virtual void setPitch(double pitch) = 0;
    // False when there is no voice for the BCP 47 tag (errorString() says why).
    virtual bool setLanguage(const QString &tag) = 0;
    // False when the engine refuses the text (errorString() says why).
    virtual bool speak(const QString &text) = 0;
    virtual void stop() = 0;
    virtual QString errorString() const = 0;

    std::function<void()> onStarted;
    std::function<void()> onFinished;
    std::function<void(const QString &message)> onFailed;
};

// The words system speech gives in errorString(); the app reads them back
// to tell the learner the cause in Chinese.
inline const QString noVoicePrefix = QStringLiteral("no system voice for ");
inline QString noVoiceFor(const QString &tag)
{
    return noVoicePrefix + tag;
}
inline const QString speechEngineUnavailable = QStringLiteral("the speech engine is not available");
// The engine could not reach the system's speech service (speech-dispatcher
// not running, or SPEECHD_ADDRESS pointing nowhere); the service's own
// words follow after ": ".
inline const QString speechServiceUnreachable = QStringLiteral("the system speech service cannot be reached");

class Video
{
public:
    virtual ~Video() = default;
    virtual void load(const QUrl &source) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
    virtual qint64 positionMs() const = 0;
    // Null before the first frame.
    virtual QImage currentFrame() const = 0;

    // The video loaded and can play.
    std::function<void()> onReady;
    std::function<void(const QString &message)> onFailed;
    // The playing state or the position changed.
    std::function<void()> onChanged;
    std::function<void()> onFrame;
};

// A web server on a listening socket, answering every request through one
// handler.
class WebServer
{
public:
    struct Request
    {
        QUrl url;
        // The Host header as sent; empty when there was none.
        QByteArray host;
    };
    struct Reply
    {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
        // Run once the reply has been written (it may delete the server).
        std::function<void()> then;
    };
    using Handler = std::function<Reply(const Request &request)>;

    virtual ~WebServer() = default;
    // Takes `listener` (listening already) over and answers its requests with `handler`.
    virtual void serve(QTcpServer *listener, Handler handler) = 0;
};

// The module's makers.
struct Factory
{
    std::unique_ptr<Audio> (*audio)();
    // Made on the thread that uses it; may block for seconds (see QtSpeechEngine).
    std::unique_ptr<Speech> (*speech)();
    std::unique_ptr<Video> (*video)();
    std::unique_ptr<WebServer> (*webServer)();
};

} // namespace MediaBackends

// The module's one exported function, `korvane_media_factory`: its factory
// when it was built for `version`, otherwise null.
using KorvaneMediaEntry = const MediaBackends::Factory *(*)(int version);
