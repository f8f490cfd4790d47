/*
 * Adapts the media module's speech backend to SpeechEngine. The constructor takes the backend from
 * the factory and routes its start, finish and failure to signals. Each setter converts the
 * service's scale to the backend's before passing it on.
 */
#include "services/QtSpeechEngine.h"

#include "services/MediaModule.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

QtSpeechEngine::QtSpeechEngine(QObject *parent)
    : SpeechEngine(parent)
{
    const MediaBackends::Factory *factory = MediaModule::factory();
    // Without a factory there is no backend to call, so construction fails rather than yielding an
    // engine with a null backend.
    if (!factory)
        throw std::runtime_error(MediaModule::missingText().toStdString());
    m_tts = factory->speech();
    m_tts->onStarted = [this] { emit started(); };
    m_tts->onFinished = [this] { emit finished(); };
    m_tts->onFailed = [this](const QString &message) { emit failed(message); };
}

QtSpeechEngine::~QtSpeechEngine()
{
    // Whatever the engine reports while it goes down is for nobody.
    m_tts->onStarted = nullptr;
    m_tts->onFinished = nullptr;
    m_tts->onFailed = nullptr;
}

double QtSpeechEngine::toQtRate(double rate)
{
    // 0.5 maps to 0 and each 0.1 away from it moves 0.2, so 0.75 gives 0.5; rates of 1 or more
    // give 1, and rates of 0 or less give -1.
    return std::clamp((rate - 0.5) * 2.0, -1.0, 1.0);
}

double QtSpeechEngine::toQtVolume(double volume)
{
    return std::clamp(volume, 0.0, 1.0);
}

double QtSpeechEngine::toQtPitch(double pitch)
{
    // Zero and negative factors have no logarithm and NaN fails this comparison, so all of them
    // take the lowest pitch, -1.
    if (!(pitch > 0.0))
        return -1.0;
    // Factors outside 0.5 to 2 are clamped: 4 gives log2 of 2, which becomes 1.
    return std::clamp(std::log2(pitch), -1.0, 1.0);
}

void QtSpeechEngine::setRate(double rate)
{
    m_tts->setRate(toQtRate(rate));
}

void QtSpeechEngine::setVolume(double volume)
{
    m_tts->setVolume(toQtVolume(volume));
}

void QtSpeechEngine::setPitch(double pitch)
{
    m_tts->setPitch(toQtPitch(pitch));
}

bool QtSpeechEngine::setLanguage(const QString &tag)
{
    return m_tts->setLanguage(tag);
}

bool QtSpeechEngine::speak(const QString &text)
{
    return m_tts->speak(text);
}

void QtSpeechEngine::stop()
{
    m_tts->stop();
}

QString QtSpeechEngine::errorString() const
{
    return m_tts->errorString();
}
