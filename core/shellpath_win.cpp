#include "core/shellpath_win.h"

#include <vector>

namespace {

// Whether `path` names something that exists, however long it is.
bool Exists(const QString &path)
{
    const QString extended = path.startsWith(QLatin1String("\\\\")) ? QStringLiteral("\\\\?\\UNC\\") + path.mid(2)
                                                                    : QStringLiteral("\\\\?\\") + path;
    return GetFileAttributesW(reinterpret_cast<const wchar_t *>(extended.utf16())) != INVALID_FILE_ATTRIBUTES;
}

// A shell that cuts a long path at MAX_PATH and still reports success (Wine
// does) hands over a path that does not exist.
QString Checked(const QString &path)
{
    return path.size() >= MAX_PATH - 1 && !Exists(path) ? QString() : path;
}

} // namespace

QString ShellItemPath(PCIDLIST_ABSOLUTE items)
{
    if (!items)
        return {};
    // SHGetPathFromIDList writes into MAX_PATH characters and gives nothing at
    // all for a longer path. The Ex form takes a buffer of the longest path
    // Windows knows (32767 characters and the NUL) and fails rather than cut.
    std::vector<wchar_t> buffer(32768);
    if (SHGetPathFromIDListEx(items, buffer.data(), DWORD(buffer.size()), GPFIDL_DEFAULT))
        return Checked(QString::fromWCharArray(buffer.data()));
    // The shell's allocated form, where the system offers no Ex form of its own.
    wchar_t *name = nullptr;
    if (FAILED(SHGetNameFromIDList(items, SIGDN_FILESYSPATH, &name)) || !name)
        return {};
    const QString path = QString::fromWCharArray(name);
    CoTaskMemFree(name);
    return Checked(path);
}

QString ShellItemName(PCIDLIST_ABSOLUTE items)
{
    // The item's own name: a whole path may be the very thing the shell cut.
    wchar_t *name = nullptr;
    if (!items || FAILED(SHGetNameFromIDList(items, SIGDN_NORMALDISPLAY, &name)) || !name)
        return {};
    const QString text = QString::fromWCharArray(name);
    CoTaskMemFree(name);
    return text;
}
