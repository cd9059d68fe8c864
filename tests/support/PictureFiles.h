#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QtEndian>

namespace halvern::test {

inline quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header claims `width` x `height`: a decompression bomb's first bytes.
inline QByteArray claimedPng(quint32 width, quint32 height)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG");
    // The IHDR chunk follows the 8-byte signature: length (4), "IHDR", width, height, ..., CRC.
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    qToBigEndian(crc32(png.mid(12, 17)), png.data() + 29);
    return png;
}

// A camera's photo: 8192 x 5464 (45 megapixels) as JPEG, more than Qt decodes whole by default.
inline bool writeCameraPhoto(const QString& path)
{
    QImage big(8192, 5464, QImage::Format_RGB888);
    big.fill(QColor(200, 120, 90));
    return big.save(path, "JPEG", 80);
}

} // namespace halvern::test
