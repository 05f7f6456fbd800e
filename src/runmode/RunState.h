#pragma once
// The run-time state of a run: the signal image, the state of the compiled
// network's five levels, and the run values of timers, counters and hour
// meters. Reset at the start of every run, except what is meant to carry over:
// M relays driven by retentive coils, retentive counters and hour-meter times.

#include "model/AnalogScaling.h"
#include "model/ProgramData.h"
#include "runmode/Counters.h"
#include "runmode/HourMeters.h"
#include "runmode/SignalImage.h"
#include "runmode/TimerModes.h"

#include <array>
#include <cstdint>

namespace mirvane {

constexpr int kNetworkStates = 250;
constexpr uint8_t kNoRetentiveRelay = 255;

struct RunState {
  SignalImage Image;

  // Per group or term of the compiled network, 0 or 1. Or3State is the rung
  // result coils read; PrevOr3State its value in the previous scan. The four
  // inner levels are kept here only by a scan of the tables, which a network
  // failing the flat form's pre-checks gets (model/FlatNetwork.h).
  std::array<int16_t, kNetworkStates> Or1State{};
  std::array<int16_t, kNetworkStates> And1State{};
  std::array<int16_t, kNetworkStates> Or2State{};
  std::array<int16_t, kNetworkStates> And2State{};
  std::array<int16_t, kNetworkStates> Or3State{};
  std::array<int16_t, kNetworkStates> PrevOr3State{};

  TimerRunState Timers;
  CounterRunState Counters;
  HourMeterRunState HourMeters;

  // Zero-based M relays named by retentive coils, in line order, 255 after.
  std::array<uint8_t, kLadderLines> RetentiveMList{};

  // Raw values 0..1000 of V1..V8 as the last scan read them.
  std::array<int16_t, 8> AnalogInputs{};

  // The analog scaling bounds, read from the table at the start of a run and
  // again only when the table changes.
  DecodedScaling Scaling;
};

// The lamps of the simulated I/O panel: lamp k shows Q k+1 (k 0..3), U (4..7),
// V (8..11), W (12..15).
class OutputLamps {
 public:
  virtual ~OutputLamps() = default;
  virtual void ShowLamp(int lamp, bool on) = 0;
};

void ShowOutputLamps(const RunState& run, OutputLamps* lamps);

// The zero-based M relays of lines whose coil is a retentive M coil.
void ListRetentiveMRelays(const ProgramData& program, std::array<uint8_t, kLadderLines>& list);

// Puts the run state into its start condition. Every M relay of the retentive
// list keeps its state, however long the list is.
void ResetRunState(const ProgramData& program, RunState& run, OutputLamps* lamps = nullptr);

// Presets in seconds or display units, from the block tables. Called at the
// start of a run and whenever a block's dialog is saved during it.
void DecodeTimerPresets(const ProgramData& program, RunState& run);
void DecodeCounterPresets(const ProgramData& program, RunState& run);
void DecodeHourMeterPresets(const ProgramData& program, RunState& run);

// The run state at the start of a run: ResetRunState, the timers' change flags
// and edge latches cleared, all presets decoded.
void PrepareRunState(const ProgramData& program, RunState& run, OutputLamps* lamps = nullptr);

// Ends the carry-over between runs, for a new or loaded program: M relays off,
// counters and hour meters cleared.
void ClearRetainedRunState(RunState& run);

// Clears the run values of one counter or hour meter whose block was removed
// from the ladder.
void ClearCounterRunState(RunState& run, int counter);
void ClearHourMeterRunState(RunState& run, int meter);

}  // namespace mirvane
