// The real main window against a device set up exactly as the standalone
// emulator sets it up by default: what a user without hardware meets first.
#include "comm/LinkFixture.h"
#include "support/CommandPrinters.h"
#include "support/DeviceWindowFixture.h"
#include "comm/ui/ser_setting_form.h"
#include "editor/ui/Form1.h"
#include "editor/ui/FunctionToolbox.h"
#include "model/Language.h"
#include "shell/AppContext.h"
#include "shell/ui/ShellLink.h"
#include "shell/ui/config_form.h"
#include "shell/ui/frmMain.h"
#include "support/RealMainWindow.h"
#include "support/WindowPolling.h"
#include "support/emulator/StandaloneEmulator.h"
#include "transfer/ProgramImage.h"
#include "shell/ui/TransferCommand.h"
#include "transfer/ui/transfer_form.h"
#include "utilities/ui/frmClockSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace mirvane::test {
namespace {

class StandaloneDeviceWindowTest : public ::testing::Test, public DeviceWindowFixture {
 protected:
  void SetUp() override {
    SetTiming(&timing);
    ASSERT_TRUE(dir.isValid());
    QString error;
    const auto defaults = ParseStandaloneOptions({QStringLiteral("mirvane-device-emulator")}, &error);
    ASSERT_TRUE(defaults) << error.toStdString();
    ASSERT_TRUE(StartStandalone(emu, *defaults, &error)) << error.toStdString();
    qputenv("MIRVANE_COM7", emu.PtyPath().toLocal8Bit());
    w = OpenRealMainWindow(ctx, dir);
    // As the program starts: the link and the transfer commands on the main window.
    link = InstallShellLink(*w, ctx, std::make_unique<FakeUsbBridgeEnumerator>(), dir.filePath("Config.ini"));
    link->portSettings().candidatePorts = [] { return std::vector<int>{7}; };
    InstallTransferCommand(*w, ctx, *link);
    QApplication::processEvents();
  }
  void TearDown() override {
    pollOwner.reset();
    CloseRealMainWindow(w);
    qunsetenv("MIRVANE_COM7");
    SetTiming(nullptr);
  }
  void Click(QWidget* target) {
    ASSERT_TRUE(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
  }
  void PickToolboxRow(const char* classButton, int row) {
    auto* box = w->findChild<FunctionToolbox*>();
    ASSERT_TRUE(box);
    Click(box->button(QLatin1String(classButton)));
    Click(box->findChild<QLabel*>(QStringLiteral("lblElement_%1").arg(row)));
  }

};

TEST_F(StandaloneDeviceWindowTest, DownloadClockAndDaylightSavingWorkAtTheDefaults) {
  // Options > Comm Port: the emulator's pty as COM 7, slave ID 1, 9600 N 1.
  bool portSet = false;
  OnWindow<ser_setting_form>([&](ser_setting_form* d) {
    d->optUART->setChecked(true);
    d->cmbCommPort->setCurrentText(QStringLiteral("7"));
    d->txtModbusID->setText(QStringLiteral("1"));
    d->CmbBaud->setCurrentIndex(0);
    d->cmbParity->setCurrentIndex(0);
    d->cmbStop->setCurrentIndex(0);
    d->Command1->click();
    portSet = true;
  });
  w->action(CommandId::mnuOptionCommPort)->trigger();
  ASSERT_TRUE(portSet);
  ASSERT_EQ(ctx.settings.CommPort, 7);
  ASSERT_EQ(ctx.settings.ModbusId, 1);

  // Configuration > PLC Model: the second row, 12-24 V DC with display (model 9).
  OnWindow<config_form>([](config_form* d) {
    d->SetCurrentRow(2);
    d->Command1()->click();
  });
  w->action(CommandId::mnuConfigModel)->trigger();
  ASSERT_EQ(ctx.program.DeviceModelIndex, 9);

  // A first line: I1 driving Q1.
  auto* ladder = w->findChild<Form1*>();
  ASSERT_TRUE(ladder);
  PickToolboxRow("Inputs", 0);
  Click(ladder->cell(kKindContact, 0));
  PickToolboxRow("Relay Outputs", 0);
  Click(ladder->cell(kKindCoil, 0));
  ASSERT_EQ(ctx.program.Cell(0, kColCoilElement), 81);

  // Transfer > Program, PC > Device; the device runs the program afterwards.
  bool transferred = false;
  OnWindow<transfer_form>([&](transfer_form* d) {
    prompts.QueueAnswer(PromptAnswer::Yes);  // the device leaves Run mode
    prompts.QueueAnswer(PromptAnswer::Yes);  // ... and runs the new program
    d->pc_to_leg->click();
    transferred = d->Label1->text() == ResText(4298, 0);
    d->Command2->click();
  });
  w->action(CommandId::mnuTransferProg)->trigger();
  EXPECT_TRUE(transferred);
  ProgramImage image{};
  ASSERT_TRUE(PackImageTables(ctx.program, image, ctx.settings.EndianBig).ok);
  const QByteArray sent(reinterpret_cast<const char*>(image.data()), kProgramImageSize);
  EXPECT_EQ(emu.device().ladder + emu.device().sfb, sent);
  EXPECT_TRUE(emu.device().running);

  // Transfer > Device Clock: read the clock, then set a daylight-saving rule
  // and keep it permanently.
  emu.device().day = 14, emu.device().month = 7, emu.device().year = 2026;
  emu.device().hour = 10, emu.device().minute = 20, emu.device().second = 30;
  bool clockRead = false;
  OnWindow<frmClockSettings>([&](frmClockSettings* d) {
    d->cmdReadClock->click();
    clockRead = d->dtpDate->date() == QDate(2026, 7, 14) && d->dtpTime->time() == QTime(10, 20, 30);
    d->CheckDST->setChecked(true);
    prompts.QueueAnswer(PromptAnswer::Yes);  // keep the rule permanently
    d->CmdSetDst->click();
    d->cmdClose->click();
  });
  w->action(CommandId::mnuTransferDeviceClock)->trigger();
  EXPECT_TRUE(clockRead);
  EXPECT_EQ(emu.device().dst[0], 1);
  EXPECT_EQ(emu.device().saveCount, 1);

  const QString leaveRun = ResText(4279, 0) + QStringLiteral("\r\n") + ResText(4282, 0);
  const QString runAgain = ResText(4300, 0) + QStringLiteral("\r\n\r\n\r\n") + ResText(345, 0);
  const QString keepRule =
      ResText(196, 0) + QStringLiteral("\r\n") + ResText(197, 0) + QStringLiteral("\r\n") + ResText(198, 0);
  EXPECT_EQ(prompts.texts(), (QStringList{leaveRun, runAgain, ResText(4306, 0), keepRule, ResText(4298, 0)}))
      << prompts.texts().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace mirvane::test
