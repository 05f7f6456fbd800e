/*
 * Converts between raw counts and scaled values along the line given by a channel's two bounds,
 * which are decoded from the bytes of the scaling table. The Try functions read the bounds, derive
 * the step and calculate, passing a failure up as nullopt with a text. The reporting functions
 * wrap them and turn a failure into a message and 0. DecodedScaling keeps the bounds of all
 * channels for callers that would otherwise decode the table for each value.
 */
#include "model/AnalogScaling.h"

#include <cmath>
#include <limits>

namespace mirvane {
namespace {

const QString kOverflow = QStringLiteral("Overflow");
const QString kSubscript = QStringLiteral("Subscript out of range");

// Has to pass before the channel is used as a row index. A null error pointer is allowed and just
// drops the text.
bool ChannelOk(int channel, QString* error) {
  if (channel >= 0 && channel < kScalingChannels) return true;
  if (error) *error = kSubscript;
  return false;
}

// Nearest 32-bit integer, ties to even; nullopt beyond the 32-bit range.
std::optional<int32_t> RoundHalfEven(float v) {
  // NaN would pass both range comparisons below, since each is false for it, and reach the cast.
  if (!std::isfinite(v)) return std::nullopt;
  const double r = std::nearbyint(static_cast<double>(v));  // default mode: to nearest, ties to even
  // Compared in double, which holds 2147483647 exactly. As a float that limit would round up to
  // 2147483648 and let a value through that the cast cannot hold.
  if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(r);
}

// After a failure the caller gets a plain 0 that looks like a real result; only the message tells
// them apart.
template <class T>
T Report(const std::optional<T>& r, const QString& error, Prompts& prompts) {
  if (r) return *r;
  prompts.Message(error, PromptIcon::None, PromptButtons::Ok, kProductTitle);
  return T{0};
}

}  // namespace

std::optional<int16_t> ReadScalingBound(const ScalingRows& table, int channel, int signColumn, QString* error) {
  if (!ChannelOk(channel, error)) return std::nullopt;
  const auto& row = table[static_cast<size_t>(channel)];
  // The bound is spelled out as text, so a sign byte other than 0 or 45, or a
  // digit byte above 9, contributes all its decimal digits.
  QString text = row[signColumn] == 45 ? QStringLiteral("-") : QString::number(row[signColumn]);
  // Joining text differs from weighting digits once a byte exceeds 9: sign 0 and digits 0, 0, 1,
  // 10, 5 give "0001105", so 1105, where place values would give 205. Sign 45 with 0, 1, 0, 0, 0
  // gives "-01000", so -1000.
  for (int i = 1; i <= 5; ++i) text += QString::number(row[signColumn + i]);
  bool ok = false;
  const qlonglong n = text.toLongLong(&ok);  // at most 18 digits: always fits
  if (!ok || n < std::numeric_limits<int16_t>::min() || n > std::numeric_limits<int16_t>::max()) {
    if (error) *error = kOverflow;
    return std::nullopt;
  }
  return static_cast<int16_t>(n);
}

std::optional<ScalingBounds> TryReadScalingBounds(const ScalingRows& table, int channel, QString* error) {
  const auto max = ReadScalingBound(table, channel, kScalingColMaxSign, error);
  if (!max) return std::nullopt;
  const auto min = ReadScalingBound(table, channel, kScalingColMinSign, error);
  if (!min) return std::nullopt;
  // Every 16-bit integer is exact in a float, so no rounding happens yet. Max may lie below Min;
  // that is an inverted scaling, not an error.
  return ScalingBounds{static_cast<float>(*min), static_cast<float>(*max)};
}

// (Max - Min) rounded to single, then / 1000 rounded to single.
float ScaleStep(const ScalingBounds& b) {
  const float span = b.max - b.min;
  const float step = span / 1000.0f;
  return step;
}

// With Min 0 and Max 500 the step is 0.5 and raw 300 gives 150. The clamp depends on the
// direction: with Min 100 and Max -100 the step is about -0.2, so raw 2000 reaches about -300 and
// is held at -100. Equal bounds give that one value for every raw count.
float ScaleWithin(const ScalingBounds& b, int16_t raw) {
  const float step = ScaleStep(b);
  const float p = static_cast<float>(raw) * step;
  float v = b.min + p;
  if (b.max > b.min) {
    if (v > b.max) v = b.max;
    else if (v < b.min) v = b.min;
  } else if (b.max < b.min) {
    if (v < b.max) v = b.max;
    else if (v > b.min) v = b.min;
  } else {
    v = b.max;
  }
  return v;
}

void DecodedScaling::Refresh(const ScalingRows& table) {
  // The decoded flag is needed because a fresh object's zeroed source already equals a table of
  // zero bytes, which would then never be decoded.
  if (decoded && source == table) return;
  source = table;
  decoded = true;
  for (int ch = 0; ch < kScalingChannels; ++ch) {
    // A successful read leaves the error text alone, so an old one has to be cleared first.
    errors[static_cast<size_t>(ch)].clear();
    bounds[static_cast<size_t>(ch)] = TryReadScalingBounds(table, ch, &errors[static_cast<size_t>(ch)]);
  }
}

std::optional<float> TryAnalogScaleStep(const ScalingRows& table, int channel, QString* error) {
  const auto b = TryReadScalingBounds(table, channel, error);
  if (!b) return std::nullopt;
  return ScaleStep(*b);
}

std::optional<float> TryScaleAnalogValue(const ScalingRows& table, int channel, int16_t raw, QString* error) {
  const auto b = TryReadScalingBounds(table, channel, error);
  if (!b) return std::nullopt;
  return ScaleWithin(*b, raw);
}

std::optional<int32_t> TryUnscaleAnalogValue(const ScalingRows& table, int channel, int16_t value, QString* error) {
  const auto b = TryReadScalingBounds(table, channel, error);
  if (!b) return std::nullopt;
  const float step = ScaleStep(*b);
  const float d = static_cast<float>(value) - b->min;
  std::optional<int32_t> r;
  // Equal bounds make the step 0, and dividing by it would give infinity or NaN. The plain
  // distance from Min is returned instead. Otherwise Min 0, Max 500 and value 150 give 150 / 0.5 =
  // 300.
  if (b->min == b->max) {
    r = RoundHalfEven(d);
  } else {
    const float q = d / step;
    r = RoundHalfEven(q);
  }
  if (!r && error) *error = kOverflow;
  return r;
}

float AnalogScaleStep(const ScalingRows& table, int channel, Prompts& prompts) {
  QString error;
  const auto r = TryAnalogScaleStep(table, channel, &error);
  return Report(r, error, prompts);
}

float ScaleAnalogValue(const ScalingRows& table, int channel, int16_t raw, Prompts& prompts) {
  QString error;
  const auto r = TryScaleAnalogValue(table, channel, raw, &error);
  return Report(r, error, prompts);
}

int32_t UnscaleAnalogValue(const ScalingRows& table, int channel, int16_t value, Prompts& prompts) {
  QString error;
  const auto r = TryUnscaleAnalogValue(table, channel, value, &error);
  return Report(r, error, prompts);
}

}  // namespace mirvane
