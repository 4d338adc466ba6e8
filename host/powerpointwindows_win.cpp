// PowerPoint's windows: letting it come to the front, and bringing it there
// when it is busy with a dialog box of its own.

#include "host/powerpoint_win.h"

#include <objbase.h>

namespace {

struct Search
{
    HWND unowned = nullptr; // a main window of the thread's
    HWND any = nullptr;     // any window of the thread's on screen
};

BOOL CALLBACK ConsiderWindow(HWND window, LPARAM context)
{
    auto *search = reinterpret_cast<Search *>(context);
    if (!IsWindowVisible(window) && !IsIconic(window))
        return TRUE;
    if (!search->any)
        search->any = window;
    if (!GetWindow(window, GW_OWNER)) {
        search->unowned = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

// The proxy of the application object tells PowerPoint's process that it
// may take the foreground (COM passes our right on to the server).
HRESULT PowerPointWindows::allowForeground(IUnknown *application)
{
    return application ? CoAllowSetForegroundWindow(application, nullptr) : E_POINTER;
}

// As OLE's own busy box does it: the thread's main window, restored when
// minimised, and in front of it the window it last made active (a dialog box
// it shows, for one). We may set the foreground: the user has just pressed
// our button.
bool PowerPointWindows::bringForward(DWORD thread)
{
    if (!thread)
        return false;
    Search search;
    EnumThreadWindows(thread, ConsiderWindow, reinterpret_cast<LPARAM>(&search));
    const HWND found = search.unowned ? search.unowned : search.any;
    if (!found)
        return false;
    const HWND main = GetAncestor(found, GA_ROOTOWNER);
    if (IsIconic(main))
        ShowWindow(main, SW_RESTORE);
    const HWND popup = GetLastActivePopup(main);
    return SetForegroundWindow(popup ? popup : main);
}
