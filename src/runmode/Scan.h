#pragma once
// One scan of the ladder program over the run state: counters, inputs, time
// switches, analog functions, the compiled network, hour meters, compare
// counters, timers and coils, in that order. The PC simulation, the
// device-input run and the simulation library stand-in all drive it. The scan
// shows nothing: what went wrong comes back in its result, and each caller
// shows it (or keeps its text) in its own way.

#include "model/CompiledNetwork.h"
#include "model/ProgramData.h"
#include "platform/Prompts.h"
#include "runmode/RunClock.h"
#include "runmode/RunState.h"

#include <QString>

#include <array>
#include <cstddef>
#include <span>

namespace mirvane {

// The 32 digital inputs (k 0..7 I1..I8, 8..15 J, 16..23 K, 24..31 L) and the
// raw values 0..1000 of the analog channels V1..V8.
class ScanInputSource {
 public:
  virtual ~ScanInputSource() = default;
  virtual bool InputOn(int k) const = 0;
  virtual int AnalogRaw(int channel) const = 0;
};

// The step after a scan that went on: let the text display follow the run.
// False asks the run to stop.
class SoftTextStep {
 public:
  virtual ~SoftTextStep() = default;
  virtual bool UpdateSoftTextDisplay(RunState& run) = 0;
};

// Plain input values, for tests, the benchmark and callers that keep their own copy.
struct InputArrays : ScanInputSource {
  std::array<bool, 32> inputs{};
  std::array<int, 8> analog{};
  bool InputOn(int k) const override { return k >= 0 && k < 32 && inputs[static_cast<size_t>(k)]; }
  int AnalogRaw(int channel) const override {
    return channel >= 0 && channel < 8 ? analog[static_cast<size_t>(channel)] : 0;
  }
};

enum ScanMode : int {
  ScanModePc = 0,      // inputs from the input source
  ScanModeDevice = 1,  // inputs already written into the signal image by the device reading
};

enum class ScanFaultKind {
  Scaling,  // a scaling bound that does not fit: the channel reads 0 and the run goes on
  Block,    // a block that could not be evaluated: the scan ends there and the run stops
};

// What a scan has to say, as its message box says it.
struct ScanFault {
  ScanFaultKind kind = ScanFaultKind::Block;
  QString text;
  PromptIcon icon = PromptIcon::None;
  bool operator==(const ScanFault&) const = default;
};

// The outcome of one scan: its faults in the order they arose (at most a
// scaling fault, then a block fault) and whether the run has to stop.
struct ScanResult {
  bool stop = false;
  int faultCount = 0;
  std::array<ScanFault, 2> faults;

  std::span<const ScanFault> Faults() const { return {faults.data(), static_cast<size_t>(faultCount)}; }
  void Add(ScanFaultKind kind, const QString& text, PromptIcon icon) {
    faults[static_cast<size_t>(faultCount++)] = ScanFault{kind, text, icon};
  }
};

// One scan. `inputs` gives the digital inputs (read only in the PC mode) and
// the analog values (both modes); without it the analog channels read 0.
ScanResult SimulateScan(const ProgramData& program, const CompiledNetwork& net, RunState& run, RunClock& clock,
                        int mode, const ScanInputSource* inputs);

}  // namespace mirvane
