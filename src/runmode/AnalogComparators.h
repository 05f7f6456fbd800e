#pragma once
// Analog functions A1..A12 of a run: an analog input compared with another
// input or a reference value, switching on by the shown values and off only
// past a hysteresis band of five raw steps of the F1 channel.

#include "model/BlockTables.h"

#include <array>
#include <cstdint>

namespace mirvane {

// The value as the device shows it: the scaled count `s` cut to `dt`
// decimals, rounded to a whole count, with the point placed `dd` digits in.
double AnalogShownValue(double s, int dt, int dd);

enum class AnalogDecision { On, Off, Unchanged };

// The operator's rule: on by the shown values F1s/F2s, off by the exact values
// F1/F2 only beyond the hysteresis H, otherwise unchanged.
AnalogDecision DecideAnalog(int op, double f1, double f1Shown, double f2, double f2Shown, double h);

// What the comparator needs of one channel: its scaled count for the present
// raw value, its scale step and its decimals.
struct AnalogChannelReading {
  double scaled = 0;  // ScaleAnalogValue of the present raw value
  double step = 0;    // AnalogScaleStep
  int decimals = 0;   // ScalingTable decimal point
};

// One evaluation of an analog function from its row and the channel readings.
AnalogDecision EvaluateAnalogFunction(const AnalogRow& row, const std::array<AnalogChannelReading, 8>& channels);

}  // namespace mirvane
