// The time switch dialog in both layouts, edit and run mode, and the weekly
// graph it draws.

#include "shell/ui/BlockDialogHost.h"
#include "blocks/ui/HourMeterFrm.h"
#include "editor/ui/Form1.h"
#include "editor/ui/LadderCell.h"
#include "shell/ui/LadderEditingHost.h"
#include "shell/ui/LadderWindowHost.h"
#include "platform/Registry.h"
#include "runmode/RunState.h"
#include "runmode/TimeSwitchSchedule.h"
#include "shell/ui/frmMain.h"
#include "blocks/ui/TimeSwitchGraph.h"
#include "blocks/ui/frmTimeswitchBlock.h"
#include "model/Language.h"
#include "shell/AppContext.h"
#include "support/ProgramBuilder.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QFocusEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "form_input.h"
#include "ladder_dialog_fixture.h"

namespace mirvane {
namespace {

using namespace mirvane::test;
using namespace mirvane::testing;

// Copies the whole row in table order: flags, ON days, OFF days, ON hour and minute, OFF hour and
// minute. Comparing all seven bytes also shows a change in one that should have stayed.
std::array<uint8_t, 7> Row(const AppContext& ctx, int n) {
  std::array<uint8_t, 7> r{};
  for (size_t c = 0; c < 7; ++c) r[c] = ctx.program.TimeSwitchTable[n][c];
  return r;
}

// The tests call Build before Open, because the program's model decides which of the two layouts
// the dialog shows: 9 and 12 have a tick box for each day, 2 has a From and a To weekday list.
class TimeSwitchDialogTest : public ::testing::Test {
 protected:
  // Clock 3 is used as a normal contact and clock 6 as a normally closed one. The table counts
  // from 0, so they are rows 2 and 5. Building replaces the whole program, so rows set by hand
  // must come afterwards.
  void Build(int model) {
    ProgramBuilder b;
    b.model(model);
    b.line(0).contact(TS(3)).coil(Q(1));
    b.line(1).contactNC(TS(6)).coil(Q(2));
    ctx.program = b.build();
  }
  std::unique_ptr<frmTimeswitchBlock> Open(int n) { return OpenForm<frmTimeswitchBlock>(ctx, n, &undo); }
  // The times are typed, not set, so they pass the boxes' key rule and limits. The box order is
  // the same as the order of the time bytes in the row.
  void SetTimes(frmTimeswitchBlock& d, const char* onH, const char* onM, const char* offH, const char* offM) {
    const char* t[4] = {onH, onM, offH, offM};
    for (size_t b = 0; b < 4; ++b) Type(d.TimeBox[b], QString::fromLatin1(t[b]));
  }
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  int undo = 0;
};

TEST_F(TimeSwitchDialogTest, DayMaskModelStoresWorkdaysAndShowsThemAgain) {
  Build(9);
  {
    auto d = Open(2);
    EXPECT_TRUE(d->frameOldTimeSwitch->isHidden());
    EXPECT_FALSE(d->frameNewTimeSwitch->isHidden());
    EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("Clock - 3"));
    EXPECT_TRUE(d->UsedInProgram->isChecked());
    EXPECT_TRUE(d->Picture1->bars().empty()) << "a switch never set draws nothing";
    // Box 0 is Monday and sets bit 0, so the five workdays give 1 + 2 + 4 + 8 + 16 = 31 for the ON
    // days and the same for the OFF days.
    for (int i = 0; i < 5; ++i) {
      d->chkStartDay[static_cast<size_t>(i)]->click();
      d->chkSelectEndDay[static_cast<size_t>(i)]->click();
    }
    SetTimes(*d, "8", "0", "17", "30");
    d->CommentBox->setText(QStringLiteral("office"));
    d->OkButton->click();
    EXPECT_FALSE(d->isVisible());
  }
  EXPECT_EQ(Row(ctx, 2), (std::array<uint8_t, 7>{0, 31, 31, 8, 0, 17, 30}));
  EXPECT_EQ(ctx.program.Comment(ElementKind::TimeSwitch, 2), QStringLiteral("office"));
  EXPECT_TRUE(ctx.program.ProgramModified);
  EXPECT_EQ(undo, 1);

