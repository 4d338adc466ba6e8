// LibreOffice Impress as the presentation program, through the seam: a fake
// process starter and a fake automation object stand in for the office, so
// that each step of the hand-over, and each of its failures, is seen exactly.

#include "core/environment.h"
#include "core/errorreport.h"
#include "core/failure.h"
#include "core/programfolder.h"
#include "host/isinstalled.h"
#include "host/officepipe_unix.h"
#include "host/openinpowerpoint.h"
#include "host/presentationprogram_unix.h"
#include "templates/creationworkflow.h"

#include "archivewriter.h"
#include "fakedialogs.h"
#include "fakeofficeautomation.h"
#include "fakeplatform.h"
#include "filebytes.h"
#include "guards.h"
#include "needsroot.h"
#include "socketfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

namespace {

// This pipe name goes into the setup, so it appears in the accept argument and in the fake
// office's "connect" calls.
const QString Pipe = QStringLiteral("tamberlyn-test");
// This is the default file for handOver and the file the expected call lists name.
const QString Path = QStringLiteral("/w/Blue Swoosh.potx");

QString reportAt(int line)
{
    // This marker text identifies a report for a given line of the start button's handler.
    return QStringLiteral("PushButton1_Click at line %1\r\r").arg(line);
}

// The lines of the reports shown, in order.
QList<int> reportedLines(const FakeDialogs &dialogs)
{
    QList<int> lines;
    for (const FakeDialogs::Message &message : dialogs.messages) {
        // Only the even lines from 100 to 132 are looked for; the list follows the order of the
        // messages, so {118, 120, 122} means three reports in that order.
        for (int line = 100; line <= 132; line += 2) {
            if (message.text.contains(reportAt(line)))
                lines << line;
        }
    }
    return lines;
}

// The creation's view of the window: the second template, into a folder.
struct Inputs : CreationInputs
{
    QString folder;
    // The folder is returned exactly as set; the test that uses it adds a trailing slash.
    QString outputFolderText() const override { return folder; }
    int catalogItemCount() const override { return 18; }
    // The second of 18 entries is selected, which is why the expected load calls name Blue Swoosh.
    int selectedPosition() const override { return 2; }
    QString selectedName() const override { return QStringLiteral("Blue Swoosh"); }
};

// The user nobody: another user than root or the one running the tests.
constexpr uid_t OtherUser = 65534;

} // namespace

class TestImpressProgram : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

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
    void aCallThatDoesNotComeBackIsGivenUp_data();
    void aCallThatDoesNotComeBackIsGivenUp();
    void anOfficeThatWakesUpLaterFindsNothingFreed();
    void pipeThatIsNotTheUsersOwnIsNeverUsed_data();
    void pipeThatIsNotTheUsersOwnIsNeverUsed();
    void pipeTakenBeforeTheLaunchIsAvoided_data();
    void pipeTakenBeforeTheLaunchIsAvoided();
    void closingTheWindowEndsTheWaitAtOnce();

private:
    // Each call builds a new program from the current member settings, so a test changes timeouts
    // or failures before calling it.
    std::unique_ptr<PresentationProgram> program();
    // A file-system office: soffice and, with `impress`, Impress's files.
    QString makeOffice(bool impress);
    void handOver(const QString &path = Path);
    // Makes `path` what the row names: "link" (to a socket of ours), "file",
    // "other user's socket". False when it could not.
    bool occupy(const QString &path, const QString &what);
    // The pipe's socket lies in the test folder and depends on the running user's id.
    QString pipeSocket(const QString &pipeName = Pipe) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    FakeProcessStarter m_processes;
    // A shared pointer, so that one test can drop its own hold and use a weak_ptr to see when the
    // hung call lets go of the office.
    std::shared_ptr<FakeOffice> m_office;
    // The socket a listening office leaves, and the things tests put in its way.
    std::unique_ptr<SocketFile> m_pipe;
    // These keep occupy's sockets alive until cleanup.
    std::vector<std::unique_ptr<SocketFile>> m_otherSockets;
    FakeDialogs m_dialogs;
    // These count the automation loads, record the folder each load was given, and, when the
    // failure text is non-empty, make the load throw it.
    int m_automationLoads = 0;
    QString m_automationFolder;
    QString m_automationFailure;
    int m_timeoutMs = 30000;
    // These bounds are in milliseconds and are reset to their defaults by init before each test.
    int m_loadTimeoutMs = 60000;
    int m_showTimeoutMs = 60000;
    // This is kept only where a test checks callsUnderWay after the hand-over; cleanup then waits
    // for its calls to finish.
    std::unique_ptr<PresentationProgram> m_program;
};

