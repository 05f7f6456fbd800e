// The timer dialog as the user meets it: opened from the ladder window by a
// double click, edited, stored; and during a run, modeless with live values.

#include "blocks/TimerParams.h"
#include "shell/ui/BlockDialogHost.h"
#include "blocks/ui/TimingDiagramView.h"
#include "blocks/ui/timer_form.h"
#include "model/Language.h"
#include "editor/ui/Form1.h"
#include "editor/ui/FunctionToolbox.h"
#include "editor/ui/LadderCell.h"
#include "shell/ui/LadderEditingHost.h"
#include "shell/ui/LadderWindowHost.h"
#include "platform/Registry.h"
#include "runmode/RunState.h"
#include "shell/ui/frmMain.h"
#include "support/ProgramBuilder.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QAction>
#include <QMenu>
#include <QContextMenuEvent>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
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

// A dialog on its own, over a program with T3 used by a contact.
class TimerDialogTest : public ::testing::Test {
 protected:
  // Timers are addressed by a zero-based index, so T3 is Open(2) and TimerTable[2] in the tests
  // below. One contact and one trigger coil use it.
  void SetUp() override {
    ProgramBuilder b;
    b.line(0).contact(T(3)).coil(Q(1));
    b.line(1).contact(I(1)).coil(T(3));
    ctx.program = b.build();
  }
  // The form gets a pointer to undoSteps, so a test can count the undo steps its stores took.
  std::unique_ptr<timer_form> Open(int timer) { return OpenForm<timer_form>(ctx, timer, &undoSteps); }
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  int undoSteps = 0;
};

// Follows one edit from the boxes to the table row. Columns 3 to 6 hold the digits of preset 1 and
// columns 7 to 10 those of preset 2, so 12:59 becomes 1, 2, 5, 9. The time base byte keeps preset
// 1 in the low four bits and preset 2 in the high four: MM:SS is 1 and HH:MM is 2, giving 0x21.
TEST_F(TimerDialogTest, TwoPresetModeStoresBasesModeAndDigits) {
  auto d = Open(2);
  EXPECT_TRUE(d->UsedInProgram->isChecked());
  EXPECT_TRUE(d->Check1[0]->isChecked()) << "T3 has a trigger coil";
  EXPECT_FALSE(d->Check1[1]->isChecked());
  // Grid rows count from 0, so row index 5 is mode 5; ChooseModeRow, used further down, counts
  // from 1.
  d->gd1->setCurrentCell(5, 1);  // row 6: mode 5
  EXPECT_FALSE(d->Frame2[2]->isHidden());
  EXPECT_EQ(d->Frame2[0]->title(), QStringLiteral("SP ON"));
  EXPECT_EQ(d->Text1[0]->text(), QStringLiteral("000.1")) << "a new mode starts from the smallest presets";
  d->Option2[1]->click();  // preset 1 MM:SS
  EXPECT_EQ(d->Text1[0]->text(), QStringLiteral("00"));
  EXPECT_FALSE(d->Text1[1]->isHidden());
  Type(d->Text1[0], QStringLiteral("12"));
  Type(d->Text1[1], QStringLiteral("75"));
  EXPECT_EQ(d->Text1[1]->text(), QStringLiteral("59")) << "silently clamped";
  d->Option2[8]->click();  // preset 2 HH:MM, left at 00:00
  d->OkButton->click();
  const auto& row = ctx.program.TimerTable[2];
  EXPECT_EQ(row[kTimerColTimeBase], 0x21);
  EXPECT_EQ(row[kTimerColMode], 5);
  EXPECT_EQ((std::array<uint8_t, 4>{row[3], row[4], row[5], row[6]}), (std::array<uint8_t, 4>{1, 2, 5, 9}));
  EXPECT_EQ((std::array<uint8_t, 4>{row[7], row[8], row[9], row[10]}), (std::array<uint8_t, 4>{0, 0, 0, 1}))
      << "00:00 is stored as 00:01";
  EXPECT_TRUE(ctx.program.ProgramModified);
  EXPECT_EQ(undoSteps, 1);
  EXPECT_TRUE(prompts.shown().empty());
}

