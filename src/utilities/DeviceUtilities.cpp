/*
 * Maps plain arguments to a proof kind, a message id or a yes/no, without touching a device or any
 * shared state.
 */
#include "utilities/DeviceUtilities.h"

#include <QStringList>

namespace mirvane {

ResetProof ResetRequirementProof(int selected, int current, bool level1, bool level2) {
  if (selected == 1 && !level1) return ResetProof::Refused718;
  if (selected == 2 && !level2) return ResetProof::Refused719;
  // The presence checks come first, so an absent level is refused even when it is already the
  // current setting.
  if (selected == current) return ResetProof::None;
  // With both levels present, leaving level 1 takes its own password, while leaving level 2
  // accepts either one.
  if (level1 && level2) {
    switch (current) {
      case 3: return selected == 1 ? ResetProof::Level1 : selected == 2 ? ResetProof::Either : ResetProof::None;
      case 1: return ResetProof::Level1;
      default: return ResetProof::Either;
    }
  }
  if (level1) {
    // Only level 1: leaving a level-1 requirement needs it; a level-2
    // requirement cannot be proved and is dropped freely.
    if (selected == 1) return ResetProof::Level1;
    return current == 1 ? ResetProof::Level1 : ResetProof::None;
  }
  if (level2) {
    if (selected == 2) return ResetProof::Level2;
    return current == 2 ? ResetProof::Level2 : ResetProof::None;
  }
  return ResetProof::None;
}

int ResetFirmwareRefusal(const QString& text) {
  if (text.isEmpty()) return 720;
  const QStringList parts = text.split(QLatin1Char('.'));
  // Text without exactly three parts is accepted: "1.20" returns 0, while "2.36.1" returns 721.
  if (parts.size() != 3) return 0;
  bool number = false;
  const int middle = parts[1].trimmed().toInt(&number);
  if (!number || middle < 37) return 721;
  return 0;
}

bool IsDisplayModel(int model) {
  switch (model) {
    case 0: case 1: case 4: case 6: case 8: case 9: case 10: case 11: return true;
    default: return false;
  }
}

bool DeviceFitsModelGroup(int deviceType, int deviceModelIndex) {
  // The range check must come first: IsDisplayModel is false for an unknown number, which would
  // then match the models without a display.
  if (deviceType < 0 || deviceType > 15 || deviceModelIndex < 0 || deviceModelIndex > 15) return false;
  return IsDisplayModel(deviceType) == IsDisplayModel(deviceModelIndex);
}

}  // namespace mirvane
