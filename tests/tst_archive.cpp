/*
 * Tests ExtractTemplate, which copies one numbered entry of a template archive into an output
 * file. ArchiveWriter::build makes well-formed archives and buildRaw writes chosen header and
 * record fields. putArchive stores the bytes as templates.dat in a program folder that init
 * renews, and outputs go to a sibling out folder. Each result is one of three outcomes: the
 * entry's bytes written, a false return with one Invalid File message through FakeDialogs, or a
 * thrown Failure whose description is compared exactly. After calls, openDescriptorsOn checks that
 * no descriptor on the archive stays open.
 */
#include "core/failure.h"
#include "core/programfolder.h"
#include "templates/archive.h"

#include "archivewriter.h"
#include "fakedialogs.h"
#include "filebytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using ArchiveWriter::Record;

namespace {

// The outcome is stored as an int column in extract_data and cast back in extract.
enum Outcome { Written, Invalid, Fails };

// Where the record of entry i starts, and so the first data position after an
// index of n records.
constexpr qint32 firstDataPosition(int records)
{
    // The archive has a 6-byte header, then 24 bytes per record. The extra 1 makes positions
    // one-based: firstDataPosition(1) is 31, yet the abc test finds the data at zero-based offset
    // 30.
    return 6 + 24 * records + 1;
}

// How many of this process's open descriptors point at `path`.
int openDescriptorsOn(const QString &path)
{
    // canonicalFilePath is empty for a missing file, and the guard then counts nothing; where
    // /proc/self/fd does not exist the list is empty and the count is 0.
    const QString target = QFileInfo(path).canonicalFilePath();
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System is needed to list the descriptor entries, each a link whose target is the file
    // it has open.
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        if (!target.isEmpty() && fd.symLinkTarget() == target)
            ++count;
    return count;
}

} // namespace

class TestArchive : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void abcArchiveHasTheDocumentedBytes();
    void extract_data();
    void extract();
    void replacesLongerFileWithExactLength();
    void missingOutputFolderFails();
    void readOnlyOutputIsLeftUntouched();
    void missingArchiveFails();
    void twoExtractionsInARow();

private:
    void putArchive(const QByteArray &bytes);
    QString outputPath(const QString &name = QStringLiteral("Out.potx")) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_programFolder;
    QString m_archivePath;
    FakeDialogs m_dialogs;
};

// Every row gets a new folder holding program and out, and a reset FakeDialogs, so messages from
// earlier rows are not counted.
void TestArchive::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("program")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("out")));
    m_programFolder = m_dir->filePath(QStringLiteral("program"));
    m_archivePath = ProgramFolderFile(m_programFolder, QStringLiteral("templates.dat"));
    m_dialogs = FakeDialogs();
}

