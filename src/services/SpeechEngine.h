#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class SpeechEngineRunner;

// System speech synthesis behind a seam, so the pronunciation service can be
// tested without a speech engine or a sound device.
//
// An engine lives on a thread of its own (see SpeechEngineThread): it is
// made, used and destroyed there, because a platform engine may block in any
// of these for seconds or for ever. Its signals are emitted on that thread.
//
// The settings use the service's own scale, whatever the platform's is:
// rate 0..1 with 0.5 the voice's normal speed, volume 0..1, and pitch as a
// factor of the voice's normal pitch (0.5..2, 1 normal). Each adapter maps
// them onto its platform.
class SpeechEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~SpeechEngine() override = default;

    virtual void setRate(double rate) = 0;
    virtual void setVolume(double volume) = 0;
    virtual void setPitch(double pitch) = 0;
    // Chooses the voice language by BCP 47 tag ("en-US", "zh-CN", "ru-RU");
    // false when the engine has no voice for it (errorString() says why).
    virtual bool setLanguage(const QString &tag) = 0;
    // Starts speaking `text`, cutting off what was being spoken; false when
    // the engine refuses (errorString() says why).
    virtual bool speak(const QString &text) = 0;
    virtual void stop() = 0;
    virtual QString errorString() const = 0;

signals:
    void started();
    // The text given to the last speak() has been spoken to its end.
    void finished();
    // The engine gave up on the text it was speaking.
    void failed(const QString &message);
};

// The UI thread's handle on a SpeechEngine running on its own thread. Nothing
// here ever waits for the engine: calls are queued to its thread and answers
// come back as queued calls, so an engine stuck in its platform backend
// cannot freeze the window.
//
// Two deadlines keep callers from waiting for ever: the engine must be made
// within `startup` of the thread starting, and must take each text within
// `answer` of it being handed over; otherwise the text is dropped and its
// caller told so. While the engine has missed its start-up deadline, texts
// are refused at once; an engine that comes up late is used from then on.
//
// Destroying the handle never waits for the thread: it asks the thread to end
// and leaves it to finish (and delete itself) on its own, since the engine's
// destructor can block for ever (speech-dispatcher with no audio device).
// A thread still stuck when the process exits simply ends with it.
class SpeechEngineThread : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<SpeechEngine>()>;
    // The engine's answer to one text: empty when it has taken it (or stop()
    // withdrew it before the engine was up), otherwise why it was not spoken.
    using Answer = std::function<void(const QString &error)>;

    struct Deadlines
    {
        std::chrono::milliseconds startup{5000};
        std::chrono::milliseconds answer{3000};
    };

    // `factory` runs on the engine thread, which starts at the first text:
    // the platform engine costs memory and may block, so settings and stops
    // before then are only kept.
    SpeechEngineThread(Factory factory, const Deadlines &deadlines, QObject *parent = nullptr);
    ~SpeechEngineThread() override;

    void setRate(double rate);
    void setVolume(double volume);
    void setPitch(double pitch);
    // Sets the language and speaks `text`. `answer` is called exactly once on
    // this thread, never from within this call, unless `context` is gone by then.
    void speak(const QString &languageTag, const QString &text, QObject *context, const Answer &answer);
    // Stops the engine, in order with the texts handed to it; texts still
    // waiting for the engine to come up are withdrawn.
    void stop();

    // Engine threads in the process that have not ended yet, left-behind ones included.
    static int runningThreads();

signals:
    // Relayed from the engine.
    void finished();
    void failed(const QString &message);

private:
    // Idle until the first text; Late once the start-up deadline has passed
    // without an engine (it may still come up); Unavailable when making the
    // engine failed.
    enum class State { Idle, Starting, Late, Up, Unavailable };
    struct Request;

    void ensureStarted();
    void onReady();
    void onUnavailable(const QString &error);
    void onStartupDeadline();
    void onAnswered(quint64 id, const QString &error);
    void hand(quint64 id);
    void post(const std::function<void(SpeechEngine &engine)> &job);
    void postSetting(double value, void (SpeechEngine::*set)(double));
    void drop(quint64 id, const QString &reason);
    void settle(quint64 id, const QString &error);

    Factory m_factory;
    Deadlines m_deadlines;
    // Not owned: it deletes itself once its thread has ended (see the
    // destructor), so it may be gone before this handle.
    QPointer<SpeechEngineRunner> m_runner;
    State m_state = State::Idle;
    QString m_unavailable;
    std::optional<double> m_rate;
    std::optional<double> m_volume;
    std::optional<double> m_pitch;
    // A stop() that came before the engine was up, passed on when it is.
    bool m_stopWhenUp = false;
    quint64 m_nextId = 0;
    // Texts not answered yet, in the order given; those handed to the engine
    // are flagged in their Request.
    std::map<quint64, std::shared_ptr<Request>> m_requests;
};
