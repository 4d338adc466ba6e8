/*
 * Reads and writes string settings under a group named after the product, in the user's native
 * settings store. Each call opens a fresh store. A store that cannot be read or written throws
 * Failure, naming the file and the key.
 */
#include "app/settingsstore.h"

#include "app/applicationtitle.h"
#include "app/failure.h"

#include <QDir>
#include <QSettings>

#include <memory>

namespace SettingsStore {

namespace {

const QString Organization = QStringLiteral("Varnolt");

// The one place the store is opened.
std::unique_ptr<QSettings> openStore()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       Organization, ProductName);
}

// A format error is reported as a damaged file; any other failed status is reported as denied
// access.
QString describe(const QSettings &settings, const QString &what)
{
    const QString file = QDir::toNativeSeparators(settings.fileName());
    if (settings.status() == QSettings::FormatError)
        return QStringLiteral("The settings file %1 is damaged; could not %2.").arg(file, what);
    return QStringLiteral("Access to the settings file %1 was denied; could not %2.").arg(file, what);
}

} // namespace

QString GetSetting(const QString &key, const QString &defaultValue)
{
    const std::unique_ptr<QSettings> store = openStore();
    QSettings &settings = *store;
    if (settings.status() != QSettings::NoError)
        throw Failure(describe(settings, QStringLiteral("read \"%1\"").arg(key)));
    settings.beginGroup(ProductName);
    const QVariant value = settings.value(key);
    // A key that was never stored gives the default; a stored value comes back as a string.
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

void SaveSetting(const QString &key, const QString &value)
{
    const std::unique_ptr<QSettings> store = openStore();
    QSettings &settings = *store;
    if (settings.status() != QSettings::NoError)
        throw Failure(describe(settings, QStringLiteral("store \"%1\"").arg(key)));
    settings.beginGroup(ProductName);
    settings.setValue(key, value);
    settings.endGroup();
    // Writing now makes the status below reflect this write, so a failed write throws here and not
    // later.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw Failure(describe(settings, QStringLiteral("store \"%1\"").arg(key)));
}

} // namespace SettingsStore
