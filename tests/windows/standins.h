#pragma once

// The stand-ins for PowerPoint (standins/) as the Windows tests use them:
// registered in the Wine prefix the way PowerPoint registers itself, and the
// record they keep.

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <qt_windows.h>

#include <algorithm>

namespace StandIns {

inline const QString ClassId = QStringLiteral("{6F1B8C1E-2D4A-4E57-9A63-7A1D2C9B5E01}");
inline const QString AppPathsKey =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\POWERPNT.EXE");

inline bool SetString(HKEY root, const QString &key, const QString &name, const QString &value)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(root, reinterpret_cast<const wchar_t *>(key.utf16()), 0, nullptr, 0, KEY_WRITE, nullptr,
                        &handle, nullptr)
        != ERROR_SUCCESS)
        return false;
    const wchar_t *valueName = name.isEmpty() ? nullptr : reinterpret_cast<const wchar_t *>(name.utf16());
    const LONG result = RegSetValueExW(handle, valueName, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.utf16()),
                                       DWORD((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return result == ERROR_SUCCESS;
}

inline void DeleteTree(HKEY root, const QString &key)
{
    RegDeleteTreeW(root, reinterpret_cast<const wchar_t *>(key.utf16()));
    RegDeleteKeyW(root, reinterpret_cast<const wchar_t *>(key.utf16()));
}

// "PowerPoint.Application" -> the stand-in server, and POWERPNT.EXE found by
// the shell through App Paths.
inline bool Register(const QString &serverDll, const QString &executable)
{
    const QString dll = QDir::toNativeSeparators(serverDll);
    return SetString(HKEY_CLASSES_ROOT, QStringLiteral("PowerPoint.Application\\CLSID"), {}, ClassId)
           && SetString(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + ClassId, {},
                        QStringLiteral("PowerPoint stand-in"))
           && SetString(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + ClassId + QStringLiteral("\\ProgID"), {},
                        QStringLiteral("PowerPoint.Application"))
           && SetString(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + ClassId + QStringLiteral("\\InprocServer32"), {},
                        dll)
           && SetString(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + ClassId + QStringLiteral("\\InprocServer32"),
                        QStringLiteral("ThreadingModel"), QStringLiteral("Apartment"))
           && SetString(HKEY_LOCAL_MACHINE, AppPathsKey, {}, QDir::toNativeSeparators(executable));
}

inline void Unregister()
{
    DeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("PowerPoint.Application"));
    DeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + ClassId);
    DeleteTree(HKEY_LOCAL_MACHINE, AppPathsKey);
}

// The process environment itself, which the stand-ins read (also in the
// processes this one starts).
inline void SetEnvironment(const QString &name, const QString &value)
{
    SetEnvironmentVariableW(reinterpret_cast<const wchar_t *>(name.utf16()),
                            value.isNull() ? nullptr : reinterpret_cast<const wchar_t *>(value.utf16()));
}

// The recorded calls in the order they happened, without their times.
inline QStringList Calls(const QString &log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QPair<qulonglong, QString>> lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const int space = line.indexOf(' ');
        if (space > 0)
            lines.append({line.left(space).toULongLong(), QString::fromUtf8(line.mid(space + 1))});
    }
    std::stable_sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList calls;
    for (const auto &line : lines)
        calls << line.second;
    return calls;
}

} // namespace StandIns
