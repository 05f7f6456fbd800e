// The analog input scaling dialog on its own and from Analog > Analog Scaling Configuration.

#include "blocks/AnalogScalingEdit.h"
#include "blocks/ui/UpDownButtons.h"
#include "blocks/ui/frmAnalogScaling.h"
#include "shell/AppContext.h"
#include "shell/ui/frmMain.h"
#include "support/CommandPrinters.h"
#include "support/RealMainWindow.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "form_input.h"

namespace mirvane {
namespace {

using namespace mirvane::test;

// The sign byte of Max followed by its five decimal digits, highest first. Column 0 of the row
// holds the decimals and is left out, so it needs its own check.
std::array<uint8_t, 6> MaxBytes(const ScalingRows& t, int ch) {
  const auto& r = t[static_cast<size_t>(ch)];
  return {r[1], r[2], r[3], r[4], r[5], r[6]};
}
std::array<uint8_t, 6> MinBytes(const ScalingRows& t, int ch) {
  const auto& r = t[static_cast<size_t>(ch)];
  return {r[7], r[8], r[9], r[10], r[11], r[12]};
}

bool IsRed(QLineEdit* box) { return box->palette().color(QPalette::Text) == QColor(Qt::red); }

// Opens the dialog directly on a program whose channels hold the default scaling and whose three
// extension modules are chosen, so opening changes nothing unless a test sets up a reason for it.
class ScalingDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.program.DeviceModelIndex = 6;
    for (int ch = 0; ch < kScalingChannels; ++ch) ResetScalingChannel(ctx.program.ScalingTable, ch);
    ctx.program.ExtModuleSelected = {1, 1, 1};
  }
  std::unique_ptr<frmAnalogScaling> Open() {
    auto d = std::make_unique<frmAnalogScaling>(BlockDialogContextOf(ctx));
    // The hook is assigned before show() because opening may already record a step: the test with
    // an unchosen module finds one counted right after Open().
    d->recordUndoStep = [this] { ++undoSteps; };
    d->show();
    return d;
  }

  // Declared ahead of ctx, so the scripted answers are in place before the context is built and
  // are removed after it is destroyed.
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  int undoSteps = 0;
};

TEST_F(ScalingDialogTest, RowsShowTheTableAndOkStoresSignAndDigits) {
  StoreScalingChannel(ctx.program.ScalingTable, 3, 2, QStringLiteral("-1000"), QStringLiteral("7"));
  auto d = Open();
  EXPECT_EQ(d->txtMax[0]->text(), QStringLiteral("1000"));
  EXPECT_EQ(d->txtMin[0]->text(), QStringLiteral("0"));
  EXPECT_EQ(d->txtMax[3]->text(), QStringLiteral("-1000"));
  EXPECT_EQ(d->txtMin[3]->text(), QStringLiteral("7"));
  EXPECT_EQ(d->cboDecimalPoint[3]->currentIndex(), 2);
  // The label takes the sign from the box and pads the digits to five: -1000 with two decimals is
  // 01000, shown as -010.00.
  EXPECT_EQ(d->lblMax[3]->text(), QStringLiteral("-010.00"));
  EXPECT_EQ(d->Label3[2]->text(), QStringLiteral("V3  Ext.A"));
  EXPECT_EQ(d->Label3[6]->text(), QStringLiteral("V7 Ext.C"));

  Type(d->txtMax[0], QStringLiteral("-32768"));
  Type(d->txtMin[0], QStringLiteral("32767"));  // Min above Max is allowed
  // Leading zeros are accepted while typing and vanish in the store, because the number is written
  // again as five digits: "007" becomes 0 0 0 0 7.
  Type(d->txtMax[1], QStringLiteral("007"));
  Type(d->txtMin[1], QStringLiteral("-0"));
  Choose(d->cboDecimalPoint[1], 4);
  d->btnOk->click();
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(u'|').toStdString();
  EXPECT_FALSE(d->isVisible());
  const ScalingRows& t = ctx.program.ScalingTable;
  EXPECT_EQ(MaxBytes(t, 0), (std::array<uint8_t, 6>{45, 3, 2, 7, 6, 8}));
  EXPECT_EQ(MinBytes(t, 0), (std::array<uint8_t, 6>{0, 3, 2, 7, 6, 7}));
  EXPECT_EQ(MaxBytes(t, 1), (std::array<uint8_t, 6>{0, 0, 0, 0, 0, 7}));
  EXPECT_EQ(MinBytes(t, 1), (std::array<uint8_t, 6>{0, 0, 0, 0, 0, 0})) << "-0 is stored without a sign";
  EXPECT_EQ(t[1][kScalingColDecimals], 4);
  EXPECT_EQ(MaxBytes(t, 3), (std::array<uint8_t, 6>{45, 0, 1, 0, 0, 0})) << "untouched rows stay";
  EXPECT_TRUE(ctx.program.ProgramModified);
  // Rows 0 and 1 both changed, yet one OK records one undo step for the whole table.
  EXPECT_EQ(undoSteps, 1);
}