void TestArchive::putArchive(const QByteArray &bytes)
{
    QFile file(m_archivePath);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QString TestArchive::outputPath(const QString &name) const
{
    return m_dir->filePath(QStringLiteral("out/") + name);
}

// An archive with one 3-byte entry is 33 bytes: a 6-byte header, one 24-byte record and the data
// from offset 30. The first 14 bytes are pinned exactly.
void TestArchive::abcArchiveHasTheDocumentedBytes()
{
    const QByteArray archive = ArchiveWriter::build({"abc"});
    QCOMPARE(archive.size(), 33);
    QCOMPARE(archive.left(14).toHex(' '), QByteArray("01 00 21 00 00 00 03 00 00 00 1f 00 00 00"));
    QCOMPARE(archive.mid(30), QByteArray("abc"));
}

void TestArchive::extract_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QByteArray>("expected");
    // The failure's description; %A stands for the archive's path.
    QTest::addColumn<QString>("description");

    const QByteArray abc = ArchiveWriter::build({"abc"});
    const QByteArray three = ArchiveWriter::build({"first", "second!", "third entry"});
    // Overwrites bytes 2 to 5, the total-length field, with those of a header built for length;
    // abc is 33 bytes, so 32 and 34 are each one off.
    auto withLength = [](QByteArray archive, qint32 length) {
        archive.replace(2, 4, ArchiveWriter::buildRaw(0, length, {}, {}).mid(2, 4));
        return archive;
    };
    // An archive of one record whose fields are given, with `data` behind it.
    auto single = [](qint16 count, qint32 length, qint32 position, const QByteArray &data) {
        const QList<Record> records{{length, position, "one"}};
        // The length field always matches the real size, so the checks that come after it are the
        // ones hit.
        const qint32 total = 6 + 24 + data.size();
        return ArchiveWriter::buildRaw(count, total, records, data);
    };

    QTest::newRow("abc") << abc << 1 << int(Written) << QByteArray("abc") << QString();
    // A wrong total length, or a file too short for the header, gives the Invalid outcome: one
    // message and a false return, no Failure.
    QTest::newRow("length one byte short") << withLength(abc, 32) << 1 << int(Invalid) << QByteArray() << QString();
    QTest::newRow("length one byte long") << withLength(abc, 34) << 1 << int(Invalid) << QByteArray() << QString();
    QTest::newRow("empty file") << QByteArray() << 1 << int(Invalid) << QByteArray() << QString();
    QTest::newRow("shorter than the header")
        << QByteArray("\x01\x00\x05", 3) << 1 << int(Invalid) << QByteArray() << QString();
    // A count of 0 or below throws and quotes the count; -32768 is the least qint16.
    QTest::newRow("entry count 0") << ArchiveWriter::buildRaw(0, 6, {}, {}) << 1 << int(Fails) << QByteArray()
                                   << QStringLiteral("The template archive %A holds no entries (entry count 0).");
    QTest::newRow("entry count -32768") << single(-32768, 3, firstDataPosition(1), "abc") << 1 << int(Fails)
                                        << QByteArray()
                                        << QStringLiteral(
                                               "The template archive %A holds no entries (entry count -32768).");
    QTest::newRow("first of three") << three << 1 << int(Written) << QByteArray("first") << QString();
    QTest::newRow("last of three") << three << 3 << int(Written) << QByteArray("third entry") << QString();
    // Entry numbers are one-based; out-of-range ones, including -32768, throw and state the valid
    // range 1 to count.
    QTest::newRow("entry 0") << three << 0 << int(Fails) << QByteArray()
                             << QStringLiteral("The template archive has no entry 0; it holds entries 1 to 3.");
    QTest::newRow("entry -1") << three << -1 << int(Fails) << QByteArray()
                              << QStringLiteral("The template archive has no entry -1; it holds entries 1 to 3.");
    QTest::newRow("entry -32768") << three << -32768 << int(Fails) << QByteArray()
                                  << QStringLiteral(
                                         "The template archive has no entry -32768; it holds entries 1 to 3.");
    QTest::newRow("entry count + 1") << three << 4 << int(Fails) << QByteArray()
                                     << QStringLiteral("The template archive has no entry 4; it holds entries 1 to 3.");
    QTest::newRow("data length 0") << single(1, 0, firstDataPosition(1), "abc") << 1 << int(Fails) << QByteArray()
                                   << QStringLiteral("Entry 1 of the template archive has an invalid length (0).");
    QTest::newRow("data length -1") << single(1, -1, firstDataPosition(1), "abc") << 1 << int(Fails) << QByteArray()
                                    << QStringLiteral("Entry 1 of the template archive has an invalid length (-1).");
    QTest::newRow("data length -2147483648")
        << single(1, std::numeric_limits<qint32>::min(), firstDataPosition(1), "abc") << 1 << int(Fails) << QByteArray()
        << QStringLiteral("Entry 1 of the template archive has an invalid length (-2147483648).");
    // Data positions count from 1, so 0 and negatives are rejected.
    QTest::newRow("data position 0") << single(1, 3, 0, "abc") << 1 << int(Fails) << QByteArray()
                                     << QStringLiteral("Entry 1 of the template archive has an invalid position (0).");
    QTest::newRow("data position -7") << single(1, 3, -7, "abc") << 1 << int(Fails) << QByteArray()
                                      << QStringLiteral(
                                             "Entry 1 of the template archive has an invalid position (-7).");
    // The record's data lies at positions 31 to 33 of the 33-byte file. Starting at 32, two bytes
    // give "bc" and end at the last byte, while three would need a 34th.
    QTest::newRow("data ends exactly at the end of the file")
        << single(1, 2, firstDataPosition(1) + 1, "abc") << 1 << int(Written) << QByteArray("bc") << QString();
    QTest::newRow("data one byte past the end")
        << single(1, 3, firstDataPosition(1) + 1, "abc") << 1 << int(Fails) << QByteArray()
        << QStringLiteral("Entry 1 of the template archive %A reaches past the end of the file.");
    // Both fields are at qint32 max, so their sum exceeds 32 bits, yet the expected failure is the
    // same end-of-file one.
    QTest::newRow("data far past the end")
        << single(1, std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::max(), "abc") << 1 << int(Fails)
        << QByteArray() << QStringLiteral("Entry 1 of the template archive %A reaches past the end of the file.");
    {
        // The header claims five records; the file holds one and three data bytes.
        const QList<Record> records{{3, firstDataPosition(1), "x"}};
        // Five records need 6 + 120 bytes before any data, far past the 33 the file holds.
        QTest::newRow("index past the end")
            << ArchiveWriter::buildRaw(5, 33, records, "abc") << 1 << int(Fails) << QByteArray()
            << QStringLiteral("The index of the template archive %A reaches past the end of the file.");
    }
    {
        // Both records point at position 55 with length 4, so the same bytes serve both entries.
        const QList<Record> records{{4, firstDataPosition(2), "a"}, {4, firstDataPosition(2), "b"}};
        const QByteArray shared = ArchiveWriter::buildRaw(2, 6 + 48 + 4, records, "same");
        QTest::newRow("two records sharing bytes, first")
            << shared << 1 << int(Written) << QByteArray("same") << QString();
        QTest::newRow("two records sharing bytes, second")
            << shared << 2 << int(Written) << QByteArray("same") << QString();
    }
    {
        // Index order and data order differ: entry 1's bytes come last.
        const QList<Record> records{{5, firstDataPosition(2) + 6, "1"}, {6, firstDataPosition(2), "2"}};
        const QByteArray reversed = ArchiveWriter::buildRaw(2, 6 + 48 + 11, records, "SECONDfirst");
        QTest::newRow("data in another order, 1") << reversed << 1 << int(Written) << QByteArray("first") << QString();
        QTest::newRow("data in another order, 2") << reversed << 2 << int(Written) << QByteArray("SECOND") << QString();
    }
    {
        // The 16-byte label holds NULs and spaces, and extraction still succeeds.
        const QList<Record> records{{3, firstDataPosition(1), QByteArray("\0 \0  x\0\0\0\0\0\0\0\0\0\0", 16)}};
        QTest::newRow("label with NUL bytes and spaces")
            << ArchiveWriter::buildRaw(1, 33, records, "abc") << 1 << int(Written) << QByteArray("abc") << QString();
    }
}

