#pragma once
// Raw analog counts (0..1000 = 0.00..10.00 V) <-> scaled values of a channel,
// in the stored units of its scaling (the decimal point is never applied
// here). Single precision throughout, each step rounded to single, so every
// user of analog values (dialogs, run scan, soft texts, device monitoring)
// sees the same bits.

#include "model/ProgramData.h"
#include "platform/Prompts.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace mirvane {

using ScalingRows = ByteTable<kScalingChannels, kScalingCols>;

inline constexpr int kScalingColDecimals = 0;
inline constexpr int kScalingColMaxSign = 1;  // Max: sign byte, then five digit bytes
inline constexpr int kScalingColMinSign = 7;  // Min: sign byte, then five digit bytes

// A bound of channel 0..7 read as the table stores it: "-" for sign byte 45,
// else the sign byte's decimal value, then each digit byte's decimal value,
// taken as a number. nullopt with `error` set when it does not fit 16 bits or
// the channel is out of range.
std::optional<int16_t> ReadScalingBound(const ScalingRows& table, int channel, int signColumn, QString* error);

// The checked forms: nullopt with `error` set on a failure.
std::optional<float> TryAnalogScaleStep(const ScalingRows& table, int channel, QString* error);
std::optional<float> TryScaleAnalogValue(const ScalingRows& table, int channel, int16_t raw, QString* error);
std::optional<int32_t> TryUnscaleAnalogValue(const ScalingRows& table, int channel, int16_t value, QString* error);

// The reporting forms: a failure is shown (its text, OK, the product title)
// and the result is 0.
// Size of one raw count in stored units; negative for an inverted scaling.
float AnalogScaleStep(const ScalingRows& table, int channel, Prompts& prompts = AppPrompts());
// Min + raw x step, held between the two bounds.
float ScaleAnalogValue(const ScalingRows& table, int channel, int16_t raw, Prompts& prompts = AppPrompts());
// (value - Min) / step rounded to the nearest count, ties to even; not clamped.
int32_t UnscaleAnalogValue(const ScalingRows& table, int channel, int16_t value, Prompts& prompts = AppPrompts());

}  // namespace mirvane
