#pragma once
// The single live instance of each state struct, for the windows. Logic takes
// the structs it needs by reference, so tests make their own.

#include "check/CompilerTables.h"
#include "check/ProgramErrorList.h"
#include "editor/EditorState.h"
#include "model/ProgramData.h"
#include "model/Settings.h"
#include "model/WindowScaling.h"

namespace mirvane {

struct AppContext {
  ProgramData program;
  Settings settings;
  ScaleState scale;  // window scale factors, set by the first windows that load
  EditorState editor;              // ladder selection, TopLine, toolbox pick
  ProgramErrorList ProgramErrors;  // rows of the last program check
  CompiledNetwork Network;         // as the last compile left it; read by runs
  bool RunMode = false;
  bool StopRequest = false;
};

}  // namespace mirvane
