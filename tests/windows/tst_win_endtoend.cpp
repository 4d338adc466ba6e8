// End to end on Windows: the real main window over the real platform pieces
// (the registry store, the shell's folders and launch, PowerPoint through
// automation), with the stand-in for PowerPoint registered in the Wine prefix
// as an out-of-process server. Only the message boxes are answered by the
// test, which records them.

#include "host/isinstalled.h"

#include "filebytes.h"
#include "realprogram.h"
#include "standins.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include <memory>

namespace {

const QString ProgramFolder = QStringLiteral(TAMBERLYN_BUILD_DIR);
const QString NotInstalled = QStringLiteral(
    "PowerPoint is not installed on this computer. You need to have it installed to use this software without "
    "error.");

// Entry `position` of an archive, read straight from its index.
QByteArray ArchiveEntry(const QByteArray &archive, int position)
{
    const char *record = archive.constData() + 6 + 24 * (position - 1);
    const qint32 length = qFromLittleEndian<qint32>(record);
    const qint32 start = qFromLittleEndian<qint32>(record + 4);
    return archive.mid(start - 1, length);
}

// The program as main() puts it together, with its own bounds.
struct Program : RealProgram
{
    Program() : RealProgram(ProgramFolder) {}
};

} // namespace

class TestWinEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createdOpenedAndShown_data();
    void createdOpenedAndShown();
    void openFailsIsReportedAndPowerPointStillShown();
    void startUpCheck_data();
    void startUpCheck();
    void heldTemplateIsReportedWithoutDone();
    // Last: ending the program leaves the application's event loops, and
    // every wait for PowerPoint after that would end at once.
    void withoutTheAutomationObjectOnlyTheMessageAndTheEnd();

private:
    QString m_log;
    std::unique_ptr<QTemporaryDir> m_work;
};

void TestWinEndToEnd::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    m_log = QDir::toNativeSeparators(m_work->filePath(QStringLiteral("calls.txt")));
    StandIns::ClearSettings();
    QVERIFY(StandIns::SetLog(m_log));
    StandIns::Unregister();
    QVERIFY(StandIns::Register(QStringLiteral(TAMBERLYN_STANDIN_EXE)));
}

void TestWinEndToEnd::cleanup()
{
    StandIns::Unregister();
    StandIns::ClearSettings();
}

void TestWinEndToEnd::createdOpenedAndShown_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << 1 << QStringLiteral("Blue and Purple Rays");
    QTest::newRow("Blue Swoosh") << 5 << QStringLiteral("Blue Swoosh");
    QTest::newRow("last") << 18 << QStringLiteral("Teal Light Rays");
}

void TestWinEndToEnd::createdOpenedAndShown()
{
    QFETCH(int, k);
    QFETCH(QString, name);
    const QByteArray archive = readAll(ProgramFolder + QStringLiteral("/templates.dat"));
    QVERIFY(!archive.isEmpty());
    const QString output = QDir::toNativeSeparators(m_work->filePath(QStringLiteral("Out put"))) + QLatin1Char('\\');
    QVERIFY(QDir().mkpath(output));

    Program program;
    program.lifecycle.Form_Load();
    QVERIFY(!program.form.ended());
    QCOMPARE(program.dialogs.texts(), QStringList());
    // The start-up check made the object and let it go at once.
    QCOMPARE(StandIns::ProgramCalls(m_log), (QStringList{QStringLiteral("create"), QStringLiteral("release")}));

    program.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.form));
    program.create(k, output);

    const QString written = output + name + QStringLiteral(".potx");
    QCOMPARE(program.dialogs.texts(), QStringList{QStringLiteral("Done.")});
    QCOMPARE(readAll(written), ArchiveEntry(archive, k));

    // The stand-in executable records itself once its process runs.
    QTRY_VERIFY_WITH_TIMEOUT(StandIns::ProgramCalls(m_log).size() == 8, 60000);
    const QStringList expected{
        QStringLiteral("create"),
        QStringLiteral("release"),
        QStringLiteral("launch show=3 folder=C:\\ parameters="),
        QStringLiteral("create"),
        QStringLiteral("Presentations"),
        QStringLiteral("Open ") + written + QStringLiteral(" arguments=1"),
        QStringLiteral("Visible -1 type=%1").arg(VT_BOOL),
        QStringLiteral("release"),
    };
    QCOMPARE(StandIns::ProgramCalls(m_log), expected);
}

// Only a class that is not there means no PowerPoint: no programmatic
// identifier, no class under it, or a server whose file is gone. A class
// that is there but whose server never offers its object (as COM sees a
// PowerPoint running as administrator) lets the window open; the hand-over
// reports then, if PowerPoint still cannot be reached.
void TestWinEndToEnd::startUpCheck_data()
{
    QTest::addColumn<QString>("registration");
    QTest::addColumn<bool>("installed");
    QTest::newRow("no programmatic identifier") << QStringLiteral("none") << false;
    QTest::newRow("no class under it") << QStringLiteral("no class") << false;
    QTest::newRow("server file gone, quoted")
        << QStringLiteral("\"C:\\Gone Office\\POWERPNT.EXE\" /automation") << false;
    QTest::newRow("server file gone, unquoted") << QStringLiteral("C:\\Gone Office\\POWERPNT.EXE /automation") << false;
    QTest::newRow("server never offers its object") << QStringLiteral("never offers") << true;
}

