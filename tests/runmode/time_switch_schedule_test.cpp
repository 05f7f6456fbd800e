/*
 * Checks the weekly on/off schedule at chosen moments, the bit shift helper, and the in-place
 * conversion of table rows from a day range to day masks. The schedule tests pass settings
 * straight to IsTimeSwitchOn, while the conversion tests fill rows of a ProgramData, convert them
 * and read the masks back. One test joins both halves by evaluating a converted row through the
 * setting accessors. ScriptedPrompts stands in for the user dialogue, so a test can see whether a
 * warning was raised.
 */
#include "runmode/TimeSwitchSchedule.h"

#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

// Settings hold days as bits, Monday being bit 0, while moments hold day numbers 1 to 7: Saturday
// is 32 in a setting but 6 in a moment.
constexpr uint8_t Mon = 1, Tue = 2, Sat = 32;

struct MomentCase {
  uint8_t day, hour, minute;
  bool on;
};

struct ScheduleCase {
  const char* name;
  TimeSwitchSetting on, off;
  std::vector<MomentCase> moments;
};

TEST(TimeSwitchSchedule, IsTimeSwitchOnFollowsTheMostRecentSwitching) {
  // The last switching holds across the week end: with on at Monday 8:00 and off at Monday 7:00,
  // Monday 6:00 is still on from the week before. With both masks 0 the expected state is the same
  // at each listed moment and depends on which time is later.
  const std::vector<ScheduleCase> cases = {
      {"same day", {Mon, 8, 0}, {Mon, 18, 0},
       {{1, 7, 59, false}, {1, 8, 0, true}, {1, 17, 59, true}, {1, 18, 0, false}, {2, 0, 0, false},
        {7, 23, 59, false}}},
      {"past midnight", {Mon, 20, 0}, {Tue, 6, 0},
       {{1, 19, 59, false}, {1, 21, 0, true}, {2, 5, 59, true}, {2, 6, 0, false}, {3, 12, 0, false}}},
      {"off before on, last week's on holds", {Mon, 8, 0}, {Mon, 7, 0},
       {{1, 6, 0, true}, {1, 7, 30, false}, {1, 8, 0, true}, {4, 12, 0, true}}},
      {"same minute, off wins", {Mon, 8, 0}, {Mon, 8, 0},
       {{1, 7, 59, false}, {1, 8, 0, false}, {1, 8, 1, false}, {5, 12, 0, false}}},
      {"most of a week", {Mon, 8, 0}, {Sat, 8, 0},
       {{1, 8, 0, true}, {3, 0, 0, true}, {6, 7, 59, true}, {6, 8, 0, false}, {7, 23, 59, false},
        {1, 7, 59, false}}},
      {"no days, on later than off", {0, 20, 0}, {0, 6, 0}, {{1, 0, 0, true}, {4, 12, 0, true}}},
      {"no days, on earlier than off", {0, 6, 0}, {0, 20, 0}, {{1, 0, 0, false}, {7, 23, 59, false}}},
      {"sunday wraps to monday", {64, 22, 0}, {Mon, 2, 0}, {{7, 21, 59, false}, {7, 22, 0, true}, {1, 1, 59, true},
                                                            {1, 2, 0, false}}},
  };
  for (const auto& c : cases) {
    const TimeSwitchSetting on = c.on, off = c.off;
    for (const auto& m : c.moments) {
      // The int casts make the message print numbers; a uint8_t would be streamed as a character.
      EXPECT_EQ(IsTimeSwitchOn({m.day, m.hour, m.minute}, on, off), m.on)
          << c.name << " day " << int(m.day) << " " << int(m.hour) << ":" << int(m.minute);
    }
    EXPECT_EQ(on.dayMask, c.on.dayMask);  // arguments left unchanged
  }
}

// The third argument is the direction, 1 towards higher bits and 2 towards lower; the result is
// also written back to v.
TEST(TimeSwitchSchedule, ShiftBits) {
  uint8_t v = 1;
  EXPECT_EQ(ShiftBits(v, 6, 1), 64);
  EXPECT_EQ(v, 64);
  EXPECT_EQ(ShiftBits(v, 1, 2), 32);
  EXPECT_EQ(v, 32);
  v = 1;
  EXPECT_EQ(ShiftBits(v, 0, 1), 1);  // no steps
  EXPECT_EQ(ShiftBits(v, -3, 2), 1);
  v = 255;
  EXPECT_EQ(ShiftBits(v, 1, 2), 127);  // bit 7 becomes 0
  v = 128;
  // 128 shifted up would be 256, which does not fit in a byte, so it throws and v keeps its value.
  EXPECT_THROW(ShiftBits(v, 1, 1), ShiftOverflow);
  EXPECT_EQ(v, 128);
  v = 5;
  // 3 is neither direction: the result is 0, but v is not overwritten.
  EXPECT_EQ(ShiftBits(v, 1, 3), 0);
  EXPECT_EQ(v, 5);
}

