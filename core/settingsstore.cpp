/*
 * Reads and writes the program's text settings through a SettingsLocation and turns any problem
 * the location reports into a Failure whose message names the key and whether it was being read or
 * stored. GetSetting checks the location's status before reading, while HoldsText reads directly
 * and answers false on any doubt.
 */
#include "core/settingsstore.h"

#include "core/failure.h"
#include "core/platform.h"

namespace SettingsStore {

namespace {

// The location's problem sentence comes first, then the action, so "read \"Output Folder\"" ends a
// message as "...; could not read \"Output Folder\"."
[[noreturn]] void Fail(const QString &problem, const QString &what)
{
    throw Failure(QStringLiteral("%1; could not %2.").arg(problem, what));
}

} // namespace

QString GetSetting(const SettingsLocation &location, const QString &key, const QString &defaultValue)
{
    const QString problem = location.status();
    if (!problem.isEmpty())
        Fail(problem, QStringLiteral("read \"%1\"").arg(key));
    const std::optional<SettingsLocation::Value> value = location.read(key);
    return value ? value->text : defaultValue;
}

void SaveSetting(SettingsLocation &location, const QString &key, const QString &value)
{
    const QString problem = location.write(key, value);
    if (!problem.isEmpty())
        Fail(problem, QStringLiteral("store \"%1\"").arg(key));
}

bool HoldsText(const SettingsLocation &location, const QString &key, const QString &text)
{
    const std::optional<SettingsLocation::Value> value = location.read(key);
    return value && value->storedAsText && value->text == text;
}

} // namespace SettingsStore
