#pragma once
// Hour meters H1..H4: the maintenance time (drives the output, cleared by
// Reset and Reset All) and the operate time (cleared by Reset All only), both
// in whole run-clock seconds and carried over from run to run.

#include "model/BlockTables.h"

#include <array>
#include <cstdint>

namespace mirvane {

// Seconds per count of units 0 ("36 Sec."), 1 ("6 Min."), 2 ("1 Hr.").
inline constexpr std::array<int64_t, 3> kHourMeterUnitSeconds = {36, 360, 3600};
// The largest time a meter holds, 99999 counts of its unit.
inline constexpr std::array<double, 3> kHourMeterCap = {3599964.0, 35999640.0, 359996400.0};

struct HourMeterRunState {
  std::array<int16_t, 4> HourMeterState{};     // 0 stopped, 1 running, 2 reset held, 3 reset all held
  std::array<double, 4> HourMeterPresetSec{};
  std::array<double, 4> HourMeterValue{};      // maintenance time, seconds
  std::array<double, 4> HourMeterSecondAcc{};  // operate time, seconds
  std::array<double, 4> HourMeterStart1{};     // clock at which HourMeterValue would have been 0
  std::array<double, 4> HourMeterStart2{};     // likewise for HourMeterSecondAcc
};

struct HourMeterInputs {
  bool enable = false;
  bool hasReset = false;
  bool reset = false;
  bool hasResetAll = false;
  bool resetAll = false;
};

// The preset of hour meter `n` in seconds; false for a unit the dialogs never store.
bool DecodeHourMeterPreset(const HourMeterRow& row, HourMeterRunState& h, int n);

// One evaluation of hour meter `n` at the whole run-clock second `now`. False
// for a unit outside 0..2, which has no cap.
bool EvaluateHourMeterBlock(const HourMeterRow& row, HourMeterRunState& h, int n, const HourMeterInputs& in,
                            int64_t now, bool& output);

}  // namespace mirvane