// A row is {first byte, from, to, on hour, on minute, off hour, off minute}; conversion replaces
// from and to with the on mask and the off mask.
struct ConversionCase {
  uint8_t from, to, onH, onM, offH, offM;
  uint8_t onMask, offMask;
};

TEST(TimeSwitchSchedule, ConversionToDayMasks) {
  // For 6 to 2 overnight, the on days 6, 7, 1, 2 give 32+64+1+2 = 99, and the off days 7, 1, 2, 3
  // give 64+1+2+4 = 71.
  const ConversionCase cases[] = {
      {1, 5, 20, 0, 6, 0, 31, 62},   // past midnight: off days move one on
      {1, 5, 8, 0, 18, 0, 31, 31},   // within the day
      {1, 5, 8, 0, 8, 0, 1, 32},     // equal times: from day on, day after to day off
      {6, 2, 20, 0, 6, 0, 99, 71},   // range across the week end
      {7, 7, 20, 0, 6, 0, 64, 1},    // sunday moves to monday
      {3, 0, 8, 0, 18, 0, 124, 124}, // to day 0 ends on sunday
      {3, 0, 8, 0, 8, 0, 4, 1},      // equal times, to day 0: monday off
  };
  ProgramData p;
  // Case i occupies row i, so the list must stay short enough to leave row 15 free for the skipped
  // row below.
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const auto& c = cases[i];
    p.TimeSwitchTable[i] = {3, c.from, c.to, c.onH, c.onM, c.offH, c.offM};
  }
  p.TimeSwitchTable[15] = {1, 0, 4, 9, 10, 11, 12};  // from day 0: untouched
  test::ScriptedPrompts prompts;
  ASSERT_TRUE(UpdateTimeSwitchForNewCatID(p, prompts));
  EXPECT_TRUE(prompts.shown().empty());
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const auto& c = cases[i];
    const auto& row = p.TimeSwitchTable[i];
    EXPECT_EQ(row[1], c.onMask) << "case " << i;
    EXPECT_EQ(row[2], c.offMask) << "case " << i;
    EXPECT_EQ(row[0], 3);
    EXPECT_EQ(row[3], c.onH);
    EXPECT_EQ(row[6], c.offM);
  }
  EXPECT_EQ(p.TimeSwitchTable[15], (std::array<uint8_t, 7>{1, 0, 4, 9, 10, 11, 12}));
}

TEST(TimeSwitchSchedule, ConvertedSwitchKeepsItsWeeklyBehaviour) {
  // From Saturday to Tuesday, 20:00 to 06:00: on each night of the range.
  ProgramData p;
  p.TimeSwitchTable[0] = {1, 6, 2, 20, 0, 6, 0};
  test::ScriptedPrompts prompts;
  ASSERT_TRUE(UpdateTimeSwitchForNewCatID(p, prompts));
  const auto on = TimeSwitchOnSetting(p, 0), off = TimeSwitchOffSetting(p, 0);
  EXPECT_TRUE(IsTimeSwitchOn({6, 21, 0}, on, off));
  EXPECT_TRUE(IsTimeSwitchOn({3, 5, 59}, on, off));   // Tuesday night ends Wednesday morning
  EXPECT_FALSE(IsTimeSwitchOn({3, 6, 0}, on, off));
  EXPECT_FALSE(IsTimeSwitchOn({4, 22, 0}, on, off));  // Thursday is outside the range
  // Monday is in both masks, and its 6:00 off is more recent at noon than Sunday's 20:00 on.
  EXPECT_FALSE(IsTimeSwitchOn({1, 12, 0}, on, off));
}

// Rows are converted in order and earlier ones are not rolled back, so after a false result row 0
// holds masks while row 2 still holds a day range.
TEST(TimeSwitchSchedule, DamagedDayStopsConversionWithWarning) {
  ProgramData p;
  p.TimeSwitchTable[0] = {1, 1, 5, 8, 0, 18, 0};
  p.TimeSwitchTable[1] = {1, 9, 5, 8, 0, 18, 0};
  p.TimeSwitchTable[2] = {1, 1, 5, 8, 0, 18, 0};
  test::ScriptedPrompts prompts;
  EXPECT_FALSE(UpdateTimeSwitchForNewCatID(p, prompts));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_TRUE(prompts.shown()[0].text.startsWith("In UpdateTimeSwitchForNewCatID"));
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
  EXPECT_EQ(p.TimeSwitchTable[0][1], 31);  // converted before the failure
  EXPECT_EQ(p.TimeSwitchTable[1][1], 9);
  EXPECT_EQ(p.TimeSwitchTable[2][1], 1);   // not reached
}

}  // namespace
}  // namespace mirvane
