#pragma once
// Life-cycle operations on the program data: clear, reset, purge, used flags.

#include "model/ProgramData.h"

namespace mirvane {

// Fills every table with the values of a cleared program. Leaves path, title,
// model and expansion choice alone.
void ClearProgramData(ProgramData& p);

}  // namespace mirvane
