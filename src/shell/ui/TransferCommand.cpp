/*
 * Opens the program transfer and the firmware update over the main window. Each command gathers
 * what its dialog needs from the application state and the shell link, then runs it. The transfer
 * dialog reports back through signals, which open the port settings or bring the toolbox and the
 * Parameters window up to date.
 */
#include "shell/ui/TransferCommand.h"

#include "platform/Paths.h"
#include "runmode/ui/run_parameters.h"
#include "shell/AppContext.h"
#include "shell/ui/ShellLink.h"
#include "shell/ui/frmMain.h"
#include "transfer/ui/frmUpdateFirmware.h"
#include "transfer/ui/transfer_form.h"

namespace mirvane {

void ShowProgramTransfer(frmMain& main, AppContext& ctx, ShellLink& link) {
  // Never from inside a device exchange.
  if (ctx.Link.WaitActive) return;
  CompileOptions compile;
  compile.languageOffset = ctx.settings.LanguageOffset;
  compile.dumpFolder = ctx.Files.AppFolder;
  TransferContext transfer{link.link(), link.probe(), ctx.program, ctx.Network, ctx.ProgramErrors,
                           compile,     link.commandHooks(), ctx.Files.AppFolder};
  // The file context is passed as a function, so the dialog gets it as it is when asked for, not
  // as it was at opening.
  TransferDialogContext dialog{transfer, [&main] { return main.fileContext(); }, &ctx.document, &ctx.scale,
                               main.ladderWindow()};
  transfer_form dlg(dialog, &main);
  QObject::connect(&dlg, &transfer_form::portSettingsWanted, &main, [&link] { link.ShowPortSettings(); });
  QObject::connect(&dlg, &transfer_form::programUploaded, &main, [&main, &ctx] {
    // After an upload the toolbox goes back to module 0, and its current category is selected
    // again to apply that. The toolbox window may be absent.
    ctx.editor.ToolboxModule = 0;
    if (FunctionToolbox* t = main.toolboxWindow()) t->SelectElementClass(ctx.editor.ToolboxCategory);
  });
  // An upload changes the blocks the Parameters window lists.
  QObject::connect(&dlg, &transfer_form::unloaded, &main, [&main] {
    // Only a Parameters window that is both open and loaded is activated; this never creates one.
    if (run_parameters* params = OpenParametersWindow(&main); params && params->Loaded()) params->Activate();
  });
  dlg.exec();
}

void ShowFirmwareUpdateCommand(frmMain& main, AppContext& ctx, ShellLink& link) {
  // The writable folder stands in only when no application folder is set.
  const QString imageFolder = ctx.Files.AppFolder.isEmpty() ? WritableAppFolder() : ctx.Files.AppFolder;
  FirmwareDialogContext dialog{link.link(), link.socket(), imageFolder, ApplicationFolder(), &ctx.scale,
                               [&link] { link.ShowPortSettings(); }};
  ShowFirmwareUpdate(dialog, &main);
}

void InstallTransferCommand(frmMain& main, AppContext& ctx, ShellLink& link) {
  // The handlers keep references, so ctx and link must live as long as the main window can run
  // these commands.
  main.SetCommandHandler(CommandId::mnuTransferProg, [&main, &ctx, &link] { ShowProgramTransfer(main, ctx, link); });
  main.SetCommandHandler(CommandId::mnuFileUpdateFirware,
                         [&main, &ctx, &link] { ShowFirmwareUpdateCommand(main, ctx, link); });
}

}  // namespace mirvane
