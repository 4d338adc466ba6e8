// The shell's classic folder browser: a folder tree under the prompt, OK and
// Cancel, opened at the initial folder through its callback.

#include "ui/folderpicker.h"

#include "core/failure.h"
#include "core/shellpath_win.h"

#include <QGuiApplication>
#include <QWidget>

#include <qt_windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>

namespace AddFolder {

namespace {

// The shell's item for `folder`, or for the nearest folder above it that the
// shell can parse; null when there is none.
PIDLIST_ABSOLUTE NearestShellItem(std::wstring folder)
{
    while (!folder.empty()) {
        PIDLIST_ABSOLUTE items = nullptr;
        if (SUCCEEDED(SHParseDisplayName(folder.c_str(), nullptr, &items, 0, nullptr)) && items)
            return items;
        const size_t separator = folder.find_last_of(L'\\');
        if (separator == std::wstring::npos || separator < 3)
            return nullptr;
        folder.resize(separator);
    }
    return nullptr;
}

// Selects the initial folder when the dialog has come up; `initialFolder` is
// the folder's text (a std::wstring) handed over through the browse record.
// An empty or missing folder selects nothing and the shell keeps its default.
int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM, LPARAM initialFolder)
{
    try {
        if (message == BFFM_INITIALIZED) {
            const std::wstring &folder = *reinterpret_cast<const std::wstring *>(initialFolder);
            if (folder.size() < MAX_PATH) {
                SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
            } else if (PIDLIST_ABSOLUTE items = NearestShellItem(folder)) {
                // The dialog reads a path text into MAX_PATH characters; a
                // longer folder is handed over as the shell's own item, or
                // the nearest folder above it that the shell can name.
                SendMessageW(dialog, BFFM_SETSELECTIONW, FALSE, reinterpret_cast<LPARAM>(items));
                CoTaskMemFree(items);
            }
        }
    } catch (...) {
        // Nothing may reach the shell from here.
    }
    return 0;
}

// The owner's window handle, when the owner is a real window of this
// platform (not so on the offscreen platform of the tests).
HWND OwnerWindow(QWidget *owner)
{
    if (!owner || QGuiApplication::platformName() != QLatin1String("windows"))
        return nullptr;
    return reinterpret_cast<HWND>(owner->window()->winId());
}

QString Browse(QWidget *owner, const QString &prompt, const QString &initialFolder)
{
    // The title and the initial folder must stay valid while the dialog is open.
    const std::wstring title = prompt.toStdWString();
    const std::wstring initialFolderText = initialFolder.toStdWString();
    BROWSEINFOW browse = {};
    browse.hwndOwner = OwnerWindow(owner);
    browse.pidlRoot = nullptr;
    browse.pszDisplayName = nullptr;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    browse.lpfn = BrowseCallback;
    browse.lParam = reinterpret_cast<LPARAM>(&initialFolderText);

    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
    if (!chosen)
        return {};
    // The shell gives no trailing "\" except for a drive root such as C:\.
    const QString path = ShellItemPath(chosen);
    SHFILEINFOW info = {};
    info.dwAttributes = SFGAO_FILESYSTEM;
    const bool inFileSystem = SHGetFileInfoW(reinterpret_cast<const wchar_t *>(chosen), 0, &info, sizeof info,
                                             SHGFI_PIDL | SHGFI_ATTRIBUTES | SHGFI_ATTR_SPECIFIED)
                              && (info.dwAttributes & SFGAO_FILESYSTEM);
    const QString name = ShellItemName(chosen);
    CoTaskMemFree(chosen);
    // A folder of the file system whose path the shell will not hand over
    // (one longer than it can go) is not a choice of nothing.
    if (path.isEmpty() && inFileSystem)
        throw Failure(QStringLiteral("The shell cannot give the path of the folder \"%1\"; it may be too long. "
                                     "Type the folder into the box instead.")
                          .arg(name));
    return path;
}

} // namespace

QString PickFolder(QWidget *owner, const QString &prompt, const QString &initialFolder)
{
    // The shell's dialogs need COM on this thread; Qt's Windows platform has
    // usually set it up already, and then this only counts up and down.
    struct Apartment
    {
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ~Apartment()
        {
            if (SUCCEEDED(com))
                CoUninitialize();
        }
    } apartment;
    return Browse(owner, prompt, initialFolder);
}

} // namespace AddFolder
