#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Decodes image bytes of a known format with that format's reader alone.
// Qt's reader otherwise loads every image plug-in installed, each with its
// libraries, before it settles on one: time and memory for nothing.
// Returns a null image, and the reader's description in `error`, when the
// bytes cannot be read.
QImage ReadImageAs(const QByteArray &bytes, const char *format, QString *error = nullptr);
