// The counter and compare counter dialogs, edit and run mode.

#include "blocks/CounterParams.h"
#include "blocks/ui/compare_form.h"
#include "blocks/ui/counter_form.h"
#include "runmode/RunState.h"
#include "shell/AppContext.h"
#include "support/ProgramBuilder.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "form_input.h"

namespace mirvane {
namespace {

using namespace mirvane::test;
using namespace mirvane::testing;

// Gives the counter and compare dialogs a small program in which counter C2, table index 1, has a
// reset coil and a contact but no counting coil. The used box and the status lines checked below
// follow from that.
class CounterDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramBuilder b;
    b.line(0).contact(I(1)).coil(C(2), CoilReset);
    b.line(1).contact(C(2)).coil(Q(1));
    ctx.program = b.build();
    // Columns 6 to 10 hold the digits of the pulse count and 11 to 15 those of the display units.
    // Setting the last digit of each makes both 1, since the dialog refuses a zero display unit.
    for (auto& row : ctx.program.CounterTable) row[10] = row[15] = 1;
  }
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  int undo = 0;
};

TEST_F(CounterDialogTest, SetPointWithDecimalPositionStoresDigitsAndReopensTheSame) {
  auto d = OpenForm<counter_form>(ctx, 1, &undo);
  EXPECT_TRUE(d->UsedInProgram->isChecked());
  EXPECT_FALSE(d->Check1[0]->isChecked());
  EXPECT_TRUE(d->Check1[1]->isChecked()) << "only a reset coil";
  // Two decimals split the five digits into three before the point and two after it. The decimals
  // are chosen first so that the two boxes have their widths when the text goes in.
  Choose(d->cboDecimalPos, 2);
  Type(d->Text1, QStringLiteral("012"));
  Type(d->txtSPFlotVal, QStringLiteral("34"));
  d->OkButton->click();
  const auto& row = ctx.program.CounterTable[1];
  // "012" and "34" are stored side by side as 0 1 2 3 4. The point itself lives in the top three
  // bits of the flags byte, which is why reopening can split the digits the same way.
  EXPECT_EQ((std::array<uint8_t, 5>{row[1], row[2], row[3], row[4], row[5]}), (std::array<uint8_t, 5>{0, 1, 2, 3, 4}));
  EXPECT_EQ(row[0] >> 5, 2);
  EXPECT_EQ(undo, 1);
  auto again = OpenForm<counter_form>(ctx, 1, &undo);
  EXPECT_EQ(again->Text1->text(), QStringLiteral("012"));
  EXPECT_EQ(again->txtSPFlotVal->text(), QStringLiteral("34"));
}

TEST_F(CounterDialogTest, FractionIsNormalisedWhenOkIsPressedInTheBox) {
  auto d = OpenForm<counter_form>(ctx, 0, &undo);
  Choose(d->cboDecimalPos, 3);
  Type(d->txtSPFlotVal, QStringLiteral("5"));
  d->OkButton->click();
  const auto& row = ctx.program.CounterTable[0];
  // A fraction is filled up on the right, because 5 after the point means five tenths: with three
  // decimals it becomes 500, next to the two digits 00 of the whole part. OK has to do this
  // itself, as the box was not left.
  EXPECT_EQ((std::array<uint8_t, 5>{row[1], row[2], row[3], row[4], row[5]}), (std::array<uint8_t, 5>{0, 0, 5, 0, 0}));
}

TEST_F(CounterDialogTest, PulseLimitAndZeroScalingAreRefused) {
  auto d = OpenForm<counter_form>(ctx, 0, &undo);
  Type(d->txtNumOfPulse, QStringLiteral("42951"));
  d->OkButton->click();
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("For Desired Display Unit value One and Decimal Point Position "
                                                    "value Zero, Number Of Pulses can not be greater than 42950."));
  EXPECT_EQ(d->txtNumOfPulse->text(), QStringLiteral("00001")) << "the stored values come back";
  EXPECT_TRUE(d->isVisible());
  // 42950 is the highest count the limit lets through, so the next refusal comes from the zero
  // display unit and not from the pulse count.
  Type(d->txtNumOfPulse, QStringLiteral("42950"));
  Type(d->txtDesireUnit, QStringLiteral("0"));
  d->OkButton->click();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("Desired Display Units value of counter should not be zero"));
  EXPECT_FALSE(ctx.program.ProgramModified);
  // The block switch's Yes stores no zero either.
  prompts.QueueAnswer(PromptAnswer::Yes);
  d->SelectBlock(3);
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("Save Counter 1 ?"));
  const auto& row = ctx.program.CounterTable[0];
  EXPECT_EQ((std::array<uint8_t, 5>{row[11], row[12], row[13], row[14], row[15]}),
            (std::array<uint8_t, 5>{0, 0, 0, 0, 1}));
  // The Yes does store the new pulse count, 4 2 9 5 0, while the display units keep their earlier
  // value 1. The prompt counts from one, so table index 0 is "Counter 1".
  EXPECT_EQ((std::array<uint8_t, 5>{row[6], row[7], row[8], row[9], row[10]}), (std::array<uint8_t, 5>{4, 2, 9, 5, 0}));
}

