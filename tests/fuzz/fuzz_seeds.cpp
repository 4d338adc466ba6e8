// Writes the seed corpus of fuzz_extracttemplate into the folder given as its
// argument: one file per seed, each an entry number (int16, little-endian)
// followed by the bytes of an archive. The archives are those of the archive
// tests' table, built the same way, plus a catalog-sized archive of eighteen
// entries; tools/fuzz.sh adds the real templates.dat beside them.

#include "archivewriter.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cstdio>
#include <limits>

using ArchiveWriter::Record;

namespace {

// Data positions are counted from 1, after the 6-byte header and 24 bytes per record. With one
// record that gives 6 + 24 + 1 = 31, so the data starts at byte offset 30.
constexpr qint32 firstDataPosition(int records)
{
    return 6 + 24 * records + 1;
}

// Only bytes 2 to 5, the recorded length, are taken from a header built with count 0. They replace
// the archive's own field and leave the rest untouched. The one-record "abc" archive is 6 + 24 + 3
// = 33 bytes long, so the 32 and 34 below are one byte off in each direction.
QByteArray withLength(QByteArray archive, qint32 length)
{
    archive.replace(2, 4, ArchiveWriter::buildRaw(0, length, {}, {}).mid(2, 4));
    return archive;
}

// An archive of one record whose fields are given, with `data` behind it.
QByteArray single(qint16 count, qint32 length, qint32 position, const QByteArray &data)
{
    // The recorded length is always the true size, 6 + 24 + data.size(). That passes the length
    // check, so only the count and the record's length and position can make the seed fail.
    const QList<Record> records{{length, position, "one"}};
    return ArchiveWriter::buildRaw(count, qint32(6 + 24 + data.size()), records, data);
}

// `name` becomes the seed's file name, and `entry` is the int16 written in front of the archive.
struct Seed
{
    const char *name;
    qint16 entry;
    QByteArray archive;
};

QList<Seed> seeds()
{
    const QByteArray abc = ArchiveWriter::build({"abc"});
    const QByteArray three = ArchiveWriter::build({"first", "second!", "third entry"});
    // These are the extremes a qint32 record field can hold.
    constexpr qint32 min32 = std::numeric_limits<qint32>::min();
    constexpr qint32 max32 = std::numeric_limits<qint32>::max();

    // In "data-ends-at-the-end" the position is 32, so the offset is 31, and length 2 ends exactly
    // at byte 33. With length 3 the next seed's entry runs one byte past. "index-past-the-end"
    // claims 5 records, which need 6 + 120 bytes in a 33-byte file.
    QList<Seed> list{
        {"abc", 1, abc},
        {"length-one-byte-short", 1, withLength(abc, 32)},
        {"length-one-byte-long", 1, withLength(abc, 34)},
        {"empty-file", 1, {}},
        {"shorter-than-the-header", 1, QByteArray("\x01\x00\x05", 3)},
        {"entry-count-0", 1, ArchiveWriter::buildRaw(0, 6, {}, {})},
        {"entry-count-minus-32768", 1, single(-32768, 3, firstDataPosition(1), "abc")},
        {"first-of-three", 1, three},
        {"last-of-three", 3, three},
        {"entry-0", 0, three},
        {"entry-minus-1", -1, three},
        {"entry-minus-32768", -32768, three},
        {"entry-count-plus-1", 4, three},
        {"data-length-0", 1, single(1, 0, firstDataPosition(1), "abc")},
        {"data-length-minus-1", 1, single(1, -1, firstDataPosition(1), "abc")},
        {"data-length-minus-2147483648", 1, single(1, min32, firstDataPosition(1), "abc")},
        {"data-position-0", 1, single(1, 3, 0, "abc")},
        {"data-position-minus-7", 1, single(1, 3, -7, "abc")},
        {"data-ends-at-the-end", 1, single(1, 2, firstDataPosition(1) + 1, "abc")},
        {"data-one-byte-past-the-end", 1, single(1, 3, firstDataPosition(1) + 1, "abc")},
        {"data-far-past-the-end", 1, single(1, max32, max32, "abc")},
        {"index-past-the-end", 1, ArchiveWriter::buildRaw(5, 33, {{3, firstDataPosition(1), "x"}}, "abc")},
    };
    // Both records point at the same 4 bytes at position 55, so entries 1 and 2 must both come out
    // as "same".
    const QByteArray shared = ArchiveWriter::buildRaw(
        2, 6 + 48 + 4, {{4, firstDataPosition(2), "a"}, {4, firstDataPosition(2), "b"}}, "same");
    list.append({"sharing-bytes-1", 1, shared});
    list.append({"sharing-bytes-2", 2, shared});
    // Record 1 points 6 bytes into the data, at "first", and record 2 points at its start,
    // "SECOND". The order of the entries is the reverse of the order of their bytes.
    const QByteArray reversed = ArchiveWriter::buildRaw(
        2, 6 + 48 + 11, {{5, firstDataPosition(2) + 6, "1"}, {6, firstDataPosition(2), "2"}}, "SECONDfirst");
    list.append({"another-order-1", 1, reversed});
    list.append({"another-order-2", 2, reversed});
    // The 16 label bytes fill the record's remainder after its two 4-byte fields, and NULs are
    // mixed in among them.
    list.append({"label-with-nul-bytes", 1,
                 ArchiveWriter::buildRaw(
                     1, 33, {{3, firstDataPosition(1), QByteArray("\0 \0  x\0\0\0\0\0\0\0\0\0\0", 16)}}, "abc")});

    // The catalog's shape: eighteen labelled entries of different lengths.
    QList<QByteArray> entries;
    QList<QByteArray> labels;
    // Entry i is i × 7 copies of 'A' + i, so the lengths run from 7 to 126 and the bytes differ
    // for each entry.
    for (int i = 1; i <= 18; ++i) {
        entries.append(QByteArray(i * 7, char('A' + i)));
        labels.append("Template " + QByteArray::number(i));
    }
    const QByteArray eighteen = ArchiveWriter::build(entries, labels);
    list.append({"eighteen-1", 1, eighteen});
    list.append({"eighteen-18", 18, eighteen});
    // Entry 19 is one past the last of eighteen, so nothing may be extracted.
    list.append({"eighteen-19", 19, eighteen});
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    // A wrong argument count exits with 2, while a folder or write failure exits with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // mkpath(".") creates the given folder itself, parents included, and succeeds if it already
    // exists.
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (const Seed &seed : seeds()) {
        // The entry number comes first, in little-endian order, the way the fuzz target reads its
        // first two bytes.
        char entry[2];
        qToLittleEndian<qint16>(seed.entry, entry);
        QFile file(folder.filePath(QString::fromLatin1(seed.name)));
        const QByteArray bytes = QByteArray(entry, 2) + seed.archive;
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
