#pragma once

#include "services/AudioPlayer.h"
#include "services/MediaBackends.h"
#include "services/SpeechEngine.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QStringList>
#include <QUrl>
#include <QWaitCondition>

#include <array>
#include <cstddef>
#include <memory>

// An audio player that records what it was asked to play; the test decides
// when a sound ends or fails.
class FakeAudioPlayer : public AudioPlayer
{
    Q_OBJECT
public:
    using AudioPlayer::AudioPlayer;

    void play(const QUrl &source) override
    {
        played.append(source);
        if (!failOnPlay.isEmpty())
            emit failed(failOnPlay);
    }
    void stop() override { ++stops; }

    void finishPlayback() { emit finished(); }
    void failPlayback(const QString &message) { emit failed(message); }

    QList<QUrl> played;
    int stops = 0;
    // When set, every play() fails at once with this message.
    QString failOnPlay;
};

class FakeSpeechEngine;

// The test's side of a fake speech engine. The engine lives on the speech
// thread and the test on the UI thread, so what the engine records is kept
// here behind a mutex, and what the test makes it do is queued to its thread.
// The test can also hold the engine inside its constructor, speak() or
// destructor, like a platform engine stuck in its backend, and release it.
class FakeSpeech
{
public:
    enum class Step { Construction, Speaking, Destruction };
    using Spoken = QPair<QString, QString>;

    // Makes engines recording into `speech`; with `makesNothing` the factory
    // returns no engine.
    static SpeechEngineThread::Factory factory(const std::shared_ptr<FakeSpeech> &speech, bool makesNothing = false);

    QList<QPair<QString, double>> settings() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_settings;
    }
    // (language, text) for every speak().
    QList<Spoken> spoken() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_spoken;
    }
    int stops() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_stops;
    }
    // Engines made and not destroyed yet.
    int liveEngines() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_liveEngines;
    }
    void refuseLanguage(const QString &tag)
    {
        const QMutexLocker lock(&m_mutex);
        m_refusedLanguages.append(tag);
    }

    // The engine reports, from its own thread, that its text has ended or failed.
    void finishSpeaking();
    void failSpeaking(const QString &message);

    // From now on an engine reaching `step` waits there until release(step).
    void hold(Step step)
    {
        const QMutexLocker lock(&m_mutex);
        m_held[index(step)] = true;
    }
    void release(Step step)
    {
        const QMutexLocker lock(&m_mutex);
        m_held[index(step)] = false;
        m_released.wakeAll();
    }
    void releaseAll()
    {
        for (const Step step : {Step::Construction, Step::Speaking, Step::Destruction})
            release(step);
    }
    // An engine is waiting in `step` right now.
    bool isHeldIn(Step step) const
    {
        const QMutexLocker lock(&m_mutex);
        return m_waiting[index(step)];
    }

private:
    friend class FakeSpeechEngine;

    static std::size_t index(Step step) { return static_cast<std::size_t>(step); }

    void pass(Step step)
    {
        QMutexLocker lock(&m_mutex);
        m_waiting[index(step)] = true;
        while (m_held[index(step)])
            m_released.wait(&m_mutex);
        m_waiting[index(step)] = false;
    }
    void attach(FakeSpeechEngine *engine)
    {
        const QMutexLocker lock(&m_mutex);
        m_engine = engine;
        ++m_liveEngines;
    }
    void detach()
    {
        const QMutexLocker lock(&m_mutex);
        m_engine = nullptr;
    }
    void destroyed()
    {
        const QMutexLocker lock(&m_mutex);
        --m_liveEngines;
    }
    void setting(const QString &name, double value)
    {
        const QMutexLocker lock(&m_mutex);
        m_settings.append({name, value});
    }
    bool refuses(const QString &tag) const
    {
        const QMutexLocker lock(&m_mutex);
        return m_refusedLanguages.contains(tag);
    }
    void said(const QString &language, const QString &text)
    {
        const QMutexLocker lock(&m_mutex);
        m_spoken.append({language, text});
    }
    void stopped()
    {
        const QMutexLocker lock(&m_mutex);
        ++m_stops;
    }

    mutable QMutex m_mutex;
    QWaitCondition m_released;
    std::array<bool, 3> m_held{};
    std::array<bool, 3> m_waiting{};
    FakeSpeechEngine *m_engine = nullptr;
    int m_liveEngines = 0;
    QList<QPair<QString, double>> m_settings;
    QList<Spoken> m_spoken;
    QStringList m_refusedLanguages;
    int m_stops = 0;
};

// A speech engine that records into its FakeSpeech; lives on the speech thread.
class FakeSpeechEngine : public SpeechEngine
{
    Q_OBJECT
public:
    explicit FakeSpeechEngine(std::shared_ptr<FakeSpeech> speech)
        : m_speech(std::move(speech))
    {
        m_speech->pass(FakeSpeech::Step::Construction);
        m_speech->attach(this);
    }
    ~FakeSpeechEngine() override
    {
        m_speech->detach();
        m_speech->pass(FakeSpeech::Step::Destruction);
        m_speech->destroyed();
    }

    void setRate(double rate) override { m_speech->setting(QStringLiteral("rate"), rate); }
    void setVolume(double volume) override { m_speech->setting(QStringLiteral("volume"), volume); }
    void setPitch(double pitch) override { m_speech->setting(QStringLiteral("pitch"), pitch); }
    bool setLanguage(const QString &tag) override
    {
        if (m_speech->refuses(tag)) {
            m_error = MediaBackends::noVoiceFor(tag);
            return false;
        }
        m_language = tag;
        return true;
    }
    bool speak(const QString &text) override
    {
        m_speech->pass(FakeSpeech::Step::Speaking);
        m_speech->said(m_language, text);
        emit started();
        return true;
    }
    void stop() override { m_speech->stopped(); }
    QString errorString() const override { return m_error; }

    void reportFinished() { emit finished(); }
    void reportFailed(const QString &message) { emit failed(message); }

private:
    const std::shared_ptr<FakeSpeech> m_speech;
    QString m_language;
    QString m_error;
};

inline SpeechEngineThread::Factory FakeSpeech::factory(const std::shared_ptr<FakeSpeech> &speech, bool makesNothing)
{
    return [speech, makesNothing]() -> std::unique_ptr<SpeechEngine> {
        if (makesNothing)
            return nullptr;
        return std::make_unique<FakeSpeechEngine>(speech);
    };
}

inline void FakeSpeech::finishSpeaking()
{
    const QMutexLocker lock(&m_mutex);
    if (FakeSpeechEngine *engine = m_engine)
        QMetaObject::invokeMethod(
            engine, [engine] { engine->reportFinished(); }, Qt::QueuedConnection);
}

inline void FakeSpeech::failSpeaking(const QString &message)
{
    const QMutexLocker lock(&m_mutex);
    if (FakeSpeechEngine *engine = m_engine)
        QMetaObject::invokeMethod(
            engine, [engine, message] { engine->reportFailed(message); }, Qt::QueuedConnection);
}
