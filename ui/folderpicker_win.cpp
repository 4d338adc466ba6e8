// The shell's classic folder browser: a folder tree under the prompt, OK and
// Cancel, opened at the initial folder through its callback.

#include "ui/folderpicker.h"

#include <QGuiApplication>
#include <QWidget>

#include <qt_windows.h>
#include <shlobj.h>

#include <string>

namespace AddFolder {

namespace {

// Selects the initial folder when the dialog has come up; `initialFolder` is
// the folder's text (a wchar_t string) handed over through the browse record.
// An empty or missing folder selects nothing and the shell keeps its default.
int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM, LPARAM initialFolder)
{
    if (message == BFFM_INITIALIZED)
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, initialFolder);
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
    BROWSEINFOW info = {};
    info.hwndOwner = OwnerWindow(owner);
    info.pidlRoot = nullptr;
    info.pszDisplayName = nullptr;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(initialFolderText.c_str());

    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (!chosen)
        return {};
    wchar_t buffer[MAX_PATH] = {};
    SHGetPathFromIDListW(chosen, buffer);
    CoTaskMemFree(chosen);
    // The shell gives no trailing "\" except for a drive root such as C:\.
    return QString::fromWCharArray(buffer);
}

} // namespace

QString PickFolder(QWidget *owner, const QString &prompt, const QString &initialFolder)
{
    // The shell's dialogs need COM on this thread; Qt's Windows platform has
    // usually set it up already, and then this only counts up and down.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const QString folder = Browse(owner, prompt, initialFolder);
    if (SUCCEEDED(com))
        CoUninitialize();
    return folder;
}

} // namespace AddFolder
