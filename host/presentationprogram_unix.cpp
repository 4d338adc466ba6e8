// LibreOffice Impress as the presentation program. It is found on the search
// path as "soffice" (else "libreoffice") and always started with an argument
// list, never through a shell; documents reach it as absolute paths over its
// automation interface, so no folder name can be read as an option.

#include "host/impressprogram.h"
#include "host/uno/officeautomation.h"

#include "core/failure.h"
#include "core/platform.h"
#include "core/programfolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLibrary>
#include <QTimer>

#include <optional>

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

// Waits without blocking the window: messages are dispatched meanwhile, as
// they are while the office's calls are under way. False when the program is
// ending (its window was closed meanwhile): there is nothing to wait for.
bool Pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    return loop.exec() == 0;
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
    explicit ImpressSession(std::unique_ptr<OfficeAutomation::Desktop> desktop) : m_desktop(std::move(desktop)) {}

    // Releases the document before the desktop; both stay open in the office.
    ~ImpressSession() override
    {
        m_document.reset();
        m_desktop.reset();
    }

    void open(const QString &path) override
    {
        const QString absolutePath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        OfficeAutomation::Outcome outcome;
        std::unique_ptr<OfficeAutomation::Document> document = m_desktop->load(absolutePath.toStdString(), outcome);
        if (!document || !outcome.ok)
            throw Failure(QStringLiteral("LibreOffice Impress could not open %1: %2")
                              .arg(QDir::toNativeSeparators(absolutePath), Message(outcome.message)));
        m_document = std::move(document);
    }

    // The office has no window of its own to show: only the document's. When
    // none was opened there is nothing hidden, and nothing to do.
    void makeVisible() override
    {
        if (!m_document)
            return;
        const OfficeAutomation::Outcome outcome = m_document->show();
        if (!outcome.ok)
            throw Failure(
                QStringLiteral("LibreOffice Impress could not show the document: %1").arg(Message(outcome.message)));
    }

private:
    std::unique_ptr<OfficeAutomation::Desktop> m_desktop;
    std::unique_ptr<OfficeAutomation::Document> m_document;
};

class ImpressProgram : public PresentationProgram
{
public:
    ImpressProgram(ProcessStarter &processes, ImpressSetup setup) : m_processes(processes), m_setup(std::move(setup)) {}

    // Looks only at files: nothing is started and nothing of the office is
    // loaded, so start-up stays fast.
    bool isInstalled() override { return HasImpress(OfficeProgramFolder(Locate(m_processes))); }

    void launch() override
    {
        QStringList arguments;
        if (!m_setup.profileUrl.isEmpty())
            arguments << QStringLiteral("-env:UserInstallation=") + m_setup.profileUrl;
        arguments << QStringLiteral("--nologo") << QStringLiteral("--nodefault") << QStringLiteral("--norestore")
                  << QStringLiteral("--accept=pipe,name=%1;urp;").arg(m_setup.pipeName);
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

        const std::string pipe = m_setup.pipeName.toStdString();
        const QDeadlineTimer deadline(m_setup.connectTimeoutMs);
        std::string message;
        for (;;) {
            OfficeAutomation::Connector::Reach reach = OfficeAutomation::Connector::Reach::Failed;
            std::unique_ptr<OfficeAutomation::Desktop> desktop = m_connector->connect(pipe, reach, message);
            if (reach == OfficeAutomation::Connector::Reach::Connected && desktop)
                return std::make_unique<ImpressSession>(std::move(desktop));
            if (reach != OfficeAutomation::Connector::Reach::NotListening)
                throw Failure(QStringLiteral("LibreOffice Impress could not be reached: %1").arg(Message(message)));
            if (deadline.hasExpired())
                break;
            if (!Pause(m_setup.retryIntervalMs))
                throw Failure(QStringLiteral("The program is ending: LibreOffice Impress was not waited for."));
        }
        throw Failure(QStringLiteral("LibreOffice Impress did not answer within %1 seconds.")
                          .arg(m_setup.connectTimeoutMs / 1000));
    }

private:
    ProcessStarter &m_processes;
    ImpressSetup m_setup;
    std::optional<ProcessStarter::Outcome> m_launch;
    std::unique_ptr<OfficeAutomation::Connector> m_connector;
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
