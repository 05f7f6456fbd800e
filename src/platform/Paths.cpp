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
#ifndef MIRVANE_BUILD_DATA_FROM_BIN
#define MIRVANE_BUILD_DATA_FROM_BIN "share/mirvane"
#endif

QString ApplicationFolderFor(const QString& binaryFolder) {
  // An installed program keeps its data under <prefix>/share/mirvane; the
  // build tree copies it under the binary's folder in the same folders.
  for (const char* relative : {MIRVANE_DATA_FROM_BIN, MIRVANE_BUILD_DATA_FROM_BIN}) {
    const QDir data(QDir(binaryFolder).filePath(QString::fromUtf8(relative)));
    if (data.exists()) return QDir::cleanPath(data.absolutePath());
  }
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
