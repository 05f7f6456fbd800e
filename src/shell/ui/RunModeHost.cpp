/*
 * Carries out the window side of a run for the run controller, which calls back into this object
 * to change the ladder, the I/O panel, the menus and the selection. Commands arrive through the
 * two service entries set at installation. A PC run goes straight to the controller; a device run
 * must first get through the port, model, firmware and probe checks. The ladder and the panel are
 * held by pointers that turn null when the window is destroyed, so the callbacks test them before
 * use.
 */
#include "shell/ui/RunModeHost.h"

#include "runmode/ui/run_parameters.h"

#include "shell/ui/CellMenusHost.h"
#include "comm/DeviceIdentity.h"
#include "comm/LinkProbe.h"
#include "comm/PortReady.h"
#include "editor/ui/Form1.h"
#include "editor/ui/LadderCell.h"
#include "model/ModelTable.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "runmode/DeviceRunLink.h"
#include "shell/AppContext.h"
#include "shell/ui/ShellLink.h"
#include "shell/ui/WindowContexts.h"
#include "shell/ui/frmMain.h"

#include <QApplication>
#include <QToolBar>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

namespace mirvane {

namespace {
const char* const kHostProperty = "mirvaneRunModeHost";

// The values reach RunContext by position, so their order must follow its own. Two neighbours of
// the same type could be swapped here and still compile.
RunContext MakeRunContext(AppContext& ctx) {
  return RunContext{ctx.program,
                    ctx.Network,
                    ctx.ProgramErrors,
                    ctx.Run,
                    ctx.Clock,
                    ctx.editor.TopLine,
                    ctx.editor.SelectedCell,
                    ctx.RunWindows,
                    ctx.RunMode,
                    ctx.StopRequest,
                    ctx.MonitorActive,
                    ctx.DeviceLinkOpen,
                    ctx.Link.CommErrorReported,
                    CompileOptions{ctx.settings.LanguageOffset, WritableAppFolder()}};
}
}  // namespace

// The controller is the last member declared, so the references and pointers it may reach through
// *this are set before it is made. The main window is the parent and deletes the host.
RunModeHost::RunModeHost(frmMain& main, AppContext& ctx, Form1* ladder)
    : QObject(&main), main_(main), ctx_(ctx), ladder_(ladder),
      controller_(std::make_unique<RunController>(MakeRunContext(ctx), *this)) {}

// A panel already destroyed elsewhere reads as null here, so it is not deleted twice.
RunModeHost::~RunModeHost() {
  if (panel_) delete panel_.data();
}

// ----------------------------------------------------------- editor side

void RunModeHost::ClearLineSelection() {
  if (ladder_) ladder_->SelectRung(-1);
}

void RunModeHost::HideEditorSideWindows() {
  if (QMdiSubWindow* s = main_.errorListSubWindow()) s->hide();
  if (QMdiSubWindow* s = main_.toolboxSubWindow()) s->hide();
  main_.commands().SetChecked(CommandId::mnuViewErrors, false);
  main_.commands().SetChecked(CommandId::mnuViewFuncSelector, false);
}

// Each mark is cleared before its command runs, so the command starts from an unchecked item
// whatever the mark was. Arranging comes last, when both commands have done their work.
void RunModeHost::ShowEditorSideWindows() {
  CommandSet& c = main_.commands();
  c.SetChecked(CommandId::mnuViewErrors, false);
  main_.RunCommand(CommandId::mnuViewErrors);
  c.SetChecked(CommandId::mnuViewFuncSelector, false);
  main_.RunCommand(CommandId::mnuViewFuncSelector);
  main_.ArrangeChildWindows();
}

void RunModeHost::DrawSelectionByKind() {
  if (ladder_) ladder_->DeselectPresentCell();
}

void RunModeHost::SaveSelection() {
  if (ladder_) ladder_->SaveSelection();
}

void RunModeHost::RestoreSelection() {
  if (ladder_) ladder_->RestoreSelection();
}

// The namespace must be spelled out: inside the class the plain name finds this method, which
// takes no arguments, and hides the free function.
void RunModeHost::ShowCellContextMenu() { mirvane::ShowCellContextMenu(main_.commands(), ctx_); }

void RunModeHost::RunAccepted() { main_.RunAccepted(); }

// The subwindow is activated first, because activation can itself move the focus; the ladder then
// takes it last.
void RunModeHost::FocusLadder() {
  if (QMdiSubWindow* s = main_.ladderSubWindow()) main_.mdiArea()->setActiveSubWindow(s);
  if (ladder_) ladder_->setFocus();
}

void RunModeHost::ShowDeviceScreenItem(bool visible) {
  main_.commands().SetVisible(CommandId::mnuViewTextDisplay, visible);
  main_.commands().SetVisible(CommandId::mnuViewBar3, visible);
}

void RunModeHost::CheckDeviceScreenItem(bool checked) {
  main_.commands().SetChecked(CommandId::mnuViewTextDisplay, checked);
}

// --------------------------------------------------------------- panel

void RunModeHost::ShowIoPanel() {
  // Made on the first call and kept until UnloadIoPanel; a further call only refreshes and docks
  // the same panel.
  if (!panel_) {
    panel_ = new I_O_form(ctx_.Run.AnalogInputs, ctx_.MonitorActive, ctx_.DeviceLinkOpen,
                          ctx_.settings.LanguageOffset, &main_);
    // Stopping from the panel takes the same way as the menu command, so both end a run alike.
    panel_->stopRun = [this] { main_.RunCommand(CommandId::mnuSimulationEnd); };
  }
  panel_->SetModel(ModelHasAnalogInputs(ctx_.program.DeviceModelIndex), ctx_.program.ExtModuleSelected);
  for (int r = 0; r < 4; ++r) panel_->row(r)->setEnabled(true);
  panel_->show();
  panel_->DockTo(&main_, main_.statusBar() ? main_.statusBar()->height() : 0);
}

void RunModeHost::UnloadIoPanel() {
  if (ladder_) {
    // No cell keeps a colour of the run.
    for (int n = 0; n < kScreenContacts; ++n) ladder_->DrawContactCell(n, kContactBack);
    for (int r = 0; r < kVisibleRows; ++r) ladder_->DrawCoilCell(r, kCoilBack);
  }
  // The cells above are repainted even when there is no panel to unload.
  if (!panel_) return;
  panel_->ResetBars();
  panel_->hide();
  // Deletion is deferred so that a call begun inside the panel, such as its stopRun, can still
  // return into a living object. The pointer is cleared at once because it would otherwise stay
  // set until the event loop deletes the panel.
  panel_->deleteLater();
  panel_ = nullptr;
}

void RunModeHost::EnableInputRows() {
  if (panel_) panel_->EnableInputRows();
}

void RunModeHost::ShowDeviceInput(int input, bool on) {
  if (panel_) panel_->SetInput(input, on);
}

void RunModeHost::ShowDeviceAnalog(int channel, int raw) {
  if (panel_) panel_->SetBar(channel, raw);
}

// ---------------------------------------------------------- live cells

uint32_t RunModeHost::Background(int kind, int index) const {
  // A missing ladder or cell gives 0xFFFFFFFF instead of a cell's background.
  const LadderCell* c = ladder_ ? ladder_->cell(kind, index) : nullptr;
  return c ? c->background() : 0xFFFFFFFFu;
}

void RunModeHost::DrawContact(int index, uint32_t back) {
  if (ladder_) ladder_->DrawContactCell(index, back);
}

void RunModeHost::DrawCoil(int index, uint32_t back) {
  if (ladder_) ladder_->DrawCoilCell(index, back);
}

// ------------------------------------------------------------ commands

void RunModeHost::EnableEditMenus(bool enabled) {
  // Only the menus themselves are switched; the enabled state of the items inside them is not
  // touched here.
  for (CommandId menu : {CommandId::mnuFile, CommandId::mnuEdit, CommandId::mnuView, CommandId::mnuConfig,
                         CommandId::mnuSimulation, CommandId::mnuTransfer, CommandId::mnuOptionS, CommandId::mnuHelp})
    main_.commands().SetEnabled(menu, enabled);
  if (main_.toolbar()) main_.toolbar()->setEnabled(enabled);
  if (ladder_) ladder_->gridArea()->setEnabled(enabled);
}

void RunModeHost::SimulateWithPc() { controller_->RunSimulationWithPc(); }

namespace {
// The hourglass while the device is asked, the normal pointer on every way out.
class WaitPointer {
 public:
  // Qt stacks override cursors, so each one set needs one restore. The flag keeps it to one per
  // object: Show, Show, Restore leaves nothing on the stack.
  void Show() {
    if (shown_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    shown_ = true;
  }
  void Restore() {
    if (!shown_) return;
    QApplication::restoreOverrideCursor();
    shown_ = false;
  }
  ~WaitPointer() { Restore(); }

 private:
  bool shown_ = false;
};

// Only the first two characters count; an empty text passes.
bool FirmwareSupported(const QString& text) { return text.isEmpty() || text.left(2) == QLatin1String("06"); }
}  // namespace

// Works in stages: questions to the user, model and firmware check, probe, then the run. Any stage
// can end the command, and only the probe can send it back to the start.
void RunModeHost::SimulateWithDevice() {
  ShellLink* shell = MainShellLink(&main_);
  if (!shell) return;
  DeviceLink& link = shell->link();
  LinkState& s = ctx_.Link;
  const int language = ctx_.settings.LanguageOffset;
  // "Try Again" in the communication error dialog starts the command again.
  for (;;) {
    if (!ConfirmLeaveRunMode(language)) return;
    if (!CheckPortReady(link)) return;
    // Local to one pass of the loop, so a retry destroys it and the normal pointer is back before
    // the questions are asked again.
    WaitPointer pointer;
    pointer.Show();
    // Cleared so that the test after the probe does not see a report left by an earlier command or
    // pass.
    s.CommErrorReported = false;
    ModelCheckTarget target{ctx_.program.DeviceModelIndex, [this] { main_.ApplyModelSelection(); }};
    auto refuseFirmware = [&] {
      ShowFirmwareNotSupported();
      pointer.Restore();
    };
    if (!s.EthernetLink) {
      // If the port does not open, the model and firmware tests are passed over and the outcome of
      // the probe below decides.
      if (OpenCommPort(link)) {
        const bool modelOk = CheckDeviceModel(link, target);
        pointer.Restore();
        // Closed before the result is looked at, so the returns below cannot leave the port open.
        CloseCommPort(link);
        if (!modelOk) return;
        // A text of "0612" passes on its first two characters, "0512" is refused, and an empty one
        // passes.
        if (!FirmwareSupported(s.DeviceFirmwareText)) {
          refuseFirmware();
          return;
        }
      }
    } else {
      const bool modelOk = CheckDeviceModel(link, target);
      pointer.Restore();
      if (!modelOk) return;
      if (!FirmwareSupported(s.DeviceFirmwareText)) {
        refuseFirmware();
        return;
      }
    }
    // The model check has put the normal pointer back; if the port did not open, the hourglass is
    // still up and this does nothing.
    pointer.Show();
    ProbeDeviceLink(shell->probe());
    s.CommErrorDialogMode = false;
    s.DeviceAnswered = false;
    // Each answer is cleared as it is read, so that it cannot decide a later command. Retry comes
    // first because it alone repeats the loop.
    if (s.CommRetryChosen) {
      s.CommRetryChosen = false;
      continue;
    }
    pointer.Restore();
    if (s.CommCancelChosen) {
      s.CommCancelChosen = false;
      return;
    }
    if (s.CommErrorReported) {
      s.CommErrorReported = false;
      return;
    }
    // The device lives on this stack frame and the lambda holds a reference to it, so the lambda
    // must have finished before this function returns.
    LinkDeviceRun device(link, ctx_.program, shell->commandHooks());
    main_.RunFramedOnceAccepted([this, &device] { controller_->RunSimulationWithDevice(device); });
    return;
  }
}

// ------------------------------------------------------------ install

RunModeHost* InstallRunMode(frmMain& main, AppContext& ctx, Form1* ladder) {
  auto* host = new RunModeHost(main, ctx, ladder);
  // Stored as a plain QObject pointer, a type QVariant already knows; MainRunMode must read it
  // back as the same type and then cast.
  main.setProperty(kHostProperty, QVariant::fromValue(static_cast<QObject*>(host)));
  main.services().RunSimulationWithPc = [host] { host->SimulateWithPc(); };
  main.services().SimulateWithDevice = [host] { host->SimulateWithDevice(); };
  InstallParametersWindow(main, ctx);
  return host;
}

// A property that was never set yields a null object, and the cast of null is null.
RunModeHost* MainRunMode(QWidget* main) {
  if (!main) return nullptr;
  return qobject_cast<RunModeHost*>(main->property(kHostProperty).value<QObject*>());
}

}  // namespace mirvane
