#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

// Reads the picture at `path` no larger than it takes to cover `size`
// (logical pixels at `ratio` device pixels each): a JPEG is decoded at a
// fraction of its size, anything else scaled once after reading. A picture
// already that small is read as it is; one past PictureDecoding's pixel
// limit is refused from its header. A null image, with the reader's
// reason in `error`, when it cannot be read.
QImage readPictureCovering(const QString &path, const QSizeF &size, qreal ratio, QString *error = nullptr);
