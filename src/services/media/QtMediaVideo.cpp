#include "services/media/QtMedia.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QObject>
#include <QVideoFrame>
#include <QVideoSink>

namespace {
// A QMediaPlayer whose frames arrive in a QVideoSink, so the card paints them
// under its own overlay (a native video window would cover the overlay).
class QtMediaVideo final : public QObject, public MediaBackends::Video
{
public:
    QtMediaVideo()
        : m_player(new QMediaPlayer(this))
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
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            switch (status) {
            case QMediaPlayer::LoadedMedia:
            case QMediaPlayer::BufferedMedia:
                call(onReady);
                break;
            case QMediaPlayer::InvalidMedia:
                fail(m_player->errorString().isEmpty() ? QStringLiteral("the video could not be loaded")
                                                       : m_player->errorString());
                break;
            case QMediaPlayer::EndOfMedia:
                call(onChanged);
                break;
            default:
                break;
            }
        });
        connect(m_player, &QMediaPlayer::errorOccurred, this,
                [this](QMediaPlayer::Error error, const QString &message) {
                    if (error != QMediaPlayer::NoError)
                        fail(message.isEmpty() ? QStringLiteral("playback error %1").arg(int(error)) : message);
                });
        connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this] { call(onChanged); });
        connect(m_player, &QMediaPlayer::positionChanged, this, [this] { call(onChanged); });
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            m_frame = frame;
            call(onFrame);
        });
    }

    ~QtMediaVideo() override
    {
        // Stop first, so the backend lets go of the network stream while the
        // sink and the output still exist.
        m_player->stop();
    }

    void load(const QUrl &source) override { m_player->setSource(source); }
    void play() override { m_player->play(); }
    void pause() override { m_player->pause(); }
    bool isPlaying() const override { return m_player->playbackState() == QMediaPlayer::PlayingState; }
    qint64 positionMs() const override { return m_player->position(); }
    QImage currentFrame() const override { return m_frame.isValid() ? m_frame.toImage() : QImage(); }

private:
    static void call(const std::function<void()> &callback)
    {
        if (callback)
            callback();
    }

    void fail(const QString &message)
    {
        if (onFailed)
            onFailed(message);
    }

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
    QVideoSink *m_sink = nullptr;
    QVideoFrame m_frame;
};
} // namespace

std::unique_ptr<MediaBackends::Video> QtMedia::makeVideo()
{
    return std::make_unique<QtMediaVideo>();
}
