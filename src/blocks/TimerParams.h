#pragma once
// The timer dialog's arithmetic: the 14 modes with their names and texts, the
// preset boxes' key rule, live clamping and normalisation, the digits and
// time-base byte a store writes, and the run-mode display of a timer's time.
// Preset texts always use "." as the decimal point; a text is read with "."
// or the locale's separator, which the key rule turns into "." as it is typed.

#include "model/BlockTables.h"
#include "model/CoilTables.h"

#include <QString>

#include <array>
#include <cstdint>
#include <utility>

namespace mirvane {

struct RunState;

// Mode m's name in the language, picture key and description.
QString TimerModeName(int mode, int languageOffset);
QString TimerModeImageKey(int mode);
QString TimerModeDescription(int mode);  // English only, as the device maker wrote them

// --- preset boxes

// Key rule of the four preset boxes: digits and Backspace pass; "." or the
// locale's separator passes, as ".", only while `text` holds no decimal point.
int16_t TimerPresetKeyAscii(int16_t keyAscii, const QString& text, QChar decimalSeparator);

// A preset text as a number; "." or `decimalSeparator` is the point. Empty,
// a lone point or anything that is no number reads as nothing.
bool ReadPresetNumber(const QString& text, QChar decimalSeparator, double* value);

// What a change of a preset box leaves in it: a lone point is emptied; a
// first field above 999.9 becomes "999.9" with the maximum message; a second
// field above 59 becomes "59" silently.
struct PresetBoxChange {
  QString text;
  bool maximumMessage = false;  // "Maximum Value is 999.9"
};
PresetBoxChange TimerPresetBoxChanged(const QString& text, bool firstField, QChar decimalSeparator);

// The normalised texts of one preset: SEC one text "000.0" within 0.1..999.9
// (empty counts as 0); MM:SS and HH:MM two "00" texts, the first at most 99,
// the second at most 59, and 00:00 raised to 00:01.
QString NormalizeSecPreset(const QString& text, QChar decimalSeparator);
std::pair<QString, QString> NormalizeTwoFieldPreset(const QString& first, const QString& second,
                                                    QChar decimalSeparator);

// Whether a run-mode Update may store the preset as typed: false when it is
// below its minimum (SEC below 0.1, both fields 0). An empty first box passes
// (the store raises it to the minimum).
bool TimerPresetUsable(int base, const QString& first, const QString& second, QChar decimalSeparator);

// --- table row

// The time-base byte a store writes: preset 1's base, plus 16 x preset 2's
// base for the two-preset modes.
uint8_t TimerTimeBaseByte(int base1, int base2, bool twoPresets);

// The four digit bytes of normalised preset texts: SEC characters 1, 2, 3 and
// 5 of "ddd.d"; otherwise the two characters of each field. A character that
// is no digit stores 0.
std::array<uint8_t, 4> TimerPresetDigits(int base, const QString& first, const QString& second);

// The texts a stored preset shows: SEC "ddd.d" in the first text; else "dd"
// and "dd". Digit bytes above 9 (a damaged file) are read as 9.
std::pair<QString, QString> TimerPresetTexts(int base, const uint8_t* digits);

// --- run-mode display

// v seconds in a display of base b: SEC "000.0" in the first text only;
// MM:SS minutes and seconds, HH:MM hours and minutes, each "00", both units
// from v rounded to a whole second.
std::pair<QString, QString> TimerValueText(double seconds, int base);

// String ids of the status labels.
int TimerTriggerStatusId(const CoilTables& coils, const RunState& run, int timer);
int TimerResetStatusId(const CoilTables& coils, const RunState& run, int timer);
int TimerOutputStatusId(const RunState& run, int timer);

}  // namespace mirvane
