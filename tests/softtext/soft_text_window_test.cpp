// The soft text editor window and the embedded-data dialog as a user drives them.

#include "softtext/ui/dlgSoftMsgEmbeddedData.h"
#include "softtext/ui/run_text_form.h"
#include "softtext/ui/VirtualKeyboard.h"

#include "shell/AppContext.h"
#include "shell/ui/WindowContexts.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

// The window is declared last and is therefore destroyed first, while the context and prompts it
// was given still exist.
struct EditorFixture {
  AppContext ctx;
  test::ScriptedPrompts prompts;
  int undoSteps = 0;
  std::unique_ptr<run_text_form> w;

  // Opens the window on a message counted from 0. Tests fill the table before calling it, so that
  // the editor shows their bytes.
  void Open(int message) {
    w = std::make_unique<run_text_form>(SoftTextContextOf(ctx), prompts, message);
    // Stands in for the undo recording and counts its calls. It also sets ProgramModified, so in
    // these tests that flag can come from here as well as from storing.
    w->recordUndoStep = [this] {
      ++undoSteps;
      ctx.program.ProgramModified = true;
    };
    w->show();
    QCoreApplication::processEvents();
  }
};

void Put(ProgramData& p, int m, int at, std::initializer_list<int> bytes) {
  for (int b : bytes) p.SoftTextTable[m][at++] = static_cast<uint8_t>(b);
}

TEST(SoftTextWindow, OkWithoutEditsLeavesTheProgramUnmodified) {
  EditorFixture f;
  // The letters H and i fill cells 0 and 1, and the timer item starts at cell 2. Timer 3 has mode
  // 0 here, so its caption is SP and not SP OFF.
  Put(f.ctx.program, 2, 0, {72, 105, 96, 1, 3, 0, 32});
  f.Open(2);
  EXPECT_EQ(f.w->windowTitle(), QStringLiteral("Soft Text Message 3"));
  EXPECT_TRUE(f.w->overlay(0)->isVisible());
  EXPECT_EQ(f.w->overlay(0)->text(), QStringLiteral("T  03 :- SP"));
  f.w->okButton()->click();
  EXPECT_FALSE(f.ctx.program.ProgramModified);
  EXPECT_EQ(f.undoSteps, 0);
  EXPECT_EQ(f.w->result(), QDialog::Accepted);
}

TEST(SoftTextWindow, ClearAllWithCancelOrOk) {
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    EditorFixture f;
    Put(f.ctx.program, 0, 0, {65, 66, 96, 2, 4, 0, 32});
    // Copied before the window opens, so that the Cancel case has the bytes to compare with.
    const auto before = f.ctx.program.SoftTextTable[0];
    f.Open(0);
    EXPECT_TRUE(f.w->clearAllButton()->isEnabled());
    f.w->clearAllButton()->click();
    EXPECT_FALSE(f.w->clearAllButton()->isEnabled());
    EXPECT_FALSE(f.w->overlay(0)->isVisible());
    (ok ? f.w->okButton() : f.w->cancelButton())->click();
    if (ok) {
      for (uint8_t b : f.ctx.program.SoftTextTable[0]) EXPECT_EQ(b, 32);
      EXPECT_EQ(f.undoSteps, 1);
      EXPECT_TRUE(f.ctx.program.ProgramModified);
    } else {
      // Compares the seven bytes written by Put. The zeros behind them are left out.
      for (int i = 0; i < 7; ++i) EXPECT_EQ(f.ctx.program.SoftTextTable[0][i], before[i]);
      EXPECT_EQ(f.undoSteps, 0);
      EXPECT_FALSE(f.ctx.program.ProgramModified);
    }
  }
}

