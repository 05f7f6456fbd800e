/*
 * Creates a program by running ClearProgramData over the freshly initialised members.
 */
#include "model/ProgramData.h"

#include "model/ProgramOps.h"

namespace mirvane {

ProgramData::ProgramData() { ClearProgramData(*this); }

}  // namespace mirvane
