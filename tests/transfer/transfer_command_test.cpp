// Transfer > Program in the main window: the Transfer dialog over the main
// window's link and program, an upload through it against the emulated device,
// and the settings dialog's Read Parameters button on the same link.
#include "comm/DeviceCommands.h"
#include "support/CommandPrinters.h"
#include "support/DeviceWindowFixture.h"
#include "comm/LinkFixture.h"
#include "comm/ui/ser_setting_form.h"
#include "model/Language.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "shell/AppContext.h"
#include "shell/ui/ShellLink.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/TransferCommand.h"
#include "transfer/ui/frmUpdateFirmware.h"
#include "support/ProgramBuilder.h"
#include "support/WindowPolling.h"
#include "transfer/ProgramImage.h"
#include "transfer/ui/transfer_form.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace mirvane::test {
namespace {

using namespace mirvane::testing;

// Declares no fields of its own: the emulator, context, window, link and prompts come from
// DeviceWindowFixture, and SetUp wires them together anew for each test.
class TransferCommandTest : public ::testing::Test, public DeviceWindowFixture {
 protected:
  void SetUp() override {
    SetTiming(&timing);
    ASSERT_TRUE(dir.isValid());
    // Both overrides are set before the window is constructed, so registry and application data
    // access during loading stays inside the temporary folder.
    SetRegistryFileOverride(dir.filePath("registry.ini"));
    SetAppDataFolderOverride(dir.filePath("appdata"));
    ASSERT_TRUE(emu.Start());
    // The number in the variable name must match CommPort and the candidate list below; together
    // they lead port 7 to the emulator's pseudo-terminal.
    qputenv("MIRVANE_COM7", emu.PtyPath().toLocal8Bit());
    ctx.settings.CommPort = 7;
    ctx.settings.ModbusId = 1;
    ctx.settings.BaudText = QStringLiteral("9600");
    ctx.settings.ParityText = QStringLiteral("NONE");
    ctx.settings.StopBitText = QStringLiteral("1");
    ctx.Files.AppFolder = dir.filePath("app");
    w = std::make_unique<frmMain>(ctx);
    w->Load();
    // The link needs a loaded window, and the transfer command needs the link, which fixes the
    // order of these calls.
    link = InstallShellLink(*w, ctx, std::make_unique<FakeUsbBridgeEnumerator>(), dir.filePath("Config.ini"));
    link->portSettings().candidatePorts = [] { return std::vector<int>{7}; };
    InstallTransferCommand(*w, ctx, *link);
  }
  // The window is destroyed while the port variable and overrides still hold, so its shutdown sees
  // the same environment as its start. SetTiming(nullptr) drops the pointer to the fixture's
  // timing member before that member dies.
  void TearDown() override {
    pollOwner.reset();
    w.reset();
    qunsetenv("MIRVANE_COM7");
    SetRegistryFileOverride(QString());
    SetAppDataFolderOverride(QString());
    SetTiming(nullptr);
  }

};

TEST_F(TransferCommandTest, TransferProgramOpensTheDialogAndAnUploadReplacesTheProgram) {
  // The device holds I1 driving Q1 and I2 driving M3.
  const ProgramData held =
      ProgramBuilder().line(0).contact(I(1)).coil(Q(1)).line(1).contact(I(2)).coil(M(3)).build();
  ProgramImage image{};
  // Packed in the byte order of the same settings the upload will use; otherwise the ladder grid
  // compared at the end would not match.
  ASSERT_TRUE(PackImageTables(held, image, ctx.settings.EndianBig).ok);
  const QByteArray memory(reinterpret_cast<const char*>(image.data()), kProgramImageSize);
  emu.device().ladder = memory.left(kLadderBlockSize);
  emu.device().sfb = memory.mid(kSfbBlockOffset);
  emu.device().config = QByteArray(11, '\0');
  // Bits 0 and 2 are set, which the upload must turn into ExtModuleSelected {1, 0, 1}.
  emu.device().config[4] = 0x05;  // Ext A and C
  // Starts from a different model and title, so the 9 and Untitled.kw6 checked below can only
  // result from the upload.
  ctx.program.DeviceModelIndex = 3;
  ctx.program.ProgramTitle = QStringLiteral("before.kw6");
  bool seen = false;
  // Registered before the command runs, because seen is checked as soon as RunCommand returns.
  OnWindow<transfer_form>([&](transfer_form* d) {
    seen = true;
    EXPECT_TRUE(d->Label1->text().isEmpty());
    // The answer is queued ahead of the click, since the prompt appears while the click is being
    // handled.
    prompts.QueueAnswer(PromptAnswer::Yes);  // the device leaves Run mode
    d->leg_to_pc->click();
    EXPECT_EQ(d->Label1->text(), ResText(4306, 0));
    EXPECT_TRUE(d->Command2->isEnabled());
    d->Command2->click();
  });
  w->RunCommand(CommandId::mnuTransferProg);
  ASSERT_TRUE(seen);
  EXPECT_EQ(ctx.program.DeviceModelIndex, 9);
  EXPECT_EQ(ctx.program.ExtModuleSelected, (std::array<int, 3>{1, 0, 1}));
  EXPECT_EQ(ctx.program.ProgramTitle, QStringLiteral("Untitled.kw6"));
  EXPECT_TRUE(ctx.program.ProgramModified);
  EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("Untitled.kw6")));
  // Comparing the whole list also proves that no further prompt appeared and that the stop
  // question came first.
  EXPECT_EQ(prompts.texts(), (QStringList{ResText(4279, 0) + QStringLiteral("\r\n") + ResText(4282, 0),
                                          QStringLiteral("The program has been read successfully.")}));
  EXPECT_EQ(ctx.program.LadderGrid, held.LadderGrid);
  EXPECT_FALSE(link->serial().IsOpen());
}

