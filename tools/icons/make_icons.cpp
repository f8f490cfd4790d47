// Draws the app icon in every size a desktop asks for: the logo picture as a
// rounded square, the way the logo view shows it (corners of a quarter of
// 72 / 18 of the side), on a transparent ground.
//
//     make_icons LOGO OUT_DIR
//
// Writes OUT_DIR/app-<size>.png for each size and OUT_DIR/korvane_words.ico
// holding all of them (bitmaps up to 128, PNG at 256, as Windows expects).

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <QtEndian>

#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};
// The logo view rounds a 72-wide picture by 18.
constexpr double kCornerRatio = 18.0 / 72.0;

QImage render(const QImage &logo, int size)
{
    // Scale first with area averaging, so small sizes keep the picture's lines
    // instead of sampling a few of its pixels; cover the square and crop evenly.
    QImage picture = logo.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    picture = picture.copy((picture.width() - size) / 2, (picture.height() - size) / 2, size, size);

    QImage out(size, size, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(picture));
    const double radius = size * kCornerRatio;
    painter.drawRoundedRect(QRectF(0, 0, size, size), radius, radius);
    return out;
}

void put16(QByteArray &out, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

void put32(QByteArray &out, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

// A 32-bit DIB as an icon entry stores it: header with doubled height, BGRA
// rows bottom-up, then the (unused, all clear) 1-bit AND mask.
QByteArray bitmapEntry(const QImage &image)
{
    const int size = image.width();
    const int maskStride = ((size + 31) / 32) * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, quint32(size));
    put32(out, quint32(size * 2));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, quint32(size * size * 4 + maskStride * size));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) {
            out.append(char(qBlue(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qRed(line[x])));
            out.append(char(qAlpha(line[x])));
        }
    }
    out.append(QByteArray(maskStride * size, '\0'));
    return out;
}

QByteArray pngEntry(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

QByteArray icoFile(const QList<QImage> &images)
{
    QList<QByteArray> entries;
    for (const QImage &image : images)
        entries.append(image.width() >= 256 ? pngEntry(image) : bitmapEntry(image));

    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int size = images.at(i).width();
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(0));
        out.append(char(0));
        put16(out, 1);
        put16(out, 32);
        put32(out, quint32(entries.at(i).size()));
        put32(out, offset);
        offset += quint32(entries.at(i).size());
    }
    for (const QByteArray &entry : entries)
        out.append(entry);
    return out;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: make_icons LOGO OUT_DIR\n");
        return 2;
    }
    QImageReader reader(args.at(1));
    const QImage logo = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (logo.isNull()) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(args.at(1)), qPrintable(reader.errorString()));
        return 1;
    }
    const QDir out(args.at(2));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(args.at(2)));
        return 1;
    }

    QList<QImage> images;
    for (int size : kSizes) {
        const QImage image = render(logo, size);
        images.append(image);
        if (!writeFile(out.filePath(QStringLiteral("app-%1.png").arg(size)), pngEntry(image)))
            return 1;
    }
    if (!writeFile(out.filePath(QStringLiteral("korvane_words.ico")), icoFile(images)))
        return 1;
    std::printf("wrote %lld icons and korvane_words.ico to %s\n", static_cast<long long>(images.size()),
                qPrintable(out.absolutePath()));
    return 0;
}
