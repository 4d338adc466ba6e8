/*
 * Starts LibreOffice Impress as a detached process with a fixed argument list, the root as its
 * working folder and its standard streams tied to the null device. ImpressProgram searches PATH
 * for the executable each time it is asked. obtain() hands back a session holding the path it
 * found, and the session's open() starts the program again with the document's absolute path. A
 * missing program or a failed start becomes a Failure there.
 */
#include "host/impressprogram.h"

#include "app/failure.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Starts the program without waiting for it: a call that reaches a running
// instance returns at once, and one that starts a new instance lives on.
enum class StartResult { Started, NotFound, FailedToStart };

// NotFound only means an empty program path. FailedToStart puts QProcess's error text into error
// when a place for it is given.
StartResult startDetached(const QString &program, const QStringList &arguments, QString *error)
{
    if (program.isEmpty())
        return StartResult::NotFound;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(QStringLiteral("/"));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        if (error)
            *error = process.errorString();
        return StartResult::FailedToStart;
    }
    return StartResult::Started;
}

class ImpressSession : public PresentationSession
{
public:
    explicit ImpressSession(QString program) : m_program(std::move(program)) {}

    void open(const QString &path) override
    {
        // "-o" opens the template itself for editing rather than a new
        // presentation based on it.
        const QString absolutePath = QFileInfo(path).absoluteFilePath();
        QString error;
        switch (startDetached(m_program, {QStringLiteral("-o"), absolutePath}, &error)) {
        case StartResult::Started:
            return;
        case StartResult::NotFound:
            throw Failure(QStringLiteral("LibreOffice Impress could not be found."));
        case StartResult::FailedToStart:
            throw Failure(QStringLiteral("LibreOffice Impress could not open %1: %2")
                              .arg(QDir::toNativeSeparators(absolutePath), error));
        }
    }

    // The document window comes up in front by itself.
    void makeVisible() override {}

private:
    QString m_program;
};

} // namespace

QString ImpressProgram::locate()
{
    // soffice is tried first, so its path wins when both names are on PATH.
    for (const QString &name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return QFileInfo(found).absoluteFilePath();
    }
    return {};
}

bool ImpressProgram::isInstalled()
{
    return !locate().isEmpty();
}

void ImpressProgram::launch()
{
    // launch passes no place for an error and ignores the result, so a missing program or a failed
    // start goes unreported here.
    startDetached(locate(),
                  {QStringLiteral("--nologo"), QStringLiteral("--nodefault"),
                   QStringLiteral("--norestore")},
                  nullptr);
}

std::unique_ptr<PresentationSession> ImpressProgram::obtain()
{
    const QString program = locate();
    if (program.isEmpty())
        throw Failure(QStringLiteral("LibreOffice Impress (soffice) could not be found on this computer."));
    return std::make_unique<ImpressSession>(program);
}
