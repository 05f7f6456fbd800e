/*
 * Converts a time switch's day masks and clock texts and works out the bars of its weekly graph.
 * Clock texts are corrected leniently while editing, then checked strictly by ClockTimesFromTexts
 * before they become bytes. The graph has one row per day and measures minutes from 0 to 1440.
 * Weekday ranges are drawn by arithmetic, while day masks are drawn by asking IsTimeSwitchOn about
 * every minute.
 */
#include "blocks/TimeSwitchParams.h"

#include "runmode/TimeSwitchSchedule.h"

#include <stdexcept>

namespace mirvane {

QString DecToBinary(uint8_t mask) {
  // Bit 0 is the rightmost character, so mask 5 gives "0000101"; BinaryToDec reads the same order.
  QString text(7, u'0');
  for (int i = 0; i < 7; ++i)
    if (mask & (1u << i)) text[6 - i] = u'1';
  return text;
}

uint8_t BinaryToDec(const QString& text) {
  // A wrong length or character throws instead of yielding a partial mask, so callers must be
  // ready for the exception.
  if (text.size() != 7) throw std::invalid_argument("Type mismatch");
  unsigned mask = 0;
  for (int i = 0; i < 7; ++i) {
    const QChar c = text[6 - i];
    if (c != u'0' && c != u'1') throw std::invalid_argument("Type mismatch");
    if (c == u'1') mask |= 1u << i;
  }
  return static_cast<uint8_t>(mask);
}

namespace {

bool AllDigits(const QString& text) {
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

}  // namespace

QString ClampClockBoxText(const QString& text, int limit) {
  // Text with other characters passes unchanged; ClockTimesFromTexts refuses it later.
  if (text.isEmpty() || !AllDigits(text)) return text;
  // Long digit runs cannot be below the limit; no number conversion that could overflow.
  if (text.size() > 2 || text.toInt() > limit) return QString::number(limit);
  return text;
}

QString TwoDigitClockText(const QString& text, int limit) {
  if (!AllDigits(text)) return text;
  if (text.isEmpty()) return QStringLiteral("00");
  if (text.size() > 2 || text.toInt() > limit) return QString::number(limit);
  return QStringLiteral("%1").arg(text.toInt(), 2, 10, QLatin1Char('0'));
}

std::optional<std::array<uint8_t, 4>> ClockTimesFromTexts(const std::array<QString, 4>& texts) {
  std::array<uint8_t, 4> values{};
  for (size_t i = 0; i < texts.size(); ++i) {
    const QString& t = texts[i];
    // The length limit also keeps toInt from overflowing. One bad text rejects all four values.
    if (t.size() > 2 || !AllDigits(t)) return std::nullopt;
    const int v = t.isEmpty() ? 0 : t.toInt();
    if (v > kClockBoxLimits[i]) return std::nullopt;
    values[i] = static_cast<uint8_t>(v);
  }
  return values;
}

std::vector<GraphBar> WeekdayGraphBars(int fromIndex, int toIndex, int onMinute, int offMinute) {
  std::vector<GraphBar> bars;
  int first = fromIndex + 1;
  int last = toIndex + 1;
  // A negative index means no day is chosen, and the other day then stands for both. With neither
  // chosen, both become 0 and the range check returns no bars.
  if (toIndex < 0) last = first;
  if (fromIndex < 0) first = last;
  if (first < 1 || first > 7 || last < 1 || last > 7) return bars;
  int days = last - first + 1;
  // A range may run past day 7: from 5 to 1 gives -3 + 7 = 4 days, namely 5, 6, 7 and 1.
  if (last < first) days += 7;
  constexpr int kLatestStart = 1431;  // 23:51, so a late bar stays visible
  for (int k = 0; k < days; ++k) {
    const int day = (first - 1 + k) % 7 + 1;
    const int row = day - 1;
    if (offMinute > onMinute) {
      const int start = onMinute > kLatestStart ? kLatestStart : onMinute;
      bars.push_back({row, start, offMinute});
    } else {
      // An off time at or before the on time falls on the next day, so the bar is split at
      // midnight. day % 7 is the next day's row, with day 7 leading back to row 0.
      bars.push_back({row, onMinute, 1440});
      if (offMinute > 0) bars.push_back({day % 7, 0, offMinute});
    }
  }
  return bars;
}

std::vector<GraphBar> DayMaskGraphBars(uint8_t onMask, int onHour, int onMinute, uint8_t offMask, int offHour,
                                       int offMinute) {
  const TimeSwitchSetting on{onMask, static_cast<uint8_t>(onHour), static_cast<uint8_t>(onMinute)};
  const TimeSwitchSetting off{offMask, static_cast<uint8_t>(offHour), static_cast<uint8_t>(offMinute)};
  std::vector<GraphBar> bars;
  for (int day = 1; day <= 7; ++day) {
    int open = -1;
    for (int m = 0; m < 1440; ++m) {
      const TimeSwitchMoment now{static_cast<uint8_t>(day), static_cast<uint8_t>(m / 60), static_cast<uint8_t>(m % 60)};
      const bool isOn = IsTimeSwitchOn(now, on, off);
      if (isOn && open < 0) {
        open = m;
      } else if (!isOn && open >= 0) {
        // The end is the first minute that is off, so it is not part of the bar.
        bars.push_back({day - 1, open, m});
        open = -1;
      }
    }
    // 24:00 is 23:59's state: a bar still open runs to the end of the row.
    if (open >= 0) bars.push_back({day - 1, open, 1440});
  }
  return bars;
}

}  // namespace mirvane
