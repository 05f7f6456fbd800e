// The device screen window in a run: loaded and set up by the run control,
// refreshed from the run state, its key pad, View > Device Screen.

#include "shell/ui/SoftTextScreenHost.h"

#include "platform/Registry.h"
#include "platform/TimingProfile.h"
#include "runmode/RunClock.h"
#include "shell/ui/frmMain.h"
#include "support/CommandPrinters.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

class DeviceScreenWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRegistryFileOverride(registryDir.filePath("registry.ini"));
    timing.ZKeyModeMs = 400;  // room for a loaded machine between the Alt click and the Z press
    timing.ReturnToTopMessageMs = 40;
    // SetTiming gets the address of the fixture's own profile, so TearDown has to clear it before
    // the fixture goes. It is set before the main window and the screen host exist, so their
    // timers find the short times in force.
    SetTiming(&timing);
    main = std::make_unique<frmMain>(ctx);
    main->Load();
    main->resize(1200, 900);
    main->show();
    host = InstallDeviceScreen(*main, ctx);
    host->SetClock(&clock, QDate(2026, 12, 14));  // a Monday
    clock.SetWeekTime(2, 9, 41);                   // Tuesday 09:41
    ctx.RunMode = true;
    // X3 and X9 triggered by Or3 groups 1 and 2.
    ctx.Network.Coils.XT[2] = 1;
    ctx.Network.Coils.XT[8] = 2;
    const char* text = "Tank level  ";
    // Index 8 is message X9, which ranks above X3 because its number is higher. The twelve
    // characters fill row 0.
    for (int i = 0; i < 12; ++i) ctx.program.SoftTextTable[8][i] = static_cast<uint8_t>(text[i]);
    // Row 1 holds the count of counter 1 from cell 0 and the time from cell 7. The count has no
    // decimals, so it fills cells 0 to 4 and leaves 5 empty; cell 6 is a space, and 09:41 ends at
    // cell 11.
    const int item[] = {96, 2, 1, 1, 32, 32, 32, 96, 7, 32, 1, 32};
    for (int i = 0; i < 12; ++i) ctx.program.SoftTextTable[8][12 + i] = static_cast<uint8_t>(item[i]);
    ctx.program.CounterTable[0][0] = kFlagUsed;
    ctx.Run.Counters.CounterCount[0] = 1234;
  }
  void TearDown() override {
    // The screen is unloaded while the main window and the clock still exist; the timing and
    // registry overrides are dropped after both windows are gone.
    host->Unload();
    main.reset();
    SetTiming(nullptr);
    SetRegistryFileOverride(QString());
  }
  // Needs a loaded window, since it reads the labels. An empty cell adds nothing, so a row can
  // come out shorter than twelve characters: the count and the time together give eleven.
  QString Row(int row) const {
    QString s;
    for (int c = 0; c < 12; ++c) s += host->window()->cell(row * 12 + c)->text();
    return s;
  }
  bool Ticked() const { return main->commands().Item(CommandId::mnuViewTextDisplay).checked; }

  QTemporaryDir registryDir;
  test::ScopedScriptedPrompts prompts;
  TimingProfile timing;
  AppContext ctx;
  // Declared before `main`, so it is destroyed after it; the host is given its address.
  ManualRunClock clock{1};
  std::unique_ptr<frmMain> main;
  SoftTextScreenHost* host = nullptr;
};

TEST_F(DeviceScreenWindowTest, PcRunShowsTheTopMessageWithLiveFields) {
  // Loading and showing are separate steps: LoadHidden creates the window, and SetUpForPc then
  // shows it and ticks the View item.
  host->LoadHidden();
  ASSERT_NE(host->window(), nullptr);
  EXPECT_FALSE(host->window()->isVisible());
  host->SetUpForPc();
  EXPECT_TRUE(host->window()->isVisible());
  EXPECT_TRUE(Ticked());
  EXPECT_EQ(host->window()->windowTitle(), QStringLiteral("Device Screen"));

  ctx.Run.Or3State[2] = 1;
  ASSERT_EQ(host->ScanStep(), host);
  ASSERT_TRUE(host->UpdateSoftTextDisplay(ctx.Run));
  EXPECT_EQ(Row(0), QStringLiteral("Tank level  "));
  EXPECT_EQ(Row(1), QStringLiteral("01234 09:41"));  // the field's sixth cell is empty
  EXPECT_EQ(host->window()->messageCaption()->text(), QStringLiteral("Priority Message 1 of 1"));
  test::Shot(*host->window(), QStringLiteral("device_screen_message"));

  // The default screen.
  ctx.Run.Or3State[2] = 0;
  ctx.Run.Image.SetPair(kSigI, kSigINc, 1, true);
  ASSERT_TRUE(host->UpdateSoftTextDisplay(ctx.Run));
  EXPECT_EQ(host->window()->messageCaption()->text(), QStringLiteral("No message"));
  EXPECT_EQ(Row(2), QStringLiteral("Q1234  09:41"));
  test::Shot(*host->window(), QStringLiteral("device_screen_default"));
}

