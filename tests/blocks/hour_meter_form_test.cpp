// The hour meter dialog, edit and run mode.

#include "blocks/ui/HourMeterFrm.h"
#include "runmode/RunState.h"
#include "shell/AppContext.h"
#include "support/ProgramBuilder.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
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

// Goes through the clipboard and Ctrl+V, so the text meets the box's own paste handling, which
// setText would bypass.
void Paste(QLineEdit* box, const QString& text) {
  QApplication::clipboard()->setText(text);
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Copies the flags byte and the five preset digits, so that a test can compare a whole stored row
// at once and notice a byte that should not have changed.
std::array<uint8_t, 6> Row(const AppContext& ctx, int n) {
  std::array<uint8_t, 6> r{};
  for (size_t c = 0; c < 6; ++c) r[c] = ctx.program.HourMeterTable[n][c];
  return r;
}

// Each test gets a fresh program, prompt script and undo counter. Meters are numbered from 1 in
// the program builder but from 0 in the table and in Open, so H(2) is row 1.
class HourMeterDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramBuilder b;
    // H2 gets an Enable and a Reset All coil but no Reset coil, which is what the dialog's three
    // input checks are compared with.
    b.line(0).contact(I(1)).coil(H(2), CoilEnable);
    b.line(1).contact(I(2)).coil(H(2), CoilResetAll);
    b.line(2).contact(H(2)).coil(Q(1));
    b.hourMeterPreset(2, {0, 1, 2, 3, 0});  // H2; a new program presets the others to 99999
    ctx.program = b.build();
  }
  std::unique_ptr<HourMeterFrm> Open(int n) { return OpenForm<HourMeterFrm>(ctx, n, &undo); }
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  int undo = 0;
};

TEST_F(HourMeterDialogTest, UnitSwitchMovesThePointAndStoresTheUnit) {
  auto d = Open(1);
  EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("H2"));
  EXPECT_TRUE(d->UsedInProgram->isChecked());
  EXPECT_TRUE(d->InputCheck[0]->isChecked()) << "Enable";
  EXPECT_FALSE(d->InputCheck[1]->isChecked()) << "Reset";
  EXPECT_TRUE(d->InputCheck[2]->isChecked()) << "Reset all";
  EXPECT_TRUE(d->Option2[0]->isChecked());
  EXPECT_EQ(d->Text1->text(), QStringLiteral("012.30"));
  // A unit click keeps the digits 0, 1, 2, 3, 0 and moves only the point, so 12.30 h becomes 123.0
  // h and then 1230 h.
  d->Option2[1]->click();
  EXPECT_EQ(d->Text1->text(), QStringLiteral("0123.0"));
  d->Option2[2]->click();
  EXPECT_EQ(d->Text1->text(), QStringLiteral("01230"));
  EXPECT_EQ(d->Text1->maxLength(), 5);
  d->OkButton->click();
  EXPECT_FALSE(d->isVisible());
  // The unit sits in the flags byte from bit 2 up, so unit 2 is stored as 8, followed by the
  // unchanged digits.
  EXPECT_EQ(Row(ctx, 1), (std::array<uint8_t, 6>{2 << 2, 0, 1, 2, 3, 0}));
  EXPECT_TRUE(ctx.program.ProgramModified);
  EXPECT_EQ(undo, 1);
}

TEST_F(HourMeterDialogTest, TypedPresetsAreLimitedAndNormalised) {
  auto d = Open(0);
  // The limit is checked while typing: 123 still fits, the fourth key makes 1234, and the box
  // falls back to the largest value after a single prompt.
  Type(d->Text1, QStringLiteral("1234"));
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Maximum Value is 999.99")});
  EXPECT_EQ(prompts.shown()[0].title, QStringLiteral("Mirvane"));
  EXPECT_EQ(d->Text1->text(), QStringLiteral("999.99"));
  Type(d->Text1, QStringLiteral("1.2.5"));
  EXPECT_EQ(d->Text1->text(), QStringLiteral("1.25")) << "a second point cannot be typed";
  Type(d->Text1, QStringLiteral("."));
  EXPECT_EQ(d->Text1->text(), QString()) << "a lone point is cleared";
  Leave(d->Text1);
  EXPECT_EQ(d->Text1->text(), QStringLiteral("000.00")) << "leaving an empty box";
  d->Option2[1]->click();
  // The limit follows the unit: with one decimal place 1234 is allowed, and only the fifth key
  // goes over 9999.9.
  Type(d->Text1, QStringLiteral("12345"));
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("Maximum Value is 9999.9"));
  EXPECT_EQ(d->Text1->text(), QStringLiteral("9999.9"));
}

