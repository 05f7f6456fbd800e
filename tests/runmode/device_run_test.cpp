// Simulation > With Device in the main window against the emulated device on
// a pseudo-terminal (COM 7): the device's inputs reach the panel and the scan,
// the outputs go back with function 15, Stop sends the stop item once, and a
// device that falls silent gives one message and ends the run cleanly.

#include "comm/DeviceIdentity.h"
#include "check/ProgramCheckScheduler.h"
#include "comm/LinkFixture.h"
#include "model/Language.h"
#include "model/ProgramFile.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "shell/ui/RunModeHost.h"
#include "shell/AppContext.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/ShellLink.h"
#include "shell/ui/frmMain.h"
#include "support/CommandPrinters.h"
#include "support/ProgramBuilder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;
using test::DeviceEmulator;
using test::EmulatorFault;

// Runs the whole main window against a device emulator and checks both ends: what the panel and
// prompts show, and which request frames the emulator logged. SetUp wires the port, settings,
// window and a one-rung program, I3 driving Q2, and queues a Yes for the command's opening
// question. Triggering the simulate command returns only when the run is over, so whatever must
// happen during it is handed to During beforehand, and the expectations after the trigger see the
// final state.
class DeviceRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    timing.ReplyTimeoutMs = 150;
    timing.RunRepaintMs = 0;
    // The profile is handed over by address, so the member must live as long as the window uses
    // it; TearDown takes it back after the window is gone.
    SetTiming(&timing);
    ASSERT_TRUE(dir.isValid());
    SetRegistryFileOverride(dir.filePath("registry.ini"));
    SetAppDataFolderOverride(dir.filePath("appdata"));
    ASSERT_TRUE(emu.Start());
    emu.device().SetModel(8);  // text display, no analog inputs
    // The variable's name carries the port number, so it has to agree with CommPort below: 7 leads
    // to the emulator's terminal.
    qputenv("MIRVANE_COM7", emu.PtyPath().toLocal8Bit());
    ctx.settings.CommPort = 7;
    ctx.settings.ModbusId = emu.device().slaveId;
    ctx.settings.BaudText = QStringLiteral("9600");
    ctx.settings.ParityText = QStringLiteral("NONE");
    ctx.settings.StopBitText = QStringLiteral("1");
    ctx.Files.AppFolder = dir.filePath("app");
    QDir().mkpath(ctx.Files.AppFolder);
    w = std::make_unique<frmMain>(ctx);
    w->Load();
    InstallShellLink(*w, ctx, std::make_unique<test::FakeUsbBridgeEnumerator>(), dir.filePath("Config.ini"));
    w->resize(1280, 1000);
    w->show();
    {
      FileContext fc = w->fileContext();
      LoadStartupProgram(fc);
    }
    InstallChildWindows(*w, ctx);
    QApplication::processEvents();
    host = MainRunMode(w.get());
    ASSERT_TRUE(host);
    ProgramBuilder b;
    b.model(8);
    b.line(0).contact(I(3)).coil(Q(2));
    // Replaces whatever the startup load left in the document. The program's model must equal the
    // emulator's, otherwise the command refuses to run.
    ctx.document.Replace([&](ProgramData& p) { p = b.build(); });
    w->checker().RunNow();
    ASSERT_FALSE(ctx.ProgramErrors.HasErrorRows());
    prompts.QueueAnswer(PromptAnswer::Yes);  // the device leaves its own run mode
  }
  void TearDown() override {
    // The window goes first, while the context, overrides and timing it works with still stand.
    w.reset();
    qunsetenv("MIRVANE_COM7");
    SetRegistryFileOverride(QString());
    SetAppDataFolderOverride(QString());
    SetTiming(nullptr);
  }
  int Frames(std::initializer_list<int> head) const {
    int n = 0;
    for (const auto& f : emu.Requests()) {
      bool match = f.bytes.size() >= static_cast<int>(head.size());
      int i = 0;
      // Once match is false the && skips the read, so a frame shorter than the head is not indexed
      // past its end. The cast makes a byte above 127 compare as a positive number.
      for (int b : head) match = match && static_cast<uint8_t>(f.bytes[i++]) == b;
      n += match;
    }
    return n;
  }
  // Runs `step` every 10 ms inside the run until it returns true (or 5 s pass).
  void During(std::function<bool()> step) {
    auto* t = new QTimer(w.get());
    // The clock is on the heap because During returns before the first tick; the lambda copies the
    // pointer and deletes the clock when polling ends.
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(t, &QTimer::timeout, [t, clock, step] {
      if (step() || clock->elapsed() > 5000) {
        t->stop();
        // The timer is still emitting its signal here, so its deletion has to wait for the event
        // loop.
        t->deleteLater();
        delete clock;
      }
    });
    t->start(10);
  }

  TimingProfile timing = test::ShortTiming();
  QTemporaryDir dir;
  DeviceEmulator emu;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  std::unique_ptr<frmMain> w;
  RunModeHost* host = nullptr;
};

