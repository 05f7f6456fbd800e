// Active messages and the live value fields of the device screen.

#include "softtext/LiveFields.h"

#include "model/AnalogScaling.h"
#include "model/BlockTables.h"
#include "model/SoftTextLayout.h"
#include "model/TextHelpers.h"
#include "softtext/SoftTextEditor.h"

#include <cmath>

namespace mirvane {
namespace {

// Decides which messages are active and turns run values into the fixed-width text the device
// display shows. LiveFieldAt reads the item bytes behind a marker, checks that the block or module
// is usable, and only then calls the formatter of its kind. The result carries the text with the
// cells to write and the columns to move on, or a reason to stop the row or the run. Nothing is
// stored between calls, and the formatters for counters, hour meters and timers index their tables
// with number - 1 unchecked, so the number must be valid beforehand.
QString Masked(int64_t v, int width) {
  const QString digits = QString::number(v < 0 ? -v : v).rightJustified(width, u'0');
  return (v < 0 ? QStringLiteral("-") : QString()) + digits;
}

bool Used(uint8_t flags) { return (flags & kFlagUsed) != 0; }

// Whole seconds, halves to even.
int64_t WholeSeconds(double s) { return static_cast<int64_t>(std::nearbyint(s)); }

}  // namespace

// A rung number outside the network states counts as off: such a trigger keeps the message
// inactive, while such a reset does not hold it back.
bool MessageIsActive(const CoilTables& coils, const RunState& run, int i) {
  if (i < 0 || i >= kSoftTexts) return false;
  const auto on = [&](int16_t rung) { return rung >= 0 && rung < kNetworkStates && run.Or3State[rung] == 1; };
  const int16_t trigger = coils.XT[i], reset = coils.XR[i];
  if (trigger == kNoRung || !on(trigger)) return false;
  return reset == kNoRung || !on(reset);
}

// Counts down from the last message. With 3, 7 and 12 active, mode 2 gives 12 for n = 1 and 7 for
// n = 2. As 0 is also the index of the first message, only the count of mode 0 tells it from
// "none".
int FindActiveMessage(const CoilTables& coils, const RunState& run, int mode, int n) {
  int count = 0;
  for (int i = kSoftTexts - 1; i >= 0; --i) {
    if (!MessageIsActive(coils, run, i)) continue;
    if (mode == 1) return i;
    ++count;
    if (mode == 2 && count == n) return i;
  }
  return mode == 0 ? count : 0;
}

QString CounterFieldText(const ProgramData& p, const RunState& run, int n, int parameter) {
  const auto& row = p.CounterTable[n - 1];
  const int dp = CounterDecimals(row);
  QString text;
  if (parameter == 0) {
    text = Masked(FiveDigits(&row[kCounterColSetPoint]), 5);
  } else {
    // The count in units of the last decimal is exact; the double would not be.
    const int64_t count = run.Counters.CounterCount[n - 1];
    text = QString::number(count);
    // With decimals only the last five digits are shown: a count of 1234567 with two decimals
    // becomes 34567 and then "345.67".
    if (dp > 0 && count != 0 && text.size() > 5) text = text.right(5);
    bool ok = false;
    const int64_t v = text.toLongLong(&ok);
    text = Masked(ok ? v : 0, 5);
  }
  if (dp > 0) text = InsertText(text, QStringLiteral("."), static_cast<int>(text.size()) - dp);
  return text;
}

std::optional<QString> HourMeterFieldText(const ProgramData& p, const RunState& run, int n, int parameter) {
  const auto& row = p.HourMeterTable[n - 1];
  const int unit = HourMeterUnit(row);
  if (unit > 2) return std::nullopt;
  if (parameter == 0) {
    QString text = Masked(FiveDigits(&row[kHourMeterColPreset]), 5);
    if (unit == 0) text = InsertText(text, QStringLiteral("."), 3);
    if (unit == 1) text = InsertText(text, QStringLiteral("."), 4);
    return text;
  }
  const double s = parameter == 1 ? run.HourMeters.HourMeterValue[n - 1] : run.HourMeters.HourMeterSecondAcc[n - 1];
  // A negative time shows as zero. For 5000 s the units below give "001.38" (5000 / 36 = 138
  // hundredths), "0001.3" (13 tenths) and "00001"; the divisions cut off and do not round up.
  const int64_t whole = std::max<int64_t>(0, WholeSeconds(s));
  switch (unit) {
    case 0: {
      const int64_t c = std::min<int64_t>(whole / 36, 99999);
      return Masked(c / 100, 3) + QStringLiteral(".") + Masked(c % 100, 2);
    }
    case 1: {
      const int64_t c = std::min<int64_t>(whole / 360, 99999);
      return Masked(c / 10, 4) + QStringLiteral(".") + QString::number(c % 10);
    }
    default: return Masked(whole / 3600, 5);
  }
}

std::optional<QString> TimeBaseText(double seconds, int base) {
  switch (base) {
    case 0: return QString::asprintf("%05.1f", std::round(seconds * 10.0) / 10.0);
    case 1: {
      // Round first, then split: 59.6 s is 01:00, never 00:60.
      const int64_t s = std::max<int64_t>(0, WholeSeconds(seconds));
      return Masked(s / 60, 2) + QStringLiteral(":") + Masked(s % 60, 2);
    }
    case 2: {
      const int64_t s = std::max<int64_t>(0, WholeSeconds(seconds));
      // The seconds left over are dropped: 3725 s shows "01:02".
      return Masked(s / 3600, 2) + QStringLiteral(":") + Masked((s % 3600) / 60, 2);
    }
    default: return std::nullopt;
  }
}

std::optional<QString> TimerFieldText(const ProgramData& p, const RunState& run, int n, int parameter) {
  const auto& row = p.TimerTable[n - 1];
  // The two time bases share one byte, the first preset's in the low half: 0x21 means base 1 and
  // base 2.
  const int base1 = row[1] & 0x0F, base2 = (row[1] >> 4) & 0x0F;
  const bool two = IsTwoPresetMode(row[2]);
  const TimerRunState& t = run.Timers;
  double v = 0;
  int base = base1;
  if (parameter == 1) {
    v = t.TimerValue[n - 1];
    // The running value takes the time base of the phase being shown, so its layout can change
    // between phases.
    base = t.TimerPhaseShown[n - 1] <= 1 ? base1 : base2;
  } else if (parameter == 0) {
    // With two presets parameter 0 means the second one and parameter 2 the first; value and base
    // must swap together, or a preset would be laid out in the other's base.
    v = two ? t.TimerPreset2Sec[n - 1] : t.TimerPreset1Sec[n - 1];
    base = two ? base2 : base1;
  } else {
    v = two ? t.TimerPreset1Sec[n - 1] : t.TimerPreset2Sec[n - 1];
    base = two ? base1 : base2;
  }
  return TimeBaseText(v, base);
}

std::optional<QString> AnalogFieldText(const ProgramData& p, const RunState& run, int channel) {
  if (channel < 1 || channel > 8) return std::nullopt;
  const auto scaled = TryScaleAnalogValue(p.ScalingTable, channel - 1, run.AnalogInputs[channel - 1], nullptr);
  if (!scaled) return std::nullopt;
  // One rule for every field: the nearest whole count.
  const int64_t t = std::llround(static_cast<double>(*scaled));
  QString text = Masked(t, 5);
  // The blank stands where a minus would, so the point keeps its column: with two decimals 123
  // gives " 001.23" and -123 gives "-001.23", both filling the seven cells.
  if (t >= 0) text.prepend(QLatin1Char(' '));
  const int dp = p.ScalingTable[channel - 1][kScalingColDecimals];
  if (dp > 0 && dp <= 4) text = InsertText(text, QStringLiteral("."), static_cast<int>(text.size()) - dp);
  return text;
}

QString DateFieldText(const QDate& date) {
  return Masked(date.day(), 2) + QStringLiteral("/") + Masked(date.month(), 2) + QStringLiteral("/") +
         Masked(date.year() % 100, 2);
}

QString TimeFieldText(int hour, int minute) { return Masked(hour, 2) + QStringLiteral(":") + Masked(minute, 2); }

LiveField LiveFieldAt(const ProgramData& p, const RunState& run, const ScreenMoment& now, int message, int pos) {
  LiveField f;
  const auto& bytes = p.SoftTextTable[message];
  // Past the end of the message this gives -1, which matches no item type and no block number.
  const auto at = [&](int i) -> int { return pos + i < kSoftTextBytes ? bytes[pos + i] : -1; };
  const int type = at(1), number = at(2), parameter = at(3);
  const auto block = [&](int count) { return number >= 1 && number <= count; };
  switch (type) {
    case ItemCounter:
      // The range test must stay in front, because the flag test indexes the table with number -
      // 1.
      if (!block(kCounters) || !Used(p.CounterTable[number - 1][0])) {
        f.stopRow = true;
        return f;
      }
      f.text = CounterFieldText(p, run, number, parameter).left(6);
      // The text has at most six characters, so the seventh cell is emptied; the row's drawing
      // then goes on at that same cell.
      f.cells = 7;
      f.advance = 6;
      return f;
    case ItemHourMeter: {
      if (!block(kHourMeters) || !Used(p.HourMeterTable[number - 1][0])) {
        f.stopRow = true;
        return f;
      }
      const auto text = HourMeterFieldText(p, run, number, parameter);
      // An unknown unit returns the default field: no cells written, one column further.
      if (!text) return f;
      const bool hours = HourMeterUnit(p.HourMeterTable[number - 1]) == 2;
      f.text = text->left(hours ? 5 : 6);
      f.cells = 7;
      f.advance = 6;
      return f;
    }
    case ItemTimer: {
      if (!block(kTimers) || !Used(p.TimerTable[number - 1][0])) {
        f.stopRow = true;
        return f;
      }
      const auto text = TimerFieldText(p, run, number, parameter);
      if (!text) return f;
      f.text = text->left(5);
      f.cells = 5;
      f.advance = 5;
      return f;
    }
    case ItemAnalog: {
      // Channels 3 and 4 belong to module 0, 5 and 6 to module 1, 7 and 8 to module 2. The three
      // text ids are consecutive, so the same index picks the report.
      if (number >= 3 && number <= 8 && p.ExtModuleSelected[(number - 3) / 2] == 0) {
        f.errorId = kStrExtANotSelected + (number - 3) / 2;
        return f;
      }
      const auto text = AnalogFieldText(p, run, number);
      if (!text) {
        f.failed = true;
        return f;
      }
      f.text = text->left(7);
      f.cells = 7;
      f.advance = 7;
      return f;
    }
    case ItemDateTime:
      if (parameter == kDateTimeDate) {
        f.text = DateFieldText(now.date);
        f.cells = 8;
        f.advance = 8;
      } else if (parameter == kDateTimeTime) {
        f.text = TimeFieldText(now.hour, now.minute);
        f.cells = 5;
        f.advance = 5;
      }
      return f;
    default: return f;
  }
}

}  // namespace mirvane
