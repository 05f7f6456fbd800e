// The simulated I/O panel: the pairing and hysteresis of the analog bars
// with inputs 7 and 8, the value texts, the rows by model and modules, the
// device run's read-only rows, Shift+F5, and the reset at unload.

#include "runmode/IoPanelRules.h"
#include "runmode/ui/I_O_form.h"
#include "support/Screenshots.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

// Tests the panel at two levels: the plain pairing and caption rules on their own, and a real form
// whose sliders and checkboxes are moved by code or by simulated clicks. The fixture owns the
// analog values and the two run flags that the form works on, so a test changes a widget and reads
// the outcome from the array, or sets a flag and looks at the rows. The panel pointer starts
// empty, so each fixture test calls Make first.
class IoPanelTest : public ::testing::Test {
 protected:
  // Replaces an earlier panel but leaves the analog array and the flags as they are, so a second
  // call shows what a new form takes over from the stored values.
  void Make(bool analogModel, std::array<int, 3> ext = {0, 0, 0}) {
    panel = std::make_unique<I_O_form>(analog, monitorActive, deviceLinkOpen, 0, nullptr);
    panel->SetModel(analogModel, ext);
  }
  // Declared before the panel and so destroyed after it, which keeps the array alive for as long
  // as the form can write to it.
  std::array<int16_t, 8> analog{};
  bool monitorActive = false;
  bool deviceLinkOpen = false;
  std::unique_ptr<I_O_form> panel;
};

TEST(IoPanelRules, PairsAndTexts) {
  EXPECT_EQ(PairedBar(6), 0);
  EXPECT_EQ(PairedBar(7), 1);
  // Each row of eight inputs has two bars: 22 is place 6 of row 2, giving 2 * 2 + 0 = 4.
  EXPECT_EQ(PairedBar(22), 4);
  EXPECT_EQ(PairedBar(31), 7);
  EXPECT_EQ(PairedBar(5), -1);
  EXPECT_EQ(PairedBar(32), -1);
  for (int b = 0; b < 8; ++b) EXPECT_EQ(PairedBar(PairedInput(b)), b);
  EXPECT_EQ(BarValueText(0, 0), "V1 = 00.00");
  EXPECT_EQ(BarValueText(2, 512), "V3 = 05.12");
  EXPECT_EQ(BarValueText(7, 1000), "V8 = 10.00");
  EXPECT_EQ(InputCaption(0), "I1");
  EXPECT_EQ(InputCaption(31), "L8");
  EXPECT_EQ(LampCaption(5), "U2");
}

TEST_F(IoPanelTest, BarHysteresisOfThePairedInput) {
  Make(true);
  QCheckBox* i7 = panel->input(6);
  struct Step {
    int value;
    bool checked;
  };
  // The order matters: 409 stays checked only because 819 came before it, just as 500 stays
  // unchecked from the start.
  for (const Step s : {Step{500, false}, Step{819, true}, Step{409, true}, Step{408, false}}) {
    panel->bar(0)->setValue(s.value);
    EXPECT_EQ(i7->isChecked(), s.checked) << s.value;
    EXPECT_EQ(analog[0], s.value);
    EXPECT_EQ(panel->bar(0)->value(), s.value);  // the pair settles without moving the bar
  }
  EXPECT_EQ(panel->barLabel(0)->text(), "V1 = 04.08");
}

TEST_F(IoPanelTest, CheckingInputEightMovesALowBarToTheTop) {
  Make(true);
  panel->bar(1)->setValue(900);
  panel->input(7)->setChecked(false);
  // Unchecking has pulled the bar to 0, so this is a real change; QSlider emits valueChanged only
  // when the value differs.
  panel->bar(1)->setValue(900);
  ASSERT_TRUE(panel->input(7)->isChecked());  // 900 checked it
  panel->input(7)->setChecked(false);         // the click moves the bar to 0
  EXPECT_EQ(panel->bar(1)->value(), 0);
  // 817 does not yet check the input, so the setChecked below is a change that emits its signal.
  panel->bar(1)->setValue(817);
  panel->input(7)->setChecked(true);
  EXPECT_EQ(panel->bar(1)->value(), 1000);
  EXPECT_EQ(analog[1], 1000);
}

TEST_F(IoPanelTest, WithoutAnalogInputsTheBarsHideButStillFollow) {
  Make(false);
  // isVisible stays false for a child until its window is shown.
  panel->show();
  EXPECT_FALSE(panel->bar(0)->isVisible());
  EXPECT_TRUE(panel->input(6)->isVisible());
  QTest::mouseClick(panel->input(6), Qt::LeftButton);
  EXPECT_TRUE(panel->input(6)->isChecked());
  EXPECT_EQ(analog[0], 1000);
}

TEST_F(IoPanelTest, RowsFollowTheSelectedModules) {
  Make(true, {0, 1, 0});
  panel->show();
  EXPECT_TRUE(panel->row(0)->isVisible());
  EXPECT_FALSE(panel->row(1)->isVisible());  // Ext A leaves its gap
  EXPECT_TRUE(panel->row(2)->isVisible());
  EXPECT_FALSE(panel->row(3)->isVisible());
  EXPECT_EQ(panel->row(2)->y(), 840 / 15);
}

TEST_F(IoPanelTest, ADeviceRunOwnsTheInputs) {
  Make(true);
  deviceLinkOpen = true;
  monitorActive = true;
  panel->EnableInputRows();
  EXPECT_FALSE(panel->row(0)->isEnabled());
  panel->SetInput(6, true);  // the device's I7: the bar stays
  EXPECT_EQ(panel->bar(0)->value(), 0);
  panel->SetBar(1, 900);  // the device's V2: I8 stays as the device reports it
  EXPECT_FALSE(panel->input(7)->isChecked());
  EXPECT_EQ(panel->barLabel(1)->text(), "V2 = 09.00");
  EXPECT_TRUE(panel->InputOn(6));
  EXPECT_EQ(panel->AnalogRaw(1), 900);
}

TEST_F(IoPanelTest, ShiftF5StopsTheRunAndF5AloneDoesNot) {
  Make(true);
  int stops = 0;
  panel->stopRun = [&] { ++stops; };
  QTest::keyClick(panel.get(), Qt::Key_F5);
  EXPECT_EQ(stops, 0);
  // Sent to a checkbox inside the panel, so the shortcut is proved for a focused child too.
  QTest::keyClick(panel->input(0), Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_EQ(stops, 1);
}

TEST_F(IoPanelTest, ResetBarsZeroesTheValuesForTheNextPanel) {
  Make(true);
  for (int b = 0; b < 8; ++b) panel->bar(b)->setValue(100 * (b + 1));
  panel->ResetBars();
  for (int b = 0; b < 8; ++b) EXPECT_EQ(analog[static_cast<size_t>(b)], 0);
  Make(true);
  for (int b = 0; b < 8; ++b) EXPECT_EQ(panel->barLabel(b)->text(), BarValueText(b, 0));
}

TEST_F(IoPanelTest, LampsAndScreenshot) {
  Make(true, {1, 1, 1});
  panel->input(0)->setChecked(true);
  panel->bar(0)->setValue(512);
  panel->bar(3)->setValue(1000);
  panel->ShowLamp(0, true);
  panel->ShowLamp(6, true);
  EXPECT_TRUE(panel->lamp(0)->on());
  EXPECT_FALSE(panel->lamp(1)->on());
  panel->show();
  test::Shot(*panel, "io_panel");
}

}  // namespace
}  // namespace mirvane
