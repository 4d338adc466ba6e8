// Windows: the settings are values in the registry, under
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\Varnolt, the place
// for settings addressed by application name, section and key; the section is
// "Tamberlyn". Texts are stored as REG_SZ values.

#include "core/qtsettingslocation.h"

#include <QSettings>

namespace {

class RegistryLocation : public QtSettingsLocation
{
protected:
    std::unique_ptr<QSettings> open() const override
    {
        return std::make_unique<QSettings>(
            QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Varnolt"),
            QSettings::NativeFormat);
    }
};

} // namespace

std::unique_ptr<SettingsLocation> PlatformSettingsLocation()
{
    return std::make_unique<RegistryLocation>();
}
