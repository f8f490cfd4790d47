#pragma once

#include "services/AudioPlayer.h"
#include "services/SpeechEngine.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QUrl>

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

// A speech engine that records settings and spoken texts; the test decides
// when speaking ends.
class FakeSpeechEngine : public SpeechEngine
{
    Q_OBJECT
public:
    using SpeechEngine::SpeechEngine;

    void setRate(double rate) override { settings.append({QStringLiteral("rate"), rate}); }
    void setVolume(double volume) override { settings.append({QStringLiteral("volume"), volume}); }
    void setPitch(double pitch) override { settings.append({QStringLiteral("pitch"), pitch}); }
    bool setLanguage(const QString &tag) override
    {
        if (refusedLanguages.contains(tag)) {
            m_error = QStringLiteral("no voice for ") + tag;
            return false;
        }
        language = tag;
        return true;
    }
    bool speak(const QString &text) override
    {
        spoken.append({language, text});
        emit started();
        return true;
    }
    void stop() override { ++stops; }
    QString errorString() const override { return m_error; }

    void finishSpeaking() { emit finished(); }
    void failSpeaking(const QString &message) { emit failed(message); }

    QList<QPair<QString, double>> settings;
    QString language;
    // (language, text) for every speak().
    QList<QPair<QString, QString>> spoken;
    QStringList refusedLanguages;
    int stops = 0;

private:
    QString m_error;
};
