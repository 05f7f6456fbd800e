/*
 * Finds a weekly switch's state by walking back from the given moment, day by day, to the latest
 * ON or OFF setting whose day bit is set, so no state is kept between calls. The row readers
 * deliver the settings in the form this walk takes. The conversion rewrites rows in place and
 * expects them still to hold day numbers, since a mask of 7 or less would pass its range check.
 */
#include "runmode/TimeSwitchSchedule.h"

#include "platform/Prompts.h"

#include <QString>

namespace mirvane {

uint8_t ShiftBits(uint8_t& value, int count, int direction) {
  if (direction != 1 && direction != 2) return 0;
  // The steps run on a wider copy, so 128 doubled shows as 256 instead of wrapping to 0, and a
  // throw leaves the caller's value untouched.
  unsigned v = value;
  for (int i = 0; i < count; ++i) {
    if (direction == 1) {
      v *= 2;
      if (v > 255) throw ShiftOverflow();
    } else {
      v /= 2;
    }
  }
  value = static_cast<uint8_t>(v);
  return value;
}

namespace {

bool LaterTime(int h1, int m1, int h2, int m2) { return h1 > h2 || (h1 == h2 && m1 > m2); }

}  // namespace

bool IsTimeSwitchOn(const TimeSwitchMoment& moment, const TimeSwitchSetting& on, const TimeSwitchSetting& off) {
  uint8_t dayBit = 1;
  ShiftBits(dayBit, moment.day - 1, 1);
  int limitHour = moment.hour;
  int limitMinute = moment.minute;
  // The setting later in the day is tried first on each day. Equal times give false here, so OFF
  // is tried first and wins.
  const bool startState = LaterTime(on.hour, on.minute, off.hour, off.minute);
  bool state = startState;
  for (int day = 0; day < 7; ++day) {
    for (int pass = 0; pass < 2; ++pass) {
      const TimeSwitchSetting& s = state ? on : off;
      if ((s.dayMask & dayBit) != 0 && !LaterTime(s.hour, s.minute, limitHour, limitMinute)) return state;
      state = !state;
    }
    // Goes back one day; Monday's bit 1 has to wrap to Sunday's 64, as a right shift would leave
    // 0.
    if (dayBit == 1) {
      dayBit = 64;
    } else {
      ShiftBits(dayBit, 1, 2);
    }
    // Earlier days count up to their last minute; only the first day is cut off at the moment
    // itself.
    limitHour = 23;
    limitMinute = 59;
  }
  return startState;
}

TimeSwitchSetting TimeSwitchOnSetting(const ProgramData& p, int index) {
  const auto& row = p.TimeSwitchTable[index];
  return {row[kTsColOnDays], row[kTsColOnHour], row[kTsColOnMinute]};
}

TimeSwitchSetting TimeSwitchOffSetting(const ProgramData& p, int index) {
  const auto& row = p.TimeSwitchTable[index];
  return {row[kTsColOffDays], row[kTsColOffHour], row[kTsColOffMinute]};
}

namespace {

constexpr uint8_t DayBit(int day) { return static_cast<uint8_t>(1u << (day - 1)); }
constexpr int NextDay(int day) { return day == 7 ? 1 : day + 1; }

}  // namespace

bool UpdateTimeSwitchForNewCatID(ProgramData& p, Prompts& prompts) {
  for (int n = 0; n < kTimeSwitches; ++n) {
    auto& row = p.TimeSwitchTable[n];
    const int f = row[kTsColOnDays];
    const int t = row[kTsColOffDays];
    if (f == 0) continue;
    if (f > 7 || t > 7) {
      // A damaged file; converting it would make up days.
      prompts.Message(QStringLiteral("In UpdateTimeSwitchForNewCatID") + QStringLiteral("Invalid day value"),
                      PromptIcon::Warning);
      return false;
    }
    uint8_t range = 0;
    if (f <= t) {
      for (int d = f; d <= t; ++d) range |= DayBit(d);
    } else {
      for (int d = f; d <= 7; ++d) range |= DayBit(d);
      for (int d = 1; d <= t; ++d) range |= DayBit(d);
    }
    const int onH = row[kTsColOnHour], onM = row[kTsColOnMinute];
    const int offH = row[kTsColOffHour], offM = row[kTsColOffMinute];
    uint8_t onMask = 0, offMask = 0;
    if (LaterTime(onH, onM, offH, offM)) {
      // ON runs past midnight, so each OFF belongs to the following day: days 5 to 1 give ON mask
      // 113 and OFF mask 99.
      onMask = range;
      for (int d = 1; d <= 7; ++d)
        if (range & DayBit(d)) offMask |= DayBit(NextDay(d));
    } else if (LaterTime(offH, offM, onH, onM)) {
      onMask = offMask = range;
    } else {
      // Equal times make one unbroken stretch: days 1 to 5 at 08:00 give masks 1 and 32, on from
      // Monday until Saturday 08:00.
      onMask = DayBit(f);
      offMask = DayBit(NextDay(t));  // a to day of 0 gives Monday
    }
    row[kTsColOnDays] = onMask;
    row[kTsColOffDays] = offMask;
  }
  return true;
}

}  // namespace mirvane
