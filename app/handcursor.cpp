#include "app/handcursor.h"

#include "core/failure.h"
#include "core/imagereading.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QtEndian>

namespace {

constexpr qint64 DirectorySize = 6;
constexpr qint64 EntrySize = 16;
constexpr quint16 CursorType = 2;

quint16 ReadU16(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 ReadU32(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

[[noreturn]] void Damaged(const QString &path, const QString &what)
{
    throw Failure(QStringLiteral("The cursor file %1 is damaged: %2.")
                      .arg(QDir::toNativeSeparators(path), what));
}

} // namespace

QCursor LoadCursorFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Failure(QStringLiteral("The cursor file %1 cannot be opened: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw Failure(QStringLiteral("The cursor file %1 cannot be read: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    const qint64 size = bytes.size();

    if (size < DirectorySize)
        Damaged(path, QStringLiteral("it is shorter than its header"));
    if (ReadU16(bytes, 0) != 0 || ReadU16(bytes, 2) != CursorType)
        Damaged(path, QStringLiteral("it is not a cursor file"));
    const quint16 count = ReadU16(bytes, 4);
    if (count == 0)
        Damaged(path, QStringLiteral("it holds no image"));
    if (size < DirectorySize + EntrySize * count)
        Damaged(path, QStringLiteral("its directory of images is cut off"));

    const qint64 entry = DirectorySize;
    const int width = quint8(bytes.at(entry)) == 0 ? 256 : quint8(bytes.at(entry));
    const int height = quint8(bytes.at(entry + 1)) == 0 ? 256 : quint8(bytes.at(entry + 1));
    const quint16 hotspotX = ReadU16(bytes, entry + 4);
    const quint16 hotspotY = ReadU16(bytes, entry + 6);
    const qint64 imageSize = ReadU32(bytes, entry + 8);
    const qint64 imageOffset = ReadU32(bytes, entry + 12);
    if (imageSize == 0)
        Damaged(path, QStringLiteral("its first image is empty"));
    if (imageOffset < DirectorySize + EntrySize * count || imageOffset + imageSize > size)
        Damaged(path, QStringLiteral("its first image lies outside the image data of the file"));
    if (hotspotX >= width || hotspotY >= height)
        Damaged(path, QStringLiteral("the hotspot (%1, %2) lies outside the %3 x %4 image")
                          .arg(hotspotX).arg(hotspotY).arg(width).arg(height));

    QString readError;
    const QImage image = ReadImageAs(bytes, "cur", &readError);
    if (image.isNull())
        Damaged(path, QStringLiteral("its image cannot be read (%1)").arg(readError));
    if (hotspotX >= image.width() || hotspotY >= image.height())
        Damaged(path, QStringLiteral("the hotspot (%1, %2) lies outside the %3 x %4 image")
                          .arg(hotspotX).arg(hotspotY).arg(image.width()).arg(image.height()));

    return QCursor(QPixmap::fromImage(image), hotspotX, hotspotY);
}