// A Sec preset is stored as the four digits of the form 000.0: "12.34" becomes 012.3, an empty box
// the minimum 000.1 and "5" becomes 005.0. Clicking OK from code moves no focus, so the store has
// to normalise the text itself.
TEST_F(TimerDialogTest, SecPresetsAreNormalisedOnEveryStorePath) {
  struct Case {
    const char* typed;
    std::array<uint8_t, 4> digits;
  } cases[] = {{"12.34", {0, 1, 2, 3}}, {"", {0, 0, 0, 1}}, {"5", {0, 0, 5, 0}}};
  for (const Case& c : cases) {
    auto d = Open(0);
    Type(d->Text1[0], QString::fromLatin1(c.typed));
    if (QString::fromLatin1(c.typed).isEmpty()) d->Text1[0]->clear();
    d->OkButton->click();  // the focus never left the box
    const auto& row = ctx.program.TimerTable[0];
    EXPECT_EQ((std::array<uint8_t, 4>{row[3], row[4], row[5], row[6]}), c.digits) << c.typed;
  }
}

TEST_F(TimerDialogTest, FourthDigitGivesTheMaximumMessage) {
  auto d = Open(0);
  Type(d->Text1[0], QStringLiteral("1234"));
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Maximum Value is 999.9")});
  EXPECT_EQ(d->Text1[0]->text(), QStringLiteral("999.9"));
  Type(d->Text1[0], QStringLiteral("1.2.3"));
  EXPECT_EQ(d->Text1[0]->text(), QStringLiteral("1.23")) << "a second point is refused";
}

// "4x2.5y.7" passes through the key rule: x and y are dropped and so is the second point, leaving
// 42.57. The filtering must not be done in the clipboard, which still has to hold what the user
// copied.
TEST_F(TimerDialogTest, PasteIsFilteredAndTheClipboardKept) {
  auto d = Open(0);
  QApplication::clipboard()->setText(QStringLiteral("4x2.5y.7"));
  d->Text1[0]->setFocus();
  d->Text1[0]->selectAll();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), d->Text1[0]->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(d->Text1[0], &press);
  // The mouse press moves the cursor and drops the selection, so the text is selected again for
  // the paste to replace it.
  d->Text1[0]->selectAll();
  QTest::keyClick(d->Text1[0], Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(d->Text1[0]->text(), QStringLiteral("42.57"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("4x2.5y.7"));
  Type(d->CommentBox, QStringLiteral("Pump, fast & slow"));
  EXPECT_EQ(d->CommentBox->text(), QStringLiteral("Pump fast  slow"));
  d->OkButton->click();
  EXPECT_EQ(ctx.program.Comment(ElementKind::T, 0), QStringLiteral("Pump fast  slow"));
  // The store rounds 42.57 to 042.6, so the digits are 0, 4, 2, 6.
  EXPECT_EQ(ctx.program.TimerTable[0][3], 0);
  EXPECT_EQ(ctx.program.TimerTable[0][5], 2);
  EXPECT_EQ(ctx.program.TimerTable[0][6], 6);
}

// The box's own right-button menu pastes through the same rule as the keyboard.
TEST_F(TimerDialogTest, MenuPasteIsFilteredToo) {
  auto d = Open(0);
  QApplication::clipboard()->setText(QStringLiteral("4x2.5y.7"));
  QLineEdit* box = d->Text1[0];
  box->setFocus();
  box->clear();
  bool chosen = false;
  // The lambda is queued before the event is sent because it has to act while the menu is open:
  // chosen is checked as soon as sendEvent returns.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions()) {
      if (!a->text().startsWith(QLatin1String("&Paste"))) continue;
      chosen = true;
      menu->close();
      a->trigger();
    }
  });
  QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(box, &e);
  EXPECT_TRUE(chosen);
  // "42.57" went in; the menu took the focus, so the box shows it formatted.
  EXPECT_EQ(box->text(), QStringLiteral("042.6"));
}

// A preset of 000.0 lies below the minimum that a store writes, so normalising it on OK would
// change the row. With no edit made, moving the focus through grid and box must leave the table,
// the modified flag and the undo count alone.
TEST_F(TimerDialogTest, OkWithoutEditsWritesNothing) {
  const ProgramData before = ctx.program;
  auto d = Open(4);  // a fresh timer: its presets read 000.0
  d->gd1->setFocus();
  d->Text1[0]->setFocus();
  d->OkButton->click();
  EXPECT_FALSE(ctx.program.ProgramModified);
  EXPECT_EQ(undoSteps, 0);
  EXPECT_EQ(ctx.program.TimerTable, before.TimerTable);
}

