#pragma once
// Time switches of a run. Models 8..15 keep day masks and ask the weekly
// schedule helper; models 0..7 keep one ON weekday and one OFF weekday, from
// which each scan builds the day intervals of the week.

#include "model/BlockTables.h"

#include <array>
#include <cstdint>

namespace mirvane {

// Scratch intervals of one weekday-layout switch (weekday index 0 = Monday).
struct TimeSwitchSchedule {
  std::array<int16_t, 7> DayIntervalCount{};
  std::array<std::array<int16_t, 8>, 7> IntervalStart{};  // minutes of the day
  std::array<std::array<int16_t, 8>, 7> IntervalEnd{};    // exclusive; 1440 ends the day
  std::array<uint8_t, 8> ScheduleDays{};                  // weekdays 1..7 from the ON day to the OFF day
};

// Fills `s` from a weekday-layout row. A day number above 7, which the dialog
// never stores, stops the building; the intervals built so far stay.
void BuildTimeSwitchSchedule(const TimeSwitchRow& row, TimeSwitchSchedule& s);

// The state of a switch at weekday 1 (Monday)..7, hour and minute, in the
// layout of `deviceModel`.
bool IsTimeSwitchRowOn(const TimeSwitchRow& row, int deviceModel, int weekday, int hour, int minute);

}  // namespace mirvane
