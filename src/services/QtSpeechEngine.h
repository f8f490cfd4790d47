#pragma once

#include "services/MediaBackends.h"
#include "services/SpeechEngine.h"

#include <memory>

// SpeechEngine on Qt TextToSpeech (speech-dispatcher on Linux, SAPI/WinRT on
// Windows), through the media module (MediaModule). Like every SpeechEngine
// it is made, used and destroyed on the engine thread only: speech-dispatcher
// can block in QTextToSpeech's constructor (seconds without a dispatcher, for
// ever when the dispatcher has no audio) and in its destructor. Without the
// module the constructor throws std::runtime_error with
// MediaModule::missingText(), which the engine thread reports as no system
// speech. Maps the service's scale onto Qt's:
// - rate: 0..1 with 0.5 normal becomes Qt's -1..1 with 0 normal, so 0.45 is
//   slightly slower than the voice's own speed (-0.1);
// - volume: both 0..1, passed through;
// - pitch: a factor (1 normal) becomes Qt's -1..1 on a log2 scale, so 2 is an
//   octave up (1), 0.5 an octave down (-1) and 1 leaves the voice as it is (0).
class QtSpeechEngine : public SpeechEngine
{
    Q_OBJECT
public:
    explicit QtSpeechEngine(QObject *parent = nullptr);
    ~QtSpeechEngine() override;

    void setRate(double rate) override;
    void setVolume(double volume) override;
    void setPitch(double pitch) override;
    bool setLanguage(const QString &tag) override;
    bool speak(const QString &text) override;
    void stop() override;
    QString errorString() const override;

    static double toQtRate(double rate);
    static double toQtVolume(double volume);
    static double toQtPitch(double pitch);

private:
    std::unique_ptr<MediaBackends::Speech> m_tts;
};
