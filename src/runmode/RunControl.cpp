/*
 * Runs a ladder program either on the PC alone or against a connected device, and returns only
 * when the run has ended. Both kinds prepare the program and windows, then repeat a pass from a
 * timer inside a nested event loop, and finish through EndSimulation. A PC pass scans and
 * displays; a device pass first reads the device's inputs, then scans, writes the coils and
 * displays. The pass result decides whether the loop continues and which message or cleanup
 * follows. The application's flags are shared by reference, so clearing RunMode elsewhere stops a
 * run after the current pass.
 */
#include "runmode/RunControl.h"

#include "comm/DeviceCommands.h"
#include "model/Language.h"
#include "model/ModelTable.h"
#include "model/ProgramOps.h"
#include "platform/Prompts.h"
#include "platform/TimingProfile.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace mirvane {

namespace {
constexpr int kStrDeviceCommError = 327;
}

QString DeviceRunFailureText() {
  return QStringLiteral(
      "The communication with the device was unsuccessful because \r\n1. The communication cable may be faulty or "
      "not connected OR \r\n2. The device may not be powered ON.\r\nPlease verify the proper connection and try "
      "again. \r\n\r\nPlease also verify the MODBUS ID settings.");
}

namespace {
// The run state's signal image as the output bytes read it.
class ImageIo : public DeviceRunIo {
 public:
  explicit ImageIo(const SignalImage& image) : image_(image) {}
  int16_t Signal(int devId) const override { return image_[devId]; }

 private:
  // Only a reference is kept, so the image must outlive this object; ForceDeviceCoils uses it as a
  // temporary within one call.
  const SignalImage& image_;
};
}  // namespace

bool RunScan(const ProgramData& program, const CompiledNetwork& net, RunState& run, RunClock& clock, int mode,
             const ScanIo& io, Prompts& prompts) {
  const ScanResult result = SimulateScan(program, net, run, clock, mode, io.inputs);
  for (const ScanFault& fault : result.Faults()) prompts.Message(fault.text, fault.icon);
  // Faults are shown even when the scan stops the run; the lamps then keep the state they had
  // before this scan.
  if (result.stop) return false;
  ShowOutputLamps(run, io.lamps);
  return !io.softText || io.softText->UpdateSoftTextDisplay(run);
}

RunController::RunController(RunContext ctx, RunHost& host) : c_(ctx), host_(host) {}

// ------------------------------------------------------------ preparation

bool RunController::PrepareSimulation() {
  host_.ClearLineSelection();
  if (WarnIfProgramHasErrors(c_.program, c_.net, c_.errors, c_.compile)) return false;
  // The check compiled the program too: from here on the run goes ahead.
  host_.RunAccepted();
  host_.HideEditorSideWindows();
  host_.ShowIoPanel();
  // The used bits must match the ladder before the presets are decoded.
  UpdateBlockUsedFlags(c_.program);
  PrepareRunState(c_.program, c_.run, host_.PanelLamps());
  if (!ModelHasNoDisplay(c_.program.DeviceModelIndex)) {
    if (c_.windows.DeviceScreen) c_.windows.DeviceScreen->LoadHidden();
    host_.CheckDeviceScreenItem(true);
    host_.ShowDeviceScreenItem(true);
  } else {
    host_.ShowDeviceScreenItem(false);
  }
  host_.DrawSelectionByKind();
  // A failure here comes after the panel and the device screen were prepared, so the caller has to
  // run EndSimulation to undo that.
  const CompileResult r = CompileProgram(c_.program, c_.net, c_.compile);
  ShowCompileFailure(r, c_.compile.languageOffset);
  return r.ok;
}

// ------------------------------------------------------------------ end

void RunController::EndSimulation() {
  c_.MonitorActive = false;
  // DeviceLinkOpen is set late in a device start, so PC runs and starts refused before that skip
  // the device commands. device_ must still be set here, which is why finish() follows
  // EndSimulation.
  if (c_.DeviceLinkOpen && device_) {
    if (!device_->Ethernet()) device_->CloseCommPort();
    if (!c_.CommErrorReported) device_->SendDeviceStop();
  }
  c_.RunMode = false;
  c_.DeviceLinkOpen = false;
  host_.UnloadIoPanel();
  if (c_.windows.DeviceScreen) c_.windows.DeviceScreen->Unload();
  host_.CheckDeviceScreenItem(false);
  c_.windows.CloseAll();
  host_.ShowEditorSideWindows();
}

// ------------------------------------------------------------ display

bool RunController::ShowLiveLadderStates() {
  LiveCellCanvas* canvas = host_.LadderCanvas();
  if (!canvas) return true;
  try {
    // The qualifier reaches the free function; without it the member of the same name would be
    // found and the arguments would not match.
    mirvane::ShowLiveLadderStates(c_.program, c_.net.Coils, c_.run, LadderViewPosition{c_.TopLine, c_.SelectedCell},
                                   c_.RunMode, *canvas);
  } catch (const std::exception& e) {
    AppPrompts().Message(QString::fromLocal8Bit(e.what()), PromptIcon::Critical);
    return false;
  }
  return true;
}

