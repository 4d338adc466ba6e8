// LibreOffice Impress as the presentation program. It is found on the search
// path as "soffice" (else "libreoffice") and always started with an argument
// list and an absolute document path, never through a shell, so no folder
// name can be read as an option or a command.

#include "host/presentationprogram.h"

#include "core/failure.h"
#include "core/platform.h"

#include <QDir>
#include <QFileInfo>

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

class ImpressSession : public PresentationSession
{
public:
    ImpressSession(ProcessStarter &processes, QString program)
        : m_processes(processes), m_program(std::move(program))
    {
    }

    void open(const QString &path) override
    {
        // "-o" opens the template itself for editing rather than a new
        // presentation based on it.
        const QString absolutePath = QFileInfo(path).absoluteFilePath();
        const ProcessStarter::Outcome outcome = m_processes.startDetached(
            m_program, {QStringLiteral("-o"), absolutePath}, WorkingFolder, ProcessStarter::Show::Maximized);
        switch (outcome.result) {
        case ProcessStarter::Result::Started:
            return;
        case ProcessStarter::Result::NotFound:
            throw Failure(QStringLiteral("LibreOffice Impress could not be found."));
        case ProcessStarter::Result::FailedToStart:
            throw Failure(QStringLiteral("LibreOffice Impress could not open %1: %2")
                              .arg(QDir::toNativeSeparators(absolutePath), outcome.error));
        }
    }

    // The document window comes up in front by itself.
    void makeVisible() override {}

private:
    ProcessStarter &m_processes;
    QString m_program;
};

class ImpressProgram : public PresentationProgram
{
public:
    explicit ImpressProgram(ProcessStarter &processes) : m_processes(processes) {}

    bool isInstalled() override { return !Locate(m_processes).isEmpty(); }

    void launch() override
    {
        m_processes.startDetached(Locate(m_processes),
                                  {QStringLiteral("--nologo"), QStringLiteral("--nodefault"),
                                   QStringLiteral("--norestore")},
                                  WorkingFolder, ProcessStarter::Show::Maximized);
    }

    std::unique_ptr<PresentationSession> obtain() override
    {
        QString program = Locate(m_processes);
        if (program.isEmpty())
            throw Failure(QStringLiteral("LibreOffice Impress (soffice) could not be found on this computer."));
        return std::make_unique<ImpressSession>(m_processes, std::move(program));
    }

private:
    ProcessStarter &m_processes;
};

} // namespace

std::unique_ptr<PresentationProgram> PlatformPresentationProgram(ProcessStarter &processes)
{
    return std::make_unique<ImpressProgram>(processes);
}
