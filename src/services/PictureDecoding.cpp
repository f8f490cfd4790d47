/*
 * Decodes one picture frame from a file or device under a pixel cap and an allocation limit, and
 * shrinks it to a requested longest edge. Both readWithin overloads check what they can before
 * decoding, then hand an open device to readFrom. readFrom wraps that device in StoppableRead, so
 * reads fail once Database reports that long work is being abandoned. It runs admit on the header
 * first, asks the reader for a scaled decode when the stored size is known, and scales afterwards
 * when it was not. Every failure returns a Scaled with a console error and a learner cause.
 */
#include "services/PictureDecoding.h"

#include "data/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace PictureDecoding {

namespace {

// Stored in Scaled::error when a decode stopped because the app is closing, in place of the
// reader's own error string.
const QString stoppedError = QStringLiteral("the app is closing");

// The picture's bytes as the decoder reads them, a few kilobytes at a time;
// once the app is closing every further read fails, which ends any decoder's
// work within a few rows.
class StoppableRead final : public QIODevice
{
public:
    explicit StoppableRead(QIODevice *source)
        : m_source(source)
    {
        // Unbuffered: each read and seek goes straight to the source, so the
        // two positions never differ.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        // Starts at the source's current position, so a device handed in part-read is decoded from
        // where it stands rather than from its start.
        QIODevice::seek(source->pos());
    }

    bool isSequential() const override { return m_source->isSequential(); }
    qint64 size() const override { return m_source->size(); }
    // The result is true only when both this device and the source accept the move, which keeps
    // the two positions equal.
    bool seek(qint64 position) override { return QIODevice::seek(position) && m_source->seek(position); }
    bool stopped() const { return m_stopped; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Checked on every read, so a decode under way fails at its next chunk; the flag is kept
        // so causeOf and readFrom can tell a stop from a broken file.
        if (Database::isAbandoningLongWork()) {
            m_stopped = true;
            setErrorString(stoppedError);
            return -1;
        }
        return m_source->read(data, maxSize);
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice *m_source;
    bool m_stopped = false;
};

// Picks the learner's cause in this order: a stop by the closing app, then an empty random-access
// file, then the reader's error code; invalid data, unknown errors and anything unmatched all
// count as an incomplete or damaged picture.
QString causeOf(const QImageReader &reader, const StoppableRead &read)
{
    if (read.stopped())
        return QStringLiteral("程序正在关闭");
    // Only a random-access device's size is taken as the file's length; a sequential device's size
    // says nothing about whether the file is empty.
    if (!read.isSequential() && read.size() == 0)
        return QStringLiteral("文件是空的（0 字节）");
    switch (reader.error()) {
    case QImageReader::FileNotFoundError:
        return QStringLiteral("找不到这个文件");
    case QImageReader::DeviceError:
        return QStringLiteral("读不出这个文件");
    case QImageReader::UnsupportedFormatError:
        return QStringLiteral("这不是能识别的图片文件");
    case QImageReader::InvalidDataError:
    case QImageReader::UnknownError:
        break;
    }
    return QStringLiteral("图片文件不完整或已损坏");
}

Scaled readFrom(QIODevice *source, int longestEdge, Orientation orientation)
{
    StoppableRead device(source);
    QImageReader reader(&device);
    // Upright lets the reader apply the EXIF orientation while decoding; AsStored keeps the pixels
    // as the file holds them.
    reader.setAutoTransform(orientation == Orientation::Upright);
    Scaled result;
    // Refused from the header: error carries the claimed size for the console and cause carries
    // admit's text for the learner.
    if (QString cause; !admit(reader, &cause)) {
        const QSize claimed = reader.size();
        result.error = QStringLiteral("the picture claims %1 x %2 pixels").arg(claimed.width()).arg(claimed.height());
        result.cause = cause;
        return result;
    }
    const QSize stored = reader.size();
    // Asks the reader for a smaller decode only when the stored size is known and exceeds
    // longestEdge; 8000×6000 with longestEdge 2000 gives 2000×1500. A longestEdge of 0 or less
    // means no limit.
    if (stored.isValid() && longestEdge > 0 && std::max(stored.width(), stored.height()) > longestEdge)
        reader.setScaledSize(stored.scaled(longestEdge, longestEdge, Qt::KeepAspectRatio));
    result.picture = reader.read();
    if (result.picture.isNull()) {
        result.error = device.stopped() ? stoppedError : reader.errorString();
        result.cause = causeOf(reader, device);
        return result;
    }
    // fullSize follows the picture's turn. It is the decoded size when the header gave none, and
    // the stored size swapped when the applied orientation includes a 90° turn (6000×4000 stored
    // becomes 4000×6000). Otherwise it is the stored size.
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

QString tooManyPixelsCause(const QSize &size)
{
    return QStringLiteral("图片太大（%1×%2 像素）").arg(size.width()).arg(size.height());
}

// Sets the allocation limit before anything else reads the picture. It then compares the header's
// claimed pixel count with maxPixels in 64 bits, so 30000×30000 (9×10^8) is refused without int
// overflow. A header with no valid size is admitted, and the allocation limit still bounds its
// decode.
bool admit(QImageReader &reader, QString *cause)
{
    reader.setAllocationLimit(allocationLimitMb);
    const QSize claimed = reader.size();
    if (claimed.isValid() && qint64(claimed.width()) * claimed.height() > maxPixels) {
        if (cause)
            *cause = tooManyPixelsCause(claimed);
        return false;
    }
    return true;
}

Scaled readWithin(QIODevice *device, int longestEdge, Orientation orientation)
{
    // A device not yet open is opened read-only here; one already open is used as it stands, at
    // its current position.
    if (!device->isOpen() && !device->open(QIODevice::ReadOnly)) {
        Scaled result;
        result.error = device->errorString();
        result.cause = QStringLiteral("读不出这个文件");
        return result;
    }
    return readFrom(device, longestEdge, orientation);
}

Scaled readWithin(const QString &path, int longestEdge, Orientation orientation)
{
    // Only a regular file: opening a pipe would wait for a writer for ever,
    // and a link to a device would never end.
    const QFileInfo info(path);
    // A missing path passes this check, so the open below fails and reports the file as not found.
    if (info.exists() && !info.isFile()) {
        Scaled result;
        result.error = QStringLiteral("not a regular file");
        result.cause = QStringLiteral("这不是普通文件");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Scaled result;
        result.error = file.errorString();
        result.cause = file.exists() ? QStringLiteral("读不出这个文件") : QStringLiteral("找不到这个文件");
        return result;
    }
    return readFrom(&file, longestEdge, orientation);
}

} // namespace PictureDecoding
