// Windows: the shell for special folders and for starting programs (the
// registry for settings is settingsstore_win.cpp).

#include "core/platform.h"

#include <QDir>
#include <QStandardPaths>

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
        wchar_t buffer[MAX_PATH] = {};
        const BOOL named = SHGetPathFromIDListW(items, buffer);
        CoTaskMemFree(items);
        if (!named)
            return {};
        return QString::fromWCharArray(buffer);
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

QString SystemMessage(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString message =
        length ? QString::fromWCharArray(text, int(length)).trimmed() : QStringLiteral("Error %1").arg(code);
    LocalFree(text);
    return message;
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
        const auto result = reinterpret_cast<INT_PTR>(
            ShellExecuteW(nullptr, nullptr, file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                          folder.empty() ? nullptr : folder.c_str(), showCommand));
        if (result > 32)
            return {Result::Started, QString()};
        const DWORD error = GetLastError();
        if (result == SE_ERR_FNF || result == SE_ERR_PNF || result == SE_ERR_NOASSOC)
            return {Result::NotFound, SystemMessage(error ? error : DWORD(result))};
        return {Result::FailedToStart, SystemMessage(error ? error : DWORD(result))};
    }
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
