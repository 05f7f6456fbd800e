/*
 * Tells whether a switch is on at a given weekday and minute, working from the row alone on each
 * call. Day-mask rows go straight to IsTimeSwitchOn; weekday rows are first expanded into minute
 * intervals for each day, and the switch is on when the minute lies inside one of that day's
 * intervals.
 */
#include "runmode/TimeSwitches.h"

#include "runmode/TimeSwitchSchedule.h"

namespace mirvane {

namespace {

int NextWeekday(int d) { return d == 7 ? 1 : d + 1; }

// False when `day` is no weekday, which ends the building.
bool AddInterval(TimeSwitchSchedule& s, int day, int from, int to) {
  if (day < 1 || day > 7) return false;
  int16_t& count = s.DayIntervalCount[day - 1];
  if (count >= 8) return false;
  s.IntervalStart[day - 1][count] = static_cast<int16_t>(from);
  s.IntervalEnd[day - 1][count] = static_cast<int16_t>(to);
  ++count;
  return true;
}

}  // namespace

void BuildTimeSwitchSchedule(const TimeSwitchRow& row, TimeSwitchSchedule& s) {
  // Clearing the counts is enough, because interval entries past a day's count are not read.
  s.DayIntervalCount.fill(0);
  int a = row[kTsColOnDays];
  int b = row[kTsColOffDays];
  // A single day given on either side stands for both, making a range of one day.
  if (b == 0) b = a;
  if (a == 0) a = b;
  if (a == 0) return;  // no day chosen: no interval at all
  // Both end days count: 6 to 2 gives -3, then 4 after the wrap, for days 6, 7, 1 and 2.
  int c = b - a + 1;
  if (b < a) c += 7;  // the range runs on from Sunday to Monday
  // Keeps the writes below inside ScheduleDays; day numbers 1 to 7 give at most 7 days.
  if (c < 1 || c > static_cast<int>(s.ScheduleDays.size())) return;
  int d = a;
  for (int i = 0; i < c; ++i) {
    s.ScheduleDays[static_cast<size_t>(i)] = static_cast<uint8_t>(d);
    d = NextWeekday(d);
  }
  const int on = row[kTsColOnHour] * 60 + row[kTsColOnMinute];
  const int off = row[kTsColOffHour] * 60 + row[kTsColOffMinute];
  for (int i = 0; i < c; ++i) {
    const int day = s.ScheduleDays[static_cast<size_t>(i)];
    // On day 5, 22:00 to 06:00 splits into 1320 to 1440 on day 5 and 0 to 360 on day 6.
    if (on < off) {
      if (!AddInterval(s, day, on, off)) return;
    } else {  // on over midnight, and also when ON equals OFF
      if (!AddInterval(s, day, on, 1440)) return;
      if (!AddInterval(s, NextWeekday(day), 0, off)) return;
    }
  }
}

bool IsTimeSwitchRowOn(const TimeSwitchRow& row, int deviceModel, int weekday, int hour, int minute) {
  if (ModelUsesDayMasks(deviceModel)) {
    const TimeSwitchMoment moment{static_cast<uint8_t>(weekday), static_cast<uint8_t>(hour),
                                  static_cast<uint8_t>(minute)};
    const TimeSwitchSetting on{row[kTsColOnDays], row[kTsColOnHour], row[kTsColOnMinute]};
    const TimeSwitchSetting off{row[kTsColOffDays], row[kTsColOffHour], row[kTsColOffMinute]};
    return IsTimeSwitchOn(moment, on, off);
  }
  TimeSwitchSchedule s;
  BuildTimeSwitchSchedule(row, s);
  if (weekday < 1 || weekday > 7) return false;
  const int t = hour * 60 + minute;
  const int day = weekday - 1;
  for (int i = 0; i < s.DayIntervalCount[day]; ++i) {
    // The end is exclusive, so the switch is already off in its OFF minute.
    if (s.IntervalStart[day][i] <= t && t < s.IntervalEnd[day][i]) return true;
  }
  return false;
}

}  // namespace mirvane
