#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;
class QImageReader;

// Reading a picture no larger than it will be used: a phone photo of tens of
// megapixels would pass the image reader's allocation limit decoded whole.
// Safe on any thread.
//
// Every picture the learner picks goes through here (the wallpaper, 拍照识物),
// so a hostile file is refused the same way everywhere:
// - a picture whose header claims more than maxPixels is refused from the
//   header, before a single row is decoded (a 30000 × 30000 PNG of a few
//   kilobytes would otherwise keep a core busy for seconds);
// - the frame decoded is held to allocationLimitMb;
// - a decode under way stops once the app is closing
//   (Database::abandonLongWork()): its reads from the file fail, so the
//   decoder gives up within a few rows and the close does not wait for it.
namespace PictureDecoding {

// More than any camera's photo (a 200-megapixel phone sensor gives 16320 ×
// 12240), far less than a picture bomb.
inline constexpr qint64 maxPixels = qint64(200) * 1000 * 1000;
// For the one frame the reader allocates (Qt's own default, set here so no
// caller's setting can raise it).
inline constexpr int allocationLimitMb = 256;

// Whether a picture's orientation mark (EXIF) turns it upright.
enum class Orientation { AsStored, Upright };

struct Scaled
{
    // The first frame, at most the asked edge on its longer side; null when
    // the picture cannot be decoded.
    QImage picture;
    // The picture's own size in pixels (turned as `picture` is).
    QSize fullSize;
    // The reader's reason when `picture` is null, for the console.
    QString error;
    // The same for the learner, in Chinese ("文件是空的（0 字节）",
    // "图片太大（30000×30000 像素）" …); empty when `picture` is not null.
    QString cause;
};

// A JPEG is decoded at a fraction of its size, so a 48-megapixel photo stays
// far within the reader's allocation limit; other types are decoded whole,
// within that limit, and scaled down once. A picture already that small is
// read as it is. A picture bomb is refused from its header.
Scaled readWithin(QIODevice *device, int longestEdge, Orientation orientation);
Scaled readWithin(const QString &path, int longestEdge, Orientation orientation);

// For a reader that decodes on its own (a shipped picture): sets the
// allocation limit and looks at the header. False, with the learner's
// cause, when the picture claims more than maxPixels.
bool admit(QImageReader &reader, QString *cause = nullptr);

// The learner's cause for a picture of `size` refused by its pixel count.
QString tooManyPixelsCause(const QSize &size);

} // namespace PictureDecoding
