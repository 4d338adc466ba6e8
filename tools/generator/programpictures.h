#pragma once

// The program's own pictures and skin: application icon, hand cursor, and the
// default style sheet for the push buttons.

#include <QByteArray>
#include <QImage>
#include <QPoint>

QImage applicationIcon(int size);

// The hand pointer, 32 x 32, and where its fingertip is.
QImage handCursorImage();
QPoint handCursorHotspot();
// `image` (32 x 32) in the Windows .cur format with `hotspot` in its directory entry.
QByteArray curFile(const QImage &image, const QPoint &hotspot);

QByteArray defaultSkin();
