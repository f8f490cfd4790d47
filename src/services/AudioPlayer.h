#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// The one audio player of the pronunciation service: plays a remote URL or a
// local file and says when the sound has ended or could not be played.
class AudioPlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~AudioPlayer() override = default;

    // Starts `source` (an http(s) URL or a file URL) from its beginning,
    // cutting off whatever was playing.
    virtual void play(const QUrl &source) = 0;
    // Silences the player; emits neither finished() nor failed().
    virtual void stop() = 0;

signals:
    // The sound started by the last play() has played to its end.
    void finished();
    // The sound started by the last play() could not be loaded or played.
    void failed(const QString &message);
};
