#pragma once
// Analog functions A1..A12 of a run: an analog input compared with another
// input or a reference value, switching on by the shown values and off only
// past a hysteresis band of five raw steps of the F1 channel.

#include <array>
#include <cstdint>

namespace mirvane {

// Columns of AnalogTable.
constexpr int kAnalogColFlags = 0;     // bits 5..7 decimals of the reference
constexpr int kAnalogColRefHigh = 1;
constexpr int kAnalogColRefLow = 2;
constexpr int kAnalogColInputs = 3;    // bits 1..3 F1 channel, bits 4..7 F2 channel or 8 (reference)
constexpr int kAnalogColOperator = 4;  // 0 ">", 1 "<", 2 ">=", 3 "<=", 4 "=", 5 "<>"
constexpr int kAnalogColSign = 5;      // 45 ('-') for a negative reference
constexpr int kAnalogF2Reference = 8;

using AnalogRow = std::array<uint8_t, 6>;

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

inline int AnalogF1Channel(const AnalogRow& row) { return (row[kAnalogColInputs] >> 1) & 0x07; }
inline int AnalogF2Operand(const AnalogRow& row) { return (row[kAnalogColInputs] >> 4) & 0x0F; }

}  // namespace mirvane
