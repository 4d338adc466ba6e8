#pragma once

// Builds files in the templates.dat layout:
//
//   offset 0   int16  EntryCount        little-endian, two's complement
//   offset 2   int32  ArchiveLength     length of the whole file in bytes
//   offset 6   EntryCount records of 24 bytes each:
//                int32    DataLength    bytes in the entry
//                int32    DataPosition  1-based file position of its first byte
//                char[16] EntryName     label, never interpreted by the reader
//   then the data area, reached only through the index.

#include <QByteArray>
#include <QList>

namespace ArchiveWriter {

constexpr int HeaderSize = 6;
constexpr int RecordSize = 24;
constexpr int LabelSize = 16;

struct Record
{
    qint32 DataLength = 0;
    qint32 DataPosition = 0;
    QByteArray EntryName; // cut or padded with NUL bytes to 16
};

// A well-formed archive: the entries in order, data packed right after the
// index, labels taken from `labels` where given.
QByteArray build(const QList<QByteArray> &entries, const QList<QByteArray> &labels = {});

// Any bytes at all in the layout, for damaged or unusual archives: the header
// fields as given, the records as given, then `dataArea` verbatim.
QByteArray buildRaw(qint16 entryCount, qint32 archiveLength, const QList<Record> &records, const QByteArray &dataArea);

} // namespace ArchiveWriter