void TestImpressProgram::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Members outlive a single test, so every fake and setting is reset before each test.
    m_processes = FakeProcessStarter();
    m_office = FakeOffice::create();
    m_dialogs = FakeDialogs();
    m_automationLoads = 0;
    m_automationFolder.clear();
    m_automationFailure.clear();
    m_timeoutMs = 30000;
    m_loadTimeoutMs = 60000;
    m_showTimeoutMs = 60000;
    // By default soffice is found, in a folder that also holds Impress's files.
    m_processes.executables.insert(QStringLiteral("soffice"), makeOffice(true));
    m_pipe = std::make_unique<SocketFile>(pipeSocket());
    QVERIFY(m_pipe->isValid());
}

void TestImpressProgram::cleanup()
{
    // A call given up on comes back once the office answers; none may be
    // left inside the fake office for the next test.
    m_office->release();
    QVERIFY(m_office->waitUntilIdle(10000));
    if (m_program)
        QTRY_VERIFY(!m_program->callsUnderWay());
    // The program is destroyed only after its calls have returned; the sockets go last.
    m_program.reset();
    m_otherSockets.clear();
    m_pipe.reset();
}

QString TestImpressProgram::pipeSocket(const QString &pipeName) const
{
    return OfficePipeSocket(m_dir->path(), getuid(), pipeName);
}

bool TestImpressProgram::occupy(const QString &path, const QString &what)
{
    // Whatever was at the path is removed first, so that a link, a file or a socket can be put in
    // its place.
    QFile::remove(path);
    if (what == QLatin1String("link")) {
        // The link points to a real socket of ours at another path, so only the fact that it is a
        // link is wrong.
        auto own = std::make_unique<SocketFile>(m_dir->filePath(QStringLiteral("own-socket")));
        const bool made = own->isValid() && QFile::link(own->path(), path);
        m_otherSockets.push_back(std::move(own));
        return made;
    }
    // An empty regular file stands at the socket's path.
    if (what == QLatin1String("file"))
        return writeFile(path, "");
    auto other = std::make_unique<SocketFile>(path);
    // Any other value of what makes a socket handed to uid 65534, which only works as root.
    const bool made = other->isValid() && ::chown(QFile::encodeName(path).constData(), OtherUser, OtherUser) == 0;
    m_otherSockets.push_back(std::move(other));
    return made;
}

QString TestImpressProgram::makeOffice(bool impress)
{
    const QDir root(m_dir->path());
    const QString folder = impress ? QStringLiteral("office/program") : QStringLiteral("draw-only/program");
    // The two kinds of office live in separate folders, office/program and draw-only/program, so
    // both can exist at once.
    root.mkpath(folder);
    const QString program = root.filePath(folder);
    writeFile(program + QStringLiteral("/soffice"), "#!/bin/sh\n");
    writeFile(program + QStringLiteral("/libsdlo.so"), "");
    // Only the Impress office gets simpress; both get soffice and libsdlo.so.
    if (impress)
        writeFile(program + QStringLiteral("/simpress"), "#!/bin/sh\n");
    return program + QStringLiteral("/soffice");
}

