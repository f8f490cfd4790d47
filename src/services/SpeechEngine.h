#pragma once

#include <QObject>
#include <QString>

// System speech synthesis behind a seam, so the pronunciation service can be
// tested without a speech engine or a sound device.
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
