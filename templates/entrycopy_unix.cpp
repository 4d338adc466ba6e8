#include "templates/entrycopy.h"

#include <QFile>

#include <unistd.h>

// copy_file_range(2): the kernel moves the bytes from file to file, sharing
// blocks where the filesystem can. Where it declines (another filesystem, a
// kernel without it, an error, the source ending early) the rest goes through
// the portable copy, which meets any real failure again and reports it from
// the side it belongs to.
EntryCopy CopyEntryBytes(QFile &source, qint64 offset, qint64 length, QFileDevice &target)
{
    const int from = source.handle();
    const int to = target.handle();
    // Whatever the device still buffers must reach the file before the
    // kernel writes past it.
    if (from < 0 || to < 0 || !target.flush())
        return CopyEntryBytesInChunks(source, offset, length, target);

    const qint64 start = target.pos();
    loff_t in = offset;
    loff_t out = start;
    qint64 copied = 0;
    while (copied < length) {
        const ssize_t moved = ::copy_file_range(from, &in, to, &out, size_t(length - copied), 0);
        if (moved <= 0)
            break;
        copied += moved;
    }
    // The kernel wrote at explicit offsets; the device's position follows.
    if (!target.seek(start + copied))
        return EntryCopy::WriteFailed;
    if (copied == length)
        return EntryCopy::Copied;
    return CopyEntryBytesInChunks(source, offset + copied, length - copied, target);
}
