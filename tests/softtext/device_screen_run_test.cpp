// The device screen in a PC run of the whole program: the run loads it, each
// scan draws the active message, a Z key pressed on its key pad drives the
// ladder, and the end of the run unloads it.

#include "platform/Paths.h"
#include "platform/Registry.h"
#include "runmode/ui/I_O_form.h"
#include "shell/ui/RunModeHost.h"
#include "shell/AppContext.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/SoftTextScreenHost.h"
#include "support/CommandPrinters.h"
#include "support/ProgramBuilder.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;

TEST(DeviceScreenRun, PcRunDrawsTheActiveMessageAndPressesZKeys) {
  QTemporaryDir dir;
  // The registry and the app data folder point into a temporary directory before the context and
  // the main window are built, so the run does not read or change the settings of the machine.
  SetRegistryFileOverride(dir.filePath("registry.ini"));
  SetAppDataFolderOverride(dir.filePath("appdata"));
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  ctx.Files.AppFolder = dir.filePath("app");
  QDir().mkpath(ctx.Files.AppFolder);
  {
    frmMain w(ctx);
    w.Load();
    w.resize(1280, 1000);
    w.show();
    {
      FileContext fc = w.fileContext();
      LoadStartupProgram(fc);
    }
    InstallChildWindows(w, ctx);
    SoftTextScreenHost* screen = DeviceScreenOf(w);
    RunModeHost* run = MainRunMode(&w);
    ASSERT_TRUE(screen && run);

    ProgramBuilder b;
    b.model(0);  // a model with the text display
    // The first rung makes I1 trigger message X3 and the second makes Z1 drive Q2, so one input
    // and one device key each have an effect that can be checked.
    b.line(0).contact(I(1)).coil(X(3));
    b.line(1).contact(Z(1)).coil(Q(2));
    ctx.document.Replace([&](ProgramData& p) {
      p = b.build();
      const char* text = "Pump running";
      // Message X3 is at index 2, and its first twelve bytes are row 0; the text has exactly
      // twelve characters, so it fills the row.
      for (int i = 0; i < 12; ++i) p.SoftTextTable[2][i] = static_cast<uint8_t>(text[i]);
    });
    QApplication::processEvents();
    ASSERT_FALSE(ctx.ProgramErrors.HasErrorRows());

    bool shown = false;
    QString before, caption, row0;
    int q2 = -1;
    // Queued before the run starts, because the trigger below does not return until the run is
    // over; the callback is called from events handled during the run and leaves its findings in
    // locals for the checks at the end.
    QTimer::singleShot(0, [&] {
      run_text_form* s = screen->window();
      shown = s && s->isVisible();
      if (!s || !run->panel()) return;
      QTest::qWait(50);
      before = s->messageCaption()->text();
      QTest::mouseClick(run->panel()->input(0), Qt::LeftButton);
      QTest::qWait(80);
      caption = s->messageCaption()->text();
      for (int c = 0; c < 12; ++c) row0 += s->cell(c)->text();
      QTest::mouseClick(s->zKeyButton(KeyAlt), Qt::LeftButton);
      // Held down rather than clicked, so that the scans during the wait see Z1 on and Q2 is still
      // 1 when it is read.
      QTest::mousePress(s->zKeyButton(KeyZ1), Qt::LeftButton);
      QTest::qWait(80);
      q2 = ctx.Run.Image[kSigQ + 1];
      test::Shot(*s, QStringLiteral("device_screen_in_run"));
      QTest::mouseRelease(s->zKeyButton(KeyZ1), Qt::LeftButton);
      w.action(CommandId::mnuSimulationEnd)->trigger();
    });
    w.action(CommandId::mnuSimulateWithPC)->trigger();

    EXPECT_TRUE(shown);
    EXPECT_EQ(before, QStringLiteral("No message"));
    EXPECT_EQ(caption, QStringLiteral("Priority Message 1 of 1"));
    EXPECT_EQ(row0, QStringLiteral("Pump running"));
    EXPECT_EQ(q2, 1);
    EXPECT_EQ(screen->window(), nullptr);
    EXPECT_FALSE(w.action(CommandId::mnuViewTextDisplay)->isChecked());
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
  }
  // The main window was destroyed at the end of the block above, so its teardown still used the
  // temporary locations.
  SetRegistryFileOverride(QString());
  SetAppDataFolderOverride(QString());
}

}  // namespace
}  // namespace mirvane