  // A new dialog reads everything back from the program, which shows that the row alone is enough
  // to restore ticks, times and graph.
  auto again = Open(2);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(again->chkStartDay[static_cast<size_t>(i)]->isChecked(), i < 5) << i;
  EXPECT_EQ(again->TimeBox[0]->text(), QStringLiteral("08"));
  EXPECT_EQ(again->Picture1->bars().size(), 5u);
  // A bar holds its day row and its start and end in minutes: 8 * 60 = 480 and 17 * 60 + 30 =
  // 1050, on row 0 for Monday.
  EXPECT_EQ(again->Picture1->bars()[0], (GraphBar{0, 480, 1050}));
  // Sunday and Monday ticked is 65.
  for (int i : {1, 2, 3, 4, 6}) again->chkStartDay[static_cast<size_t>(i)]->click();
  again->OkButton->click();
  // The clicks took Tuesday to Friday away and added Sunday, bit 6, so only 1 + 64 is left.
  EXPECT_EQ(ctx.program.TimeSwitchTable[2][kTsColOnDays], 65);
  // The highest bit is written first and leading zeros are left out.
  EXPECT_EQ(DecToBinary(65), QStringLiteral("1000001"));
}

TEST_F(TimeSwitchDialogTest, DayRowsAreNamedInTheDialogsLanguage) {
  struct Case {
    int language;
    const char* name;
    const char* rows;  // the ON days' row, then the OFF days' row
  };
  const Case cases[] = {
      {kLanguageEnglish, "English", "On|OFF"},
      {kLanguagePortuguese, "Portuguese", "Lig.|Desl."},
      {kLanguagePolish, "Polish", "Wł.|Wył."},
      {kLanguageSpanish, "Spanish", "Enc.|Apag."},
  };
  Build(9);  // days ticked one by one
  for (const Case& c : cases) {
    // The language is set before Open, so that each dialog is built under it.
    ctx.settings.LanguageOffset = c.language;
    auto d = Open(2);
    d->show();
    QApplication::processEvents();
    // The labels are looked up by object name, so renaming either one in the dialog makes the
    // assertion below fail.
    const auto* on = d->findChild<QLabel*>(QStringLiteral("lblON"));
    const auto* off = d->findChild<QLabel*>(QStringLiteral("LBLoFF"));
    ASSERT_TRUE(on && off);
    // toStdString gives UTF-8, so the Polish names match only if the literals in this file are
    // UTF-8 as well.
    EXPECT_EQ((on->text() + u'|' + off->text()).toStdString(), c.rows) << c.name;
    test::Shot(*d, QStringLiteral("timeswitch_day_rows_") + QString::fromLatin1(c.name));
  }
}

TEST_F(TimeSwitchDialogTest, TimeBoxesClampAtOnceAndTakeTwoDigitsWhenLeft) {
  Build(9);
  auto d = Open(0);
  // An hour over 23 and a minute over 59 are cut while typing, without waiting for the box to lose
  // the focus.
  Type(d->TimeBox[0], QStringLiteral("99"));
  EXPECT_EQ(d->TimeBox[0]->text(), QStringLiteral("23"));
  Type(d->TimeBox[1], QStringLiteral("99"));
  EXPECT_EQ(d->TimeBox[1]->text(), QStringLiteral("59"));
  // The letter and the minus are dropped. The single 5 stays as typed until the box is left, and
  // only then becomes 05.
  Type(d->TimeBox[2], QStringLiteral("a5-"));
  EXPECT_EQ(d->TimeBox[2]->text(), QStringLiteral("5"));
  Leave(d->TimeBox[2]);
  EXPECT_EQ(d->TimeBox[2]->text(), QStringLiteral("05"));
  // An empty box turns into 00 when it is left, so a cleared time counts as zero.
  d->TimeBox[3]->clear();
  Leave(d->TimeBox[3]);
  EXPECT_EQ(d->TimeBox[3]->text(), QStringLiteral("00"));
}

TEST_F(TimeSwitchDialogTest, ChangingClockWithEditsAsksAndYesStoresWithoutTheDayCheck) {
  Build(9);
  auto d = Open(2);
  // The hour is typed but the box is not left, so the store has to accept the one-digit 7 as well.
  Type(d->TimeBox[0], QStringLiteral("7"));
  prompts.QueueAnswer(PromptAnswer::Yes);
  d->SelectBlock(5);
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Save Clock3 ?")});
  // Saving on a change of clock skips the question about missing days, so both day bytes stay 0
  // while the hour is stored.
  EXPECT_EQ(Row(ctx, 2), (std::array<uint8_t, 7>{0, 0, 0, 7, 0, 0, 0})) << "stored with no day chosen";
  EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("Clock - 6"));
  EXPECT_TRUE(d->UsedInProgram->isChecked()) << "used as a normally closed contact";