// The question names the timer being left by its one-based number, index 2 being Timer 3. No
// throws the edit away and moves on; Yes stores first and then moves on. SelectBlock asks within
// the call, so the answer is queued beforehand.
TEST_F(TimerDialogTest, SwitchingFromAnEditedTimerAsksAndNoDropsTheEdits) {
  auto d = Open(2);
  Type(d->Text1[0], QStringLiteral("7"));
  prompts.QueueAnswer(PromptAnswer::No);
  d->SelectBlock(5);
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Save Timer 3 ?")});
  EXPECT_EQ(prompts.shown()[0].buttons, PromptButtons::YesNo);
  EXPECT_EQ(d->currentBlock(), 5);
  EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("T6"));
  EXPECT_FALSE(d->changed());
  EXPECT_FALSE(ctx.program.ProgramModified);
  EXPECT_EQ(ctx.program.TimerTable[2][5], 0);

  d->SelectBlock(2);
  EXPECT_EQ(prompts.shown().size(), 1u) << "nothing changed: no question";
  Type(d->Text1[0], QStringLiteral("7"));
  prompts.QueueAnswer(PromptAnswer::Yes);
  d->SelectBlock(0);
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("Save Timer 3 ?"));
  // "7" is stored as 007.0, and column 5 holds the units. The single undo step belongs to this
  // store; the dropped edit took none.
  EXPECT_EQ(ctx.program.TimerTable[2][5], 7);
  EXPECT_TRUE(ctx.program.ProgramModified);
  EXPECT_EQ(undoSteps, 1);
}

// The lock is a bit in column 0 of the row and, like the presets, reaches the program through OK
// and not at the click.
TEST_F(TimerDialogTest, CancelDropsEverythingAndLockedIsStored) {
  auto d = Open(1);
  Type(d->Text1[0], QStringLiteral("9"));
  d->LockedYes->click();
  d->CancelButton->click();
  EXPECT_EQ(ctx.program.TimerTable[1][0] & kFlagLocked, 0);
  auto e = Open(1);
  e->LockedYes->click();
  e->OkButton->click();
  EXPECT_EQ(ctx.program.TimerTable[1][0] & kFlagLocked, kFlagLocked);
}

// A text item embedded for the timer survives a change between modes with the same number of
// presets and is cleared when that number changes. In the first cell, 96 means that the item is in
// place and 32 that it is gone.
TEST_F(TimerDialogTest, EmbeddedItemsGoOnlyWhenThePresetCountChanges) {
  auto withItem = [&] {
    // Building on ctx.program keeps what earlier steps stored, so the two-preset mode is still
    // there when the item is put back for the last check.
    ProgramBuilder b(ctx.program);
    b.softTextItem(1, 1, 1, 3, 0);
    ctx.program = b.build();
  };
  withItem();
  {
    auto d = Open(2);
    d->gd1->setFocus();
    d->gd1->setCurrentCell(1, 1);  // mode 1: still one preset
    d->OkButton->click();
    EXPECT_EQ(ctx.program.SoftTextTable[0][0], 96);
  }
  {
    auto d = Open(2);
    d->gd1->setCurrentCell(5, 1);  // into the two-preset modes
    d->OkButton->click();
    EXPECT_EQ(ctx.program.SoftTextTable[0][0], 32);
    EXPECT_EQ(ctx.program.SoftTextTable[0][3], 32);
  }
  withItem();
  {
    auto d = Open(2);  // mode 5 now; the grid is only focused
    d->gd1->setFocus();
    d->LockedYes->click();
    d->OkButton->click();
    EXPECT_EQ(ctx.program.SoftTextTable[0][0], 96) << "focusing the grid destroys nothing";
  }
}

TEST_F(TimerDialogTest, ModeRowShowsItsDescriptionAndDiagram) {
  auto d = Open(0);
  // Row 13 counted from 1 is mode 12. The edit box returns its lines separated by a plain line
  // feed, so the text expected below has \n where the description itself has \r\n.
  d->ChooseModeRow(13);
  EXPECT_EQ(d->imgTimingDiag->mode(), 12);
  EXPECT_TRUE(d->txtDescription->toPlainText().startsWith(QStringLiteral("Signal OFF/ON Timer\n")));
  EXPECT_TRUE(d->Frame2[2]->isHidden());
  EXPECT_FALSE(d->Frame2[3]->isEnabled()) << "one preset: the Off time display stays disabled";
}

