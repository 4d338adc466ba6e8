#pragma once

// Writes small Windows cursor files for tests: Qt writes the icon, and the
// header is turned into a cursor's (type 2, hotspot in the entry).

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPoint>
#include <QtEndian>

namespace CursorFixture {

// Offsets in the file: the directory is 6 bytes, then the first entry.
constexpr int TypeOffset = 2;
constexpr int CountOffset = 4;
constexpr int HotspotXOffset = 6 + 4;
constexpr int HotspotYOffset = 6 + 6;
constexpr int ImageSizeOffset = 6 + 8;
constexpr int ImageOffsetOffset = 6 + 12;

// A 32 x 32 picture: transparent, with a red block whose top-left pixel is
// (4, 4), so a test can tell the picture was read.
inline QImage Picture()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(4, 4, 12, 20, QColor(255, 0, 0));
    return image;
}

inline QByteArray CursorBytes(quint16 hotspotX, quint16 hotspotY, const QImage &picture = Picture())
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    if (!writer.write(picture))
        qFatal("the icon writer failed: %s", qPrintable(writer.errorString()));
    qToLittleEndian<quint16>(2, bytes.data() + TypeOffset);
    qToLittleEndian<quint16>(hotspotX, bytes.data() + HotspotXOffset);
    qToLittleEndian<quint16>(hotspotY, bytes.data() + HotspotYOffset);
    return bytes;
}

// The same picture drawn at twice the size: the red block at (8, 8).
inline QImage LargePicture()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(8, 8, 24, 40, QColor(0, 0, 255));
    return image;
}

// A cursor file of two images, one directory entry each: two single-image
// files put together, their pictures one after the other.
inline QByteArray TwoImageCursorBytes(QPoint smallHotspot, QPoint largeHotspot, const QImage &small = Picture(),
                                      const QImage &large = LargePicture())
{
    const QByteArray first = CursorBytes(smallHotspot.x(), smallHotspot.y(), small);
    const QByteArray second = CursorBytes(largeHotspot.x(), largeHotspot.y(), large);
    const QByteArray firstData = first.mid(6 + 16);
    const QByteArray secondData = second.mid(6 + 16);
    QByteArray bytes = first.left(6) + first.mid(6, 16) + second.mid(6, 16);
    qToLittleEndian<quint16>(2, bytes.data() + CountOffset);
    qToLittleEndian<quint32>(6 + 2 * 16, bytes.data() + ImageOffsetOffset);
    qToLittleEndian<quint32>(6 + 2 * 16 + firstData.size(), bytes.data() + ImageOffsetOffset + 16);
    return bytes + firstData + secondData;
}

inline void PutU16(QByteArray &bytes, int offset, quint16 value)
{
    qToLittleEndian<quint16>(value, bytes.data() + offset);
}

inline void PutU32(QByteArray &bytes, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + offset);
}

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace CursorFixture