  d->chkStartDay[3]->click();
  prompts.QueueAnswer(PromptAnswer::No);
  d->SelectBlock(2);
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("Save Clock6 ?"));
  EXPECT_EQ(ctx.program.TimeSwitchTable[5][kTsColOnDays], 0) << "No drops the edit";
  // Back on clock 3 the box shows the hour saved by the earlier Yes, now with two digits because
  // it comes from the row.
  EXPECT_EQ(d->TimeBox[0]->text(), QStringLiteral("07"));

  d->chkStartDay[3]->click();
  d->CancelButton->click();
  EXPECT_EQ(prompts.shown().size(), 2u) << "Cancel asks nothing";
  // Cancel drops the tick for Thursday, which would have stored 8, and the prompt count stays at
  // the two earlier questions.
  EXPECT_EQ(ctx.program.TimeSwitchTable[2][kTsColOnDays], 0);
}

TEST_F(TimeSwitchDialogTest, WeekdayModelAsksForBothDaysAndDrawsTheOvernightBars) {
  Build(2);
  auto d = Open(0);
  EXPECT_FALSE(d->frameOldTimeSwitch->isHidden());
  EXPECT_TRUE(d->frameNewTimeSwitch->isHidden());
  // The stored day is 0, which stands for no day chosen, so the list shows no entry.
  EXPECT_EQ(d->FromDay->currentIndex(), -1);
  EXPECT_EQ(d->FromDay->itemText(4), QStringLiteral("Friday"));
  // The From day is asked for first, and the To day only once From is chosen. View makes the same
  // check as OK.
  d->OkButton->click();
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Please select \"From\" Weekday"));
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Information);
  Choose(d->FromDay, 4);
  d->ViewClicked();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("Please select \"To\" Weekday"));
  Choose(d->ToDay, 0);
  SetTimes(*d, "22", "00", "06", "00");
  d->ViewClicked();
  // The lists count days from 0, Friday 4 and Monday 0, and the times go in as minutes: 22 * 60 =
  // 1320 and 6 * 60 = 360.
  EXPECT_EQ(d->Picture1->bars(), WeekdayGraphBars(4, 0, 1320, 360));
  // Friday to Monday is four nights, and each one is split at midnight into two bars.
  EXPECT_EQ(d->Picture1->bars().size(), 8u);
  EXPECT_EQ(ctx.program.TimeSwitchTable[0][kTsColOnDays], 0) << "View stores nothing";
  d->OkButton->click();
  // Stored days count from 1, so Friday is 5 and Monday is 1; that keeps 0 free for no choice.
  EXPECT_EQ(Row(ctx, 0), (std::array<uint8_t, 7>{0, 5, 1, 22, 0, 6, 0}));
}