TEST(SoftTextWindow, TypedKeysAndTheOnScreenKeyboard) {
  EditorFixture f;
  f.Open(0);
  // The grave accent at the end is refused as in the editor itself, so cell 5 stays blank and
  // Return leads to cell 12.
  QTest::keyClicks(f.w->display(), QStringLiteral("Hello`"));
  QTest::keyClick(f.w->display(), Qt::Key_Return);
  EXPECT_EQ(f.w->cell(0)->text(), QStringLiteral("H"));
  EXPECT_EQ(f.w->cell(4)->text(), QStringLiteral("o"));
  EXPECT_TRUE(f.w->cell(5)->text().trimmed().isEmpty());
  EXPECT_EQ(f.w->editor().CursorIndex(), 12);

  // Kept because hiding the keyboard must bring back exactly this size, not just a smaller window.
  const QSize small = f.w->size();
  f.w->keyboardToggle()->click();
  EXPECT_GT(f.w->height(), small.height() + 100);
  EXPECT_TRUE(f.w->keyboard()->isVisible());
  EXPECT_GE(f.w->height(), f.w->keyboard()->geometry().bottom());
  // Shift holds for one key: Q comes out as a capital, and the later q is small without another
  // click on Shift.
  f.w->keyboard()->Key(QStringLiteral("Shift"))->click();
  f.w->keyboard()->Key(QStringLiteral("Q"))->click();
  f.w->keyboard()->Key(QStringLiteral("7"))->click();
  // After Q and 7 the cursor is on cell 14. Erase takes it back to 13, so the q that follows lands
  // in the cell of the 7.
  f.w->keyboard()->Key(QStringLiteral("Erase"))->click();
  f.w->keyboard()->Key(QStringLiteral("q"))->click();
  EXPECT_EQ(f.w->cell(12)->text(), QStringLiteral("Q"));
  EXPECT_EQ(f.w->cell(13)->text(), QStringLiteral("q"));
  f.w->keyboardToggle()->click();
  EXPECT_EQ(f.w->size(), small);

  f.w->okButton()->click();
  EXPECT_EQ(f.ctx.program.SoftTextTable[0][0], 'H');
  EXPECT_EQ(f.ctx.program.SoftTextTable[0][13], 'q');
  // However many keys were typed, OK records a single undo step for the whole visit.
  EXPECT_EQ(f.undoSteps, 1);
}

TEST(SoftTextWindow, InsertRefusalsAndDeleteThroughTheButtons) {
  EditorFixture f;
  f.Open(0);
  QString code = QStringLiteral("`2121");
  // Replaces the modal dialog with a fixed answer, counter 12 with parameter 1, so the button can
  // be clicked without a second window blocking the test.
  f.w->runEmbeddedDialog = [&code] { return code; };
  // The counter needs seven cells and only six are left from column 6, so the insertion is refused
  // with a warning.
  f.w->editor().MoveCursor(6, 0);
  f.w->insertButton()->click();
  ASSERT_EQ(f.prompts.shown().size(), 1u);
  EXPECT_EQ(f.prompts.shown()[0].text, QStringLiteral("String Length  is more than Characters available"));
  EXPECT_EQ(f.prompts.shown()[0].icon, PromptIcon::Warning);
  f.w->editor().MoveCursor(2, 1);
  f.w->insertButton()->click();
  // The count is still one because an insertion that succeeds shows no prompt.
  EXPECT_EQ(f.prompts.shown().size(), 1u);
  EXPECT_TRUE(f.w->overlay(2)->isVisible());
  EXPECT_EQ(f.w->overlay(2)->text(), QStringLiteral("C  12 :-   PV"));
  // The overlay spans the seven cells of the counter, so it must be wider than six.
  EXPECT_GT(f.w->overlay(2)->width(), 6 * f.w->cell(0)->width());

  // Clicking the overlay selects the item, which is what enables the Delete button.
  QTest::mouseClick(f.w->overlay(2), Qt::LeftButton);
  EXPECT_TRUE(f.w->deleteButton()->isEnabled());
  f.w->deleteButton()->click();
  EXPECT_FALSE(f.w->overlay(2)->isVisible());
  EXPECT_TRUE(f.w->cell(14)->text().isEmpty());
}

