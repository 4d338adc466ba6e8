#pragma once

#include <QtGlobal>

class QFile;
class QFileDevice;

// How a copy of an archive entry into its output file ended. The caller
// reads the failing side's errorString() for the description.
enum class EntryCopy { Copied, ReadFailed, WriteFailed, OutOfMemory };

// Copies `length` bytes from `offset` of `source` to `target`, starting at the
// target's current position. Where the platform can copy between files in
// the kernel, the bytes never pass through this process; otherwise, and
// wherever the kernel declines, they go through a buffer of bounded size, so
// an entry of any length never needs memory of its own length.
EntryCopy CopyEntryBytes(QFile &source, qint64 offset, qint64 length, QFileDevice &target);

// The portable copy through a bounded buffer: the platform's own copy falls
// back to it for whatever is left.
EntryCopy CopyEntryBytesInChunks(QFile &source, qint64 offset, qint64 length, QFileDevice &target);