bool RunController::RefreshOpenFunctionDialogs() { return c_.windows.RefreshAll(); }

bool RunController::DisplayStep() {
  // The scans go on at their own pace; the screen follows at most ~50 times a second.
  if (sinceDisplay_.isValid() && sinceDisplay_.elapsed() < Timing().RunRepaintMs) return true;
  // Restarted before drawing, so the drawing time counts towards the interval. Both run functions
  // invalidate the timer at their start, which makes the first pass draw at once.
  sinceDisplay_.start();
  if (!ShowLiveLadderStates()) return false;
  return RefreshOpenFunctionDialogs();
}

ScanIo RunController::Io() {
  ScanIo io;
  io.inputs = host_.PanelInputs();
  io.lamps = host_.PanelLamps();
  io.softText = c_.windows.DeviceScreen ? c_.windows.DeviceScreen->ScanStep() : nullptr;
  return io;
}

// -------------------------------------------------------------- loops

RunController::PassResult RunController::Loop(const std::function<PassResult()>& pass, int intervalMs) {
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  PassResult result = PassResult::Continue;
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    // Exceptions are caught here because Qt does not support throwing through its event loop; the
    // text waits in runError_ until the run function reports it.
    try {
      result = pass();
    } catch (const std::exception& e) {
      runError_ = QString::fromLocal8Bit(e.what());
      result = PassResult::Error;
    }
    ++passes_;
    if (result == PassResult::Continue) {
      // The timer is single-shot and restarted only after the pass, so passes cannot overlap even
      // if one opens a nested event loop. The interval counts from the end of a pass.
      timer.start(intervalMs);
    } else {
      loop.quit();
    }
  });
  // The first pass comes after the events already pending, as every later one.
  timer.start(0);
  loop.exec();
  // If the application quits, exec can return while result is still Continue; the default case of
  // both callers then ends the run.
  return result;
}

RunController::PassResult RunController::PcPass() {
  if (!RunScan(c_.program, c_.net, c_.run, c_.clock, ScanModePc, Io(), AppPrompts())) return PassResult::Ended;
  if (!DisplayStep()) return PassResult::Ended;
  return c_.RunMode ? PassResult::Continue : PassResult::Stopped;
}

void RunController::ReportRunError() {
  if (runError_.isEmpty()) return;
  AppPrompts().Message(runError_, PromptIcon::Critical);
  runError_.clear();
}

void RunController::RunSimulationWithPc() {
  if (active_) return;  // one run at a time
  active_ = true;
  device_ = nullptr;
  sinceDisplay_.invalidate();
  host_.SaveSelection();
  c_.RunMode = true;
  if (!PrepareSimulation()) {
    EndSimulation();
    active_ = false;
    return;
  }
  c_.MonitorActive = false;
  c_.DeviceLinkOpen = false;
  if (!ModelHasNoDisplay(c_.program.DeviceModelIndex) && c_.windows.DeviceScreen)
    c_.windows.DeviceScreen->SetUpForPc();
  host_.ShowCellContextMenu();
  host_.FocusLadder();
  const PassResult r = Loop([this] { return PcPass(); }, std::max(0, Timing().RunPassMs));
  switch (r) {
    // Stopped means RunMode is already false, so the cell menu can be shown before EndSimulation.
    // After Ended the flag may still be set until EndSimulation clears it, so there the menu has
    // to come second.
    case PassResult::Stopped:
      host_.ShowCellContextMenu();
      EndSimulation();
      host_.RestoreSelection();
      break;
    case PassResult::Error:
      EndSimulation();
      ReportRunError();
      break;
    default:
      EndSimulation();
      // The editing items of the cell menu follow the run flag again.
      host_.ShowCellContextMenu();
      break;
  }
  active_ = false;
}

// ------------------------------------------------------- device run

bool RunController::MonitorDigitalStates() {
  std::array<uint8_t, 5> bytes{};
  if (!device_ || !device_->ReadDigitalStates(bytes)) return false;
  constexpr int kOn[4] = {kSigI, kSigJ, kSigK, kSigL};
  constexpr int kNc[4] = {kSigINc, kSigJNc, kSigKNc, kSigLNc};
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 8; ++k) {
      // Each byte holds one input group, lowest bit first: bit 2 of byte 1 is signal 2 of J and
      // panel input 8 * 1 + 2 = 10.
      const bool on = (bytes[static_cast<size_t>(r)] >> k) & 1;
      c_.run.Image.SetPair(kOn[r], kNc[r], k, on);
      host_.ShowDeviceInput(8 * r + k, on);
    }
  }
  // A held key stays one press: only a change of a key bit reaches the screen.
  DeviceScreenHost* screen = c_.windows.DeviceScreen;
  for (int k = 0; k < 8; ++k) {
    const bool down = (bytes[4] >> k) & 1;
    if (down == keysDown_[static_cast<size_t>(k)]) continue;
    // Remembered even without a screen, so a screen that appears while a key is held gets no late
    // KeyDown.
    keysDown_[static_cast<size_t>(k)] = down;
    if (!screen) continue;
    if (down) {
      screen->KeyDown(k);
    } else {
      screen->KeyUp(k);
    }
  }
  return true;
}

