/*
 * Reads the bytes through a QBuffer with format detection off, so only the named format's reader
 * is tried.
 */
#include "core/imagereading.h"

#include <QBuffer>
#include <QImageReader>

QImage ReadImageAs(const QByteArray &bytes, const char *format, QString *error)
{
    // Copied because QBuffer needs a non-const QByteArray to read from.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}
