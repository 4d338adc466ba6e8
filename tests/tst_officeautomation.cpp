// The office automation module on its own, against a real LibreOffice: it is
// loaded as the program loads it, reaches an office of the test's own through
// a pipe, and loads files into it. The office runs headless with a profile of
// its own; the test ends it.

#include "host/uno/officeautomation.h"

#include "officeprocesses.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <thread>

#include <unistd.h>

namespace {

const QString BuildDir = QStringLiteral(TAMBERLYN_BUILD_DIR);

using Reach = OfficeAutomation::Connector::Reach;

} // namespace

class TestOfficeAutomation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void nothingListensBeforeTheOfficeStarts();
    void officeWithoutADocumentShowsItsStartCenter();
    void loadsAndShowsTheTemplate();
    void officeComesForwardAfterAFileItCannotLoad();
    void eachConnectionReachesTheSameOffice();
    void fileTheOfficeCannotLoad_data();
    void fileTheOfficeCannotLoad();
    void aStoppedOfficeHoldsCallsButNotReleases();
    void callsToAnOfficeThatDiedFailAtOnce();

private:
    std::unique_ptr<OfficeAutomation::Desktop> connectToOffice(int timeoutMs);

    QTemporaryDir m_dir;
    QString m_profile;
    std::string m_pipe;
    QString m_template;
    std::unique_ptr<OfficeAutomation::Connector> m_connector;
    QProcess m_office;
};

void TestOfficeAutomation::initTestCase()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice is not installed");
    QVERIFY(m_dir.isValid());

    QLibrary module(BuildDir + QStringLiteral("/tamberlyn-uno.so"));
    QVERIFY2(module.load(), qPrintable(module.errorString()));
    const auto entry =
        reinterpret_cast<TamberlynOfficeConnectorEntry>(module.resolve(TAMBERLYN_OFFICE_CONNECTOR_ENTRY));
    QVERIFY(entry);
    const QByteArray programFolder = QFileInfo(QFileInfo(soffice).canonicalFilePath()).path().toUtf8();
    QVERIFY(!entry(OfficeAutomation::InterfaceVersion + 1, programFolder.constData()));
    m_connector.reset(entry(OfficeAutomation::InterfaceVersion, programFolder.constData()));
    QVERIFY(m_connector);

    // A name with spaces: the path must reach the office as a proper URL.
    m_template = m_dir.filePath(QStringLiteral("Blue and Purple Rays.potx"));
    QVERIFY(QFile::copy(BuildDir + QStringLiteral("/generated/potx/Blue and Purple Rays.potx"), m_template));
    m_profile = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toString();
    m_pipe = QStringLiteral("tamberlyn-test-%1-%2").arg(getuid()).arg(QCoreApplication::applicationPid()).toStdString();
}

void TestOfficeAutomation::cleanupTestCase()
{
    if (!m_profile.isEmpty())
        QVERIFY(OfficeProcesses::end(m_profile));
    m_office.waitForFinished(5000);
    OfficeProcesses::removePipe(QString::fromStdString(m_pipe));
}

std::unique_ptr<OfficeAutomation::Desktop> TestOfficeAutomation::connectToOffice(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    Reach reach = Reach::Failed;
    std::string message;
    do {
        auto desktop = m_connector->connect(m_pipe, reach, message);
        if (reach == Reach::Connected) {
            if (!desktop)
                qWarning("connected without a desktop");
            return desktop;
        }
        if (reach == Reach::Failed) {
            qWarning("connection failed: %s", message.c_str());
            return nullptr;
        }
        QThread::msleep(50);
    } while (timer.elapsed() < timeoutMs);
    qWarning("the office did not listen within %d ms: %s", timeoutMs, message.c_str());
    return nullptr;
}

void TestOfficeAutomation::nothingListensBeforeTheOfficeStarts()
{
    // Our own side made ready first, as while an office starts.
    std::string message;
    QVERIFY2(m_connector->prepare(message), message.c_str());
    Reach reach = Reach::Connected;
    QVERIFY(!m_connector->connect(m_pipe, reach, message));
    QVERIFY2(reach == Reach::NotListening, message.c_str());
    QVERIFY(!message.empty());

    m_office.setProgram(QStandardPaths::findExecutable(QStringLiteral("soffice")));
    m_office.setArguments({QStringLiteral("-env:UserInstallation=") + m_profile, QStringLiteral("--headless"),
                           QStringLiteral("--nologo"), QStringLiteral("--norestore"), QStringLiteral("--nodefault"),
                           QStringLiteral("--accept=pipe,name=%1;urp;").arg(QString::fromStdString(m_pipe))});
    m_office.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_office.start();
    QVERIFY(m_office.waitForStarted());
    QVERIFY(connectToOffice(90000));
}

void TestOfficeAutomation::officeWithoutADocumentShowsItsStartCenter()
{
    // Started without a document, the office shows no window: asked to come
    // forward, it opens its Start Center, and that window counts as shown.
    auto desktop = connectToOffice(5000);
    QVERIFY(desktop);
    const OfficeAutomation::Outcome shown = desktop->show();
    QVERIFY2(shown.ok, shown.message.c_str());
    // Asked again, it comes forward as well.
    const OfficeAutomation::Outcome again = desktop->show();
    QVERIFY2(again.ok, again.message.c_str());
}

void TestOfficeAutomation::loadsAndShowsTheTemplate()
{
    auto desktop = connectToOffice(5000);
    QVERIFY(desktop);
    OfficeAutomation::Outcome outcome;
    auto document = desktop->load(m_template.toStdString(), outcome);
    QVERIFY2(outcome.ok, outcome.message.c_str());
    QVERIFY(document);
    const OfficeAutomation::Outcome shown = document->show();
    QVERIFY2(shown.ok, shown.message.c_str());
}