TEST(SoftTextWindow, EmbeddedDialogListsAndForgetsItsParameter) {
  AppContext ctx;
  test::ScriptedPrompts prompts;
  ProgramData& p = ctx.program;
  p.Cell(0, 0) = 67;  // C3
  p.Cell(0, 1) = EncodeNumber(2);
  p.Cell(1, 0) = 84;  // T5 in a two-preset mode
  p.Cell(1, 1) = EncodeNumber(4);
  p.TimerTable[4][2] = 5;
  p.DeviceModelIndex = 3;
  p.ExtModuleSelected = {0, 1, 0};
  {
    dlgSoftMsgEmbeddedData d(SoftTextContextOf(ctx), prompts);
    EXPECT_EQ(d.list(EmbeddedKind::Counter)->count(), 1);
    // The list is filled when the dialog is built but stays disabled until its kind is chosen.
    EXPECT_FALSE(d.list(EmbeddedKind::Counter)->isEnabled());
    EXPECT_TRUE(d.list(EmbeddedKind::Analog)->isEnabled());
    EXPECT_EQ(d.list(EmbeddedKind::Analog)->count(), 4);
    EXPECT_EQ(d.list(EmbeddedKind::Analog)->itemText(3), QStringLiteral("V6 EXT B"));
    d.ChooseKind(EmbeddedKind::Counter);
    d.OKButton_Click();
    EXPECT_EQ(prompts.texts().back(), QStringLiteral("Please select the counter number."));
    d.PickNumber(EmbeddedKind::Counter, 0);
    // The dialog is never shown here, so isVisible would be false for every option. isVisibleTo
    // asks whether an option would appear along with the dialog.
    EXPECT_TRUE(d.dataOption(1)->isVisibleTo(&d));
    EXPECT_FALSE(d.dataOption(2)->isVisibleTo(&d));
    d.ClickOption(1);
    d.ChooseKind(EmbeddedKind::Timer);  // the counter's PV must not carry over
    d.PickNumber(EmbeddedKind::Timer, 0);
    EXPECT_EQ(d.dataOption(0)->text(), QStringLiteral("SP ON"));
    EXPECT_EQ(d.dataOption(2)->text(), QStringLiteral("SP OFF"));
    EXPECT_FALSE(d.dataOption(1)->isChecked());
    d.OKButton_Click();
    EXPECT_EQ(prompts.texts().back(), QStringLiteral("Select at least one parameter."));
    EXPECT_EQ(prompts.shown().back().icon, PromptIcon::None);
    d.ClickOption(0);
    d.OKButton_Click();
    // The first option, SP ON, gives parameter 2 and not 0, which belongs to SP OFF. The position
    // of an option is therefore not its parameter.
    EXPECT_EQ(d.result(), QStringLiteral("`1 52"));
    test::Shot(d, QStringLiteral("embedded_data_dialog"));
  }
  {
    // A second dialog starts without the choices of the first: picking the counter alone still
    // brings the prompt for a parameter.
    dlgSoftMsgEmbeddedData d(SoftTextContextOf(ctx), prompts);
    d.ChooseKind(EmbeddedKind::Counter);
    d.PickNumber(EmbeddedKind::Counter, 0);
    d.OKButton_Click();
    EXPECT_EQ(prompts.texts().back(), QStringLiteral("Select at least one parameter."));
    d.ChooseKind(EmbeddedKind::Analog);
    // Entry 2 of the list is V5, so the channel comes from the entry and not from its position. An
    // analog item has no parameter, and OK accepts it without one.
    d.PickNumber(EmbeddedKind::Analog, 2);
    d.OKButton_Click();
    EXPECT_EQ(d.result(), QStringLiteral("`45x"));
  }
}

TEST(SoftTextWindowShots, EditorWithItemsAndKeyboard) {
  // The pictures are for looking at and check nothing, so the test is skipped unless a folder for
  // them is set.
  if (test::ShotDir().isEmpty()) GTEST_SKIP() << "MIRVANE_SHOT_DIR not set";
  EditorFixture f;
  // Mode 5 gives timer 3 two presets, so its label shows the longer SP OFF caption.
  f.ctx.program.TimerTable[2][2] = 5;
  // Each call fills one row of twelve. The first has the text Temp and an analog channel of 8
  // cells, the second a counter of 7 and a timer of 5, and the third a time item followed by On.
  Put(f.ctx.program, 6, 0, {84, 101, 109, 112, 96, 4, 1, 32, 32, 32, 32, 32});
  Put(f.ctx.program, 6, 12, {96, 2, 12, 1, 32, 32, 32, 96, 1, 3, 0, 32});
  Put(f.ctx.program, 6, 24, {96, 7, 32, 1, 32, 32, 79, 110, 32, 32, 32, 32});
  f.Open(6);
  // Selects the counter, the first item of row 1, so that the picture also shows the selected
  // colour.
  QTest::mouseClick(f.w->overlay(2), Qt::LeftButton);
  test::Shot(*f.w, QStringLiteral("soft_text_editor"));
  f.w->keyboardToggle()->click();
  QCoreApplication::processEvents();
  test::Shot(*f.w, QStringLiteral("soft_text_editor_keyboard"));
}

}  // namespace
}  // namespace mirvane