TEST_F(DeviceScreenWindowTest, KeyPadPressesZKeysAndPages) {
  host->LoadHidden();
  host->SetUpForPc();
  run_text_form* w = host->window();
  ctx.Run.Or3State[1] = 1;
  ctx.Run.Or3State[2] = 1;
  ASSERT_TRUE(host->UpdateSoftTextDisplay(ctx.Run));
  // Raising the signals directly works the key without the mouse. Outside the Z-key mode Z4 pages
  // down, from X9 at rank 1 to X3 at rank 2, which the next update draws.
  w->zKeyButton(KeyZ4)->pressed();
  w->zKeyButton(KeyZ4)->released();
  ASSERT_TRUE(host->UpdateSoftTextDisplay(ctx.Run));
  EXPECT_EQ(w->messageCaption()->text(), QStringLiteral("Priority Message 2 of 2"));

  QTest::mouseClick(w->zKeyButton(KeyAlt), Qt::LeftButton);
  EXPECT_TRUE(w->zKeysPictureFrame()->isVisible());
  QTest::mousePress(w->zKeyButton(KeyZ1), Qt::LeftButton);
  EXPECT_EQ(ctx.Run.Image[kSigZ], 1);
  EXPECT_EQ(ctx.Run.Image[kSigZNc], 0);
  test::Shot(*w, QStringLiteral("device_screen_zkeys"));
  QTest::mouseRelease(w->zKeyButton(KeyZ1), Qt::LeftButton);
  EXPECT_EQ(ctx.Run.Image[kSigZ], 0);
  EXPECT_EQ(ctx.Run.Image[kSigZNc], 1);
  // The wait also matters for the next step: ALT toggles the mode, so pressing it before the mode
  // had timed out would switch it off and Z3 would not reach the image.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w->zKeysPictureFrame()->isVisible(); }, 5000));

  // The device's own key bits press the same keys.
  host->KeyDown(KeyAlt);
  host->KeyDown(KeyZ3);
  EXPECT_EQ(ctx.Run.Image[kSigZ + 2], 1);
  host->KeyUp(KeyZ3);
  EXPECT_EQ(ctx.Run.Image[kSigZ + 2], 0);

  // Shift+F5 ends the run; other keys are ignored (Esc does not close it).
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w, &esc);
  EXPECT_TRUE(w->isVisible());
  QKeyEvent stop(QEvent::KeyPress, Qt::Key_F5, Qt::ShiftModifier);
  // Sent to the display inside the window, so the stop key has to work when the event starts at a
  // child.
  QApplication::sendEvent(w->display(), &stop);
  EXPECT_TRUE(ctx.StopRequest);
  EXPECT_FALSE(ctx.RunMode);
}

TEST_F(DeviceScreenWindowTest, KeyPadHidesAndDeviceRunShowsTheDisplayAlone) {
  host->LoadHidden();
  host->SetUpForPc();
  run_text_form* w = host->window();
  const int wide = w->width();
  EXPECT_TRUE(w->keyPad()->isVisible());
  w->hideKeysButton()->click();
  EXPECT_EQ(w->hideKeysButton()->text(), QStringLiteral(">>"));
  EXPECT_LT(w->width(), wide - 100);
  w->hideKeysButton()->click();
  EXPECT_EQ(w->width(), wide);

  host->Unload();
  EXPECT_EQ(host->window(), nullptr);
  host->LoadHidden();
  host->SetUpForDevice();
  // Unload dropped the earlier window, so the pointer is fetched again before it is used.
  w = host->window();
  EXPECT_FALSE(w->hideKeysButton()->isEnabled());
  EXPECT_LT(w->width(), wide - 100);
  EXPECT_FALSE(w->zKeyButton(KeyAlt)->isEnabled());
}

TEST_F(DeviceScreenWindowTest, ViewMenuHidesAndShowsTheScreen) {
  host->LoadHidden();
  host->SetUpForPc();
  // A message is active throughout this test, so an update that did draw would replace the marker
  // text with a caption.
  ctx.Run.Or3State[2] = 1;
  main->RunCommand(CommandId::mnuViewTextDisplay);
  EXPECT_FALSE(host->window()->isVisible());
  EXPECT_FALSE(Ticked());
  // Unticked: the update draws nothing and the run goes on.
  host->window()->messageCaption()->setText(QStringLiteral("kept"));
  EXPECT_TRUE(host->UpdateSoftTextDisplay(ctx.Run));
  EXPECT_EQ(host->window()->messageCaption()->text(), QStringLiteral("kept"));
  main->RunCommand(CommandId::mnuViewTextDisplay);
  EXPECT_TRUE(host->window()->isVisible());
  EXPECT_TRUE(Ticked());

  ctx.RunMode = false;  // outside a run the item does nothing
  main->RunCommand(CommandId::mnuViewTextDisplay);
  main->RunCommand(CommandId::mnuViewTextDisplay);
  EXPECT_FALSE(host->window()->isVisible());
}

}  // namespace
}  // namespace mirvane
