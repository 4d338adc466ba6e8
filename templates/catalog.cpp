#include "templates/catalog.h"

#include "core/failure.h"
#include "core/imagereading.h"

#include <QFile>
#include <QStringList>

Catalog::Catalog(QList<CatalogPicture> pictures) : m_pictures(std::move(pictures)) {}

// The build writes the names (one per line, UTF-8, catalog order) and the
// previews 01.jpg ... into the resources under :/catalog/.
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
        pictures.append({names[i], picture.readAll()});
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

QPixmap Catalog::Preview(int entry) const
{
    if (entry < 1 || entry > size())
        throw Failure(QStringLiteral("There is no preview picture for catalog entry %1.").arg(entry));
    const QPixmap picture = QPixmap::fromImage(ReadImageAs(m_pictures.at(entry - 1).Picture, "jpg"));
    if (picture.isNull())
        throw Failure(QStringLiteral("The preview picture of \"%1\" could not be read.")
                          .arg(m_pictures.at(entry - 1).Tag));
    return picture;
}
