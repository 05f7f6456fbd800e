/*
 * Runs an hour meter as a four-state machine over the shared HourMeterRunState. Decoding turns the
 * row's five preset digits into seconds and has to come before evaluation, which compares the
 * maintenance time with them. Running times are not counted up: a start clock is derived from the
 * held time on enable, and later passes subtract it from now, so a skipped second is not lost.
 */
#include "runmode/HourMeters.h"

namespace mirvane {

bool DecodeHourMeterPreset(const HourMeterRow& row, HourMeterRunState& h, int n) {
  const int unit = HourMeterUnit(row);
  if (unit > 2) return false;
  // Digits 00012 with unit 1 give 12 * 360 = 4320 seconds.
  h.HourMeterPresetSec[n] = static_cast<double>(FiveDigits(&row[kHourMeterColPreset])) *
                            static_cast<double>(kHourMeterUnitSeconds[unit]);
  return true;
}

namespace {

// A running time: now minus its start, held at the cap once it gets there.
double RunningTime(double now, double start, double cap) {
  const double t = now - start;
  return t >= cap ? cap : t;
}

}  // namespace

bool EvaluateHourMeterBlock(const HourMeterRow& row, HourMeterRunState& h, int n, const HourMeterInputs& in,
                            int64_t nowSeconds, bool& output) {
  const int unit = HourMeterUnit(row);
  if (unit > 2) return false;
  const double cap = kHourMeterCap[unit];
  const double now = static_cast<double>(nowSeconds);
  int16_t& state = h.HourMeterState[n];
  double& value = h.HourMeterValue[n];
  double& acc = h.HourMeterSecondAcc[n];
  double& start1 = h.HourMeterStart1[n];
  double& start2 = h.HourMeterStart2[n];
  switch (state) {
    case 0:
      if (in.enable) {
        state = 1;
        // Back-dates the start so a held time resumes: 100 s held at clock 500 gives start 400,
        // and clock 510 then reads 110.
        if (value < cap) start1 = now - value;
        if (acc < cap) start2 = now - acc;
      }
      if (in.reset) value = 0;
      if (in.resetAll) {
        value = 0;
        acc = 0;
      }
      output = value >= h.HourMeterPresetSec[n];
      break;
    case 1:
      if (!in.enable) {
        state = 0;  // the output is not touched
        break;
      }
      if (value < cap) value = RunningTime(now, start1, cap);
      if (acc < cap) acc = RunningTime(now, start2, cap);
      if (value >= h.HourMeterPresetSec[n]) output = true;
      if (in.reset) state = 2;
      if (in.resetAll) state = 3;
      break;
    case 2:
      output = false;
      value = 0;
      // The operate time keeps running while Reset is held.
      if (acc < cap) acc = RunningTime(now, start2, cap);
      if (in.hasReset && !in.reset) state = 0;
      if (in.resetAll) state = 3;
      break;
    case 3:
      output = false;
      start1 = 0;
      start2 = 0;
      value = 0;
      acc = 0;
      if (in.hasResetAll && !in.resetAll) state = 0;
      break;
    default:
      break;
  }
  return true;
}

}  // namespace mirvane
