// libFuzzer target: arbitrary bytes as templates.dat and an arbitrary entry
// number. Whatever the input, ExtractTemplate must not crash, must not read
// outside the archive, and must write exactly the entry's bytes or nothing.

#include "core/failure.h"
#include "templates/archive.h"

#include "silentdialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdlib>

namespace {

struct Workspace
{
    QTemporaryDir dir{QStringLiteral("/dev/shm/fuzz_extract-XXXXXX")};
    QString archive;
    QString output;
    Workspace()
    {
        if (!dir.isValid())
            std::abort();
        archive = dir.filePath(QStringLiteral("templates.dat"));
        output = dir.filePath(QStringLiteral("out.potx"));
    }
};

// The bytes a correct reader must produce, worked out independently of it;
// an empty result means the entry cannot be extracted.
QByteArray expectedEntry(const QByteArray &archive, qint16 entryNumber)
{
    if (archive.size() < 6)
        return {};
    const qint16 count = qFromLittleEndian<qint16>(archive.constData());
    const qint32 length = qFromLittleEndian<qint32>(archive.constData() + 2);
    if (length != archive.size() || count < 1 || entryNumber < 1 || entryNumber > count)
        return {};
    const qint64 record = 6 + 24 * qint64(entryNumber - 1);
    if (6 + 24 * qint64(count) > archive.size())
        return {};
    const qint32 dataLength = qFromLittleEndian<qint32>(archive.constData() + record);
    const qint32 dataPosition = qFromLittleEndian<qint32>(archive.constData() + record + 4);
    if (dataLength < 1 || dataPosition < 1 || qint64(dataPosition) - 1 + dataLength > archive.size())
        return {};
    return archive.mid(dataPosition - 1, dataLength);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Workspace workspace;
    static SilentDialogs dialogs;
    if (size < 2)
        return 0;
    const qint16 entryNumber = qFromLittleEndian<qint16>(data);
    const QByteArray archive(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));
    {
        QFile file(workspace.archive);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(archive) != archive.size())
            std::abort();
    }
    QFile::remove(workspace.output);

    bool written = false;
    try {
        written = ExtractTemplate(workspace.archive, workspace.output, entryNumber, dialogs);
    } catch (const Failure &) {
        written = false;
    }

    const QByteArray expected = expectedEntry(archive, entryNumber);
    QFile output(workspace.output);
    if (written) {
        if (expected.isEmpty() || !output.open(QIODevice::ReadOnly) || output.readAll() != expected)
            std::abort();
    } else {
        if (!expected.isEmpty() || output.exists())
            std::abort();
    }
    // No temporary file may be left behind either.
    if (QDir(workspace.dir.path()).entryList(QDir::Files | QDir::Hidden).size() > 1 + int(written))
        std::abort();
    return 0;
}
