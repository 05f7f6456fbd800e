#pragma once
// The scaling dialog's arithmetic: the texts of its Max and Min boxes and
// labels, their checks, and the channels' bytes in ScalingTable.

#include "model/AnalogScaling.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace mirvane {

inline constexpr int kScalingBoundMin = -32768;
inline constexpr int kScalingBoundMax = 32767;

// Decimal point 0, Max 1000, Min 0: a new program's channel, and a channel of
// a module the program does not have.
void ResetScalingChannel(ScalingRows& table, int channel);
// Resets the two channels of every expansion module not chosen (Ext A: V3, V4 ...).
void ResetUnselectedModuleChannels(ScalingRows& table, const std::array<int, 3>& extModuleSelected);

// A bound as its box shows it: the stored sign and digits as a plain number
// ("-01000" -> "-1000"). nullopt with `error` set when it does not fit 16 bits.
std::optional<QString> ScalingBoundBoxText(const ScalingRows& table, int channel, int signColumn, QString* error);

// The value a box's text is read as: the number at its start ("12-3" -> 12,
// "" and "-" -> 0).
double ScalingBoxValue(const QString& text);
// A whole number: an optional "-" in front of at least one digit.
bool IsScalingNumberText(const QString& text);
// Leaving a box: zero (also an empty or unreadable text) -> "0", above 32767
// -> "32767", below -32768 -> "-32768"; other texts stay.
QString ScalingTextOnLeave(const QString& text);
bool ScalingValueInRange(const QString& text);
// The text OK stores: the value as a plain number ("007" -> "7", "-0" -> "0").
QString PlainScalingText(const QString& text);

// A label: with `decimals` 0 the box's text; otherwise the digits padded to
// five with the point before the last `decimals` ("1000", 3 -> "01.000",
// "-5", 2 -> "-000.05"). Empty for a text that is not a number.
QString ScalingLabelText(const QString& text, int decimals);

// The six bytes of a bound (sign 45 or 0, then five digits) for a plain
// number text in range.
std::array<uint8_t, 6> ScalingBoundBytes(const QString& plainText);
// Writes a channel: decimal point, Max, Min.
void StoreScalingChannel(ScalingRows& table, int channel, int decimals, const QString& maxText,
                         const QString& minText);

}  // namespace mirvane
