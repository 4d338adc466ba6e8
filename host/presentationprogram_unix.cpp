// LibreOffice Impress as the presentation program. It is found on the search
// path as "soffice" (else "libreoffice") and always started with an argument
// list, never through a shell; documents reach it as absolute paths over its
// automation interface, so no folder name can be read as an option.

#include "host/presentationprogram_unix.h"
#include "host/uno/officeautomation.h"

#include "core/failure.h"
#include "core/platform.h"
#include "core/programfolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The office starts in the root folder, so that it holds no folder of the
// user's busy.
const QString WorkingFolder = QStringLiteral("/");

const QString ModuleFile = QStringLiteral("tamberlyn-uno.so");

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

[[noreturn]] void Ending()
{
    throw Failure(QStringLiteral("The program is ending: LibreOffice Impress was not waited for."));
}

// ---- The pipe's socket ------------------------------------------------------

// What lies at the path of the pipe's socket. Only a socket of this user's
// is the office's: in the shared folder of sockets another user may have made
// the path first, and would then hear everything we send.
enum class PipeSocket { Absent, Own, OtherUsers, Link, NotSocket, Unreadable };

PipeSocket LookAtPipe(const QString &path)
{
    struct stat info = {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? PipeSocket::Absent : PipeSocket::Unreadable;
    if (S_ISLNK(info.st_mode))
        return PipeSocket::Link;
    if (!S_ISSOCK(info.st_mode))
        return PipeSocket::NotSocket;
    if (info.st_uid != getuid())
        return PipeSocket::OtherUsers;
    return PipeSocket::Own;
}

[[noreturn]] void Refuse(PipeSocket found, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    switch (found) {
    case PipeSocket::OtherUsers:
        throw Failure(QStringLiteral("LibreOffice Impress was not reached: %1 belongs to another user, so nothing "
                                     "was sent to it.")
                          .arg(shown));
    case PipeSocket::Link:
        throw Failure(QStringLiteral("LibreOffice Impress was not reached: %1 is a link, not the office's own pipe, "
                                     "so nothing was sent to it.")
                          .arg(shown));
    case PipeSocket::NotSocket:
        throw Failure(QStringLiteral("LibreOffice Impress was not reached: %1 is not the office's pipe, so nothing "
                                     "was sent to it.")
                          .arg(shown));
    default:
        throw Failure(QStringLiteral("LibreOffice Impress was not reached: %1 cannot be examined, so nothing was "
                                     "sent to it.")
                          .arg(shown));
    }
}

// ---- Calls that may not come back -------------------------------------------

// What a call on its own thread and the window waiting for it share. Whichever
// lets go last frees it: a call given up on may outlive the wait, and the
// program object too.
struct CallShare
{
    std::mutex mutex;
    bool finished = false;
    // The loop the window waits in; null once it waits no more.
    QEventLoop *waiter = nullptr;
    // Set once the window has stopped waiting; read by the call as it goes.
    std::atomic<bool> givenUp{false};
    // What an exception out of the call said; empty when none came.
    std::string thrown;
};

// The threads still inside a call, for as long as any of them runs.
using CallCount = std::shared_ptr<std::atomic<int>>;

enum class Waited { Answered, TimedOut, Ending };

constexpr int CallAnswered = 1;
constexpr int CallTimedOut = 2;

// Runs `call` on a thread of its own and handles the window's events until it
// comes back, the deadline passes or the program ends (its window closed). A
// call given up on is never waited for: its thread ends when the office
// answers, and then runs `afterGivingUp`. Both hold shares of whatever they
// use, and let go of them on that thread.
Waited CallWithin(const QDeadlineTimer &deadline, const CallCount &underWay, std::function<void(CallShare &)> call,
                  std::function<void()> afterGivingUp = {})
{
    auto share = std::make_shared<CallShare>();
    QEventLoop loop;
    share->waiter = &loop;
    ++*underWay;
    try {
        std::thread([share, underWay, call = std::move(call), afterGivingUp = std::move(afterGivingUp)]() mutable {
            std::string thrown;
            try {
                call(*share);
            } catch (const std::exception &error) {
                thrown = error.what();
            } catch (...) {
                thrown = "an unknown error";
            }
            call = nullptr;
            bool givenUp = false;
            {
                const std::lock_guard<std::mutex> lock(share->mutex);
                share->finished = true;
                share->thrown = thrown;
                givenUp = share->waiter == nullptr;
                if (QEventLoop *waiter = share->waiter)
                    QMetaObject::invokeMethod(
                        waiter, [waiter] { waiter->exit(CallAnswered); }, Qt::QueuedConnection);
            }
            try {
                if (givenUp && afterGivingUp)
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
    if (!deadline.isForever())
        QTimer::singleShot(std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())), &loop,
                           [&loop] { loop.exit(CallTimedOut); });
    const int code = loop.exec();
    const std::lock_guard<std::mutex> lock(share->mutex);
    share->waiter = nullptr;
    if (share->finished) {
        if (!share->thrown.empty())
            throw Failure(QStringLiteral("LibreOffice Impress could not be called: %1")
                              .arg(QString::fromStdString(share->thrown)));
        return Waited::Answered;
    }
    share->givenUp = true;
    return code == CallTimedOut ? Waited::TimedOut : Waited::Ending;
}

std::unique_ptr<OfficeAutomation::Connector> LoadModule(const QString &officeProgramFolder)
{
    // Kept loaded for the rest of the run: the office's libraries it brings
    // in keep threads of their own.
    static QLibrary *module = nullptr;
    if (!module) {
        auto library = std::make_unique<QLibrary>(ProgramFolderFile(ProgramFolder(), ModuleFile));
        if (!library->load())
            throw Failure(QStringLiteral("The connection to LibreOffice Impress could not be made: %1")
                              .arg(library->errorString()));
        module = library.release();
    }
    const auto entry =
        reinterpret_cast<TamberlynOfficeConnectorEntry>(module->resolve(TAMBERLYN_OFFICE_CONNECTOR_ENTRY));
    OfficeAutomation::Connector *connector =
        entry ? entry(OfficeAutomation::InterfaceVersion, officeProgramFolder.toUtf8().constData()) : nullptr;
    if (!connector)
        throw Failure(QStringLiteral("The connection to LibreOffice Impress could not be made: %1 does not "
                                     "belong to this version of the program.")
                          .arg(QDir::toNativeSeparators(module->fileName())));
    return std::unique_ptr<OfficeAutomation::Connector>(connector);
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
        const Waited waited = CallWithin(
            QDeadlineTimer(m_loadTimeoutMs), m_underWay,
            [desktop = m_desktop, loaded, file](CallShare &) {
                loaded->document = desktop->load(file, loaded->outcome);
            },
            // Loaded after all, once the window had stopped waiting: shown,
            // rather than left open and unseen in the office, holding the file.
            [loaded] {
                if (loaded->document && loaded->outcome.ok)
                    loaded->document->show();
            });
        if (waited == Waited::TimedOut)
            NotAnswered(m_loadTimeoutMs);
        if (waited == Waited::Ending)
            Ending();
        if (!loaded->document || !loaded->outcome.ok)
            throw Failure(QStringLiteral("LibreOffice Impress could not open %1: %2")
                              .arg(QDir::toNativeSeparators(absolutePath), Message(loaded->outcome.message)));
        m_document = std::move(loaded->document);
    }

    // The office has no window of its own to show: only the document's. When
    // none was opened there is nothing hidden, and nothing to do.
    void makeVisible() override
    {
        if (!m_document)
            return;
        auto outcome = std::make_shared<OfficeAutomation::Outcome>();
        const Waited waited =
            CallWithin(QDeadlineTimer(m_showTimeoutMs), m_underWay,
                       [document = m_document, outcome](CallShare &) { *outcome = document->show(); });
        if (waited == Waited::TimedOut)
            NotAnswered(m_showTimeoutMs);
        if (waited == Waited::Ending)
            Ending();
        if (!outcome->ok)
            throw Failure(
                QStringLiteral("LibreOffice Impress could not show the document: %1").arg(Message(outcome->message)));
    }

private:
    std::shared_ptr<OfficeAutomation::Desktop> m_desktop;
    std::shared_ptr<OfficeAutomation::Document> m_document;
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
             interval = std::chrono::milliseconds(m_setup.retryIntervalMs)](CallShare &share) {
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
                    if (deadline.hasExpired() || share.givenUp)
                        return;
                    std::this_thread::sleep_for(interval);
                }
            };
        const Waited waited = CallWithin(deadline, m_underWay, tryUntilAccepted);
        if (waited == Waited::TimedOut)
            NotAnswered(m_setup.connectTimeoutMs);
        if (waited == Waited::Ending)
            Ending();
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

QString OfficePipeFolder()
{
    for (const char *folder : {"/tmp", "/var/tmp"}) {
        if (access(folder, W_OK) == 0)
            return QString::fromLatin1(folder);
    }
    return QStringLiteral("/tmp");
}

QString OfficePipeSocket(const QString &folder, unsigned uid, const QString &pipeName)
{
    return QStringLiteral("%1/OSL_PIPE_%2_%3").arg(folder).arg(uid).arg(pipeName);
}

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
    setup.loadAutomation = LoadModule;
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