TEST_F(TimeSwitchDialogTest, ATimeThatIsNoTimeKeepsTheWholeSwitchUnwritten) {
  Build(9);
  // Starts from a filled row and comment, so that a partial write would show. The lock, the
  // comment and a day are all edited before the bad time goes in.
  ctx.program.TimeSwitchTable[1] = {0, 1, 1, 8, 0, 9, 0};
  ctx.program.Comment(ElementKind::TimeSwitch, 1) = QStringLiteral("old");
  auto d = Open(1);
  d->LockedYes->click();
  d->CommentBox->setText(QStringLiteral("new"));
  d->chkSelectEndDay[2]->click();
  d->TimeBox[3]->setText(QStringLiteral("3x"));  // what no key could type
  d->OkButton->click();
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_TRUE(d->isVisible());
  // The second way to store, Yes on a change of clock, has to refuse as well, and it also keeps
  // the dialog on the old clock.
  prompts.QueueAnswer(PromptAnswer::Yes);
  d->SelectBlock(4);
  EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("Clock - 2")) << "the switch stays";
  EXPECT_EQ(Row(ctx, 1), (std::array<uint8_t, 7>{0, 1, 1, 8, 0, 9, 0}));
  EXPECT_EQ(ctx.program.Comment(ElementKind::TimeSwitch, 1), QStringLiteral("old"));
  EXPECT_FALSE(ctx.program.ProgramModified);
  // The undo step must come after the check, or a refused store would leave an empty step behind.
  EXPECT_EQ(undo, 0);
}

TEST_F(TimeSwitchDialogTest, RunModeUpdateEnablingLockingAndLiveOutput) {
  Build(2);
  // The days 1 to 5 are Monday to Friday, and all the times start at 0, the case in which Update
  // has to stay disabled.
  ctx.program.TimeSwitchTable[2] = {kFlagUsed, 1, 5, 0, 0, 0, 0};
  ctx.RunMode = true;
  auto d = Open(2);
  // The clock is replaced before the first explicit refresh, so the marker position does not
  // depend on when the test runs.
  d->readClock = [] { return RunClockReading{0, 3, 14, 30}; };
  EXPECT_FALSE(d->Combo1->isEnabled());
  EXPECT_FALSE(d->LockedYes->isEnabled());
  EXPECT_FALSE(d->StatusFrame->isHidden());
  EXPECT_TRUE(d->findChild<QGroupBox*>(QStringLiteral("Frame4"))->isHidden());
  EXPECT_EQ(d->OkButton->text(), QStringLiteral("&Update"));
  EXPECT_EQ(d->CancelButton->text(), QStringLiteral("&Close"));
  EXPECT_FALSE(d->OkButton->isEnabled());
  Type(d->TimeBox[1], QStringLiteral("0"));
  EXPECT_FALSE(d->OkButton->isEnabled()) << "all four times 0";
  // One time other than 0 is enough: 00:00 to 18:00 enables Update.
  Type(d->TimeBox[2], QStringLiteral("18"));
  EXPECT_TRUE(d->OkButton->isEnabled());
  d->OkButton->click();
  EXPECT_TRUE(d->isVisible());
  // The used flag survives the update, and only the changed OFF hour differs from the starting
  // row.
  EXPECT_EQ(Row(ctx, 2), (std::array<uint8_t, 7>{kFlagUsed, 1, 5, 0, 0, 18, 0}));
  EXPECT_EQ(d->Picture1->bars().size(), 5u) << "Update redraws";

  EXPECT_TRUE(d->Picture1->markersVisible());
  d->RefreshFromRun();
  EXPECT_EQ(d->Label6->text(), QStringLiteral("Output: Not Active"));
  // The clock counts weekdays from 1 and the graph its rows from 0, so day 3 lands on row 2.
  EXPECT_EQ(d->Picture1->markerRow(), 2);
  // 14:30 is 14 * 60 + 30 = 870 minutes. A day of 1440 minutes is 5772 units wide and starts at
  // 1200, so the marker stands at 4687.25.
  EXPECT_DOUBLE_EQ(d->Picture1->markerX(), 870 * (5772.0 / 1440) + 1200);
  ctx.Run.Image[kSigTimeSwitch + 2] = 1;
  d->RefreshFromRun();
  EXPECT_EQ(d->Label6->text(), QStringLiteral("Output: Active"));
  // The neighbouring clock is switched on while this one goes off, so reading the wrong slot would
  // still show Active.
  ctx.Run.Image[kSigTimeSwitch + 3] = 1;
  ctx.Run.Image[kSigTimeSwitch + 2] = 0;
  d->RefreshFromRun();
  EXPECT_EQ(d->Label6->text(), QStringLiteral("Output: Not Active")) << "only its own switch counts";

  // The lock is set in the program before the dialog opens; it then disables the day lists as well
  // as the times.
  ctx.program.TimeSwitchTable[3][kTsColFlags] = kFlagLocked;
  auto locked = Open(3);
  for (QWidget* w : {static_cast<QWidget*>(locked->FromDay), static_cast<QWidget*>(locked->ToDay),
                     static_cast<QWidget*>(locked->TimeBox[0]), static_cast<QWidget*>(locked->Command3)})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(TimeSwitchDialogTest, LockedDayMaskSwitchKeepsItsDayBoxesDuringARun) {
  Build(12);
  ctx.program.TimeSwitchTable[0] = {kFlagLocked, 1, 2, 8, 0, 8, 0};
  ctx.RunMode = true;
  auto d = Open(0);
  EXPECT_FALSE(d->TimeBox[0]->isEnabled());
  // With day ticks, a lock during a run covers the times but not the days, unlike the weekday
  // lists of the other layout.
  EXPECT_TRUE(d->chkStartDay[0]->isEnabled());
  d->chkStartDay[6]->click();
  EXPECT_TRUE(d->OkButton->isEnabled()) << "a day click always enables Update";
}

// --- from the ladder window: a time switch contact and an H contact

class BlockDialogsFromLadderTest : public test::LadderDialogFixture {
 protected:
  // Called by the fixture before it creates the main window, so the ladder already holds both
  // contacts when it is first drawn.
  ProgramData MakeProgram() override {
    ProgramBuilder b;
    b.model(9);
    b.line(0).contact(TS(3)).coil(Q(1));
    b.line(1).contact(H(2)).coil(Q(2));
    return b.build();
  }
};

TEST_F(BlockDialogsFromLadderTest, EditModeOpensTheModalTimeSwitchDialogThatStores) {
  bool seen = false;
  // The dialog is modal, so the double click below does not return until it closes. The timer must
  // therefore be queued first, and it runs inside the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<frmTimeswitchBlock*>(QApplication::activeModalWidget());
    // A failed ASSERT leaves only this lambda, so the test itself learns through seen whether the
    // steps below were reached.
    ASSERT_NE(d, nullptr);
    seen = true;
    EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("Clock - 3"));
    d->chkStartDay[0]->click();
    d->chkSelectEndDay[1]->click();
    d->OkButton->click();
  });
  DoubleClickContact(0);
  ASSERT_TRUE(seen);
  // Once OK has closed the dialog, the host must no longer hand out a pointer to it.
  EXPECT_EQ(host->OpenDialog(BlockDialog::TimeSwitch), nullptr);
  EXPECT_EQ(ctx.program.TimeSwitchTable[2][kTsColOnDays], 1);
  EXPECT_EQ(ctx.program.TimeSwitchTable[2][kTsColOffDays], 2);
}

