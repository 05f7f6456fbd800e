/*
 * Drives three windows directly, without the main window: the device model chooser, the start-up
 * splash and the about box. The model tests share a fixture whose context outlives each dialog, so
 * what one opening stores is what the next one starts from. Each test clicks or types into the
 * real widgets, then checks the program's data, the dialog's result and the recorded prompts.
 * Steps that depend on a timer use a short time or call the tick directly.
 */
#include "shell/ui/config_form.h"
#include "shell/ui/opening_form.h"

#include "model/Language.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"
#include "support/WindowLanguages.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

class ModelDialogTest : public ::testing::Test {
 protected:
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  int stored = 0;
  // Tests fill ctx before calling this, because the dialog takes its starting row and ticks from
  // it. It is shown without exec, so the caller keeps control and can click.
  std::unique_ptr<config_form> Open() {
    auto d = std::make_unique<config_form>(ctx);
    d->afterStore = [this] { ++stored; };
    d->show();
    return d;
  }
};

TEST_F(ModelDialogTest, NewProgramShowsRowFourAndOkSetsModel13) {
  auto d = Open();
  // CurrentRow counts from 1 while the table's items count from 0: row 4 is the last of four, item
  // row 3.
  EXPECT_EQ(d->CurrentRow(), 4);
  EXPECT_EQ(d->gd1()->rowCount(), 4);
  EXPECT_EQ(d->gd1()->verticalHeaderItem(0)->text(), "TervaleM1");
  EXPECT_EQ(d->gd1()->item(1, 1)->text(), "12-24 V DC");
  EXPECT_EQ(d->gd1()->horizontalHeaderItem(4)->text(), "Prog Lines");
  d->Check1(1)->setChecked(true);
  d->Command1()->click();
  // The stored index is not the row number: row 4 stores 13, and in the tests below row 1 stores 8
  // and index 9 shows row 2.
  EXPECT_EQ(ctx.program.DeviceModelIndex, 13);
  EXPECT_EQ(ctx.program.ExtModuleSelected, (std::array<int, 3>{0, 1, 0}));
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ModelDialogTest, EveryHeadingAndTextFitsItsColumnInEveryLanguage) {
  for (int lang : {kLanguageEnglish, kLanguagePortuguese, kLanguagePolish, kLanguageSpanish}) {
    SCOPED_TRACE(lang);
    ctx.settings.LanguageOffset = lang;
    auto d = Open();
    QApplication::processEvents();
    const QTableWidget* grid = d->gd1();
    EXPECT_EQ(test::CutTableTexts(*grid).join(u'\n').toStdString(), "");
    // Still the grid's width: no column hidden off its right edge.
    int total = grid->verticalHeader()->width();
    for (int c = 0; c < grid->columnCount(); ++c) total += grid->columnWidth(c);
    // The row header's width stands on both sides, so this holds only when the columns exactly
    // fill the viewport.
    EXPECT_EQ(total, grid->viewport()->width() + grid->verticalHeader()->width());
    test::Shot(*d, QStringLiteral("config_form_%1").arg(lang));
  }
}

TEST_F(ModelDialogTest, CurrentModelsRowAndModulesAreShown) {
  ctx.program.DeviceModelIndex = 9;
  ctx.program.ExtModuleSelected = {1, 0, 1};
  auto d = Open();
  EXPECT_EQ(d->CurrentRow(), 2);
  EXPECT_TRUE(d->Check1(0)->isChecked());
  EXPECT_FALSE(d->Check1(1)->isChecked());
  EXPECT_TRUE(d->Check1(2)->isChecked());
}

