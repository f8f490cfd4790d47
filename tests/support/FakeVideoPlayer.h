#pragma once

#include "services/VideoPlayer.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <memory>

// A video player the test drives: it records what it was asked to load and
// do, and becomes ready, fails or moves on only when told.
class FakeVideoPlayer : public VideoPlayer
{
    Q_OBJECT
public:
    using VideoPlayer::VideoPlayer;

    void load(const QUrl &source) override { loaded = source; }
    void play() override
    {
        ++plays;
        setPlaying(true);
    }
    void pause() override
    {
        ++pauses;
        setPlaying(false);
    }
    bool isInitialized() const override { return initialized; }
    bool isPlaying() const override { return playing; }
    qint64 positionMs() const override { return position; }
    QImage currentFrame() const override { return frame; }

    void becomeReady()
    {
        initialized = true;
        emit ready();
    }
    void fail(const QString &message) { emit failed(message); }
    void setPosition(qint64 ms)
    {
        position = ms;
        emit changed();
    }
    void setPlaying(bool on)
    {
        playing = on;
        emit changed();
    }

    QUrl loaded;
    int plays = 0;
    int pauses = 0;
    bool initialized = false;
    bool playing = false;
    qint64 position = 0;
    QImage frame;
};

// Installs a factory of fake players for its lifetime and keeps track of them.
class FakeVideoPlayers
{
public:
    FakeVideoPlayers()
    {
        VideoPlayer::setFactory([this] {
            auto player = std::make_unique<FakeVideoPlayer>();
            made.append(player.get());
            return player;
        });
    }
    ~FakeVideoPlayers() { VideoPlayer::setFactory({}); }
    FakeVideoPlayers(const FakeVideoPlayers &) = delete;
    FakeVideoPlayers &operator=(const FakeVideoPlayers &) = delete;

    // The latest player made; nullptr when none is left.
    FakeVideoPlayer *last() const { return made.isEmpty() ? nullptr : made.last().data(); }

    QList<QPointer<FakeVideoPlayer>> made;
};
