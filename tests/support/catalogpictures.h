#pragma once

// The program's own catalog pictures with their bytes, for tests that compare
// what is shown with what the build put into the resources.

#include "templates/catalog.h"

#include <QList>
#include <QString>

// Entry k's preview is :/catalog/<k, two digits>.jpg, and the one drawn at
// twice the size <k>@2x.jpg; the names come from the program's own catalog.
inline QList<CatalogPicture> CatalogPicturesFromResources()
{
    const Catalog catalog = Catalog::FromResources();
    QList<CatalogPicture> pictures;
    for (int entry = 1; entry <= catalog.size(); ++entry) {
        const QString path = QStringLiteral(":/catalog/%1").arg(entry, 2, 10, QLatin1Char('0'));
        pictures.append(
            {catalog.Name(entry), PictureBytes(path + QStringLiteral(".jpg")), path + QStringLiteral("@2x.jpg")});
    }
    return pictures;
}
