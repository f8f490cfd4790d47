#include "services/QtAudioPlayer.h"

#include <QAudioOutput>

QtAudioPlayer::QtAudioPlayer(QObject *parent)
    : AudioPlayer(parent)
{
}

QtAudioPlayer::~QtAudioPlayer() = default;

QMediaPlayer *QtAudioPlayer::player()
{
    if (!m_player) {
        m_player = new QMediaPlayer(this);
        m_output = new QAudioOutput(this);
        m_player->setAudioOutput(m_output);
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &QtAudioPlayer::onMediaStatusChanged);
        connect(m_player, &QMediaPlayer::errorOccurred, this, &QtAudioPlayer::onErrorOccurred);
    }
    return m_player;
}

void QtAudioPlayer::play(const QUrl &source)
{
    // Clearing first makes the player load the source again even when it is
    // the same URL, e.g. a local file that has just been rewritten.
    QMediaPlayer *media = player();
    media->stop();
    media->setSource(QUrl());
    media->setSource(source);
    media->play();
}

void QtAudioPlayer::stop()
{
    if (m_player)
        m_player->stop();
}

void QtAudioPlayer::onMediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    if (status == QMediaPlayer::EndOfMedia)
        emit finished();
    else if (status == QMediaPlayer::InvalidMedia)
        emit failed(m_player->errorString().isEmpty() ? QStringLiteral("the audio could not be loaded")
                                                      : m_player->errorString());
}

void QtAudioPlayer::onErrorOccurred(QMediaPlayer::Error error, const QString &message)
{
    if (error != QMediaPlayer::NoError)
        emit failed(message);
}
