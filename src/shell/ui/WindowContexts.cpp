/*
 * Turns the application state into the smaller contexts that the block, text and Parameters
 * windows take, and wires two of the main window's commands. Each command builds its context when
 * it is run. The windows reach back to the main window and the document through callbacks set
 * here, before they are shown.
 */
#include "shell/ui/WindowContexts.h"

#include "blocks/ui/frmAnalogScaling.h"
#include "check/ProgramCheckScheduler.h"
#include "editor/CellEditing.h"
#include "shell/AppContext.h"
#include "shell/ui/frmMain.h"

#include <iterator>

namespace mirvane {

BlockDialogContext BlockDialogContextOf(AppContext& app) {
  // Values are matched by position, here and in the two functions below, so their order must
  // follow the context's declaration.
  return {app.program, app.document,      app.settings, app.scale,   app.Run,
          app.Network, app.Clock,         app.ProgramErrors, app.RunMode, app.DecimalSeparator};
}

SoftTextContext SoftTextContextOf(AppContext& app) {
  return {app.program, app.document, app.settings,  app.scale,
          app.Run,     app.RunMode,  app.StopRequest, app.DeviceLinkOpen};
}

ParametersContext ParametersContextOf(AppContext& app) {
  return {app.program, app.document, app.settings, app.scale, app.Run, app.Network, app.RunWindows};
}

void InstallAnalogScalingCommand(frmMain& main, AppContext& ctx) {
  frmMain* m = &main;
  main.SetCommandHandler(CommandId::mnuAnalogScalingConfig, [m, &ctx] {
    frmAnalogScaling dialog(BlockDialogContextOf(ctx), m);
    // The selected cell is read when the step is recorded, not when the dialog opens.
    dialog.recordUndoStep = [&ctx] { ctx.document.RecordUndoStep(ctx.editor.SelectedCell); };
    dialog.exec();
  });
}

void InstallParametersWindow(frmMain& main, AppContext& ctx) {
  main.SetCommandHandler(CommandId::mnuViewParameters, [&main, &ctx] {
    // The command is a toggle: an open window is closed and no new one is made.
    if (run_parameters* open = OpenParametersWindow(&main)) {
      open->close();
      return;
    }
    auto* w = new run_parameters(ParametersContextOf(ctx), main.commands(), &main);
    w->runProgramCheck = [&main] {
      main.checker().RunNow();
      // The check may run without an error list window; if there is one, it is repainted with the
      // new result.
      if (main.errorListSubWindow()) main.errorListSubWindow()->update();
    };
    w->focusMain = [&main] { main.activateWindow(); };
    w->openBlockDialog = [&main](int tab, int block) {
      // Indexed by the window's tab, so the order must match the tabs: 0 is Timer and 3 is
      // TimeSwitch. With five entries, -1 or 5 is ignored.
      static constexpr BlockDialog kKinds[] = {BlockDialog::Timer, BlockDialog::Counter, BlockDialog::Analog,
                                               BlockDialog::TimeSwitch, BlockDialog::Compare};
      if (tab < 0 || tab >= static_cast<int>(std::size(kKinds))) return;
      if (main.services().OpenBlockDialog) main.services().OpenBlockDialog(static_cast<int>(kKinds[tab]), block);
    };
    w->show();
    w->Activate();
  });
}

}  // namespace mirvane
