// LibreOffice Impress as the presentation program, through the seam: a fake
// process starter and a fake automation object stand in for the office, so
// that each step of the hand-over, and each of its failures, is seen exactly.

#include "core/errorreport.h"
#include "core/failure.h"
#include "host/impressprogram.h"
#include "host/isinstalled.h"
#include "host/openinpowerpoint.h"

#include "fakedialogs.h"
#include "fakeofficeautomation.h"
#include "fakeplatform.h"
#include "filebytes.h"
#include "guards.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

namespace {

const QString Pipe = QStringLiteral("tamberlyn-test");
const QString Path = QStringLiteral("/w/Blue Swoosh.potx");

QString reportAt(int line)
{
    return QStringLiteral("PushButton1_Click at line %1\r\r").arg(line);
}

// The lines of the reports shown, in order.
QList<int> reportedLines(const FakeDialogs &dialogs)
{
    QList<int> lines;
    for (const FakeDialogs::Message &message : dialogs.messages) {
        for (int line = 100; line <= 132; line += 2) {
            if (message.text.contains(reportAt(line)))
                lines << line;
        }
    }
    return lines;
}

} // namespace

class TestImpressProgram : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void presenceLooksAtTheOfficesFilesOnly_data();
    void presenceLooksAtTheOfficesFilesOnly();
    void launchStartsTheOfficeAcceptingOnThePipe_data();
    void launchStartsTheOfficeAcceptingOnThePipe();
    void handOverRunsEachStepInOrder();
    void failuresAreReportedAtTheirLine_data();
    void failuresAreReportedAtTheirLine();
    void waitsForAStartingOfficeWithoutBlockingTheWindow();
    void automationIsLoadedOnceAtTheFirstCreation();
    void defaultSetup();

private:
    std::unique_ptr<PresentationProgram> program();
    // A file-system office: soffice and, with `impress`, Impress's files.
    QString makeOffice(bool impress);
    void handOver(const QString &path = Path);

    std::unique_ptr<QTemporaryDir> m_dir;
    FakeProcessStarter m_processes;
    FakeOffice m_office;
    FakeDialogs m_dialogs;
    int m_automationLoads = 0;
    QString m_automationFolder;
    QString m_automationFailure;
    int m_timeoutMs = 30000;
};

void TestImpressProgram::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_processes = FakeProcessStarter();
    m_office = FakeOffice();
    m_dialogs = FakeDialogs();
    m_automationLoads = 0;
    m_automationFolder.clear();
    m_automationFailure.clear();
    m_timeoutMs = 30000;
    m_processes.executables.insert(QStringLiteral("soffice"), makeOffice(true));
}

QString TestImpressProgram::makeOffice(bool impress)
{
    const QDir root(m_dir->path());
    const QString folder = impress ? QStringLiteral("office/program") : QStringLiteral("draw-only/program");
    root.mkpath(folder);
    const QString program = root.filePath(folder);
    writeFile(program + QStringLiteral("/soffice"), "#!/bin/sh\n");
    writeFile(program + QStringLiteral("/libsdlo.so"), "");
    if (impress)
        writeFile(program + QStringLiteral("/simpress"), "#!/bin/sh\n");
    return program + QStringLiteral("/soffice");
}

std::unique_ptr<PresentationProgram> TestImpressProgram::program()
{
    ImpressSetup setup;
    setup.pipeName = Pipe;
    setup.connectTimeoutMs = m_timeoutMs;
    setup.retryIntervalMs = 5;
    setup.loadAutomation = [this](const QString &officeProgramFolder) {
        ++m_automationLoads;
        m_automationFolder = officeProgramFolder;
        if (!m_automationFailure.isEmpty())
            throw Failure(m_automationFailure);
        return m_office.connector();
    };
    return ImpressPresentationProgram(m_processes, std::move(setup));
}

void TestImpressProgram::handOver(const QString &path)
{
    const std::unique_ptr<PresentationProgram> impress = program();
    HandlerSteps steps(m_dialogs, QStringLiteral("PushButton1_Click"));
    OpenInPowerPoint(path, *impress, steps);
}

void TestImpressProgram::presenceLooksAtTheOfficesFilesOnly_data()
{
    QTest::addColumn<QString>("soffice");     // office, draw-only, link, none
    QTest::addColumn<QString>("libreoffice"); // the same, for the other name
    QTest::addColumn<bool>("installed");
    QTest::newRow("soffice with Impress") << "office"
                                          << "none" << true;
    QTest::newRow("libreoffice only") << "none"
                                      << "office" << true;
    QTest::newRow("a link on the search path") << "link"
                                               << "none" << true;
    QTest::newRow("without Impress") << "draw-only"
                                     << "none" << false;
    QTest::newRow("soffice first, without Impress") << "draw-only"
                                                    << "office" << false;
    QTest::newRow("neither") << "none"
                             << "none" << false;
}

