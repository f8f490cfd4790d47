/*
 * Stores a recognition as a PNG and a JSON document that share one timestamped name, lists the
 * stored pictures newest first, reads a picture's entry names back as a caption, and deletes a
 * pair. Each failure is thrown as a std::runtime_error carrying a learner-facing message. save
 * reserves both names before writing either file, so two saves never share a name.
 */
#include "providers/objectdetection/SavedRecognitions.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "utils/OrderedJsonWriter.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace SavedRecognitions {

namespace {

// The text reaches the exception as UTF-8 through toStdString.
[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

// A picture name and a document name that are both free, each file created
// empty and exclusively so no other save can take them.
qint64 reserveNames(const QDir &dir, qint64 timestamp)
{
    // A folder full of taken names is not a reason to loop for ever.
    constexpr int maxTries = 1000;
    // Each clash moves on to the next timestamp: a save at 1700 whose names are taken tries 1701,
    // for up to 1000 names.
    for (int attempt = 0; attempt < maxTries; ++attempt, ++timestamp) {
        QFile picture(dir.filePath(pictureName(timestamp)));
        // NewOnly fails when the file exists, so checking and creating are one step; an existing
        // file means the name is taken, and any other failure is an error.
        if (!picture.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (picture.exists())
                continue;
            fail(picture.errorString());
        }
        picture.close();
        QFile document(dir.filePath(documentName(timestamp)));
        if (!document.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const bool taken = document.exists();
            const QString error = document.errorString();
            // The picture placeholder just made is removed before the next name is tried, so no
            // lone placeholder stays behind.
            picture.remove();
            if (taken)
                continue;
            fail(error);
        }
        // Both placeholders now exist, empty, and belong to this save.
        return timestamp;
    }
    fail(QStringLiteral("没有可用的文件名"));
}

} // namespace

QString folder()
{
    return QDir(AppPaths::documentsDir()).filePath(folderName);
}

QString pictureName(qint64 timestamp)
{
    return QStringLiteral("识物_") + QString::number(timestamp) + QStringLiteral(".png");
}

QString documentName(qint64 timestamp)
{
    return QStringLiteral("识物_") + QString::number(timestamp) + QStringLiteral(".json");
}

QString documentFor(const QString &picturePath)
{
    const QFileInfo info(picturePath);
    // completeBaseName keeps everything before the last dot, so a.b.png pairs with a.b.json in the
    // same folder.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".json"));
}

void writeEntry(OrderedJsonWriter &writer, const DetectionEntry &entry)
{
    writer.beginObject()
        .field(u"nameCn", entry.nameCn)
        .field(u"nameEn", entry.nameEn)
        .field(u"source", entry.object.source)
        .field(u"confidence", entry.object.confidence);
    const auto &box = entry.object.box;
    // A side that is not a finite number would be stored as null: such a box
    // is left out, the entry kept.
    const bool usable = box && std::isfinite(box->left) && std::isfinite(box->top) && std::isfinite(box->width)
        && std::isfinite(box->height);
    if (usable) {
        writer.key(u"box").beginObject();
        writer.field(u"left", box->left).field(u"top", box->top);
        writer.field(u"width", box->width).field(u"height", box->height);
        writer.endObject();
    }
    writer.endObject();
}

QString documentText(qint64 timestamp, const QDateTime &date, const QList<DetectionEntry> &entries)
{
    OrderedJsonWriter writer(2);
    // The date is written in local time with milliseconds and no zone offset.
    writer.beginObject()
        .field(u"timestamp", timestamp)
        .field(u"date", date.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    writer.key(u"annotations").beginArray();
    for (const DetectionEntry &entry : entries)
        writeEntry(writer, entry);
    writer.endArray().endObject();
    return writer.take();
}

QByteArray encodePng(const QImage &image)
{
    if (image.isNull())
        fail(QStringLiteral("识别图片没有画出来"));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QByteArrayLiteral("png"));
    if (writer.write(image) && !png.isEmpty())
        return png;
    // The PNG library gives no reason of its own (only a console line); the
    // size is what it refuses in practice.
    QString cause = QStringLiteral("无法把 %1×%2 像素的图片编码为 PNG").arg(image.width()).arg(image.height());
    if (writer.error() != QImageWriter::UnknownError)
        cause += QStringLiteral("（") + writer.errorString() + QStringLiteral("）");
    fail(cause);
}

Saved save(const QString &folder, const QByteArray &png, const QList<DetectionEntry> &entries, const Clock &clock)
{
    if (png.isEmpty())
        fail(QStringLiteral("图片为空"));
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        fail(QStringLiteral("无法创建文件夹 ") + QDir::toNativeSeparators(folder));

    Saved saved;
    // The names are reserved first, from the clock's milliseconds; both files exist empty before
    // any data is written.
    saved.timestamp = reserveNames(dir, clock.nowMs());
    saved.picturePath = dir.filePath(pictureName(saved.timestamp));
    saved.documentPath = dir.filePath(documentName(saved.timestamp));

    QFile picture(saved.picturePath);
    // A failed open, a short write or a failed flush removes both reserved files before throwing.
    if (!picture.open(QIODevice::WriteOnly | QIODevice::Truncate) || picture.write(png) != png.size()
        || !picture.flush()) {
        const QString error = picture.errorString();
        picture.close();
        picture.remove();
        QFile::remove(saved.documentPath);
        fail(error);
    }
    picture.close();

    // Written beside and renamed over the reserved name, so a failed write
    // leaves the empty placeholder, which is removed, never half a document.
    QSaveFile document(saved.documentPath);
    // The document records the same timestamp as the file names, together with the clock's current
    // date.
    const QByteArray text = documentText(saved.timestamp, clock.now(), entries).toUtf8();
    if (!document.open(QIODevice::WriteOnly) || document.write(text) != text.size() || !document.commit()) {
        const QString error = document.errorString();
        document.cancelWriting();
        QFile::remove(saved.documentPath);
        fail(error);
    }
    return saved;
}

QStringList list(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    QFileInfoList pictures;
    // Hidden files count too; only the .png ending (case-sensitive) decides what a saved picture
    // is, not the name prefix.
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (info.fileName().endsWith(QStringLiteral(".png")))
            pictures.append(info);
    }
    // Newest modification first; equal times fall back to descending file name, so the order stays
    // the same between listings.
    std::sort(pictures.begin(), pictures.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const QDateTime ma = a.lastModified();
        const QDateTime mb = b.lastModified();
        if (ma != mb)
            return ma > mb;
        return a.fileName() > b.fileName();
    });
    QStringList paths;
    paths.reserve(pictures.size());
    for (const QFileInfo &info : pictures)
        paths.append(info.absoluteFilePath());
    return paths;
}