// Runs one row and sorts the result into the three outcomes; a Failure is caught so the checks
// below still run.
void TestArchive::extract()
{
    QFETCH(QByteArray, archive);
    QFETCH(int, entry);
    QFETCH(int, outcome);
    QFETCH(QByteArray, expected);
    QFETCH(QString, description);

    putArchive(archive);
    const QString output = outputPath();

    bool result = false;
    QString failure;
    try {
        result = ExtractTemplate(m_archivePath, output, qint16(entry), m_dialogs);
    } catch (const Failure &error) {
        failure = error.description();
    }

    // Whichever way the call ended, no descriptor on the archive may remain.
    QCOMPARE(openDescriptorsOn(m_archivePath), 0);
    switch (Outcome(outcome)) {
    case Written:
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(result);
        QVERIFY(m_dialogs.messages.isEmpty());
        QCOMPARE(readAll(output), expected);
        break;
    case Invalid:
        QVERIFY(failure.isEmpty());
        QVERIFY(!result);
        QCOMPARE(m_dialogs.messages.size(), 1);
        QCOMPARE(m_dialogs.messages[0].text, QStringLiteral("This is not a valid file format."));
        QCOMPARE(m_dialogs.messages[0].caption, QStringLiteral("Invalid File"));
        QCOMPARE(m_dialogs.messages[0].icon, Dialogs::Icon::None);
        break;
    case Fails:
        QVERIFY2(!failure.isEmpty(), "a damaged archive or a bad entry number must fail");
        // %A is replaced by the archive path with native separators, since the description carries
        // it in that form.
        QCOMPARE(failure, QString(description).replace(QStringLiteral("%A"), QDir::toNativeSeparators(m_archivePath)));
        QVERIFY(m_dialogs.messages.isEmpty());
        break;
    }
    // On any outcome but Written, the out folder stays empty, hidden entries included, so no
    // partial or temporary file is left.
    if (outcome != Written)
        QCOMPARE(QDir(m_dir->filePath(QStringLiteral("out")))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
}

// 5000 bytes of old content must give way to exactly the 3 new ones, so the output is truncated,
// not written over in place.
void TestArchive::replacesLongerFileWithExactLength()
{
    putArchive(ArchiveWriter::build({"abc"}));
    const QString output = outputPath();
    {
        QFile earlier(output);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write(QByteArray(5000, 'z'));
    }
    QVERIFY(ExtractTemplate(m_archivePath, output, 1, m_dialogs));
    QCOMPARE(readAll(output), QByteArray("abc"));
}

// Extracting into a folder that does not exist throws, creates no folder and still closes the
// archive.
void TestArchive::missingOutputFolderFails()
{
    putArchive(ArchiveWriter::build({"abc"}));
    const QString output = m_dir->filePath(QStringLiteral("nowhere/Out.potx"));
    QVERIFY_THROWS_EXCEPTION(Failure, ExtractTemplate(m_archivePath, output, 1, m_dialogs));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("nowhere"))));
    QCOMPARE(openDescriptorsOn(m_archivePath), 0);
}

