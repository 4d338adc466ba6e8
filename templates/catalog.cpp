#include "catalog.h"

#include <QFile>
#include <QStringList>

// The build writes the names (one per line, UTF-8, catalog order) and the
// previews 01.jpg ... into the resources under :/catalog/.
QList<CatalogPicture> LoadImageList()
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