std::unique_ptr<PresentationProgram> TestImpressProgram::program()
{
    ImpressSetup setup;
    setup.pipeName = Pipe;
    setup.pipeFolder = m_dir->path();
    // The timeouts come from the members so each test can shorten them.
    setup.connectTimeoutMs = m_timeoutMs;
    setup.loadTimeoutMs = m_loadTimeoutMs;
    setup.showTimeoutMs = m_showTimeoutMs;
    // Retrying every 5 ms keeps a wait for a starting office short.
    setup.retryIntervalMs = 5;
    // The loader counts its calls and records the office's program folder, throws the configured
    // failure if one is set, and otherwise connects to the fake office.
    setup.loadAutomation = [this](const QString &officeProgramFolder) {
        ++m_automationLoads;
        m_automationFolder = officeProgramFolder;
        if (!m_automationFailure.isEmpty())
            throw Failure(m_automationFailure);
        return m_office->connector();
    };
    return ImpressPresentationProgram(m_processes, std::move(setup));
}

void TestImpressProgram::handOver(const QString &path)
{
    const std::unique_ptr<PresentationProgram> impress = program();
    // The handler name is what the reports name, so reportedLines can find "PushButton1_Click at
    // line N".
    HandlerSteps steps(m_dialogs, QStringLiteral("PushButton1_Click"));
    OpenInPowerPoint(path, *impress, steps);
}

void TestImpressProgram::presenceLooksAtTheOfficesFilesOnly_data()
{
    // Each column names which prepared office, if any, the search path finds under that name.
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
    // soffice is found first, and the row expects not installed even though libreoffice would lead
    // to Impress.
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
    // The link lies in the test folder, where there is no simpress, and the row still expects
    // installed, so the check has to reach the office's own folder.
    QVERIFY(QFile::link(office, link));
    const QHash<QString, QString> paths{
        {QStringLiteral("office"), office}, {QStringLiteral("draw-only"), drawOnly}, {QStringLiteral("link"), link}};
    // init's soffice is removed so that only the row's names are found.
    m_processes.executables.clear();
    if (paths.contains(soffice))
        m_processes.executables.insert(QStringLiteral("soffice"), paths[soffice]);
    if (paths.contains(libreoffice))
        m_processes.executables.insert(QStringLiteral("libreoffice"), paths[libreoffice]);

    const std::unique_ptr<PresentationProgram> impress = program();
    QCOMPARE(impress->isInstalled(), installed);
    // The check that shows a message must agree with isInstalled.
    QCOMPARE(IsInstalled::RequirePowerPoint(*impress, m_dialogs), installed);
    // Nothing started, nothing of the office loaded.
    QVERIFY(m_processes.starts.isEmpty());
    QCOMPARE(m_automationLoads, 0);
    QVERIFY(m_office->calls().isEmpty());
}

void TestImpressProgram::launchStartsTheOfficeAcceptingOnThePipe_data()
{
    QTest::addColumn<QString>("profile");
    QTest::newRow("the user's own profile") << QString();
    // An empty profile adds no argument; a non-empty one is put in front as -env:UserInstallation.
    QTest::newRow("a profile of a test's") << QStringLiteral("file:///tmp/a%20profile");
}

void TestImpressProgram::launchStartsTheOfficeAcceptingOnThePipe()
{
    QFETCH(QString, profile);
    ImpressSetup setup;
    setup.pipeName = Pipe;
    setup.profileUrl = profile;
    setup.pipeFolder = m_dir->path();
    setup.loadAutomation = [this](const QString &) { return m_office->connector(); };
    ImpressPresentationProgram(m_processes, std::move(setup))->launch();

    // The accept argument names the pipe; the other options keep the office from showing a start
    // screen or restoring documents.
    QStringList expected{QStringLiteral("--nologo"), QStringLiteral("--nodefault"), QStringLiteral("--norestore"),
                         QStringLiteral("--accept=pipe,name=tamberlyn-test;urp;")};
    if (!profile.isEmpty())
        expected.prepend(QStringLiteral("-env:UserInstallation=") + profile);
    QCOMPARE(m_processes.starts.size(), 1);
    QCOMPARE(m_processes.starts[0].program, m_processes.executables.value(QStringLiteral("soffice")));
    QCOMPARE(m_processes.starts[0].arguments, expected);
    // The office starts maximized, in the root folder.
    QCOMPARE(m_processes.starts[0].workingFolder, QStringLiteral("/"));
    QCOMPARE(m_processes.starts[0].show, ProcessStarter::Show::Maximized);
    // Starting is all: the office is reached at the next step.
    QVERIFY(m_office->calls().isEmpty());
}

