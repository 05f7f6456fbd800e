#pragma once
// The slices of the application state each subsystem's windows take through
// their constructor, and the commands of windows that have no host of their own.
// The windows know nothing of AppContext or the main window.

#include "blocks/ui/BlockParameterDialog.h"
#include "runmode/ui/run_parameters.h"
#include "softtext/ui/SoftTextContext.h"

namespace mirvane {

struct AppContext;
class frmMain;

BlockDialogContext BlockDialogContextOf(AppContext& app);
SoftTextContext SoftTextContextOf(AppContext& app);
ParametersContext ParametersContextOf(AppContext& app);

// Wires Analog > Analog Scaling Configuration of the main window.
void InstallAnalogScalingCommand(frmMain& main, AppContext& ctx);
// Puts the Parameters toggle behind View > Parameters and the toolbar button.
void InstallParametersWindow(frmMain& main, AppContext& ctx);

}  // namespace mirvane
