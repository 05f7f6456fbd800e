#pragma once
// The element states of a run, indexed by Dev ID (model/DevIds.h). An on
// entry holds 1 for on and 0 for off; its inverted entry holds the opposite.

#include "model/DevIds.h"

#include <array>
#include <cstdint>

namespace mirvane {

struct SignalImage {
  std::array<int16_t, kSignalImageSize> entries{};

  int16_t& operator[](int devId) { return entries[static_cast<size_t>(devId)]; }
  int16_t operator[](int devId) const { return entries[static_cast<size_t>(devId)]; }

  // Sets element `n` of the block starting at `onBase` (whose inverted block
  // starts at `ncBase`): the on entry to 1/0, the inverted entry to the opposite.
  void SetPair(int onBase, int ncBase, int n, bool on) {
    entries[static_cast<size_t>(onBase + n)] = on ? 1 : 0;
    entries[static_cast<size_t>(ncBase + n)] = on ? 0 : 1;
  }
  void Clear() { entries.fill(0); }
};

}  // namespace mirvane
