#pragma once
// The single live instance of each state struct, for the windows. Logic takes
// the structs it needs by reference, so tests make their own.

#include "check/CompilerTables.h"
#include "check/ProgramErrorList.h"
#include "comm/LinkState.h"
#include "model/ProgramData.h"
#include "model/Settings.h"
#include "model/WindowScaling.h"
#include "runmode/RunClock.h"
#include "runmode/RunState.h"

namespace mirvane {

struct AppContext {
  ProgramData program;
  Settings settings;
  ScaleState scale;  // window scale factors, set by the first windows that load
  ProgramErrorList ProgramErrors;  // rows of the last program check
  CompiledNetwork Network;         // as the last compile left it; read by runs
  RunState Run;                    // signal image and block run values of the current or last run
  SystemRunClock Clock;            // the run clock; ClockBase is the start-up date
  LinkState Link;                  // flags and buffers of the device link
  bool RunMode = false;
  bool StopRequest = false;
};

}  // namespace mirvane
