#include "platform/LinkModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutexLocker>

namespace mirvane {

QString LinkModuleFailureText(const QString& detail) {
  QString why = detail.trimmed();
  if (why.isEmpty()) why = QStringLiteral("unknown error");
  if (!why.endsWith(QLatin1Char('.'))) why += QLatin1Char('.');
  return QStringLiteral("The communication module could not be loaded: %1\r\nReinstall the program to restore it.")
      .arg(why);
}

LinkModule& LinkModule::Program() {
  // The places are taken on the first load, once the application exists.
  static LinkModule module{ProgramPlaces{}};
  return module;
}

QStringList LinkModule::CandidatesFor(const QString& programDir) {
  const QString bin = QDir::cleanPath(programDir);
  QStringList paths{QDir(bin).filePath(QLatin1String(kFileName)),
                    QDir::cleanPath(bin + QStringLiteral("/" MIRVANE_LINK_FROM_BIN "/") + QLatin1String(kFileName))};
  const QString built = QStringLiteral(MIRVANE_LINK_BUILD_PATH);
  const QString buildTree = QFileInfo(built).absolutePath();
  const QString realTree = QFileInfo(buildTree).canonicalFilePath();
  const auto inside = [&bin](const QString& tree) {
    return !tree.isEmpty() && (bin == tree || bin.startsWith(tree + QLatin1Char('/')));
  };
  if (inside(buildTree) || inside(realTree)) paths << built;
  paths.removeDuplicates();
  return paths;
}

QStringList LinkModule::ProgramCandidates() {
  // Without an application the program's folder is unknown, and so is the module.
  if (!QCoreApplication::instance()) return {};
  return CandidatesFor(QCoreApplication::applicationDirPath());
}

LinkModule::LinkModule(QStringList candidates) : candidates_(std::move(candidates)) {}

LinkModule::LinkModule(ProgramPlaces) : program_(true) {}

LinkModuleApi* LinkModule::Api() {
  QMutexLocker lock(&mutex_);
  if (tried_) return api_;
  tried_ = true;
  const QStringList candidates = program_ ? ProgramCandidates() : candidates_;
  QString firstFailure;
  for (const QString& path : candidates) {
    if (!QFileInfo::exists(path)) continue;
    // Never unloaded: the devices it made may live until the program ends.
    auto* library = new QLibrary(path);
    if (!library->load()) {
      if (firstFailure.isEmpty()) firstFailure = library->errorString();
      delete library;
      continue;
    }
    const auto entry = reinterpret_cast<LinkModuleEntry>(library->resolve(kLinkModuleEntry));
    LinkModuleApi* api = entry ? entry(kLinkModuleAbi) : nullptr;
    if (!api) {
      if (firstFailure.isEmpty()) firstFailure = QStringLiteral("%1 belongs to another version of the program").arg(path);
      library->unload();
      delete library;
      continue;
    }
    api_ = api;
    path_ = path;
    return api_;
  }
  if (firstFailure.isEmpty()) {
    QStringList folders;
    for (const QString& path : candidates) folders << QFileInfo(path).absolutePath();
    folders.removeDuplicates();
    firstFailure = folders.isEmpty() ? QStringLiteral("%1 was not found").arg(QLatin1String(kFileName))
                                     : QStringLiteral("%1 was not found in %2")
                                           .arg(QLatin1String(kFileName), folders.join(QStringLiteral(", ")));
  }
  error_ = LinkModuleFailureText(firstFailure);
  return nullptr;
}

bool LinkModule::Load() { return Api() != nullptr; }

QString LinkModule::ErrorText() {
  Api();
  QMutexLocker lock(&mutex_);
  return error_;
}

QString LinkModule::LoadedPath() {
  QMutexLocker lock(&mutex_);
  return path_;
}

std::unique_ptr<SerialDevice> LinkModule::NewSerialDevice(std::function<void()> readyRead) {
  LinkModuleApi* api = Api();
  return api ? api->NewSerialDevice(std::move(readyRead)) : nullptr;
}

std::unique_ptr<TcpDevice> LinkModule::NewTcpDevice(TcpDevice::Events events) {
  LinkModuleApi* api = Api();
  return api ? api->NewTcpDevice(std::move(events)) : nullptr;
}

std::vector<SystemSerialPort> LinkModule::SerialPorts() {
  LinkModuleApi* api = Api();
  return api ? api->SerialPorts() : std::vector<SystemSerialPort>{};
}

}  // namespace mirvane