void TestImpressProgram::handOverRunsEachStepInOrder()
{
    QStringList order;
    // The markers carry the handler lines of the two steps, so the order shows the start before
    // the connection.
    m_processes.onStart = [&] { order << QStringLiteral("116 start"); };
    m_office->onConnect = [&] { order << QStringLiteral("118 connect"); };
    // A folder name that looks like an option stays a path.
    const QString path = QStringLiteral("/home/u/-o --headless/$(id)/../Blue Swoosh.potx");
    handOver(path);

    QVERIFY2(m_dialogs.messages.isEmpty(), qPrintable(m_dialogs.texts().join(QLatin1Char('\n'))));
    QCOMPARE(order, (QStringList{"116 start", "118 connect"}));
    // What was taken is released in reverse order: first the document, then the desktop.
    QCOMPARE(m_office->calls(), (QStringList{"connect tamberlyn-test", "load /home/u/-o --headless/Blue Swoosh.potx",
                                             "show", "release document", "release desktop"}));
    QCOMPARE(m_office->held(), 0);
    // Automation is loaded from the folder of the soffice that was found.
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
    QTest::newRow("our side of the connection fails")
        << "prepare fails" << QList<int>{118, 120, 122}
        << "LibreOffice Impress could not be reached: no office installation found" << QStringList{};
    QTest::newRow("connection refused") << "connection refused" << QList<int>{118, 120, 122}
                                        << "LibreOffice Impress could not be reached: Connection refused"
                                        << QStringList{"connect tamberlyn-test"};
    // The 100 ms bound is reported in whole seconds: 100 / 1000 gives 0.
    QTest::newRow("office never answers") << "never listens" << QList<int>{118, 120, 122}
                                          << "LibreOffice Impress did not answer within 0 seconds." << QStringList{};
    // The office still comes forward, as it would with the file loaded.
    QTest::newRow("file cannot be loaded")
        << "load fails" << QList<int>{120}
        << "LibreOffice Impress could not open /w/Blue Swoosh.potx: the file does not exist"
        << QStringList{"connect tamberlyn-test", "load /w/Blue Swoosh.potx", "show office", "release desktop"};
    QTest::newRow("file cannot be loaded, office cannot come forward")
        << "load and show fail" << QList<int>{120, 122}
        << "LibreOffice Impress could not open /w/Blue Swoosh.potx: the file does not exist"
        << QStringList{"connect tamberlyn-test", "load /w/Blue Swoosh.potx", "show office", "release desktop"};
    // If only showing fails, both the document and the desktop are still released.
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
    else if (fault == QLatin1String("prepare fails"))
        m_office->prepareFailure = QStringLiteral("no office installation found");
    else if (fault == QLatin1String("connection refused"))
        m_office->connectFailure = QStringLiteral("Connection refused");
    else if (fault == QLatin1String("never listens"))
        m_office->setNotListeningFor(-1), m_timeoutMs = 100;
    else if (fault == QLatin1String("load fails"))
        m_office->loadFailure = QStringLiteral("the file does not exist");
    else if (fault == QLatin1String("show fails"))
        m_office->showFailure = QStringLiteral("the window is gone");
    else if (fault == QLatin1String("load and show fail"))
        m_office->loadFailure = QStringLiteral("the file does not exist"),
        m_office->showFailure = QStringLiteral("the window is gone");

    handOver();

    QCOMPARE(reportedLines(m_dialogs), lines);
    QVERIFY2(m_dialogs.messages[0].text.contains(description), qPrintable(m_dialogs.messages[0].text));
    if (fault == QLatin1String("load and show fail"))
        QVERIFY2(m_dialogs.messages[1].text.contains(
                     QStringLiteral("LibreOffice Impress could not be brought to the front: the window is gone")),
                 qPrintable(m_dialogs.messages[1].text));
    // Every report uses the "Application Error" caption.
    for (const FakeDialogs::Message &message : m_dialogs.messages)
        QCOMPARE(message.caption, QStringLiteral("Application Error"));
    // Connecting is retried until the bound, so the number of calls varies; what matters is that
    // there are several and that nothing is loaded.
    if (fault == QLatin1String("never listens")) {
        QVERIFY(m_office->calls().size() > 2);
        QVERIFY(!m_office->calls().filter(QStringLiteral("load")).size());
    } else {
        QCOMPARE(m_office->calls(), calls);
    }
    // Whatever failed, nothing is left held.
    QCOMPARE(m_office->held(), 0);
    // Each row makes exactly one attempt to start the office, including the rows where the start
    // itself fails.
    QCOMPARE(m_processes.starts.size(), 1);
}

