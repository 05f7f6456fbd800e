#pragma once
// Device commands many features share (Run, Stop, Save), the gates a device
// operation passes before it changes anything (leaving Run mode, the device
// password, the expansion modules the program needs), and the exchanges of
// every scan of a run with the device (inputs and keys in, outputs out).
// The refusal of a program with errors is WarnIfProgramHasErrors of the
// compiler.

#include "blocks/AnalogScaling.h"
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

// What a run with the device reads and drives: its signal image and the
// windows that show the device's inputs.
class DeviceRunIo {
 public:
  virtual ~DeviceRunIo() = default;
  virtual int16_t Signal(int devId) const = 0;
  virtual void SetSignal(int devId, int16_t value) = 0;
  virtual void SetInputCheck(int box, bool on) { (void)box, (void)on; }
  virtual bool DeviceScreenVisible() const { return false; }
  virtual void ZKeyDown(int key) { (void)key; }
  virtual void ZKeyUp(int key) { (void)key; }
  virtual void SetAnalogSlider(int channel, int value) { (void)channel, (void)value; }
};

inline constexpr int kAnalogSliderMax = 1000;

// Inputs 0..39 (function 2) into the signal image and the input check boxes;
// the key byte to the device screen while it is shown.
bool MonitorDigitalStates(DeviceLink& link, DeviceRunIo& io);
// The eight analog values onto the sliders (at most their maximum).
bool MonitorAnalogValues(DeviceLink& link, const ScalingRows& scaling, DeviceRunIo& io);
// Outputs Q, U, V, W as coils 0..15; a module's outputs only when it is selected.
bool ForceDeviceCoils(DeviceLink& link, const DeviceRunIo& io, const std::array<int, 3>& extModuleSelected);
// The two coil bytes ForceDeviceCoils writes.
std::array<uint8_t, 2> DeviceCoilBytes(const DeviceRunIo& io, const std::array<int, 3>& extModuleSelected);

}  // namespace mirvane
