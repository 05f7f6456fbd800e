#pragma once
// The counter and compare counter dialogs' arithmetic: the set point split at
// its decimal point, the boxes' normalisation, the pulse-limit rule, the row
// each store writes and the run-mode lines. Every box takes digits only, so
// no decimal separator is ever typed; values are shown with ".".

#include "model/BlockTables.h"
#include "model/CoilTables.h"

#include <QString>

#include <array>
#include <cstdint>
#include <utility>

namespace mirvane {

struct RunState;

constexpr int kMaxScaling = 65535;
constexpr int kPulseLimit = 42950;

// The decimal point position of a counter row (0..4; a damaged 5..7 reads as 4).
int CounterDecimalPosition(uint8_t flags);

// The set point's five digits split for position p: integer part (5 - p
// digits) and fraction (p digits, empty for p = 0).
std::pair<QString, QString> SplitSetPoint(const uint8_t* digits, int p);

// A box's digits as a number; anything that is not digits reads as 0.
long long DigitsValue(const QString& text);

// Leaving the boxes: the integer part at most 99999, written with 5 - p
// digits; the fraction's typed digits are its leading digits ("5" with p = 3
// is 500), empty counts as 0; a scaling box within 1..65535, five digits.
QString NormalizeSetPointInteger(const QString& text, int p);
QString NormalizeSetPointFraction(const QString& text, int p);
QString NormalizeScaling(const QString& text);

// The two boxes re-split for a new position; the five digits stay.
std::pair<QString, QString> ResplitSetPoint(const QString& integer, const QString& fraction, int newP);

// The five set point digits the boxes stand for.
std::array<uint8_t, 5> SetPointDigits(const QString& integer, const QString& fraction);
std::array<uint8_t, 5> FiveDigitBytes(long long value);

// False when position 0 and one display unit meet more than 42950 pulses.
// An empty units box lets the values pass.
bool CounterPulseLimitOk(int p, const QString& units, const QString& pulses);

// Status-line ids of a counter during a run.
int CounterCountStatusId(const CoilTables& coils, const RunState& run, int counter);
int CounterResetStatusId(const CoilTables& coils, const RunState& run, int counter);
int CounterDirectionStatusId(const CoilTables& coils, const RunState& run, int counter);
int CounterOutputStatusId(const RunState& run, int counter);

// --- compare counters

struct CompareFields {
  int f1 = 0;         // counter index 0..15
  int op = 0;         // operator 0..5
  int f2 = 0;         // 0 "Abs.Value", else counter index + 1
  int reference = 0;  // 0..99999, used with "Abs.Value"
};

CompareFields LoadCompareFields(const CompareRow& row);
// Writes the fields; `editMode` clears the flags byte (Locked comes back from
// `locked`) and the reference first; a run-mode store leaves Locked alone.
void StoreCompareFields(CompareRow& row, const CompareFields& f, bool editMode, bool locked);

// "C3 :- 012.50", "AbsVsl :-  00250".
QString CompareCounterLine(int counter, int decimals, double value);
QString CompareReferenceLine(int reference);

}  // namespace mirvane
