#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
// One picture of ImageList1: the template's display name and its preview (JPEG bytes).
struct CatalogPicture { QString Tag; QByteArray Picture; };
// ImageList1's content in catalog order, read from the program's resources. Kept in memory
// by the caller; the JPEG bytes are decoded only when a preview is shown.
QList<CatalogPicture> LoadImageList();
