#pragma once

#include "providers/objectdetection/DetectionEntry.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Clock;
class OrderedJsonWriter;
class QImage;

// Saved recognitions: a picture "识物_<ms>.png" and its document
// "识物_<ms>.json" side by side in the folder "识物保存" of the documents
// folder. Every function here does plain file work and may run on any
// thread; the page's DetectionSession calls them through QtConcurrent.
namespace SavedRecognitions {

inline const QString folderName = QStringLiteral("识物保存");

// The documents folder + "/识物保存" (not created here).
QString folder();
// The rendered picture area as PNG bytes. Throws a std::runtime_error with
// the learner's text when the picture is empty or the encoder refuses it (a
// side over the PNG library's limit, say), saying the picture's size.
QByteArray encodePng(const QImage &image);

// "识物_<ms>.png" / ".json".
QString pictureName(qint64 timestamp);
QString documentName(qint64 timestamp);
// The document that belongs to a picture: same folder and name, ".json".
QString documentFor(const QString &picturePath);

// One entry as stored: nameCn, nameEn, source, confidence, then box when there is one.
void writeEntry(OrderedJsonWriter &writer, const DetectionEntry &entry);
// The whole document, indented by two blanks.
QString documentText(qint64 timestamp, const QDateTime &date, const QList<DetectionEntry> &entries);

struct Saved
{
    qint64 timestamp = 0;
    QString picturePath;
    QString documentPath;
};

// Writes `png` and the document into `folder` (created with its parents).
// Neither file is ever overwritten: a timestamp whose names are taken moves
// on by a millisecond. The document is written atomically. Throws a
// std::runtime_error with the learner's text on failure.
Saved save(const QString &folder, const QByteArray &png, const QList<DetectionEntry> &entries, const Clock &clock);

// The ".png" files directly in `folder`, newest first (then by name, newest
// first); empty when the folder does not exist.
QStringList list(const QString &folder);

// The preview's caption: one line per stored entry, "中文 (English)" or the
// Chinese name alone. Nothing without a document, with an unreadable one (a
// console line) or with no entries.
std::optional<QString> caption(const QString &picturePath);

// Deletes a listed picture and its document, when the picture lies directly
// in `folder` and is one of `listed`. Throws a std::runtime_error with the
// learner's text when the picture stays.
void remove(const QString &picturePath, const QString &folder, const QStringList &listed);

} // namespace SavedRecognitions
