#include "services/media/QtMedia.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>

namespace {
// One QMediaPlayer with its own audio output, both made on the first play,
// since connecting to the sound system can take seconds.
class QtMediaAudio final : public QObject, public MediaBackends::Audio
{
public:
    void play(const QUrl &source) override
    {
        // Clearing first makes the player load the source again even when it
        // is the same URL, e.g. a local file that has just been rewritten.
        QMediaPlayer *media = player();
        media->stop();
        media->setSource(QUrl());
        media->setSource(source);
        media->play();
    }

    void stop() override
    {
        if (m_player)
            m_player->stop();
    }

private:
    QMediaPlayer *player()
    {
        if (!m_player) {
            m_player = new QMediaPlayer(this);
            m_output = new QAudioOutput(this);
            m_player->setAudioOutput(m_output);
            connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia && onFinished)
                    onFinished();
                else if (status == QMediaPlayer::InvalidMedia && onFailed)
                    onFailed(m_player->errorString().isEmpty() ? QStringLiteral("the audio could not be loaded")
                                                               : m_player->errorString());
            });
            connect(m_player, &QMediaPlayer::errorOccurred, this,
                    [this](QMediaPlayer::Error error, const QString &message) {
                        if (error != QMediaPlayer::NoError && onFailed)
                            onFailed(message);
                    });
        }
        return m_player;
    }

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
};
} // namespace

std::unique_ptr<MediaBackends::Audio> QtMedia::makeAudio()
{
    return std::make_unique<QtMediaAudio>();
}
