// The analog function dialog, edit and run mode, and opened from the main window.

#include "blocks/AnalogFunctionParams.h"
#include "shell/ui/BlockDialogHost.h"
#include "blocks/ui/UpDownButtons.h"
#include "blocks/ui/analog_form.h"
#include "model/DevIds.h"
#include "runmode/RunState.h"
#include "shell/AppContext.h"
#include "shell/ui/frmMain.h"
#include "support/CommandPrinters.h"
#include "support/ProgramBuilder.h"
#include "support/RealMainWindow.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "form_input.h"

namespace mirvane {
namespace {

using namespace mirvane::test;
using namespace mirvane::testing;

// The stored reference in the order sign, high byte, low byte. Its size is high * 256 + low, and a
// sign of 45, the character code of the minus, makes it negative: {45, 0, 5} is -5.
std::array<uint8_t, 3> Reference(const std::array<uint8_t, kAnalogCols>& row) {
  return {row[kAnalogColSign], row[kAnalogColRefHigh], row[kAnalogColRefLow]};
}

// A1..A3 stand as contacts; every channel scaled 0..1000 without decimals.
class AnalogDialogTest : public ::testing::Test {
 protected:
  // Table rows count from 0, so A1 is row 0. An inputs byte of 128 means V1 against the reference,
  // the starting state that the tests below change.
  void SetUp() override {
    ProgramBuilder b;
    b.line(0).contact(A(1)).coil(Q(1));
    b.line(1).contact(A(2)).coil(Q(2));
    b.line(2).contact(A(3)).coil(Q(3));
    ctx.program = b.build();
    ctx.program.DeviceModelIndex = 6;
    for (auto& row : ctx.program.AnalogTable) {
      row = {};
      row[kAnalogColInputs] = 128;
    }
    for (auto& row : ctx.program.ScalingTable) row = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  }
  // Hands the form the counter, so a test can tell how many undo steps its stores made.
  std::unique_ptr<analog_form> Open(int block) { return OpenForm<analog_form>(ctx, block, &undoSteps); }

  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  int undoSteps = 0;
};

// Covers both ends of the range: -32768 needs the size 128 * 256, which fits because the sign has
// its own byte, and 32767 is 127 * 256 + 255.
TEST_F(AnalogDialogTest, ReferenceLimitsStoreAsSignAndMagnitudeAndLoadBack) {
  const struct {
    const char* typed;
    std::array<uint8_t, 3> bytes;
  } cases[] = {{"-32768", {45, 128, 0}}, {"0", {0, 0, 0}}, {"32767", {0, 127, 255}}, {"-5", {45, 0, 5}}};
  for (const auto& c : cases) {
    ctx.program.AnalogTable[1][kAnalogColRefLow] = 99;  // so that "0" is a change
    {
      // The inner scope destroys the first form, so the one opened below can show the typed text
      // only by loading it from the table.
      auto d = Open(1);
      EXPECT_TRUE(d->UsedInProgram->isChecked());
      EXPECT_FALSE(d->ReferenceFrame->isHidden()) << "F2 is the reference";
      Type(d->Text1, QString::fromLatin1(c.typed));
      d->OkButton->click();
      EXPECT_FALSE(d->isVisible()) << c.typed;
    }
    EXPECT_EQ(Reference(ctx.program.AnalogTable[1]), c.bytes) << c.typed;
    auto again = Open(1);
    EXPECT_EQ(again->Text1->text(), QString::fromLatin1(c.typed));
  }
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(u'|').toStdString();
  // One step for each of the four cases; loading the value again adds none.
  EXPECT_EQ(undoSteps, 4);
}

// Two kinds of bad input are told apart: a number out of range is corrected in the box straight
// away, while a minus in the wrong place stays visible and is refused at OK.
TEST_F(AnalogDialogTest, ReferenceBoxClampsAtOnceAndRefusesAMisplacedMinus) {
  auto d = Open(0);
  Type(d->Text1, QStringLiteral("40000"));
  EXPECT_EQ(d->Text1->text(), QStringLiteral("32767"));
  Type(d->Text1, QStringLiteral("-40000"));
  EXPECT_EQ(d->Text1->text(), QStringLiteral("-32768"));
  Type(d->Text1, QStringLiteral("1a2"));
  EXPECT_EQ(d->Text1->text(), QStringLiteral("12")) << "letters are dropped";
  for (const char* bad : {"5-", "--5"}) {
    Type(d->Text1, QString::fromLatin1(bad));
    EXPECT_EQ(d->Text1->text(), QString::fromLatin1(bad));
    d->OkButton->click();
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Please Eneter Valid Reference Count"));
    EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Information);
    EXPECT_TRUE(d->isVisible());
  }
  // The refused OK clicks have left neither bytes nor a modified mark behind.
  EXPECT_EQ(Reference(ctx.program.AnalogTable[0]), (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_FALSE(ctx.program.ProgramModified);
  // Leaving the box with nothing or a lone minus gives 0.
  for (const char* empty : {"", "-", "-0"}) {
    // Clears the box with a real key press before typing, so that the empty case also goes through
    // the box's own handling. Without the focus change made by Leave the text would not be
    // settled.
    d->Text1->selectAll();
    QTest::keyClick(d->Text1, Qt::Key_Backspace);
    QTest::keyClicks(d->Text1, QString::fromLatin1(empty));
    Leave(d->Text1);
    EXPECT_EQ(d->Text1->text(), QStringLiteral("0")) << empty;
  }
  // The up-down steps the box within the range.
  Type(d->Text1, QStringLiteral("32766"));
  // The first click reaches 32767; the second would make 32768 and is held at the limit.
  d->UpDown1->up()->click();
  d->UpDown1->up()->click();
  EXPECT_EQ(d->Text1->text(), QStringLiteral("32767"));
  EXPECT_EQ(d->lblDisplayValue->text(), QStringLiteral("32767"));
}

// The display pads to five digits and then places the point: 1234 with two decimals is 012.34, and
// -5 becomes 00005, then -000.05.
TEST_F(AnalogDialogTest, DisplayValueFollowsTheDecimalPoint) {
  auto d = Open(0);
  Type(d->Text1, QStringLiteral("1234"));
  EXPECT_EQ(d->lblDisplayValue->text(), QStringLiteral("01234"));
  Choose(d->cboDecimalPos, 2);
  EXPECT_EQ(d->lblDisplayValue->text(), QStringLiteral("012.34"));
  Type(d->Text1, QStringLiteral("-5"));
  EXPECT_EQ(d->lblDisplayValue->text(), QStringLiteral("-000.05"));
  // Gives V1 the same two decimals as the reference. With different ones OK would ask first, and
  // the No it gets by default would keep the block from being stored.
  ctx.program.ScalingTable[0][kScalingColDecimals] = 2;  // no warning
  d->OkButton->click();
  // The decimal position sits in the top three bits of the flags byte, so 2 is stored as 64.
  EXPECT_EQ(ctx.program.AnalogTable[0][kAnalogColFlags] >> 5, 2);
  EXPECT_EQ(Reference(ctx.program.AnalogTable[0]), (std::array<uint8_t, 3>{45, 0, 5}));
}

// The inputs byte holds F1's channel times 2 plus F2's code times 16, channels counted from 0 and
// the reference being code 8.
TEST_F(AnalogDialogTest, InputsByteOfTheChosenChannels) {
  // V3 belongs to Ext A, so without this the second store would be refused.
  ctx.program.ExtModuleSelected = {1, 0, 0};
  {
    auto d = Open(0);
    Choose(d->ComboF1, 1);  // V2
    Choose(d->ComboOp, 3);
    d->OkButton->click();
  }
  // V2 against the reference: 1 * 2 + 8 * 16.
  EXPECT_EQ(ctx.program.AnalogTable[0][kAnalogColInputs], 130);
  EXPECT_EQ(ctx.program.AnalogTable[0][kAnalogColOperator], 3);
  {
    auto d = Open(2);
    Choose(d->ComboF1, 0);  // V1
    // The F2 list starts with the reference, so its index is one above the channel's: index 3 is
    // channel 2. With V1 as F1 the byte becomes 0 * 2 + 2 * 16 = 32.
    Choose(d->ComboF2, 3);  // V3  Ext.A
    EXPECT_TRUE(d->ReferenceFrame->isHidden());
    d->OkButton->click();
  }
  EXPECT_EQ(ctx.program.AnalogTable[2][kAnalogColInputs], 32);
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(u'|').toStdString();
  auto again = Open(2);
  EXPECT_EQ(again->ComboF2->currentText(), QStringLiteral("V3  Ext.A"));
  Choose(again->ComboF2, 0);
  EXPECT_FALSE(again->ReferenceFrame->isHidden());
}

// A channel can be picked from the list although its module is absent; the check comes when the
// block is to be stored, by OK or by a change of block.
TEST_F(AnalogDialogTest, ChannelOfAMissingModuleIsRefusedAndNeverStored) {
  const auto before = ctx.program.AnalogTable[0];
  auto d = Open(0);
  Choose(d->ComboF1, 2);  // "V3  Ext.A", Ext A not chosen
  EXPECT_EQ(d->ComboF1->currentText(), QStringLiteral("V3  Ext.A"));
  d->OkButton->click();
  EXPECT_EQ(prompts.texts(),
            QStringList{QStringLiteral("Extension module A is not selected. Hence its features cannot be used.")});
  EXPECT_TRUE(d->isVisible());
  // The block list's Yes stores nothing either, and says why.
  prompts.QueueAnswer(PromptAnswer::Yes);
  d->SelectBlock(1);
  // The three prompts are the refusal at OK, the question whether to save, and the same refusal
  // again after Yes.
  ASSERT_EQ(prompts.shown().size(), 3u);
  EXPECT_EQ(prompts.shown()[1].text, QStringLiteral("Save Analog Function1 ?"));
  EXPECT_EQ(prompts.shown()[2].text, prompts.shown()[0].text);
  EXPECT_EQ(ctx.program.AnalogTable[0], before);
  EXPECT_FALSE(ctx.program.ProgramModified);
  EXPECT_EQ(undoSteps, 0);
  // F2 on Ext C: its own message.
  Choose(d->ComboF2, 7);
  d->OkButton->click();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("Extension module C is not selected. Hence its features cannot be used."));
}

// Index 1 of the F2 list is V1, which F1 holds already. In edit mode this is refused by a message
// at OK; in run mode the button is disabled instead.
TEST_F(AnalogDialogTest, SameChannelIsRefusedWhileEditing) {
  auto d = Open(0);
  Choose(d->ComboF2, 1);  // V1 against V1
  d->OkButton->click();
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("The compare function is not allowed for same analog input.")});
  EXPECT_TRUE(d->isVisible());
}