TEST_F(ModelDialogTest, OldProgramWithTimeSwitchesAsksAndNoKeepsTheDialogOpen) {
  ctx.program.TimeSwitchTable[0] = {kFlagUsed, 2, 1, 7, 30, 7, 30};
  ctx.program.TimeSwitchTable[2] = {kFlagUsed, 2, 1, 7, 30, 7, 30};
  const auto before = ctx.program.TimeSwitchTable;
  auto d = Open();
  d->Check1(0)->setChecked(true);
  // Both answers are queued before the click, in the order the prompts come: the first is
  // acknowledged, the second refused.
  prompts.QueueAnswer(PromptAnswer::Ok);
  prompts.QueueAnswer(PromptAnswer::No);
  d->Command1()->click();
  ASSERT_EQ(prompts.shown().size(), 2u);
  // Table entries 0 and 2 are in use, and the prompt numbers them from 1.
  EXPECT_TRUE(prompts.shown()[0].text.contains("(1 ,3)"));
  EXPECT_TRUE(prompts.shown()[1].text.contains("(TervaleM4)"));
  EXPECT_EQ(ctx.program.DeviceModelIndex, 0);
  EXPECT_EQ(ctx.program.ExtModuleSelected, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(ctx.program.TimeSwitchTable, before);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(stored, 0);
}

TEST_F(ModelDialogTest, EscapeRunsOkAndCancelChangesNothing) {
  auto d = Open();
  d->SetCurrentRow(1);
  // QDialog's own Escape would reject; here it stores row 1 as model 8 and accepts.
  QTest::keyClick(d.get(), Qt::Key_Escape);
  EXPECT_EQ(ctx.program.DeviceModelIndex, 8);
  EXPECT_EQ(d->result(), QDialog::Accepted);

  auto e = Open();
  e->SetCurrentRow(3);
  e->Command2()->click();
  EXPECT_EQ(ctx.program.DeviceModelIndex, 8);
  EXPECT_EQ(e->result(), QDialog::Rejected);
}

TEST(Splash, TimerClickAndKeyCloseItAndRestoreTheCursor) {
  QWidget main;
  {
    opening_form splash(0, &main, 30);
    EXPECT_FALSE(splash.SplashTimer()->isActive());  // its time runs from when it is shown
    EXPECT_EQ(main.cursor().shape(), Qt::WaitCursor);
    EXPECT_TRUE(splash.lblVersion()->text().startsWith("Version "));
    // Should the splash's own timer fail, this ends exec with Rejected, so the test fails instead
    // of hanging.
    QTimer::singleShot(5000, &splash, [&] { splash.reject(); });  // guard
    EXPECT_EQ(splash.exec(), QDialog::Accepted);
    EXPECT_NE(main.cursor().shape(), Qt::WaitCursor);
  }
  {
    // With so long a time, only the click can be what closes it.
    opening_form splash(0, &main, 60000);
    splash.show();
    QTest::mouseClick(splash.Picture1(), Qt::LeftButton);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.SplashTimer()->isActive());
  }
  {
    opening_form splash(0, &main, 60000);
    splash.show();
    QTest::keyClick(splash.Picture1(), Qt::Key_A);
    EXPECT_FALSE(splash.isVisible());
  }
}

TEST(About, EscapeClosesAndShiftRightClickShowsRisingCredits) {
  about_form about(0);
  about.show();
  EXPECT_EQ(about.windowTitle(), "About");
  EXPECT_TRUE(about.lblEsterEgg()->isHidden());
  // Shift must be the only modifier held: Ctrl along with it shows nothing.
  about.ToggleCredits(true, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(about.lblEsterEgg()->isHidden());
  about.ToggleCredits(true, Qt::RightButton, Qt::ShiftModifier);
  EXPECT_FALSE(about.lblEsterEgg()->isHidden());
  EXPECT_TRUE(about.tmrEsterEgg()->isActive());
  const int top = about.lblEsterEgg()->y();
  EXPECT_EQ(top, about.Picture1()->height());
  about.tmrEsterEgg_Timer();
  EXPECT_EQ(about.lblEsterEgg()->y(), top - 1);
  // Wraps to the bottom once its lower edge has risen to 2 pixels.
  about.lblEsterEgg()->move(about.lblEsterEgg()->x(), 2 - about.lblEsterEgg()->height());
  // With a label 100 high, y is -98 and its lower edge is at 2, so this tick jumps to the
  // picture's height instead of going to -99.
  about.tmrEsterEgg_Timer();
  EXPECT_EQ(about.lblEsterEgg()->y(), about.Picture1()->height());
  about.ToggleCredits(false, Qt::RightButton, Qt::ShiftModifier);
  EXPECT_TRUE(about.lblEsterEgg()->isHidden());
  EXPECT_FALSE(about.tmrEsterEgg()->isActive());

  QTest::keyClick(&about, Qt::Key_Escape);
  EXPECT_FALSE(about.isVisible());
}

}  // namespace
}  // namespace mirvane
