// Stands in for POWERPNT.EXE: records how the shell started it (the parameter
// string, the working folder and the show command) and ends. The time of the
// record is the moment the process was created, inside the caller's
// ShellExecute, not the moment this code got to run.

#include "standinlog.h"

#include <string>

namespace {

// The command line without the program's own name.
std::wstring Parameters()
{
    const wchar_t *line = GetCommandLineW();
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"')
            ++line;
        if (*line)
            ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t')
            ++line;
    }
    if (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const unsigned long long time =
        (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;

    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;

    StandIn::Record(time,
                    L"launch show=" + std::to_wstring(show) + L" folder=" + folder + L" parameters=" + Parameters());
    return 0;
}
