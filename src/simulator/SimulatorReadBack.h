#pragma once
// The program coming back from the simulation image file when the simulator
// closes: the library may have changed block parameters while it ran.

#include "model/ProgramData.h"

#include <QString>

namespace mirvane {

struct SimReadBack {
  bool ok = false;
  QString error;
  bool changed = false;  // the file differs from the open program (tables, ladder or modules)
  ProgramData program;   // the open program with the file's ladder, tables and modules
};

SimReadBack ReadBackSimulationImage(const QString& path, const ProgramData& current);

// Where the simulator's image file of the program goes: beside a saved
// program, in the per-user writable folder for an unsaved one.
QString SimulationImagePath(const ProgramData& p);

}  // namespace mirvane
