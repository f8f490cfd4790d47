#include "services/media/QtMedia.h"

#include <QLocale>
#include <QObject>
#include <QTextToSpeech>
#include <QVoice>

#include <algorithm>

namespace {
// System speech on Qt TextToSpeech (speech-dispatcher on Linux, SAPI/WinRT
// on Windows). Made, used and destroyed on one thread: speech-dispatcher can
// block in QTextToSpeech's constructor and destructor.
class QtMediaSpeech final : public QObject, public MediaBackends::Speech
{
public:
    QtMediaSpeech()
        : m_tts(new QTextToSpeech(this))
    {
        connect(m_tts, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) { onState(state); });
        connect(m_tts, &QTextToSpeech::errorOccurred, this,
                [this](QTextToSpeech::ErrorReason reason, const QString &message) { onError(reason, message); });
    }

    void setRate(double rate) override { m_tts->setRate(rate); }
    void setVolume(double volume) override { m_tts->setVolume(volume); }
    void setPitch(double pitch) override { m_tts->setPitch(pitch); }

    bool setLanguage(const QString &tag) override
    {
        // An engine that never reached its service has no voices at all:
        // the cause is the service, not the language.
        if (isDown())
            return false;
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
        m_error = MediaBackends::noVoiceFor(tag);
        return false;
    }

    bool speak(const QString &text) override
    {
        if (isDown())
            return false;
        m_awaitingStart = true;
        m_speaking = false;
        m_tts->say(text);
        return true;
    }

    void stop() override
    {
        m_awaitingStart = false;
        m_speaking = false;
        m_tts->stop(QTextToSpeech::BoundaryHint::Immediate);
    }

    QString errorString() const override { return m_error; }

private:
    // True, with the cause in m_error, when the engine is in its error state.
    bool isDown()
    {
        if (m_tts->state() != QTextToSpeech::Error)
            return false;
        const QString detail = m_tts->errorString();
        if (m_tts->errorReason() == QTextToSpeech::ErrorReason::Initialization)
            m_error = detail.isEmpty() ? MediaBackends::speechServiceUnreachable
                                       : MediaBackends::speechServiceUnreachable + QStringLiteral(": ") + detail;
        else
            m_error = detail.isEmpty() ? MediaBackends::speechEngineUnavailable : detail;
        return true;
    }

    // Some engines name a voice's language in a way Qt cannot read
    // (speech-dispatcher with espeak-ng reports Mandarin as "cmn"); Qt files
    // such voices under the C locale, so look there for one named after the
    // language.
    bool selectUnnamedVoice(QLocale::Language language)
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

    void onState(QTextToSpeech::State state)
    {
        switch (state) {
        case QTextToSpeech::Speaking:
            if (m_awaitingStart) {
                m_awaitingStart = false;
                m_speaking = true;
                if (onStarted)
                    onStarted();
            }
            break;
        case QTextToSpeech::Ready:
            if (m_speaking) {
                m_speaking = false;
                if (onFinished)
                    onFinished();
            }
            break;
        case QTextToSpeech::Paused:
        case QTextToSpeech::Error:
            break;
        }
    }

    void onError(QTextToSpeech::ErrorReason reason, const QString &message)
    {
        if (reason == QTextToSpeech::ErrorReason::NoError)
            return;
        m_error = message;
        m_awaitingStart = false;
        m_speaking = false;
        if (onFailed)
            onFailed(message);
    }

    QTextToSpeech *m_tts = nullptr;
    QString m_error;
    // Set by speak() and cleared once the new text has begun, so the "ready"
    // state that follows cutting off an older text is not taken for the end
    // of the new one.
    bool m_awaitingStart = false;
    bool m_speaking = false;
};
} // namespace

std::unique_ptr<MediaBackends::Speech> QtMedia::makeSpeech()
{
    return std::make_unique<QtMediaSpeech>();
}
