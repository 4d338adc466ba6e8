#pragma once

#include <QCursor>
#include <QString>

// The hand pointer beside the program.
inline const QString HandCursorFileName = QStringLiteral("HAND-M.CUR");

// Reads a Windows cursor file (.cur) into a pointer with the hotspot that the
// file records for its image. Every header field of every image is checked
// before it is used; a file that is missing, unreadable or damaged throws
// Failure with a description of what is wrong.
//
// The first image is the pointer. On a screen of more device pixels per pixel
// (`devicePixelRatio` above 1; 0 stands for the densest screen of the
// application) a larger image of the same pointer is taken when the file
// holds one: the one nearest the first image's size times the ratio, shown
// at the first image's size. Its hotspot stays in its own pixels, which is
// where the window system's cursor takes it.
//
// Layout (little-endian):
//   ICONDIR       reserved u16 = 0, type u16 = 2 (cursor), count u16 >= 1
//   ICONDIRENTRY  width u8, height u8 (0 = 256), colours u8, reserved u8,
//                 hotspot x u16, hotspot y u16, bytes u32, offset u32
//                 (count entries of 16 bytes each)
//   image data    a DIB or PNG at offset, bytes long, inside the file
QCursor LoadCursorFile(const QString &path, qreal devicePixelRatio = 0);
