// libFuzzer target for the archive reader. An input is an entry number
// (int16, little-endian) followed by the bytes of a templates.dat. Whatever the
// input, ExtractTemplate must not crash, must not read outside the archive,
// and must write exactly the entry's bytes or nothing, leaving no other file.
//
// A mutated input hardly ever records its own length, and the reader stops at
// that check. So an input whose recorded length is wrong is tried a second
// time with the length set to its real size: most of the fuzzer's time then
// goes to the index and the entries.

#include "core/failure.h"
#include "templates/archive.h"

#include "silentdialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// AddressSanitizer keeps the call stack of every allocation and every free,
// each distinct stack once and for the life of the process, and takes them by
// walking frame pointers. The distribution's Qt is built without them, so a
// walk that passes through Qt reads stale stack words as return addresses
// from the third frame on: nearly every stack looks new, and the store grew
// without end (84,000 stacks after 100,000 executions, 225 with two frames),
// and with it the process's memory and the time of each execution. The first
// two frames, the allocating function and its caller, are always right; for
// a finding's full allocation and free stacks, run its input again with
// ASAN_OPTIONS=fast_unwind_on_malloc=0.
extern "C" const char *__asan_default_options()
{
    return "malloc_context_size=2";
}

namespace {

// Where the workspace goes: $TMPDIR when set, else /dev/shm. The reader's
// QSaveFile syncs the output to disk on commit, and on a disk-backed /tmp that
// alone makes an execution some forty times slower.
QString workspaceParent()
{
    if (qEnvironmentVariableIsEmpty("TMPDIR") && QFileInfo(QStringLiteral("/dev/shm")).isDir())
        return QStringLiteral("/dev/shm");
    return QDir::tempPath();
}

// The files of one execution, in a folder of their own. The target's own file
// work uses plain system calls on paths worked out once, so that what each
// execution allocates is the reader's.
struct Workspace
{
    QTemporaryDir dir{workspaceParent() + QStringLiteral("/fuzz_extract-XXXXXX")};
    QString archive;
    QString output;
    QByteArray archivePath;
    QByteArray outputPath;
    DIR *listing = nullptr;
    std::vector<char> buffer;

    Workspace()
    {
        if (!dir.isValid())
            std::abort();
        archive = dir.filePath(QStringLiteral("templates.dat"));
        output = dir.filePath(QStringLiteral("out.potx"));
        archivePath = QFile::encodeName(archive);
        outputPath = QFile::encodeName(output);
        listing = opendir(QFile::encodeName(dir.path()).constData());
        if (!listing)
            std::abort();
    }
    ~Workspace() { closedir(listing); }

    // The names in the folder besides "." and "..".
    int fileCount()
    {
        rewinddir(listing);
        int count = 0;
        while (const dirent *entry = readdir(listing))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                ++count;
        return count;
    }
};

void writeFile(const QByteArray &path, const char *data, size_t size)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::write(fd, data, size) != ssize_t(size) || ::close(fd) != 0)
        std::abort();
}

// Whether the file at `path` holds exactly `size` bytes equal to `data`.
bool fileHolds(const QByteArray &path, const char *data, size_t size, std::vector<char> &buffer)
{
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return false;
    struct stat info
    {};
    bool same = ::fstat(fd, &info) == 0 && size_t(info.st_size) == size;
    if (same) {
        buffer.resize(size);
        same = ::read(fd, buffer.data(), size) == ssize_t(size) && std::memcmp(buffer.data(), data, size) == 0;
    }
    ::close(fd);
    return same;
}

// Where the entry lies in the archive by the layout, worked out independently
// of the reader; length 0 means it cannot be extracted.
struct Span
{
    qint64 offset = 0;
    qint64 length = 0;
};

Span expectedEntry(const char *archive, qint64 size, qint16 entryNumber)
{
    if (size < 6)
        return {};
    const qint16 count = qFromLittleEndian<qint16>(archive);
    const qint32 length = qFromLittleEndian<qint32>(archive + 2);
    if (length != size || count < 1 || entryNumber < 1 || entryNumber > count)
        return {};
    if (6 + 24 * qint64(count) > size)
        return {};
    const char *record = archive + 6 + 24 * qint64(entryNumber - 1);
    const qint32 dataLength = qFromLittleEndian<qint32>(record);
    const qint32 dataPosition = qFromLittleEndian<qint32>(record + 4);
    if (dataLength < 1 || dataPosition < 1 || qint64(dataPosition) - 1 + dataLength > size)
        return {};
    return {qint64(dataPosition) - 1, dataLength};
}

void check(Workspace &workspace, Dialogs &dialogs, const char *archive, size_t size, qint16 entryNumber)
{
    writeFile(workspace.archivePath, archive, size);
    if (::unlink(workspace.outputPath.constData()) != 0 && errno != ENOENT)
        std::abort();

    bool written = false;
    try {
        written = ExtractTemplate(workspace.archive, workspace.output, entryNumber, dialogs);
    } catch (const Failure &) {
        written = false;
    }

    const Span expected = expectedEntry(archive, qint64(size), entryNumber);
    if (written) {
        if (expected.length == 0
            || !fileHolds(workspace.outputPath, archive + expected.offset, size_t(expected.length), workspace.buffer))
            std::abort();
    } else if (expected.length != 0 || ::access(workspace.outputPath.constData(), F_OK) == 0) {
        std::abort();
    }
    // No temporary file may be left behind either.
    if (workspace.fileCount() != 1 + int(written))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Workspace workspace;
    static SilentDialogs dialogs;
    static std::vector<char> fixed;
    if (size < 2)
        return 0;
    const qint16 entryNumber = qFromLittleEndian<qint16>(data);
    const char *archive = reinterpret_cast<const char *>(data) + 2;
    const size_t archiveSize = size - 2;
    check(workspace, dialogs, archive, archiveSize, entryNumber);

    if (archiveSize >= 6 && qFromLittleEndian<qint32>(archive + 2) != qint64(archiveSize)) {
        fixed.assign(archive, archive + archiveSize);
        qToLittleEndian<qint32>(qint32(archiveSize), fixed.data() + 2);
        check(workspace, dialogs, fixed.data(), archiveSize, entryNumber);
    }
    return 0;
}
