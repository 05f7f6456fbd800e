#pragma once
// Finds and loads the link module (libmirvane_link.so) on its first use and
// hands out its devices. A module that cannot be loaded leaves the link
// without devices and a text saying why; the rest of the program runs on.

#include "platform/LinkDevices.h"
#include "platform/ProgramModule.h"

namespace mirvane {

// The text shown where the link is used when its module cannot be loaded;
// `detail` says why.
QString LinkModuleFailureText(const QString& detail);

class LinkModule {
 public:
  static constexpr char kFileName[] = "libmirvane_link.so";

  // The program's module, from the first of ProgramCandidates() that exists.
  static LinkModule& Program();
  // Where a program in `programDir` looks, in this order (ProgramModule).
  static QStringList CandidatesFor(const QString& programDir);
  // CandidatesFor the running program's folder.
  static QStringList ProgramCandidates();

  // A module from the first of `candidates` (absolute paths) that loads,
  // loaded on the first call that needs it.
  explicit LinkModule(QStringList candidates);
  LinkModule(const LinkModule&) = delete;
  LinkModule& operator=(const LinkModule&) = delete;

  // False when the module cannot be loaded; only the first call tries.
  bool Load();
  // After a failed Load, the text for the user; empty otherwise.
  QString ErrorText();
  // The file loaded; empty before or without a load.
  QString LoadedPath();

  // Null when the module cannot be loaded.
  std::unique_ptr<SerialDevice> NewSerialDevice(std::function<void()> readyRead);
  std::unique_ptr<TcpDevice> NewTcpDevice(TcpDevice::Events events);
  // The system's serial devices; none when the module cannot be loaded.
  std::vector<SystemSerialPort> SerialPorts();

 private:
  LinkModuleApi* Api();

  LinkModule();  // the program's own

  ProgramModule module_;
};

}  // namespace mirvane
