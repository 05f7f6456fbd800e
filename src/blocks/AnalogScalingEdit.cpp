/*
 * Turns one channel's scaling row into the texts a user edits and back. A row keeps the decimal
 * count in column 0, Max in columns 1..6 and Min in columns 7..12, each bound as a sign byte and
 * five digits. Reading a bound goes through ReadScalingBound. ScalingBoxValue is the common
 * reading of a box text for the range check, the leaving rule and the store, so these agree on
 * what a text is worth.
 */
#include "blocks/AnalogScalingEdit.h"

#include "model/Config.h"
#include "model/TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace mirvane {

void ResetScalingChannel(ScalingRows& table, int channel) {
  if (channel < 0 || channel >= kScalingChannels) return;
  auto& row = table[static_cast<size_t>(channel)];
  row.fill(0);
  // Column 1 is the sign and column 2 the ten-thousands, so a 1 in column 3 stands for 1000.
  row[kScalingColMaxSign + 2] = 1;  // Max 01000
}

void ResetUnselectedModuleChannels(ScalingRows& table, const std::array<int, 3>& extModuleSelected) {
  for (int module = 0; module < 3; ++module) {
    if (extModuleSelected[static_cast<size_t>(module)]) continue;
    // Module 0 owns channels 2 and 3, module 2 owns 6 and 7. Channels 0 and 1 are never reset
    // here.
    ResetScalingChannel(table, 2 + 2 * module);
    ResetScalingChannel(table, 3 + 2 * module);
  }
}

std::optional<QString> ScalingBoundBoxText(const ScalingRows& table, int channel, int signColumn, QString* error) {
  const auto bound = ReadScalingBound(table, channel, signColumn, error);
  if (!bound) return std::nullopt;
  return QString::number(*bound);
}

double ScalingBoxValue(const QString& text) {
  const double v = LeadingNumber(text);
  return std::isfinite(v) ? v : (v < 0 ? -1e300 : 1e300);
}

bool IsScalingNumberText(const QString& text) {
  const int start = text.startsWith(u'-') ? 1 : 0;
  if (text.size() <= start) return false;
  for (int i = start; i < text.size(); ++i)
    if (text[i] < u'0' || text[i] > u'9') return false;
  return true;
}

QString ScalingTextOnLeave(const QString& text) {
  const double v = ScalingBoxValue(text);
  if (v == 0) return QStringLiteral("0");
  if (v > kScalingBoundMax) return QString::number(kScalingBoundMax);
  if (v < kScalingBoundMin) return QString::number(kScalingBoundMin);
  return text;
}

bool ScalingValueInRange(const QString& text) {
  const double v = ScalingBoxValue(text);
  return v >= kScalingBoundMin && v <= kScalingBoundMax;
}

QString PlainScalingText(const QString& text) {
  // Clamping comes before rounding because llround has no defined result for a value such as
  // 1e300.
  const double v = std::clamp(ScalingBoxValue(text), double{kScalingBoundMin}, double{kScalingBoundMax});
  const long long n = std::llround(v);
  return QString::number(n == 0 ? 0 : n);
}

QString ScalingLabelText(const QString& text, int decimals) {
  if (!IsScalingNumberText(text)) return QString();
  if (decimals <= 0) return text;
  const bool negative = text.startsWith(u'-');
  QString digits = negative ? text.mid(1) : text;
  // "00000" form of the number: leading zeros beyond five are dropped.
  while (digits.size() > 5 && digits.startsWith(u'0')) digits.remove(0, 1);
  digits = digits.rightJustified(5, u'0');
  // With at least five digits present, four decimals still leave one digit before the point.
  decimals = std::min(decimals, 4);
  digits = InsertText(digits, QStringLiteral("."), static_cast<int>(digits.size()) - decimals);
  return negative ? QStringLiteral("-") + digits : digits;
}

std::array<uint8_t, 6> ScalingBoundBytes(const QString& plainText) {
  const long long v =
      std::llround(std::clamp(ScalingBoxValue(plainText), double{kScalingBoundMin}, double{kScalingBoundMax}));
  std::array<uint8_t, 6> bytes{};
  // "-0" is no negative value: a minus is stored only for a value below zero.
  bytes[0] = v < 0 ? 45 : 0;
  long long magnitude = v < 0 ? -v : v;
  // Digits are taken from the right, so -1000 gives 45, 0, 1, 0, 0, 0.
  for (int i = 5; i >= 1; --i) {
    bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(magnitude % 10);
    magnitude /= 10;
  }
  return bytes;
}

// Out-of-range texts are clamped by ScalingBoundBytes, not refused. Max below Min is stored as
// given and makes an inverted scaling.
void StoreScalingChannel(ScalingRows& table, int channel, int decimals, const QString& maxText,
                         const QString& minText) {
  if (channel < 0 || channel >= kScalingChannels) return;
  auto& row = table[static_cast<size_t>(channel)];
  row[kScalingColDecimals] = static_cast<uint8_t>(std::clamp(decimals, 0, 4));
  const auto max = ScalingBoundBytes(maxText);
  const auto min = ScalingBoundBytes(minText);
  for (int i = 0; i < 6; ++i) {
    row[static_cast<size_t>(kScalingColMaxSign + i)] = max[static_cast<size_t>(i)];
    row[static_cast<size_t>(kScalingColMinSign + i)] = min[static_cast<size_t>(i)];
  }
}

}  // namespace mirvane
