#pragma once
// Decisions of the device utilities windows that need no window: the proof
// a change of the reset-function password requirement needs, the firmware
// version that offers it, which devices fit the program's model group, and
// which device types take a backlight mode.

#include <QString>

namespace mirvane {

// What a requirement change must be proved with.
enum class ResetProof {
  None,        // no question
  Level1,      // the level-1 password
  Level2,      // the level-2 password
  Either,      // the level-1 or the level-2 password
  Refused718,  // level 1 is not present in the device
  Refused719,  // level 2 is not present in the device
};

// `selected` and `current`: 1 level 1, 2 level 2, 3 no password. `level1`,
// `level2`: that password is enabled and not 0.
ResetProof ResetRequirementProof(int selected, int current, bool level1, bool level2);

// 0 when the reported firmware offers the reset-function password; 720 for no
// text; 721 for a version x.N.y with N below 37, or with N not a number.
int ResetFirmwareRefusal(const QString& firmwareText);

// Models with a display (and eight keys): 0, 1, 4, 6, 8, 9, 10, 11.
bool IsDisplayModel(int model);
// True when the connected device's type belongs to the same group (with or
// without display) as the program's model.
bool DeviceFitsModelGroup(int deviceType, int deviceModelIndex);
// Device types whose record carries a backlight mode that is written (0..11).
inline bool BacklightWritable(int deviceType) { return deviceType >= 0 && deviceType <= 11; }

}  // namespace mirvane
