// Device > PC from a device that was never given a program, as a user meets
// it with the standalone emulator started with --boot-generation 1 and
// --slave-id 254: the real main window with a program opened from its file,
// Options > Comm Port, then Transfer > Program, over the pty and over TCP.
#include "comm/LinkFixture.h"
#include "comm/ui/ser_setting_form.h"
#include "model/Language.h"
#include "model/ProgramFile.h"
#include "shell/AppContext.h"
#include "shell/ui/ShellLink.h"
#include "shell/ui/frmMain.h"
#include "support/CommandPrinters.h"
#include "support/DeviceWindowFixture.h"
#include "support/ProgramBuilder.h"
#include "support/RealMainWindow.h"
#include "support/Screenshots.h"
#include "support/ScriptedFileDialogs.h"
#include "support/WindowPolling.h"
#include "support/emulator/StandaloneEmulator.h"
#include "transfer/ui/transfer_form.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace mirvane::test {
namespace {

using namespace mirvane::testing;

// Runs the real window and the emulator in one process. SetUp joins them through COM 7: the
// environment variable carries the pty's path, and the link offers 7 as its only candidate port.
class BlankDeviceWindowTest : public ::testing::Test, public DeviceWindowFixture {
 protected:
  void SetUp() override {
    SetTiming(&timing);
    ASSERT_TRUE(dir.isValid());
    QString error;
    const auto options = ParseStandaloneOptions({QStringLiteral("mirvane-device-emulator"), QStringLiteral("--boot-generation"),
                                                 QStringLiteral("1"), QStringLiteral("--slave-id"), QStringLiteral("254")},
                                                &error);
    ASSERT_TRUE(options) << error.toStdString();
    ASSERT_TRUE(StartStandalone(emu, *options, &error)) << error.toStdString();
    // The path is known only once the emulator has started, and the variable has to be set before
    // ChoosePort picks COM 7.
    qputenv("MIRVANE_COM7", emu.PtyPath().toLocal8Bit());
    w = OpenRealMainWindow(ctx, dir, true);
    link = MainShellLink(w.get());
    ASSERT_NE(link, nullptr);
    link->portSettings().candidatePorts = [] { return std::vector<int>{7}; };
    QApplication::processEvents();
  }
  // Also runs when an ASSERT has ended SetUp early, so the window may not have been opened. The
  // window is closed before the variable and the timing profile it ran with are taken away.
  void TearDown() override {
    pollOwner.reset();
    CloseRealMainWindow(w);
    qunsetenv("MIRVANE_COM7");
    SetTiming(nullptr);
  }

  // Clears the box first so the typed text replaces the old value. Real key events go through the
  // box's validator and handlers, which setText would bypass in part.
  static void Type(QLineEdit* box, const QString& text) {
    box->clear();
    box->setFocus();
    QTest::keyClicks(box, text);
  }

  // Options > Comm Port: the pty as COM 7, or Ethernet to the emulator with
  // Connect; the ID stays the dialog's 254.
  void ChoosePort(bool tcp) {
    // Set only once the dialog is activated. An early return leaves it false, so a dialog that
    // never gets that far fails the ASSERT after the trigger instead of passing unnoticed.
    bool seen = false;
    OnWindow<ser_setting_form>([&](ser_setting_form* d) {
      if (!d->activated()) return;
      seen = true;
      EXPECT_EQ(d->txtModbusID->text(), QStringLiteral("254"));
      if (tcp) {
        d->optEthernet->click();
        Type(d->txtIPAddress[0], QStringLiteral("127"));
        Type(d->txtIPAddress[1], QStringLiteral("0"));
        Type(d->txtIPAddress[2], QStringLiteral("0"));
        Type(d->txtIPAddress[3], QStringLiteral("1"));
        // The emulator's port is asked for at run time, so the test does not depend on a fixed
        // number.
        Type(d->txtPortNumber, QString::number(emu.TcpPort()));
        d->cmdConnect->click();
      } else {
        d->optUART->click();
        d->cmbCommPort->setCurrentText(QStringLiteral("7"));
      }
      d->Command1->click();
    });
    // The handler has to be registered before this, because the trigger opens the dialog and the
    // handler is what fills it in and presses its buttons. The checks below rely on that having
    // happened by the time the trigger returns.
    w->action(CommandId::mnuOptionCommPort)->trigger();
    ASSERT_TRUE(seen);
    ASSERT_EQ(ctx.settings.ModbusId, 254);
  }

