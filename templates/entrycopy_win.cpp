#include "templates/entrycopy.h"

// No file-to-file copy of a range here: the bounded buffer it is.
EntryCopy CopyEntryBytes(QFile &source, qint64 offset, qint64 length, QFileDevice &target)
{
    return CopyEntryBytesInChunks(source, offset, length, target);
}
