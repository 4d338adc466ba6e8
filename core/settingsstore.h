#pragma once

#include <QString>

class SettingsLocation;

// The two values the program remembers per user, both texts, under the
// organization "Varnolt", group "Tamberlyn".
namespace SettingsStore {

inline const QString OutputFolderKey = QStringLiteral("Output Folder");
inline const QString LastFolderKey = QStringLiteral("LastFolderDot");

// The stored text, or `defaultValue` when the key is absent (a stored empty
// text is returned as it is). Throws Failure when the store cannot be read.
QString GetSetting(const SettingsLocation &location, const QString &key, const QString &defaultValue);

// Stores the text, replacing any earlier value. Throws Failure when the store
// cannot be written.
void SaveSetting(const SettingsLocation &location, const QString &key, const QString &value);

} // namespace SettingsStore
