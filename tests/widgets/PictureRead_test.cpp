#include "widgets/PictureRead.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString writePicture(const QTemporaryDir &dir, const char *name, QSize size, const char *format)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 40));
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(picture.save(path, format));
    return path;
}

// A large picture is read no larger than it takes to cover the shown size at
// the screen's pixel ratio, keeping its shape; a small one as it is; one that
// cannot be read gives a null image and the reason.
TEST(PictureReadTest, ReadsNoLargerThanTheShownSizeCovers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *name;
        QSize stored;
        QSizeF shown;
        qreal ratio;
        QSize read;
    } cases[] = {
        {"wide.jpg", QSize(600, 400), QSizeF(45, 45), 2, QSize(135, 90)},
        {"square.jpg", QSize(512, 512), QSizeF(90, 90), 1, QSize(90, 90)},
        {"square.png", QSize(512, 512), QSizeF(40, 40), 1.5, QSize(60, 60)},
        {"small.png", QSize(32, 24), QSizeF(72, 72), 1, QSize(32, 24)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writePicture(dir, c.name, c.stored, QByteArray(c.name).endsWith("jpg") ? "JPG" : "PNG");
        QString error;
        const QImage image = readPictureCovering(path, c.shown, c.ratio, &error);
        ASSERT_FALSE(image.isNull()) << qPrintable(error);
        EXPECT_EQ(image.size(), c.read);
        EXPECT_LE(qAbs(image.pixelColor(image.rect().center()).red() - 200), 12);
    }
    QString error;
    EXPECT_TRUE(readPictureCovering(dir.filePath(QStringLiteral("missing.jpg")), QSizeF(40, 40), 1, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
