#pragma once
// What the hour meter dialog computes without its window: the preset text in
// each unit's form, the unit switch, the normalisation and the strict reading
// of a preset text, the run panel's times and its status lines.

#include "model/CoilTables.h"
#include "runmode/RunState.h"

#include <QChar>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace mirvane {

// Units 0 ("36 Sec.", 0.01 h a count), 1 ("6 Min.", 0.1 h), 2 ("1 Hr.", 1 h).
constexpr int kHourMeterUnits = 3;
// The preset box's length limit and the largest preset text of a unit.
int HourMeterPresetMaxLength(int unit);
QString HourMeterMaxText(int unit);

// The five preset digits d1..d5 in the unit's form: "012.30", "0123.0", "01230".
QString HourMeterPresetFromDigits(const std::array<uint8_t, 5>& digits, int unit);

// The preset box's key rule: digits and Backspace pass; a decimal point ('.'
// or the locale's separator) only while `text` holds none.
int16_t HourMeterPresetKeyAscii(int16_t keyAscii, const QString& text, QChar decimalSeparator);

// The value of a preset text in hours: digits with at most one decimal point
// ('.', or `decimalSeparator` too). Nothing for any other text.
std::optional<double> ParseHourMeterPreset(const QString& text, QChar decimalSeparator);

// The box when it is left and before every store: an empty text counts as 0;
// the value is rounded to the unit's resolution, cut to its largest value and
// written in the unit's form. A text that is no number is returned unchanged.
QString NormalizeHourMeterPreset(const QString& text, int unit, QChar decimalSeparator);

// The box after a change of unit: the same count in the new unit's form (the
// point moves); an empty box stays empty.
QString SwitchHourMeterUnitText(const QString& text, int oldUnit, int newUnit, QChar decimalSeparator);

// The five digits of a preset text in the unit's exact form; nothing when the
// text is not in that form, so no store ever turns other characters into digits.
std::optional<std::array<uint8_t, 5>> HourMeterPresetDigits(const QString& text, int unit);

// The run panel's time boxes: seconds to whole counts of the unit, shown as
// "000.00" (36 s, '.'), "0000.0" (6 min, the locale's separator) or "00000" (1 h, no limit).
QString HourMeterTimeBoxText(double seconds, int unit, QChar decimalSeparator);

// String ids of the run panel's status lines of hour meter `meter` (0..3).
int HourMeterEnableStatusId(const CoilTables& coils, const RunState& run, int meter);
int HourMeterResetStatusId(const CoilTables& coils, const RunState& run, int meter);
int HourMeterResetAllStatusId(const CoilTables& coils, const RunState& run, int meter);
int HourMeterOutputStatusId(const RunState& run, int meter);

}  // namespace mirvane
