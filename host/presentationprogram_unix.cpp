// LibreOffice Impress as the presentation program. It is found on the search
// path as "soffice" (else "libreoffice") and always started with an argument
// list, never through a shell; documents reach it as absolute paths over its
// automation interface, so no folder name can be read as an option.

#include "host/presentationprogram_unix.h"
#include "host/officemodule_unix.h"
#include "host/officepipe_unix.h"
#include "host/uno/officeautomation.h"

#include "core/boundedwait.h"
#include "core/failure.h"
#include "core/platform.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include <unistd.h>

namespace {

// The office starts in the root folder, so that it holds no folder of the
// user's busy.
const QString WorkingFolder = QStringLiteral("/");

QString Locate(const ProcessStarter &processes)
{
    for (const QString &name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        const QString found = processes.findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Impress's own code, and its launcher, which comes with the Impress module
// only: an office without its presentation module has neither.
bool HasImpress(const QString &programFolder)
{
    const QDir folder(programFolder);
    return !programFolder.isEmpty() && QFileInfo(folder.filePath(QStringLiteral("libsdlo.so"))).isFile()
           && QFileInfo::exists(folder.filePath(QStringLiteral("simpress")));
}

QString Message(const std::string &text)
{
    return QString::fromStdString(text);
}

QString Seconds(int milliseconds)
{
    return QString::number(milliseconds / 1000);
}

[[noreturn]] void NotAnswered(int boundMs)
{
    throw Failure(QStringLiteral("LibreOffice Impress did not answer within %1 seconds.").arg(Seconds(boundMs)));
}

// The threads still inside a call, for as long as any of them runs.
using CallCount = std::shared_ptr<std::atomic<int>>;

// Runs `call` on a thread of its own and waits for it in the window's event
// loop until it comes back, the deadline passes or the program ends. A call
// given up on is never waited for: its thread ends when the office answers,
// and then runs `afterGivingUp`. Both hold shares of whatever they use, and
// let go of them on that thread. Returns whether the call came back in time;
// an exception out of it is reported as a failure.
bool CallWithin(const QDeadlineTimer &deadline, const CallCount &underWay, std::function<void(const CallAnswer &)> call,
                std::function<void()> afterGivingUp = {})
{
    auto answer = std::make_shared<CallAnswer>();
    // What an exception out of the call said; read only once it has arrived.
    auto thrown = std::make_shared<std::string>();
    ++*underWay;
    try {
        std::thread([answer, thrown, underWay, call = std::move(call),
                     afterGivingUp = std::move(afterGivingUp)]() mutable {
            try {
                call(*answer);
            } catch (const std::exception &error) {
                *thrown = error.what();
            } catch (...) {
                *thrown = "an unknown error";
            }
            call = nullptr;
            const bool waitedFor = answer->arrive();
            try {
                if (!waitedFor && afterGivingUp)
                    afterGivingUp();
            } catch (...) {
                // No one waits for it any more: there is no one to tell.
            }
            afterGivingUp = nullptr;
            --*underWay;
        }).detach();
    } catch (const std::system_error &error) {
        --*underWay;
        throw Failure(
            QStringLiteral("LibreOffice Impress could not be called: %1").arg(QString::fromLocal8Bit(error.what())));
    }
    // Not answered: the deadline passed, or the program is ending. Closing
    // the window ends the process while a call is under way (app/), so what
    // the step reports then is never seen.
    if (WaitForAnswer(*answer, deadline) != WaitEnd::Answered)
        return false;
    if (!thrown->empty())
        throw Failure(
            QStringLiteral("LibreOffice Impress could not be called: %1").arg(QString::fromStdString(*thrown)));
    return true;
}

class ImpressSession : public PresentationSession
{
public:
    ImpressSession(std::shared_ptr<OfficeAutomation::Desktop> desktop, const ImpressSetup &setup, CallCount underWay)
        : m_desktop(std::move(desktop)),
          m_loadTimeoutMs(setup.loadTimeoutMs),
          m_showTimeoutMs(setup.showTimeoutMs),
          m_underWay(std::move(underWay))
    {}

    // Releases the document before the desktop; both stay open in the office.
    // A call still under way keeps its own share until it comes back.
    ~ImpressSession() override
    {
        m_document.reset();
        m_desktop.reset();
    }

    void open(const QString &path) override
    {
        const QString absolutePath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        struct Loaded
        {
            OfficeAutomation::Outcome outcome;
            std::shared_ptr<OfficeAutomation::Document> document;
        };
        auto loaded = std::make_shared<Loaded>();
        const std::string file = absolutePath.toStdString();
        const bool answered = CallWithin(
            QDeadlineTimer(m_loadTimeoutMs), m_underWay,
            [desktop = m_desktop, loaded, file](const CallAnswer &) {
                loaded->document = desktop->load(file, loaded->outcome);
            },
            // Loaded after all, once the window had stopped waiting: shown,
            // rather than left open and unseen in the office, holding the file.
            [loaded] {
                if (loaded->document && loaded->outcome.ok)
                    loaded->document->show();
            });
        m_loadGivenUp = !answered;
        if (!answered)
            NotAnswered(m_loadTimeoutMs);
        if (!loaded->document || !loaded->outcome.ok)
            throw Failure(QStringLiteral("LibreOffice Impress could not open %1: %2")
                              .arg(QDir::toNativeSeparators(absolutePath), Message(loaded->outcome.message)));
        m_document = std::move(loaded->document);
    }

    // Shows the document loaded, maximized and in front. When the office
    // could not load it, the office itself comes forward: its window in
    // front, or its Start Center when it shows none. A load the window gave
    // up on is not followed by another call: the office is not answering,
    // and a document it loads later is shown then.
    void makeVisible() override
    {
        if (m_loadGivenUp)
            return;
        auto outcome = std::make_shared<OfficeAutomation::Outcome>();
        std::function<void(const CallAnswer &)> show;
        if (m_document)
            show = [document = m_document, outcome](const CallAnswer &) { *outcome = document->show(); };
        else
            show = [desktop = m_desktop, outcome](const CallAnswer &) { *outcome = desktop->show(); };
        if (!CallWithin(QDeadlineTimer(m_showTimeoutMs), m_underWay, std::move(show)))
            NotAnswered(m_showTimeoutMs);
        if (outcome->ok)
            return;
        const QString what = m_document ? QStringLiteral("LibreOffice Impress could not show the document: %1")
                                        : QStringLiteral("LibreOffice Impress could not be brought to the front: %1");
        throw Failure(what.arg(Message(outcome->message)));
    }

private:
    std::shared_ptr<OfficeAutomation::Desktop> m_desktop;
    std::shared_ptr<OfficeAutomation::Document> m_document;
    bool m_loadGivenUp = false;
    int m_loadTimeoutMs;
    int m_showTimeoutMs;
    CallCount m_underWay;
};

class ImpressProgram : public PresentationProgram
{
public:
    ImpressProgram(ProcessStarter &processes, ImpressSetup setup)
        : m_processes(processes),
          m_setup(std::move(setup)),
          m_pipeName(m_setup.pipeName),
          m_underWay(std::make_shared<std::atomic<int>>(0))
    {
        if (m_setup.pipeFolder.isEmpty())
            m_setup.pipeFolder = OfficePipeFolder();
    }

    // Looks only at files: nothing is started and nothing of the office is
    // loaded, so start-up stays fast.
    bool isInstalled() override { return HasImpress(OfficeProgramFolder(Locate(m_processes))); }

    void launch() override
    {
        choosePipe();
        QStringList arguments;
        if (!m_setup.profileUrl.isEmpty())
            arguments << QStringLiteral("-env:UserInstallation=") + m_setup.profileUrl;
        arguments << QStringLiteral("--nologo") << QStringLiteral("--nodefault") << QStringLiteral("--norestore")
                  << QStringLiteral("--accept=pipe,name=%1;urp;").arg(m_pipeName);
        m_launch =
            m_processes.startDetached(Locate(m_processes), arguments, WorkingFolder, ProcessStarter::Show::Maximized);
    }

    std::unique_ptr<PresentationSession> obtain() override
    {
        const QString soffice = Locate(m_processes);
        if (soffice.isEmpty())
            throw Failure(QStringLiteral("LibreOffice Impress (soffice) could not be found on this computer."));
        // An office that did not start cannot be waited for.
        if (m_launch && m_launch->result != ProcessStarter::Result::Started)
            throw Failure(QStringLiteral("LibreOffice Impress could not be started: %1")
                              .arg(m_launch->error.isEmpty() ? QDir::toNativeSeparators(soffice) : m_launch->error));
        if (!m_connector)
            m_connector = m_setup.loadAutomation(OfficeProgramFolder(soffice));

        struct Connection
        {
            OfficeAutomation::Connector::Reach reach = OfficeAutomation::Connector::Reach::NotListening;
            std::string message;
            std::shared_ptr<OfficeAutomation::Desktop> desktop;
            PipeSocket socket = PipeSocket::Absent;
        };
        auto connection = std::make_shared<Connection>();
        const QDeadlineTimer deadline(m_setup.connectTimeoutMs);
        const QString socketPath = pipeSocket();
        // Tried until the office accepts, or the pipe is found to be no
        // socket of ours, or the time is up.
        const auto tryUntilAccepted =
            [connector = m_connector, connection, pipe = m_pipeName.toStdString(), socketPath, deadline,
             interval = std::chrono::milliseconds(m_setup.retryIntervalMs)](const CallAnswer &answer) {
                // Meanwhile the office starts and makes its pipe.
                if (!connector->prepare(connection->message)) {
                    connection->reach = OfficeAutomation::Connector::Reach::Failed;
                    return;
                }
                for (;;) {
                    connection->socket = LookAtPipe(socketPath);
                    if (connection->socket == PipeSocket::Own) {
                        connection->desktop = connector->connect(pipe, connection->reach, connection->message);
                        if (connection->reach != OfficeAutomation::Connector::Reach::NotListening)
                            return;
                    } else if (connection->socket != PipeSocket::Absent) {
                        return;
                    }
                    if (deadline.hasExpired() || answer.givenUp())
                        return;
                    std::this_thread::sleep_for(interval);
                }
            };
        if (!CallWithin(deadline, m_underWay, tryUntilAccepted))
            NotAnswered(m_setup.connectTimeoutMs);
        if (connection->socket != PipeSocket::Own && connection->socket != PipeSocket::Absent)
            Refuse(connection->socket, socketPath);
        if (connection->reach == OfficeAutomation::Connector::Reach::Connected && connection->desktop)
            return std::make_unique<ImpressSession>(std::move(connection->desktop), m_setup, m_underWay);
        if (connection->reach == OfficeAutomation::Connector::Reach::NotListening)
            NotAnswered(m_setup.connectTimeoutMs);
        throw Failure(QStringLiteral("LibreOffice Impress could not be reached: %1").arg(Message(connection->message)));
    }

    bool callsUnderWay() const override { return *m_underWay > 0; }

private:
    QString pipeSocket() const { return OfficePipeSocket(m_setup.pipeFolder, getuid(), m_pipeName); }

    // Another user may hold the path of our pipe's socket: the office could
    // then not accept there, and we would talk to whoever listens. The office
    // is then asked to accept on a pipe of a name that no one can guess, kept
    // for the rest of the run.
    void choosePipe()
    {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const PipeSocket found = LookAtPipe(pipeSocket());
            if (found == PipeSocket::Absent || found == PipeSocket::Own)
                return;
            m_pipeName =
                m_setup.pipeName
                + QStringLiteral("-%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
        }
    }

    ProcessStarter &m_processes;
    ImpressSetup m_setup;
    QString m_pipeName;
    std::optional<ProcessStarter::Outcome> m_launch;
    std::shared_ptr<OfficeAutomation::Connector> m_connector;
    CallCount m_underWay;
};

} // namespace

QString OfficeProgramFolder(const QString &soffice)
{
    if (soffice.isEmpty())
        return {};
    const QString target = QFileInfo(soffice).canonicalFilePath();
    return target.isEmpty() ? QString() : QFileInfo(target).absolutePath();
}

ImpressSetup DefaultImpressSetup()
{
    ImpressSetup setup;
    setup.pipeName = QStringLiteral("tamberlyn-%1").arg(getuid());
    setup.profileUrl = qEnvironmentVariable("TAMBERLYN_OFFICE_PROFILE");
    if (!setup.profileUrl.isEmpty()) {
        // Another profile is another office: it needs a pipe of its own.
        const QByteArray mark = QCryptographicHash::hash(setup.profileUrl.toUtf8(), QCryptographicHash::Sha1);
        setup.pipeName += QLatin1Char('-') + QString::fromLatin1(mark.toHex().left(12));
    }
    setup.pipeFolder = OfficePipeFolder();
    setup.loadAutomation = LoadOfficeAutomation;
    return setup;
}

std::unique_ptr<PresentationProgram> ImpressPresentationProgram(ProcessStarter &processes, ImpressSetup setup)
{
    return std::make_unique<ImpressProgram>(processes, std::move(setup));
}

std::unique_ptr<PresentationProgram> PlatformPresentationProgram(ProcessStarter &processes)
{
    return ImpressPresentationProgram(processes, DefaultImpressSetup());
}
