#pragma once
// The straight-line evaluation of the full benchmark program: the scan's
// steps written out for that one compiled program, with every rung one
// boolean expression over a bit-packed signal image, the coils and blocks
// unrolled and the block-table rows as constants. Its body is written at build
// time by straightline/GenerateStraightLine.cpp; the scan benchmark times
// SimulateScan against it and checks that both end every scan in the same state.

#include "runmode/RunClock.h"
#include "runmode/RunState.h"
#include "runmode/Scan.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace mirvane::benchprog {

// Signal image entry d is bit d % 64 of word d / 64.
using PackedImage = std::array<uint64_t, (kSignalImageSize + 63) / 64>;
// Rung (OR3 group) g is bit g % 64 of word g / 64.
using PackedRungs = std::array<uint64_t, (kNetworkStates + 63) / 64>;

struct StraightLineState {
  PackedImage image{};
  PackedRungs rungs{};      // this scan's rung results once the network ran
  PackedRungs prevRungs{};  // the previous scan's
  TimerRunState Timers;
  CounterRunState Counters;
  HourMeterRunState HourMeters;
  std::array<int16_t, 8> AnalogInputs{};
};

constexpr int kScanContinue = 2;
constexpr int kScanStop = 1;

// One scan in the PC mode with its output lamps, without a soft-text step.
// Returns kScanContinue, or kScanStop where SimulateScan would report a block fault.
int StraightLineScan(StraightLineState& s, const RunClockReading& clock, const ScanInputSource& inputs,
                     OutputLamps* lamps);

// Bit `bit` of one word of the packed image, which the straight-line code
// keeps in local variables so they can stay in registers.
inline bool Bit(uint64_t word, int bit) { return ((word >> bit) & 1u) != 0; }

inline void PutBit(uint64_t& word, int bit, bool on) { word = (word & ~(uint64_t{1} << bit)) | (uint64_t{on} << bit); }

// SignalImage::SetPair on the packed image.
inline void PutPair(uint64_t& onWord, int onBit, uint64_t& ncWord, int ncBit, bool on) {
  PutBit(onWord, onBit, on);
  PutBit(ncWord, ncBit, !on);
}

inline bool PackedBit(const uint64_t* words, int index) { return ((words[index / 64] >> (index % 64)) & 1u) != 0; }

// The straight-line state of a run state whose image entries and rung states are all 0 or 1.
inline StraightLineState StraightLineStateOf(const RunState& run) {
  StraightLineState s;
  for (int d = 0; d < kSignalImageSize; ++d) {
    if (run.Image[d] != 0) s.image[static_cast<size_t>(d / 64)] |= uint64_t{1} << (d % 64);
  }
  for (int g = 0; g < kNetworkStates; ++g) {
    if (run.Or3State[static_cast<size_t>(g)] != 0) s.rungs[static_cast<size_t>(g / 64)] |= uint64_t{1} << (g % 64);
    if (run.PrevOr3State[static_cast<size_t>(g)] != 0) {
      s.prevRungs[static_cast<size_t>(g / 64)] |= uint64_t{1} << (g % 64);
    }
  }
  s.Timers = run.Timers;
  s.Counters = run.Counters;
  s.HourMeters = run.HourMeters;
  s.AnalogInputs = run.AnalogInputs;
  return s;
}

template <typename T, size_t N>
inline bool SameBytes(const std::array<T, N>& a, const std::array<T, N>& b) {
  return std::memcmp(a.data(), b.data(), sizeof(T) * N) == 0;
}

// Empty when both hold the same state; otherwise what differs first.
inline std::string StateDifference(const StraightLineState& s, const RunState& run) {
  for (int d = 0; d < kSignalImageSize; ++d) {
    if (run.Image[d] != static_cast<int16_t>(PackedBit(s.image.data(), d))) {
      return "signal image entry " + std::to_string(d);
    }
  }
  for (int g = 0; g < kNetworkStates; ++g) {
    if (run.Or3State[static_cast<size_t>(g)] != static_cast<int16_t>(PackedBit(s.rungs.data(), g))) {
      return "rung " + std::to_string(g);
    }
    if (run.PrevOr3State[static_cast<size_t>(g)] != static_cast<int16_t>(PackedBit(s.prevRungs.data(), g))) {
      return "previous rung " + std::to_string(g);
    }
  }
  const TimerRunState& t = run.Timers;
  if (!SameBytes(t.TimerState, s.Timers.TimerState) || !SameBytes(t.TimerStart, s.Timers.TimerStart) ||
      !SameBytes(t.TimerValue, s.Timers.TimerValue) || !SameBytes(t.TimerPreset1Sec, s.Timers.TimerPreset1Sec) ||
      !SameBytes(t.TimerPreset2Sec, s.Timers.TimerPreset2Sec) ||
      !SameBytes(t.TimerEdgeLatch, s.Timers.TimerEdgeLatch) || !SameBytes(t.TimerTrailFlag, s.Timers.TimerTrailFlag) ||
      !SameBytes(t.TimerBaseChanged, s.Timers.TimerBaseChanged) ||
      !SameBytes(t.TimerPresetChanged, s.Timers.TimerPresetChanged) ||
      !SameBytes(t.TimerPhaseShown, s.Timers.TimerPhaseShown)) {
    return "timers";
  }
  const CounterRunState& c = run.Counters;
  if (!SameBytes(c.CounterPulses, s.Counters.CounterPulses) || !SameBytes(c.CounterCount, s.Counters.CounterCount) ||
      !SameBytes(c.CounterValue, s.Counters.CounterValue) ||
      !SameBytes(c.CounterSetPoint, s.Counters.CounterSetPoint) ||
      !SameBytes(c.CounterSetPointDecimals, s.Counters.CounterSetPointDecimals) ||
      !SameBytes(c.CounterPresetScaled, s.Counters.CounterPresetScaled)) {
    return "counters";
  }
  const HourMeterRunState& h = run.HourMeters;
  if (!SameBytes(h.HourMeterState, s.HourMeters.HourMeterState) ||
      !SameBytes(h.HourMeterPresetSec, s.HourMeters.HourMeterPresetSec) ||
      !SameBytes(h.HourMeterValue, s.HourMeters.HourMeterValue) ||
      !SameBytes(h.HourMeterSecondAcc, s.HourMeters.HourMeterSecondAcc) ||
      !SameBytes(h.HourMeterStart1, s.HourMeters.HourMeterStart1) ||
      !SameBytes(h.HourMeterStart2, s.HourMeters.HourMeterStart2)) {
    return "hour meters";
  }
  if (!SameBytes(run.AnalogInputs, s.AnalogInputs)) return "analog inputs";
  return {};
}

}  // namespace mirvane::benchprog
