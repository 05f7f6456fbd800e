#pragma once
// Device commands many features share (Run, Stop, Save), the gates a device
// operation passes before it changes anything (leaving Run mode, the device
// password, the expansion modules the program needs), and the output bytes a
// run with the device writes.
// The refusal of a program with errors is WarnIfProgramHasErrors of the
// compiler.

#include "comm/Modbus.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace mirvane {

// Hooks into windows these commands need.
struct DeviceCommandHooks {
  // Editing and undo/redo commands off (false) and on again (true); off also
  // disables Stop Simulation, and on leaves it disabled.
  std::function<void(bool enable)> EnableCommands;
  // The device password dialog: the number entered, nullopt when cancelled.
  std::function<std::optional<int>()> AskPassword;
};

// Item 9 := 1 (Run) / 3 (Stop, after the stop pause). The serial port is
// opened and closed around the request.
bool SendDeviceRun(DeviceLink& link, const DeviceCommandHooks& hooks = {});
bool SendDeviceStop(DeviceLink& link, const DeviceCommandHooks& hooks = {});
// Function 102: the device keeps its settings permanently.
bool SendSaveCommand(DeviceLink& link);

// Yes/No: the device leaves Run mode. True for Yes.
bool ConfirmLeaveRunMode(int languageOffset);

// True when no password is in force, or the number entered is the device's.
// The password is read into locals only, and never shown or logged.
bool CheckDevicePassword(DeviceLink& link, const DeviceCommandHooks& hooks);

// True when block 4 was read and every module the program uses (Ext A, B, C)
// is present in the device.
bool CheckExtensionModulesInDevice(DeviceLink& link, const std::array<int, 3>& extModuleSelected);

bool SendDeviceCommand08(DeviceLink& link);
bool CheckDeviceVersionAbove2(DeviceLink& link);

// The signal image a device run drives the device's outputs from.
class DeviceRunIo {
 public:
  virtual ~DeviceRunIo() = default;
  virtual int16_t Signal(int devId) const = 0;
};

// The two bytes of coils 0..15 for the outputs Q, U, V, W; a module's outputs
// only when it is selected.
std::array<uint8_t, 2> DeviceCoilBytes(const DeviceRunIo& io, const std::array<int, 3>& extModuleSelected);

}  // namespace mirvane