void TestImpressProgram::waitsForAStartingOfficeWithoutBlockingTheWindow()
{
    // The first five connection attempts are refused, so six connect calls are expected.
    m_office->setNotListeningFor(5);
    bool dispatched = false;
    // A zero timer fires only if an event loop runs during the wait, which shows that the wait
    // keeps handling window messages.
    QTimer::singleShot(0, this, [&] { dispatched = true; });
    handOver();
    QVERIFY(m_dialogs.messages.isEmpty());
    QCOMPARE(m_office->calls().filter(QStringLiteral("connect")).size(), 6);
    QVERIFY2(dispatched, "window messages wait while the office starts");
    QCOMPARE(m_office->calls().last(), QStringLiteral("release desktop"));
}

void TestImpressProgram::automationIsLoadedOnceAtTheFirstCreation()
{
    const std::unique_ptr<PresentationProgram> impress = program();
    QVERIFY(impress->isInstalled());
    // Neither the presence check nor the launch loads the automation.
    impress->launch();
    QCOMPARE(m_automationLoads, 0);
    for (int run = 0; run < 2; ++run) {
        HandlerSteps steps(m_dialogs, QStringLiteral("PushButton1_Click"));
        OpenInPowerPoint(Path, *impress, steps);
    }
    // Two creations load the automation once; each connects, and each starts the office, so with
    // the explicit launch there are three starts.
    QCOMPARE(m_automationLoads, 1);
    QCOMPARE(m_office->calls().filter(QStringLiteral("connect")).size(), 2);
    QCOMPARE(m_processes.starts.size(), 3);
    QCOMPARE(m_office->held(), 0);
}

void TestImpressProgram::defaultSetup()
{
    // The default pipe is named after the running user's id.
    const QString own = QStringLiteral("tamberlyn-%1").arg(getuid());
    {
        // The guard restores the variable when the block ends; unsetting it means there is no
        // profile.
        const EnvironmentVariableGuard profile("TAMBERLYN_OFFICE_PROFILE", QByteArray());
        qunsetenv("TAMBERLYN_OFFICE_PROFILE");
        const ImpressSetup setup = DefaultImpressSetup();
        QCOMPARE(setup.pipeName, own);
        QVERIFY(setup.profileUrl.isEmpty());
        QCOMPARE(setup.connectTimeoutMs, 30000);
        QCOMPARE(setup.loadTimeoutMs, 60000);
        QCOMPARE(setup.showTimeoutMs, 60000);
        QCOMPARE(setup.pipeFolder, QStringLiteral("/tmp"));
        QVERIFY(setup.loadAutomation);
    }
    QStringList pipes;
    // With a profile, the pipe name adds a suffix after "tamberlyn-<uid>-", and two profiles must
    // give two different names.
    for (const QByteArray &url : {QByteArray("file:///tmp/one"), QByteArray("file:///tmp/two")}) {
        const EnvironmentVariableGuard profile("TAMBERLYN_OFFICE_PROFILE", url);
        const ImpressSetup setup = DefaultImpressSetup();
        QCOMPARE(setup.profileUrl, QString::fromUtf8(url));
        QVERIFY(setup.pipeName.startsWith(own + QLatin1Char('-')));
        pipes << setup.pipeName;
    }
    QVERIFY(pipes[0] != pipes[1]);
}

