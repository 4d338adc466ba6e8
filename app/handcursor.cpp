/*
 * Reads the cursor file's header and directory by hand and lets Qt's cursor reader decode only the
 * one image chosen for the screen's pixel ratio. Every field that could point outside the file or
 * the image is rejected first. Damaged throws Failure for each defect, so every check can rely on
 * the ones before it: the header's length before its type and count, and the directory's length
 * before any entry is read. The chosen image's hotspot is checked twice: against the directory's
 * size and against the size of the decoded image.
 */
#include "app/handcursor.h"

#include "core/failure.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

#include <cmath>

namespace {

// Three u16 fields: reserved, type and image count.
constexpr qint64 DirectorySize = 6;
// Entry i starts at 6 + 16 * i.
constexpr qint64 EntrySize = 16;
constexpr quint16 CursorType = 2;

// No bounds check here: callers only read offsets already proved to lie inside the bytes.
quint16 ReadU16(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 ReadU32(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Never returns, so the code after each check may take that check as passed.
[[noreturn]] void Damaged(const QString &path, const QString &what)
{
    throw Failure(QStringLiteral("The cursor file %1 is damaged: %2.").arg(QDir::toNativeSeparators(path), what));
}

// Width and height after a 0 byte has been turned into 256; the hotspot is in the image's own
// pixels.
struct Entry
{
    int width;
    int height;
    quint16 hotspotX;
    quint16 hotspotY;
};

// How the descriptions name image `index`: "first image", "second image", ...
QString ImageName(int index)
{
    // Indexes 0 to 3 get an ordinal; index 4 reads "image 5", counting from one.
    static const char *const ordinals[] = {"first", "second", "third", "fourth"};
    return index < 4 ? QStringLiteral("%1 image").arg(QLatin1String(ordinals[index]))
                     : QStringLiteral("image %1").arg(index + 1);
}

// Image `index` of the file, read by the cursor reader alone.
QImage ReadCursorImage(const QByteArray &bytes, int index, QString *error)
{
    // QBuffer needs an array it may modify, so it is handed a local copy of the const bytes.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "cur");
    // The format is forced, so the bytes are only ever decoded as a cursor.
    reader.setAutoDetectImageFormat(false);
    // The reader starts at image 0; any other image is reached by jumping to it.
    if (index > 0 && !reader.jumpToImage(index)) {
        *error = reader.errorString();
        return {};
    }
    const QImage image = reader.read();
    if (image.isNull())
        *error = reader.errorString();
    return image;
}

} // namespace

QCursor LoadCursorFile(const QString &path, qreal devicePixelRatio)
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
    // With a count of 3 the file needs at least 6 + 48 = 54 bytes before any entry is read.
    if (size < DirectorySize + EntrySize * count)
        Damaged(path, QStringLiteral("its directory of images is cut off"));

    QList<Entry> entries;
    for (int index = 0; index < count; ++index) {
        const qint64 at = DirectorySize + EntrySize * index;
        // A size byte of 0 stands for 256.
        const int width = quint8(bytes.at(at)) == 0 ? 256 : quint8(bytes.at(at));
        const int height = quint8(bytes.at(at + 1)) == 0 ? 256 : quint8(bytes.at(at + 1));
        const quint16 hotspotX = ReadU16(bytes, at + 4);
        const quint16 hotspotY = ReadU16(bytes, at + 6);
        // Both values are held in 64 bits, so offset plus size cannot overflow in the bounds check
        // below.
        const qint64 imageSize = ReadU32(bytes, at + 8);
        const qint64 imageOffset = ReadU32(bytes, at + 12);
        if (imageSize == 0)
            Damaged(path, QStringLiteral("its %1 is empty").arg(ImageName(index)));
        // The data must start after the directory and end inside the file; with one entry the
        // earliest start is 22.
        if (imageOffset < DirectorySize + EntrySize * count || imageOffset + imageSize > size)
            Damaged(path, QStringLiteral("its %1 lies outside the image data of the file").arg(ImageName(index)));
        if (hotspotX >= width || hotspotY >= height)
            Damaged(path, QStringLiteral("the hotspot (%1, %2) lies outside the %3 x %4 image")
                              .arg(hotspotX)
                              .arg(hotspotY)
                              .arg(width)
                              .arg(height));
        entries.append({width, height, hotspotX, hotspotY});
    }

    // The first image, or on a denser screen the image of the same shape
    // whose size is nearest, as a factor, the first one's times the ratio.
    if (devicePixelRatio <= 0)
        devicePixelRatio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // At a ratio of 1 or less, the first image stays.
    int chosen = 0;
    if (devicePixelRatio > 1) {
        const double wanted = entries[0].width * devicePixelRatio;
        // Distance as a factor: with a first image 32 wide and a ratio of 1.5, wanted is 48; a
        // 64-wide image is off by |log(64/48)| ≈ 0.29 and beats the first at |log(32/48)| ≈ 0.41.
        const auto off = [wanted](const Entry &entry) { return std::abs(std::log(entry.width / wanted)); };
        for (int index = 1; index < entries.size(); ++index) {
            const Entry &entry = entries[index];
            // Only images of the first one's shape count, compared by cross-multiplying; the
            // strict comparison keeps the earlier image on a tie.
            if (entry.width * entries[0].height == entry.height * entries[0].width && off(entry) < off(entries[chosen]))
                chosen = index;
        }
    }
    const Entry &entry = entries[chosen];

    QString readError;
    QImage image = ReadCursorImage(bytes, chosen, &readError);
    if (image.isNull())
        Damaged(path, QStringLiteral("its %1 cannot be read (%2)").arg(ImageName(chosen), readError));
    // The decoded image can differ from the sizes in the directory, so the hotspot is checked
    // again against what was read.
    if (entry.hotspotX >= image.width() || entry.hotspotY >= image.height())
        Damaged(path, QStringLiteral("the hotspot (%1, %2) lies outside the %3 x %4 image")
                          .arg(entry.hotspotX)
                          .arg(entry.hotspotY)
                          .arg(image.width())
                          .arg(image.height()));

    // A larger image is shown at the size of the first.
    if (chosen > 0)
        image.setDevicePixelRatio(qreal(image.width()) / entries[0].width);
    // The hotspot stays in the chosen image's pixels: with a first image 32 wide and a chosen one
    // 64 wide, the ratio is 2, so the 64-pixel image shows at 32 logical pixels.
    return QCursor(QPixmap::fromImage(image), entry.hotspotX, entry.hotspotY);
}