void TestImpressProgram::presenceLooksAtTheOfficesFilesOnly()
{
    QFETCH(QString, soffice);
    QFETCH(QString, libreoffice);
    QFETCH(bool, installed);
    const QString office = makeOffice(true);
    const QString drawOnly = makeOffice(false);
    const QString link = m_dir->filePath(QStringLiteral("soffice-link"));
    QVERIFY(QFile::link(office, link));
    const QHash<QString, QString> paths{
        {QStringLiteral("office"), office}, {QStringLiteral("draw-only"), drawOnly}, {QStringLiteral("link"), link}};
    m_processes.executables.clear();
    if (paths.contains(soffice))
        m_processes.executables.insert(QStringLiteral("soffice"), paths[soffice]);
    if (paths.contains(libreoffice))
        m_processes.executables.insert(QStringLiteral("libreoffice"), paths[libreoffice]);

    const std::unique_ptr<PresentationProgram> impress = program();
    QCOMPARE(impress->isInstalled(), installed);
    QCOMPARE(IsInstalled::RequirePowerPoint(*impress, m_dialogs), installed);
    // Nothing started, nothing of the office loaded.
    QVERIFY(m_processes.starts.isEmpty());
    QCOMPARE(m_automationLoads, 0);
    QVERIFY(m_office.calls.isEmpty());
}

void TestImpressProgram::launchStartsTheOfficeAcceptingOnThePipe_data()
{
    QTest::addColumn<QString>("profile");
    QTest::newRow("the user's own profile") << QString();
    QTest::newRow("a profile of a test's") << QStringLiteral("file:///tmp/a%20profile");
}

void TestImpressProgram::launchStartsTheOfficeAcceptingOnThePipe()
{
    QFETCH(QString, profile);
    ImpressSetup setup;
    setup.pipeName = Pipe;
    setup.profileUrl = profile;
    setup.loadAutomation = [this](const QString &) { return m_office.connector(); };
    ImpressPresentationProgram(m_processes, std::move(setup))->launch();

    QStringList expected{QStringLiteral("--nologo"), QStringLiteral("--nodefault"), QStringLiteral("--norestore"),
                         QStringLiteral("--accept=pipe,name=tamberlyn-test;urp;")};
    if (!profile.isEmpty())
        expected.prepend(QStringLiteral("-env:UserInstallation=") + profile);
    QCOMPARE(m_processes.starts.size(), 1);
    QCOMPARE(m_processes.starts[0].program, m_processes.executables.value(QStringLiteral("soffice")));
    QCOMPARE(m_processes.starts[0].arguments, expected);
    QCOMPARE(m_processes.starts[0].workingFolder, QStringLiteral("/"));
    QCOMPARE(m_processes.starts[0].show, ProcessStarter::Show::Maximized);
    // Starting is all: the office is reached at the next step.
    QVERIFY(m_office.calls.isEmpty());
}

void TestImpressProgram::handOverRunsEachStepInOrder()
{
    QStringList order;
    m_processes.onStart = [&] { order << QStringLiteral("116 start"); };
    m_office.onConnect = [&] { order << QStringLiteral("118 connect"); };
    // A folder name that looks like an option stays a path.
    const QString path = QStringLiteral("/home/u/-o --headless/$(id)/../Blue Swoosh.potx");
    handOver(path);

    QVERIFY2(m_dialogs.messages.isEmpty(), qPrintable(m_dialogs.texts().join(QLatin1Char('\n'))));
    QCOMPARE(order, (QStringList{"116 start", "118 connect"}));
    QCOMPARE(m_office.calls, (QStringList{"connect tamberlyn-test", "load /home/u/-o --headless/Blue Swoosh.potx",
                                          "show", "release document", "release desktop"}));
    QCOMPARE(m_office.held, 0);
    QCOMPARE(m_automationFolder, QFileInfo(m_processes.executables.value(QStringLiteral("soffice"))).path());
}

void TestImpressProgram::failuresAreReportedAtTheirLine_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QString>("description"); // of the first report
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("office missing at creation")
        << "no office" << QList<int>{118, 120, 122}
        << "LibreOffice Impress (soffice) could not be found on this computer." << QStringList{};
    QTest::newRow("office cannot start") << "start refused" << QList<int>{118, 120, 122}
                                         << "LibreOffice Impress could not be started: Permission denied"
                                         << QStringList{};
    QTest::newRow("automation module missing")
        << "no module" << QList<int>{118, 120, 122}
        << "The connection to LibreOffice Impress could not be made: tamberlyn-uno.so: cannot open" << QStringList{};
    QTest::newRow("connection refused") << "connection refused" << QList<int>{118, 120, 122}
                                        << "LibreOffice Impress could not be reached: Connection refused"
                                        << QStringList{"connect tamberlyn-test"};
    QTest::newRow("office never answers") << "never listens" << QList<int>{118, 120, 122}
                                          << "LibreOffice Impress did not answer within 0 seconds." << QStringList{};
    QTest::newRow("file cannot be loaded")
        << "load fails" << QList<int>{120}
        << "LibreOffice Impress could not open /w/Blue Swoosh.potx: the file does not exist"
        << QStringList{"connect tamberlyn-test", "load /w/Blue Swoosh.potx", "release desktop"};
    QTest::newRow("window cannot be shown")
        << "show fails" << QList<int>{122} << "LibreOffice Impress could not show the document: the window is gone"
        << QStringList{"connect tamberlyn-test", "load /w/Blue Swoosh.potx", "show", "release document",
                       "release desktop"};
}

