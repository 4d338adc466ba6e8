#include "templates/catalog.h"

#include "core/failure.h"
#include "core/imagereading.h"

#include <QFile>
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

// The build writes the names (one per line, UTF-8, catalog order) and the
// previews 01.jpg ... and 01@2x.jpg ... into the resources under :/catalog/.
QList<CatalogPicture> CatalogPicturesFromResources()
{
    QList<CatalogPicture> pictures;
    QFile namesFile(QStringLiteral(":/catalog/names.txt"));
    if (!namesFile.open(QIODevice::ReadOnly))
        return pictures;
    const QStringList names = QString::fromUtf8(namesFile.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 0; i < names.size(); ++i) {
        QFile picture(QStringLiteral(":/catalog/%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
        if (!picture.open(QIODevice::ReadOnly))
            break; // a name without its picture ends the list: pictures and tags stay paired
        pictures.append({names[i], picture.readAll(),
                         QStringLiteral(":/catalog/%1@2x.jpg").arg(i + 1, 2, 10, QLatin1Char('0'))});
    }
    return pictures;
}

Catalog Catalog::FromResources()
{
    return Catalog(CatalogPicturesFromResources());
}

QString Catalog::Name(int entry) const
{
    if (entry < 1 || entry > size())
        return {};
    return m_pictures.at(entry - 1).Tag;
}

QPixmap Catalog::Preview(int entry, qreal devicePixelRatio) const
{
    if (entry < 1 || entry > size())
        throw Failure(QStringLiteral("There is no preview picture for catalog entry %1.").arg(entry));
    if (devicePixelRatio > 1 && !m_pictures.at(entry - 1).Picture2x.isEmpty()) {
        QImage large = ReadImageAs(PictureBytes(m_pictures.at(entry - 1).Picture2x), "jpg");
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
    const QPixmap picture = QPixmap::fromImage(ReadImageAs(m_pictures.at(entry - 1).Picture, "jpg"));
    if (picture.isNull())
        throw Failure(QStringLiteral("The preview picture of \"%1\" could not be read.")
                          .arg(m_pictures.at(entry - 1).Tag));
    return picture;
}
