/*
 * Finds a shared library among a list of candidate paths, loads it at the first Api() call and
 * keeps the outcome, success or failure, for the life of the object. Api() walks the candidates
 * and stores either the interface pointer and path or a failure text. ErrorText() starts that load
 * itself if need be, while LoadedPath() only reports. One mutex guards the stored outcome, so
 * threads may race for the first call.
 */
#include "platform/ProgramModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutexLocker>

namespace mirvane {

QString ModuleFailureText(const QString& what, const QString& detail) {
  QString why = detail.trimmed();
  if (why.isEmpty()) why = QStringLiteral("unknown error");
  if (!why.endsWith(QLatin1Char('.'))) why += QLatin1Char('.');
  return QStringLiteral("The %1 module could not be loaded: %2\r\nReinstall the program to restore it.").arg(what, why);
}

// With programDir "/opt/m/bin", fromBin "../lib/m" and file name "m.so", this gives
// "/opt/m/bin/m.so", then "/opt/m/lib/m/m.so".
QStringList ProgramModule::CandidatesFor(const ModulePlace& place, const QString& programDir) {
  const QString bin = QDir::cleanPath(programDir);
  const QString name = QLatin1String(place.fileName);
  QStringList paths{QDir(bin).filePath(name),
                    QDir::cleanPath(bin + QLatin1Char('/') + QLatin1String(place.fromBin) + QLatin1Char('/') + name)};
  const QString built = QString::fromUtf8(place.buildPath);
  const QString buildTree = QFileInfo(built).absolutePath();
  // The binary's path may have its symbolic links resolved while buildPath has not, so both forms
  // are compared. This one is empty when the folder does not exist, which inside() rejects.
  const QString realTree = QFileInfo(buildTree).canonicalFilePath();
  const auto inside = [&bin](const QString& tree) {
    // The added slash keeps "/b/tree2" from counting as inside "/b/tree".
    return !tree.isEmpty() && (bin == tree || bin.startsWith(tree + QLatin1Char('/')));
  };
  if (inside(buildTree) || inside(realTree)) paths << built;
  paths.removeDuplicates();
  return paths;
}

QStringList ProgramModule::ProgramCandidates(const ModulePlace& place) {
  // Without an application the program's folder is unknown, and so is the module.
  if (!QCoreApplication::instance()) return {};
  return CandidatesFor(place, QCoreApplication::applicationDirPath());
}

ProgramModule::ProgramModule(const ModulePlace& place, QStringList candidates)
    : place_(place), candidates_(std::move(candidates)) {}

ProgramModule::ProgramModule(const ModulePlace& place) : place_(place), program_(true) {}

void* ProgramModule::Api() {
  QMutexLocker lock(&mutex_);
  // A failure is remembered too: later calls return null without looking at the disk again.
  if (tried_) return api_;
  tried_ = true;
  const QStringList candidates = program_ ? ProgramCandidates(place_) : candidates_;
  QString firstFailure;
  for (const QString& path : candidates) {
    if (!QFileInfo::exists(path)) continue;
    // Never unloaded: what it made may live until the program ends.
    auto* library = new QLibrary(path);
    if (!library->load()) {
      // The first failure is kept, since it concerns the preferred candidate among the files
      // present.
      if (firstFailure.isEmpty()) firstFailure = library->errorString();
      delete library;
      continue;
    }
    const QFunctionPointer entry = library->resolve(place_.entryName);
    void* api = entry ? place_.open(entry) : nullptr;
    if (!api) {
      if (firstFailure.isEmpty()) firstFailure = QStringLiteral("%1 belongs to another version of the program").arg(path);
      // Deleting a QLibrary does not unload its library, so a rejected module is unloaded
      // explicitly.
      library->unload();
      delete library;
      continue;
    }
    api_ = api;
    path_ = path;
    return api_;
  }
  if (firstFailure.isEmpty()) {
    const QString name = QLatin1String(place_.fileName);
    QStringList folders;
    // Without candidates, as when no application exists, the list stays empty and the text names
    // no folder.
    for (const QString& path : candidates) folders << QFileInfo(path).absolutePath();
    folders.removeDuplicates();
    firstFailure = folders.isEmpty() ? QStringLiteral("%1 was not found").arg(name)
                                     : QStringLiteral("%1 was not found in %2").arg(name, folders.join(QStringLiteral(", ")));
  }
  error_ = place_.failureText(firstFailure);
  return nullptr;
}

QString ProgramModule::ErrorText() {
  // Api() takes the mutex itself and QMutex is not recursive, so the lock below must come after
  // it.
  Api();
  QMutexLocker lock(&mutex_);
  return error_;
}

QString ProgramModule::LoadedPath() {
  QMutexLocker lock(&mutex_);
  return path_;
}

}  // namespace mirvane
