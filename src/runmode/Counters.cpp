#include "runmode/Counters.h"

namespace mirvane {

namespace {

using Wide = __int128;

constexpr int64_t kPow10[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
constexpr int64_t kCounterMaxCount = 99999;  // the display holds five digits

const QString kDivisionByZero = QStringLiteral("Division by zero");

}  // namespace

void DecodeCounterPreset(const CounterRow& row, CounterRunState& c, int a) {
  const int dp = CounterDecimals(row);
  c.CounterSetPoint[a] = FiveDigits(&row[kCounterColSetPoint]);
  c.CounterSetPointDecimals[a] = dp;
  c.CounterPresetScaled[a] = static_cast<double>(c.CounterSetPoint[a]) / static_cast<double>(kPow10[dp]);
}

bool EvaluateCounter(const CounterRow& row, CounterRunState& c, int a, const CounterInputs& in, bool& output,
                     QString* error) {
  const int64_t pulsesPerUnit = FiveDigits(&row[kCounterColPulses]);
  const int64_t units = FiveDigits(&row[kCounterColUnits]);
  const int dp = CounterDecimals(row);
  if (pulsesPerUnit == 0) {
    if (error) *error = kDivisionByZero;
    return false;
  }
  if (in.reset) {
    output = false;
    c.CounterPulses[a] = 0;
    c.CounterCount[a] = 0;
    c.CounterValue[a] = 0;
    return true;
  }
  const int64_t keptPulses = c.CounterPulses[a];
  const int64_t keptCount = c.CounterCount[a];
  const bool counted = in.countEdge;
  if (counted) {
    if (in.down) {
      if (c.CounterCount[a] > 0) c.CounterPulses[a] -= 1;
    } else {
      c.CounterPulses[a] += 1;
    }
  }
  // 128 bits: the pulses may have grown under a small dp that was raised since.
  const Wide scaled = static_cast<Wide>(kPow10[dp]) * c.CounterPulses[a] * units;
  Wide count = scaled / pulsesPerUnit;
  if (scaled % pulsesPerUnit != 0 && scaled < 0) count -= 1;  // floor, not truncation
  if (counted && (count > kCounterMaxCount || count < 0)) {
    c.CounterPulses[a] = keptPulses;  // the count stops at its limit
    count = keptCount;
  }
  // Units raised during a run can push an uncounted value past the display;
  // it is shown as computed, only kept within 64 bits.
  constexpr int64_t kFar = 1'000'000'000'000'000'000;
  if (count > kFar) count = kFar;
  c.CounterCount[a] = static_cast<int64_t>(count);
  c.CounterValue[a] = static_cast<double>(c.CounterCount[a]) / static_cast<double>(kPow10[dp]);
  // Compare count / 10^dp with setPoint / 10^spDp without rounding.
  const Wide lhs = static_cast<Wide>(c.CounterCount[a]) * kPow10[c.CounterSetPointDecimals[a] & 7];
  const Wide rhs = static_cast<Wide>(c.CounterSetPoint[a]) * kPow10[dp];
  output = lhs >= rhs;
  return true;
}

bool EvaluateCompareCounter(const CompareRow& row, const std::array<CounterRow, 16>& counters,
                            const CounterRunState& c, bool& output, QString* error) {
  const uint8_t flags = row[kCompareColFlags];
  const int c1 = row[kCompareColOperands] & 0x0F;
  // F1 = pulses1 x U1 / P1 and F2 = pulses2 x U2 / P2 (or the reference) as exact fractions.
  const int64_t p1 = FiveDigits(&counters[c1][kCounterColPulses]);
  if (p1 == 0) {
    if (error) *error = kDivisionByZero;
    return false;
  }
  const Wide num1 = static_cast<Wide>(c.CounterPulses[c1]) * FiveDigits(&counters[c1][kCounterColUnits]);
  const Wide den1 = p1;
  Wide num2 = 0;
  Wide den2 = 1;
  if (flags & kCompareFlagAbsolute) {
    num2 = FiveDigits(&row[kCompareColReference]);
  } else {
    const int c2 = (row[kCompareColOperands] >> 4) & 0x0F;
    const int64_t p2 = FiveDigits(&counters[c2][kCounterColPulses]);
    if (p2 == 0) {
      if (error) *error = kDivisionByZero;
      return false;
    }
    num2 = static_cast<Wide>(c.CounterPulses[c2]) * FiveDigits(&counters[c2][kCounterColUnits]);
    den2 = p2;
  }
  const Wide lhs = num1 * den2;  // both denominators are positive
  const Wide rhs = num2 * den1;
  switch ((flags >> 4) & 0x0F) {
    case 0: output = lhs > rhs; break;
    case 1: output = lhs < rhs; break;
    case 2: output = lhs >= rhs; break;
    case 3: output = lhs <= rhs; break;
    case 4: output = lhs == rhs; break;
    case 5: output = lhs != rhs; break;
    default: output = false; break;
  }
  return true;
}

}  // namespace mirvane
