#pragma once
// Checks made before the program writes to a device or changes a setting:
// the device's model against the program's (or the device's model adopted by
// an upload), its model family, its version code and information text, and
// the firmware-compatibility exchange.

#include "comm/Modbus.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace mirvane {

// The model check's side of the program: its model, and how the windows
// follow a model that was adopted.
struct ModelCheckTarget {
  int& DeviceModelIndex;
  std::function<void()> ApplyModelSelection;
};

// On the port the caller opened. True when the device's model equals the
// program's, or when AdoptDeviceModel was set and the device's model (0..15)
// became the program's. AdoptDeviceModel is cleared whatever happens.
bool CheckDeviceModel(DeviceLink& link, ModelCheckTarget target);
// True when the device's model family fits the program's model.
bool CheckDeviceModelGroup(DeviceLink& link, int deviceModelIndex);

// Item 1, byte 17 as two decimal digits; 0 when not read or not decimal.
uint8_t ReadDeviceVersionCode(DeviceLink& link);
// Item 1, bytes 6..14; empty when not read. Opens and closes the serial port.
QString ReadDeviceInfoText(DeviceLink& link);

// What the firmware check asks of the clock dialog (non-zero argument only).
struct FirmwareQuestions {
  std::function<bool()> ConfirmSavePermanently;  // Yes: the settings are saved permanently
  std::function<bool()> StopDeviceForSave;       // true when the device was stopped
};

enum FirmwareSupport : int {
  kFirmwareOk = 0,
  kFirmwareNoAnswer = 1,
  kFirmwareLevelOne = 2,
  kFirmwareNotSupported = 3,
};

// "The current software version does not support ..." with its second line.
QString FirmwareNotSupportedText();
// That text in an error box whose Help button opens the firmware topic.
inline constexpr int kFirmwareNotSupportedHelp = 15;
void ShowFirmwareNotSupported();

// The item-14 exchange; `argument` 0 for a program transfer, the device's
// version code for the daylight-saving dialog. Opens and closes the serial port.
int CheckFirmwareSupport(DeviceLink& link, uint8_t argument, const FirmwareQuestions& questions = {});

}  // namespace mirvane