// The hysteresis is 5 counts throughout and takes its decimals from F1's channel: 0.05 with V1's
// two, 5 with V2's none.
TEST_F(AnalogDialogTest, DifferentScalingAsksAndHysteresisIsInDisplayedUnits) {
  ctx.program.ScalingTable[0][kScalingColDecimals] = 2;  // V1: 0..1000, two decimals
  auto d = Open(0);
  EXPECT_EQ(d->lblHysteresis->text(), QStringLiteral("0.05"));
  Choose(d->ComboF1, 1);
  EXPECT_EQ(d->lblHysteresis->text(), QStringLiteral("5"));
  Choose(d->ComboF1, 0);
  Type(d->Text1, QStringLiteral("300"));
  d->OkButton->click();  // the reference has no decimals: asked, answered No
  ASSERT_EQ(prompts.shown().size(), 1u);
  const test::ShownPrompt& warning = prompts.shown()[0];
  EXPECT_EQ(warning.text, ScalingWarningText(QStringLiteral("V1 Base"), QStringLiteral("VREF")));
  EXPECT_EQ(warning.icon, PromptIcon::Warning);
  EXPECT_EQ(warning.buttons, PromptButtons::YesNo);
  EXPECT_EQ(warning.helpContextId, 110);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(Reference(ctx.program.AnalogTable[0]), (std::array<uint8_t, 3>{0, 0, 0}));
  // Same decimal point: no question. Two channels scaled alike: none either.
  Choose(d->cboDecimalPos, 2);
  d->OkButton->click();
  EXPECT_EQ(prompts.shown().size(), 1u);
  // 300 is 1 * 256 + 44.
  EXPECT_EQ(Reference(ctx.program.AnalogTable[0]), (std::array<uint8_t, 3>{0, 1, 44}));

  auto b = Open(1);
  Choose(b->ComboF2, 1);  // V2 (0 decimals) against V1 (2 decimals)
  Choose(b->ComboF1, 1);
  Choose(b->ComboF2, 1);
  // Has to be queued before the click, because the question is asked and answered inside it.
  prompts.QueueAnswer(PromptAnswer::Yes);
  b->OkButton->click();
  EXPECT_EQ(prompts.texts().last(), ScalingWarningText(QStringLiteral("V2 Base"), QStringLiteral("V1 Base")));
  EXPECT_FALSE(b->isVisible()) << "Yes goes on";
  // F2's list index 1 stands for channel 0, hence the second argument.
  EXPECT_EQ(ctx.program.AnalogTable[1][kAnalogColInputs], AnalogInputsByte(1, 0));
}

