#pragma once
// Where the program's files live on this machine.

#include <QString>

namespace mirvane {

// The user's application-data folder (the generic data location); tests redirect it.
QString AppDataFolder();
void SetAppDataFolderOverride(const QString& folder);  // empty: back to the system's

// The settings file under the application-data folder.
QString SettingsFilePath();

// Read-only data (help pages, print font ...): under <prefix>/share/mirvane
// when installed, under share/mirvane of the binary's folder in the build
// tree, else beside the binary.
QString ApplicationFolder();
QString ApplicationFolderFor(const QString& binaryFolder);
void SetApplicationFolderOverride(const QString& folder);  // empty: the binary's folder

// Per-user writable folder for the files that belong "in the application
// folder" but are written by the program (def.txt, x.txt, LAD.LAD, QOVX.bin).
// Created on first use.
QString WritableAppFolder();

}  // namespace mirvane
