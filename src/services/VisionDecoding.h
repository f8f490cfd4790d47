#pragma once

#include "core/LocalFileRead.h"
#include "services/PictureDecoding.h"
#include "services/VisionModels.h"

#include <QHash>
#include <QImage>
#include <QJsonValue>
#include <QList>
#include <QSize>
#include <QString>

#include <utility>

// Reading a vision model's answer into objects. Everything here is a pure
// function of its input and safe on any thread; hostile text (unbalanced
// quotes, deep nesting, megabytes of braces) gives an empty result, never a
// crash or an endless walk.
namespace VisionDecoding {

inline constexpr int resultLimit = 20;
inline const QString objectSource = QStringLiteral("DeepSeek");

// A picture file larger than this is not read at all (a link to an endless
// device would otherwise fill the memory before any decode could refuse it).
inline constexpr qint64 maxPictureFileBytes = qint64(128) * 1024 * 1024;

// Told when a picture cannot be decoded; no request is sent for it.
inline const QString unreadablePictureMessage = QStringLiteral("无法读取这张图片");
// That message with the cause ("无法读取这张图片：图片太大（30000×30000 像素）"),
// or alone when there is none.
QString unreadablePicture(const QString &cause);
// The learner's cause for a picture file that was not read at all.
QString fileCause(const LocalFileRead::Result &read);

// The first frame of the picture in `bytes`, at most `longestEdge` on its
// longer side, with the picture's own size (the same decode the page draws):
// a phone photo of 48 megapixels is read at a fraction of its size, while an
// empty file, a broken one and a picture bomb give a null picture with the
// decoder's reason and the learner's cause.
PictureDecoding::Scaled decodePicture(const QByteArray &bytes, int longestEdge);

// The picture type sent with a file, by its lower-cased ending; "image/jpeg"
// for any ending without a type of its own (".heic" included).
QString imageMime(const QString &path);

// True when the model's raw answer says it refused the picture or names
// unsuitable content (checked before any decoding).
bool isRefusal(const QString &answer);

// The model's answer as JSON: the text itself, without a Markdown fence, or
// the part from the first bracket to the last; failing that the complete
// objects of a list that was cut off. Null when nothing can be read.
QJsonValue decodeJson(const QString &answer);

// The complete top-level objects from the "objects" list (or the first list)
// onwards, for an answer cut off in the middle of it.
QList<QJsonValue> salvageObjects(const QString &text);

// The objects of a decoded answer: null, a list of entries, an object holding
// "objects", "items" or "results", or a single entry. Entries without a
// Chinese name are dropped. `pictureSize` turns fractional boxes into pixels;
// (0, 0) means unknown and gives no boxes. Not sorted or cut.
QList<RecognizedObject> buildObjects(const QJsonValue &decoded, const QSize &pictureSize);

// A fractional box in pixels, when it is usable and the picture size known:
// cut to the picture where it reaches outside; none when a side is not a
// finite number, the width or height is not above 0, or it lies wholly
// outside.
std::optional<BBox> parseBox(const QJsonValue &box, const QSize &pictureSize);

// Boxed objects first, then by confidence from high to low; at most `limit`.
QList<RecognizedObject> sortedAndLimited(QList<RecognizedObject> objects, int limit = resultLimit);

// The English name for a Chinese name the model left without one: the
// dictionary's exact entry, else the first keyword the name contains, else "".
QString fallbackEnglish(const QString &cn);

// Exact Chinese names and their English names.
const QHash<QString, QString> &fallbackDictionary();
// Keywords in the order they are tried, with their English names.
const QList<std::pair<QString, QString>> &keywordTable();

} // namespace VisionDecoding
