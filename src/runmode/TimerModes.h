#pragma once
// The 16 timers of a run: their run values and the 14 mode procedures. Each
// mode is a small state machine advanced once per scan from the trigger and
// reset rungs and the run clock; the scan feeds it plain booleans so the
// procedures can be driven directly on a fake clock.

#include "model/BlockTables.h"

#include <array>
#include <cstdint>

namespace mirvane {

constexpr int kTimerModeCount = 14;

enum TimerMode : int {
  TimerOnDelay = 0,
  TimerOffDelay = 1,
  TimerSinglePulse = 2,
  TimerOnOff1 = 3,
  TimerOffOn1 = 4,
  TimerOnOff2 = 5,
  TimerOffOn2 = 6,
  TimerDelayedImpulse = 7,
  TimerLeadingEdge1 = 8,
  TimerLeadingEdge2 = 9,
  TimerTrailingEdge1 = 10,
  TimerTrailingEdge2 = 11,
  TimerSignalOffOn = 12,
  TimerImpulseOnOff = 13,
};

struct TimerRunState {
  std::array<int16_t, 16> TimerState{};        // 0 idle, 1/2 running phases, 3 parked
  std::array<double, 16> TimerStart{};         // run-clock seconds at which the phase began
  std::array<double, 16> TimerValue{};         // elapsed seconds of the phase, capped at its preset
  std::array<double, 16> TimerPreset1Sec{};    // P1: set time or ON time
  std::array<double, 16> TimerPreset2Sec{};    // P2: OFF time of modes 3..7
  std::array<bool, 16> TimerEdgeLatch{};       // a start from idle needs a rising edge
  std::array<bool, 16> TimerTrailFlag{};       // modes 7 and 10
  std::array<bool, 16> TimerBaseChanged{};     // set by the timer dialog during a run
  std::array<bool, 16> TimerPresetChanged{};   // set by the timer dialog during a run
  std::array<uint8_t, 16> TimerPhaseShown{};   // phase TimerValue belongs to: 1 P1, 2 P2, 0/3 none
};

// What one evaluation of a timer reads from this scan's rung results.
struct TimerInputs {
  bool hasTrigger = true;  // the ladder has a trigger coil for the timer
  bool trigger = false;    // trigger rung on in this scan
  bool triggerWas = false; // trigger rung on in the previous scan
  bool reset = false;      // reset rung present and on
};

// One evaluation of timer `n` in `mode` (0..13; other values do nothing) at
// run-clock time `now`. `output` is the timer's output, read and written.
void EvaluateTimerMode(int mode, TimerRunState& t, int n, const TimerInputs& in, double now, bool& output);

// Elapsed seconds between two run-clock readings, as whole hundredths, so a
// phase that ends exactly on its preset is not missed by a rounding error.
double ElapsedHundredths(double now, double start);

}  // namespace mirvane