// With the output read-only, the Failure names the read-only state, the old content survives, and
// the count of 3 shows no stray file beside it.
void TestArchive::readOnlyOutputIsLeftUntouched()
{
    putArchive(ArchiveWriter::build({"abc"}));
    const QString output = outputPath();
    {
        QFile earlier(output);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier content");
    }
    QVERIFY(QFile::setPermissions(output, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    try {
        ExtractTemplate(m_archivePath, output, 1, m_dialogs);
        QFAIL("writing over a read-only file must fail");
    } catch (const Failure &error) {
        QVERIFY(error.description().contains(QStringLiteral("read-only")));
    }
    QCOMPARE(readAll(output), QByteArray("earlier content"));
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("out"))).count(), 3u); // ., .. and the file
}

// A missing archive throws with its native path in the description and leaves no output file.
void TestArchive::missingArchiveFails()
{
    try {
        ExtractTemplate(m_archivePath, outputPath(), 1, m_dialogs);
        QFAIL("a missing archive must fail");
    } catch (const Failure &error) {
        QVERIFY(error.description().contains(QDir::toNativeSeparators(m_archivePath)));
    }
    QVERIFY(!QFileInfo::exists(outputPath()));
}

// Extracts two entries from one archive in turn; each must be complete, with no descriptor left
// after both.
void TestArchive::twoExtractionsInARow()
{
    putArchive(ArchiveWriter::build({"alpha", "beta"}));
    QVERIFY(ExtractTemplate(m_archivePath, outputPath(QStringLiteral("a.potx")), 1, m_dialogs));
    QVERIFY(ExtractTemplate(m_archivePath, outputPath(QStringLiteral("b.potx")), 2, m_dialogs));
    QCOMPARE(readAll(outputPath(QStringLiteral("a.potx"))), QByteArray("alpha"));
    QCOMPARE(readAll(outputPath(QStringLiteral("b.potx"))), QByteArray("beta"));
    QCOMPARE(openDescriptorsOn(m_archivePath), 0);
}

// GUILESS is used because these tests create no widgets.
QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
