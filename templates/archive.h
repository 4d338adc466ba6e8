#pragma once

// Reader of templates.dat, the archive of the templates the program hands out.
//
// Little-endian, two's-complement integers throughout:
//
//   offset 0   TemplateArchiveHeader  (6 bytes)
//                int16  EntryCount      records in the index
//                int32  ArchiveLength   length of the whole file in bytes
//   offset 6   EntryCount x TemplateIndexEntry (24 bytes each)
//                int32    DataLength    bytes in the entry
//                int32    DataPosition  1-based file position of the first byte
//                char[16] EntryName     label; read, never interpreted
//   then the data area. Entries are found only through their index records:
//   they may lie in any order and may share bytes.

#include <QString>
#include <QtGlobal>

#include <array>

class Dialogs;

struct TemplateArchiveHeader
{
    qint16 EntryCount = 0;
    qint32 ArchiveLength = 0;
};

struct TemplateIndexEntry
{
    qint32 DataLength = 0;
    qint32 DataPosition = 0;
    std::array<char, 16> EntryName{};
};

constexpr qint64 TemplateArchiveHeaderSize = 6;
constexpr qint64 TemplateIndexEntrySize = 24;

// The archive's name in the program folder.
inline const QString TemplateArchiveFileName = QStringLiteral("templates.dat");

// Copies entry `EntryNumber` (1-based) of the archive at `ArchivePath` (the
// program folder's templates.dat), byte for byte, into `OutputFile`.
//
// Returns false, after the "Invalid File" box, when the length recorded in the
// archive is not the file's length. Every other failure throws Failure. The
// output is written to a temporary file beside it and renamed over the target
// once complete, so a failure leaves the output location as it was.
bool ExtractTemplate(const QString &ArchivePath, const QString &OutputFile, qint16 EntryNumber, Dialogs &dialogs);
