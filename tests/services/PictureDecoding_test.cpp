#include "services/PictureDecoding.h"

#include "data/Database.h"
#include "support/ParamName.h"
#include "support/PictureBomb.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray encoded(const QImage &picture, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// A picture whose rows differ, so that no encoder shrinks it to nothing.
QImage noise(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 53) % 256));
    return picture;
}

PictureDecoding::Scaled read(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return PictureDecoding::readWithin(&buffer, 400, PictureDecoding::Orientation::AsStored);
}

struct RefusalCase
{
    const char *name;
    QByteArray bytes;
    QString cause;
    // Refused from the header: no row of the picture was decoded.
    bool byHeader = false;
};

class PictureRefusalTest : public ::testing::TestWithParam<RefusalCase>
{
};

// What the learner is told about a file the app will not show, the same for
// a file read from its path as from its bytes.
TEST_P(PictureRefusalTest, GivesNoPictureAndTheCause)
{
    const RefusalCase &c = GetParam();
    const PictureDecoding::Scaled fromBytes = read(c.bytes);
    EXPECT_TRUE(fromBytes.picture.isNull());
    EXPECT_EQ(fromBytes.cause, c.cause);
    EXPECT_FALSE(fromBytes.error.isEmpty());
    EXPECT_EQ(fromBytes.error.startsWith(QStringLiteral("the picture claims")), c.byHeader)
        << qPrintable(fromBytes.error);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picked.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    const PictureDecoding::Scaled fromPath = PictureDecoding::readWithin(path, 400,
                                                                         PictureDecoding::Orientation::Upright);
    EXPECT_TRUE(fromPath.picture.isNull());
    EXPECT_EQ(fromPath.cause, c.cause);
}

const QString bombCause = QStringLiteral("图片太大（30000×30000 像素）");

INSTANTIATE_TEST_SUITE_P(Files, PictureRefusalTest,
                         ::testing::Values(RefusalCase{"Empty", QByteArray(), QStringLiteral("文件是空的（0 字节）")},
                                           RefusalCase{"Text", QByteArray("just some words\n"),
                                                       QStringLiteral("这不是能识别的图片文件")},
                                           RefusalCase{"CutShortPng", encoded(noise(64, 64), "PNG").left(600),
                                                       QStringLiteral("图片文件不完整或已损坏")},
                                           RefusalCase{"RgbBomb", pngClaiming(30000, 30000), bombCause, true},
                                           RefusalCase{"RgbaBomb", pngClaiming(30000, 30000, true), bombCause, true},
                                           RefusalCase{"WideBomb", pngClaiming(700000, 300),
                                                       QStringLiteral("图片太大（700000×300 像素）"), true}),
                         ParamName());

// A photo of a real camera's size passes the limit; one pixel row more than
// the limit does not.
TEST(PictureDecodingTest, TheLimitLiesAboveEveryCamerasPhoto)
{
    QString cause;
    for (const QSize size : {QSize(8000, 6000), QSize(16320, 12240)}) {
        QBuffer buffer;
        buffer.setData(pngClaiming(size.width(), size.height()));
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        EXPECT_TRUE(PictureDecoding::admit(reader, &cause)) << size.width();
    }
    QBuffer buffer;
    buffer.setData(pngClaiming(20000, 10001));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    EXPECT_FALSE(PictureDecoding::admit(reader, &cause));
    EXPECT_EQ(cause, QStringLiteral("图片太大（20000×10001 像素）"));
    EXPECT_EQ(reader.allocationLimit(), PictureDecoding::allocationLimitMb);
}

TEST(PictureDecodingTest, APictureIsReadNoLargerThanAsked)
{
    const PictureDecoding::Scaled scaled = read(encoded(noise(800, 200), "PNG"));
    ASSERT_FALSE(scaled.picture.isNull()) << qPrintable(scaled.error);
    EXPECT_EQ(scaled.picture.size(), QSize(400, 100));
    EXPECT_EQ(scaled.fullSize, QSize(800, 200));
    EXPECT_TRUE(scaled.cause.isEmpty());
}

// Once the app is closing, a decode stops at its next read of the file, so
// the close never waits for a large picture.
TEST(PictureDecodingTest, ADecodeStopsWhenTheAppCloses)
{
    const QByteArray bytes = encoded(noise(300, 300), "PNG");
    Database::abandonLongWork();
    const PictureDecoding::Scaled stopped = read(bytes);
    Database::resumeLongWorkForTests();
    EXPECT_TRUE(stopped.picture.isNull());
    EXPECT_EQ(stopped.error, QStringLiteral("the app is closing"));
    EXPECT_FALSE(read(bytes).picture.isNull());
}

} // namespace
