#pragma once
// The device screen's place in a run. The run control loads the window at
// the start of a run on a model with a text display (hidden), shows it for
// the PC or the device run, presses its keys with the device's key bits and
// unloads it at the end; every scan ends with UpdateSoftTextDisplay, the
// screen's refresh. View > Device Screen hides and shows it during the run.

#include "runmode/RunWindows.h"
#include "runmode/Scan.h"
#include "softtext/DeviceScreen.h"
#include "softtext/ui/run_text_form.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace mirvane {

struct AppContext;
class RunClock;
class frmMain;

class SoftTextScreenHost : public QObject, public SoftTextStep, public DeviceScreenHost {
 public:
  SoftTextScreenHost(frmMain& main, AppContext& ctx);
  ~SoftTextScreenHost() override;

  // The window of the run, loaded but not shown.
  void LoadHidden() override;
  // Shown with its key pad (PC run) or as the display alone (device run).
  void SetUpForPc() override;
  void SetUpForDevice() override;
  void Unload() override;
  // Keys 0..7 (Z1, Z2, Z3, Z4, DEL, ALT, ESC, OK) pressed and released by the device.
  void KeyDown(int key) override;
  void KeyUp(int key) override;
  // The scan's last step while the window is loaded; null otherwise.
  SoftTextStep* ScanStep() override { return window_ ? this : nullptr; }

  // The refresh of every scan: the screen drawn from the run state when the
  // View menu's "Device Screen" is ticked. False ends the run.
  bool UpdateSoftTextDisplay(RunState& run) override;

  // View > Device Screen: ticked hides the window, unticked during a run shows it.
  void mnuViewTextDisplay_Click();
  // An X element's properties during a run: the device screen comes up.
  void ShowDuringRun();

  run_text_form* window() const { return window_; }
  DeviceScreen* screen() const { return screen_.get(); }
  // The clock whose date and time the screen shows (the run clock by default).
  void SetClock(RunClock* clock, const QDate& clockBase);

 private:
  bool Ticked() const;
  void SetTicked(bool on);
  void Show(bool deviceRun);

  frmMain& main_;
  AppContext& ctx_;
  std::unique_ptr<DeviceScreen> screen_;
  QPointer<run_text_form> window_;
  RunClock* clock_;
  QDate clockBase_;
};

// Creates the host, wires View > Device Screen, hands the host to the run
// (AppContext::RunWindows) and keeps it as a child of the main window.
SoftTextScreenHost* InstallDeviceScreen(frmMain& main, AppContext& ctx);
// The host of the main window, null before InstallDeviceScreen.
SoftTextScreenHost* DeviceScreenOf(frmMain& main);

// An X element's properties: the modal editor outside a run, the device screen during one.
void OpenSoftTextWindow(frmMain& main, AppContext& ctx, int message, bool duringRun,
                        const std::function<void()>& recordUndoStep);

}  // namespace mirvane
