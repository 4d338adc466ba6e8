#pragma once

#include <QCursor>
#include <QString>

// The hand pointer beside the program.
inline const QString HandCursorFileName = QStringLiteral("HAND-M.CUR");

// Reads a Windows cursor file (.cur) into a pointer with the hotspot that the
// file records for its first image. Every header field is checked before it is
// used; a file that is missing, unreadable or damaged throws Failure with a
// description of what is wrong.
//
// Layout (little-endian):
//   ICONDIR       reserved u16 = 0, type u16 = 2 (cursor), count u16 >= 1
//   ICONDIRENTRY  width u8, height u8 (0 = 256), colours u8, reserved u8,
//                 hotspot x u16, hotspot y u16, bytes u32, offset u32
//                 (count entries of 16 bytes each)
//   image data    a DIB or PNG at offset, bytes long, inside the file
QCursor LoadCursorFile(const QString &path);
