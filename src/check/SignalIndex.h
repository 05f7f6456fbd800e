#pragma once
// Dev ID of a contact: the index of its element's state in the SignalImage.

#include "model/ProgramData.h"

#include <cstdint>

namespace mirvane {

// Dev ID of an element cell value and its number cell value: the element's on
// or inverted entry, 255 for a horizontal wire, 0 for anything else (an empty
// cell too). `inRange`, when given, is set false when the cell holds an element
// whose number lies outside its kind (the Dev ID returned is then 0).
int16_t SignalIndexOf(int elementCell, int numberCell, bool* inRange = nullptr);

// Dev ID of the contact whose element cell is LadderGrid[cellIndex] (its number
// cell is the next one); 0 for an index outside the grid.
int16_t GetSignalIndex(const ProgramData& program, int cellIndex, bool* inRange = nullptr);

}  // namespace mirvane