TEST_F(CounterDialogTest, RunModeShowsTheValueAndUpdateChangesTheRunningSetPoint) {
  // Two decimals in the top three bits of the flags byte. They are set before PrepareRunState so
  // that the run state is built from the final table.
  ctx.program.CounterTable[1][0] = 2 << 5;
  PrepareRunState(ctx.program, ctx.Run);
  ctx.RunMode = true;
  auto d = OpenForm<counter_form>(ctx, 1, &undo);
  EXPECT_FALSE(d->OkButton->isEnabled());
  EXPECT_FALSE(d->chkRetentive->isEnabled());
  EXPECT_FALSE(d->StatusFrame->isHidden());
  ctx.Run.Counters.CounterValue[1] = 12.5;
  ctx.Network.Coils.RC[1] = 0;
  // The form reads the running values when it is refreshed, so the value and the coil state are
  // set first. 12.5 with two decimals is shown as 012.50.
  d->RefreshFromRun();
  EXPECT_EQ(d->Label3->text(), QStringLiteral("012.50"));
  // The program has no counting coil for C2, so this line says unconnected; the reset coil exists
  // and is merely off.
  EXPECT_EQ(d->Label2[0]->text(), QStringLiteral("Count: Unconnected"));
  EXPECT_EQ(d->Label2[1]->text(), QStringLiteral("Reset: Not Active"));
  EXPECT_EQ(d->Label2[3]->text(), QStringLiteral("Output: Not Active"));
  Type(d->txtNumOfPulse, QStringLiteral("0"));
  EXPECT_FALSE(d->OkButton->isEnabled()) << "a zero scaling box blocks Update";
  // Putting a non-zero number back lifts the block. The button is enabled again once the set point
  // has been changed as well.
  Type(d->txtNumOfPulse, QStringLiteral("1"));
  Type(d->Text1, QStringLiteral("020"));
  ASSERT_TRUE(d->OkButton->isEnabled());
  d->OkButton->click();
  EXPECT_TRUE(d->isVisible());
  // Update reaches the running set point directly. With one pulse per display unit, 020 before the
  // point and an untouched fraction give 20.0.
  EXPECT_DOUBLE_EQ(ctx.Run.Counters.CounterPresetScaled[1], 20.0);
  EXPECT_EQ(d->Text1->text(), QStringLiteral("020"));
}

TEST_F(CounterDialogTest, LockedCounterDuringARun) {
  // This assignment replaces the whole flags byte, leaving the lock as the one flag set. The set
  // point, pulse and decimal inputs must then be disabled while the program runs.
  ctx.program.CounterTable[1][0] = kFlagLocked;
  ctx.RunMode = true;
  auto d = OpenForm<counter_form>(ctx, 1, &undo);
  for (QWidget* w : {static_cast<QWidget*>(d->Text1), static_cast<QWidget*>(d->txtSPFlotVal),
                     static_cast<QWidget*>(d->txtNumOfPulse), static_cast<QWidget*>(d->cboDecimalPos)})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

// Inherits the counter fixture unchanged, so compare blocks are tested on the same program,
// prompts and undo count.
class CompareDialogTest : public CounterDialogTest {};

TEST_F(CompareDialogTest, CountersOrAbsoluteReference) {
  {
    auto d = OpenForm<compare_form>(ctx, 0, &undo);
    EXPECT_EQ(d->ComboF1->currentText(), QStringLiteral("C1"));
    EXPECT_EQ(d->ComboOp->currentText(), QStringLiteral(">"));
    EXPECT_EQ(d->ComboF2->currentText(), QStringLiteral("C1"));
    d->LockedNo->click();
    d->OkButton->click();
    // A fresh block compares C1 with C1, which OK refuses and leaves the form open for another
    // choice.
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("The compare function is not allowed for same counter")});
    EXPECT_TRUE(d->isVisible());
    Choose(d->ComboF1, 2);
    Choose(d->ComboOp, 2);
    Choose(d->ComboF2, 5);
    d->OkButton->click();
    // The first counter's index is in the low four bits and the second list's entry minus one in
    // the high four: entry 5 is C5, index 4, so 4 * 16 + 2 = 66.
    EXPECT_EQ(ctx.program.CompareTable[0][kCompareColOperands], 66);
    EXPECT_EQ(ctx.program.CompareTable[0][kCompareColFlags] >> 4, 2);
  }
  {
    auto d = OpenForm<compare_form>(ctx, 15, &undo);
    Choose(d->ComboF1, 15);
    Choose(d->ComboOp, 5);
    // Entry 0 of the second list is the absolute reference. It brings up the reference box and
    // leaves the high four bits at 0, and the absolute flag tells this apart from a comparison
    // with C1.
    Choose(d->ComboF2, 0);
    EXPECT_FALSE(d->ReferenceFrame->isHidden());
    Type(d->Text2, QStringLiteral("250"));
    d->OkButton->click();
    const auto& row = ctx.program.CompareTable[15];
    EXPECT_EQ(row[kCompareColOperands], 15);
    EXPECT_TRUE(row[kCompareColFlags] & kCompareFlagAbsolute);
    EXPECT_EQ((std::array<uint8_t, 5>{row[1], row[2], row[3], row[4], row[5]}),
              (std::array<uint8_t, 5>{0, 0, 2, 5, 0}));
  }
  auto again = OpenForm<compare_form>(ctx, 15, &undo);
  EXPECT_EQ(again->Text2->text(), QStringLiteral("250"));
  EXPECT_FALSE(again->ReferenceFrame->isHidden());
}