// One handler serves both runs: opened must stay 0 after No and reach 1 after Yes. It rejects the
// dialog so that the command can return.
TEST_F(TransferCommandTest, UpdateFirmwareAsksFirstThenOpensTheDialog) {
  int opened = 0;
  OnWindow<frmUpdateFirmware>([&](frmUpdateFirmware* d) {
    ++opened;
    EXPECT_FALSE(d->WriteHexFileButton->isEnabled());
    d->reject();
  });
  prompts.QueueAnswer(PromptAnswer::No);
  w->RunCommand(CommandId::mnuFileUpdateFirware);
  // Gives a wrongly opened dialog time to show up before the count is checked.
  RunEventsFor(50);
  EXPECT_EQ(opened, 0);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, ResText(4286, 0));
  EXPECT_EQ(prompts.shown()[0].buttons, PromptButtons::YesNo);
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::None);
  prompts.QueueAnswer(PromptAnswer::Yes);
  w->RunCommand(CommandId::mnuFileUpdateFirware);
  EXPECT_EQ(opened, 1);
}

TEST_F(TransferCommandTest, ReadParametersButtonFillsTheDialogFromTheDevice) {
  ctx.program.DeviceModelIndex = 12;
  // SetUp left Modbus ID 1 and 9600 baud, so the 7 and 2400 expected below must have been read
  // from the device.
  emu.device().serialParams = {7, 2, 2, 0};
  bool seen = false;
  OnWindow<ser_setting_form>([&](ser_setting_form* d) {
    // A call before the dialog is active leaves seen false and does not count.
    if (!d->activated()) return;
    seen = true;
    ASSERT_TRUE(d->btnReadPara->isEnabled());
    d->btnReadPara->click();
    EXPECT_EQ(d->txtModbusID->text(), QStringLiteral("7"));
    d->CancelButton->click();
  });
  link->ShowPortSettings();
  EXPECT_TRUE(seen);
  // The dialog was cancelled, yet the settings hold the device's values: reading applies them
  // without OK being pressed.
  EXPECT_EQ(ctx.settings.ModbusId, 7);
  EXPECT_EQ(ctx.settings.BaudText, QStringLiteral("2400"));
  EXPECT_TRUE(prompts.texts().contains(ResText(4306, 0)));
}

TEST_F(TransferCommandTest, ADeviceStopKeepsTheEditingCommandsOffWhileItWaits) {
  bool checked = false;
  // Runs when the emulator answers, while SendDeviceStop is still waiting, which is the moment to
  // inspect the commands. Bytes 1 and 3 of the request pick out the run/stop write; the reply
  // passes through unchanged.
  emu.ReplyHook = [&](const QByteArray& req, const QByteArray& reply) {
    if (static_cast<uint8_t>(req[1]) == kFnWriteItem && static_cast<uint8_t>(req[3]) == kItemRunStop) {
      checked = true;
      EXPECT_FALSE(w->commands().Item(CommandId::mnuFileOpen).enabled);
      EXPECT_FALSE(w->commands().Item(CommandId::mnuSimulationEnd).enabled);
    }
    return reply;
  };
  ASSERT_TRUE(SendDeviceStop(link->link(), link->commandHooks()));
  EXPECT_TRUE(checked);
  // File open comes back, but simulation end was off before the stop and must stay off, so
  // re-enabling everything afterwards would fail here.
  EXPECT_TRUE(w->commands().Item(CommandId::mnuFileOpen).enabled);
  EXPECT_FALSE(w->commands().Item(CommandId::mnuSimulationEnd).enabled);
  EXPECT_FALSE(w->commands().Button(ButtonId::SimulationEnd).enabled);
}

}  // namespace
}  // namespace mirvane::test