// Values outside the lists fall back to the first entry. In 0xF4 the low half, 4, is F1's channel
// 2 doubled and therefore valid, while F2's code 15 has no entry and shows as the reference.
TEST_F(AnalogDialogTest, DamagedRowsLoadIntoTheListsAndStoreSoundValues) {
  auto& row = ctx.program.AnalogTable[0];
  row[kAnalogColFlags] = 7 << 5;     // no such decimal point
  row[kAnalogColOperator] = 9;       // no such operator
  row[kAnalogColInputs] = 0xF4;      // F1 V3, F2 code 15
  auto d = Open(0);
  EXPECT_EQ(d->cboDecimalPos->currentIndex(), 0);
  EXPECT_EQ(d->ComboOp->currentIndex(), 0);
  EXPECT_EQ(d->ComboF1->currentIndex(), 2);
  EXPECT_EQ(d->ComboF2->currentIndex(), 0);
  // Moves F1 off V3, whose module is not chosen here, so that OK can store the row. `row` refers
  // into the table and shows the stored bytes below.
  Choose(d->ComboF1, 1);
  d->OkButton->click();
  EXPECT_EQ(row[kAnalogColFlags] >> 5, 0);
  EXPECT_EQ(row[kAnalogColOperator], 0);
  EXPECT_EQ(row[kAnalogColInputs], 130);
}