TEST_F(BlockDialogsFromLadderTest, DuringARunBothDialogsAreModelessAndFollowTheRun) {
  PrepareRunState(ctx.program, ctx.Run);
  ctx.Network.Coils.EH.fill(kNoRung);
  ctx.Network.Coils.RH.fill(kNoRung);
  ctx.Network.Coils.AH.fill(kNoRung);
  // Set before the double clicks: during a run the dialogs open modeless, so each double click
  // returns and the dialog is fetched from the host.
  ctx.RunMode = true;
  DoubleClickContact(0);
  auto* ts = qobject_cast<frmTimeswitchBlock*>(host->OpenDialog(BlockDialog::TimeSwitch));
  ASSERT_NE(ts, nullptr);
  EXPECT_FALSE(ts->isModal());
  // Contact cells are counted through all the lines, and index 3 is the first contact of the
  // second line, H2.
  DoubleClickContact(3);
  auto* hm = qobject_cast<HourMeterFrm*>(host->OpenDialog(BlockDialog::HourMeter));
  ASSERT_NE(hm, nullptr);
  EXPECT_FALSE(hm->isModal());
  EXPECT_EQ(hm->Combo1->currentText(), QStringLiteral("H2"));
  // Both dialogs have entered themselves or been entered in RunWindows, which is how a single
  // RefreshAll reaches them.
  EXPECT_EQ(ctx.RunWindows.Count(), 2);

  ts->readClock = [] { return RunClockReading{0, 5, 9, 0}; };
  ctx.Run.Image[kSigTimeSwitch + 2] = 1;
  // 3600 s is 100 counts of 36 s, shown as 001.00.
  ctx.Run.HourMeters.HourMeterValue[1] = 3600;
  EXPECT_TRUE(ctx.RunWindows.RefreshAll());
  EXPECT_EQ(ts->Label6->text(), QStringLiteral("Output: Active"));
  EXPECT_EQ(ts->Picture1->markerRow(), 4);
  EXPECT_EQ(hm->MaintenanceTime->text(), QStringLiteral("001.00"));
  EXPECT_EQ(hm->Label6[3]->text(), QStringLiteral("Output: Not Active"));
  // The two outputs now change in opposite directions, so a dialog that read the other's slot
  // would fail.
  ctx.Run.Image[kSigTimeSwitch + 2] = 0;
  ctx.Run.Image[kSigH + 1] = 1;
  EXPECT_TRUE(ctx.RunWindows.RefreshAll());
  EXPECT_EQ(ts->Label6->text(), QStringLiteral("Output: Not Active"));
  EXPECT_EQ(hm->Label6[3]->text(), QStringLiteral("Output: Active"));

  ctx.RunWindows.CloseAll();  // the end of the run
  // Lets events left over from closing run before the host is asked for the dialogs again.
  QApplication::processEvents();
  EXPECT_EQ(host->OpenDialog(BlockDialog::TimeSwitch), nullptr);
  EXPECT_EQ(host->OpenDialog(BlockDialog::HourMeter), nullptr);
  EXPECT_EQ(ctx.RunWindows.Count(), 0);
}