TEST_F(HourMeterDialogTest, ZeroPresetIsRefusedOnOk) {
  auto d = Open(0);
  d->LockedYes->click();
  Type(d->Text1, QStringLiteral("000.00"));
  d->OkButton->click();
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Preset count value of Hour Meter should not be zero"));
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Information);
  EXPECT_TRUE(d->isVisible());
  // The lock was clicked before OK, yet the flags byte is still 0: the preset is checked before
  // any part of the row is written.
  EXPECT_EQ(Row(ctx, 0), (std::array<uint8_t, 6>{0, 9, 9, 9, 9, 9}));
  Type(d->Text1, QString());
  d->OkButton->click();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("Preset count value of Hour Meter should not be zero"))
      << "an empty box counts as zero";
  EXPECT_FALSE(ctx.program.ProgramModified);
}

TEST_F(HourMeterDialogTest, APresetThatIsNoNumberIsNeverStored) {
  auto d = Open(1);
  // A paste goes through the key rule: letters never arrive.
  Paste(d->Text1, QStringLiteral("abc"));
  EXPECT_EQ(d->Text1->text(), QString());
  // The letters and the second point are dropped one by one and the rest is kept, so the paste
  // leaves 45.67.
  Paste(d->Text1, QStringLiteral("4x5.6y.7"));
  EXPECT_EQ(d->Text1->text(), QStringLiteral("45.67"));
  // Text no key could give is refused on every store path.
  d->LockedYes->click();
  // setText does not pass the key rule, so this reaches the check made when storing.
  d->Text1->setText(QStringLiteral("1a2.30"));
  d->OkButton->click();
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Preset count value of Hour Meter should be a number"));
  // Even with Yes to saving, the bad preset stops the change of meter: H2 stays selected and its
  // row, lock flag included, stays as it was.
  prompts.QueueAnswer(PromptAnswer::Yes);
  d->SelectBlock(3);
  EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("H2"));
  EXPECT_EQ(Row(ctx, 1), (std::array<uint8_t, 6>{0, 0, 1, 2, 3, 0}));
  EXPECT_FALSE(ctx.program.ProgramModified);
}

TEST_F(HourMeterDialogTest, ChoosingAnotherMeterAsksForTheOneBeingLeft) {
  auto d = Open(1);
  Type(d->Text1, QStringLiteral("5"));
  prompts.QueueAnswer(PromptAnswer::No);
  d->SelectBlock(2);
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Save Hour Meter2 ?")});
  // Had the 5 been stored, the digits would be 0, 0, 5, 0, 0 and this second one would be 0
  // instead of 1.
  EXPECT_EQ(ctx.program.HourMeterTable[1][kHourMeterColPreset + 1], 1) << "No drops the edit";
  EXPECT_EQ(d->Text1->text(), QStringLiteral("999.99"));
  d->Option2[2]->click();
  Type(d->Text1, QStringLiteral("42"));
  prompts.QueueAnswer(PromptAnswer::Yes);
  d->SelectBlock(0);
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("Save Hour Meter3 ?"));
  // The store must go to the meter being left, row 2, with unit 2 as 8 and 42 filled up to five
  // digits.
  EXPECT_EQ(Row(ctx, 2), (std::array<uint8_t, 6>{2 << 2, 0, 0, 0, 4, 2}));
  EXPECT_EQ(Row(ctx, 0), (std::array<uint8_t, 6>{0, 9, 9, 9, 9, 9})) << "not the one chosen";
}