TEST_F(ScalingDialogTest, LabelsShowTheDecimalPoint) {
  auto d = Open();
  Choose(d->cboDecimalPoint[0], 3);
  // The default Max of 1000 becomes 01000 and the point goes three places from the right. Choosing
  // another decimal position redraws the label without touching the text in the box.
  EXPECT_EQ(d->lblMax[0]->text(), QStringLiteral("01.000"));
  Choose(d->cboDecimalPoint[0], 2);
  EXPECT_EQ(d->lblMin[0]->text(), QStringLiteral("000.00"));
  Type(d->txtMin[0], QStringLiteral("-5"));
  EXPECT_EQ(d->lblMin[0]->text(), QStringLiteral("-000.05"));
  Type(d->txtMin[0], QStringLiteral("1-"));
  EXPECT_EQ(d->lblMin[0]->text(), QString()) << "not a number";
  Choose(d->cboDecimalPoint[1], 0);
  Type(d->txtMax[1], QStringLiteral("0042"));
  // With zero decimals there is no padding to five digits, unlike the labels with a point.
  EXPECT_EQ(d->lblMax[1]->text(), QStringLiteral("42")) << "a Max being typed drops its zeros";
  Type(d->txtMax[1], QStringLiteral("40000"));
  EXPECT_EQ(d->lblMax[1]->text(), QStringLiteral("40000")) << "what is typed, not yet clamped";
  Type(d->txtMax[1], QStringLiteral("42"));
  // The arrow changes the number in the box, and the label has to follow it just as it follows
  // typed text.
  d->UpDown1[1]->up()->click();
  EXPECT_EQ(d->txtMax[1]->text(), QStringLiteral("43"));
  EXPECT_EQ(d->lblMax[1]->text(), QStringLiteral("43"));
}

