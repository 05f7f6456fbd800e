#pragma once
// The application state the soft-text windows (the message editor, its
// embedded-data dialog and the device screen) read and change, filled by the
// main window.

#include "model/ProgramData.h"
#include "model/ProgramDocument.h"
#include "model/Settings.h"
#include "platform/WindowScaling.h"
#include "runmode/RunState.h"

namespace mirvane {

struct SoftTextContext {
  ProgramData& program;
  ProgramDocument& document;    // a stored message is a change of it
  const Settings& settings;
  const ScaleFactors& scale;
  RunState& Run;                // the device screen's Z keys write the run's inputs
  bool& RunMode;                // Shift+F5 ends the run
  bool& StopRequest;
  const bool& DeviceLinkOpen;   // a device run holds the link: the Z keys stay off
};

}  // namespace mirvane
