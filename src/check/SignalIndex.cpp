/*
 * Maps a ladder contact to its entry in the signal image, from the element cell and the number
 * cell right after it.
 */
#include "check/SignalIndex.h"

#include "model/DevIds.h"

namespace mirvane {

int16_t SignalIndexOf(int elementCell, int numberCell, bool* inRange) {
  if (inRange) *inRange = true;
  if (elementCell == kCellWire) return static_cast<int16_t>(kSigAlwaysOn);
  bool closed = false;
  const SignalBlock* block = SignalBlockOfCode(elementCell, &closed);
  if (!block) return 0;
  const int n = DecodeNumber(numberCell);
  if (n < 0 || n >= block->count) {
    // A number the element's table has no room for: no Dev ID of another element.
    if (inRange) *inRange = false;
    return 0;
  }
  // The decoded number counts from 0, so n = 2 on a contact that is not closed gives onBase + 2.
  return static_cast<int16_t>((closed ? block->ncBase : block->onBase) + n);
}

int16_t GetSignalIndex(const ProgramData& program, int cellIndex, bool* inRange) {
  if (inRange) *inRange = true;
  // The last grid cell is refused too, since its number cell would lie outside the grid.
  if (cellIndex < 0 || cellIndex + 1 >= kLadderCells) return 0;
  return SignalIndexOf(program.LadderGrid[static_cast<size_t>(cellIndex)],
                       program.LadderGrid[static_cast<size_t>(cellIndex + 1)], inRange);
}

}  // namespace mirvane
