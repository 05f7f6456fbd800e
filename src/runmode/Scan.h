#pragma once
// One scan of the ladder program over the run state: counters, inputs, time
// switches, analog functions, the compiled network, hour meters, compare
// counters, timers, coils, lamps and the soft-text step, in that order. The
// PC simulation, the device-input run and the simulation library stand-in
// all drive it; what differs between them comes in through ScanIo.

#include "model/CompiledNetwork.h"
#include "model/ProgramData.h"
#include "runmode/RunClock.h"
#include "runmode/RunState.h"

namespace mirvane {

class Prompts;

// The 32 digital inputs (k 0..7 I1..I8, 8..15 J, 16..23 K, 24..31 L) and the
// raw values 0..1000 of the analog channels V1..V8.
class ScanInputSource {
 public:
  virtual ~ScanInputSource() = default;
  virtual bool InputOn(int k) const = 0;
  virtual int AnalogRaw(int channel) const = 0;
};

// The last step of a scan: let the text display follow the run. False asks
// the run to stop.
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

struct ScanIo {
  const ScanInputSource* inputs = nullptr;  // digital inputs read only in the PC mode; analog in both
  OutputLamps* lamps = nullptr;
  SoftTextStep* softText = nullptr;
  Prompts* prompts = nullptr;  // where a failing scan reports; AppPrompts() when null
};

enum ScanMode : int {
  ScanModePc = 0,      // inputs from the input source
  ScanModeDevice = 1,  // inputs already written into the signal image by the device reading
};

constexpr int kScanContinue = 2;
constexpr int kScanStop = 1;

// One scan. Returns kScanContinue, or kScanStop when the soft-text step asked
// to stop or a block could not be evaluated (reported through the prompts).
int SimulateScan(const ProgramData& program, const CompiledNetwork& net, RunState& run, RunClock& clock, int mode,
                 const ScanIo& io);

}  // namespace mirvane
