#pragma once
// What the element cells and the coil mode cell of a ladder line may hold.
// No editing puts anything else there, but a damaged file or a device byte
// outside the device's tables can; such a value names nothing, and a reader
// that took it for some element (the run reads an unknown contact as I1)
// would run another program than the one shown.

#include "model/ProgramData.h"

#include <cstddef>  // before DevIds.h, which uses size_t without it

#include "model/DevIds.h"

namespace mirvane {

// A contact's element cell: an element code of either sense, the empty cell or a wire.
constexpr bool IsContactCellCode(int value) {
  return value == kCellEmpty || value == kCellWire || SignalBlockOfCode(value) != nullptr;
}

// The coil's element cell: an element code, or the empty cell of a line without a coil.
constexpr bool IsCoilCellCode(int value) { return value == kCellEmpty || SignalBlockOfCode(value) != nullptr; }

// The coil mode cell: one of the coil modes, or the empty cell of a line without a coil.
constexpr bool IsCoilFunctionCode(int value) {
  switch (value) {
    case kCellEmpty:
    case CoilContactor:
    case CoilImpulse:
    case CoilImpulseRetentive:
    case CoilSet:
    case CoilSetRetentive:
    case CoilReset:
    case CoilResetRetentive:
    case CoilTrigger:
    case CoilCount:
    case CoilDirection:
    case CoilEnable:
    case CoilResetAll:
      return true;
    default:
      return false;
  }
}

}  // namespace mirvane