bool RunController::MonitorAnalogValues() {
  std::array<int16_t, 8> raw{};
  if (!device_ || !device_->ReadAnalogValues(raw)) return false;
  for (int b = 0; b < 8; ++b) host_.ShowDeviceAnalog(b, std::clamp<int>(raw[static_cast<size_t>(b)], 0, 1000));
  return true;
}

bool RunController::ForceDeviceCoils() {
  if (!device_) return false;
  const auto bytes = DeviceCoilBytes(ImageIo(c_.run.Image), c_.program.ExtModuleSelected);
  return device_->WriteOutputCoils(bytes[0], bytes[1]);
}

// Inputs read from the device feed the scan of the same pass, and the coils it produces go back
// before the display step. A failed read or a stopping fault leaves the pass early, so no coils
// are written for it.
RunController::PassResult RunController::DevicePass() {
  if (versionAbove2_ && device_->ReadDeviceErrorFlag()) return PassResult::DeviceError;
  // A transaction has shown its failure: the run ends without another
  // message and without the stop command (the flag is cleared after the end).
  if (c_.CommErrorReported) return PassResult::Reported;
  if (!MonitorDigitalStates()) return PassResult::Failed;
  if (ModelHasAnalogInputs(c_.program.DeviceModelIndex) && !MonitorAnalogValues()) return PassResult::Failed;
  if (!RunScan(c_.program, c_.net, c_.run, c_.clock, ScanModeDevice, Io(), AppPrompts())) return PassResult::Ended;
  if (!ForceDeviceCoils()) return PassResult::Failed;
  if (!DisplayStep()) return PassResult::Failed;
  return c_.RunMode ? PassResult::Continue : PassResult::Stopped;
}

void RunController::RunSimulationWithDevice(DeviceRunLink& link) {
  if (active_) return;
  active_ = true;
  device_ = &link;
  sinceDisplay_.invalidate();
  // All keys count as up, so one already held at the start gives a KeyDown in the first pass.
  keysDown_.fill(false);
  c_.RunMode = true;
  c_.StopRequest = false;
  auto finish = [this] {
    device_ = nullptr;
    active_ = false;
  };
  // During the start checks DeviceLinkOpen is still false and EndSimulation leaves the port alone,
  // hence the close here.
  auto deviceError = [&] {
    AppPrompts().Message(ResText(kStrDeviceCommError, c_.compile.languageOffset), PromptIcon::Warning);
    EndSimulation();
    if (!link.Ethernet()) link.CloseCommPort();
  };
  try {
    // Evaluated left to right: a failed module check refuses the run before the preparation
    // changes any window, and monitoring is started on the device only once the program has
    // compiled.
    if (!link.CheckExtensionModulesInDevice() || !PrepareSimulation() || !link.SendMonitorStart()) {
      EndSimulation();
      finish();
      return;
    }
    versionAbove2_ = link.CheckDeviceVersionAbove2();
    if (versionAbove2_ && link.ReadDeviceErrorFlag()) {
      deviceError();
      finish();
      return;
    }
    c_.DeviceLinkOpen = true;
    host_.EnableInputRows();
    if (!link.Ethernet() && !link.OpenCommPort()) {
      // Cleared first so that EndSimulation neither closes nor sends a stop over a port that did
      // not open.
      c_.DeviceLinkOpen = false;
      EndSimulation();
      finish();
      return;
    }
    if (!ModelHasNoDisplay(c_.program.DeviceModelIndex) && c_.windows.DeviceScreen)
      c_.windows.DeviceScreen->SetUpForDevice();
    host_.FocusLadder();
    c_.MonitorActive = true;
  } catch (const std::exception& e) {
    AppPrompts().Message(QString::fromLocal8Bit(e.what()), PromptIcon::Critical);
    EndSimulation();
    finish();
    return;
  }
  const PassResult r = Loop([this] { return DevicePass(); }, 0);
  switch (r) {
    case PassResult::DeviceError:
      deviceError();
      break;
    case PassResult::Failed:
      if (!c_.CommErrorReported && !c_.StopRequest)
        AppPrompts().Message(DeviceRunFailureText(), PromptIcon::Warning);
      // EndSimulation reads CommErrorReported to decide whether to send the stop command, so the
      // flag can be reset only afterwards.
      EndSimulation();
      c_.CommErrorReported = false;  // reported once; nothing pending for the next command
      break;
    case PassResult::Error:
      ReportRunError();
      EndSimulation();
      break;
    case PassResult::Reported:
      EndSimulation();
      c_.CommErrorReported = false;
      break;
    default:
      EndSimulation();
      break;
  }
  finish();
}

}  // namespace mirvane
