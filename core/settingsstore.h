#pragma once

#include <QString>

class SettingsLocation;

// The two values the program remembers per user, both texts, in the section
// "Tamberlyn" of organization "Varnolt". Every read and write of them goes
// through here; where they are kept is the platform's SettingsLocation.
namespace SettingsStore {

inline const QString OutputFolderKey = QStringLiteral("Output Folder");
inline const QString LastFolderKey = QStringLiteral("LastFolderDot");

// The stored text, or `defaultValue` when the key is absent (a stored empty
// text is returned as it is). Throws Failure when the store cannot be read.
QString GetSetting(const SettingsLocation &location, const QString &key, const QString &defaultValue);

// Stores the text, replacing any earlier value. Throws Failure when the store
// cannot be written.
void SaveSetting(SettingsLocation &location, const QString &key, const QString &value);

// True when the store holds exactly `text` under `key`, as a text: storing it
// again would change nothing. Any doubt (a store that cannot be read, a value
// kept in another form) answers false. Never throws.
bool HoldsText(const SettingsLocation &location, const QString &key, const QString &text);

} // namespace SettingsStore
