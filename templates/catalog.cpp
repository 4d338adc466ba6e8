#include "templates/catalog.h"

#include "core/failure.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QResource>
#include <QStringList>

Catalog::Catalog(QList<CatalogPicture> pictures) : m_pictures(std::move(pictures)) {}

namespace {

// QResource lists a folder only to its own subclasses. The listing comes from
// the resources' index and touches no file's bytes.
class ResourceFolder : public QResource
{
public:
    using QResource::QResource;
    using QResource::children;
};

struct ResourceEntry
{
    QString name;
    QString picturePath;
};

// The build writes the names (one per line, UTF-8, catalog order) and the
// previews 01.jpg ... into the resources under :/catalog/. A name without its
// picture ends the list: pictures and tags stay paired. Only the folder's
// listing is read for the pictures, not their bytes.
QList<ResourceEntry> CatalogResourceEntries()
{
    QList<ResourceEntry> entries;
    QFile namesFile(QStringLiteral(":/catalog/names.txt"));
    if (!namesFile.open(QIODevice::ReadOnly))
        return entries;
    const QStringList names = QString::fromUtf8(namesFile.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList files = ResourceFolder(QStringLiteral(":/catalog")).children();
    for (int i = 0; i < names.size(); ++i) {
        const QString file = QStringLiteral("%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0'));
        if (!files.contains(file))
            break;
        entries.append({names[i], QStringLiteral(":/catalog/") + file});
    }
    return entries;
}

// A picture stored as it is comes without a copy.
QByteArray ResourceBytes(const QString &path)
{
    return QResource(path).uncompressedData();
}

} // namespace

QList<CatalogPicture> CatalogPicturesFromResources()
{
    QList<CatalogPicture> pictures;
    for (const ResourceEntry &entry : CatalogResourceEntries())
        pictures.append({entry.name, ResourceBytes(entry.picturePath)});
    return pictures;
}

Catalog Catalog::FromResources()
{
    // The pictures' bytes stay where the program carries them, untouched
    // until one is shown.
    Catalog catalog;
    for (const ResourceEntry &entry : CatalogResourceEntries()) {
        catalog.m_pictures.append({entry.name, QByteArray()});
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

QPixmap Catalog::Preview(int entry) const
{
    return Preview(entry, QPixmap());
}

QPixmap Catalog::Preview(int entry, QPixmap &&replaced) const
{
    if (entry < 1 || entry > size())
        throw Failure(QStringLiteral("There is no preview picture for catalog entry %1.").arg(entry));
    QByteArray bytes = m_picturePaths.isEmpty() ? m_pictures.at(entry - 1).Picture
                                                : ResourceBytes(m_picturePaths.at(entry - 1));

    // Held by nobody else, the replaced picture's pixels are decoded over:
    // a picture of the same size and format needs no memory of its own.
    QImage image;
    if (replaced.isDetached())
        image = replaced.toImage();
    replaced = QPixmap();

    // The JPEG reader alone, as ReadImageAs does; it reuses a matching image.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpg");
    reader.setAutoDetectImageFormat(false);
    if (!reader.read(&image) || image.isNull())
        throw Failure(QStringLiteral("The preview picture of \"%1\" could not be read.")
                          .arg(m_pictures.at(entry - 1).Tag));
    return QPixmap::fromImage(std::move(image));
}
