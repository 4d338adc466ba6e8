#include "core/filehold.h"

#include <QDir>

#include <qt_windows.h>

// Replacing a file needs the rights to write and delete it. Asked for both
// while sharing everything, a file fails only with a sharing violation when
// another program opened it without sharing them; with access denied, the
// file's own permissions (or its read-only mark) are what stand in the way.
// When the file opens, we could replace it: what failed the replacement was
// a program holding it otherwise (mapped into its memory, or kept open while
// it is being replaced).
bool HeldByAnotherProgram(const QString &path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE file =
        CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    }
    CloseHandle(file);
    return true;
}
