#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace mirvane {
namespace {

// Test redirection of the folders only; nothing else lives here.
QString g_appDataOverride;
QString g_appFolderOverride;

}  // namespace

QString AppDataFolder() {
  if (!g_appDataOverride.isEmpty()) return g_appDataOverride;
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

void SetAppDataFolderOverride(const QString& folder) { g_appDataOverride = folder; }

QString SettingsFilePath() { return AppDataFolder() + QStringLiteral("/Pellitor/Sandrel/Only Ostrevin/Config.ini"); }

#ifndef MIRVANE_DATA_FROM_BIN
#define MIRVANE_DATA_FROM_BIN "../share/mirvane"
#endif

QString ApplicationFolderFor(const QString& binaryFolder) {
  // An installed program keeps its data under <prefix>/share/mirvane; in the
  // build tree the data is copied beside the binary.
  const QDir installed(QDir(binaryFolder).filePath(QStringLiteral(MIRVANE_DATA_FROM_BIN)));
  if (installed.exists()) return QDir::cleanPath(installed.absolutePath());
  return binaryFolder;
}

QString ApplicationFolder() {
  if (!g_appFolderOverride.isEmpty()) return g_appFolderOverride;
  return ApplicationFolderFor(QCoreApplication::applicationDirPath());
}

void SetApplicationFolderOverride(const QString& folder) { g_appFolderOverride = folder; }

QString WritableAppFolder() {
  const QString folder = AppDataFolder() + QStringLiteral("/Mirvane/Application");
  QDir().mkpath(folder);
  return folder;
}

}  // namespace mirvane
