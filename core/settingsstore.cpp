#include "core/settingsstore.h"

#include "core/applicationtitle.h"
#include "core/failure.h"
#include "core/platform.h"

#include <QDir>
#include <QSettings>

#include <memory>

namespace SettingsStore {

namespace {

QString describe(const QSettings &settings, const QString &what)
{
    const QString file = QDir::toNativeSeparators(settings.fileName());
    if (settings.status() == QSettings::FormatError)
        return QStringLiteral("The settings file %1 is damaged; could not %2.").arg(file, what);
    return QStringLiteral("Access to the settings file %1 was denied; could not %2.").arg(file, what);
}

} // namespace

QString GetSetting(const SettingsLocation &location, const QString &key, const QString &defaultValue)
{
    const std::unique_ptr<QSettings> store = location.open();
    QSettings &settings = *store;
    if (settings.status() != QSettings::NoError)
        throw Failure(describe(settings, QStringLiteral("read \"%1\"").arg(key)));
    settings.beginGroup(ProductName);
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

void SaveSetting(const SettingsLocation &location, const QString &key, const QString &value)
{
    const std::unique_ptr<QSettings> store = location.open();
    QSettings &settings = *store;
    if (settings.status() != QSettings::NoError)
        throw Failure(describe(settings, QStringLiteral("store \"%1\"").arg(key)));
    settings.beginGroup(ProductName);
    settings.setValue(key, value);
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw Failure(describe(settings, QStringLiteral("store \"%1\"").arg(key)));
}

} // namespace SettingsStore