TEST_F(HourMeterDialogTest, RunModeLiveValuesAndUpdate) {
  PrepareRunState(ctx.program, ctx.Run);
  // Rung 0 is a real rung, so a missing coil needs the separate value kNoRung. After the fills
  // only Enable of H2 is connected, to rung 0.
  ctx.Network.Coils.EH.fill(kNoRung);
  ctx.Network.Coils.RH.fill(kNoRung);
  ctx.Network.Coils.AH.fill(kNoRung);
  ctx.Network.Coils.EH[1] = 0;
  ctx.Run.Or3State[0] = 1;
  ctx.RunMode = true;
  auto d = Open(1);
  EXPECT_FALSE(d->Combo1->isEnabled());
  EXPECT_FALSE(d->Option2[0]->isEnabled());
  EXPECT_TRUE(d->Text1->isEnabled());
  EXPECT_FALSE(d->StatusFrame->isHidden());
  EXPECT_FALSE(d->OkButton->isEnabled());
  EXPECT_EQ(d->OkButton->text(), QStringLiteral("&Update"));
  // Both values are in seconds and unit 0 counts 36 s: 45000 / 36 = 1250 shows as 012.50, and
  // 90000 / 36 = 2500 as 025.00.
  ctx.Run.HourMeters.HourMeterValue[1] = 45000;
  ctx.Run.HourMeters.HourMeterSecondAcc[1] = 90000;
  d->RefreshFromRun();
  EXPECT_EQ(d->MaintenanceTime->text(), QStringLiteral("012.50"));
  EXPECT_EQ(d->OperateTime->text(), QStringLiteral("025.00"));
  EXPECT_TRUE(d->MaintenanceUnit[0]->isChecked());
  EXPECT_EQ(d->Label6[0]->text(), QStringLiteral("Enable: Active"));
  EXPECT_EQ(d->Label6[1]->text(), QStringLiteral("Reset: Unconnected"));
  EXPECT_EQ(d->Label6[2]->text(), QStringLiteral("Reset All:Unconnected"));
  EXPECT_EQ(d->Label6[3]->text(), QStringLiteral("Output: Not Active"));
  // The output line reads the meter's own slot in the signal image, kSigH plus the index from 0,
  // so H2 uses kSigH + 1.
  ctx.Run.Image[kSigH + 1] = 1;
  d->RefreshFromRun();
  EXPECT_EQ(d->Label6[3]->text(), QStringLiteral("Output: Active"));
  ctx.Run.Image[kSigH + 1] = 0;
  ctx.Run.Image[kSigH + 2] = 1;
  d->RefreshFromRun();
  EXPECT_EQ(d->Label6[3]->text(), QStringLiteral("Output: Not Active")) << "another meter's output";

  Type(d->Text1, QStringLiteral("000.00"));
  EXPECT_FALSE(d->OkButton->isEnabled()) << "a zero preset";
  // 000.01 is one count, the smallest preset that enables Update.
  Type(d->Text1, QStringLiteral("000.01"));
  EXPECT_TRUE(d->OkButton->isEnabled());
  d->OkButton->click();
  EXPECT_TRUE(d->isVisible());
  // Update leaves the dialog open and writes two places: the program's row, and the preset in
  // seconds that the run works with, here 0.01 h = 36 s.
  EXPECT_EQ(Row(ctx, 1), (std::array<uint8_t, 6>{0, 0, 0, 0, 0, 1}));
  EXPECT_DOUBLE_EQ(ctx.Run.HourMeters.HourMeterPresetSec[1], 36.0) << "the run uses the new preset";

  // Locked and unit 2 share the flags byte, so the dialog has to separate them: the lock disables
  // the preset box, and the unit selects whole hours.
  ctx.program.HourMeterTable[3][kHourMeterColFlags] = kFlagLocked | (2 << 2);
  auto locked = Open(3);
  EXPECT_FALSE(locked->Text1->isEnabled());
  locked->RefreshFromRun();
  EXPECT_TRUE(locked->OperateUnit[2]->isChecked()) << "the unit comes from the flags alone";
  EXPECT_EQ(locked->MaintenanceTime->text(), QStringLiteral("00000"));
}

TEST_F(HourMeterDialogTest, Screenshots) {
  // The pictures are made only when an output folder is set, so an ordinary run reports this test
  // as skipped.
  if (test::ShotDir().isEmpty()) GTEST_SKIP() << "MIRVANE_SHOT_DIR not set";
  ctx.program.Comment(ElementKind::H, 1) = QStringLiteral("Pump maintenance");
  for (int lang : {0, 900}) {
    ctx.settings.LanguageOffset = lang;
    const QString suffix = lang == 0 ? QStringLiteral("en") : QStringLiteral("pt");
    for (bool run : {false, true}) {
      ctx.RunMode = run;
      ctx.Run.HourMeters.HourMeterValue[1] = 45000;
      ctx.Run.HourMeters.HourMeterSecondAcc[1] = 90000;
      auto d = Open(1);
      // The live texts are filled by a refresh, and pending events are handled before the picture
      // is taken so that layout and painting can catch up.
      d->RefreshFromRun();
      QApplication::processEvents();
      test::Shot(*d, QStringLiteral("hourmeter_") + (run ? QStringLiteral("run_") : QStringLiteral("edit_")) + suffix);
    }
  }
}

}  // namespace
}  // namespace mirvane
