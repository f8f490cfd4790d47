#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// The player behind one card of the video feed: loads one network video,
// plays and pauses it, and hands out its frames for the card to paint.
// Tests install a factory that makes fakes.
class VideoPlayer : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<VideoPlayer>()>;

    using QObject::QObject;
    ~VideoPlayer() override = default;

    // Starts loading `source`; ends in ready() or failed(), or neither when
    // the network never answers (the card gives up after its own time limit).
    virtual void load(const QUrl &source) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;

    // Whether ready() has come.
    virtual bool isInitialized() const = 0;
    virtual bool isPlaying() const = 0;
    virtual qint64 positionMs() const = 0;
    // The frame to show now; null before the first one.
    virtual QImage currentFrame() const = 0;

    // A player of the installed factory, or of Qt Multimedia.
    static std::unique_ptr<VideoPlayer> create();
    // Installs `factory` for create(); an empty one goes back to Qt Multimedia.
    static void setFactory(Factory factory);

signals:
    // The video loaded and can play.
    void ready();
    // Loading or playing failed; `message` says why, for the console.
    void failed(const QString &message);
    // The playing state or the position changed.
    void changed();
    // A new frame is there to paint.
    void frameChanged();
};
