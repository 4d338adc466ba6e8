#pragma once

#include <QByteArray>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

// One picture of ImageList1: the template's display name and its preview
// (JPEG bytes), and where the same preview drawn at twice the size lies, for
// screens of two device pixels per pixel (a resource or file path; empty
// when there is none). The large one is read only when a dense screen shows
// it, so it costs start-up nothing.
struct CatalogPicture
{
    QString Tag;
    QByteArray Picture;
    QString Picture2x = {};
};

// The bytes at a resource or file path: a resource stored uncompressed (as
// JPEG pictures are) without a copy; empty when there is nothing there.
QByteArray PictureBytes(const QString &path);

// ImageList1: the templates on offer, in catalog order. Position k (1-based)
// is entry k of templates.dat. The previews are kept as JPEG bytes (the
// program's own catalog leaves them in its resources) and decoded only when
// one is shown.
class Catalog
{
public:
    explicit Catalog(QList<CatalogPicture> pictures = {});

    // The program's own catalog, read from its resources.
    static Catalog FromResources();

    int size() const { return int(m_pictures.size()); }

    // The display name of entry `entry` (1-based).
    QString Name(int entry) const;

    // The preview of entry `entry` (1-based), decoded for a screen of
    // `devicePixelRatio` device pixels per pixel: the picture itself at 1, on
    // a denser screen the one drawn at twice the size, brought to the
    // screen's pixels and shown at the same size as the picture. It takes the
    // place of `replaced`, the picture shown until now: when nothing else
    // holds it, its memory is used again. Throws Failure when the entry does
    // not exist or its picture cannot be read.
    QPixmap Preview(int entry, qreal devicePixelRatio = 1.0, QPixmap &&replaced = QPixmap()) const;

private:
    QList<CatalogPicture> m_pictures;
    // The program's own catalog: where each picture's bytes lie in the
    // resources, entry by entry. Empty when the pictures carry their bytes.
    QStringList m_picturePaths;
};
