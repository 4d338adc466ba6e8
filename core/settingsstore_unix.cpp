// Linux: the settings are a configuration file of the XDG configuration
// folder, ~/.config/Varnolt/Tamberlyn.conf (or under $XDG_CONFIG_HOME).

#include "core/qtsettingslocation.h"

#include <QSettings>

namespace {

class ConfigFileLocation : public QtSettingsLocation
{
protected:
    // Named after the organization and application that main() gives
    // QCoreApplication.
    std::unique_ptr<QSettings> open() const override { return std::make_unique<QSettings>(); }
};

} // namespace

std::unique_ptr<SettingsLocation> PlatformSettingsLocation()
{
    return std::make_unique<ConfigFileLocation>();
}
