// The Linux platform pieces, and the presentation program's calls checked
// through a fake process starter: no stand-in on the search path is needed to
// see exactly what would be started.

#include "core/platform.h"
#include "core/failure.h"
#include "host/presentationprogram.h"

#include "fakeplatform.h"
#include "filebytes.h"
#include "guards.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void settingsLiveInTheUsersConfigFolder();
    void desktopIsTheXdgDesktop();
    void processStarterFindsAndStarts();
    void processStarterTellsItsFailuresApart_data();
    void processStarterTellsItsFailuresApart();

    void presenceLooksForSofficeThenLibreoffice_data();
    void presenceLooksForSofficeThenLibreoffice();
    void handOverArgumentLists();
    void handOverFailures_data();
    void handOverFailures();
};

void TestPlatform::settingsLiveInTheUsersConfigFolder()
{
    QTemporaryDir config;
    const EnvironmentVariableGuard home("XDG_CONFIG_HOME", config.path().toUtf8());
    const std::unique_ptr<QSettings> settings = PlatformSettingsLocation()->open();
    QCOMPARE(settings->fileName(), config.path() + QStringLiteral("/Varnolt/Tamberlyn.conf"));
    QCOMPARE(settings->format(), QSettings::NativeFormat);
}

void TestPlatform::desktopIsTheXdgDesktop()
{
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Arbeitsfläche")));
    QVERIFY(writeFile(home.filePath(QStringLiteral("user-dirs.dirs")),
                      "XDG_DESKTOP_DIR=\"$HOME/Arbeitsfläche\"\n"));
    const EnvironmentVariableGuard homeVariable("HOME", home.path().toUtf8());
    const EnvironmentVariableGuard config("XDG_CONFIG_HOME", home.path().toUtf8());
    QCOMPARE(PlatformSpecialFolders()->path(SpecialFolders::Desktop),
             home.filePath(QStringLiteral("Arbeitsfläche")));
    // Only the desktop is ever asked for; other folders are not named.
    QCOMPARE(PlatformSpecialFolders()->path(5), QString());
}

void TestPlatform::processStarterFindsAndStarts()
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("started"));
    const QString program = dir.filePath(QStringLiteral("recorder"));
    QVERIFY(writeFile(program, QStringLiteral("#!/bin/sh\npwd > '%1.tmp'; printf '%s\\n' \"$@\" >> '%1.tmp'; "
                                              "/bin/mv '%1.tmp' '%1'\n")
                                   .arg(marker)
                                   .toUtf8()));
    QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const EnvironmentVariableGuard path("PATH", dir.path().toUtf8());

    const std::unique_ptr<ProcessStarter> processes = PlatformProcessStarter();
    QCOMPARE(processes->findExecutable(QStringLiteral("recorder")), program);
    QCOMPARE(processes->findExecutable(QStringLiteral("absent")), QString());
    const ProcessStarter::Outcome outcome = processes->startDetached(
        program, {QStringLiteral("-o"), QStringLiteral("a b; $(x)")}, QStringLiteral("/"),
        ProcessStarter::Show::Maximized);
    QCOMPARE(outcome.result, ProcessStarter::Result::Started);
    // Arguments arrive one by one, as given, in the folder asked for.
    QTRY_COMPARE(readAll(marker), QByteArray("/\n-o\na b; $(x)\n"));
}

void TestPlatform::processStarterTellsItsFailuresApart_data()
{
    QTest::addColumn<QString>("kind"); // what lies where the program should be
    QTest::addColumn<int>("result");
    QTest::newRow("nothing named") << QString() << int(ProcessStarter::Result::NotFound);
    QTest::newRow("missing file") << QStringLiteral("missing") << int(ProcessStarter::Result::NotFound);
    QTest::newRow("not executable") << QStringLiteral("plain") << int(ProcessStarter::Result::FailedToStart);
}

void TestPlatform::processStarterTellsItsFailuresApart()
{
    QFETCH(QString, kind);
    QFETCH(int, result);
    QTemporaryDir dir;
    QString program;
    if (!kind.isEmpty())
        program = dir.filePath(kind);
    if (kind == QLatin1String("plain"))
        QVERIFY(writeFile(program, "not a program\n"));

    const ProcessStarter::Outcome outcome =
        PlatformProcessStarter()->startDetached(program, {}, QStringLiteral("/"), ProcessStarter::Show::Normal);
    QCOMPARE(int(outcome.result), result);
    if (!kind.isEmpty())
        QVERIFY2(!outcome.error.isEmpty(), "a failed start says why");
}

