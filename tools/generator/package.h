#pragma once

// A design written out as a PresentationML template package (.potx).

#include "design.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

struct PackagePart
{
    QString name; // zip entry name, no leading slash
    QByteArray data;
};

// The parts of the template in the order they go into the zip,
// [Content_Types].xml first. `thumbnail` and `backgroundPicture` are JPEG bytes;
// the latter is used only when the design has a background picture.
QList<PackagePart> templateParts(const Design &design, const QByteArray &thumbnail,
                                 const QByteArray &backgroundPicture);

// The zip file of the parts: deflated, fixed time stamps, sizes in the local
// headers. Empty with `error` set on failure.
QByteArray zipParts(const QList<PackagePart> &parts, QString *error);
