// Counters, compare counters, hour meters, time switches and analog functions,
// each driven directly with the inputs a scan would hand it.

#include "runmode/AnalogComparators.h"
#include "runmode/Counters.h"
#include "runmode/HourMeters.h"
#include "runmode/TimeSwitches.h"

#include <gtest/gtest.h>

#include <string>

namespace mirvane {
namespace {

void PutDigits(uint8_t* at, int value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    at[i] = static_cast<uint8_t>(value % 10);
    value /= 10;
  }
}

CounterRow Counter(int setPoint, int pulses, int units, int decimals, bool retentive = false) {
  CounterRow row{};
  row[kCounterColFlags] = static_cast<uint8_t>(1 | (retentive ? kCounterFlagRetentive : 0) | (decimals << 5));
  PutDigits(&row[kCounterColSetPoint], setPoint, 5);
  PutDigits(&row[kCounterColPulses], pulses, 5);
  PutDigits(&row[kCounterColUnits], units, 5);
  return row;
}

struct OneCounter {
  CounterRow row;
  CounterRunState c;
  bool out = false;
  explicit OneCounter(const CounterRow& r) : row(r) { DecodeCounterPreset(row, c, 0); }
  void Pulse(bool down = false) { Eval({true, down, false}); }
  void Eval(CounterInputs in) {
    QString error;
    ASSERT_TRUE(EvaluateCounter(row, c, 0, in, out, &error)) << error.toStdString();
  }
  double value() const { return c.CounterValue[0]; }
};

TEST(Counters, ExactValuesReachTheSetPoint) {
  // 3 units per 11 pulses, one decimal, set point 3.0: floating point gives
  // 2.9 after 11 pulses; the count must read 3.0 and switch on.
  OneCounter x(Counter(30, 11, 3, 1));
  EXPECT_DOUBLE_EQ(x.c.CounterPresetScaled[0], 3.0);
  for (int i = 0; i < 10; ++i) x.Pulse();
  EXPECT_DOUBLE_EQ(x.value(), 2.7);
  EXPECT_FALSE(x.out);
  x.Pulse();
  EXPECT_DOUBLE_EQ(x.value(), 3.0);
  EXPECT_EQ(x.c.CounterCount[0], 30);
  EXPECT_TRUE(x.out);
}

TEST(Counters, ValuesTruncateToTheDecimals) {
  struct Row {
    int pulses, units, decimals, count;
    double expected;
  };
  const Row rows[] = {
      {2, 1, 1, 1, 0.5}, {2, 1, 1, 3, 1.5}, {3, 1, 2, 1, 0.33}, {3, 2, 0, 2, 1.0}, {7, 22, 3, 5, 15.714},
  };
  for (const Row& r : rows) {
    OneCounter x(Counter(99999, r.pulses, r.units, r.decimals));
    for (int i = 0; i < r.count; ++i) x.Pulse();
    EXPECT_DOUBLE_EQ(x.value(), r.expected) << r.pulses << "/" << r.units << " x" << r.count;
  }
}

TEST(Counters, SetPointSwitchesOnAndCountingDownSwitchesOff) {
  OneCounter x(Counter(10, 1, 1, 0));
  for (int i = 0; i < 9; ++i) x.Pulse();
  EXPECT_FALSE(x.out);
  x.Pulse();
  EXPECT_TRUE(x.out);
  x.Pulse(true);
  EXPECT_DOUBLE_EQ(x.value(), 9.0);
  EXPECT_FALSE(x.out);
}

TEST(Counters, CountStopsAtItsLimits) {
  OneCounter down(Counter(5, 1, 1, 0));
  down.Pulse(true);
  down.Pulse(true);
  EXPECT_EQ(down.c.CounterPulses[0], 0);
  EXPECT_DOUBLE_EQ(down.value(), 0.0);

  OneCounter up(Counter(0, 1, 1, 0));
  up.c.CounterPulses[0] = 99998;
  up.Pulse();
  EXPECT_DOUBLE_EQ(up.value(), 99999.0);
  up.Pulse();
  EXPECT_DOUBLE_EQ(up.value(), 99999.0);
  EXPECT_EQ(up.c.CounterPulses[0], 99999);

  OneCounter two(Counter(0, 1, 1, 2));  // 999.99 at most
  two.c.CounterPulses[0] = 999;
  two.Eval({});  // 999.00
  two.Pulse();
  EXPECT_DOUBLE_EQ(two.value(), 999.0);  // 1000.00 does not fit: the pulse is undone
  EXPECT_EQ(two.c.CounterPulses[0], 999);
}

TEST(Counters, ResetHoldsAtZeroAndCountingResumesAfter) {
  OneCounter x(Counter(2, 1, 1, 0));
  x.Pulse();
  x.Pulse();
  EXPECT_TRUE(x.out);
  x.Eval({true, false, true});  // a count edge while the reset is on is ignored
  EXPECT_FALSE(x.out);
  EXPECT_DOUBLE_EQ(x.value(), 0.0);
  x.Eval({false, false, true});
  EXPECT_EQ(x.c.CounterPulses[0], 0);
  x.Pulse();
  EXPECT_DOUBLE_EQ(x.value(), 1.0);
}

TEST(Counters, ZeroPulsesPerUnitIsAnError) {
  CounterRunState c;
  bool out = false;
  QString error;
  EXPECT_FALSE(EvaluateCounter(Counter(1, 0, 1, 0), c, 0, {}, out, &error));
  EXPECT_EQ(error, "Division by zero");
}

TEST(CompareCounters, CompareScaledValuesExactly) {
  std::array<CounterRow, 16> counters{};
  for (auto& r : counters) r = Counter(0, 1, 1, 0);
  counters[0] = Counter(0, 11, 3, 1);  // 3 units per 11 pulses
  counters[1] = Counter(0, 1, 1, 0);
  CounterRunState c;
  c.CounterPulses[0] = 11;  // 3.0 units exactly
  c.CounterPulses[1] = 3;

  struct Row {
    int op;
    bool absolute;
    int reference;
    bool expected;
  };
  const Row rows[] = {
      {4, false, 0, true},   // C1 = C2
      {2, false, 0, true},   // C1 >= C2
      {0, false, 0, false},  // C1 > C2
      {5, false, 0, false},  // C1 <> C2
      {4, true, 3, true},    // C1 = 3
      {1, true, 4, true},    // C1 < 4
      {3, true, 2, false},   // C1 <= 2
  };
  for (const Row& r : rows) {
    CompareRow row{};
    row[kCompareColFlags] = static_cast<uint8_t>(1 | (r.absolute ? kCompareFlagAbsolute : 0) | (r.op << 4));
    PutDigits(&row[kCompareColReference], r.reference, 5);
    row[kCompareColOperands] = 0x10;  // F1 = C1, F2 = C2
    bool out = !r.expected;
    QString error;
    ASSERT_TRUE(EvaluateCompareCounter(row, counters, c, out, &error));
    EXPECT_EQ(out, r.expected) << "op " << r.op << " abs " << r.absolute;
  }
}

TEST(CompareCounters, AbsoluteReferenceReachedAtFiveUnits) {
  std::array<CounterRow, 16> counters{};
  for (auto& r : counters) r = Counter(0, 2, 1, 0);  // half a unit per pulse
  CompareRow row{};
  row[kCompareColFlags] = static_cast<uint8_t>(1 | kCompareFlagAbsolute | (2 << 4));  // >= 5
  PutDigits(&row[kCompareColReference], 5, 5);
  CounterRunState c;
  bool out = false;
  c.CounterPulses[0] = 9;
  ASSERT_TRUE(EvaluateCompareCounter(row, counters, c, out, nullptr));
  EXPECT_FALSE(out);
  c.CounterPulses[0] = 10;
  ASSERT_TRUE(EvaluateCompareCounter(row, counters, c, out, nullptr));
  EXPECT_TRUE(out);
}

// ---- hour meters

HourMeterRow Meter(int unit, int preset) {
  HourMeterRow row{};
  row[kHourMeterColFlags] = static_cast<uint8_t>(1 | (unit << 2));
  PutDigits(&row[kHourMeterColPreset], preset, 5);
  return row;
}

struct OneMeter {
  HourMeterRow row;
  HourMeterRunState h;
  bool out = false;
  int64_t now = 5000;
  explicit OneMeter(const HourMeterRow& r) : row(r) { EXPECT_TRUE(DecodeHourMeterPreset(row, h, 0)); }
  void Scan(bool enable, bool reset = false, bool resetAll = false, int64_t dt = 1) {
    HourMeterInputs in{enable, true, reset, true, resetAll};
    ASSERT_TRUE(EvaluateHourMeterBlock(row, h, 0, in, now, out));
    now += dt;
  }
  double value() const { return h.HourMeterValue[0]; }
  double acc() const { return h.HourMeterSecondAcc[0]; }
};

TEST(HourMeters, PresetInSecondsByUnit) {
  HourMeterRunState h;
  ASSERT_TRUE(DecodeHourMeterPreset(Meter(1, 150), h, 0));
  EXPECT_EQ(h.HourMeterPresetSec[0], 54000.0);
  ASSERT_TRUE(DecodeHourMeterPreset(Meter(0, 2), h, 1));
  EXPECT_EQ(h.HourMeterPresetSec[1], 72.0);
  ASSERT_TRUE(DecodeHourMeterPreset(Meter(2, 3), h, 2));
  EXPECT_EQ(h.HourMeterPresetSec[2], 10800.0);
  EXPECT_FALSE(DecodeHourMeterPreset(Meter(3, 3), h, 3));
}

TEST(HourMeters, SwitchesOnAtPresetAndKeepsCounting) {
  OneMeter x(Meter(0, 2));  // 72 s
  for (int s = 0; s <= 72; ++s) {
    EXPECT_FALSE(x.out) << s;
    x.Scan(true);
  }
  EXPECT_TRUE(x.out);
  EXPECT_EQ(x.value(), 72.0);
  for (int s = 73; s <= 90; ++s) x.Scan(true);
  EXPECT_TRUE(x.out);
  EXPECT_EQ(x.value(), 90.0);
}

TEST(HourMeters, StopsWhenDisabledAndContinuesFromTimeReached) {
  OneMeter x(Meter(2, 1));
  for (int s = 0; s <= 10; ++s) x.Scan(true);
  x.Scan(false, false, false, 100);  // 100 s with the enable off
  x.Scan(false);
  EXPECT_EQ(x.value(), 10.0);
  x.Scan(true);
  x.Scan(true);
  EXPECT_EQ(x.value(), 11.0);
  EXPECT_EQ(x.acc(), 11.0);
}

TEST(HourMeters, ResetClearsMaintenanceTimeWhileOperateTimeRuns) {
  OneMeter x(Meter(0, 1));  // 36 s
  for (int s = 0; s <= 40; ++s) x.Scan(true);
  EXPECT_TRUE(x.out);
  x.Scan(true, true);  // the running state sees the reset
  for (int s = 0; s < 5; ++s) x.Scan(true, true);
  EXPECT_FALSE(x.out);
  EXPECT_EQ(x.value(), 0.0);
  EXPECT_EQ(x.acc(), 46.0);
  x.Scan(true);  // released: stopped
  x.Scan(true);  // enable still on: runs again from 0
  x.Scan(true);
  EXPECT_EQ(x.value(), 1.0);
  EXPECT_EQ(x.acc(), 48.0);  // the stopped scan between does not count
}

TEST(HourMeters, ResetAllClearsBothUntilReleased) {
  OneMeter x(Meter(0, 1));
  for (int s = 0; s <= 40; ++s) x.Scan(true);
  x.Scan(true, false, true);
  x.Scan(true, false, true);
  EXPECT_FALSE(x.out);
  EXPECT_EQ(x.value(), 0.0);
  EXPECT_EQ(x.acc(), 0.0);
  x.Scan(true);
  EXPECT_EQ(x.h.HourMeterState[0], 0);
}

TEST(HourMeters, EnableAndResetFromStoppedRunOneScanFirst) {
  OneMeter x(Meter(0, 1));  // 36 s
  for (int s = 0; s <= 30; ++s) x.Scan(true);
  x.Scan(false, false, false, 20);
  x.Scan(true, true);  // starts from the 30 s reached; the reset clears only the shown value
  x.Scan(true, true);  // runs one scan on the old start: 30 s + 1 s
  EXPECT_EQ(x.value(), 31.0);
  x.Scan(true, true);  // now held at 0
  EXPECT_EQ(x.value(), 0.0);
  EXPECT_FALSE(x.out);
}

TEST(HourMeters, TimeAtTheCapIsFrozen) {
  OneMeter x(Meter(2, 99999));
  x.h.HourMeterValue[0] = 359996399.0;
  x.h.HourMeterSecondAcc[0] = 359996399.0;
  x.Scan(true);
  x.Scan(true, false, false, 1000);
  x.Scan(true);
  EXPECT_EQ(x.value(), 359996400.0);
  EXPECT_TRUE(x.out);
  x.Scan(false);
  x.Scan(true, false, false, 5000);
  x.Scan(true);
  EXPECT_EQ(x.value(), 359996400.0);
  EXPECT_EQ(x.acc(), 359996400.0);
}

// ---- time switches

TimeSwitchRow Switch(int onDays, int offDays, int onH, int onM, int offH, int offM) {
  return TimeSwitchRow{1, static_cast<uint8_t>(onDays), static_cast<uint8_t>(offDays), static_cast<uint8_t>(onH),
                       static_cast<uint8_t>(onM), static_cast<uint8_t>(offH), static_cast<uint8_t>(offM)};
}

// Every minute of the week against `expected` (weekday 1..7, minute of day).
template <typename Fn>
void CheckWeek(const TimeSwitchRow& row, int model, Fn expected) {
  int mismatches = 0;
  for (int day = 1; day <= 7; ++day) {
    for (int t = 0; t < 1440; ++t) {
      const bool on = IsTimeSwitchRowOn(row, model, day, t / 60, t % 60);
      if (on != expected(day, t) && ++mismatches <= 5) {
        ADD_FAILURE() << "model " << model << " day " << day << " " << t / 60 << ":" << t % 60 << " is "
                      << (on ? "on" : "off");
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(TimeSwitches, WeekdayLayoutOvernightRangeRunsFridayToTuesday) {
  // ON day Friday, OFF day Monday, 22:00 to 06:00.
  CheckWeek(Switch(5, 1, 22, 0, 6, 0), 0, [](int d, int t) {
    const bool evening = (d == 5 || d == 6 || d == 7 || d == 1) && t >= 1320;
    const bool morning = (d == 6 || d == 7 || d == 1 || d == 2) && t < 360;
    return evening || morning;
  });
}

TEST(TimeSwitches, WeekdayLayoutDaytimeAndSingleDay) {
  CheckWeek(Switch(2, 4, 8, 30, 17, 0), 3, [](int d, int t) { return d >= 2 && d <= 4 && t >= 510 && t < 1020; });
  // Only the ON day set: that day alone.
  CheckWeek(Switch(6, 0, 8, 0, 9, 0), 7, [](int d, int t) { return d == 6 && t >= 480 && t < 540; });
  // No day at all: never.
  CheckWeek(Switch(0, 0, 8, 0, 9, 0), 0, [](int, int) { return false; });
}

TEST(TimeSwitches, WeekdayLayoutEqualTimesRunWithoutBreak) {
  // Tuesday to Thursday, ON = OFF = 07:15: on from Tuesday 07:15 to Friday 07:15.
  CheckWeek(Switch(2, 4, 7, 15, 7, 15), 1, [](int d, int t) {
    const int week = (d - 1) * 1440 + t;
    return week >= 1440 + 435 && week < 4 * 1440 + 435;
  });
}

TEST(TimeSwitches, WeekdayLayoutBadDayBuildsNothingPastIt) {
  TimeSwitchSchedule s;
  BuildTimeSwitchSchedule(Switch(9, 9, 8, 0, 9, 0), s);
  for (int16_t n : s.DayIntervalCount) EXPECT_EQ(n, 0);
  BuildTimeSwitchSchedule(Switch(6, 14, 8, 0, 9, 0), s);  // a range too long for the day list
  for (int16_t n : s.DayIntervalCount) EXPECT_EQ(n, 0);
}

TEST(TimeSwitches, DayMaskLayoutUsesTheWeeklySchedule) {
  // ON Monday 08:00, OFF Saturday 08:00.
  CheckWeek(Switch(1, 32, 8, 0, 8, 0), 8, [](int d, int t) {
    const int week = (d - 1) * 1440 + t;
    return week >= 480 && week < 5 * 1440 + 480;
  });
  // The same bytes in the weekday layout mean something else entirely.
  EXPECT_FALSE(IsTimeSwitchRowOn(Switch(1, 32, 8, 0, 8, 0), 0, 3, 12, 0));
}

// ---- analog functions

AnalogRow Analog(int f1, int f2, int op, int reference, int decimals, bool negative = false) {
  AnalogRow row{};
  row[kAnalogColFlags] = static_cast<uint8_t>(1 | (decimals << 5));
  row[kAnalogColRefHigh] = static_cast<uint8_t>(reference >> 8);
  row[kAnalogColRefLow] = static_cast<uint8_t>(reference & 0xFF);
  row[kAnalogColInputs] = static_cast<uint8_t>((f1 << 1) | (f2 << 4));
  row[kAnalogColOperator] = static_cast<uint8_t>(op);
  row[kAnalogColSign] = negative ? 45 : 0;
  return row;
}

// Channel readings for a 0..1000 scaling with two decimals (0.00 .. 10.00).
std::array<AnalogChannelReading, 8> Channels(int v1, int v2 = 0) {
  std::array<AnalogChannelReading, 8> c{};
  for (auto& ch : c) {
    ch.step = 1.0;
    ch.decimals = 2;
  }
  c[0].scaled = v1;
  c[1].scaled = v2;
  return c;
}

// Runs a sequence of V1 values through the function and returns the states.
std::string Sweep(const AnalogRow& row, std::initializer_list<int> v1, int v2 = 0) {
  bool on = false;
  std::string states;
  for (int v : v1) {
    switch (EvaluateAnalogFunction(row, Channels(v, v2))) {
      case AnalogDecision::On: on = true; break;
      case AnalogDecision::Off: on = false; break;
      case AnalogDecision::Unchanged: break;
    }
    states += on ? '1' : '0';
  }
  return states;
}

TEST(AnalogFunctions, HysteresisOfFiveRawSteps) {
  // V1 > 5.00: on at 5.01, held down to 4.96, off at 4.95.
  EXPECT_EQ(Sweep(Analog(0, 8, 0, 500, 2), {499, 500, 501, 498, 496, 495, 497, 501}), "00111001");
  // V1 < 5.00 mirrors it.
  EXPECT_EQ(Sweep(Analog(0, 8, 1, 500, 2), {501, 499, 504, 505, 499}), "01101");
  // V1 = 5.00: on only on equal shown values, held within the band.
  EXPECT_EQ(Sweep(Analog(0, 8, 4, 500, 2), {490, 500, 505, 506, 504, 500}), "011001");
  // V1 <> 5.00: off on equal shown values, on only beyond the band.
  EXPECT_EQ(Sweep(Analog(0, 8, 5, 500, 2), {506, 503, 500, 504, 494}), "11001");
}

TEST(AnalogFunctions, NegativeReferenceAndChannelOperand) {
  // V1 scaled -5.00..5.00 against -2.50.
  std::array<AnalogChannelReading, 8> c = Channels(0);
  c[0].scaled = -240;
  EXPECT_EQ(EvaluateAnalogFunction(Analog(0, 8, 0, 250, 2, true), c), AnalogDecision::On);
  c[0].scaled = -260;
  EXPECT_EQ(EvaluateAnalogFunction(Analog(0, 8, 0, 250, 2, true), c), AnalogDecision::Off);
  // V1 >= V2.
  EXPECT_EQ(Sweep(Analog(0, 1, 2, 0, 0), {300, 299, 295, 294}, 300), "1110");
}

TEST(AnalogFunctions, ShownValueCutsThenRoundsToTheDisplay) {
  EXPECT_DOUBLE_EQ(AnalogShownValue(501.0, 2, 2), 5.01);
  EXPECT_DOUBLE_EQ(AnalogShownValue(33.2999992, 2, 2), 0.33);
  EXPECT_DOUBLE_EQ(AnalogShownValue(33.2999992, 0, 0), 33.0);
  EXPECT_DOUBLE_EQ(AnalogShownValue(-12.5, 1, 1), -1.3);  // -12.5 cut at one decimal, rounded away from zero
}

}  // namespace
}  // namespace mirvane
