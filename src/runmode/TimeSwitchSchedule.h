#pragma once
// Weekly time-switch schedule: whether a switch is on at a moment, the shift
// helper for day bits, and the conversion of all switches from the weekday
// layout (from day / to day) to the day-mask layout of models 8..15.

#include "model/BlockTables.h"

#include <cstdint>
#include <stdexcept>

namespace mirvane {

class Prompts;

// Days are 1 = Monday .. 7 = Sunday; in a day mask bit d-1 stands for day d.
struct TimeSwitchMoment {
  uint8_t day = 1;
  uint8_t hour = 0;
  uint8_t minute = 0;
};

struct TimeSwitchSetting {
  uint8_t dayMask = 0;
  uint8_t hour = 0;
  uint8_t minute = 0;
};

// A left shift whose step passes 255.
class ShiftOverflow : public std::overflow_error {
 public:
  ShiftOverflow() : std::overflow_error("Overflow") {}
};

// Direction 1 shifts left `count` times (throws ShiftOverflow past 255, value
// then unchanged), direction 2 shifts right. For these the result is stored in
// `value` and returned; any other direction returns 0 and leaves `value`.
uint8_t ShiftBits(uint8_t& value, int count, int direction);

// True when the switch is on at `moment`: the kind of the most recent
// switching at or before it within the last seven days (OFF wins a tie);
// with none found, on exactly when the ON time of day is later than the OFF time.
bool IsTimeSwitchOn(const TimeSwitchMoment& moment, const TimeSwitchSetting& on, const TimeSwitchSetting& off);

// The ON/OFF settings of time switch `index` (day-mask layout).
TimeSwitchSetting TimeSwitchOnSetting(const ProgramData& p, int index);
TimeSwitchSetting TimeSwitchOffSetting(const ProgramData& p, int index);

// Rewrites columns 1 and 2 of every switch whose from day is set into ON and
// OFF day masks. A switch with day values outside 0..7 stops the conversion
// with a warning (the switches done so far keep their masks); returns false then.
bool UpdateTimeSwitchForNewCatID(ProgramData& p, Prompts& prompts);

}  // namespace mirvane
