#pragma once
// The registry stand-in: per-user values of the application "Mirvane" in
// sections such as "Settings" (main window position) and "Startup" (view mode).

#include <QString>

namespace mirvane {

// The stored value, or `defaultValue` when there is none.
QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = QString());
void SaveSetting(const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& section, const QString& key);

// Tests keep their values in a file of their own; empty: the user's store.
void SetRegistryFileOverride(const QString& iniPath);

}  // namespace mirvane