void TestWinEndToEnd::startUpCheck()
{
    QFETCH(QString, registration);
    QFETCH(bool, installed);
    StandIns::Unregister();
    if (registration == QLatin1String("no class")) {
        QVERIFY(StandIns::Register(QStringLiteral(TAMBERLYN_STANDIN_EXE)));
        StandIns::DeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + StandIns::CurrentClassId());
    } else if (registration == QLatin1String("never offers")) {
        QVERIFY(StandIns::Register(QStringLiteral(TAMBERLYN_STANDIN_EXE)));
        QVERIFY(StandIns::SetNumber(QStringLiteral("NeverOffer"), 1));
        QVERIFY(StandIns::SetNumber(QStringLiteral("IdleLimit"), 3000));
    } else if (registration != QLatin1String("none")) {
        QVERIFY(StandIns::Register(QStringLiteral(TAMBERLYN_STANDIN_EXE), registration));
    }

    Program program;
    QCOMPARE(IsInstalled::RequirePowerPoint(*program.presentationProgram, program.dialogs), installed);
    QCOMPARE(program.dialogs.texts(), installed ? QStringList() : QStringList{NotInstalled});
    if (registration == QLatin1String("never offers"))
        QTRY_VERIFY_WITH_TIMEOUT(StandIns::Calls(m_log).contains(QStringLiteral("never offers")), 30000);
    QVERIFY(!StandIns::Calls(m_log).contains(QStringLiteral("create")));
}

// The template is still open in PowerPoint from an earlier Start: the run
// reports it at 114 in words the user can act on, leaves the file as it was,
// does not hand anything to PowerPoint and shows no "Done.".
void TestWinEndToEnd::heldTemplateIsReportedWithoutDone()
{
    const QString output = QDir::toNativeSeparators(m_work->path()) + QLatin1Char('\\');
    const QString written = output + QStringLiteral("Blue Swoosh.potx");
    QVERIFY(writeFile(written, "the template as PowerPoint has it"));
    const std::wstring name = written.toStdWString();
    const HANDLE held = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);

    Program program;
    program.lifecycle.Form_Load();
    program.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.form));
    program.create(5, output);
    CloseHandle(held);

    const QStringList texts = program.dialogs.texts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].startsWith(QStringLiteral("Blue Swoosh.potx is open in PowerPoint or another program. Close it "
                                                "there, then try again.\r\n")),
             qPrintable(texts[0]));
    QVERIFY2(texts[0].contains(QStringLiteral("in Brisenwold2021/08/31.Form1.PushButton1_Click at line 114\r\r")),
             qPrintable(texts[0]));
    QCOMPARE(readAll(written), QByteArray("the template as PowerPoint has it"));
    QCOMPARE(StandIns::ProgramCalls(m_log), (QStringList{QStringLiteral("create"), QStringLiteral("release")}));
}

void TestWinEndToEnd::withoutTheAutomationObjectOnlyTheMessageAndTheEnd()
{
    StandIns::Unregister();
    Program program;
    program.lifecycle.Form_Load();

    QVERIFY(program.form.ended());
    QCOMPARE(program.dialogs.texts(), QStringList{NotInstalled});
    QCOMPARE(program.dialogs.messages[0].caption, QStringLiteral("Tamberlyn"));
    QVERIFY(!program.form.isVisible());
    QCOMPARE(StandIns::ProgramCalls(m_log), QStringList());
}

void TestWinEndToEnd::openFailsIsReportedAndPowerPointStillShown()
{
    QVERIFY(StandIns::SetNumber(QStringLiteral("OpenFails"), 1));
    const QString output = QDir::toNativeSeparators(m_work->path()) + QLatin1Char('\\');

    Program program;
    program.lifecycle.Form_Load();
    program.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.form));
    program.create(5, output);

    const QStringList texts = program.dialogs.texts();
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[0].startsWith(QStringLiteral("PowerPoint's Open failed: The stand-in could not open the file.")),
             qPrintable(texts[0]));
    QVERIFY2(texts[0].contains(QStringLiteral("in Brisenwold2021/08/31.Form1.PushButton1_Click at line 120\r\r")),
             qPrintable(texts[0]));
    QCOMPARE(texts[1], QStringLiteral("Done."));

    QTRY_VERIFY_WITH_TIMEOUT(StandIns::ProgramCalls(m_log).size() == 8, 60000);
    const QStringList calls = StandIns::ProgramCalls(m_log);
    QCOMPARE(calls.mid(2, 1).value(0).section(QLatin1Char(' '), 0, 0), QStringLiteral("launch"));
    QCOMPARE(calls.mid(3),
             (QStringList{QStringLiteral("create"), QStringLiteral("Presentations"),
                          QStringLiteral("Open ") + output + QStringLiteral("Blue Swoosh.potx arguments=1"),
                          QStringLiteral("Visible -1 type=%1").arg(VT_BOOL), QStringLiteral("release")}));
}

QTEST_MAIN(TestWinEndToEnd)
#include "tst_win_endtoend.moc"