void TestImpressProgram::aCallThatDoesNotComeBackIsGivenUp_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QList<int>>("lines");
    // What the office was asked by the time "Done." shows, and once it woke up.
    QTest::addColumn<QStringList>("meanwhile");
    QTest::addColumn<QStringList>("afterwards");
    // OUT stands for the output folder and is replaced at run time with the real path.
    const QString load = QStringLiteral("load OUT/Blue Swoosh.potx");
    QTest::newRow("connecting") << "connect" << QList<int>{118, 120, 122} << QStringList{"connect tamberlyn-test"}
                                << QStringList{"connect tamberlyn-test", "release desktop"};
    // A document loaded after all is shown, not left unseen in the office.
    QTest::newRow("loading") << "load" << QList<int>{120} << QStringList{"connect tamberlyn-test", load}
                             << QStringList{"connect tamberlyn-test", load, "release desktop", "show",
                                            "release document"};
    // After a load that failed, the office itself is brought forward, within
    // the same bound.
    QTest::newRow("showing the office") << "show office" << QList<int>{120, 122}
                                        << QStringList{"connect tamberlyn-test", load, "show office"}
                                        << QStringList{"connect tamberlyn-test", load, "show office",
                                                       "release desktop"};
    // The hung show keeps its document, which is released after the show returns.
    QTest::newRow("showing") << "show" << QList<int>{122}
                             << QStringList{"connect tamberlyn-test", load, "show", "release desktop"}
                             << QStringList{"connect tamberlyn-test", load, "show", "release desktop",
                                            "release document"};
}

