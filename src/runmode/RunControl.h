#pragma once
// The spine of a run: the preparation (program check, compile, run state,
// windows), the PC loop and the device loop, and the end of a run with its
// cleanup. A loop runs one pass per turn of a timer on the GUI thread, so
// the windows stay responsive between passes; the run's time comes from the
// run clock, never from counting passes.

#include "check/Compiler.h"
#include "check/ProgramErrorList.h"
#include "model/CompiledNetwork.h"
#include "model/ProgramData.h"
#include "runmode/LiveLadder.h"
#include "runmode/RunClock.h"
#include "runmode/RunState.h"
#include "runmode/RunWindows.h"
#include "runmode/Scan.h"

#include <QElapsedTimer>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace mirvane {

// What a run works on. The flags are the application's.
struct RunContext {
  ProgramData& program;
  CompiledNetwork& net;
  ProgramErrorList& errors;
  RunState& run;
  RunClock& clock;
  const int& TopLine;       // the ladder window's, as it scrolls during the run
  const int& SelectedCell;
  RunWindowList& windows;
  bool& RunMode;
  bool& StopRequest;
  bool& MonitorActive;      // the device loop runs
  bool& DeviceLinkOpen;     // a device run holds the link
  bool& CommErrorReported;  // a transaction has shown its own failure
  CompileOptions compile;   // language of the messages, folder of the dump
};

// The window steps of a run.
class RunHost {
 public:
  virtual ~RunHost() = default;
  virtual void ClearLineSelection() = 0;
  // The program-error list and the function toolbox: away during a run,
  // ticked and shown again after it.
  virtual void HideEditorSideWindows() = 0;
  virtual void ShowEditorSideWindows() = 0;
  // The simulated I/O panel: docked along the bottom, rows enabled.
  virtual void ShowIoPanel() = 0;
  virtual void UnloadIoPanel() = 0;
  // Its input rows follow DeviceLinkOpen.
  virtual void EnableInputRows() = 0;
  virtual const ScanInputSource* PanelInputs() = 0;
  virtual OutputLamps* PanelLamps() = 0;
  // What a device run read: an input 0..31 and an analog channel 0..7.
  virtual void ShowDeviceInput(int input, bool on) = 0;
  virtual void ShowDeviceAnalog(int channel, int raw) = 0;
  // View > Device Screen and the separator below it.
  virtual void ShowDeviceScreenItem(bool visible) = 0;
  virtual void CheckDeviceScreenItem(bool checked) = 0;
  // Editor selection and menus.
  virtual void DrawSelectionByKind() = 0;
  virtual void SaveSelection() = 0;
  virtual void RestoreSelection() = 0;
  virtual void ShowCellContextMenu() = 0;
  virtual void FocusLadder() = 0;
  // The visible ladder cells; null when there is no ladder window.
  virtual LiveCellCanvas* LadderCanvas() = 0;
  // The program passed its checks and the run goes ahead: from here on the
  // window may show a run. A refused start never gets here.
  virtual void RunAccepted() {}
};

// The device exchanges of a device run, on the link the run holds.
class DeviceRunLink {
 public:
  virtual ~DeviceRunLink() = default;
  virtual bool Ethernet() const = 0;
  virtual bool CheckExtensionModulesInDevice() = 0;
  virtual bool SendMonitorStart() = 0;
  virtual bool CheckDeviceVersionAbove2() = 0;
  // True when the device reports a link error.
  virtual bool ReadDeviceErrorFlag() = 0;
  virtual bool OpenCommPort() = 0;
  virtual void CloseCommPort() = 0;
  // Function 2, 40 inputs from 0: bytes 0..3 inputs I, J, K, L; byte 4 the keys.
  virtual bool ReadDigitalStates(std::array<uint8_t, 5>& bytes) = 0;
  // Function 4, the raw values of the eight channels.
  virtual bool ReadAnalogValues(std::array<int16_t, 8>& raw) = 0;
  // Function 15, 16 coils from 0.
  virtual bool WriteOutputCoils(uint8_t byte0, uint8_t byte1) = 0;
  // Waits, then sends the stop item.
  virtual bool SendDeviceStop() = 0;
};

// The warning that ends a device run whose exchange failed.
QString DeviceRunFailureText();

// What a run's scan reads and the windows that follow it.
struct ScanIo {
  const ScanInputSource* inputs = nullptr;
  OutputLamps* lamps = nullptr;
  SoftTextStep* softText = nullptr;
};

// One scan as a run shows it: the scan, then each of its faults in a box in
// the order they arose, then, when no fault stopped it, the output lamps and
// the soft-text step. False ends the run.
bool RunScan(const ProgramData& program, const CompiledNetwork& net, RunState& run, RunClock& clock, int mode,
             const ScanIo& io, Prompts& prompts);

class RunController {
 public:
  RunController(RunContext ctx, RunHost& host);

  // Each runs a whole run and returns when it has ended.
  void RunSimulationWithPc();
  void RunSimulationWithDevice(DeviceRunLink& link);

  bool PrepareSimulation();
  void EndSimulation();

  // After a scan: the ladder colours, then the open windows. False ends the run.
  bool ShowLiveLadderStates();
  bool RefreshOpenFunctionDialogs();

  // The device loop's readings, each false on failure.
  bool MonitorDigitalStates();
  bool MonitorAnalogValues();
  bool ForceDeviceCoils();

  bool Active() const { return active_; }
  int64_t Passes() const { return passes_; }

 private:
  enum class PassResult { Continue, Stopped, Ended, Failed, Reported, DeviceError, Error };
  PassResult Loop(const std::function<PassResult()>& pass, int intervalMs);
  PassResult PcPass();
  PassResult DevicePass();
  bool DisplayStep();
  ScanIo Io();
  void ReportRunError();

  RunContext c_;
  RunHost& host_;
  DeviceRunLink* device_ = nullptr;
  bool active_ = false;
  bool versionAbove2_ = false;
  int64_t passes_ = 0;
  std::array<bool, 8> keysDown_{};
  QElapsedTimer sinceDisplay_;
  QString runError_;
};

}  // namespace mirvane
