/*
 * Plays sound through an audio backend made by the media module on the first play, and forwards
 * its finish and failure as AudioPlayer signals. A play without the module reports failure later
 * through the event loop.
 */
#include "services/QtAudioPlayer.h"

#include "services/MediaModule.h"

#include <QTimer>

QtAudioPlayer::QtAudioPlayer(QObject *parent)
    : AudioPlayer(parent)
{
}

QtAudioPlayer::~QtAudioPlayer()
{
    // Clears the callbacks so a report from the backend while it is destroyed does not reach this
    // object.
    if (m_player) {
        m_player->onFinished = nullptr;
        m_player->onFailed = nullptr;
    }
}

MediaBackends::Audio *QtAudioPlayer::player()
{
    // The factory is looked up only once; without the module m_player stays null and later plays
    // skip the lookup.
    if (!m_looked) {
        m_looked = true;
        if (const MediaBackends::Factory *factory = MediaModule::factory()) {
            m_player = factory->audio();
            m_player->onFinished = [this] { emit finished(); };
            m_player->onFailed = [this](const QString &message) { emit failed(message); };
        }
    }
    return m_player.get();
}

void QtAudioPlayer::play(const QUrl &source)
{
    const quint64 generation = ++m_generation;
    if (MediaBackends::Audio *media = player()) {
        media->play(source);
        return;
    }
    // The failure is queued so it arrives after play() returns; if another play or a stop ran
    // meanwhile, the generation differs and nothing is emitted.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            emit failed(MediaModule::missingText());
    });
}

void QtAudioPlayer::stop()
{
    ++m_generation;
    if (m_player)
        m_player->stop();
}
