#include "services/QtSpeechEngine.h"

#include <QLocale>
#include <QVoice>

#include <algorithm>
#include <cmath>

QtSpeechEngine::QtSpeechEngine(QObject *parent)
    : SpeechEngine(parent)
    , m_tts(new QTextToSpeech(this))
{
    connect(m_tts, &QTextToSpeech::stateChanged, this, &QtSpeechEngine::onStateChanged);
    connect(m_tts, &QTextToSpeech::errorOccurred, this, &QtSpeechEngine::onErrorOccurred);
}

QtSpeechEngine::~QtSpeechEngine() = default;

double QtSpeechEngine::toQtRate(double rate)
{
    return std::clamp((rate - 0.5) * 2.0, -1.0, 1.0);
}

double QtSpeechEngine::toQtVolume(double volume)
{
    return std::clamp(volume, 0.0, 1.0);
}

double QtSpeechEngine::toQtPitch(double pitch)
{
    if (!(pitch > 0.0))
        return -1.0;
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
    const QLocale wanted(tag);
    const QList<QLocale> locales = m_tts->availableLocales();
    const auto exact = std::find_if(locales.cbegin(), locales.cend(), [&](const QLocale &locale) {
        return locale.language() == wanted.language() && locale.territory() == wanted.territory();
    });
    const auto sameLanguage = std::find_if(locales.cbegin(), locales.cend(), [&](const QLocale &locale) {
        return locale.language() == wanted.language();
    });
    const auto chosen = exact != locales.cend() ? exact : sameLanguage;
    if (chosen != locales.cend()) {
        if (m_tts->locale() != *chosen)
            m_tts->setLocale(*chosen);
        return true;
    }
    if (locales.contains(QLocale::c()) && selectUnnamedVoice(wanted.language()))
        return true;
    m_error = QStringLiteral("no system voice for %1").arg(tag);
    return false;
}

// Some engines name a voice's language in a way Qt cannot read (speech-dispatcher
// with espeak-ng reports Mandarin as "cmn"); Qt files such voices under the C
// locale, so look there for one named after the language.
bool QtSpeechEngine::selectUnnamedVoice(QLocale::Language language)
{
    const QString languageName = QLocale::languageToString(language);
    const QLocale previous = m_tts->locale();
    if (previous != QLocale::c())
        m_tts->setLocale(QLocale::c());
    const QList<QVoice> voices = m_tts->availableVoices();
    const auto named = [&](const QVoice &voice) { return voice.name().startsWith(languageName); };
    // Prefer the plain voice over its variants ("name+variant").
    auto voice = std::find_if(voices.cbegin(), voices.cend(), [&](const QVoice &candidate) {
        return named(candidate) && !candidate.name().contains(QLatin1Char('+'));
    });
    if (voice == voices.cend())
        voice = std::find_if(voices.cbegin(), voices.cend(), named);
    if (voice == voices.cend()) {
        if (previous != QLocale::c())
            m_tts->setLocale(previous);
        return false;
    }
    m_tts->setVoice(*voice);
    return true;
}

bool QtSpeechEngine::speak(const QString &text)
{
    if (m_tts->state() == QTextToSpeech::Error) {
        m_error = m_tts->errorString().isEmpty() ? QStringLiteral("the speech engine is not available")
                                                 : m_tts->errorString();
        return false;
    }
    m_awaitingStart = true;
    m_speaking = false;
    m_tts->say(text);
    return true;
}

void QtSpeechEngine::stop()
{
    m_awaitingStart = false;
    m_speaking = false;
    m_tts->stop(QTextToSpeech::BoundaryHint::Immediate);
}

QString QtSpeechEngine::errorString() const
{
    return m_error;
}

void QtSpeechEngine::onStateChanged(QTextToSpeech::State state)
{
    switch (state) {
    case QTextToSpeech::Speaking:
        if (m_awaitingStart) {
            m_awaitingStart = false;
            m_speaking = true;
            emit started();
        }
        break;
    case QTextToSpeech::Ready:
        if (m_speaking) {
            m_speaking = false;
            emit finished();
        }
        break;
    case QTextToSpeech::Paused:
    case QTextToSpeech::Error:
        break;
    }
}

void QtSpeechEngine::onErrorOccurred(QTextToSpeech::ErrorReason reason, const QString &message)
{
    if (reason == QTextToSpeech::ErrorReason::NoError)
        return;
    m_error = message;
    m_awaitingStart = false;
    m_speaking = false;
    emit failed(message);
}
