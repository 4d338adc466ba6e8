#pragma once

// The program's own pictures and skin: application icon, hand cursor, and the
// default style sheet for the push buttons.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>

QImage applicationIcon(int size);

// The hand pointer, 32 x 32 times `scale`, and where its fingertip is.
QImage handCursorImage(int scale = 1);
QPoint handCursorHotspot(int scale = 1);

struct CursorImage
{
    QImage image;
    QPoint hotspot;
};
// The images, smallest first, in the Windows .cur format: one directory entry
// each, with its hotspot, and the pictures one after the other.
QByteArray curFile(const QList<CursorImage> &images);

QByteArray defaultSkin();
