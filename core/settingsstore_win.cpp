// Windows: the settings are REG_SZ values of the registry key
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\Varnolt\Tamberlyn,
// the place for settings addressed by application name, section and key.
// They are read and written through the registry API itself, so a value is
// exactly the text that was typed, and a value another program wrote is read
// as that program wrote it (Qt's own encoding of texts starting with "@" does
// not apply). A value of another type is not one of ours: it reads as absent.

#include "core/applicationtitle.h"
#include "core/platform.h"
#include "core/systemerror_win.h"

#include <qt_windows.h>

#include <vector>

namespace {

QString SectionKey()
{
    return QStringLiteral("Software\\VB and VBA Program Settings\\%1\\%2").arg(OrganizationName, ProductName);
}

const wchar_t *Wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// What the system says about a registry error, as a sentence naming the key,
// without its full stop.
QString Problem(LONG code, const QString &doing)
{
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\") + SectionKey();
    if (code == ERROR_ACCESS_DENIED)
        return QStringLiteral("Access to the registry key %1 was denied").arg(key);
    QString reason = SystemErrorText(DWORD(code));
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    if (reason.isEmpty())
        reason = QStringLiteral("error %1").arg(code);
    return QStringLiteral("The registry key %1 could not be %2: %3").arg(key, doing, reason);
}

class RegistryLocation : public SettingsLocation
{
public:
    // Readable when the key opens, or is not there yet (nothing stored).
    QString status() const override
    {
        HKEY key = nullptr;
        const LONG opened = RegOpenKeyExW(HKEY_CURRENT_USER, Wide(SectionKey()), 0, KEY_QUERY_VALUE, &key);
        if (opened == ERROR_SUCCESS)
            RegCloseKey(key);
        if (opened == ERROR_SUCCESS || opened == ERROR_FILE_NOT_FOUND)
            return {};
        return Problem(opened, QStringLiteral("read"));
    }

    std::optional<Value> read(const QString &name) const override
    {
        const QString section = SectionKey();
        // REG_SZ only, not expanded: another type reads as absent.
        const DWORD flags = RRF_RT_REG_SZ | RRF_NOEXPAND;
        std::vector<wchar_t> buffer;
        for (;;) {
            DWORD bytes = 0;
            LONG result = RegGetValueW(HKEY_CURRENT_USER, Wide(section), Wide(name), flags, nullptr, nullptr, &bytes);
            if (result != ERROR_SUCCESS)
                return std::nullopt;
            buffer.assign(bytes / sizeof(wchar_t) + 1, L'\0');
            bytes = DWORD(buffer.size() * sizeof(wchar_t));
            result = RegGetValueW(HKEY_CURRENT_USER, Wide(section), Wide(name), flags, nullptr, buffer.data(), &bytes);
            // Rewritten in between with a longer text: ask again.
            if (result == ERROR_MORE_DATA)
                continue;
            if (result != ERROR_SUCCESS)
                return std::nullopt;
            // A REG_SZ ends at its first NUL.
            return Value{QString::fromWCharArray(buffer.data()), true};
        }
    }

    QString write(const QString &name, const QString &text) override
    {
        HKEY key = nullptr;
        const LONG created = RegCreateKeyExW(HKEY_CURRENT_USER, Wide(SectionKey()), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                             KEY_SET_VALUE, nullptr, &key, nullptr);
        if (created != ERROR_SUCCESS)
            return Problem(created, QStringLiteral("written"));
        // The text and its terminating NUL.
        const DWORD bytes = DWORD((text.size() + 1) * qsizetype(sizeof(wchar_t)));
        const LONG stored =
            RegSetValueExW(key, Wide(name), 0, REG_SZ, reinterpret_cast<const BYTE *>(text.utf16()), bytes);
        RegCloseKey(key);
        return stored == ERROR_SUCCESS ? QString() : Problem(stored, QStringLiteral("written"));
    }
};

} // namespace

std::unique_ptr<SettingsLocation> PlatformSettingsLocation()
{
    return std::make_unique<RegistryLocation>();
}
