#include "templates/entrycopy.h"

#include <QFile>

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Large enough that the system calls cost nothing next to the bytes, small
// next to any template.
constexpr qint64 ChunkSize = 256 * 1024;

} // namespace

EntryCopy CopyEntryBytesInChunks(QFile &source, qint64 offset, qint64 length, QFileDevice &target)
{
    if (length <= 0)
        return EntryCopy::Copied;
    const qint64 bufferSize = std::min(length, ChunkSize);
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size_t(bufferSize)]);
    if (!buffer)
        return EntryCopy::OutOfMemory;
    if (!source.seek(offset))
        return EntryCopy::ReadFailed;
    for (qint64 left = length; left > 0;) {
        const qint64 piece = std::min(left, bufferSize);
        if (source.read(buffer.get(), piece) != piece)
            return EntryCopy::ReadFailed;
        // A full disk first takes what fits; the next write then fails and
        // leaves the system's reason in the device's error.
        for (qint64 written = 0; written < piece;) {
            const qint64 count = target.write(buffer.get() + written, piece - written);
            if (count <= 0)
                return EntryCopy::WriteFailed;
            written += count;
        }
        left -= piece;
    }
    return EntryCopy::Copied;
}