void TestImpressProgram::aCallThatDoesNotComeBackIsGivenUp()
{
    QFETCH(QString, call);
    QFETCH(QList<int>, lines);
    QFETCH(QStringList, meanwhile);
    QFETCH(QStringList, afterwards);
    const QString output = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(output));
    meanwhile.replaceInStrings(QStringLiteral("OUT"), output);
    afterwards.replaceInStrings(QStringLiteral("OUT"), output);
    const QString programFolder = m_dir->filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(programFolder));
    // A two-entry archive in the program folder gives the creation an entry 2 to write.
    QVERIFY(writeFile(ProgramFolderFile(programFolder, QStringLiteral("templates.dat")),
                      ArchiveWriter::build({QByteArray(100, 'a'), QByteArray(200, 'b')})));
    FakeSettingsLocation settings{QString()};
    const FakeSpecialFolders specialFolders;
    const Environment environment{programFolder, m_dialogs, settings, specialFolders};
    Inputs inputs;
    // The trailing slash is part of the text, as typed into the window.
    inputs.folder = output + QLatin1Char('/');

    // All three bounds are 2 s, so whichever call hangs, the report reads "2 seconds".
    m_timeoutMs = m_loadTimeoutMs = m_showTimeoutMs = 2000;
    if (call == QLatin1String("show office"))
        m_office->loadFailure = QStringLiteral("the file is damaged");
    // The named call does not return until release() is called.
    m_office->hang(call);
    m_program = program();
    // The busy flag is shared by both presses; the inner press, at 300 ms, finds it set.
    bool busy = false;
    // Meanwhile the window goes on: a timer fires, and a second press of the
    // start button does nothing.
    bool timerFired = false;
    bool secondPressDidNothing = false;
    QTimer::singleShot(300, this, [&] {
        timerFired = true;
        const QStringList before = m_office->calls();
        const qsizetype shown = m_dialogs.messages.size();
        CreateSamplePresentation(inputs, environment, *m_program, busy, QStringLiteral("PushButton1_Click"));
        // The second press counts as having done nothing only if no message, no call to the office
        // and no further start came from it.
        secondPressDidNothing =
            m_dialogs.messages.size() == shown && m_office->calls() == before && m_processes.starts.size() == 1;
    });
    QElapsedTimer clock;
    clock.start();
    CreateSamplePresentation(inputs, environment, *m_program, busy, QStringLiteral("PushButton1_Click"));
    const qint64 took = clock.elapsed();

    QVERIFY(timerFired);
    QVERIFY(secondPressDidNothing);
    QVERIFY(!busy);
    QCOMPARE(reportedLines(m_dialogs), lines);
    const QString notAnswered = QStringLiteral("LibreOffice Impress did not answer within 2 seconds.");
    QVERIFY2(m_dialogs.texts().filter(notAnswered).size() == 1, qPrintable(m_dialogs.texts().join(QLatin1Char('\n'))));
    // One report for each expected line, plus the closing "Done.".
    QCOMPARE(m_dialogs.messages.size(), lines.size() + 1);
    QCOMPARE(m_dialogs.messages.last().text, QStringLiteral("Done."));
    // Given up at the bound, not long after.
    QVERIFY2(took >= 1900 && took < 2000 + 3000, qPrintable(QString::number(took)));
    QCOMPARE(m_office->calls(), meanwhile);
    // The hung call is still inside the office after the creation has given up.
    QVERIFY(m_program->callsUnderWay());

    // The office wakes up: the call comes back and lets go of all it held.
    m_office->release();
    // Once released, the call comes back and finishes the releases shown in afterwards.
    QTRY_VERIFY(!m_program->callsUnderWay());
    QCOMPARE(m_office->calls(), afterwards);
    QCOMPARE(m_office->held(), 0);
}

void TestImpressProgram::anOfficeThatWakesUpLaterFindsNothingFreed()
{
    // The program object, the session and the test's hold on the office are
    // gone when the office answers; the call still has what it needs.
    m_loadTimeoutMs = 300;
    m_office->hang(QStringLiteral("load"));
    handOver();
    QCOMPARE(reportedLines(m_dialogs), QList<int>{120});
    const std::weak_ptr<FakeOffice> office = m_office;
    // After releasing the hung call and replacing m_office, the call is the only possible owner
    // left, so the weak_ptr expiring shows that it let go.
    m_office->release();
    m_office = FakeOffice::create();
    QTRY_VERIFY(office.expired());
}

void TestImpressProgram::pipeThatIsNotTheUsersOwnIsNeverUsed_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("says");
    QTest::newRow("a link to a socket") << "link"
                                        << "is a link";
    QTest::newRow("a file") << "file"
                            << "is not the office's pipe";
    QTest::newRow("another user's socket") << "other user's socket"
                                           << "belongs to another user";
}

void TestImpressProgram::pipeThatIsNotTheUsersOwnIsNeverUsed()
{
    QFETCH(QString, what);
    QFETCH(QString, says);
    // Only root can give a socket to another user, so this row is skipped otherwise.
    if (what == QLatin1String("other user's socket"))
        TAMBERLYN_REQUIRE_ROOT("only root can make a socket that belongs to another user");
    // The office was started; then something else took its pipe's place.
    bool occupied = false;
    // Taking the pipe's place at the start simulates something taking the path after the launch.
    m_processes.onStart = [&] {
        m_pipe.reset();
        occupied = occupy(pipeSocket(), what);
    };
    QElapsedTimer clock;
    clock.start();
    handOver();
    QVERIFY(occupied);
    // The taken pipe is refused at once, not after the 30 s bound.
    QVERIFY2(clock.elapsed() < 5000, "refused at once, not at the bound");

    QCOMPARE(reportedLines(m_dialogs), (QList<int>{118, 120, 122}));
    const QString report = m_dialogs.messages[0].text;
    // The report names the socket path and says why it was refused.
    QVERIFY2(report.contains(pipeSocket()) && report.contains(says), qPrintable(report));
    // Nothing was sent through it.
    QCOMPARE(m_office->calls(), QStringList());
}

