/*
 * Decides whether an analog function switches on, switches off or stays as it is.
 * EvaluateAnalogFunction turns the row and the channel readings into exact values, shown values
 * and a hysteresis, and DecideAnalog applies the operator to them.
 */
#include "runmode/AnalogComparators.h"

#include <cmath>

namespace mirvane {

namespace {

constexpr double kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// The range check keeps the index inside the eight-entry table; other exponents, negative ones
// included, go to std::pow.
double Pow10(int d) { return (d >= 0 && d <= 7) ? kPow10[d] : std::pow(10.0, d); }

}  // namespace

// For s = 1234.567 and dt = 2 the cut gives 1234.56; dd = 2 then rounds to 1235 and returns 12.35,
// while dd = 0 returns 1234.56 unrounded.
double AnalogShownValue(double s, int dt, int dd) {
  const double x = std::floor(s * Pow10(dt)) / Pow10(dt);
  if (dd == 0) return x;
  // Formatted as a whole count (half away from zero), then the point goes dd digits in.
  return std::round(x) / Pow10(dd);
}

AnalogDecision DecideAnalog(int op, double f1, double f1s, double f2, double f2s, double h) {
  const auto onOff = [](bool on, bool off) {
    if (on) return AnalogDecision::On;
    if (off) return AnalogDecision::Off;
    return AnalogDecision::Unchanged;
  };
  const double diff = f1 - f2;
  switch (op) {
    // With f2 = 10 and h = 0.5 this goes on once the shown F1 is above 10, off at 9.5 or below,
    // and in between nothing changes.
    case 0: return onOff(f1s > f2s, f1 <= f2 - h);
    case 1: return onOff(f1s < f2s, f1 - h >= f2);
    case 2: return onOff(f1s >= f2s, f1 < f2 - h);
    case 3: return onOff(f1s <= f2s, f1 - h > f2);
    case 4: return onOff(f1s == f2s, diff > h || diff < -h);
    case 5:
      // The reverse of case 4: equal shown values switch off, and only an exact difference beyond
      // h switches on.
      if (f1s == f2s) return AnalogDecision::Off;
      return onOff(diff > h || diff < -h, false);
    default: return AnalogDecision::Unchanged;
  }
}

AnalogDecision EvaluateAnalogFunction(const AnalogRow& row, const std::array<AnalogChannelReading, 8>& channels) {
  const AnalogChannelReading& c1 = channels[static_cast<size_t>(AnalogF1Channel(row))];
  const int d1 = c1.decimals;
  const double f1 = c1.scaled / Pow10(d1);
  const double f1s = AnalogShownValue(c1.scaled, d1, d1);
  double f2 = 0;
  double f2s = 0;
  const int operand = AnalogF2Operand(row);
  if (operand == kAnalogF2Reference) {
    // Bytes 4 and 210 give 1234, and a 2 in the top three flag bits makes that 12.34.
    const int r = row[kAnalogColRefHigh] * 256 + row[kAnalogColRefLow];
    const int dr = (row[kAnalogColFlags] >> 5) & 0x07;
    f2 = r / Pow10(dr);
    if (row[kAnalogColSign] == 45) f2 = -f2;
    f2s = f2;
  } else if (operand < 8) {
    const AnalogChannelReading& c2 = channels[static_cast<size_t>(operand)];
    f2 = c2.scaled / Pow10(c2.decimals);
    f2s = AnalogShownValue(c2.scaled, d1, c2.decimals);
  } else {
    return AnalogDecision::Unchanged;  // no such operand
  }
  // Five steps in F1's units: a step of 2 with one decimal gives 1.0.
  const double h = 5.0 * c1.step / Pow10(d1);
  return DecideAnalog(row[kAnalogColOperator], f1, f1s, f2, f2s, h);
}

}  // namespace mirvane
