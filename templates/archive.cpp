#include "templates/archive.h"

#include "core/dialogs.h"
#include "core/failure.h"
#include "core/filehold.h"
#include "templates/entrycopy.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <vector>

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

TemplateArchiveHeader parseHeader(const char *bytes)
{
    TemplateArchiveHeader header;
    header.EntryCount = qFromLittleEndian<qint16>(bytes);
    header.ArchiveLength = qFromLittleEndian<qint32>(bytes + 2);
    return header;
}

TemplateIndexEntry parseIndexEntry(const char *bytes)
{
    TemplateIndexEntry entry;
    entry.DataLength = qFromLittleEndian<qint32>(bytes);
    entry.DataPosition = qFromLittleEndian<qint32>(bytes + 4);
    std::copy(bytes + 8, bytes + 24, entry.EntryName.begin());
    return entry;
}

Failure readFailure(const QFile &file, const QString &what)
{
    return Failure(QStringLiteral("Could not read the %1 of the template archive %2: %3")
                       .arg(what, native(file.fileName()), file.errorString()));
}

// One read of exactly `length` bytes at `offset`; anything less is a failure.
void readExactly(QFile &file, qint64 offset, char *into, qint64 length, const QString &what)
{
    if (!file.seek(offset) || file.read(into, length) != length)
        throw readFailure(file, what);
}

// A file marked read-only stays untouched, even for a user (such as root)
// whom the system would let write it anyway.
bool isReadOnlyFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false;
    const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !info.isWritable() || !(info.permissions() & writeBits);
}

// Copies the entry's `length` bytes at `offset` of the archive into `outputFile`.
void writeOutput(const QString &outputFile, QFile &archive, qint64 offset, qint32 length)
{
    if (isReadOnlyFile(outputFile))
        throw Failure(QStringLiteral("Could not write %1: the file is read-only.").arg(native(outputFile)));

    // QSaveFile writes beside the target and renames over it on commit, so a
    // failure never leaves a partial file or damages an earlier one. It also
    // refuses an existing file that is not writable.
    QSaveFile output(outputFile);
    // Unbuffered, so that a failing write reports the system's reason (a full
    // disk, say) rather than an unknown error at the final flush.
    if (!output.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw Failure(QStringLiteral("Could not create %1: %2").arg(native(outputFile), output.errorString()));
    }
    // The bytes go from file to file: no buffer of the entry's length.
    const EntryCopy copy = CopyEntryBytes(archive, offset, length, output);
    if (copy == EntryCopy::ReadFailed) {
        output.cancelWriting();
        throw readFailure(archive, QStringLiteral("data"));
    }
    if (copy == EntryCopy::OutOfMemory) {
        output.cancelWriting();
        throw Failure(QStringLiteral("Not enough memory to hold a template of %1 bytes.").arg(length));
    }
    if (copy != EntryCopy::Copied || !output.commit()) {
        const QString reason = output.errorString();
        const bool replaceFailed = output.error() == QFileDevice::RenameError;
        output.cancelWriting();
        // The file was written in full beside the target; only putting it in
        // the target's place failed. An earlier file that another program
        // holds open is left as it was, and the user can act on that.
        if (replaceFailed && QFileInfo::exists(outputFile) && HeldByAnotherProgram(outputFile)) {
            throw Failure(QStringLiteral("%1 is open in PowerPoint or another program. Close it there, then try again.")
                              .arg(QFileInfo(outputFile).fileName()));
        }
        throw Failure(QStringLiteral("Could not write %1: %2").arg(native(outputFile), reason));
    }
}

} // namespace

bool ExtractTemplate(const QString &ArchivePath, const QString &OutputFile, qint16 EntryNumber, Dialogs &dialogs)
{
    const QString &archivePath = ArchivePath;
    QFile archive(archivePath);
    if (!archive.open(QIODevice::ReadOnly)) {
        throw Failure(QStringLiteral("Could not open the template archive %1: %2")
                          .arg(native(archivePath), archive.errorString()));
    }
    const qint64 fileLength = archive.size();

    // A file too short for its header cannot record its own length.
    char headerBytes[TemplateArchiveHeaderSize] = {};
    const bool headerRead = fileLength >= TemplateArchiveHeaderSize
                            && archive.read(headerBytes, TemplateArchiveHeaderSize) == TemplateArchiveHeaderSize;
    const TemplateArchiveHeader header = parseHeader(headerBytes);
    if (!headerRead || header.ArchiveLength != fileLength) {
        archive.close();
        dialogs.message(QStringLiteral("This is not a valid file format."), QStringLiteral("Invalid File"),
                        Dialogs::Icon::None);
        return false;
    }

    if (header.EntryCount < 1) {
        throw Failure(QStringLiteral("The template archive %1 holds no entries (entry count %2).")
                          .arg(native(archivePath))
                          .arg(header.EntryCount));
    }
    const qint64 indexLength = TemplateIndexEntrySize * header.EntryCount;
    if (TemplateArchiveHeaderSize + indexLength > fileLength) {
        throw Failure(QStringLiteral("The index of the template archive %1 reaches past the end of the file.")
                          .arg(native(archivePath)));
    }
    std::vector<char> indexBytes(static_cast<std::size_t>(indexLength));
    readExactly(archive, TemplateArchiveHeaderSize, indexBytes.data(), indexLength, QStringLiteral("index"));

    if (EntryNumber < 1 || EntryNumber > header.EntryCount) {
        throw Failure(QStringLiteral("The template archive has no entry %1; it holds entries 1 to %2.")
                          .arg(EntryNumber)
                          .arg(header.EntryCount));
    }
    const TemplateIndexEntry entry = parseIndexEntry(indexBytes.data() + TemplateIndexEntrySize * (EntryNumber - 1));

    if (entry.DataLength < 1) {
        throw Failure(QStringLiteral("Entry %1 of the template archive has an invalid length (%2).")
                          .arg(EntryNumber)
                          .arg(entry.DataLength));
    }
    if (entry.DataPosition < 1) {
        throw Failure(QStringLiteral("Entry %1 of the template archive has an invalid position (%2).")
                          .arg(EntryNumber)
                          .arg(entry.DataPosition));
    }
    const qint64 dataOffset = qint64(entry.DataPosition) - 1;
    if (dataOffset + entry.DataLength > fileLength) {
        throw Failure(QStringLiteral("Entry %1 of the template archive %2 reaches past the end of the file.")
                          .arg(EntryNumber)
                          .arg(native(archivePath)));
    }

    writeOutput(OutputFile, archive, dataOffset, entry.DataLength);
    archive.close();
    return true;
}