TEST_F(TimerDialogTest, TimingDiagramNamesItsRowsInTheDialogsLanguage) {
  struct Case {
    int language;
    const char* name;
    const char* rows[3];  // trigger, reset, output
  };
  const Case cases[] = {
      {kLanguageEnglish, "English", {"Trigger", "Reset", "Output"}},
      {kLanguagePortuguese, "Portuguese", {"Disparo", "Reset", "Saída"}},
      {kLanguagePolish, "Polish", {"Wyzwalanie", "Reset", "Wyjście"}},
      {kLanguageSpanish, "Spanish", {"Disparo", "Reset", "Salida"}},
  };
  for (const Case& c : cases) {
    ctx.settings.LanguageOffset = c.language;
    auto d = Open(2);
    d->show();
    d->ChooseModeRow(4);  // a mode with an on and an off time
    QApplication::processEvents();
    QStringList shown, expected;
    for (int row = 0; row < 3; ++row) {
      shown << d->imgTimingDiag->rowName(row);
      expected << QString::fromUtf8(c.rows[row]);
    }
    // The three names are joined into one string so that a failure shows the whole set.
    EXPECT_EQ(shown.join(u'|').toStdString(), expected.join(u'|').toStdString()) << c.name;
    test::Shot(*d, QStringLiteral("timer_diagram_rows_") + QString::fromLatin1(c.name));
  }
}

// --- run mode

class TimerRunTest : public TimerDialogTest {
 protected:
  // Order matters: the base builds the program, then T3 is set to MM:SS with the digits 0, 2, 0,
  // 0, that is 02:00, and the run state is prepared from that. RunMode is on before a test opens
  // the form, because it decides which controls the form enables.
  void SetUp() override {
    TimerDialogTest::SetUp();
    ctx.program.TimerTable[2][kTimerColTimeBase] = 0x01;  // preset 1 MM:SS
    ctx.program.TimerTable[2][kTimerColPreset1 + 1] = 2;  // 02:00
    PrepareRunState(ctx.program, ctx.Run);
    ctx.RunMode = true;
  }
};

TEST_F(TimerRunTest, LiveTimesAndStatesFromTheRunState) {
  auto d = Open(2);
  EXPECT_FALSE(d->StatusFrame->isHidden());
  EXPECT_EQ(d->OkButton->text(), QStringLiteral("&Update"));
  EXPECT_FALSE(d->OkButton->isEnabled());
  EXPECT_EQ(d->CancelButton->text(), QStringLiteral("&Close"));
  EXPECT_FALSE(d->gd1->isEnabled());
  EXPECT_FALSE(d->Combo1->isEnabled());
  EXPECT_TRUE(d->Text1[0]->isEnabled());

  // TT[2] = 4 says that T3's trigger coil is entry 4 of Or3State, so setting that entry makes the
  // trigger active. No reset coil was entered, hence Unconnected. The output state comes from the
  // image, and 75.3 seconds read as 01:15.
  ctx.Run.Timers.TimerValue[2] = 75.3;
  ctx.Network.Coils.TT[2] = 4;
  ctx.Run.Or3State[4] = 1;
  ctx.Run.Image[kSigT + 2] = 1;
  d->RefreshFromRun();
  EXPECT_EQ(d->Text1[2]->text(), QStringLiteral("01"));
  EXPECT_EQ(d->Text1[3]->text(), QStringLiteral("15"));
  EXPECT_EQ(d->Label6[0]->text(), QStringLiteral("Trigger: Active"));
  EXPECT_EQ(d->Label6[1]->text(), QStringLiteral("Reset: Unconnected"));
  EXPECT_EQ(d->Label6[2]->text(), QStringLiteral("Output: Active"));
  // 500 seconds would read 08:20, but the display stops at the preset of 120 seconds, 02:00.
  ctx.Run.Timers.TimerValue[2] = 500;
  d->RefreshFromRun();
  EXPECT_EQ(d->Text1[2]->text(), QStringLiteral("02")) << "never beyond the preset";
  EXPECT_EQ(d->Text1[3]->text(), QStringLiteral("00"));
}

// Update changes the table and the run state together: 03:00 goes into the row as digit 3 and into
// the running timer as 180 seconds. The preset flag is raised and the base flag is not, since the
// time base stayed MM:SS.
TEST_F(TimerRunTest, UpdateAppliesAChangedPresetToTheRunningTimer) {
  auto d = Open(2);
  Type(d->Text1[0], QStringLiteral("0"));
  Type(d->Text1[1], QStringLiteral("0"));
  EXPECT_FALSE(d->OkButton->isEnabled()) << "00:00 is below the minimum";
  Type(d->Text1[0], QStringLiteral("3"));
  EXPECT_TRUE(d->OkButton->isEnabled());
  d->OkButton->click();
  EXPECT_TRUE(d->isVisible()) << "Update leaves the dialog open";
  EXPECT_EQ(ctx.program.TimerTable[2][kTimerColPreset1 + 1], 3);
  EXPECT_DOUBLE_EQ(ctx.Run.Timers.TimerPreset1Sec[2], 180.0);
  EXPECT_TRUE(ctx.Run.Timers.TimerPresetChanged[2]);
  EXPECT_FALSE(ctx.Run.Timers.TimerBaseChanged[2]);
}

