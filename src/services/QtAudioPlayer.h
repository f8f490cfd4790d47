#pragma once

#include "services/AudioPlayer.h"
#include "services/MediaBackends.h"

#include <memory>

// AudioPlayer on Qt Multimedia, through the media module (MediaModule). The
// module and its player are loaded on the first play, since loading the
// sound libraries and connecting to the sound system cost memory and time
// that a start without sound need not pay. Without the module every play
// fails (after play() has returned) with MediaModule::missingText().
class QtAudioPlayer : public AudioPlayer
{
    Q_OBJECT
public:
    explicit QtAudioPlayer(QObject *parent = nullptr);
    ~QtAudioPlayer() override;

    void play(const QUrl &source) override;
    void stop() override;

private:
    MediaBackends::Audio *player();

    std::unique_ptr<MediaBackends::Audio> m_player;
    bool m_looked = false;
    // Counts plays and stops, so a failure queued for a play that has since
    // been stopped or replaced is not reported.
    quint64 m_generation = 0;
};
