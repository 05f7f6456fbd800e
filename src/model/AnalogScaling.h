#pragma once
// Raw analog counts (0..1000 = 0.00..10.00 V) <-> scaled values of a channel,
// in the stored units of its scaling (the decimal point is never applied
// here). Single precision throughout, each step rounded to single, so every
// user of analog values (dialogs, run scan, soft texts, device monitoring)
// sees the same bits.

#include "model/BlockTables.h"
#include "platform/Prompts.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace mirvane {

// A bound of channel 0..7 read as the table stores it: "-" for sign byte 45,
// else the sign byte's decimal value, then each digit byte's decimal value,
// taken as a number. nullopt with `error` set when it does not fit 16 bits or
// the channel is out of range.
std::optional<int16_t> ReadScalingBound(const ScalingRows& table, int channel, int signColumn, QString* error);

// A channel's bounds, read once for callers that scale many values; the
// functions below give the same bits as the table forms.
struct ScalingBounds {
  float min = 0;
  float max = 0;
};
std::optional<ScalingBounds> TryReadScalingBounds(const ScalingRows& table, int channel, QString* error);
float ScaleStep(const ScalingBounds& b);
float ScaleWithin(const ScalingBounds& b, int16_t raw);

// Every channel's bounds as read from one state of the table. Refresh reads
// the table again only when it differs from the state read last.
struct DecodedScaling {
  ScalingRows source{};
  bool decoded = false;
  std::array<std::optional<ScalingBounds>, kScalingChannels> bounds{};
  std::array<QString, kScalingChannels> errors{};  // why a channel has no bounds
  void Refresh(const ScalingRows& table);
};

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
