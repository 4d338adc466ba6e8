#pragma once

// The record that the stand-ins for PowerPoint keep: one line per call,
//   <time> <what> [<detail>]
// where <time> is the system time in 100 ns units, so that the lines of the
// stand-in executable and of the automation server, which are written by two
// processes, can be put in the order the calls happened. The file is named by
// the environment variable TAMBERLYN_STANDIN_LOG; without it nothing is kept.

#include <windows.h>

#include <string>

namespace StandIn {

inline unsigned long long Now()
{
    FILETIME now = {};
    GetSystemTimePreciseAsFileTime(&now);
    return (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

inline std::wstring Environment(const wchar_t *name)
{
    wchar_t value[32768];
    const DWORD length = GetEnvironmentVariableW(name, value, 32768);
    return length > 0 && length < 32768 ? std::wstring(value, length) : std::wstring();
}

// Appends one line, in UTF-8, in a single write.
inline void Record(unsigned long long time, const std::wstring &what)
{
    const std::wstring file = Environment(L"TAMBERLYN_STANDIN_LOG");
    if (file.empty())
        return;
    const std::wstring line = std::to_wstring(time) + L" " + what + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), utf8.data(), size, nullptr, nullptr);
    HANDLE handle = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(handle, utf8.data(), DWORD(utf8.size()), &written, nullptr);
    CloseHandle(handle);
}

} // namespace StandIn
