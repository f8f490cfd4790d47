/*
 * Reads a picture scaled down only as far as still covers the wanted size, and reports the failure
 * reason when it cannot.
 */
#include "widgets/PictureRead.h"

#include "services/PictureDecoding.h"

#include <QImageReader>

#include <cmath>

QImage readPictureCovering(const QString &path, const QSizeF &size, qreal ratio, QString *error)
{
    QImageReader reader(path);
    if (QString cause; !PictureDecoding::admit(reader, &cause)) {
        if (error)
            *error = cause;
        return {};
    }
    const QSize full = reader.size();
    // The wanted size is in device pixels, rounded up: 100.5 x 80 at ratio 2 gives 201 x 160.
    const QSize wanted(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    // A picture is shrunk only when it is larger in both directions. KeepAspectRatioByExpanding
    // keeps the proportions and picks the smallest size that still covers wanted in both.
    if (full.isValid() && !wanted.isEmpty() && full.width() > wanted.width() && full.height() > wanted.height())
        reader.setScaledSize(full.scaled(wanted, Qt::KeepAspectRatioByExpanding));
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}
