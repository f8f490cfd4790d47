#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

// A tiny PNG file whose header claims `width` × `height` pixels (RGB, or
// RGBA with `alpha`): a picture bomb that no decoder within its allocation
// limit will open.
inline QByteArray pngClaiming(quint32 width, quint32 height, bool alpha = false)
{
    QImage pixel(1, 1, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    pixel.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixel.save(&buffer, "PNG");
    // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4), five
    // more bytes, then the chunk's CRC over type and data.
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(png.at(i));
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    qToBigEndian(crc ^ 0xFFFFFFFFu, png.data() + 29);
    return png;
}
