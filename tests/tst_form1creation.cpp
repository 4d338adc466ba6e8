// The start button of the real window over the templates.dat that the build
// ships: the entry written is the one at the clicked list position.

#include "core/programfolder.h"

#include "filebytes.h"
#include "form1fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QtEndian>

using namespace Fixture;

namespace {

// Entry `position` of an archive, read straight from its index.
QByteArray ArchiveEntry(const QByteArray &archive, int position)
{
    // The index begins 6 bytes into the archive and holds one 24-byte record per entry, counted
    // from 1; position 5, for example, reads its record at 6 + 24 × 4 = 102.
    const char *record = archive.constData() + 6 + 24 * (position - 1);
    const qint32 length = qFromLittleEndian<qint32>(record);
    const qint32 start = qFromLittleEndian<qint32>(record + 4);
    // The stored start is counted from 1, so start - 1 is the byte offset, and the entry is the
    // `length` bytes from there.
    return archive.mid(start - 1, length);
}

} // namespace

class TestForm1Creation : public QObject
{
    Q_OBJECT

private slots:
    void startButtonWritesTheClickedEntry_data();
    void startButtonWritesTheClickedEntry();
};

void TestForm1Creation::startButtonWritesTheClickedEntry_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    // Position 0 clicks nothing and leaves the selection the window made at start-up, which the
    // comparison below treats as entry 1.
    QTest::newRow("first, untouched selection") << 0 << QStringLiteral("Blue and Purple Rays");
    QTest::newRow("Blue Swoosh") << 5 << QStringLiteral("Blue Swoosh");
    QTest::newRow("Purple after Purple Texture") << 16 << QStringLiteral("Purple");
    QTest::newRow("last") << 18 << QStringLiteral("Teal Light Rays");
}

void TestForm1Creation::startButtonWritesTheClickedEntry()
{
    QFETCH(int, position);
    QFETCH(QString, name);

    Store store;
    Window window(store);
    // The archive is read here as well, so the written file can be compared with the bytes of its
    // own index entry.
    const QByteArray archive = readAll(QStringLiteral(TAMBERLYN_BUILD_DIR "/templates.dat"));
    QVERIFY(!archive.isEmpty());
    // The start button reads templates.dat from the window's program folder, so the built archive
    // is copied there before the window starts.
    QVERIFY(QFile::copy(QStringLiteral(TAMBERLYN_BUILD_DIR "/templates.dat"),
                        window.programFile(QStringLiteral("templates.dat"))));
    QTemporaryDir output;
    QVERIFY(window.StartAndShow());
    window.Text1()->setText(output.path());

    if (position > 0) {
        QTreeWidgetItem *item = window.ListView1()->topLevelItem(position - 1);
        // Scrolling first keeps the row inside the viewport, so the centre of its visual rectangle
        // is a point the click can reach, even for the last entry.
        window.ListView1()->scrollToItem(item);
        QTest::mouseClick(window.ListView1()->viewport(), Qt::LeftButton, {},
                          window.ListView1()->visualItemRect(item).center());
    }
    QTest::mouseClick(window.PushButton1(), Qt::LeftButton);

    // The file written is named after the entry, with .potx, in the folder typed into Text1.
    const QString written = output.path() + QLatin1Char('/') + name + QStringLiteral(".potx");
    QCOMPARE(window.dialogs.texts(), QStringList{QStringLiteral("Done.")});
    QCOMPARE(readAll(written), ArchiveEntry(archive, position > 0 ? position : 1));
    // The hand-over of the written file is recorded as the call "open <path>".
    QVERIFY(window.program.calls.contains(QStringLiteral("open ") + written));
    // The run cleared its busy flag: a second press runs again.
    QTest::mouseClick(window.PushButton1(), Qt::LeftButton);
    // Two "Done." messages show that the second press ran in full and was not turned away as a run
    // still in progress.
    QCOMPARE(window.dialogs.texts().count(QStringLiteral("Done.")), 2);
}

QTEST_MAIN(TestForm1Creation)
#include "tst_form1creation.moc"
