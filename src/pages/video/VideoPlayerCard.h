#pragma once

#include "models/Video.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QTimer;
class VideoPlayer;

// One page of the video feed: plays its video through a VideoPlayer, with a
// white spinner on black while it loads, a failure view when it cannot load
// (or has not loaded within the time limit), and over the playing video an
// overlay with the titles and words that hides once playback has run a while.
class VideoPlayerCard : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        // A player that has neither loaded nor failed by then counts as failed.
        int loadTimeoutMs = 15000;
        // How long the overlay stays once playback starts.
        int overlayHideMs = 3000;
    };
    enum class View { Loading, Failed, Playing };

    // Starts loading at once. `onWatched` is called once, when playback first
    // reaches one second.
    VideoPlayerCard(const VideoMeta &video, bool active, std::function<void()> onWatched, QWidget *parent = nullptr);
    VideoPlayerCard(const VideoMeta &video, bool active, std::function<void()> onWatched, const Options &options,
                    QWidget *parent = nullptr);
    ~VideoPlayerCard() override;

    const VideoMeta &video() const { return m_video; }
    View view() const;
    bool isActive() const { return m_active; }
    bool isPlaying() const { return m_playing; }
    bool isOverlayShown() const { return m_overlayShown; }

    // A card that stops being active pauses; one that becomes active again
    // plays when its video is ready.
    void setActive(bool active);
    // The learner's tap: pauses or plays, and shows the overlay.
    void togglePlayback();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initPlayer();
    void play();
    void startOverlayTimer();
    void cancelOverlayTimer();
    void onPlayerUpdate();
    void finishAttempt(const QString &error);
    void showFailureReason(const QString &error);
    void refreshView();
    void buildOverlay();
    void placeChildren();

    VideoMeta m_video;
    bool m_active = false;
    std::function<void()> m_onWatched;
    Options m_options;

    std::unique_ptr<VideoPlayer> m_player;
    bool m_attemptFinished = false;
    bool m_failed = false;
    bool m_playing = false;
    bool m_overlayShown = true;
    bool m_watchedReported = false;

    QTimer *m_loadTimer = nullptr;
    QTimer *m_overlayTimer = nullptr;
    QTimer *m_spinTimer = nullptr;
    int m_spinAngle = 0;
    QWidget *m_failure = nullptr;
    QLabel *m_failureText = nullptr;
    QWidget *m_overlay = nullptr;
};