void TestOfficeAutomation::officeComesForwardAfterAFileItCannotLoad()
{
    auto desktop = connectToOffice(5000);
    QVERIFY(desktop);
    OfficeAutomation::Outcome outcome{true, {}};
    QVERIFY(!desktop->load(m_dir.filePath(QStringLiteral("Missing.potx")).toStdString(), outcome));
    const OfficeAutomation::Outcome shown = desktop->show();
    QVERIFY2(shown.ok, shown.message.c_str());
}

void TestOfficeAutomation::eachConnectionReachesTheSameOffice()
{
    // Nothing of one connection is needed by the next: the first is released
    // before the second is made, and the office is still there.
    QVERIFY(connectToOffice(5000));
    auto desktop = connectToOffice(5000);
    QVERIFY(desktop);
    OfficeAutomation::Outcome outcome;
    QVERIFY(desktop->load(m_template.toStdString(), outcome));
    QVERIFY2(outcome.ok, outcome.message.c_str());
}

void TestOfficeAutomation::fileTheOfficeCannotLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QStringLiteral("Missing.potx") << QByteArray() << QStringLiteral("does not exist");
    QTest::newRow("not a presentation") << QStringLiteral("Text.potx") << QByteArray("just some words\n")
                                        << QStringLiteral("no filter");
    QTest::newRow("damaged package") << QStringLiteral("Damaged.potx") << QByteArray("TRUNCATE")
                                     << QStringLiteral("damaged");
}

void TestOfficeAutomation::fileTheOfficeCannotLoad()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath(name);
    if (bytes == "TRUNCATE") {
        // The first 3,000 bytes of a real template: a zip package cut short.
        QFile source(m_template);
        QVERIFY(source.open(QIODevice::ReadOnly));
        bytes = source.read(3000);
    }
    if (!bytes.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    auto desktop = connectToOffice(5000);
    QVERIFY(desktop);
    OfficeAutomation::Outcome outcome{true, {}};
    // Comes back, rather than waiting for someone to answer a box of the office.
    QVERIFY(!desktop->load(path.toStdString(), outcome));
    QVERIFY(!outcome.ok);
    qInfo("%s", outcome.message.c_str());
    QVERIFY2(QString::fromStdString(outcome.message).contains(reason), outcome.message.c_str());
    QVERIFY2(!QString::fromStdString(outcome.message).contains(QStringLiteral(".cxx:")), outcome.message.c_str());
}

void TestOfficeAutomation::aStoppedOfficeHoldsCallsButNotReleases()
{
    auto desktop = connectToOffice(5000);
    QVERIFY(desktop);
    OfficeAutomation::Outcome outcome;
    std::shared_ptr<OfficeAutomation::Document> document = desktop->load(m_template.toStdString(), outcome);
    QVERIFY2(outcome.ok, outcome.message.c_str());

    // Stopped, as a hung office is; resumed whatever happens here.
    struct Stopped
    {
        explicit Stopped(const QList<pid_t> &pids) : offices(pids)
        {
            for (const pid_t pid : offices)
                ::kill(pid, SIGSTOP);
        }
        ~Stopped()
        {
            for (const pid_t pid : offices)
                ::kill(pid, SIGCONT);
        }
        QList<pid_t> offices;
    };
    auto stopped = std::make_unique<Stopped>(OfficeProcesses::withArgument(m_profile));
    QVERIFY(!stopped->offices.isEmpty());

    // A call does not come back while the office is stopped...
    const auto shown = std::make_shared<std::atomic<bool>>(false);
    std::thread([document, shown] {
        document->show();
        *shown = true;
    }).detach();
    document.reset();
    QTest::qWait(1000);
    QVERIFY(!*shown);
    // ...but letting go of what we hold does not wait for the office.
    QElapsedTimer clock;
    clock.start();
    desktop.reset();
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));

    stopped.reset();
    QTRY_VERIFY_WITH_TIMEOUT(*shown, 10000);
}

// Last: the office is gone afterwards.
void TestOfficeAutomation::callsToAnOfficeThatDiedFailAtOnce()
{
    auto desktop = connectToOffice(5000);
    QVERIFY(desktop);
    OfficeAutomation::Outcome outcome;
    auto document = desktop->load(m_template.toStdString(), outcome);
    QVERIFY2(outcome.ok, outcome.message.c_str());
    QVERIFY(document);

    // Gone at once, as when it crashes.
    for (const pid_t pid : OfficeProcesses::withArgument(m_profile))
        ::kill(pid, SIGKILL);
    QTRY_VERIFY(OfficeProcesses::withArgument(m_profile).isEmpty());

    QElapsedTimer clock;
    clock.start();
    const OfficeAutomation::Outcome shown = document->show();
    QVERIFY(!shown.ok);
    QVERIFY(!shown.message.empty());
    OfficeAutomation::Outcome loaded{true, {}};
    QVERIFY(!desktop->load(m_template.toStdString(), loaded));
    QVERIFY(!loaded.ok);
    // Through the socket it left behind, nothing answers any more.
    Reach reach = Reach::Connected;
    std::string message;
    QVERIFY(!m_connector->connect(m_pipe, reach, message));
    QVERIFY(reach != Reach::Connected);
    QVERIFY(!message.empty());
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    qInfo("show: %s; load: %s", shown.message.c_str(), loaded.message.c_str());
}

QTEST_GUILESS_MAIN(TestOfficeAutomation)
#include "tst_officeautomation.moc"
