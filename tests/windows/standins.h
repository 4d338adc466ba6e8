#pragma once

// The stand-in for PowerPoint (standins/) as the Windows tests use it:
// registered in the Wine prefix the way PowerPoint registers itself, its
// settings, and the record it keeps.

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <qt_windows.h>

#include <algorithm>

namespace StandIns {

// The stand-in's own class identifier, registered by the scripts
// (register-standins.sh); the tests register a new one each time.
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

// The stand-in's settings (standins/standinlog.h), read by each of its
// processes when it needs them.
inline const QString SettingsKey = QStringLiteral("Software\\Tamberlyn Tests\\PowerPoint Stand-In");

// The class identifier of the registration in force. Each registration
// takes a new one, so that a stand-in process left over from an earlier test
// (still waiting for a client, or still hung) serves no later test.
inline QString &CurrentClassId()
{
    static QString current = ClassId;
    return current;
}

// "PowerPoint.Application" -> the stand-in as its out-of-process server,
// registered as "<exe> /automation", to which COM adds "-Embedding" when it
// starts it, and POWERPNT.EXE found by the shell through App Paths: the same
// executable, as with PowerPoint. The stand-in learns the class identifier to
// register from its settings.
// `server`, when given, is the command line registered under LocalServer32
// instead (a server file that is not there, say).
inline bool Register(const QString &executable, const QString &server = {})
{
    const QString exe = QDir::toNativeSeparators(executable);
    CurrentClassId() = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    const QString classId = CurrentClassId();
    const QString classKey = QStringLiteral("CLSID\\") + classId;
    return SetString(HKEY_CURRENT_USER, SettingsKey, QStringLiteral("ClassId"), classId)
           && SetString(HKEY_CLASSES_ROOT, QStringLiteral("PowerPoint.Application\\CLSID"), {}, classId)
           && SetString(HKEY_CLASSES_ROOT, classKey, {}, QStringLiteral("PowerPoint stand-in"))
           && SetString(HKEY_CLASSES_ROOT, classKey + QStringLiteral("\\ProgID"), {},
                        QStringLiteral("PowerPoint.Application"))
           && SetString(HKEY_CLASSES_ROOT, classKey + QStringLiteral("\\LocalServer32"), {},
                        server.isEmpty() ? QLatin1Char('"') + exe + QStringLiteral("\" /automation") : server)
           && SetString(HKEY_LOCAL_MACHINE, AppPathsKey, {}, exe);
}

inline void Unregister()
{
    DeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("PowerPoint.Application"));
    DeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + CurrentClassId());
    DeleteTree(HKEY_LOCAL_MACHINE, AppPathsKey);
}

inline bool SetLog(const QString &file)
{
    return SetString(HKEY_CURRENT_USER, SettingsKey, QStringLiteral("Log"), QDir::toNativeSeparators(file));
}

inline bool SetNumber(const QString &name, DWORD value)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(SettingsKey.utf16()), 0, nullptr, 0,
                        KEY_WRITE, nullptr, &handle, nullptr)
        != ERROR_SUCCESS)
        return false;
    const LONG result = RegSetValueExW(handle, reinterpret_cast<const wchar_t *>(name.utf16()), 0, REG_DWORD,
                                       reinterpret_cast<const BYTE *>(&value), sizeof value);
    RegCloseKey(handle);
    return result == ERROR_SUCCESS;
}

inline void ClearSettings()
{
    DeleteTree(HKEY_CURRENT_USER, SettingsKey);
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

// What the program did to PowerPoint: the shell launch and the automation
// calls, in order, without the starts and registrations that COM makes of
// the server by itself.
inline QStringList ProgramCalls(const QString &log)
{
    QStringList calls = Calls(log);
    calls.removeIf([](const QString &call) {
        return call == QLatin1String("register")
               || (call.startsWith(QLatin1String("launch ")) && call.endsWith(QLatin1String("/automation -Embedding")));
    });
    return calls;
}

} // namespace StandIns
