/*
 * Serialises archives in the layout described in the header: a little-endian header, one
 * fixed-size index record per entry, then the raw data area. build works out lengths and positions
 * for a well-formed archive and passes everything to buildRaw, which writes the fields exactly as
 * given.
 */
#include "archivewriter.h"

#include <QtEndian>

namespace ArchiveWriter {

namespace {

void appendLE16(QByteArray &out, qint16 value)
{
    char bytes[2];
    qToLittleEndian<qint16>(value, bytes);
    out.append(bytes, 2);
}

void appendLE32(QByteArray &out, qint32 value)
{
    char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    out.append(bytes, 4);
}

} // namespace

QByteArray buildRaw(qint16 entryCount, qint32 archiveLength, const QList<Record> &records, const QByteArray &dataArea)
{
    QByteArray out;
    out.reserve(HeaderSize + RecordSize * records.size() + dataArea.size());
    appendLE16(out, entryCount);
    appendLE32(out, archiveLength);
    for (const Record &record : records) {
        appendLE32(out, record.DataLength);
        appendLE32(out, record.DataPosition);
        QByteArray label = record.EntryName.left(LabelSize);
        label.append(QByteArray(LabelSize - label.size(), '\0'));
        out.append(label);
    }
    out.append(dataArea);
    return out;
}

QByteArray build(const QList<QByteArray> &entries, const QList<QByteArray> &labels)
{
    QList<Record> records;
    QByteArray dataArea;
    // Positions are 1-based, hence the +1. For two entries of 3 and 5 bytes, the first starts at 6
    // + 48 + 1 = 55 and the second at 58. Position ends at 63, so the length written is 62, the
    // exact file size.
    qint64 position = HeaderSize + qint64(RecordSize) * entries.size() + 1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        Record record;
        record.DataLength = qint32(entries[i].size());
        record.DataPosition = qint32(position);
        // When labels is shorter than entries, value() gives an empty label, which is written as
        // 16 NUL bytes.
        record.EntryName = labels.value(i);
        records.append(record);
        dataArea.append(entries[i]);
        position += entries[i].size();
    }
    const qint64 total = position - 1;
    return buildRaw(qint16(entries.size()), qint32(total), records, dataArea);
}

} // namespace ArchiveWriter
