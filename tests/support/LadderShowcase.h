#pragma once
// A program that shows every kind of ladder cell: normally open and closed
// contacts of every element kind, time switches, wires, junctions with every
// arm, and a coil of every kind and mode, with element and line comments.
// Used by the editor's window tests and its screenshots.

#include "model/ProgramData.h"

namespace mirvane::testing {

ProgramData LadderShowcaseProgram();

}  // namespace mirvane::testing
