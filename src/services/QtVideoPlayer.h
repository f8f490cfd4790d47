#pragma once

#include "services/MediaBackends.h"
#include "services/VideoPlayer.h"

#include <memory>

// VideoPlayer on Qt Multimedia, through the media module (MediaModule): a
// player whose frames the card paints under its own overlay (a native video
// window would cover the overlay). Without the module every load fails
// (after load() has returned) with MediaModule::missingText().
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
    void fail(const QString &message);

    std::unique_ptr<MediaBackends::Video> m_player;
    bool m_initialized = false;
    bool m_failed = false;
};
