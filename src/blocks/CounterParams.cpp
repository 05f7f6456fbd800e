/*
 * Converts counter set points, scalings and compare rows between stored bytes and box texts, and
 * picks the run-mode status ids. Box texts pass through DigitsValue, are limited, and are padded
 * to fixed widths; FiveDigitBytes then produces the digits to store. A set point is always five
 * digits, and the decimal position only decides where they are split. Loading and storing a
 * compare row mirror each other's bit layout.
 */
#include "blocks/CounterParams.h"

#include "runmode/ParameterTexts.h"
#include "runmode/RunState.h"

#include <algorithm>

namespace mirvane {

namespace {

// Padding fills short numbers with zeros, and right() cuts longer ones to their last digits: 7 in
// width 3 gives "007", 12345 gives "345".
QString Padded(long long v, int width) {
  return width <= 0 ? QString() : QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')).right(width);
}

int RungStatusId(int16_t rung, const RunState& run, int unconnected, int active, int notActive) {
  if (rung == kNoRung) return unconnected;
  // The bounds test comes before the array access, so a rung number outside the network states
  // reads as not active.
  if (rung >= 0 && rung < kNetworkStates && run.Or3State[rung] == 1) return active;
  return notActive;
}

}  // namespace

int CounterDecimalPosition(uint8_t flags) { return std::min((flags >> 5) & 7, 4); }

long long DigitsValue(const QString& text) {
  const QString t = text.trimmed();
  // More than 12 characters give a huge value without being examined, which keeps the sum below
  // from overflowing; callers then cut it to their own maximum.
  if (t.isEmpty() || t.size() > 12) return t.isEmpty() ? 0 : 999999999999LL;
  long long v = 0;
  for (QChar c : t) {
    // One character that is no digit makes the whole text 0: "12a" is 0, not 12.
    if (c < u'0' || c > u'9') return 0;
    v = v * 10 + (c.unicode() - '0');
  }
  return v;
}

std::pair<QString, QString> SplitSetPoint(const uint8_t* digits, int p) {
  QString all;
  for (int i = 0; i < 5; ++i) all += QChar(static_cast<char16_t>(u'0' + std::min<int>(digits[i], 9)));
  return {all.left(5 - p), all.mid(5 - p)};
}

QString NormalizeSetPointInteger(const QString& text, int p) {
  return Padded(std::min(DigitsValue(text), 99999LL), 5 - p);
}

QString NormalizeSetPointFraction(const QString& text, int p) {
  if (p <= 0) return QString();
  const QString t = text.trimmed().left(p);
  const long long v = DigitsValue(t);
  if (v == 0) return QString(p, u'0');
  long long scaled = v;
  // The typed length counts, leading zeros included: "05" with p = 3 is scaled once to 50 and
  // padded to "050".
  for (int i = static_cast<int>(t.size()); i < p; ++i) scaled *= 10;
  return Padded(scaled, p);
}

QString NormalizeScaling(const QString& text) {
  return Padded(std::clamp(DigitsValue(text), 1LL, static_cast<long long>(kMaxScaling)), 5);
}

std::pair<QString, QString> ResplitSetPoint(const QString& integer, const QString& fraction, int newP) {
  // Joining the boxes recovers the stored digits: "012" and "50" give 01250, which splits into
  // "01" and "250" for newP = 3.
  const QString all = Padded(std::min(DigitsValue(integer + fraction), 99999LL), 5);
  return {all.left(5 - newP), all.mid(5 - newP)};
}

std::array<uint8_t, 5> FiveDigitBytes(long long value) {
  value = std::clamp(value, 0LL, 99999LL);
  std::array<uint8_t, 5> d{};
  for (int i = 4; i >= 0; --i) {
    d[static_cast<size_t>(i)] = static_cast<uint8_t>(value % 10);
    value /= 10;
  }
  return d;
}

std::array<uint8_t, 5> SetPointDigits(const QString& integer, const QString& fraction) {
  // The boxes must be normalised first, since the digits are simply joined: "012" and "5" would
  // give 00125 instead of 01250.
  return FiveDigitBytes(DigitsValue(integer + fraction));
}

bool CounterPulseLimitOk(int p, const QString& units, const QString& pulses) {
  if (units.trimmed().isEmpty()) return true;
  return !(p == 0 && DigitsValue(units) == 1 && DigitsValue(pulses) > kPulseLimit);
}

int CounterCountStatusId(const CoilTables& coils, const RunState& run, int n) {
  return RungStatusId(coils.CC[n & 15], run, 4172, 4170, 4171);
}
int CounterResetStatusId(const CoilTables& coils, const RunState& run, int n) {
  return RungStatusId(coils.RC[n & 15], run, 4175, 4173, 4174);
}
int CounterDirectionStatusId(const CoilTables& coils, const RunState& run, int n) {
  return RungStatusId(coils.DC[n & 15], run, 4178, 4176, 4177);
}
int CounterOutputStatusId(const RunState& run, int n) { return run.Image[kSigC + (n & 15)] == 1 ? 4168 : 4169; }

CompareFields LoadCompareFields(const CompareRow& row) {
  CompareFields f;
  const uint8_t flags = row[kCompareColFlags];
  const uint8_t operands = row[kCompareColOperands];
  // The operator sits in the upper four bits; values 6..15 read as operator 0.
  f.op = (flags >> 4) <= 5 ? flags >> 4 : 0;
  long long ref = 0;
  for (int i = 0; i < 5; ++i) ref = ref * 10 + std::min<int>(row[kCompareColReference + i], 9);
  f.reference = static_cast<int>(ref);
  if (flags & kCompareFlagAbsolute) {
    f.f1 = operands & 15;  // the whole byte names F1; only 0..15 are counters
    f.f2 = 0;
  } else {
    f.f1 = operands & 15;
    // Stored counter indexes start at 0, but f2 keeps 0 for the absolute value, hence the shift by
    // one that the store takes back.
    f.f2 = (operands >> 4) + 1;
  }
  return f;
}

void StoreCompareFields(CompareRow& row, const CompareFields& f, bool editMode, bool locked) {
  uint8_t& flags = row[kCompareColFlags];
  if (editMode) {
    flags = locked ? kFlagLocked : 0;
    for (int i = 0; i < 5; ++i) row[kCompareColReference + i] = 0;
  }
  const bool absolute = f.f2 == 0;
  // The low three bits survive, so a run-mode store keeps them while the operator and the absolute
  // flag are rewritten.
  flags = static_cast<uint8_t>((flags & 0x07) | (absolute ? kCompareFlagAbsolute : 0) | ((f.op & 0x0F) << 4));
  if (absolute) {
    const auto d = FiveDigitBytes(f.reference);
    for (int i = 0; i < 5; ++i) row[kCompareColReference + i] = d[static_cast<size_t>(i)];
    row[kCompareColOperands] = static_cast<uint8_t>(f.f1 & 15);
  } else {
    for (int i = 0; i < 5; ++i) row[kCompareColReference + i] = 0;
    // F2 goes into the upper half and F1 into the lower: f1 = 2 and f2 = 5 give 4 * 16 + 2 = 66.
    row[kCompareColOperands] = static_cast<uint8_t>(((f.f2 - 1) & 15) * 16 + (f.f1 & 15));
  }
}

QString CompareCounterLine(int counter, int decimals, double value) {
  return QStringLiteral("C") + QString::number(counter + 1) + QStringLiteral(" :- ") +
         CounterValueText(decimals, value);
}

QString CompareReferenceLine(int reference) { return QStringLiteral("AbsVsl :-  ") + Padded(reference, 5); }

}  // namespace mirvane
