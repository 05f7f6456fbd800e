// The Parameters window: the static fill of its six grids, the live columns
// of a run, and the window's toggle, keys and refresh in the main window.

#include "check/Compiler.h"
#include "check/ProgramCheckScheduler.h"
#include "editor/CellEditing.h"
#include "editor/ui/Form1.h"
#include "model/Language.h"
#include "model/ProgramFile.h"
#include "model/ProgramOps.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/TimingProfile.h"
#include "runmode/ParameterTexts.h"
#include "runmode/Scan.h"
#include "shell/ui/RunModeHost.h"
#include "runmode/ui/run_parameters.h"
#include "shell/AppContext.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"
#include "support/CommandPrinters.h"
#include "support/RealMainWindow.h"
#include "support/ProgramBuilder.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"
#include "support/WindowLanguages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

namespace mirvane {
namespace {

using namespace mirvane::testing;

// Checks the Parameters tables first as plain texts and then as a real window. The text tests fill
// program tables and run state by hand and compare the cells that StaticRows and LiveCells
// produce, with a marker text in place of a row that does not exist. The window tests open the
// main window, load a program into its document, run the check at once, and then work through menu
// actions, toolbar buttons, keys and a PC run. Static rows come from the program, while the live
// columns need the state of a run.
QString Cell(const std::vector<ParameterRow>& rows, size_t row, int column) {
  return row < rows.size() ? rows[row].cells.value(column) : QStringLiteral("<no row>");
}

// Keys the live cells by column, so that count() can tell a column that gets no update from one
// that gets an empty text. Ask count() before using [] on the same column, because [] inserts an
// empty entry.
std::map<int, QString> Live(int tab, int block, const ProgramData& p, const RunState& run, const CoilTables& coils) {
  std::map<int, QString> m;
  for (const auto& [c, t] : LiveCells(tab, block, p, run, coils)) m[c] = t;
  return m;
}

TEST(ParameterTexts, StaticFillOfEveryGrid) {
  ProgramData p;
  p.DeviceModelIndex = 9;  // day masks
  // Timer 2: On-Delay 012.5 s (one preset); timer 5: mode 3, 01:30 m:s / 12:45 h:m, locked.
  p.TimerTable[1] = {kFlagUsed, 0x00, 0, 0, 1, 2, 5, 0, 0, 0, 0};
  // Byte 1 holds a time base per preset: the low nibble 1 gives m:s for the first and the high
  // nibble 2 gives h:m for the second. The digits follow from byte 3, highest first, so 0 1 3 0
  // reads 01:30.
  p.TimerTable[4] = {kFlagUsed | kFlagLocked, 0x21, 3, 0, 1, 3, 0, 1, 2, 4, 5};
  p.Comment(ElementKind::T, 4) = QStringLiteral("pump");
  // Counter 1: set point 0 0 1 2 3 with two decimals, retentive.
  p.CounterTable[0] = {static_cast<uint8_t>(kFlagUsed | 0x10 | (2 << 5)), 0, 0, 1, 2, 3};
  // Compare 1: C3 >= absolute; compare 2: C1 <> C16, locked.
  p.CompareTable[0] = {static_cast<uint8_t>(kFlagUsed | 0x08 | (2 << 4)), 0, 0, 1, 2, 3, 0x02};
  // Byte 6 names both counters, counted from zero: low nibble 0 is C1 and high nibble 15 is C16.
  // With bit 0x08 clear the right side is a counter and not the absolute value.
  p.CompareTable[1] = {static_cast<uint8_t>(kFlagUsed | kFlagLocked | (5 << 4)), 0, 0, 0, 0, 0, 0xF0};
  // Time switches 1 and 3 with days, 2 used without any.
  p.TimeSwitchTable[0] = {kFlagUsed, 0x15, 0x00, 8, 30, 17, 5};
  // Both day masks are zero, so this switch gets no row although it is flagged as used; that is
  // why the second row below is RTC 3.
  p.TimeSwitchTable[1] = {kFlagUsed, 0, 0, 1, 2, 3, 4};
  // Bit 0 is Monday, so 0x40, bit 6, is Sunday, and the 0x15 of switch 1 sets bits 0, 2 and 4 for
  // Mon, Wed, Fri.
  p.TimeSwitchTable[2] = {kFlagUsed, 0x40, 0x01, 0, 0, 23, 59};
  // Analog 1: V3 < Vref; hour meter 1 in 6-minute units.
  p.AnalogTable[0] = {kFlagUsed, 0, 100, static_cast<uint8_t>((2 << 1) | 0x80), 1, 0};
  // The unit sits from bit 2 upwards. Unit 1 puts the point before the last digit, so 1 2 3 4 5
  // reads 1234.5.
  p.HourMeterTable[0] = {static_cast<uint8_t>(kFlagUsed | (1 << 2)), 1, 2, 3, 4, 5};

  const auto timers = StaticRows(kTabTimers, p);
  // Unused timers are skipped, so a row number is not a block number: row 0 is T 2 and row 1 is T
  // 5.
  ASSERT_EQ(timers.size(), 2u);
  EXPECT_EQ(Cell(timers, 0, 0), "T 2");
  EXPECT_EQ(Cell(timers, 0, 3), "A");
  EXPECT_EQ(Cell(timers, 0, 4), "012.5 s");
  EXPECT_EQ(Cell(timers, 0, 5), "--");
  EXPECT_EQ(Cell(timers, 0, 8), "No");
  EXPECT_EQ(Cell(timers, 1, 3), "D");
  EXPECT_EQ(Cell(timers, 1, 4), "01:30 m:s");
  EXPECT_EQ(Cell(timers, 1, 5), "12:45 h:m");
  EXPECT_EQ(Cell(timers, 1, 8), "Yes");
  EXPECT_EQ(Cell(timers, 1, 9), "pump");
  EXPECT_EQ(Cell(timers, 1, 6), "");  // live columns wait for a run

  const auto counters = StaticRows(kTabCounters, p);
  EXPECT_EQ(Cell(counters, 0, 4), "001.23");
  EXPECT_EQ(Cell(counters, 0, 8), "Yes");

  const auto compares = StaticRows(kTabCompares, p);
  EXPECT_EQ(Cell(compares, 0, 1), "C3");
  EXPECT_EQ(Cell(compares, 0, 2), ">=");
  EXPECT_EQ(Cell(compares, 0, 3), "Abs.Value");
  EXPECT_EQ(Cell(compares, 0, 7), "NO");
  EXPECT_EQ(Cell(compares, 1, 2), "<>");
  EXPECT_EQ(Cell(compares, 1, 3), "C16");
  EXPECT_EQ(Cell(compares, 1, 7), "YES");

  const auto switches = StaticRows(kTabTimeSwitches, p);
  ASSERT_EQ(switches.size(), 2u);
  EXPECT_EQ(Cell(switches, 0, 0), "RTC 1");
  EXPECT_EQ(Cell(switches, 0, 1), "Mon, Wed, Fri");
  EXPECT_EQ(Cell(switches, 0, 2), "--");
  EXPECT_EQ(Cell(switches, 0, 3), "08 : 30");
  EXPECT_EQ(Cell(switches, 0, 4), "17 : 05");
  EXPECT_EQ(Cell(switches, 1, 0), "RTC 3");
  EXPECT_EQ(Cell(switches, 1, 1), "Sun");

  const auto analogs = StaticRows(kTabAnalogs, p);
  EXPECT_EQ(Cell(analogs, 0, 1), "V3");
  EXPECT_EQ(Cell(analogs, 0, 2), "<");
  EXPECT_EQ(Cell(analogs, 0, 3), "Vref");

  const auto meters = StaticRows(kTabHourMeters, p);
  EXPECT_EQ(Cell(meters, 0, 0), "H 1");
  EXPECT_EQ(Cell(meters, 0, 4), "1234.5");

  // A fresh program has no counter flagged as used, so the grid is empty rather than filled with
  // blank rows.
  EXPECT_TRUE(StaticRows(kTabCounters, ProgramData()).empty());
}

TEST(ParameterTexts, HeadersInEveryLanguageKeepTheHourMeterLetters) {
  for (int offset : {0, 900, 1800, 2700}) {
    const QStringList h = GridHeaders(kTabHourMeters, offset);
    ASSERT_EQ(h.size(), 10);
    // Columns 1 to 4 are expected to be identical at each language offset.
    EXPECT_EQ(h.mid(1, 4), (QStringList{"E", "R", "A", "Preset"})) << offset;
  }
  EXPECT_EQ(GridHeaders(kTabTimers, 0).value(4), "Preset on");
  EXPECT_EQ(GridHeaders(kTabCompares, 0), GridHeaders(kTabAnalogs, 0));
}

TEST(ParameterTexts, DayTextsOfTheOlderModels) {
  EXPECT_EQ(TimeSwitchDayText(0, 3), "--");
  // The expected name is taken from the system locale, so the test holds on a machine in another
  // language; QLocale counts Monday as day 1. The mask text below is expected in English instead.
  EXPECT_EQ(TimeSwitchDayText(1, 3), QLocale::system().dayName(1, QLocale::ShortFormat));
  EXPECT_EQ(TimeSwitchDayText(0x7F, 8), "Mon, Tue, Wed, Thu, Fri, Sat, Sun");
}

TEST(ParameterTexts, LiveValues) {
  ProgramData p;
  p.TimerTable[0] = {kFlagUsed, 0x21, 3, 0, 0, 1, 0, 0, 1, 0, 0};
  p.CounterTable[0] = {static_cast<uint8_t>(kFlagUsed | (2 << 5)), 0, 0, 0, 0, 0};
  p.CounterTable[1] = {kFlagUsed, 0, 0, 0, 0, 0};
  p.CompareTable[0] = {static_cast<uint8_t>(kFlagUsed | 0x08), 0, 0, 1, 2, 3, 0x00};
  p.CompareTable[1] = {kFlagUsed, 0, 0, 0, 0, 0, 0x10};
  // The reference is stored high byte first, so 0x01 0x2C is 300. The 1 << 5 in the first byte
  // asks for one decimal, and the last byte carries the sign as a character.
  p.AnalogTable[0] = {static_cast<uint8_t>(kFlagUsed | (1 << 5)), 0x01, 0x2C, 0x80, 0, '-'};
  RunState run;
  CoilTables coils;
  // The coil table holds an index into the rung states, so setting state 7 is what makes column 2
  // of timer 1 show Y.
  coils.RT[0] = 7;
  run.Or3State[7] = 1;

  // Timer in mode 3: preset 1 in seconds (base 1 = m:s), preset 2 in h:m.
  run.Timers.TimerValue[0] = 75.4;
  // The phase chooses which preset's time base is shown: 1 takes the first, m:s, and 2 the second,
  // h:m. 75.4 s rounds to 75, which is 01:15.
  run.Timers.TimerPhaseShown[0] = 1;
  auto t = Live(kTabTimers, 0, p, run, coils);
  EXPECT_EQ(t[6], "01:15 m:s");
  EXPECT_EQ(t.count(1), 0u);  // no trigger coil: the cell is left alone
  EXPECT_EQ(t[2], "Y");
  EXPECT_EQ(t[7], "No");
  run.Timers.TimerValue[0] = 5399.6;  // rounds to 5400 before the split
  run.Timers.TimerPhaseShown[0] = 2;
  EXPECT_EQ(Live(kTabTimers, 0, p, run, coils)[6], "01:30 h:m");
  // Rounding has to come before the split into minutes and seconds: 119.6 becomes 120 and shows
  // 02:00. Splitting first would leave 59.6 seconds beside the minute 1. Phase 0 shows the first
  // base, like phase 1.
  run.Timers.TimerValue[0] = 119.6;
  run.Timers.TimerPhaseShown[0] = 0;
  EXPECT_EQ(Live(kTabTimers, 0, p, run, coils)[6], "02:00 m:s");

  run.Counters.CounterValue[0] = 1.5;
  // The value is padded to five digits by the counter's own decimals: none here gives 00042, while
  // counter 1 with two gives 001.50.
  run.Counters.CounterValue[1] = 42;
  EXPECT_EQ(Live(kTabCounters, 0, p, run, coils)[5], "001.50");
  EXPECT_EQ(Live(kTabCounters, 1, p, run, coils)[5], "00042");

  auto c = Live(kTabCompares, 0, p, run, coils);
  EXPECT_EQ(c[4], "001.50");  // counter 1 with its own decimals
  EXPECT_EQ(c[5], "123");
  // The high nibble of 0x10 is 1, so the right side is counter 2 and the cell shows its current
  // value, 42.
  EXPECT_EQ(Live(kTabCompares, 1, p, run, coils)[5], "00042");

  // The reference (300 with one decimal, negative) with its own point and sign.
  EXPECT_EQ(Live(kTabAnalogs, 0, p, run, coils)[5], "-0030.0");

  struct MeterCase {
    int unit;
    const char* text;
  };
  // One hour is 100 counts of 36 s, 10 counts of 360 s or 1 count of 3600 s; the point moves with
  // the unit so that five digits are always shown.
  for (const MeterCase m : {MeterCase{0, "001.00"}, MeterCase{1, "0001.0"}, MeterCase{2, "00001"}}) {
    EXPECT_EQ(HourMeterTimeText(3600, m.unit).value_or("none"), m.text) << m.unit;
  }
  EXPECT_FALSE(HourMeterTimeText(3600, 3).has_value());
  // 200000 counts do not fit in five digits, so the text stops at the largest one instead of
  // wrapping round.
  EXPECT_EQ(HourMeterTimeText(36.0 * 200000, 0).value(), "999.99");  // held at 99999 counts
}

// ---------------------------------------------------------------- window

class ParametersWindowTest : public ::testing::Test {
 protected:
  // Zero delays keep a simulated run short. The profile is passed by address, so TearDown has to
  // take it back before this fixture is destroyed.
  void SetUp() override {
    timing.RunPassMs = 0;
    timing.RunRepaintMs = 0;
    SetTiming(&timing);
    w = test::OpenRealMainWindow(ctx, dir);
    QApplication::processEvents();
  }
  void TearDown() override {
    test::CloseRealMainWindow(w);
    SetTiming(nullptr);
  }
  // Replaces the document and runs the check directly instead of waiting for the scheduler, so a
  // test starts from a checked program.
  void LoadProgram(const ProgramBuilder& b) {
    ctx.document.Replace([&](ProgramData& p) { p = b.build(); });
    w->checker().RunNow();
    QApplication::processEvents();
  }
  // Looks the window up afresh at each use and gives null when none is open, so no test keeps a
  // pointer to a closed window.
  run_parameters* Window() { return OpenParametersWindow(w.get()); }
  // The menu check mark, the toolbar button and its tip must agree; Hidden tests the opposite of
  // all three, so a half-updated state satisfies neither.
  bool Shown() const {
    return w->action(CommandId::mnuViewParameters)->isChecked() && w->toolButton(ButtonId::Parameters)->isChecked() &&
           w->toolButton(ButtonId::Parameters)->toolTip() == "Hide Parameters";
  }
  bool Hidden() const {
    return !w->action(CommandId::mnuViewParameters)->isChecked() && !w->toolButton(ButtonId::Parameters)->isChecked() &&
           w->toolButton(ButtonId::Parameters)->toolTip() == "Show Parameters";
  }

