/*
 * Sends short commands to the device and answers yes or no to the checks made before a device is
 * changed. Run, Stop and Save share one pattern: open the port when the link is serial, clear a
 * stop request left from before, exchange, close. The password and module checks read the
 * configuration record through BlockTransfer and pick their values from it by model code, and a
 * failed read counts as a refusal. DeviceCoilBytes sends nothing; it packs output signals into two
 * bytes.
 */
#include "comm/DeviceCommands.h"

#include "comm/BlockTransfer.h"
#include "comm/DeviceIdentity.h"
#include "comm/DeviceRequests.h"
#include "comm/MonitorRequests.h"
#include "comm/RequestHelpers.h"
#include "model/Language.h"
#include "platform/Prompts.h"

#include <QThread>

#include <algorithm>

namespace mirvane {
using namespace requests;
namespace {

// First signal number of each output group; the groups lie 8 apart, but DeviceCoilBytes takes the
// first four of each, 176 to 179 for Q.
constexpr int kOutputQ = 176, kOutputU = 184, kOutputV = 192, kOutputW = 200;

bool RunStop(DeviceLink& link, const DeviceCommandHooks& hooks, uint8_t value) {
  if (hooks.EnableCommands) hooks.EnableCommands(false);
  link.StopRequest = false;
  bool ok = false;
  if (!Serial(link) || OpenCommPort(link)) {
    // The pause blocks the calling thread with the port already open, and only Stop has it.
    if (value == 3) QThread::msleep(static_cast<unsigned long>(Timing().StopPauseMs));
    ok = SetDeviceRunStop(link, value);
  }
  if (Serial(link)) CloseCommPort(link);
  if (hooks.EnableCommands) hooks.EnableCommands(true);
  return ok;
}

}  // namespace

bool SendDeviceRun(DeviceLink& link, const DeviceCommandHooks& hooks) { return RunStop(link, hooks, 1); }
bool SendDeviceStop(DeviceLink& link, const DeviceCommandHooks& hooks) { return RunStop(link, hooks, 3); }

bool SendSaveCommand(DeviceLink& link) {
  QByteArray q(4, '\0');
  q[0] = static_cast<char>(link.settings.ModbusId);
  q[1] = static_cast<char>(kFnSave);
  bool ok = false;
  if (!Serial(link) || OpenCommPort(link)) {
    link.StopRequest = false;
    QByteArray reply;
    ok = ExecuteTransaction(link, q, reply, Gap());
  }
  if (Serial(link)) CloseCommPort(link);
  return ok;
}

bool ConfirmLeaveRunMode(int languageOffset) {
  const QString text = ResText(4279, languageOffset) + QStringLiteral("\r\n") + ResText(4282, languageOffset);
  return AppPrompts().Message(text, PromptIcon::Question, PromptButtons::YesNo, kProductTitle) == PromptAnswer::Yes;
}

bool CheckDevicePassword(DeviceLink& link, const DeviceCommandHooks& hooks) {
  const int code = ReadDeviceModelCode(link);
  if (code == kModelCodeUnknown) return false;
  ConfigRecord8 r8{};
  ConfigRecord11 r11{};
  if (!DeviceTransfer(link, r8, true, r11)) return false;
  const uint8_t* record = ConfigRecordFor(r8, r11, code);
  // `record` points into r8 or r11, so both values must be taken before the arrays are zeroed
  // below.
  const bool set = ConfigPasswordSet(record);
  const uint16_t password = ConfigPassword(record);
  r8.fill(0);
  r11.fill(0);
  if (!set) return true;
  // Without a dialog hook a set password is treated as cancelled, which refuses.
  const std::optional<int> entered = hooks.AskPassword ? hooks.AskPassword() : std::nullopt;
  if (!entered) return false;
  if (*entered == password) return true;
  AppPrompts().Message(ResText(4256, link.settings.LanguageOffset), PromptIcon::Warning, PromptButtons::Ok,
                       kProductTitle);
  return false;
}

bool CheckExtensionModulesInDevice(DeviceLink& link, const std::array<int, 3>& extModuleSelected) {
  if (Serial(link) && !OpenCommPort(link)) return false;
  const int code = ReadDeviceModelCode(link);
  if (code == kModelCodeUnknown) return false;
  ConfigRecord8 r8{};
  ConfigRecord11 r11{};
  if (!ReadConfigBlock(link, r8, r11)) {
    if (Serial(link)) CloseCommPort(link);
    return false;
  }
  const uint8_t mask = ConfigRecordFor(r8, r11, code)[4];
  QString message;
  static const char* kNames[3] = {"A", "B", "C"};
  // Bit i of the mask stands for module i. With A and C selected and a mask of 1, A passes and C
  // is named; when several are missing, the last one replaces the others in the message.
  for (int i = 0; i < 3; ++i) {
    if (extModuleSelected[static_cast<size_t>(i)] != 0 && (mask & (1 << i)) == 0)
      message = QStringLiteral("Extension module %1 is not selected in device.").arg(QLatin1String(kNames[i]));
  }
  if (Serial(link)) CloseCommPort(link);
  if (message.isEmpty()) return true;
  Warn(message);
  return false;
}

bool SendDeviceCommand08(DeviceLink& link) {
  if (Serial(link) && !OpenCommPort(link)) return false;
  const bool ok = SendMonitorStartCommand(link);
  if (Serial(link)) CloseCommPort(link);
  return ok;
}

bool CheckDeviceVersionAbove2(DeviceLink& link) {
  if (Serial(link) && !OpenCommPort(link)) return false;
  const uint8_t version = ReadDeviceVersionCode(link);
  if (Serial(link)) CloseCommPort(link);
  // A failed read gives version 0, so it answers false just as an old version does.
  return version > 2;
}

std::array<uint8_t, 2> DeviceCoilBytes(const DeviceRunIo& io, const std::array<int, 3>& extModuleSelected) {
  auto nibble = [&](int base, bool selected) {
    uint8_t v = 0;
    if (!selected) return v;
    for (int k = 0; k < 4; ++k)
      if (io.Signal(base + k) == 1) v |= static_cast<uint8_t>(1 << k);
    return v;
  };
  const uint8_t q = nibble(kOutputQ, true);
  const uint8_t u = nibble(kOutputU, extModuleSelected[0] != 0);
  const uint8_t v = nibble(kOutputV, extModuleSelected[1] != 0);
  const uint8_t w = nibble(kOutputW, extModuleSelected[2] != 0);
  // Signals 176, 178 and 185 at 1 give q = 5 and u = 2, so the first byte is 0x25: Q in the low
  // half, U in the high half.
  return {static_cast<uint8_t>(q | (u << 4)), static_cast<uint8_t>(v | (w << 4))};
}

}  // namespace mirvane
