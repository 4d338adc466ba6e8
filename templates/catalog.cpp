#include "templates/catalog.h"

#include "core/failure.h"
#include "core/imagereading.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QResource>
#include <QStringList>

Catalog::Catalog(QList<CatalogPicture> pictures) : m_pictures(std::move(pictures)) {}

QByteArray PictureBytes(const QString &path)
{
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size());
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {

// QResource lists a folder only to its own subclasses. The listing comes from
// the resources' index and touches no file's bytes.
class ResourceFolder : public QResource
{
public:
    using QResource::children;
    using QResource::QResource;
};

struct ResourceEntry
{
    QString name;
    QString picturePath;
    QString picture2xPath;
};

// The build writes the names (one per line, UTF-8, catalog order) and the
// previews 01.jpg ... and 01@2x.jpg ... into the resources under :/catalog/.
// A name without its picture ends the list: pictures and tags stay paired.
// Only the folder's listing is read for the pictures, not their bytes.
QList<ResourceEntry> CatalogResourceEntries()
{
    QList<ResourceEntry> entries;
    QFile namesFile(QStringLiteral(":/catalog/names.txt"));
    if (!namesFile.open(QIODevice::ReadOnly))
        return entries;
    const QStringList names = QString::fromUtf8(namesFile.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList files = ResourceFolder(QStringLiteral(":/catalog")).children();
    for (int i = 0; i < names.size(); ++i) {
        const QString number = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        if (!files.contains(number + QStringLiteral(".jpg")))
            break;
        entries.append({names[i], QStringLiteral(":/catalog/%1.jpg").arg(number),
                        QStringLiteral(":/catalog/%1@2x.jpg").arg(number)});
    }
    return entries;
}

} // namespace

Catalog Catalog::FromResources()
{
    // The pictures' bytes stay where the program carries them, untouched
    // until one is shown.
    Catalog catalog;
    for (const ResourceEntry &entry : CatalogResourceEntries()) {
        catalog.m_pictures.append({entry.name, QByteArray(), entry.picture2xPath});
        catalog.m_picturePaths.append(entry.picturePath);
    }
    return catalog;
}

QString Catalog::Name(int entry) const
{
    if (entry < 1 || entry > size())
        return {};
    return m_pictures.at(entry - 1).Tag;
}

QPixmap Catalog::Preview(int entry, qreal devicePixelRatio, QPixmap &&replaced) const
{
    if (entry < 1 || entry > size())
        throw Failure(QStringLiteral("There is no preview picture for catalog entry %1.").arg(entry));
    const CatalogPicture &picture = m_pictures.at(entry - 1);
    if (devicePixelRatio > 1 && !picture.Picture2x.isEmpty()) {
        QImage large = ReadImageAs(PictureBytes(picture.Picture2x), "jpg");
        if (!large.isNull()) {
            // Shown at the size of the picture itself, half the large one's.
            const QSizeF shown = QSizeF(large.size()) / 2;
            const QSize pixels = (shown * devicePixelRatio).toSize();
            if (pixels != large.size())
                large = large.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            large.setDevicePixelRatio(devicePixelRatio);
            return QPixmap::fromImage(std::move(large));
        }
        // A larger picture that cannot be read: the picture itself will do.
    }

    QByteArray bytes = m_picturePaths.isEmpty() ? picture.Picture : PictureBytes(m_picturePaths.at(entry - 1));
    // Held by nobody else, the replaced picture's pixels are decoded over:
    // a picture of the same size and format needs no memory of its own.
    QImage image;
    if (replaced.isDetached() && replaced.devicePixelRatio() == 1.0)
        image = replaced.toImage();
    replaced = QPixmap();

    // The JPEG reader alone, as ReadImageAs does; it reuses a matching image.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpg");
    reader.setAutoDetectImageFormat(false);
    if (!reader.read(&image) || image.isNull())
        throw Failure(QStringLiteral("The preview picture of \"%1\" could not be read.").arg(picture.Tag));
    return QPixmap::fromImage(std::move(image));
}
