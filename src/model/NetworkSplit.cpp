/*
 * Walks the ladder once from the top, opening a network at a used line without an up arm and
 * closing it at the next used line without a down arm, which may be the same one.
 */
#include "model/NetworkSplit.h"

namespace mirvane {
namespace {

// The arms are bits on top of 128: 138 holds up and down (2 + 8).
bool AnyLinkArm(const ProgramData& p, int line, int arm) {
  for (int k = 0; k < 3; ++k) {
    const int16_t v = p.Cell(line, LinkColumn(k));
    if (v != kCellEmpty && (v & arm) != 0) return true;
  }
  return false;
}

}  // namespace

bool FindNumBlocksUsed(const ProgramData& p, CompiledNetwork& net) {
  net.NetworkCount = 0;
  bool open = false;
  for (int line = 0; line < kLadderLines; ++line) {
    bool empty = true;
    for (int c = 0; c < kCellsPerLine && empty; ++c) empty = p.Cell(line, c) == kCellEmpty;
    if (empty) continue;  // an open network stays open across empty lines
    if (!open) {
      if (AnyLinkArm(p, line, kArmUp)) continue;  // hangs below nothing
      net.NetworkFirstLine[static_cast<size_t>(net.NetworkCount)] = static_cast<int16_t>(line);
      open = true;
    }
    // The count moves only here, so until then the open network's first line sits at index
    // NetworkCount.
    if (!AnyLinkArm(p, line, kArmDown)) {
      net.NetworkLastLine[static_cast<size_t>(net.NetworkCount)] = static_cast<int16_t>(line);
      ++net.NetworkCount;
      open = false;
    }
  }
  return net.NetworkCount > 0;
}

}  // namespace mirvane
