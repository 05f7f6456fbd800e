/*
 * Wraps a ProgramModule with the link module's file name, places and entry point. Device and port
 * calls go through Api() first, so whichever comes first triggers the load, and a null from it
 * becomes a null device or an empty list.
 */
#include "platform/LinkModule.h"

namespace mirvane {

QString LinkModuleFailureText(const QString& detail) { return ModuleFailureText(QStringLiteral("communication"), detail); }

namespace {

// The entry must be cast back to its real signature before the call. Its result travels as void*,
// so Api() has to cast to exactly LinkModuleApi*, the type returned here.
const ModulePlace kLinkPlace{
    LinkModule::kFileName,
    MIRVANE_LINK_FROM_BIN,
    MIRVANE_LINK_BUILD_PATH,
    kLinkModuleEntry,
    [](QFunctionPointer entry) -> void* { return reinterpret_cast<LinkModuleEntry>(entry)(kLinkModuleAbi); },
    LinkModuleFailureText,
};

}  // namespace

// One instance serves the whole process, built on the first call rather than at program start.
LinkModule& LinkModule::Program() {
  // The places are taken on the first load, once the application exists.
  static LinkModule module;
  return module;
}

QStringList LinkModule::CandidatesFor(const QString& programDir) {
  return ProgramModule::CandidatesFor(kLinkPlace, programDir);
}

QStringList LinkModule::ProgramCandidates() { return ProgramModule::ProgramCandidates(kLinkPlace); }

LinkModule::LinkModule(QStringList candidates) : module_(kLinkPlace, std::move(candidates)) {}

LinkModule::LinkModule() : module_(kLinkPlace) {}

LinkModuleApi* LinkModule::Api() { return static_cast<LinkModuleApi*>(module_.Api()); }

// Shares its path with the device calls, so calling it beforehand is optional; it serves to learn
// early whether devices can be had.
bool LinkModule::Load() { return Api() != nullptr; }

QString LinkModule::ErrorText() { return module_.ErrorText(); }

QString LinkModule::LoadedPath() { return module_.LoadedPath(); }

std::unique_ptr<SerialDevice> LinkModule::NewSerialDevice(std::function<void()> readyRead) {
  LinkModuleApi* api = Api();
  // The callback is moved on only when there is a module to take it.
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