void TestImpressProgram::pipeTakenBeforeTheLaunchIsAvoided_data()
{
    // The same three kinds of taken pipe.
    pipeThatIsNotTheUsersOwnIsNeverUsed_data();
}

void TestImpressProgram::pipeTakenBeforeTheLaunchIsAvoided()
{
    QFETCH(QString, what);
    if (what == QLatin1String("other user's socket"))
        TAMBERLYN_REQUIRE_ROOT("only root can make a socket that belongs to another user");
    m_pipe.reset();
    // The path is taken before any launch.
    QVERIFY(occupy(pipeSocket(), what));
    // The office makes the socket of the pipe it is told to accept on.
    std::vector<std::unique_ptr<SocketFile>> accepting;
    QStringList pipes;
    // Each start records the pipe named in its accept argument; the first one also makes that
    // pipe's socket, as a listening office would.
    m_processes.onStart = [&] {
        const QRegularExpressionMatch accept = QRegularExpression(QStringLiteral("^--accept=pipe,name=([^;]+);urp;$"))
                                                   .match(m_processes.starts.last().arguments.last());
        pipes << accept.captured(1);
        if (accepting.empty() && accept.hasMatch())
            accepting.push_back(std::make_unique<SocketFile>(pipeSocket(accept.captured(1))));
    };
    m_program = program();
    for (int run = 0; run < 2; ++run) {
        HandlerSteps steps(m_dialogs, QStringLiteral("PushButton1_Click"));
        OpenInPowerPoint(Path, *m_program, steps);
    }

    QVERIFY2(m_dialogs.messages.isEmpty(), qPrintable(m_dialogs.texts().join(QLatin1Char('\n'))));
    // A name of our own that no one could have guessed, kept from one
    // creation to the next.
    QCOMPARE(pipes.size(), 2);
    // The replacement name is the configured name, a dash and 16 hex digits.
    QVERIFY2(QRegularExpression(QStringLiteral("^tamberlyn-test-[0-9a-f]{16}$")).match(pipes[0]).hasMatch(),
             qPrintable(pipes[0]));
    // The second creation uses the same name.
    QCOMPARE(pipes[1], pipes[0]);
    // Both connections go to that name and none to the taken one.
    QCOMPARE(m_office->calls().filter(QStringLiteral("connect")),
             (QStringList{QStringLiteral("connect ") + pipes[0], QStringLiteral("connect ") + pipes[0]}));
}

// Last: once the program has been told to end, no event loop of this
// process runs again.
void TestImpressProgram::closingTheWindowEndsTheWaitAtOnce()
{
    // The connect call hangs, and the connect bound is left at its default of 30000 ms.
    m_office->hang(QStringLiteral("connect"));
    m_program = program();
    // What closing the window does: every event loop is left.
    QTimer::singleShot(200, this, [] { QCoreApplication::exit(0); });
    QElapsedTimer clock;
    clock.start();
    HandlerSteps steps(m_dialogs, QStringLiteral("PushButton1_Click"));
    OpenInPowerPoint(Path, *m_program, steps);
    // Exiting ends the wait well before the bound.
    QVERIFY2(clock.elapsed() < 5000, "the bound of 30 seconds was waited for");
    // The call is still inside the office, and the program says so: closing
    // the window then ends the process at once rather than tear the office's
    // libraries down under it (Form_Unload; the end-to-end test closes the
    // real window during a wait).
    QVERIFY(m_program->callsUnderWay());
}

// The test runs without a GUI application.
QTEST_GUILESS_MAIN(TestImpressProgram)
#include "tst_impressprogram.moc"