TEST_F(ScalingDialogTest, OutOfRangeAndMisplacedMinusAreRefused) {
  auto d = Open();
  Type(d->txtMax[2], QStringLiteral("40000"));
  d->btnOk->click();  // Enter without leaving the box
  // OK checks the range itself, since clamping happens on leaving the box and that has not
  // happened yet. The refusal marks the offending box red and keeps the dialog open with the typed
  // text in place.
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Please give correct Input [between -32768 to 32767]."));
  EXPECT_EQ(prompts.shown()[0].title, QStringLiteral("Wrong Input"));
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
  EXPECT_TRUE(IsRed(d->txtMax[2]));
  EXPECT_FALSE(IsRed(d->txtMax[1]));
  EXPECT_TRUE(d->isVisible());
  // Leaving clamps 40000 to 32767 and takes the red away, as the box now holds a value that OK
  // would accept.
  Leave(d->txtMax[2]);
  EXPECT_EQ(d->txtMax[2]->text(), QStringLiteral("32767"));
  EXPECT_FALSE(IsRed(d->txtMax[2]));

  // A misplaced minus is not a number to clamp, so leaving keeps the text for the user to correct.
  // OK then refuses it with a message of its own, separate from the range message.
  Type(d->txtMax[4], QStringLiteral("12-3"));
  Leave(d->txtMax[4]);
  EXPECT_EQ(d->txtMax[4]->text(), QStringLiteral("12-3"));
  d->btnOk->click();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("Please Enter Valid Max. Value"));
  EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Information);
  // The Max box has to be valid again first, otherwise its message would come up and the Min check
  // on channel index 6 would not be the last prompt.
  Type(d->txtMax[4], QStringLiteral("123"));
  Type(d->txtMin[6], QStringLiteral("--1"));
  d->btnOk->click();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("Please Enter Valid Min. Value"));
  EXPECT_TRUE(d->isVisible());
  // After three refused OKs the program is still untouched: the checks run before anything is
  // stored or an undo step is recorded.
  EXPECT_FALSE(ctx.program.ProgramModified);
  EXPECT_EQ(undoSteps, 0);
  // An empty box left alone is 0.
  Type(d->txtMin[6], QString());
  QTest::keyClick(d->txtMin[6], Qt::Key_Backspace);
  Leave(d->txtMin[6]);
  EXPECT_EQ(d->txtMin[6]->text(), QStringLiteral("0"));
}

TEST_F(ScalingDialogTest, ModuleNotChosenResetsItsChannelsAndDisablesItsTab) {
  // The second extension module is missing. Its channels are indexes 4 and 5 and its tab is index
  // 2, because tab 0 is the base unit.
  ctx.program.ExtModuleSelected = {1, 0, 1};
  for (int ch : {2, 4, 5}) StoreScalingChannel(ctx.program.ScalingTable, ch, 3, QStringLiteral("-9"), QStringLiteral("9"));
  auto d = Open();
  ScalingRows fresh{};
  // The expected row comes from the same reset function, and one row serves for both channels
  // because the default does not depend on the channel.
  ResetScalingChannel(fresh, 4);
  EXPECT_EQ(ctx.program.ScalingTable[4], fresh[4]);
  EXPECT_EQ(ctx.program.ScalingTable[5], fresh[4]);
  EXPECT_EQ(ctx.program.ScalingTable[2][kScalingColDecimals], 3) << "Ext A is chosen";
  EXPECT_TRUE(ctx.program.ProgramModified) << "the reset is a change of the program";
  EXPECT_EQ(undoSteps, 1);
  EXPECT_TRUE(d->tabModule->isTabEnabled(1));
  EXPECT_FALSE(d->tabModule->isTabEnabled(2));
  EXPECT_TRUE(d->tabModule->isTabEnabled(3));
  EXPECT_EQ(d->tabModule->currentIndex(), 0);
  EXPECT_FALSE(d->panels[0]->isHidden());
  EXPECT_EQ(d->txtMax[4]->text(), QStringLiteral("1000"));
  // Panels are numbered like the tabs, so choosing tab 3 hides panel 0 and shows panel 3.
  d->tabModule->setCurrentIndex(3);
  EXPECT_TRUE(d->panels[0]->isHidden());
  EXPECT_FALSE(d->panels[3]->isHidden());

  // The store of the same opening is part of the same undo step.
  Type(d->txtMax[2], QStringLiteral("500"));
  d->btnOk->click();
  EXPECT_EQ(MaxBytes(ctx.program.ScalingTable, 2), (std::array<uint8_t, 6>{0, 0, 0, 5, 0, 0}));
  EXPECT_EQ(undoSteps, 1);

  // Cancel keeps a reset; a second opening has nothing left to reset or store.
  ctx.program.ProgramModified = false;
  // Each dialog made by Open() counts into the same undoSteps, so a step recorded by either of the
  // two later openings would push the count past 1.
  auto again = Open();
  again->Command2->click();
  auto third = Open();
  third->btnOk->click();
  EXPECT_FALSE(ctx.program.ProgramModified) << "OK without a change changes nothing";
  EXPECT_EQ(undoSteps, 1);
}

