#include "core/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The desktop is the XDG desktop folder when it exists. A fresh account often
// has none (no ~/Desktop, or no user-dirs entry for it), and the XDG rules
// then treat the home folder as the desktop: proposing a folder that is not
// there would only make the first Start fail.
class XdgFolders : public SpecialFolders
{
public:
    QString path(int folderId) const override
    {
        if (folderId != Desktop)
            return {};
        // cleanPath: user-dirs.dirs names a desktop switched off as "$HOME/".
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
            return QDir::cleanPath(desktop);
        const QString home = QDir::homePath();
        return QFileInfo(home).isDir() ? QDir::cleanPath(home) : QString();
    }
};

class DetachedProcesses : public ProcessStarter
{
public:
    QString findExecutable(const QString &name) const override
    {
        const QString found = QStandardPaths::findExecutable(name);
        return found.isEmpty() ? QString() : QFileInfo(found).absoluteFilePath();
    }

    // Window managers decide how a new window comes up; the show command has
    // no portable equivalent here and the program's own window state rules.
    Outcome startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder,
                          Show) override
    {
        if (program.isEmpty())
            return {Result::NotFound, QString()};
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setWorkingDirectory(workingFolder);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        if (!process.startDetached()) {
            const Result result = process.error() == QProcess::FailedToStart && !QFileInfo::exists(program)
                                      ? Result::NotFound
                                      : Result::FailedToStart;
            return {result, process.errorString()};
        }
        return {Result::Started, QString()};
    }
};

} // namespace

std::unique_ptr<SpecialFolders> PlatformSpecialFolders()
{
    return std::make_unique<XdgFolders>();
}

std::unique_ptr<ProcessStarter> PlatformProcessStarter()
{
    return std::make_unique<DetachedProcesses>();
}