class AnalogRunTest : public AnalogDialogTest {
 protected:
  // The base fixture comes first because it builds the program changed here. Block 3 compares V2,
  // with two decimals, against -25 with one decimal, which reads as -2.5. The run state is
  // prepared last, from the finished rows.
  void SetUp() override {
    AnalogDialogTest::SetUp();
    ctx.program.ScalingTable[1][kScalingColDecimals] = 2;
    auto& row = ctx.program.AnalogTable[2];
    row[kAnalogColFlags] = static_cast<uint8_t>(kFlagUsed | (1 << 5));
    row[kAnalogColInputs] = AnalogInputsByte(1, kAnalogVref);
    row[kAnalogColSign] = 45;
    row[kAnalogColRefLow] = 25;
    PrepareRunState(ctx.program, ctx.Run);
    ctx.RunMode = true;
  }
};

TEST_F(AnalogRunTest, LiveValuesOutputAndUpdate) {
  auto d = Open(2);
  EXPECT_FALSE(d->StatusFrame->isHidden());
  EXPECT_FALSE(d->OkButton->isEnabled());
  EXPECT_EQ(d->OkButton->text(), QStringLiteral("&Update"));
  EXPECT_FALSE(d->Combo1->isEnabled()) << "no other block during a run";
  EXPECT_FALSE(d->CommentBox->isVisible());
  ctx.Run.AnalogInputs[1] = 500;
  ctx.Run.Image[kSigA + 2] = 1;
  // Values written to the run state are not on the form until this call.
  d->RefreshFromRun();
  // 500 with V2's two decimals; the reference on the next line is 25 with one decimal and its
  // sign.
  EXPECT_EQ(d->Label3[0]->text(), QStringLiteral("005.00"));
  EXPECT_EQ(d->Label3[1]->text(), QStringLiteral("Vref = -0002.5"));
  EXPECT_EQ(d->Label4->text(), QStringLiteral("Output: Active"));
  EXPECT_EQ(d->lblHysteresis->text(), QStringLiteral("0.05"));
  ctx.Run.Image[kSigA + 2] = 0;
  d->RefreshFromRun();
  EXPECT_EQ(d->Label4->text(), QStringLiteral("Output: Not Active"));

  // Index 2 is V2, the channel F1 holds. The button goes off, and so does the reference box, since
  // F2 is no longer the reference.
  Choose(d->ComboF2, 2);  // V2 against V2
  EXPECT_FALSE(d->OkButton->isEnabled());
  EXPECT_TRUE(d->Text1->isEnabled() == false);
  Choose(d->ComboF2, 1);  // V1, scaled alike apart from the point: asked
  EXPECT_TRUE(d->OkButton->isEnabled());
  prompts.QueueAnswer(PromptAnswer::Yes);
  d->OkButton->click();
  // Update stores and leaves the dialog open, unlike OK in edit mode.
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(ctx.program.AnalogTable[2][kAnalogColInputs], AnalogInputsByte(1, 0));
  EXPECT_TRUE(ctx.program.AnalogTable[2][kAnalogColFlags] & kFlagUsed) << "the run's used flag stays";
  // V1 has no decimals and its input was not set in this test, so it reads as five zeros.
  EXPECT_EQ(d->Label3[1]->text(), QStringLiteral("00000")) << "the current values follow the stored block";
}

