/*
 * Converts an analog function's settings between stored row bytes, list entries and edit-box text,
 * and compares or derives values from the channels' scaling rows. Nothing is kept between calls.
 * Text goes through IsValidReferenceText before most conversions, and that check also passes
 * unfinished input such as "" and "-", so each caller settles what those mean. Scaling reads that
 * fail hand back nullopt with an error text, which AnalogHysteresisText turns into a message.
 */
#include "blocks/AnalogFunctionParams.h"

#include <algorithm>
#include <cmath>

namespace mirvane {

std::array<uint8_t, 3> EncodeAnalogReference(int value) {
  value = std::clamp(value, -32768, 32767);
  // The clamp keeps the magnitude at 32768 or less, so its high byte is at most 128 and fits.
  const int magnitude = value < 0 ? -value : value;
  return {static_cast<uint8_t>(value < 0 ? kMinusSign : 0), static_cast<uint8_t>(magnitude / 256),
          static_cast<uint8_t>(magnitude % 256)};
}

int DecodeAnalogReference(const std::array<uint8_t, kAnalogCols>& row) {
  const int magnitude = row[kAnalogColRefHigh] * 256 + row[kAnalogColRefLow];
  // Any sign byte other than kMinusSign reads as positive.
  return row[kAnalogColSign] == kMinusSign ? -magnitude : magnitude;
}

uint8_t AnalogInputsByte(int f1Channel, int f2Code) {
  // F1 lands in bits 1 to 3 and F2 in bits 4 to 7, the layout AnalogEntriesOfRow unpacks: channel
  // 3 with code 8 gives 6 + 128 = 134.
  return static_cast<uint8_t>((f1Channel & 7) * 2 + (f2Code & 15) * 16);
}

QString AnalogChannelCaption(int channel) {
  static const char* const kModules[4] = {" Base", "  Ext.A", "  Ext.B", "  Ext.C"};
  if (channel < 0 || channel > 7) return QString();
  return QStringLiteral("V%1").arg(channel + 1) + QString::fromLatin1(kModules[channel / 2]);
}

int AnalogModuleMessageId(int channel, const std::array<int, 3>& ext) {
  if (channel < 2 || channel > 7) return 0;
  // Channels come in pairs per module and the first pair is the base, so channel 5 gives module 1
  // and, if that is absent, 4217.
  const int module = channel / 2 - 1;
  return ext[static_cast<size_t>(module)] ? 0 : 4216 + module;
}

bool IsValidReferenceText(const QString& text) {
  const QString t = text.trimmed();
  for (int i = 0; i < t.size(); ++i) {
    if (t[i] == u'-' && i == 0) continue;
    if (t[i] < u'0' || t[i] > u'9') return false;
  }
  return true;
}

QString ClampReferenceText(const QString& text) {
  if (!IsValidReferenceText(text)) return text;
  bool ok = false;
  // Read as a double so that digit strings too long for a 64-bit integer still compare against the
  // limits.
  const double v = text.trimmed().toDouble(&ok);
  if (!ok) return text;
  if (v > 32767) return QStringLiteral("32767");
  if (v < -32768) return QStringLiteral("-32768");
  return text;
}

QString ReferenceDisplayText(const QString& text, int decimals) {
  bool ok = false;
  const long long v = IsValidReferenceText(text) ? text.trimmed().toLongLong(&ok) : 0;
  if (!ok) return QString();
  // The sign stays out of the padding, so the point is counted from the right of bare digits:
  // "-12345" with 3 decimals becomes "-12.345".
  QString digits = QStringLiteral("%1").arg(v < 0 ? -v : v, 5, 10, QLatin1Char('0'));
  if (decimals > 0 && decimals <= 4) digits.insert(digits.size() - decimals, u'.');
  return (v < 0 ? QStringLiteral("-") : QString()) + digits;
}

QString ReferenceTextOnLeave(const QString& text) {
  const QString clamped = ClampReferenceText(text);
  if (clamped != text) return clamped;
  bool ok = false;
  const long long v = text.trimmed().toLongLong(&ok);
  // "" and "-" pass the check but do not parse, hence the test on ok; a nonzero "007" keeps its
  // zeros.
  if (IsValidReferenceText(text) && (!ok || v == 0)) return QStringLiteral("0");
  return text;
}

QString PlainReferenceText(const QString& text) {
  bool ok = false;
  const long long v = IsValidReferenceText(text) ? text.trimmed().toLongLong(&ok) : 0;
  return QString::number(ok ? v : 0);
}

int ReferenceValue(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  // "nan" parses successfully and would pass through the clamp, leaving the cast to int undefined.
  if (!ok || std::isnan(v)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(v, -32768.0, 32767.0)));
}

AnalogListEntries AnalogEntriesOfRow(const std::array<uint8_t, kAnalogCols>& row) {
  AnalogListEntries e;
  e.f1 = (row[kAnalogColInputs] >> 1) & 7;
  const int f2 = row[kAnalogColInputs] >> 4;
  // Codes 0 to 7 move up one because entry 0 is the reference, which also takes codes 8 to 15.
  e.f2 = f2 < 8 ? f2 + 1 : 0;
  e.op = row[kAnalogColOperator] <= 5 ? row[kAnalogColOperator] : 0;
  const int dp = row[kAnalogColFlags] >> 5;
  e.decimals = dp <= 4 ? dp : 0;
  return e;
}

std::optional<bool> SameScaling(const ScalingRows& scaling, int a, int b, QString* error) {
  if (a < 0 || a > 7 || b < 0 || b > 7) {
    if (error) *error = QStringLiteral("Subscript out of range");
    return std::nullopt;
  }
  // Differing decimal points settle the answer before any bound is read, so an unreadable bound
  // goes unreported then.
  if (scaling[a][kScalingColDecimals] != scaling[b][kScalingColDecimals]) return false;
  for (int column : {kScalingColMaxSign, kScalingColMinSign}) {
    const auto x = ReadScalingBound(scaling, a, column, error);
    if (!x) return std::nullopt;
    const auto y = ReadScalingBound(scaling, b, column, error);
    if (!y) return std::nullopt;
    if (*x != *y) return false;
  }
  return true;
}

QString ScalingWarningText(const QString& f1Caption, const QString& f2Caption) {
  return QStringLiteral("Analog Scaling Values for Channel '") + f1Caption + QStringLiteral("' and '") + f2Caption +
         QStringLiteral("' are not same.\r\nDo u want to Continue ?\r\n\r\nSee help for more detail.");
}

std::optional<QString> TryAnalogHysteresisText(const ScalingRows& scaling, int channel, QString* error) {
  const auto step = TryAnalogScaleStep(scaling, channel, error);
  if (!step) return std::nullopt;
  const int dp = std::min<int>(scaling[channel][kScalingColDecimals], 4);
  // A step of 1 with two decimals gives 1 * 5 / 100, shown as "0.05".
  const float h = *step * 5.0f / static_cast<float>(std::pow(10.0, dp));
  return QString::number(static_cast<double>(h), 'g', 7);
}

QString AnalogHysteresisText(const ScalingRows& scaling, int channel, Prompts& prompts) {
  if (channel < 0 || channel > 7) return QString();
  QString error;
  if (const auto text = TryAnalogHysteresisText(scaling, channel, &error)) return *text;
  prompts.Message(error, PromptIcon::None, PromptButtons::Ok, kProductTitle);
  return QString::number(0);
}

}  // namespace mirvane
