#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

// Reading a picture no larger than it will be used: a phone photo of tens of
// megapixels would pass the image reader's allocation limit decoded whole.
// Safe on any thread.
namespace PictureDecoding {

// Whether a picture's orientation mark (EXIF) turns it upright.
enum class Orientation { AsStored, Upright };

struct Scaled
{
    // The first frame, at most the asked edge on its longer side; null when
    // the picture cannot be decoded.
    QImage picture;
    // The picture's own size in pixels (turned as `picture` is).
    QSize fullSize;
    // The reader's reason when `picture` is null.
    QString error;
};

// A JPEG is decoded at a fraction of its size, so a 48-megapixel photo stays
// far within the reader's allocation limit; other types are decoded whole,
// within that limit (a picture bomb is refused), and scaled down once. A
// picture already that small is read as it is.
Scaled readWithin(QIODevice *device, int longestEdge, Orientation orientation);
Scaled readWithin(const QString &path, int longestEdge, Orientation orientation);

} // namespace PictureDecoding
