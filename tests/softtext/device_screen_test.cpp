// The device screen during a run, driven straight from a run state: message
// ranking, paging, live value fields, the default screen and the Z keys.

#include "softtext/DeviceScreen.h"
#include "softtext/LiveFields.h"
#include "support/ShortDisplayTimers.h"

#include "model/SoftTextLayout.h"
#include "platform/TimingProfile.h"
#include "support/ScriptedPrompts.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace mirvane {
namespace {

// Messages whose trigger rung (and reset rung) are given Or3 groups.
struct ScreenRun {
  ProgramData p;
  CoilTables coils;
  RunState run;
  ScreenMoment now{QDate(2026, 3, 5), 7, 4};
  test::ScriptedPrompts prompts;

  // Message x (1-based) triggered by rung 2x; its reset rung 2x+1 when `reset`.
  void Trigger(int x, bool on, bool reset = false, bool resetOn = false) {
    // Rung 2x for the trigger and 2x+1 for the reset keep the messages apart: message 4 uses rungs
    // 8 and 9, message 5 uses 10 and 11. The coil tables are indexed by x - 1 but hold the rung
    // number itself.
    coils.XT[x - 1] = static_cast<int16_t>(2 * x);
    run.Or3State[2 * x] = on ? 1 : 0;
    // Without `reset` the XR entry is left as it was, so a later call that gives just the trigger
    // keeps an earlier reset rung.
    if (reset) {
      coils.XR[x - 1] = static_cast<int16_t>(2 * x + 1);
      run.Or3State[2 * x + 1] = resetOn ? 1 : 0;
    }
  }
  // Copies up to the terminator and pads nothing; the bytes after the text keep their value, and a
  // 0 byte leaves its cell empty.
  void Text(int x, int row, const char* text) {
    for (int i = 0; text[i]; ++i) p.SoftTextTable[x - 1][row * 12 + i] = static_cast<uint8_t>(text[i]);
  }
  void Bytes(int x, int at, std::initializer_list<int> bytes) {
    for (int b : bytes) p.SoftTextTable[x - 1][at++] = static_cast<uint8_t>(b);
  }
  // False means that the run has to end; a hidden screen or the lack of an active message still
  // gives true.
  bool Update(DeviceScreen& s, bool shown = true) {
    return s.UpdateSoftTextDisplay(p, coils, run, now, shown, prompts);
  }
};

QString Row(const DeviceScreen& s, int row) {
  QString out;
  for (int c = 0; c < 12; ++c) {
    const QString& t = s.cells[row * 12 + c];
    out += t.isEmpty() ? QStringLiteral("_") : t;
  }
  return out;
}

class ShortTiming : public test::ShortDisplayTimers {};

TEST(DeviceScreenTiming, DefaultsAreTenSeconds) {
  EXPECT_EQ(Timing().ZKeyModeMs, 10000);
  EXPECT_EQ(Timing().ReturnToTopMessageMs, 10000);
}

// Message numbers start at 1 in Trigger, but the functions take and return indexes from 0.
// Messages 13, 8 and 4 are active and rank in that order, highest number first. Selector 0 gives
// their count, 1 the top index, and 2 the index at the rank in the last argument; rank 4 is past
// the end and gives 0.
TEST(ActiveMessages, TriggerAndResetRungs) {
  ScreenRun r;
  r.Trigger(4, true);
  r.Trigger(8, true, true, false);  // reset rung off
  r.Trigger(13, true);
  r.Trigger(2, true, true, true);   // trigger and reset both on: not active
  r.Trigger(5, false);
  EXPECT_FALSE(MessageIsActive(r.coils, r.run, 1));
  EXPECT_FALSE(MessageIsActive(r.coils, r.run, 0));  // no trigger coil
  EXPECT_EQ(FindActiveMessage(r.coils, r.run, 0), 3);
  EXPECT_EQ(FindActiveMessage(r.coils, r.run, 1), 12);
  EXPECT_EQ(FindActiveMessage(r.coils, r.run, 2, 1), 12);
  EXPECT_EQ(FindActiveMessage(r.coils, r.run, 2, 2), 7);
  EXPECT_EQ(FindActiveMessage(r.coils, r.run, 2, 3), 3);
  EXPECT_EQ(FindActiveMessage(r.coils, r.run, 2, 4), 0);
}

TEST_F(ShortTiming, RankPagingAndReturnToTheTop) {
  ScreenRun r;
  for (int x : {4, 8, 13}) r.Trigger(x, true);
  r.Text(4, 0, "Four");
  r.Text(8, 0, "Eight");
  r.Text(13, 0, "AB");
  DeviceScreen s;
  ASSERT_TRUE(r.Update(s));
  EXPECT_EQ(s.lblMessageNum, QStringLiteral("Priority Message 1 of 3"));
  EXPECT_EQ(Row(s, 0), QStringLiteral("AB__________"));  // 0 bytes show nothing

  SignalImage& image = r.run.Image;
  s.ZKeyDown(KeyZ2, image);  // already at the top
  EXPECT_EQ(s.ScrollValue(), 1);
  s.ZKeyDown(KeyZ4, image);
  ASSERT_TRUE(r.Update(s));
  EXPECT_EQ(s.lblMessageNum, QStringLiteral("Priority Message 2 of 3"));
  EXPECT_EQ(Row(s, 0).left(5), QStringLiteral("Eight"));
  s.ZKeyDown(KeyZ4, image);
  s.ZKeyDown(KeyZ4, image);  // at the last rank: nothing
  EXPECT_EQ(s.ScrollValue(), 3);

  // A message drops out while rank 3 is shown.
  r.Trigger(8, false);
  // Rank 3 no longer exists with two messages left, and the update falls back to rank 1, not to
  // the nearest rank, 2.
  ASSERT_TRUE(r.Update(s));
  EXPECT_EQ(s.lblMessageNum, QStringLiteral("Priority Message 1 of 2"));

  // Ten seconds (here: the short profile) after the last paging the top message comes back.
  s.ZKeyDown(KeyZ4, image);
  ASSERT_TRUE(r.Update(s));
  EXPECT_EQ(s.lblMessageNum, QStringLiteral("Priority Message 2 of 2"));
  // The timer raises this flag while events are processed, and the update that follows moves the
  // rank back to 1. The 5000 ms is just the longest wait; polling stops as soon as the flag is
  // set.
  EXPECT_TRUE(QTest::qWaitFor([&] { return s.ReturnToTopMessage; }, 5000));
  ASSERT_TRUE(r.Update(s));
  EXPECT_EQ(s.lblMessageNum, QStringLiteral("Priority Message 1 of 2"));
  EXPECT_EQ(Row(s, 0), QStringLiteral("AB__________"));
}

TEST(DeviceScreenUpdate, HiddenScreenAndNoMessage) {
  ScreenRun r;
  r.Trigger(1, true);
  r.Text(1, 0, "X");
  DeviceScreen s;
  s.lblMessageNum = QStringLiteral("before");
  // A hidden screen is skipped but reported as success, so hiding it does not end the run; the
  // caption stays and the X of message 1 is not drawn.
  EXPECT_TRUE(r.Update(s, false));
  EXPECT_EQ(s.lblMessageNum, QStringLiteral("before"));
  EXPECT_EQ(s.cells[0], QStringLiteral(" "));

  r.Trigger(1, false);
  EXPECT_TRUE(r.Update(s));
  EXPECT_EQ(s.lblMessageNum, QStringLiteral("No message"));
  EXPECT_EQ(Row(s, 0).left(9), QStringLiteral("I12345678"));
}

TEST(DeviceScreenUpdate, DefaultScreenShowsLitIoAndTheWeekday) {
  ScreenRun r;
  // SetPair takes an offset from 0, so these are I1, I3 and Q2. Row 0 opens with the letter I,
  // which puts I1 at cell 1 and I3 at cell 3; row 2 starts at cell 24, so Q2 is cell 26.
  r.run.Image.SetPair(kSigI, kSigINc, 0, true);
  r.run.Image.SetPair(kSigI, kSigINc, 2, true);
  r.run.Image.SetPair(kSigQ, kSigQNc, 1, true);
  r.now = {QDate(2026, 12, 15), 14, 5};  // a Tuesday
  struct Case {
    QLocale::Language language;
    const char* day;
  };
  for (const Case& c : {Case{QLocale::English, "TU"}, Case{QLocale::German, "DI"}}) {
    DeviceScreen s;
    s.locale = QLocale(c.language);
    r.Update(s);
    EXPECT_EQ(Row(s, 0), QStringLiteral("I12345678   "));
    EXPECT_EQ(Row(s, 1), QStringLiteral("          ") + QString::fromLatin1(c.day));
    EXPECT_EQ(Row(s, 2), QStringLiteral("Q1234  14:05"));
    for (int cell : {1, 3, 26}) EXPECT_EQ(s.back[cell], kScreenCellLit) << cell;
    for (int cell : {2, 4, 8, 25, 27}) EXPECT_EQ(s.back[cell], kScreenCellNormal) << cell;
  }
}

// One live field in row 0 of message 1; the cells it writes.
struct FieldCase {
  const char* name;
  std::function<void(ScreenRun&)> set;
  std::vector<int> item;
  const char* shown;  // row 0, "_" for an empty cell
};

TEST(LiveFields, EachFieldAsItShows) {
  // The decimals sit from bit 5 up in the first byte, next to the used flag, and five digits
  // follow, highest first. The flag is needed: a field for an unused block stops its row.
  const auto counter = [](int dp, std::array<uint8_t, 5> sp, int64_t count) {
    return [=](ScreenRun& r) {
      r.p.CounterTable[0][0] = static_cast<uint8_t>(kFlagUsed | (dp << 5));
      for (int i = 0; i < 5; ++i) r.p.CounterTable[0][1 + i] = sp[i];
      r.run.Counters.CounterCount[0] = count;
    };
  };
  // Fills hour meter 2 (index 1). The unit sits from bit 2 up and sets both the step and the
  // decimals: 0 counts 36 s with two, 1 counts 360 s with one, 2 counts 3600 s with none.
  const auto meter = [](int unit, double maintenance, double operate) {
    return [=](ScreenRun& r) {
      r.p.HourMeterTable[1][0] = static_cast<uint8_t>(kFlagUsed | (unit << 2));
      for (int i = 1; i <= 5; ++i) r.p.HourMeterTable[1][i] = i == 3 ? 7 : 0;  // preset 00700
      r.run.HourMeters.HourMeterValue[1] = maintenance;
      r.run.HourMeters.HourMeterSecondAcc[1] = operate;
    };
  };
  // Fills timer 3 (index 2). The low half of `bases` is the base of preset 1 and the high half
  // that of preset 2: 0x10 shows preset 1 in tenths and preset 2 as MM:SS. The phase selects which
  // base the running value uses.
  const auto timer = [](int mode, int bases, double p1, double p2, double value, int phase) {
    return [=](ScreenRun& r) {
      r.p.TimerTable[2][0] = kFlagUsed;
      r.p.TimerTable[2][1] = static_cast<uint8_t>(bases);
      r.p.TimerTable[2][2] = static_cast<uint8_t>(mode);
      r.run.Timers.TimerPreset1Sec[2] = p1;
      r.run.Timers.TimerPreset2Sec[2] = p2;
      r.run.Timers.TimerValue[2] = value;
      r.run.Timers.TimerPhaseShown[2] = static_cast<uint8_t>(phase);
    };
  };
  // Channel 1 scaled from Min to Max (five digits each), `dp` decimals, raw value.
  const auto analog = [](int dp, int min, int max, int raw) {
    return [=](ScreenRun& r) {
      auto& row = r.p.ScalingTable[0];
      row[0] = static_cast<uint8_t>(dp);
      const auto put = [&](int col, int v) {
        row[col] = v < 0 ? 45 : 0;
        int a = v < 0 ? -v : v;
        // Digits are filled from the last column back, so 1000 becomes 0, 1, 0, 0, 0 after the
        // sign column.
        for (int i = 4; i >= 0; --i, a /= 10) row[col + 1 + i] = static_cast<uint8_t>(a % 10);
      };
      put(1, max);
      put(7, min);
      r.run.AnalogInputs[0] = static_cast<int16_t>(raw);
    };
  };
  // An item is 96, the kind, the block number from 1 and the parameter, here followed by a space.
  // So C1 is the count of counter 1 and H2 the operate time of hour meter 2; analog items have no
  // parameter.
  const std::vector<int> C0{96, 2, 1, 0, 32}, C1{96, 2, 1, 1, 32};
  const std::vector<int> H0{96, 8, 2, 0, 32}, H1{96, 8, 2, 1, 32}, H2{96, 8, 2, 2, 32};
  const std::vector<int> T0{96, 1, 3, 0, 32}, T1{96, 1, 3, 1, 32}, T2{96, 1, 3, 2, 32};
  const std::vector<int> V1{96, 4, 1, 32};
  // Several cases pin an edge. 99999 * 36 + 20 s is 99999.55 units, and the field stays at 999.99
  // rather than rounding into a sixth digit. 59.6 s is rounded to 60 before it is split, giving
  // 01:00 and not 00:60. Raw 460 of 1000 on the span -10 to 0 is -5.4, rounded to -5 and shown
  // with one decimal as -0000.5. Without decimals the cell that the point would have needed is
  // left empty.
  const FieldCase cases[] = {
      {"counter set point, no decimals", counter(0, {0, 0, 0, 4, 2}, 0), C0, "00042_      "},
      {"counter set point, 3 decimals", counter(3, {1, 2, 3, 4, 5}, 0), C0, "12.345      "},
      {"counter set point, 2 decimals", counter(2, {0, 1, 2, 3, 4}, 0), C0, "012.34      "},
      {"counter count, 2 decimals", counter(2, {0, 0, 0, 0, 0}, 1234), C1, "012.34      "},
      {"counter count, no decimals", counter(0, {0, 0, 0, 0, 0}, 57), C1, "00057_      "},
      {"counter count keeps the last five digits", counter(1, {0, 0, 0, 0, 0}, 999999), C1, "9999.9      "},
      {"hour meter preset, unit 0", meter(0, 0, 0), H0, "007.00      "},
      {"hour meter preset, unit 2", meter(2, 0, 0), H0, "00700_      "},
      {"maintenance 3600 s in 36 s units", meter(0, 3600, 0), H1, "001.00      "},
      {"maintenance at its largest, unit 0", meter(0, 99999 * 36.0 + 20, 0), H1, "999.99      "},
      {"maintenance 5400 s in 6 min units", meter(1, 5400, 0), H1, "0001.5      "},
      {"maintenance 90000 s in hours", meter(2, 90000, 0), H1, "00025_      "},
      {"operate time of this meter", meter(1, 0, 720), H2, "0000.2      "},
      {"timer preset, tenths", timer(0, 0x00, 12.5, 0, 0, 0), T0, "012.5       "},
      {"timer preset, MM:SS", timer(0, 0x01, 90, 0, 0, 0), T0, "01:30       "},
      {"timer preset, HH:MM", timer(0, 0x02, 5400, 0, 0, 0), T0, "01:30       "},
      {"timer 59.6 s rounds before the split", timer(0, 0x01, 59.6, 0, 0, 0), T0, "01:00       "},
      {"timer 3599.6 s in HH:MM", timer(0, 0x02, 3599.6, 0, 0, 0), T0, "01:00       "},
      {"two presets: SP OFF in base 2", timer(5, 0x10, 3, 75, 0, 0), T0, "01:15       "},
      {"two presets: SP ON in base 1", timer(5, 0x10, 3, 75, 0, 0), T2, "003.0       "},
      {"running value in phase 2 uses base 2", timer(5, 0x10, 3, 75, 61, 2), T1, "01:01       "},
      {"running value in phase 1 uses base 1", timer(5, 0x10, 3, 75, 2.25, 1), T1, "002.3       "},
      {"analog negative, one decimal", analog(1, -10, 0, 460), V1, "-0000.5     "},
      {"analog without decimals", analog(0, 0, 1000, 250), V1, " 00250_     "},
      {"analog two decimals", analog(2, 0, 2000, 617), V1, " 012.34     "},
      {"date", [](ScreenRun&) {}, {96, 7, 32, 0, 32, 32, 32, 32}, "05/03/26    "},
      {"time", [](ScreenRun&) {}, {96, 7, 32, 1, 32}, "07:04       "},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenRun r;
    r.Trigger(1, true);
    // Spaces go in first, because a 0 byte would leave its cell empty and the cells after the
    // field would read "_".
    for (int i = 0; i < 12; ++i) r.p.SoftTextTable[0][i] = 32;
    for (size_t i = 0; i < c.item.size(); ++i) r.p.SoftTextTable[0][i] = static_cast<uint8_t>(c.item[i]);
    c.set(r);
    DeviceScreen s;
    ASSERT_TRUE(r.Update(s));
    EXPECT_EQ(Row(s, 0), QString::fromLatin1(c.shown));
  }
}

TEST(LiveFields, AnalogRoundingDoesNotDependOnTheFieldBefore) {
  ScreenRun r;
  r.Trigger(1, true);
  r.p.ExtModuleSelected = {1, 0, 0};
  for (int ch : {0, 2}) {
    auto& row = r.p.ScalingTable[ch];
    row = {};
    row[0] = static_cast<uint8_t>(ch == 0 ? 3 : 1);  // V1 three decimals, V3 one
    row[7] = 45;                                     // Min -10, Max 0: -5.4 counts at 460
    row[11] = 1;
    r.run.AnalogInputs[ch] = 460;
  }
  r.Bytes(1, 0, {96, 4, 1, 32, 32, 32, 32, 32});
  r.Bytes(1, 12, {96, 4, 3, 32, 32, 32, 32, 32});
  DeviceScreen s;
  ASSERT_TRUE(r.Update(s));
  EXPECT_EQ(Row(s, 0).left(7), QStringLiteral("-00.005"));
  EXPECT_EQ(Row(s, 1).left(7), QStringLiteral("-0000.5"));

  r.Bytes(1, 0, {32, 32, 32, 32, 32, 32, 32, 32});  // V3 alone, drawn first
  DeviceScreen alone;
  ASSERT_TRUE(r.Update(alone));
  EXPECT_EQ(Row(alone, 1).left(7), QStringLiteral("-0000.5"));
}

TEST(LiveFields, UnselectedModuleEndsTheRunAndUnusedBlockStopsItsRow) {
  ScreenRun r;
  r.Trigger(1, true);
  // V5 belongs to extension module B, which this program has not selected; unlike an unused block,
  // that ends the run with a prompt.
  r.Bytes(1, 0, {96, 4, 5, 32, 32, 32, 32, 32});
  DeviceScreen s;
  EXPECT_FALSE(r.Update(s));
  ASSERT_EQ(r.prompts.shown().size(), 1u);
  EXPECT_EQ(r.prompts.shown()[0].text, QStringLiteral("Extension module B is not selected."));
  EXPECT_EQ(r.prompts.shown()[0].icon, PromptIcon::None);

  ScreenRun u;
  u.Trigger(1, true);
  u.Text(1, 0, "ab");
  u.Bytes(1, 2, {96, 2, 4, 1, 32, 32, 32, 120});  // counter 4 is not used
  u.Text(1, 1, "next");
  DeviceScreen t;
  ASSERT_TRUE(u.Update(t));  // the first update moves the rank to 1, which clears the screen
  // The marks show which cells the second update leaves alone. Drawing of the row stops at the
  // unused counter, so the "x" further along is not reached, while the next row is drawn as usual.
  for (int i = 0; i < 12; ++i) t.cells[i] = QStringLiteral("#");
  ASSERT_TRUE(u.Update(t));
  EXPECT_EQ(Row(t, 0), QStringLiteral("ab##########"));
  EXPECT_EQ(Row(t, 1).left(4), QStringLiteral("next"));
}

TEST_F(ShortTiming, ZKeysPressTheSignalImageAndTheModeTimesOut) {
  RunState run;
  SignalImage& image = run.Image;
  image.SetPair(kSigZ, kSigZNc, 0, false);
  DeviceScreen s;
  s.ZKeyDown(KeyZ1, image);  // without ALT: nothing
  EXPECT_EQ(image[kSigZ], 0);
  for (int k : {KeyDel, KeyEsc, KeyOk}) s.ZKeyDown(k, image);
  EXPECT_FALSE(s.ZKeyMode());

  s.ZKeyDown(KeyAlt, image);
  EXPECT_TRUE(s.ZKeyMode());
  s.ZKeyDown(KeyZ1, image);
  EXPECT_EQ(image[kSigZ], 1);
  EXPECT_EQ(image[kSigZNc], 0);
  EXPECT_TRUE(s.ZKeyPressed(0));
  s.ZKeyUp(KeyZ1, image);
  EXPECT_EQ(image[kSigZ], 0);
  EXPECT_EQ(image[kSigZNc], 1);
  s.ZKeyDown(KeyZ4, image);  // in the Z-key mode Z4 presses Z4, it does not page
  EXPECT_EQ(image[kSigZ + 3], 1);
  // No update has run on this screen, so its rank is still the starting 0 and not the 1 that a
  // first message gives it.
  EXPECT_EQ(s.ScrollValue(), 0);
  s.ZKeyUp(KeyZ4, image);

  EXPECT_TRUE(QTest::qWaitFor([&] { return !s.ZKeyMode(); }, 5000));
  s.ZKeyDown(KeyAlt, image);
  s.ZKeyDown(KeyAlt, image);
  EXPECT_FALSE(s.ZKeyMode());
}

TEST(RemoveEmbeddedRefs, BlanksOnlyThatBlocksItems) {
  ProgramData p;
  for (int m : {0, 9}) {
    p.SoftTextTable[m] = {};
    // The same kind with number 15 and the same number with kind 2 sit beside the real match, so
    // both bytes must agree before an item is blanked.
    const int items[3][4] = {{96, 1, 5, 1}, {96, 1, 15, 0}, {96, 2, 5, 1}};
    for (int i = 0; i < 3; ++i)
      for (int b = 0; b < 4; ++b) p.SoftTextTable[m][12 * i + b] = static_cast<uint8_t>(items[i][b]);
  }
  p.SoftTextTable[3][32] = 96;  // an item at the last start position
  p.SoftTextTable[3][33] = 1;
  p.SoftTextTable[3][34] = 5;
  RemoveEmbeddedRefs(p, 1, 5);
  for (int m : {0, 9}) {
    EXPECT_EQ(p.SoftTextTable[m][0], 32);
    EXPECT_EQ(p.SoftTextTable[m][3], 32);
    EXPECT_EQ(p.SoftTextTable[m][12], 96);
    EXPECT_EQ(p.SoftTextTable[m][24], 96);
  }
  // An item is four bytes, so one that starts at 32 ends at 35; the search has to reach that start
  // and blank through the last byte of the three rows.
  EXPECT_EQ(p.SoftTextTable[3][32], 32);
  EXPECT_EQ(p.SoftTextTable[3][35], 32);
}

}  // namespace
}  // namespace mirvane
