/*
 * Handles an hour meter's preset as a whole count from 0 to 99999 whose unit only places the
 * decimal point. Typed text is parsed to hours, scaled to counts and rewritten in a fixed form by
 * NormalizeHourMeterPreset; HourMeterPresetDigits accepts only that form, so normalising has to
 * come before taking the digits. The run panel's times use the same count form, and its status
 * lines are chosen from rung states.
 */
#include "blocks/HourMeterParams.h"

#include "model/DevIds.h"

#include <algorithm>
#include <cmath>

namespace mirvane {

namespace {

constexpr int kMaxCount = 99999;
// Both tables are indexed by unit and must agree: the counts per hour are ten to the power of the
// decimals.
constexpr std::array<int, kHourMeterUnits> kDecimals = {2, 1, 0};
constexpr std::array<double, kHourMeterUnits> kCountsPerHour = {100.0, 10.0, 1.0};

int ValidUnit(int unit) { return std::clamp(unit, 0, kHourMeterUnits - 1); }

// The count in the unit's form, '.' as the point.
QString CountText(long long count, int unit) {
  const int decimals = kDecimals[static_cast<size_t>(ValidUnit(unit))];
  QString digits = QStringLiteral("%1").arg(count, 5, 10, QLatin1Char('0'));
  // The point is placed from the right: count 1230 becomes "01230", then "012.30" in unit 0 or
  // "0123.0" in unit 1.
  if (decimals > 0) digits.insert(digits.size() - decimals, u'.');
  return digits;
}

int RungStatusId(int16_t rung, const RunState& run, int unconnected, int active, int notActive) {
  if (rung == kNoRung) return unconnected;
  if (rung >= 0 && rung < kNetworkStates && run.Or3State[static_cast<size_t>(rung)] == 1) return active;
  return notActive;
}

}  // namespace

// The sixth character is the decimal point, which unit 2 does not have.
int HourMeterPresetMaxLength(int unit) { return ValidUnit(unit) == 2 ? 5 : 6; }

QString HourMeterMaxText(int unit) { return CountText(kMaxCount, unit); }

QString HourMeterPresetFromDigits(const std::array<uint8_t, 5>& digits, int unit) {
  long long count = 0;
  for (uint8_t d : digits) count = count * 10 + std::min<int>(d, 9);
  return CountText(count, unit);
}

int16_t HourMeterPresetKeyAscii(int16_t keyAscii, const QString& text, QChar decimalSeparator) {
  if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8) return keyAscii;
  const bool isPoint = keyAscii == '.' || keyAscii == static_cast<int16_t>(decimalSeparator.unicode());
  // Either form of the point blocks a second one, so "1,5" takes no "." when the separator is a
  // comma.
  if (isPoint && !text.contains(u'.') && !text.contains(decimalSeparator)) return keyAscii;
  return 0;
}

std::optional<double> ParseHourMeterPreset(const QString& text, QChar decimalSeparator) {
  QString plain;
  bool point = false;
  bool digit = false;
  for (QChar c : text) {
    if (c >= u'0' && c <= u'9') {
      digit = true;
      plain += c;
    } else if ((c == u'.' || (decimalSeparator == u',' && c == u',')) && !point) {
      point = true;
      plain += u'.';
    } else {
      return std::nullopt;
    }
  }
  // Without this check a lone "." would count as a number candidate.
  if (!digit) return std::nullopt;
  bool ok = false;
  const double v = plain.toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

QString NormalizeHourMeterPreset(const QString& text, int unit, QChar decimalSeparator) {
  const std::optional<double> value = ParseHourMeterPreset(text.isEmpty() ? QStringLiteral("0") : text,
                                                           decimalSeparator);
  if (!value) return text;
  // The cap at 1e9 keeps a very long number within llround's range; the next step cuts it to
  // 99999. In unit 1, "1.5" becomes 15 counts and "0001.5".
  const double counts = std::min(*value * kCountsPerHour[static_cast<size_t>(ValidUnit(unit))], 1e9);
  return CountText(std::min<long long>(std::llround(counts), kMaxCount), unit);
}

QString SwitchHourMeterUnitText(const QString& text, int oldUnit, int newUnit, QChar decimalSeparator) {
  if (text.isEmpty()) return text;
  // The count the box stands for in its old unit keeps its digits in the new one.
  const QString old = NormalizeHourMeterPreset(text, oldUnit, decimalSeparator);
  // A text that could not be normalised fails here and stays in the box. Otherwise the digits are
  // kept, not the hours: "012.30" in unit 0 becomes "0123.0" in unit 1.
  const std::optional<std::array<uint8_t, 5>> digits = HourMeterPresetDigits(old, oldUnit);
  if (!digits) return text;
  return HourMeterPresetFromDigits(*digits, newUnit);
}

std::optional<std::array<uint8_t, 5>> HourMeterPresetDigits(const QString& text, int unit) {
  // An unknown unit is refused here, while the formatting functions move it to the nearest valid
  // one.
  if (unit < 0 || unit >= kHourMeterUnits) return std::nullopt;
  const int decimals = kDecimals[static_cast<size_t>(unit)];
  const int length = decimals > 0 ? 6 : 5;
  if (text.size() != length) return std::nullopt;
  std::array<uint8_t, 5> digits{};
  size_t d = 0;
  for (int i = 0; i < length; ++i) {
    const QChar c = text[i];
    // The point must stand at index 3 in unit 0 and index 4 in unit 1; skipping it leaves exactly
    // five digits to fill the array.
    if (decimals > 0 && i == length - decimals - 1) {
      if (c != u'.') return std::nullopt;
      continue;
    }
    if (c < u'0' || c > u'9') return std::nullopt;
    digits[d++] = static_cast<uint8_t>(c.unicode() - u'0');
  }
  return digits;
}

QString HourMeterTimeBoxText(double seconds, int unit, QChar decimalSeparator) {
  // Negative times count as 0. Seconds are rounded first, but the divisions below drop partial
  // counts: 71 s shows as "000.01" in unit 0, and 7199 s as "00001" in unit 2.
  const long long whole = std::llround(std::max(0.0, seconds));
  switch (unit) {
    case 0: return CountText(std::min<long long>(whole / 36, kMaxCount), 0);
    case 1: return CountText(std::min<long long>(whole / 360, kMaxCount), 1).replace(u'.', decimalSeparator);
    default: return QStringLiteral("%1").arg(whole / 3600, 5, 10, QLatin1Char('0'));
  }
}

int HourMeterEnableStatusId(const CoilTables& coils, const RunState& run, int meter) {
  // Masking with 3 keeps the index within the four meters, here and in the functions below.
  return RungStatusId(coils.EH[static_cast<size_t>(meter & 3)], run, 4311, 4309, 4310);
}
int HourMeterResetStatusId(const CoilTables& coils, const RunState& run, int meter) {
  return RungStatusId(coils.RH[static_cast<size_t>(meter & 3)], run, 4175, 4173, 4174);
}
int HourMeterResetAllStatusId(const CoilTables& coils, const RunState& run, int meter) {
  return RungStatusId(coils.AH[static_cast<size_t>(meter & 3)], run, 4314, 4312, 4313);
}
int HourMeterOutputStatusId(const RunState& run, int meter) { return run.Image[kSigH + (meter & 3)] == 1 ? 4168 : 4169; }

}  // namespace mirvane