TEST_F(AnalogRunTest, SameChannelMayRunAndModulesAreStillChecked) {
  auto d = Open(2);
  Choose(d->ComboF1, 3);  // "V4  Ext.A": Ext A not chosen
  EXPECT_TRUE(d->OkButton->isEnabled());
  // With Yes to the scaling question the missing module is the remaining reason to refuse, and the
  // stored row must stay as it was.
  prompts.QueueAnswer(PromptAnswer::Yes);  // the scaling question
  d->OkButton->click();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("Extension module A is not selected. Hence its features cannot be used."));
  EXPECT_EQ(ctx.program.AnalogTable[2][kAnalogColInputs], AnalogInputsByte(1, kAnalogVref));
}

TEST_F(AnalogRunTest, LockedBlockKeepsEveryValueIncludingTheDecimalPoint) {
  // Adds the lock bit and keeps the used flag and the decimal position already in the byte.
  ctx.program.AnalogTable[2][kAnalogColFlags] |= kFlagLocked;
  auto d = Open(2);
  // The casts give the braced list one element type, which the loop needs to deduce it.
  for (QWidget* w : {static_cast<QWidget*>(d->ComboF1), static_cast<QWidget*>(d->ComboOp),
                     static_cast<QWidget*>(d->ComboF2), static_cast<QWidget*>(d->Text1),
                     static_cast<QWidget*>(d->cboDecimalPos), static_cast<QWidget*>(d->UpDown1),
                     static_cast<QWidget*>(d->LockedNo)})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

  // The run is still on, so the enabled controls of this block show that the lock, and not run
  // mode, disabled the others.
  ctx.program.AnalogTable[1][kAnalogColFlags] = kFlagUsed;  // not locked
  auto open = Open(1);
  for (QWidget* w : {static_cast<QWidget*>(open->ComboF1), static_cast<QWidget*>(open->Text1),
                     static_cast<QWidget*>(open->cboDecimalPos)})
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

// --- from the main window

class AnalogFromMainWindowTest : public ::testing::Test {
 protected:
  // The program is put into the context of a window that is already open; ApplyModelSelection then
  // makes the window follow the new model.
  void SetUp() override {
    w = test::OpenRealMainWindow(ctx, dir);
    QApplication::processEvents();
    ProgramBuilder b;
    b.line(0).contact(A(5)).coil(Q(1));
    ctx.program = b.build();
    ctx.program.DeviceModelIndex = 6;
    w->ApplyModelSelection();
  }
  void TearDown() override { test::CloseRealMainWindow(w); }

  QTemporaryDir dir;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  // Declared last and so destroyed first, while the context and folder it was opened with still
  // exist.
  std::unique_ptr<frmMain> w;
};

TEST_F(AnalogFromMainWindowTest, PropertiesOpenTheModalDialogWhoseStoreIsOneUndoStep) {
  BlockDialogHost* host = FindBlockDialogHost(w.get());
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(host->HasDialog(BlockDialog::Analog));
  // A failed ASSERT inside the lambda leaves just the lambda, so this flag tells the test whether
  // the dialog was really reached.
  bool seen = false;
  // Queued before the dialog opens, because OpenBlockDialog does not return while the modal dialog
  // is up; the timer fires inside the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<analog_form*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    seen = true;
    EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("A5"));
    EXPECT_TRUE(d->UsedInProgram->isChecked());
    Choose(d->ComboOp, 4);
    d->OkButton->click();
  });
  // Block index 4 is A5, the contact placed in SetUp.
  w->services().OpenBlockDialog(static_cast<int>(BlockDialog::Analog), 4);
  ASSERT_TRUE(seen);
  EXPECT_EQ(ctx.program.AnalogTable[4][kAnalogColOperator], 4);
  EXPECT_TRUE(ctx.program.ProgramModified);
  // A single undo has to bring the operator back from 4 to 0.
  w->RunCommand(CommandId::mnuEditUndo);
  EXPECT_EQ(ctx.program.AnalogTable[4][kAnalogColOperator], 0) << "one step undoes the store";
}

