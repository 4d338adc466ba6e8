// A template written over a file that another program holds open, as
// PowerPoint holds a presentation it shows: the write is refused in words
// the user can act on, and the earlier file is left as it was.

#include "core/failure.h"
#include "templates/archive.h"

#include "fakedialogs.h"
#include "filebytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <qt_windows.h>

#include <string>

class TestWinHeldFile : public QObject
{
    Q_OBJECT

private slots:
    void heldTemplateFile_data();
    void heldTemplateFile();
};

// How the other program opened the file: PowerPoint shares reading only.
void TestWinHeldFile::heldTemplateFile_data()
{
    QTest::addColumn<int>("sharing");
    QTest::newRow("shares nothing") << 0;
    QTest::newRow("shares reading, as PowerPoint") << int(FILE_SHARE_READ);
    QTest::newRow("shares reading and writing") << int(FILE_SHARE_READ | FILE_SHARE_WRITE);
}

// Writing a template over a file that another program holds open: a report
// the user can act on, naming the file; the file is left as it was and
// nothing else is left beside it. Let go, the same write goes through.
void TestWinHeldFile::heldTemplateFile()
{
    QFETCH(int, sharing);
    QTemporaryDir work;
    const QString target = work.filePath(QStringLiteral("Blue and Purple Rays.potx"));
    const QByteArray earlier("the earlier template");
    QVERIFY(writeFile(target, earlier));
    const QString archive = QStringLiteral(TAMBERLYN_BUILD_DIR) + QStringLiteral("/templates.dat");
    FakeDialogs dialogs;

    const std::wstring name = QDir::toNativeSeparators(target).toStdWString();
    const HANDLE held = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, DWORD(sharing), nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
    QString failure;
    try {
        ExtractTemplate(archive, target, 1, dialogs);
    } catch (const Failure &failed) {
        failure = failed.description();
    }
    CloseHandle(held);

    QCOMPARE(failure, QStringLiteral("Blue and Purple Rays.potx is open in PowerPoint or another program. Close it "
                                     "there, then try again."));
    QCOMPARE(readAll(target), earlier);
    QCOMPARE(QDir(work.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Blue and Purple Rays.potx")});
    QVERIFY(dialogs.messages.isEmpty());

    QVERIFY(ExtractTemplate(archive, target, 1, dialogs));
    QVERIFY(readAll(target).startsWith("PK"));
}

QTEST_MAIN(TestWinHeldFile)
#include "tst_win_heldfile.moc"