// The lock closes the preset boxes, which a run otherwise leaves open. LockedYes is disabled as
// well, so the lock cannot be lifted from this form during the run.
TEST_F(TimerRunTest, LockedTimerKeepsItsPresetsDuringTheRun) {
  ctx.program.TimerTable[2][0] |= kFlagLocked;
  auto d = Open(2);
  EXPECT_FALSE(d->Text1[0]->isEnabled());
  EXPECT_FALSE(d->Text1[1]->isEnabled());
  EXPECT_FALSE(d->LockedYes->isEnabled());
}

// The two halves of 0x21 pick a base for each preset: 0, 1, 1, 5 in MM:SS is 60 + 15 = 75 seconds,
// and 0, 2, 3, 0 in HH:MM is 2 hours 30 minutes, 9000 seconds.
TEST(TimerRunEngine, DecodeTimerPresetsFollowsAStoredPreset) {
  ProgramData p;
  RunState run;
  p.TimerTable[4][kTimerColTimeBase] = 0x21;
  const std::array<uint8_t, 4> mmss{0, 1, 1, 5}, hhmm{0, 2, 3, 0};
  for (int i = 0; i < 4; ++i) {
    p.TimerTable[4][kTimerColPreset1 + i] = mmss[i];
    p.TimerTable[4][kTimerColPreset2 + i] = hhmm[i];
  }
  DecodeTimerPresets(p, run);
  EXPECT_DOUBLE_EQ(run.Timers.TimerPreset1Sec[4], 75.0);
  EXPECT_DOUBLE_EQ(run.Timers.TimerPreset2Sec[4], 2 * 3600.0 + 30 * 60.0);
}

// --- from the ladder window

class TimerFromLadderTest : public test::LadderDialogFixture {
 protected:
  ProgramData MakeProgram() override {
    ProgramBuilder b;
    b.line(0).contact(I(1)).coil(T(3));
    b.line(1).contact(T(3)).coil(Q(1));
    return b.build();
  }
};

TEST_F(TimerFromLadderTest, DoubleClickOnATCellOpensTheModalDialogThatStores) {
  int undoSteps = 0;
  QObject::connect(&ctx.document, &ProgramDocument::undoStateChanged, [&] { ++undoSteps; });
  bool seen = false;
  // The double click does not return while the modal dialog is open, so everything done in the
  // dialog is queued first and runs inside its event loop. The OK click at the end closes the
  // dialog; without it the test would hang.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<timer_form*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    seen = true;
    EXPECT_TRUE(d->isModal());
    EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("T3"));
    EXPECT_EQ(host->OpenDialog(BlockDialog::Timer), d);
    d->gd1->setCurrentCell(5, 1);
    d->Option2[1]->click();
    Type(d->Text1[0], QStringLiteral("1"));
    Type(d->Text1[1], QStringLiteral("30"));
    d->Option2[8]->click();
    // The boxes of preset 2 stand in reverse order: Text1[5] takes the hours and Text1[4] the
    // minutes, so 02:15 is stored as 0, 2, 1, 5.
    Type(d->Text1[5], QStringLiteral("2"));
    Type(d->Text1[4], QStringLiteral("15"));
    d->OkButton->click();
  });
  DoubleClickContact(3);  // line 1, contact 1: T3
  // An ASSERT inside the lambda leaves just the lambda, so the flag is checked out here before the
  // results are read.
  ASSERT_TRUE(seen);
  EXPECT_EQ(host->OpenDialog(BlockDialog::Timer), nullptr);
  const auto& row = ctx.program.TimerTable[2];
  EXPECT_EQ(row[kTimerColTimeBase], 0x21);
  EXPECT_EQ(row[kTimerColMode], 5);
  EXPECT_EQ((std::array<uint8_t, 4>{row[3], row[4], row[5], row[6]}), (std::array<uint8_t, 4>{0, 1, 3, 0}));
  EXPECT_EQ((std::array<uint8_t, 4>{row[7], row[8], row[9], row[10]}), (std::array<uint8_t, 4>{0, 2, 1, 5}));
  EXPECT_TRUE(ctx.program.ProgramModified);
  EXPECT_EQ(undoSteps, 1) << "the store took one undo step";
}

