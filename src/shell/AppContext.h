#pragma once
// The single live instance of each state struct, for the windows. Logic takes
// the structs it needs by reference, so tests make their own.

#include "model/ProgramData.h"
#include "model/Settings.h"

namespace mirvane {

struct AppContext {
  ProgramData program;
  Settings settings;
  bool RunMode = false;
  bool StopRequest = false;
};

}  // namespace mirvane
