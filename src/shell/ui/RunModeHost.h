#pragma once
// The run in the main window: the run controller with the window steps of
// a run (the ladder window's colours and selection, the I/O panel, the
// error list and toolbox, the View menu's Device Screen item), behind the
// Simulation menu's With PC command.

#include "editor/ui/Form1.h"
#include "runmode/RunControl.h"
#include "runmode/ui/I_O_form.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace mirvane {

class frmMain;
struct AppContext;

class RunModeHost : public QObject, public RunHost, public LiveCellCanvas {
  Q_OBJECT
 public:
  RunModeHost(frmMain& main, AppContext& ctx, Form1* ladder);
  ~RunModeHost() override;

  RunController& controller() { return *controller_; }

  // Simulation > With PC and With Device: each returns when its run has ended.
  void SimulateWithPc();
  void SimulateWithDevice();

  // The main window's top-level menus (not Analog and What's New), its toolbar
  // and the ladder's grid area, all on or off (the device simulator's window
  // locks them while it is open).
  void EnableEditMenus(bool enabled);
  // The panel of the current run; null outside a run.
  I_O_form* panel() const { return panel_; }

  // RunHost
  void ClearLineSelection() override;
  void HideEditorSideWindows() override;
  void ShowEditorSideWindows() override;
  void ShowIoPanel() override;
  void UnloadIoPanel() override;
  void EnableInputRows() override;
  const ScanInputSource* PanelInputs() override { return panel_; }
  OutputLamps* PanelLamps() override { return panel_; }
  void ShowDeviceInput(int input, bool on) override;
  void ShowDeviceAnalog(int channel, int raw) override;
  void ShowDeviceScreenItem(bool visible) override;
  void CheckDeviceScreenItem(bool checked) override;
  void DrawSelectionByKind() override;
  void SaveSelection() override;
  void RestoreSelection() override;
  void ShowCellContextMenu() override;
  void FocusLadder() override;
  LiveCellCanvas* LadderCanvas() override { return ladder_ ? this : nullptr; }
  void RunAccepted() override;

  // LiveCellCanvas
  uint32_t Background(int kind, int index) const override;
  void DrawContact(int index, uint32_t back) override;
  void DrawCoil(int index, uint32_t back) override;

 private:
  frmMain& main_;
  AppContext& ctx_;
  QPointer<Form1> ladder_;
  QPointer<I_O_form> panel_;
  std::unique_ptr<RunController> controller_;
};

// Puts the runs behind the Simulation menu of `main`.
RunModeHost* InstallRunMode(frmMain& main, AppContext& ctx, Form1* ladder);
// The run host installed on a main window; null before InstallRunMode.
RunModeHost* MainRunMode(QWidget* main);

}  // namespace mirvane
