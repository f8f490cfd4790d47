#pragma once

#include "services/VideoPlayer.h"

#include <QMediaPlayer>
#include <QVideoFrame>

class QAudioOutput;
class QVideoSink;

// VideoPlayer on Qt Multimedia: a QMediaPlayer whose frames arrive in a
// QVideoSink, so the card paints them under its own overlay (a native video
// window would cover the overlay).
class QtVideoPlayer : public VideoPlayer
{
    Q_OBJECT
public:
    explicit QtVideoPlayer(QObject *parent = nullptr);
    ~QtVideoPlayer() override;

    void load(const QUrl &source) override;
    void play() override;
    void pause() override;

    bool isInitialized() const override { return m_initialized; }
    bool isPlaying() const override;
    qint64 positionMs() const override;
    QImage currentFrame() const override;

private:
    void onMediaStatusChanged(QMediaPlayer::MediaStatus status);
    void onErrorOccurred(QMediaPlayer::Error error, const QString &message);
    void onFrame(const QVideoFrame &frame);
    void fail(const QString &message);

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
    QVideoSink *m_sink = nullptr;
    QVideoFrame m_frame;
    bool m_initialized = false;
    bool m_failed = false;
};