// Pictures for looking at: both layouts in edit mode, the graph in run mode.
TEST_F(TimeSwitchDialogTest, Screenshots) {
  if (test::ShotDir().isEmpty()) GTEST_SKIP() << "MIRVANE_SHOT_DIR not set";
  for (int lang : {0, 900}) {
    ctx.settings.LanguageOffset = lang;
    const QString suffix = lang == 0 ? QStringLiteral("en") : QStringLiteral("pt");
    Build(2);
    ctx.program.TimeSwitchTable[2] = {kFlagUsed, 5, 1, 22, 0, 6, 0};
    // The previous language's pass ends in run mode, so it has to be switched off again for the
    // edit pictures.
    ctx.RunMode = false;
    {
      auto d = Open(2);
      QApplication::processEvents();
      test::Shot(*d, QStringLiteral("timeswitch_weekday_edit_") + suffix);
    }
    Build(9);
    ctx.program.TimeSwitchTable[2] = {kFlagUsed, 0x1F, 0x1F, 7, 30, 17, 45};
    // 0x41 is Monday and Sunday, 1 + 64, and 0x02 is Tuesday. With 22:00 to 06:00 this gives the
    // run picture a case that crosses midnight.
    ctx.program.TimeSwitchTable[4] = {kFlagUsed, 0x41, 0x02, 22, 0, 6, 0};
    {
      auto d = Open(2);
      QApplication::processEvents();
      test::Shot(*d, QStringLiteral("timeswitch_mask_edit_") + suffix);
    }
    ctx.RunMode = true;
    ctx.Run.Image[kSigTimeSwitch + 4] = 1;
    {
      auto d = Open(4);
      // A fixed clock, day 1 at 23:10, keeps the marker in the same place in every picture; the
      // refresh after it brings in the reading and the output.
      d->readClock = [] { return RunClockReading{0, 1, 23, 10}; };
      d->RefreshFromRun();
      QApplication::processEvents();
      test::Shot(*d, QStringLiteral("timeswitch_mask_run_") + suffix);
    }
  }
}

}  // namespace
}  // namespace mirvane
