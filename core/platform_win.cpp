// Windows: the shell for special folders and for starting programs (the
// registry for settings is settingsstore_win.cpp).

#include "core/platform.h"

#include "core/shellpath_win.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QWindow>

#include <qt_windows.h>
#include <shellapi.h>
#include <shlobj.h>

namespace {

class ShellFolders : public SpecialFolders
{
public:
    QString path(int folderId) const override
    {
        PIDLIST_ABSOLUTE items = nullptr;
        if (SHGetSpecialFolderLocation(nullptr, folderId, &items) != S_OK || !items)
            return {};
        const QString path = ShellItemPath(items);
        CoTaskMemFree(items);
        return path;
    }
};

// One argument as the C runtime reads it back: quoted when empty or when it
// holds a space, tab or quote, with the backslashes before a quote doubled.
QString QuotedArgument(const QString &argument)
{
    if (!argument.isEmpty() && !argument.contains(QLatin1Char(' ')) && !argument.contains(QLatin1Char('\t'))
        && !argument.contains(QLatin1Char('"')))
        return argument;
    QString quoted = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
        } else if (c == QLatin1Char('"')) {
            quoted += QString(backslashes * 2 + 1, QLatin1Char('\\'));
            backslashes = 0;
        } else {
            quoted += QString(backslashes, QLatin1Char('\\'));
            backslashes = 0;
        }
        if (c != QLatin1Char('\\'))
            quoted += c;
    }
    quoted += QString(backslashes * 2, QLatin1Char('\\'));
    quoted += QLatin1Char('"');
    return quoted;
}

// What ShellExecute's own codes (0 to 32) mean. They are not Win32 error
// codes: 31, for one, is "no association", not a failing device.
QString ShellExecuteMessage(INT_PTR code)
{
    switch (code) {
    case 0:
        return QStringLiteral("The system is out of memory or resources.");
    case ERROR_FILE_NOT_FOUND: // SE_ERR_FNF
        return QStringLiteral("The file was not found.");
    case ERROR_PATH_NOT_FOUND: // SE_ERR_PNF
        return QStringLiteral("The path was not found.");
    case SE_ERR_ACCESSDENIED:
        return QStringLiteral("Access to the file was denied.");
    case SE_ERR_OOM:
        return QStringLiteral("There was not enough memory to start the program.");
    case ERROR_BAD_FORMAT:
        return QStringLiteral("The file is not a valid Windows program.");
    case SE_ERR_SHARE:
        return QStringLiteral("A sharing violation occurred.");
    case SE_ERR_ASSOCINCOMPLETE:
        return QStringLiteral("The file name association is incomplete or invalid.");
    case SE_ERR_DDETIMEOUT:
        return QStringLiteral("The DDE request timed out.");
    case SE_ERR_DDEFAIL:
        return QStringLiteral("The DDE transaction failed.");
    case SE_ERR_DDEBUSY:
        return QStringLiteral("The DDE transaction could not be completed because other DDE transactions were busy.");
    case SE_ERR_NOASSOC:
        return QStringLiteral("No program is associated with this kind of file.");
    case SE_ERR_DLLNOTFOUND:
        return QStringLiteral("A library the program needs was not found.");
    default:
        return QStringLiteral("The shell could not start the program (code %1).").arg(code);
    }
}

// The owner's window handle, when it is a real window of this platform (not
// so on the offscreen platform).
HWND NativeWindow(const QWindow *window)
{
    if (!window || QGuiApplication::platformName() != QLatin1String("windows"))
        return nullptr;
    return reinterpret_cast<HWND>(window->winId());
}

// The shell's way of starting a program: ShellExecute finds a bare program
// name through "App Paths" as well as on the search path.
class ShellProcesses : public ProcessStarter
{
public:
    QString findExecutable(const QString &name) const override
    {
        const QString found = QStandardPaths::findExecutable(name);
        return found.isEmpty() ? QString() : QDir::toNativeSeparators(found);
    }

    Outcome startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder,
                          Show show) override
    {
        if (program.isEmpty())
            return {Result::NotFound, QString()};
        QStringList quoted;
        for (const QString &argument : arguments)
            quoted += QuotedArgument(argument);
        const std::wstring file = QDir::toNativeSeparators(program).toStdWString();
        const std::wstring parameters = quoted.join(QLatin1Char(' ')).toStdWString();
        const std::wstring folder = QDir::toNativeSeparators(workingFolder).toStdWString();
        const int showCommand = show == Show::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        // The owner window: the shell's own boxes (a missing program, a
        // refused elevation) come up in front of it.
        const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
            NativeWindow(m_owner), nullptr, file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
            folder.empty() ? nullptr : folder.c_str(), showCommand));
        if (result > 32)
            return {Result::Started, QString()};
        if (result == SE_ERR_FNF || result == SE_ERR_PNF || result == SE_ERR_NOASSOC)
            return {Result::NotFound, ShellExecuteMessage(result)};
        return {Result::FailedToStart, ShellExecuteMessage(result)};
    }

    void setOwnerWindow(QWindow *window) override { m_owner = window; }

private:
    QPointer<QWindow> m_owner;
};

} // namespace

std::unique_ptr<SpecialFolders> PlatformSpecialFolders()
{
    return std::make_unique<ShellFolders>();
}

std::unique_ptr<ProcessStarter> PlatformProcessStarter()
{
    return std::make_unique<ShellProcesses>();
}