TEST_F(TimerFromLadderTest, DuringARunTheDialogIsModelessAndFollowsTheRun) {
  PrepareRunState(ctx.program, ctx.Run);
  ctx.RunMode = true;
  // With RunMode on, the double click returns and leaves the dialog open, so no queued lambda is
  // needed.
  DoubleClickContact(3);
  timer_form* d = qobject_cast<timer_form*>(host->OpenDialog(BlockDialog::Timer));
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->isModal());
  EXPECT_TRUE(d->isVisible());
  ctx.Run.Timers.TimerValue[2] = 12.34;
  // The display stops at the preset, so the preset is raised to 100 seconds to let 12.34 show as
  // 012.3.
  ctx.Run.Timers.TimerPreset1Sec[2] = 100;
  EXPECT_EQ(ctx.RunWindows.Count(), 1);
  EXPECT_TRUE(ctx.RunWindows.RefreshAll());
  EXPECT_EQ(d->Text1[2]->text(), QStringLiteral("012.3"));
  ctx.RunWindows.CloseAll();  // the end of the run
  QApplication::processEvents();
  EXPECT_EQ(host->OpenDialog(BlockDialog::Timer), nullptr);

  DoubleClickContact(3);
  // The dialog is fetched anew, because the earlier pointer belongs to the one that was closed.
  d = qobject_cast<timer_form*>(host->OpenDialog(BlockDialog::Timer));
  ASSERT_NE(d, nullptr);
  d->CancelButton->click();  // Close
  QApplication::processEvents();
  EXPECT_EQ(host->OpenDialog(BlockDialog::Timer), nullptr);
  EXPECT_EQ(ctx.RunWindows.Count(), 0) << "a closed dialog leaves the run's list";
}

// Pictures for looking at: edit and run mode, English and Portuguese.
TEST_F(TimerDialogTest, Screenshots) {
  if (test::ShotDir().isEmpty()) GTEST_SKIP() << "MIRVANE_SHOT_DIR not set";
  for (int lang : {0, 900}) {
    ctx.settings.LanguageOffset = lang;
    const QString suffix = lang == 0 ? QStringLiteral("en") : QStringLiteral("pt");
    // The pass for the previous language left RunMode on, so it is switched off for the edit
    // pictures.
    ctx.RunMode = false;
    {
      auto d = Open(2);
      d->gd1->setCurrentCell(5, 1);
      d->Option2[1]->click();
      QApplication::processEvents();
      test::Shot(*d, QStringLiteral("timer_edit_") + suffix);
      d->ChooseModeRow(1);
      QApplication::processEvents();
      test::Shot(*d, QStringLiteral("timer_edit_mode0_") + suffix);
    }
    // The run picture uses a mode with an on and an off time: base byte 0x10 gives preset 1 in Sec
    // and preset 2 in MM:SS. The edit dialog's scope has ended, so that form is gone before the
    // row changes under it.
    ctx.program.TimerTable[2][kTimerColMode] = 3;
    ctx.program.TimerTable[2][kTimerColTimeBase] = 0x10;
    PrepareRunState(ctx.program, ctx.Run);
    ctx.RunMode = true;
    {
      auto d = Open(2);
      ctx.Run.Timers.TimerPhaseShown[2] = 2;
      ctx.Run.Timers.TimerValue[2] = 75.3;
      ctx.Run.Timers.TimerPreset2Sec[2] = 120;
      ctx.Network.Coils.TT[2] = 4;
      ctx.Run.Or3State[4] = 1;
      d->RefreshFromRun();
      QApplication::processEvents();
      test::Shot(*d, QStringLiteral("timer_run_") + suffix);
    }
    ctx.program.TimerTable[2][kTimerColMode] = 0;
  }
  for (int m = 0; m < kTimerModes; ++m) {
    TimingDiagramView v;
    v.resize(296, 242);
    v.SetRowNames(ResText(4102, kLanguageEnglish), ResText(4113, kLanguageEnglish), ResText(4141, kLanguageEnglish));
    v.ShowMode(m);
    test::Shot(v, QStringLiteral("diagram_%1").arg(m));
  }
}

}  // namespace
}  // namespace mirvane
