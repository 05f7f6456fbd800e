#pragma once
// What the time switch dialog computes without its window: the day-mask
// texts, the time boxes' limits and formats, the check of all four times
// ahead of a store, and the bars of the weekly graph.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace mirvane {

// A day mask (bit 0 Monday .. bit 6 Sunday) as seven "0"/"1" characters,
// Sunday first: 31 -> "0011111". Bit 7 is ignored.
QString DecToBinary(uint8_t mask);
// The reverse: the last character is bit 0. Throws std::invalid_argument for
// a text that is not seven "0"/"1" characters.
uint8_t BinaryToDec(const QString& text);

// Limits of the time boxes: ON hour, ON minute, OFF hour, OFF minute.
constexpr std::array<int, 4> kClockBoxLimits = {23, 59, 23, 59};

// A box's text after a change: digits above the limit become the limit;
// anything else stays as typed.
QString ClampClockBoxText(const QString& text, int limit);
// A box's text when it is left: a value up to the limit in two digits
// ("5" -> "05", "" -> "00"), the limit above it. Text that is not digits stays.
QString TwoDigitClockText(const QString& text, int limit);
// The values of the four boxes, or nothing when any of them is not one or two
// digits within its limit (an empty box counts as 0). The store writes
// nothing unless all four pass.
std::optional<std::array<uint8_t, 4>> ClockTimesFromTexts(const std::array<QString, 4>& texts);

// One bar of the weekly graph: a row (0 Monday .. 6 Sunday) from `start` to
// `end` in minutes of the day (end exclusive; 1440 is the end of the day).
struct GraphBar {
  int row = 0;
  int start = 0;
  int end = 0;
  bool operator==(const GraphBar&) const = default;
};

// The bars of the weekday layout (models 0..7): `fromIndex` and `toIndex` are
// the list indexes of the From and To weekday (0 Monday, -1 none). Each day of
// the From..To range (wrapping past Sunday) gets its own ON period; an ON
// period that runs past midnight (also equal times) continues on the next
// day's row. An ON time after 23:51 draws its bar from 23:51.
std::vector<GraphBar> WeekdayGraphBars(int fromIndex, int toIndex, int onMinute, int offMinute);

// The bars of the day-mask layout (models 8..15), minute by minute from the
// switch's own on/off rule; a period over midnight gives a bar on each day.
std::vector<GraphBar> DayMaskGraphBars(uint8_t onMask, int onHour, int onMinute, uint8_t offMask, int offHour,
                                       int offMinute);

}  // namespace mirvane