void TestImpressProgram::failuresAreReportedAtTheirLine()
{
    QFETCH(QString, fault);
    QFETCH(QList<int>, lines);
    QFETCH(QString, description);
    QFETCH(QStringList, calls);
    if (fault == QLatin1String("no office"))
        m_processes.executables.clear();
    else if (fault == QLatin1String("start refused"))
        m_processes.outcome = {ProcessStarter::Result::FailedToStart, QStringLiteral("Permission denied")};
    else if (fault == QLatin1String("no module"))
        m_automationFailure = QStringLiteral("The connection to LibreOffice Impress could not be made: "
                                             "tamberlyn-uno.so: cannot open");
    else if (fault == QLatin1String("connection refused"))
        m_office.connectFailure = QStringLiteral("Connection refused");
    else if (fault == QLatin1String("never listens"))
        m_office.notListeningFor = -1, m_timeoutMs = 100;
    else if (fault == QLatin1String("load fails"))
        m_office.loadFailure = QStringLiteral("the file does not exist");
    else if (fault == QLatin1String("show fails"))
        m_office.showFailure = QStringLiteral("the window is gone");

    handOver();

    QCOMPARE(reportedLines(m_dialogs), lines);
    QVERIFY2(m_dialogs.messages[0].text.contains(description), qPrintable(m_dialogs.messages[0].text));
    for (const FakeDialogs::Message &message : m_dialogs.messages)
        QCOMPARE(message.caption, QStringLiteral("Application Error"));
    if (fault == QLatin1String("never listens")) {
        QVERIFY(m_office.calls.size() > 2);
        QVERIFY(!m_office.calls.filter(QStringLiteral("load")).size());
    } else {
        QCOMPARE(m_office.calls, calls);
    }
    // Whatever failed, nothing is left held.
    QCOMPARE(m_office.held, 0);
    QCOMPARE(m_processes.starts.size(), 1);
}

void TestImpressProgram::waitsForAStartingOfficeWithoutBlockingTheWindow()
{
    m_office.notListeningFor = 5;
    bool dispatched = false;
    QTimer::singleShot(0, this, [&] { dispatched = true; });
    handOver();
    QVERIFY(m_dialogs.messages.isEmpty());
    QCOMPARE(m_office.calls.filter(QStringLiteral("connect")).size(), 6);
    QVERIFY2(dispatched, "window messages wait while the office starts");
    QCOMPARE(m_office.calls.last(), QStringLiteral("release desktop"));
}

void TestImpressProgram::automationIsLoadedOnceAtTheFirstCreation()
{
    const std::unique_ptr<PresentationProgram> impress = program();
    QVERIFY(impress->isInstalled());
    impress->launch();
    QCOMPARE(m_automationLoads, 0);
    for (int run = 0; run < 2; ++run) {
        HandlerSteps steps(m_dialogs, QStringLiteral("PushButton1_Click"));
        OpenInPowerPoint(Path, *impress, steps);
    }
    QCOMPARE(m_automationLoads, 1);
    QCOMPARE(m_office.calls.filter(QStringLiteral("connect")).size(), 2);
    QCOMPARE(m_processes.starts.size(), 3);
    QCOMPARE(m_office.held, 0);
}

void TestImpressProgram::defaultSetup()
{
    const QString own = QStringLiteral("tamberlyn-%1").arg(getuid());
    {
        const EnvironmentVariableGuard profile("TAMBERLYN_OFFICE_PROFILE", QByteArray());
        qunsetenv("TAMBERLYN_OFFICE_PROFILE");
        const ImpressSetup setup = DefaultImpressSetup();
        QCOMPARE(setup.pipeName, own);
        QVERIFY(setup.profileUrl.isEmpty());
        QCOMPARE(setup.connectTimeoutMs, 30000);
        QVERIFY(setup.loadAutomation);
    }
    QStringList pipes;
    for (const QByteArray &url : {QByteArray("file:///tmp/one"), QByteArray("file:///tmp/two")}) {
        const EnvironmentVariableGuard profile("TAMBERLYN_OFFICE_PROFILE", url);
        const ImpressSetup setup = DefaultImpressSetup();
        QCOMPARE(setup.profileUrl, QString::fromUtf8(url));
        QVERIFY(setup.pipeName.startsWith(own + QLatin1Char('-')));
        pipes << setup.pipeName;
    }
    QVERIFY(pipes[0] != pipes[1]);
}

QTEST_GUILESS_MAIN(TestImpressProgram)
#include "tst_impressprogram.moc"
