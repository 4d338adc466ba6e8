#pragma once

#include <QByteArray>
#include <QList>
#include <QPixmap>
#include <QString>

// One picture of ImageList1: the template's display name and its preview (JPEG bytes).
struct CatalogPicture
{
    QString Tag;
    QByteArray Picture;
};

// The program's own catalog pictures, read from its resources.
QList<CatalogPicture> CatalogPicturesFromResources();

// ImageList1: the templates on offer, in catalog order. Position k (1-based)
// is entry k of templates.dat. The previews are kept as JPEG bytes and
// decoded only when one is shown.
class Catalog
{
public:
    explicit Catalog(QList<CatalogPicture> pictures = {});

    // The program's own catalog, read from its resources.
    static Catalog FromResources();

    int size() const { return int(m_pictures.size()); }

    // The display name of entry `entry` (1-based).
    QString Name(int entry) const;

    // The preview of entry `entry` (1-based), decoded. Throws Failure when the
    // entry does not exist or its picture cannot be read.
    QPixmap Preview(int entry) const;

private:
    QList<CatalogPicture> m_pictures;
};