void TestPlatform::presenceLooksForSofficeThenLibreoffice_data()
{
    QTest::addColumn<QStringList>("onPath");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("started");
    QTest::newRow("soffice") << QStringList{QStringLiteral("soffice")} << true << QStringLiteral("/opt/lo/soffice");
    QTest::newRow("libreoffice only") << QStringList{QStringLiteral("libreoffice")} << true
                                      << QStringLiteral("/opt/lo/libreoffice");
    QTest::newRow("both: soffice first") << QStringList{QStringLiteral("libreoffice"), QStringLiteral("soffice")}
                                         << true << QStringLiteral("/opt/lo/soffice");
    QTest::newRow("neither") << QStringList{QStringLiteral("impress")} << false << QString();
}

void TestPlatform::presenceLooksForSofficeThenLibreoffice()
{
    QFETCH(QStringList, onPath);
    QFETCH(bool, installed);
    QFETCH(QString, started);
    FakeProcessStarter processes;
    for (const QString &name : onPath)
        processes.executables.insert(name, QStringLiteral("/opt/lo/") + name);
    const std::unique_ptr<PresentationProgram> program = PlatformPresentationProgram(processes);

    QCOMPARE(program->isInstalled(), installed);
    // The check itself never starts anything.
    QVERIFY(processes.starts.isEmpty());
    if (installed) {
        program->obtain()->open(QStringLiteral("/w/a.potx"));
        QCOMPARE(processes.starts.size(), 1);
        QCOMPARE(processes.starts[0].program, started);
    } else {
        QVERIFY_THROWS_EXCEPTION(Failure, program->obtain());
    }
}

void TestPlatform::handOverArgumentLists()
{
    FakeProcessStarter processes;
    processes.executables.insert(QStringLiteral("soffice"), QStringLiteral("/usr/bin/soffice"));
    const std::unique_ptr<PresentationProgram> program = PlatformPresentationProgram(processes);

    program->launch();
    const std::unique_ptr<PresentationSession> session = program->obtain();
    // A folder name that looks like an option stays a path.
    session->open(QStringLiteral("/home/u/-o --headless/$(id).potx"));
    session->makeVisible();

    QCOMPARE(processes.starts.size(), 2);
    QCOMPARE(processes.starts[0].program, QStringLiteral("/usr/bin/soffice"));
    QCOMPARE(processes.starts[0].arguments,
             QStringList({QStringLiteral("--nologo"), QStringLiteral("--nodefault"), QStringLiteral("--norestore")}));
    QCOMPARE(processes.starts[1].arguments,
             QStringList({QStringLiteral("-o"), QStringLiteral("/home/u/-o --headless/$(id).potx")}));
    for (const FakeProcessStarter::Start &start : processes.starts) {
        QCOMPARE(start.workingFolder, QStringLiteral("/"));
        QCOMPARE(start.show, ProcessStarter::Show::Maximized);
    }
}

void TestPlatform::handOverFailures_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("description");
    QTest::newRow("vanished") << int(ProcessStarter::Result::NotFound)
                              << QStringLiteral("LibreOffice Impress could not be found.");
    QTest::newRow("refused") << int(ProcessStarter::Result::FailedToStart)
                             << QStringLiteral("LibreOffice Impress could not open /w/a.potx: Permission denied");
}

void TestPlatform::handOverFailures()
{
    QFETCH(int, result);
    QFETCH(QString, description);
    FakeProcessStarter processes;
    processes.executables.insert(QStringLiteral("soffice"), QStringLiteral("/usr/bin/soffice"));
    processes.outcome = {ProcessStarter::Result(result), QStringLiteral("Permission denied")};
    const std::unique_ptr<PresentationProgram> program = PlatformPresentationProgram(processes);
    // The launch's own result is not looked at.
    program->launch();
    try {
        program->obtain()->open(QStringLiteral("/w/a.potx"));
        QFAIL("a start that failed must be a failure");
    } catch (const Failure &failure) {
        QCOMPARE(failure.description(), description);
    }
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
