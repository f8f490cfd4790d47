#pragma once

#include "services/AudioPlayer.h"

#include <QMediaPlayer>

class QAudioOutput;

// AudioPlayer on Qt Multimedia: one QMediaPlayer with its own audio output.
// Both are made on the first play, since connecting to the sound system can
// take seconds and must not hold up the first window.
class QtAudioPlayer : public AudioPlayer
{
    Q_OBJECT
public:
    explicit QtAudioPlayer(QObject *parent = nullptr);
    ~QtAudioPlayer() override;

    void play(const QUrl &source) override;
    void stop() override;

private:
    QMediaPlayer *player();
    void onMediaStatusChanged(QMediaPlayer::MediaStatus status);
    void onErrorOccurred(QMediaPlayer::Error error, const QString &message);

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
};