  // File > Open of a program written beforehand: the editor holds it unchanged.
  void OpenProgram() {
    ProgramData p = ProgramBuilder()
                        .line(0).contact(I(1)).contactNC(I(2)).coil(Q(1))
                        .line(1).contact(T(1)).coil(M(2))
                        .line(2).contact(M(2)).coil(T(1))
                        .build();
    // Model 3 is a known value that the test compares with after each refused upload.
    p.DeviceModelIndex = 3;
    const QString path = dir.filePath(QStringLiteral("Pump.kw6"));
    ASSERT_TRUE(WriteProgramFile(p, path));
    // The path has to be queued before the menu action asks for a file. The scope ends with this
    // method, so later dialogs are not scripted by it.
    ScopedScriptedFileDialogs dialogs;
    dialogs.QueueFile(path);
    w->action(CommandId::mnuFileOpen)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(ctx.program.ProgramTitle, QStringLiteral("Pump.kw6"));
    ASSERT_EQ(ctx.program.LadderGrid, p.LadderGrid);
    ASSERT_FALSE(ctx.program.ProgramModified);
  }
};

TEST_F(BlankDeviceWindowTest, AnUploadIsRefusedAndTheOpenProgramStaysAsItWas) {
  // The question asked before the device leaves Run mode: two resource texts joined by a line
  // break.
  const QString leaveRun = ResText(4279, 0) + QStringLiteral("\r\n") + ResText(4282, 0);
  const QString noProgram = QStringLiteral("The device holds no program.");
  const QString noProgramKept = QStringLiteral("The device holds no program. The open program has not been changed.");
  // Opened once, before the loop. The TCP round therefore works on the program that the pty round
  // left behind, and a change made by the first would carry into the second.
  OpenProgram();
  for (bool tcp : {false, true}) {
    SCOPED_TRACE(tcp ? "tcp" : "pty");
    ChoosePort(tcp);
    // A copy, not a reference: the fields are compared after the transfer has had its chance to
    // change ctx.program.
    const ProgramData before = ctx.program;
    const QString title = w->windowTitle();
    const auto errorRows = ctx.ProgramErrors.Rows().size();
    // Prompts and requests from choosing the port are dropped here, so the exact lists checked
    // below hold only what the transfer caused.
    prompts.clear();
    emu.ClearLog();
    // Set again in each round because the previous one leaves the device stopped. Without it the
    // question about Run mode would not come up and the expected prompts would differ.
    emu.device().running = true;

    QString status;
    bool seen = false;
    OnWindow<transfer_form>([&](transfer_form* d) {
      seen = true;
      // Queued before the click, since the transfer runs inside it and asks its question there.
      // The label read on the next line is already the final status.
      prompts.QueueAnswer(PromptAnswer::Yes);  // the device may leave Run mode
      d->leg_to_pc->click();
      status = d->Label1->text();
      // A disabled button ignores click(), so this is checked before the dialog's button is
      // pressed below.
      EXPECT_TRUE(d->Command2->isEnabled());
      Shot(*d, QStringLiteral("transfer-blank-device_%1").arg(tcp ? QStringLiteral("tcp") : QStringLiteral("pty")));
      d->Command2->click();
    });
    w->action(CommandId::mnuTransferProg)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(seen);

    // Compares the whole list, so an extra prompt, a missing one or a different order fails. The
    // warning has to be the last one shown.
    EXPECT_EQ(prompts.texts(), (QStringList{leaveRun, noProgramKept}));
    EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Warning);
    EXPECT_EQ(status, noProgram);
    EXPECT_EQ(ctx.program.LadderGrid, before.LadderGrid);
    EXPECT_EQ(ctx.program.TimerTable, before.TimerTable);
    EXPECT_EQ(ctx.program.SoftTextTable, before.SoftTextTable);
    EXPECT_EQ(ctx.program.DeviceModelIndex, 3);
    EXPECT_EQ(ctx.program.ExtModuleSelected, before.ExtModuleSelected);
    EXPECT_EQ(ctx.program.ProgramPath, before.ProgramPath);
    EXPECT_FALSE(ctx.program.ProgramModified);
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_EQ(ctx.ProgramErrors.Rows().size(), errorRows);
    // The device was read and left stopped, on the chosen channel only.
    EXPECT_FALSE(emu.device().running);
    // Without this the loop below would pass on an empty log. In the loop, byte 0 is cast because
    // 254 in a signed char reads as -2.
    ASSERT_FALSE(emu.Requests().empty());
    for (const auto& f : emu.Requests()) {
      EXPECT_EQ(f.channel, tcp ? EmulatorChannel::Tcp : EmulatorChannel::Pty);
      EXPECT_EQ(static_cast<uint8_t>(f.bytes[0]), 254);
    }
  }
}

}  // namespace
}  // namespace mirvane::test