TEST_F(DeviceRunTest, InputsComeInOutputsGoOutAndStopStopsTheDeviceOnce) {
  // Bit 2 is I3, which the panel, counting from zero, shows as input(2). The rung passes it to Q2,
  // which is bit 1, so the first coil byte becomes 0x02.
  emu.device().discreteInputs[0] = 0x04;  // I3
  bool inputShown = false, rowsDisabled = false, outputWritten = false;
  During([&] {
    I_O_form* panel = host->panel();
    if (!panel || !ctx.MonitorActive) return false;
    inputShown = panel->input(2)->isChecked();
    rowsDisabled = !panel->row(0)->isEnabled();
    outputWritten = emu.device().coils[0] == 0x02;
    if (!inputShown || !outputWritten) return false;
    w->action(CommandId::mnuSimulationEnd)->trigger();
    return true;
  });
  w->action(CommandId::mnuSimulateWithPLC)->trigger();
  EXPECT_TRUE(inputShown);
  EXPECT_TRUE(rowsDisabled);
  EXPECT_TRUE(outputWritten);
  const int id = emu.device().slaveId;
  // Function 2 reads 40 inputs from address 0; function 15 writes 16 coils from address 0 in 2
  // data bytes. Both may repeat while the run lasts, so only a minimum is asked, while the stop
  // item must appear exactly once.
  EXPECT_GE(Frames({id, 2, 0, 0, 0, 40}), 1);
  EXPECT_GE(Frames({id, 15, 0, 0, 0, 16, 2, 0x02, 0x00}), 1);
  EXPECT_EQ(Frames({id, 101, 0, 9, 0, 1, 3}), 1);
  EXPECT_FALSE(emu.device().running);
  ASSERT_EQ(prompts.shown().size(), 1u) << prompts.texts().join("|").toStdString();  // the question only
  EXPECT_FALSE(ctx.RunMode);
  EXPECT_FALSE(ctx.DeviceLinkOpen);
  EXPECT_FALSE(host->panel());
  EXPECT_TRUE(w->action(CommandId::mnuSimulateWithPLC)->isEnabled());
}

TEST_F(DeviceRunTest, ASilentDeviceGivesOneMessageAndEndsTheRun) {
  bool silenced = false;
  During([&] {
    if (!host->panel() || !ctx.MonitorActive) return false;
    emu.InjectFault(EmulatorFault::Silence, -1);
    // Shows afterwards that the fault struck a run already under way, not one that failed to
    // begin.
    silenced = true;
    return true;
  });
  w->action(CommandId::mnuSimulateWithPLC)->trigger();
  EXPECT_TRUE(silenced);
  ASSERT_EQ(prompts.shown().size(), 2u) << prompts.texts().join("|").toStdString();
  EXPECT_EQ(prompts.shown().at(1).icon, PromptIcon::Warning);  // the link's own failure message
  EXPECT_FALSE(ctx.Link.CommErrorReported);                    // nothing left pending for the next command
  EXPECT_EQ(Frames({emu.device().slaveId, 101, 0, 9, 0, 1, 3}), 0);  // the link reported: no stop item
  EXPECT_FALSE(ctx.RunMode);
  EXPECT_FALSE(host->panel());
  EXPECT_TRUE(w->action(CommandId::mnuSimulateWithPLC)->isEnabled());
}

TEST_F(DeviceRunTest, TheCommandsChecksRefuseBeforeAnyRun) {
  struct Case {
    const char* name;
    std::function<void(test::EmulatedDevice&)> setUp;
    const char* message;
  };
  const Case cases[] = {
      {"another model", [](test::EmulatedDevice& d) { d.SetModel(9); },
       "Please select proper model from 'Configuration -> PLC Model' menu"},
      {"firmware not 06", [](test::EmulatedDevice& d) { d.firmwareText = "05.10.002"; },
       "The current software version does not support the connected device's firmware version."},
      {"one character", [](test::EmulatedDevice& d) { d.firmwareText = "0        "; },
       "The current software version does not support the connected device's firmware version."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one window and one emulator, so the matching model and firmware are put back
    // first and a case spoils just one of them.
    emu.device().SetModel(8);
    emu.device().firmwareText = "06.10.002";
    c.setUp(emu.device());
    emu.ClearLog();
    prompts.clear();
    prompts.QueueAnswer(PromptAnswer::Yes);
    w->action(CommandId::mnuSimulateWithPLC)->trigger();
    ASSERT_EQ(prompts.shown().size(), 2u) << prompts.texts().join("|").toStdString();
    EXPECT_TRUE(prompts.texts().at(1).startsWith(QLatin1String(c.message))) << prompts.texts().at(1).toStdString();
    EXPECT_EQ(Frames({emu.device().slaveId, 100}), 0);  // no probe, no run
    EXPECT_EQ(Frames({emu.device().slaveId, 2}), 0);
    EXPECT_FALSE(host->panel());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the normal pointer on every way out
    // A refusal must not take over the device's model: the 9 of the first case leaves the program
    // at 8.
    EXPECT_EQ(ctx.program.DeviceModelIndex, 8);
  }
}

TEST_F(DeviceRunTest, AnUnsupportedFirmwareIsRefusedWithTheFirmwareHelpTopic) {
  emu.device().firmwareText = "05.10.002";
  w->action(CommandId::mnuSimulateWithPLC)->trigger();
  const std::vector<test::ShownPrompt> shown{
      {ResText(4279, 0) + QStringLiteral("\r\n") + ResText(4282, 0), PromptIcon::Question, PromptButtons::YesNo,
       kProductTitle},
      {FirmwareNotSupportedText(), PromptIcon::Critical, PromptButtons::Ok, kProductTitle, false, 15}};
  // Comparing whole records fixes the order, icons, buttons and title as well as the texts.
  EXPECT_EQ(prompts.shown(), shown);
  EXPECT_FALSE(host->panel());
}

TEST_F(DeviceRunTest, NoToTheQuestionStartsNothing) {
  // Drops the Yes queued by SetUp, which would otherwise be given before this No.
  prompts.clear();
  prompts.QueueAnswer(PromptAnswer::No);
  w->action(CommandId::mnuSimulateWithPLC)->trigger();
  EXPECT_EQ(prompts.shown().size(), 1u);
  // The question comes before any traffic, so declining it leaves the emulator's log empty.
  EXPECT_TRUE(emu.Requests().empty());
  EXPECT_FALSE(host->panel());
}

}  // namespace
}  // namespace mirvane
