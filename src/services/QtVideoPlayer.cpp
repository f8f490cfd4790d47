/*
 * Adapts the media module's video backend to VideoPlayer. The constructor routes the backend's
 * callbacks into signals. Play and pause act only after ready and before any failure, and without
 * a backend the readers return empty values.
 */
#include "services/QtVideoPlayer.h"

#include "services/MediaModule.h"

#include <QTimer>

QtVideoPlayer::QtVideoPlayer(QObject *parent)
    : VideoPlayer(parent)
{
    // With no factory, m_player stays null, and load reports the failure instead.
    const MediaBackends::Factory *factory = MediaModule::factory();
    if (!factory)
        return;
    m_player = factory->video();
    m_player->onReady = [this] {
        // Emits ready at most once, and never after a failure.
        if (!m_initialized && !m_failed) {
            m_initialized = true;
            emit ready();
        }
    };
    m_player->onFailed = [this](const QString &message) { fail(message); };
    m_player->onChanged = [this] { emit changed(); };
    m_player->onFrame = [this] { emit frameChanged(); };
}

QtVideoPlayer::~QtVideoPlayer()
{
    if (!m_player)
        return;
    m_player->onReady = nullptr;
    m_player->onFailed = nullptr;
    m_player->onChanged = nullptr;
    m_player->onFrame = nullptr;
}

void QtVideoPlayer::load(const QUrl &source)
{
    if (m_player) {
        m_player->load(source);
        return;
    }
    // A zero timer sends failed after load returns, and the this context drops it if the player is
    // gone.
    QTimer::singleShot(0, this, [this] { fail(MediaModule::missingText()); });
}

void QtVideoPlayer::play()
{
    if (m_player && m_initialized && !m_failed)
        m_player->play();
}

void QtVideoPlayer::pause()
{
    if (m_player && m_initialized && !m_failed)
        m_player->pause();
}

bool QtVideoPlayer::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

qint64 QtVideoPlayer::positionMs() const
{
    return m_player ? m_player->positionMs() : 0;
}

QImage QtVideoPlayer::currentFrame() const
{
    return m_player ? m_player->currentFrame() : QImage();
}

void QtVideoPlayer::fail(const QString &message)
{
    if (m_failed)
        return;
    m_failed = true;
    emit failed(message);
}
