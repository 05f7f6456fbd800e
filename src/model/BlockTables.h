#pragma once
// The columns of the function-block tables of ProgramData and the plain
// readers of their fields. The run, the block dialogs, the checker, the
// printers, the soft texts and the device image all read the same bytes, so
// the layout is written down once, here.

#include "model/ProgramData.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstdint>

namespace mirvane {

// Five digit bytes (one decimal digit each, most significant first) as a number.
inline int FiveDigits(const uint8_t* digits) {
  return 10000 * digits[0] + 1000 * digits[1] + 100 * digits[2] + 10 * digits[3] + digits[4];
}

// --- TimerTable

constexpr int kTimerColFlags = 0;
constexpr int kTimerColTimeBase = 1;  // low nibble: preset 1, high nibble: preset 2
constexpr int kTimerColMode = 2;
constexpr int kTimerColPreset1 = 3;   // four digits
constexpr int kTimerColPreset2 = 7;   // four digits

// Values of a time-base nibble.
enum TimeBase : int { TimeBaseSec = 0, TimeBaseMinSec = 1, TimeBaseHourMin = 2 };

// Values of the mode byte.
constexpr int kTimerModes = 14;

// Modes 3..7 time an ON phase against preset 1 and an OFF phase against preset 2.
constexpr bool IsTwoPresetMode(int mode) { return mode >= 3 && mode <= 7; }

// The letter (A..N) a mode shows as; a mode byte out of range shows as the nearest.
inline QChar TimerModeLetter(int mode) { return QChar(u'A' + std::clamp(mode, 0, kTimerModes - 1)); }

// --- CounterTable

constexpr int kCounterColFlags = 0;     // bit 4 retentive, bits 5..7 decimals
constexpr int kCounterColSetPoint = 1;  // five digits
constexpr int kCounterColPulses = 6;    // five digits
constexpr int kCounterColUnits = 11;    // five digits
constexpr uint8_t kCounterFlagRetentive = 0x10;

using CounterRow = std::array<uint8_t, kCounterCols>;

inline int CounterDecimals(const CounterRow& row) { return (row[kCounterColFlags] >> 5) & 0x07; }

// --- CompareTable

constexpr int kCompareColFlags = 0;      // bit 3 absolute, bits 4..7 operator
constexpr int kCompareColReference = 1;  // five digits
constexpr int kCompareColOperands = 6;   // low nibble counter of F1, high nibble counter of F2
constexpr uint8_t kCompareFlagAbsolute = 0x08;

using CompareRow = std::array<uint8_t, kCompareCols>;

// --- AnalogTable

constexpr int kAnalogColFlags = 0;     // bits 5..7 decimals of the reference
constexpr int kAnalogColRefHigh = 1;
constexpr int kAnalogColRefLow = 2;
constexpr int kAnalogColInputs = 3;    // bits 1..3 F1 channel, bits 4..7 F2 channel or 8 (reference)
constexpr int kAnalogColOperator = 4;  // 0 ">", 1 "<", 2 ">=", 3 "<=", 4 "=", 5 "<>"
constexpr int kAnalogColSign = 5;      // 45 ('-') for a negative reference
constexpr int kAnalogF2Reference = 8;

using AnalogRow = std::array<uint8_t, kAnalogCols>;

inline int AnalogF1Channel(const AnalogRow& row) { return (row[kAnalogColInputs] >> 1) & 0x07; }
inline int AnalogF2Operand(const AnalogRow& row) { return (row[kAnalogColInputs] >> 4) & 0x0F; }

// --- TimeSwitchTable

constexpr int kTsColFlags = 0;
constexpr int kTsColOnDays = 1;   // ON day mask, or from day in the weekday layout
constexpr int kTsColOffDays = 2;  // OFF day mask, or to day in the weekday layout
constexpr int kTsColOnHour = 3;
constexpr int kTsColOnMinute = 4;
constexpr int kTsColOffHour = 5;
constexpr int kTsColOffMinute = 6;

using TimeSwitchRow = std::array<uint8_t, kTimeSwitchCols>;

// Models 8..15 keep day masks; models 0..7 keep one ON weekday and one OFF weekday.
inline bool ModelUsesDayMasks(int deviceModel) { return deviceModel >= 8; }

// --- HourMeterTable

constexpr int kHourMeterColFlags = 0;   // bits 2..3 the unit
constexpr int kHourMeterColPreset = 1;  // five digits

using HourMeterRow = std::array<uint8_t, kHourMeterCols>;

inline int HourMeterUnit(const HourMeterRow& row) { return (row[kHourMeterColFlags] >> 2) & 0x03; }

// --- ScalingTable

using ScalingRows = ByteTable<kScalingChannels, kScalingCols>;

inline constexpr int kScalingColDecimals = 0;
inline constexpr int kScalingColMaxSign = 1;  // Max: sign byte, then five digit bytes
inline constexpr int kScalingColMinSign = 7;  // Min: sign byte, then five digit bytes

}  // namespace mirvane