  TimingProfile timing;
  QTemporaryDir dir;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  // Declared last and so destroyed first, while the context, the prompts and the folder it was
  // opened with still exist.
  std::unique_ptr<frmMain> w;
};

TEST_F(ParametersWindowTest, ToggleFromMenuAndToolbarEscAndClose) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(T(1), CoilTrigger);
  LoadProgram(b);
  int checks = 0;
  // Connected after LoadProgram, so the check made by loading is not counted. From here the count
  // grows by one for each opening and closing of the window, whichever way it is closed.
  QObject::connect(&w->checker(), &ProgramCheckScheduler::checked, [&] { ++checks; });

  w->action(CommandId::mnuViewParameters)->trigger();
  ASSERT_TRUE(Window());
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Window()->tabs()->currentIndex(), kTabHourMeters);
  EXPECT_EQ(Window()->RowCount(kTabTimers), 1);
  EXPECT_EQ(Window()->CellText(kTabTimers, 0, 0), "T 1");
  w->action(CommandId::mnuViewParameters)->trigger();
  // Runs the pending events so that work posted by the close is done before the window is looked
  // up.
  QApplication::processEvents();
  EXPECT_FALSE(Window());
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(checks, 1);

  QTest::mouseClick(w->toolButton(ButtonId::Parameters), Qt::LeftButton);
  ASSERT_TRUE(Window());
  EXPECT_TRUE(Shown());
  QTest::keyClick(Window(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(Window());
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(checks, 2);

  w->action(CommandId::mnuViewParameters)->trigger();
  ASSERT_TRUE(Window());
  QTest::mouseClick(Window()->findChild<QPushButton*>("CloseButton"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(Window());
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(checks, 3);
}

TEST_F(ParametersWindowTest, EveryValueAndHeadingFitsItsColumnInEveryLanguage) {
  ProgramBuilder b;
  b.model(9);
  b.line(0).contact(I(1)).coil(T(1), CoilTrigger);
  b.line(1).contact(I(1)).coil(C(1), CoilCount);
  b.line(2).contact(A(1)).coil(Q(1));
  b.line(3).contact(TS(1)).coil(Q(2));
  b.line(4).contact(P(1)).coil(Q(3));
  b.line(5).contact(I(1)).coil(H(1), CoilEnable);
  b.line(6).contact(I(2)).coil(H(2), CoilEnable);
  b.hourMeterPreset(1, {8, 8, 8, 8, 8});  // 888.88, in units of 36 s
  b.hourMeterPreset(2, {8, 8, 8, 8, 8});
  ProgramData& p = b.data();
  // Changes only the unit in byte 0; the five digits set by hourMeterPreset stay, so the same 8s
  // show without a point.
  p.HourMeterTable[1][0] = static_cast<uint8_t>(2 << 2);  // whole hours: 88888
  // The used flag is left at 0 in these tables; the blocks count as used because the ladder lines
  // above contain them.
  p.TimerTable[0] = {0, 0x00, 3, 0, 8, 8, 8, 8, 8, 8, 8};  // mode D: 088.8 s and 888.8 s
  p.CounterTable[0] = {static_cast<uint8_t>(0x10 | (2 << 5)), 0, 8, 8, 8, 8};
  p.TimeSwitchTable[0] = {0, 0x7F, 0x7F, 23, 59, 23, 59};  // every day
  // Index 0 is H 1. W is among the widest letters of a proportional font, so the comment column
  // gets a hard case.
  p.Comment(ElementKind::H, 0) = QString(50, u'W');
  LoadProgram(b);
  for (int lang : {kLanguageEnglish, kLanguagePortuguese, kLanguagePolish, kLanguageSpanish}) {
    SCOPED_TRACE(lang);
    // Set before the window opens, and the window is closed at the end of each round, so every
    // language gets a newly built window.
    ctx.settings.LanguageOffset = lang;
    w->action(CommandId::mnuViewParameters)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(Window());
    for (int tab = 0; tab < kParameterTabs; ++tab) {
      SCOPED_TRACE(tab);
      Window()->SetCurrentTab(tab);
      QApplication::processEvents();
      // A grid without rows would pass the fit check below without testing any value.
      ASSERT_GT(Window()->RowCount(tab), 0);
      // The cut texts are joined into one string so that a failure prints which ones did not fit.
      EXPECT_EQ(test::CutTableTexts(*Window()->grid(tab)).join(u'\n').toStdString(), "");
      test::Shot(*Window(), QStringLiteral("parameters_fit_%1_%2").arg(lang).arg(tab));
    }
    Window()->close();
    QApplication::processEvents();
  }
  ctx.settings.LanguageOffset = kLanguageEnglish;
}

TEST_F(ParametersWindowTest, DoubleClickOpensTheRowsBlockDialog) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(T(3), CoilTrigger);
  b.line(1).contact(I(1)).coil(H(2), CoilEnable);
  LoadProgram(b);
  std::vector<std::pair<int, int>> opened;
  // A recorder takes the place of the real dialog, so a double click cannot open a window that
  // waits for the user.
  w->services().OpenBlockDialog = [&](int kind, int block) { opened.push_back({kind, block}); };
  w->action(CommandId::mnuViewParameters)->trigger();
  ASSERT_TRUE(Window());
  QTableWidget* timers = Window()->grid(kTabTimers);
  Window()->SetCurrentTab(kTabTimers);
  test::Shot(*Window(), "parameters_static");
  Q_EMIT timers->cellDoubleClicked(0, 3);
  ASSERT_EQ(opened.size(), 1u);
  // Row 0 shows T 3, so the expected block is 2, counted from zero: the row must be translated to
  // its block and not used as the number.
  EXPECT_EQ(opened[0], std::make_pair(static_cast<int>(BlockDialog::Timer), 2));
  EXPECT_EQ(timers->currentRow(), 0);
  // The hour-meter grid opens nothing.
  QTableWidget* meters = Window()->grid(kTabHourMeters);
  Window()->SetCurrentTab(kTabHourMeters);
  // Makes sure that the row exists, so that the silence after the double click comes from the grid
  // and not from an empty table.
  ASSERT_EQ(meters->rowCount(), 1);
  Q_EMIT meters->cellDoubleClicked(0, 3);
  EXPECT_EQ(opened.size(), 1u);
  // A header row has no block.
  Q_EMIT timers->cellDoubleClicked(-1, 0);
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ParametersWindowTest, FollowsARunAndClosesAtItsEnd) {
  ProgramBuilder b;
  b.model(2);
  b.line(0).contact(I(1)).coil(C(1), CoilCount);
  b.timerPreset1(1, {0, 0, 5, 0});
  LoadProgram(b);
  w->action(CommandId::mnuViewParameters)->trigger();
  ASSERT_TRUE(Window());
  Window()->SetCurrentTab(kTabCounters);
  QString current, input, timerLabel;
  QStringList cut;
  // The action that starts the run returns only when the run is over, so this work is queued
  // beforehand and fires inside the run's event handling. The results are copied into locals
  // because the window is gone by the time they are compared.
  QTimer::singleShot(0, [&] {
    // A block added while the window stays open gets its row; the run goes on.
    ctx.program.Cell(1, 0) = 'I';
    ctx.program.Cell(1, 1) = EncodeNumber(1);
    ctx.program.Cell(1, kColCoilMode) = CoilTrigger;
    ctx.program.Cell(1, kColCoilElement) = 'T';
    // Numbers are stored from zero, so 0 is the T 1 that the timer grid must show.
    ctx.program.Cell(1, kColCoilNumber) = EncodeNumber(0);
    // The edit bypasses the editor, so the used flags are refreshed here for the new timer to
    // count as used and get its row.
    UpdateBlockUsedFlags(ctx.program);
    I_O_form* panel = MainRunMode(w.get())->panel();
    // Switches I1 from off to on, which gives counter 1 the single pulse behind the expected
    // 00001.
    QTest::mouseClick(panel->input(0), Qt::LeftButton);
    (void)QTest::qWaitFor([&] { return Window()->CellText(kTabCounters, 0, 5) == QLatin1String("00001"); }, 3000);
    current = Window()->CellText(kTabCounters, 0, 5);
    input = Window()->CellText(kTabCounters, 0, 1);
    cut = test::CutTableTexts(*Window()->grid(kTabCounters));  // the live values fit too
    Window()->SetCurrentTab(kTabTimers);
    (void)QTest::qWaitFor([&] { return !Window()->CellText(kTabTimers, 0, 0).isEmpty(); }, 3000);
    timerLabel = Window()->CellText(kTabTimers, 0, 0);
    test::Shot(*Window(), "parameters_running");
    // Without this the run would not end and the trigger below would not return.
    w->action(CommandId::mnuSimulationEnd)->trigger();
  });
  w->action(CommandId::mnuSimulateWithPC)->trigger();
  QApplication::processEvents();
  EXPECT_EQ(current, "00001");
  EXPECT_EQ(input, "Y");
  EXPECT_EQ(timerLabel, "T 1");
  EXPECT_EQ(cut.join(u'\n').toStdString(), "");
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
  EXPECT_FALSE(Window());  // the end of the run unloads it
  EXPECT_TRUE(Hidden());
}

}  // namespace
}  // namespace mirvane
