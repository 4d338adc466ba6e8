#pragma once

// The record that the stand-in for PowerPoint keeps: one line per call,
//   <time> <what> [<detail>]
// where <time> is the system time in 100 ns units, so that the lines written
// by several of its processes can be put in the order the calls happened.
//
// Its settings come from the registry, not the environment, because COM
// starts the automation server on its own, not as a child of the test:
// HKEY_CURRENT_USER\Software\Tamberlyn Tests\PowerPoint Stand-In holds
//   Log            the file of the record (REG_SZ); without it nothing is kept
//   ClassId        the class identifier to register (REG_SZ, "{...}"); without
//                  it the stand-in's own
//   RegisterDelay  ms from the start to registering the class object (1500)
//   NeverOffer     1: the class object is never registered; the server
//                  starts, waits its idle limit and ends (0)
//   Busy           ms from registering during which every incoming call is
//                  turned away as "retry later" (0)
//   Reject         the same, but turned away outright (SERVERCALL_REJECTED)
//   NotReady       ms from registering during which creating the object
//                  fails with CO_E_SERVER_EXEC_FAILURE (0)
//   HangCreate     ms that creating the object holds its thread (0)
//   HangOpen       ms that Open holds its thread without answering (0)
//   OpenFails      1: Open fails as a server reports a failure (0)
//   IdleLimit      ms after which a server that made no object ends (30000)
// (the numbers as REG_DWORD).

#include <windows.h>

#include <string>

namespace StandIn {

inline const wchar_t SettingsKey[] = L"Software\\Tamberlyn Tests\\PowerPoint Stand-In";

inline unsigned long long Now()
{
    FILETIME now = {};
    GetSystemTimePreciseAsFileTime(&now);
    return (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

inline std::wstring Text(const wchar_t *name)
{
    wchar_t value[32768];
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, SettingsKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return {};
    return value;
}

inline DWORD Number(const wchar_t *name, DWORD otherwise)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, SettingsKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return otherwise;
    return value;
}

// Appends one line, in UTF-8, in a single write.
inline void Record(unsigned long long time, const std::wstring &what)
{
    const std::wstring file = Text(L"Log");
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

inline void Record(const std::wstring &what)
{
    Record(Now(), what);
}

} // namespace StandIn
