/*
 * Each call opens a fresh QSettings, checks its status and then works inside the group named after
 * the product. Problem turns that status into the sentence status() and write return, empty when
 * there is no error.
 */
#include "core/qtsettingslocation.h"

#include "core/applicationtitle.h"

#include <QDir>
#include <QSettings>

namespace {

QString Problem(const QSettings &settings)
{
    const QString file = QDir::toNativeSeparators(settings.fileName());
    switch (settings.status()) {
    case QSettings::NoError:
        return {};
    case QSettings::FormatError:
        return QStringLiteral("The settings file %1 is damaged").arg(file);
    case QSettings::AccessError:
        // AccessError falls through to the access-denied text after the switch.
        break;
    }
    return QStringLiteral("Access to the settings file %1 was denied").arg(file);
}

} // namespace

QString QtSettingsLocation::status() const
{
    return Problem(*open());
}

std::optional<SettingsLocation::Value> QtSettingsLocation::read(const QString &key) const
{
    const std::unique_ptr<QSettings> settings = open();
    if (settings->status() != QSettings::NoError)
        return std::nullopt;
    settings->beginGroup(ProductName);
    const QVariant value = settings->value(key);
    if (!value.isValid())
        return std::nullopt;
    // storedAsText is true only when QSettings hands back a QString; other types still reach the
    // caller as text through toString.
    return Value{value.toString(), value.typeId() == QMetaType::QString};
}

QString QtSettingsLocation::write(const QString &key, const QString &text)
{
    const std::unique_ptr<QSettings> settings = open();
    if (settings->status() != QSettings::NoError)
        return Problem(*settings);
    settings->beginGroup(ProductName);
    settings->setValue(key, text);
    settings->endGroup();
    // Writes the change out now, so the status read next shows whether the store took it.
    settings->sync();
    return Problem(*settings);
}