TEST_F(CompareDialogTest, RunModeLinesAndTheSameCounterRule) {
  // Flags first, then the five digits of the reference, here 00007, and the operands last: 2 means
  // C3 against the reference.
  ctx.program.CompareTable[1] = {static_cast<uint8_t>(kFlagUsed | kCompareFlagAbsolute), 0, 0, 0, 0, 7, 2};
  ctx.program.CounterTable[2][0] = 2 << 5;
  ctx.RunMode = true;
  auto d = OpenForm<compare_form>(ctx, 1, &undo);
  ctx.Run.Counters.CounterValue[2] = 12.5;
  d->RefreshFromRun();
  // The value follows the two decimals of C3's own row in the counter table, while the reference
  // below is shown as five plain digits.
  EXPECT_EQ(d->Label3[0]->text(), QStringLiteral("C3 :- 012.50"));
  EXPECT_EQ(d->Label3[1]->text(), QStringLiteral("AbsVsl :-  00007"));
  Choose(d->ComboF2, 3);  // C3 against C3
  // In run mode the same-counter rule disables the button rather than raising a message, and
  // changed() reports false so that the forbidden pair does not count as a pending edit.
  EXPECT_FALSE(d->OkButton->isEnabled());
  EXPECT_FALSE(d->changed());
  Choose(d->ComboF2, 4);
  EXPECT_TRUE(d->OkButton->isEnabled());
  d->OkButton->click();
  // Entry 4 is C4, index 3, so the high four bits hold 3 while C3 stays in the low four as 2.
  EXPECT_EQ(ctx.program.CompareTable[1][kCompareColOperands], 3 * 16 + 2);
  EXPECT_TRUE(ctx.program.CompareTable[1][kCompareColFlags] & kFlagUsed) << "a run-mode store keeps the flags";
}

TEST_F(CounterDialogTest, Screenshots) {
  if (test::ShotDir().isEmpty()) GTEST_SKIP() << "MIRVANE_SHOT_DIR not set";
  ctx.program.CounterTable[1][0] = 2 << 5;
  ctx.program.CompareTable[1] = {static_cast<uint8_t>(kFlagUsed | kCompareFlagAbsolute), 0, 0, 0, 0, 7, 1};
  for (int lang : {0, 900}) {
    ctx.settings.LanguageOffset = lang;
    const QString suffix = lang == 0 ? QStringLiteral("en") : QStringLiteral("pt");
    for (bool run : {false, true}) {
      // The mode and the language are set before the forms are opened, and new forms are built for
      // each combination.
      ctx.RunMode = run;
      ctx.Run.Counters.CounterValue[1] = 12.5;
      auto c = OpenForm<counter_form>(ctx, 1, &undo);
      auto p = OpenForm<compare_form>(ctx, 1, &undo);
      c->RefreshFromRun();
      p->RefreshFromRun();
      QApplication::processEvents();
      const QString mode = run ? QStringLiteral("run_") : QStringLiteral("edit_");
      test::Shot(*c, QStringLiteral("counter_") + mode + suffix);
      test::Shot(*p, QStringLiteral("compare_") + mode + suffix);
    }
  }
}

}  // namespace
}  // namespace mirvane
