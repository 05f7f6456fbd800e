/*
 * Reads and writes string values by section and key through a QSettings object opened anew for
 * each call. The redirection is looked up at every opening, so a changed override takes effect
 * with the next call.
 */
#include "platform/Registry.h"

#include <QSettings>

#include <memory>

namespace mirvane {
namespace {

QString g_registryFile;  // test redirection only

std::unique_ptr<QSettings> Open() {
  if (!g_registryFile.isEmpty()) return std::make_unique<QSettings>(g_registryFile, QSettings::IniFormat);
  return std::make_unique<QSettings>(QStringLiteral("Mirvane"), QStringLiteral("Mirvane"));
}

// QSettings treats the part before the slash as a group: "Startup" and "View" become
// "Startup/View".
QString Key(const QString& section, const QString& key) { return section + u'/' + key; }

}  // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
  return Open()->value(Key(section, key), defaultValue).toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
  auto s = Open();
  s->setValue(Key(section, key), value);
  // Writes the change out now, so the next call's own QSettings object reads it.
  s->sync();
}

void DeleteSetting(const QString& section, const QString& key) {
  auto s = Open();
  s->remove(Key(section, key));
  s->sync();
}

void SetRegistryFileOverride(const QString& iniPath) { g_registryFile = iniPath; }

}  // namespace mirvane
