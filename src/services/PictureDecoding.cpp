#include "services/PictureDecoding.h"

#include <QImageReader>

#include <algorithm>

namespace PictureDecoding {

namespace {

Scaled readFrom(QImageReader &reader, int longestEdge, Orientation orientation)
{
    reader.setAutoTransform(orientation == Orientation::Upright);
    const QSize stored = reader.size();
    if (stored.isValid() && longestEdge > 0 && std::max(stored.width(), stored.height()) > longestEdge)
        reader.setScaledSize(stored.scaled(longestEdge, longestEdge, Qt::KeepAspectRatio));
    Scaled result;
    result.picture = reader.read();
    if (result.picture.isNull()) {
        result.error = reader.errorString();
        return result;
    }
    if (!stored.isValid())
        result.fullSize = result.picture.size();
    else if (orientation == Orientation::Upright && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        result.fullSize = stored.transposed();
    else
        result.fullSize = stored;
    // A type that cannot tell its size first gives the whole frame.
    if (longestEdge > 0 && std::max(result.picture.width(), result.picture.height()) > longestEdge)
        result.picture = result.picture.scaled(longestEdge, longestEdge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return result;
}

} // namespace

Scaled readWithin(QIODevice *device, int longestEdge, Orientation orientation)
{
    QImageReader reader(device);
    return readFrom(reader, longestEdge, orientation);
}

Scaled readWithin(const QString &path, int longestEdge, Orientation orientation)
{
    QImageReader reader(path);
    return readFrom(reader, longestEdge, orientation);
}

} // namespace PictureDecoding