TEST_F(ScalingDialogTest, DamagedBoundIsReportedAndNotShown) {
  // The first digit after the sign turns 01000 into 91000, which no 16-bit bound can hold. The box
  // stays empty instead of showing a number the table cannot mean, and the other channels still
  // load.
  ctx.program.ScalingTable[7][kScalingColMaxSign + 1] = 9;  // Max 91000
  auto d = Open();
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_TRUE(d->txtMax[7]->text().isEmpty());
  EXPECT_EQ(d->txtMax[6]->text(), QStringLiteral("1000"));
}

// Runs the dialog through the real main window, to cover what opening it directly leaves out: the
// menu item, the modal loop and the undo command.
class ScalingFromMainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = test::OpenRealMainWindow(ctx, dir);
    QApplication::processEvents();
    ctx.program.DeviceModelIndex = 6;
    ctx.program.ExtModuleSelected = {1, 1, 1};
    // Called once the model and the modules are both set, so that the window takes up the new
    // selection; the test then expects the scaling menu item to be enabled.
    w->ApplyModelSelection();
  }
  void TearDown() override { test::CloseRealMainWindow(w); }

  // Members are destroyed in reverse order: the window goes first, then the context, the prompts
  // and at last the temporary directory it was opened with.
  QTemporaryDir dir;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  std::unique_ptr<frmMain> w;
};

TEST_F(ScalingFromMainWindowTest, MenuOpensTheModalDialogAndUndoTakesTheStoreBack) {
  const ScalingRows before = ctx.program.ScalingTable;
  QAction* item = w->action(CommandId::mnuAnalogScalingConfig);
  ASSERT_TRUE(item->isEnabled());
  bool seen = false;
  // Queued before the menu item is triggered, because trigger() does not return until the modal
  // dialog closes. The timer fires inside the dialog's own event loop, where the dialog is the
  // active modal widget.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<frmAnalogScaling*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    seen = true;
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Analog Scaling Configuration"));
    Type(d->txtMax[5], QStringLiteral("250"));
    d->btnOk->click();
  });
  item->trigger();
  // A failed assertion inside the lambda leaves just the lambda, so this flag is what stops the
  // test when the dialog was not found.
  ASSERT_TRUE(seen);
  EXPECT_EQ(MaxBytes(ctx.program.ScalingTable, 5), (std::array<uint8_t, 6>{0, 0, 0, 2, 5, 0}));
  EXPECT_TRUE(ctx.program.ProgramModified);
  ASSERT_TRUE(w->action(CommandId::mnuEditUndo)->isEnabled());
  w->RunCommand(CommandId::mnuEditUndo);
  // Undo is compared against the copy taken before the dialog opened, so a stray change in another
  // channel would show up too.
  EXPECT_EQ(ctx.program.ScalingTable, before);
}

TEST_F(ScalingDialogTest, Screenshots) {
  if (test::ShotDir().isEmpty()) GTEST_SKIP() << "MIRVANE_SHOT_DIR not set";
  ctx.program.ExtModuleSelected = {1, 0, 1};
  StoreScalingChannel(ctx.program.ScalingTable, 1, 2, QStringLiteral("-1250"), QStringLiteral("-5"));
  for (int lang : {0, 900}) {
    ctx.settings.LanguageOffset = lang;
    auto d = Open();
    // The refused OK keeps the dialog open with a red box for the picture. It also stores nothing,
    // so the second language starts from the same table.
    Type(d->txtMax[0], QStringLiteral("40000"));
    d->btnOk->click();
    QApplication::processEvents();
    const QString suffix = lang == 0 ? QStringLiteral("en") : QStringLiteral("pt");
    test::Shot(*d, QStringLiteral("scaling_base_") + suffix);
    d->tabModule->setCurrentIndex(1);
    QApplication::processEvents();
    test::Shot(*d, QStringLiteral("scaling_exta_") + suffix);
  }
}

}  // namespace
}  // namespace mirvane
