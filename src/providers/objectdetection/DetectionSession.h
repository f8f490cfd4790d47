#pragma once

#include "providers/objectdetection/DetectionEntry.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DeepSeekVisionService;

// The recognition page's flow without widgets: the picked picture, its
// decoding and recognition, the entry list with its edits, placing and the
// box being dragged, and the saving and listing of results.
//
// A pick decodes the picture first and sends it only when it can be shown;
// then one recognition runs. Every pick and every recognition takes a new
// run number, and an answer (a decoded picture or a recognition) for an older
// run is dropped, so only one of them is ever under way. Answers that come
// after the holder has gone are dropped too; its vision service is disposed
// with it.
class DetectionSession : public QObject
{
    Q_OBJECT
public:
    using Recognizer = std::function<QFuture<QList<RecognizedObject>>(const QString &path)>;

    // What runs for the picked picture.
    enum class Stage { idle, decoding, recognizing };
    Q_ENUM(Stage)
    // What a save or a listing tells the learner.
    enum class Notice { saved, saveFailed, nothingSaved };
    Q_ENUM(Notice)

    // Longest side of the copy the picture area draws: 4× zoom of a large area.
    static constexpr int displaySide = 2048;

    static QString saveFailedText(const QString &cause);

    // Recognises through `recognize` (tests, screenshots), or through a
    // DeepSeekVisionService of its own when none is given.
    explicit DetectionSession(Recognizer recognize = {}, QObject *parent = nullptr);
    ~DetectionSession() override;

    bool hasPicture() const { return !m_imagePath.isEmpty(); }
    const QString &imagePath() const { return m_imagePath; }
    // The decoded picture's pixel size; empty until decoded or when it cannot be.
    QSizeF pictureSize() const { return m_pictureSize; }
    // The picture as drawn: at most displaySide on its longer side.
    const QImage &displayPicture() const { return m_display; }
    Stage stage() const { return m_stage; }
    // A picture is decoded or recognised: the busy panel shows.
    bool isDetecting() const { return m_stage != Stage::idle; }
    // The error banner's text.
    const std::optional<QString> &error() const { return m_error; }
    const QList<DetectionEntry> &entries() const { return m_entries; }
    // The entry whose box is being dragged.
    std::optional<int> selected() const { return m_selected; }
    // The entry chosen for placing on the picture.
    std::optional<int> placing() const { return m_placing; }
    // The Chinese name of the entry being placed, when it lies in the list.
    std::optional<QString> placingLabel() const;
    // The boxes show over the picture: it is decoded and an entry has a box
    // or one is being placed.
    bool showsOverlay() const;
    // The fitted picture's size in an area of `area`; none without a decoded
    // picture or with an empty area.
    std::optional<QSizeF> imageArea(const QSizeF &area) const;

    // Starts over with the picture at `path`: decodes it, then recognises it.
    void pick(const QString &path);
    // Recognises the picked picture again ("重试"). A picture that cannot be
    // decoded is never sent. Ignored while a decoding or a recognition runs.
    void detect();

    // Stores both names, trimmed, when entry `index` is still `before` (the
    // entry the edit dialog was opened with). False when nothing changed.
    bool rename(int index, const DetectionEntry &before, const QString &nameCn, const QString &nameEn);
    void remove(int index);
    // Placing entry `index`, or no longer when it already is.
    void togglePlacing(int index);
    void cancelPlacing();
    void select(int index);
    void deselect();
    // A press at `point` of an area of `area` on no box: adds an entry there,
    // with the names of the entry being placed when there is one.
    void addAt(const QPointF &point, const QSizeF &area);
    // Moves the box of entry `index` by (dx, dy) area units.
    void move(int index, double dx, double dy, const QSizeF &area);

    // Encodes the rendered picture area as PNG and writes it with the entries
    // into the saved folder; tells saved or saveFailed (with the cause).
    void save(const QImage &rendered);
    // Lists the saved pictures: savedListed, or the nothingSaved notice.
    void listSaved();

signals:
    // Anything of the state changed.
    void changed();
    // Only what the picture area draws changed (a dragged box, the selection).
    void sceneChanged();
    // The decoded picture arrived, or a new pick cleared it.
    void pictureChanged();
    void notice(Notice kind, const QString &text);
    void savedListed(const QStringList &pictures, const QString &folder);

private:
    void decode(const QString &path, int run);
    void fail(const QString &message);

    Recognizer m_recognize;
    DeepSeekVisionService *m_vision = nullptr;

    QString m_imagePath;
    QSizeF m_pictureSize;
    QImage m_display;
    QList<DetectionEntry> m_entries;
    Stage m_stage = Stage::idle;
    std::optional<QString> m_error;
    // Why the picked picture cannot be shown, told again on "重试".
    QString m_unreadable;
    std::optional<int> m_selected;
    std::optional<int> m_placing;
    // Each pick and each recognition counts up, so a late answer for an
    // older one is dropped.
    int m_run = 0;
};