std::optional<QString> caption(const QString &picturePath)
{
    QFile file(documentFor(picturePath));
    // A picture with no document, or with an unreadable, malformed or empty one, has no caption;
    // only the missing case goes unlogged.
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "saved recognition: cannot read" << file.fileName() << file.errorString();
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning().noquote() << "saved recognition: skipping unreadable" << file.fileName() << error.errorString();
        return std::nullopt;
    }
    const QJsonValue annotations = document.object().value(QStringLiteral("annotations"));
    // A missing annotations key reads as an empty list and ends below with no caption; only a
    // value that is not an array is logged.
    if (!annotations.isUndefined() && !annotations.isArray()) {
        qWarning().noquote() << "saved recognition: no entry list in" << file.fileName();
        return std::nullopt;
    }
    QStringList lines;
    for (const QJsonValue &value : annotations.toArray()) {
        const QJsonObject entry = value.toObject();
        // Each entry gives one line: nameCn, followed by the English name in brackets when it is
        // set; an entry that is not an object gives an empty line.
        QString line = entry.value(QStringLiteral("nameCn")).toString();
        const QString en = entry.value(QStringLiteral("nameEn")).toString();
        if (!en.isEmpty())
            line += QStringLiteral(" (") + en + QLatin1Char(')');
        lines.append(line);
    }
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(QLatin1Char('\n'));
}

void remove(const QString &picturePath, const QString &folder, const QStringList &listed)
{
    const QFileInfo picture(picturePath);
    // Both sides are canonicalised, so different spellings of the same folder compare equal.
    const bool inFolder = QFileInfo(picture.absolutePath()).canonicalFilePath()
        == QFileInfo(folder).canonicalFilePath();
    // The path must also be one the last listing returned and must end in .png, so this only ever
    // removes a saved picture.
    if (!inFolder || !listed.contains(picturePath) || !picture.fileName().endsWith(QStringLiteral(".png"))) {
        qWarning().noquote() << "saved recognition: refusing to delete" << picturePath;
        fail(QStringLiteral("只能删除已保存的识物图片"));
    }
    QFile file(picturePath);
    // A picture that is already gone is not an error; its document is removed after it.
    if (file.exists() && !file.remove())
        fail(file.errorString());
    const QString document = documentFor(picturePath);
    // A document that cannot be deleted is only logged: the picture is already gone, so the call
    // still succeeds.
    if (QFile::exists(document) && !QFile::remove(document))
        qWarning().noquote() << "saved recognition: cannot delete" << document;
}

} // namespace SavedRecognitions
