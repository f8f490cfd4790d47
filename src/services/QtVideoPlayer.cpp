#include "services/QtVideoPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QVideoSink>

QtVideoPlayer::QtVideoPlayer(QObject *parent)
    : VideoPlayer(parent)
    , m_player(new QMediaPlayer(this))
    , m_sink(new QVideoSink(this))
{
    // Without a sound device the video plays silent: given an audio output
    // then, some backends fail the whole video or even crash.
    if (!QMediaDevices::audioOutputs().isEmpty()) {
        m_output = new QAudioOutput(this);
        m_player->setAudioOutput(m_output);
    }
    m_player->setVideoSink(m_sink);
    // Short clips run on in a loop, as in any video feed.
    m_player->setLoops(QMediaPlayer::Infinite);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &QtVideoPlayer::onMediaStatusChanged);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &QtVideoPlayer::onErrorOccurred);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &VideoPlayer::changed);
    connect(m_player, &QMediaPlayer::positionChanged, this, &VideoPlayer::changed);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &QtVideoPlayer::onFrame);
}

QtVideoPlayer::~QtVideoPlayer()
{
    // Stop first, so the backend lets go of the network stream while the
    // sink and the output still exist.
    m_player->stop();
}

void QtVideoPlayer::load(const QUrl &source)
{
    m_player->setSource(source);
}

void QtVideoPlayer::play()
{
    if (m_initialized && !m_failed)
        m_player->play();
}

void QtVideoPlayer::pause()
{
    if (m_initialized && !m_failed)
        m_player->pause();
}

bool QtVideoPlayer::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

qint64 QtVideoPlayer::positionMs() const
{
    return m_player->position();
}

QImage QtVideoPlayer::currentFrame() const
{
    return m_frame.isValid() ? m_frame.toImage() : QImage();
}

void QtVideoPlayer::onMediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        if (!m_initialized && !m_failed) {
            m_initialized = true;
            emit ready();
        }
        break;
    case QMediaPlayer::InvalidMedia:
        fail(m_player->errorString().isEmpty() ? QStringLiteral("the video could not be loaded")
                                               : m_player->errorString());
        break;
    case QMediaPlayer::EndOfMedia:
        emit changed();
        break;
    default:
        break;
    }
}

void QtVideoPlayer::onErrorOccurred(QMediaPlayer::Error error, const QString &message)
{
    if (error != QMediaPlayer::NoError)
        fail(message.isEmpty() ? QStringLiteral("playback error %1").arg(int(error)) : message);
}

void QtVideoPlayer::onFrame(const QVideoFrame &frame)
{
    m_frame = frame;
    emit frameChanged();
}

void QtVideoPlayer::fail(const QString &message)
{
    if (m_failed)
        return;
    m_failed = true;
    emit failed(message);
}
