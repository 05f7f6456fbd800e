#pragma once
// Counters C1..C16 and compare counters P1..P16 of a run. Values are kept as
// whole numbers of the counter's last decimal (floor(10^dp x pulses x U / P)),
// so a count that lands exactly on a set point reaches it; floating point
// would leave 11 pulses at 3 units per 11 pulses at 2.9.

#include "model/BlockTables.h"

#include <QString>

#include <array>
#include <cstdint>

namespace mirvane {

struct CounterRunState {
  std::array<int64_t, 16> CounterPulses{};       // +1 per pulse up, -1 per pulse down
  std::array<int64_t, 16> CounterCount{};        // CounterValue x 10^dp, exact
  std::array<double, 16> CounterValue{};         // the count in display units, for the readers
  std::array<int32_t, 16> CounterSetPoint{};     // set point digits as a whole number
  std::array<int, 16> CounterSetPointDecimals{}; // decimals the set point was decoded with
  std::array<double, 16> CounterPresetScaled{};  // set point in display units, for the readers
};

struct CounterInputs {
  bool countEdge = false;  // rising edge of the count rung
  bool down = false;       // direction rung on
  bool reset = false;      // reset rung on
};

// The set point of every counter, from CounterTable.
void DecodeCounterPreset(const CounterRow& row, CounterRunState& c, int a);

// One evaluation of counter `a`. False when its number of pulses is 0 (the
// ratio is then undefined and the run has to stop); `error` gets the reason.
bool EvaluateCounter(const CounterRow& row, CounterRunState& c, int a, const CounterInputs& in, bool& output,
                     QString* error);

// The decision of compare counter `n` over the counters' present pulse
// counts, compared exactly. False when a compared counter has 0 pulses per unit.
bool EvaluateCompareCounter(const CompareRow& row, const std::array<CounterRow, 16>& counters,
                            const CounterRunState& c, bool& output, QString* error);

}  // namespace mirvane