TEST_F(AnalogDialogTest, Screenshots) {
  // Without a target folder the pictures would have nowhere to go, so the test counts as skipped
  // and not as failed.
  if (test::ShotDir().isEmpty()) GTEST_SKIP() << "MIRVANE_SHOT_DIR not set";
  ctx.program.ScalingTable[1][kScalingColDecimals] = 2;
  auto& row = ctx.program.AnalogTable[2];
  row[kAnalogColFlags] = static_cast<uint8_t>(kFlagUsed | (2 << 5));
  row[kAnalogColInputs] = AnalogInputsByte(1, kAnalogVref);
  // 4 * 256 + 210 is 1234, shown with two decimals.
  row[kAnalogColRefHigh] = 4;
  row[kAnalogColRefLow] = 210;
  ctx.program.Comment(ElementKind::A, 2) = QStringLiteral("Tank level high");
  for (int lang : {0, 900}) {
    ctx.settings.LanguageOffset = lang;
    const QString suffix = lang == 0 ? QStringLiteral("en") : QStringLiteral("pt");
    for (bool run : {false, true}) {
      ctx.RunMode = run;
      // Prepared anew for each picture, with the input value set afterwards so that the form shows
      // 512.
      PrepareRunState(ctx.program, ctx.Run);
      ctx.Run.AnalogInputs[1] = 512;
      auto d = Open(2);
      d->RefreshFromRun();
      QApplication::processEvents();
      test::Shot(*d, QStringLiteral("analog_") + (run ? QStringLiteral("run_") : QStringLiteral("edit_")) + suffix);
      // Takes an extra picture with F2 on V3, where the reference controls are hidden.
      if (!run) {
        Choose(d->ComboF2, 3);
        QApplication::processEvents();
        test::Shot(*d, QStringLiteral("analog_edit_channel_") + suffix);
      }
    }
  }
}

}  // namespace
}  // namespace mirvane
