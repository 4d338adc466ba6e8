// End to end on Windows: the real main window over the real platform pieces
// (the registry store, the shell's folders and launch, PowerPoint through
// automation), with the stand-ins for PowerPoint registered in the Wine
// prefix. Only the message boxes are answered by the test, which records them.

#include "app/form1_lifecycle.h"
#include "core/environment.h"
#include "core/platform.h"
#include "host/presentationprogram.h"
#include "templates/catalog.h"
#include "ui/form1.h"

#include "fakedialogs.h"
#include "filebytes.h"
#include "standins.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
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

// The program as main() puts it together, but with recorded message boxes.
struct Program
{
    FakeDialogs dialogs;
    std::unique_ptr<SettingsLocation> settings = PlatformSettingsLocation();
    std::unique_ptr<SpecialFolders> specialFolders = PlatformSpecialFolders();
    std::unique_ptr<ProcessStarter> processes = PlatformProcessStarter();
    std::unique_ptr<PresentationProgram> presentationProgram = PlatformPresentationProgram(*processes);
    Environment environment{ProgramFolder, dialogs, *settings, *specialFolders};
    Form1 form{environment, *presentationProgram, Catalog::FromResources()};
    Form1Lifecycle lifecycle{form, environment, *presentationProgram};

    template<typename T>
    T *control(const char *name) const
    {
        T *found = form.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("The main window has no %s", name);
        return found;
    }

    // Picks catalog position k, as a click in the list does, and presses Start.
    void create(int k, const QString &outputFolder)
    {
        control<QLineEdit>("Text1")->setText(outputFolder);
        auto *list = control<QTreeWidget>("ListView1");
        QTreeWidgetItem *item = list->topLevelItem(k - 1);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        QTest::mouseClick(control<QPushButton>("PushButton1"), Qt::LeftButton);
    }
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
    void withoutTheAutomationObjectOnlyTheMessageAndTheEnd();
    void openFailsIsReportedAndPowerPointStillShown();

private:
    QString m_log;
    std::unique_ptr<QTemporaryDir> m_work;
};

void TestWinEndToEnd::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    m_log = QDir::toNativeSeparators(m_work->filePath(QStringLiteral("calls.txt")));
    StandIns::SetEnvironment(QStringLiteral("TAMBERLYN_STANDIN_LOG"), m_log);
    StandIns::SetEnvironment(QStringLiteral("TAMBERLYN_STANDIN_OPEN_FAILS"), QString());
    StandIns::Unregister();
    QVERIFY(StandIns::Register(QStringLiteral(TAMBERLYN_STANDIN_SERVER), QStringLiteral(TAMBERLYN_STANDIN_EXE)));
}

void TestWinEndToEnd::cleanup()
{
    StandIns::Unregister();
    StandIns::SetEnvironment(QStringLiteral("TAMBERLYN_STANDIN_LOG"), QString());
    StandIns::SetEnvironment(QStringLiteral("TAMBERLYN_STANDIN_OPEN_FAILS"), QString());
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
    QCOMPARE(StandIns::Calls(m_log), (QStringList{QStringLiteral("create"), QStringLiteral("release")}));

    program.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.form));
    program.create(k, output);

    const QString written = output + name + QStringLiteral(".potx");
    QCOMPARE(program.dialogs.texts(), QStringList{QStringLiteral("Done.")});
    QCOMPARE(readAll(written), ArchiveEntry(archive, k));

    // The stand-in executable records itself once its process runs.
    QTRY_VERIFY_WITH_TIMEOUT(StandIns::Calls(m_log).size() == 8, 30000);
    const QStringList expected{
        QStringLiteral("create"),
        QStringLiteral("release"),
        QStringLiteral("launch show=3 folder=C:\\ parameters=\"\""),
        QStringLiteral("create"),
        QStringLiteral("Presentations"),
        QStringLiteral("Open ") + written + QStringLiteral(" arguments=1"),
        QStringLiteral("Visible -1 type=%1").arg(VT_BOOL),
        QStringLiteral("release"),
    };
    QCOMPARE(StandIns::Calls(m_log), expected);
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
    QCOMPARE(StandIns::Calls(m_log), QStringList());
}

void TestWinEndToEnd::openFailsIsReportedAndPowerPointStillShown()
{
    StandIns::SetEnvironment(QStringLiteral("TAMBERLYN_STANDIN_OPEN_FAILS"), QStringLiteral("1"));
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

    QTRY_VERIFY_WITH_TIMEOUT(StandIns::Calls(m_log).size() == 8, 30000);
    const QStringList calls = StandIns::Calls(m_log);
    QCOMPARE(calls.mid(2, 1).value(0).section(QLatin1Char(' '), 0, 0), QStringLiteral("launch"));
    QCOMPARE(calls.mid(3),
             (QStringList{QStringLiteral("create"), QStringLiteral("Presentations"),
                          QStringLiteral("Open ") + output + QStringLiteral("Blue Swoosh.potx arguments=1"),
                          QStringLiteral("Visible -1 type=%1").arg(VT_BOOL), QStringLiteral("release")}));
}

QTEST_MAIN(TestWinEndToEnd)
#include "tst_win_endtoend.moc"
