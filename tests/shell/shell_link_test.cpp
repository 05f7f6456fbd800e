// The main window's device link: Options > Comm Port, the settings file it
// writes, the probe with its error dialog, and a TCP connection that drops,
// all against the emulated device (pty as COM 7, TCP on 127.0.0.1).
#include "shell/ui/ShellLink.h"
#include "support/CommandPrinters.h"
#include "support/DeviceWindowFixture.h"

#include "comm/LinkFixture.h"
#include "comm/TransactionEngine.h"
#include "comm/ui/frmCommunicationErrorMsg.h"
#include "model/Config.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "shell/AppContext.h"
#include "shell/ui/frmMain.h"
#include "model/Language.h"
#include "utilities/PasswordEntry.h"
#include "utilities/ui/PasswordPanel.h"
#include "utilities/ui/frmClockSettings.h"
#include "utilities/ui/frmDeviceUtilities.h"
#include "utilities/ui/frmDeviceUtilities_Other.h"
#include "support/WindowPolling.h"

#include <QCheckBox>
#include <QDateEdit>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace mirvane::test {
namespace {

// Gives each test a loaded main window with its link installed, an emulated device reached as COM
// 7, and a temporary folder for the files written. Tests change ctx or the emulator first and then
// act through the window or the link.
class ShellLinkTest : public ::testing::Test, public DeviceWindowFixture {
 protected:
  void SetUp() override {
    SetTiming(&timing);
    // Tests with a silent device wait out this time for unanswered requests, so it is kept short.
    timing.ReplyTimeoutMs = 150;
    ASSERT_TRUE(dir.isValid());
    // Both overrides come before the window is built and loaded, so that its registry and
    // application data go to the temporary folder.
    SetRegistryFileOverride(dir.filePath("registry.ini"));
    SetAppDataFolderOverride(dir.filePath("appdata"));
    ASSERT_TRUE(emu.Start());
    // The pty's path is taken once the emulator has started; the variable then leads COM 7 to it.
    qputenv("MIRVANE_COM7", emu.PtyPath().toLocal8Bit());
    path = dir.filePath("Config.ini");
    // These are set before the link is installed, because it hands them to the serial port at
    // once. Id 5 is the one the probe tests expect to be asked first.
    ctx.settings.CommPort = 7;
    ctx.settings.ModbusId = 5;
    ctx.settings.BaudText = QStringLiteral("2400");
    ctx.settings.ParityText = QStringLiteral("NONE");  // some kernels refuse parity on a pty
    ctx.settings.StopBitText = QStringLiteral("2");
    ctx.Files.AppFolder = dir.filePath("app");
    w = std::make_unique<frmMain>(ctx);
    w->Load();
    auto usb = std::make_unique<FakeUsbBridgeEnumerator>();
    link = InstallShellLink(*w, ctx, std::move(usb), path);
    // Offers COM 7 alone, so the dialog's list does not depend on the ports of the machine running
    // the tests.
    link->portSettings().candidatePorts = [] { return std::vector<int>{7}; };
  }
  // The window goes while the overrides and the variable still hold, so nothing it does on closing
  // reaches the real places. The overrides and the timing are global; the timing pointer must be
  // cleared because it points into this fixture.
  void TearDown() override {
    pollOwner.reset();
    w.reset();
    qunsetenv("MIRVANE_COM7");
    SetRegistryFileOverride(QString());
    SetAppDataFolderOverride(QString());
    SetTiming(nullptr);
  }
  // Gives an empty string when the file cannot be opened, so a check for a setting fails plainly.
  // The file is read without text mode, which would turn the \r\n that the tests look for into \n.
  QString ConfigText() const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  }
  // The requests in the order they arrived. The first byte of each is the Modbus id it was
  // addressed to.
  std::vector<QByteArray> Queries() const {
    std::vector<QByteArray> out;
    for (const auto& f : emu.Requests()) out.push_back(f.bytes);
    return out;
  }

  QString path;
};

TEST_F(ShellLinkTest, TheLinkWorksOnTheProgramsStateAndLoadedSettings) {
  EXPECT_EQ(MainShellLink(w.get()), link);
  // Addresses are compared, not values: the link must share the program's own objects, or changes
  // made to ctx after the set-up would not reach it.
  EXPECT_EQ(&link->link().state, &ctx.Link);
  EXPECT_EQ(&link->link().settings, &ctx.settings);
  EXPECT_EQ(&link->link().StopRequest, &ctx.StopRequest);
  // The loaded serial settings are the port's from the start.
  EXPECT_EQ(link->serial().Settings().baud, 2400);
  // The port's values are derived from the setting texts: "NONE" becomes 'N' and "2" becomes 2.
  EXPECT_EQ(link->serial().Settings().parity, 'N');
  EXPECT_EQ(link->serial().Settings().stopBits, 2);
  EXPECT_TRUE(link->link().ShowCommErrorDialog);
  EXPECT_TRUE(link->link().ShowPortSettingsDialog);
}

TEST_F(ShellLinkTest, CommPortMenuItemOpensTheDialogAndOkAppliesTheChoice) {
  ctx.program.DeviceModelIndex = 12;
  bool seen = false;
  // The handler is registered before the menu item is triggered, since trigger returns only after
  // the dialog has closed.
  OnWindow<ser_setting_form>([&](ser_setting_form* d) {
    seen = true;
    EXPECT_FALSE(d->btnReadPara->isHidden());
    EXPECT_EQ(d->cmbCommPort->currentText(), QStringLiteral("7"));
    d->txtModbusID->setText(QStringLiteral("9"));
    // The first entries are 9600, NONE and 1. Baud and stop bits differ from the 2400 and 2 of the
    // set-up, so the checks below show that the choice reached both the file and the live port.
    d->CmbBaud->setCurrentIndex(0);
    d->cmbParity->setCurrentIndex(0);
    d->cmbStop->setCurrentIndex(0);
    d->Command1->click();
  });
  w->action(CommandId::mnuOptionCommPort)->trigger();
  EXPECT_TRUE(seen);
  EXPECT_EQ(ctx.settings.ModbusId, 9);
  const QString text = ConfigText();
  EXPECT_TRUE(text.contains("ModbusID:= 9\r\n"));
  EXPECT_TRUE(text.contains("StrBaudRate:= 9600\r\n"));
  EXPECT_EQ(link->serial().Settings().baud, 9600);
  EXPECT_EQ(link->serial().Settings().parity, 'N');
  EXPECT_EQ(link->serial().Settings().stopBits, 1);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ShellLinkTest, DeviceClockMenuItemReadsTheClockAndKeepsTheRuleForTheRun) {
  emu.device().slaveId = 5;
  emu.device().deviceText = "06.10.002";
  // Day and month are different and both valid as months, so swapping them would give 10 September
  // and fail the check.
  emu.device().day = 9, emu.device().month = 10, emu.device().year = 2027;
  bool read = false;
  OnWindow<frmClockSettings>([&](frmClockSettings* d) {
    d->cmdReadClock->click();
    read = d->dtpDate->date() == QDate(2027, 10, 9);
    d->CheckDST->setChecked(true);
    // The rule is only chosen, not sent to the device, before the window is closed. The second
    // opening must still show it.
    d->ComDSTDay[0]->setCurrentIndex(3);
    d->cmdClose->click();
  });
  w->action(CommandId::mnuTransferDeviceClock)->trigger();
  EXPECT_TRUE(read);
  EXPECT_EQ(prompts.texts(), QStringList{ResText(4306, 0)});
  bool kept = false;
  // The state is noted before Close is clicked and checked after the menu action has returned.
  OnWindow<frmClockSettings>([&](frmClockSettings* d) {
    kept = d->CheckDST->isChecked() && d->ComDSTDay[0]->currentIndex() == 3;
    d->cmdClose->click();
  });
  w->action(CommandId::mnuTransferDeviceClock)->trigger();
  EXPECT_TRUE(kept);
}

TEST_F(ShellLinkTest, CommPortMenuItemWaitsForARunningExchange) {
  // Marks an exchange as running without starting one. While it is set, the menu item must not
  // open the dialog.
  ctx.Link.WaitActive = true;
  int shown = 0;
  OnWindow<ser_setting_form>([&](ser_setting_form* d) {
    ++shown;
    d->done(QDialog::Rejected);
  });
  w->action(CommandId::mnuOptionCommPort)->trigger();
  // Lets the event loop run for a while, so that a dialog opened with a delay would be counted
  // too.
  QTest::qWait(50);
  EXPECT_EQ(shown, 0);
  ctx.Link.WaitActive = false;
}

// No link chosen: a device operation's port check opens the dialog first.
TEST_F(ShellLinkTest, PortCheckWithoutALinkAsksForOne) {
  ctx.settings.CommPort = 0;
  // OK alone is enough: with no port set, the dialog already stands on the only candidate, 7, and
  // that is what gets stored.
  OnWindow<ser_setting_form>([](ser_setting_form* d) { d->Command1->click(); });
  EXPECT_TRUE(CheckPortReady(link->link()));
  EXPECT_EQ(ctx.settings.CommPort, 7);
}

TEST_F(ShellLinkTest, ProbeAdoptsTheBroadcastIdAndSavesIt) {
  emu.device().slaveId = 254;
  EXPECT_TRUE(ProbeDeviceLink(link->probe()));
  const auto q = Queries();
  // Three unanswered tries at id 5 and one at 254, which the device answers. The count is asserted
  // because q[3] is read below.
  ASSERT_EQ(q.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<uint8_t>(q[static_cast<size_t>(i)][0]), 5);
  // The leading fe is 254, the id that is adopted and saved.
  EXPECT_EQ(q[3], QByteArray::fromHex("fe6400060000840c"));
  EXPECT_EQ(ctx.settings.ModbusId, 254);
  EXPECT_TRUE(ConfigText().contains("ModbusID:= 254\r\n"));
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ShellLinkTest, ScanFromTheErrorDialogSavesTheFoundId) {
  // Neither the configured id 5 nor the broadcast id 254 matches 17, so the probe fails and the
  // error dialog opens.
  emu.device().slaveId = 17;
  size_t atDialog = 0;
  OnWindow<frmCommunicationErrorMsg>([&](frmCommunicationErrorMsg* d) {
    // Counted before the scan starts, to tell the probe's own requests from the scan's.
    atDialog = emu.Requests().size();
    d->btScanModbusID->click();
  });
  EXPECT_TRUE(ProbeDeviceLink(link->probe()));
  EXPECT_EQ(atDialog, 9u);
  const auto q = Queries();
  ASSERT_EQ(q.size(), 9u + 16u);
  // The scan starts at id 2 and stops at the first answer. Id 2 is request 9 and id 17 is request
  // 9 + 17 - 2 = 24, the last of the 25.
  for (int id = 2; id <= 17; ++id) EXPECT_EQ(static_cast<uint8_t>(q[static_cast<size_t>(9 + id - 2)][0]), id);
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("ModBus ID modified\r\nDevice ModBus ID =17")});
  EXPECT_EQ(ctx.settings.ModbusId, 17);
  EXPECT_TRUE(ConfigText().contains("ModbusID:= 17\r\n"));
}

// The peer closes a connection that was up: the cause is shown once and the
// open dialog goes back to its not-connected state.
TEST_F(ShellLinkTest, DroppedConnectionResetsTheDialog) {
  QTcpServer server;
  // No port is named, so the system picks a free one; serverPort() tells the dialog which.
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  ctx.settings.CommPort = 1000;
  bool checked = false;
  OnWindow<ser_setting_form>([&](ser_setting_form* d) {
    QStringList parts{"127", "0", "0", "1"};
    for (int i = 0; i < 4; ++i) d->txtIPAddress[static_cast<size_t>(i)]->setText(parts[i]);
    d->txtPortNumber->setText(QString::number(server.serverPort()));
    d->cmdConnect->click();
    EXPECT_EQ(d->cmdConnect->text(), QStringLiteral("Disconnect"));
    EXPECT_TRUE(ctx.Link.EthernetConnected);
    (void)QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 2000);
    QTcpSocket* peer = server.nextPendingConnection();
    if (!peer) {
      ADD_FAILURE() << "no connection reached the server";
      // The dialog has to be closed before leaving, or ShowPortSettings below would not return.
      d->done(QDialog::Rejected);
      return;
    }
    peer->close();
    // The close is noticed through the event loop, which this wait keeps running for up to 3
    // seconds.
    const bool reset = QTest::qWaitFor([&] { return !ctx.Link.EthernetConnected; }, 3000);
    EXPECT_TRUE(reset);
    EXPECT_EQ(d->cmdConnect->text(), QStringLiteral("Connect"));
    // The user must be able to leave, or to change the address and connect again, after the drop.
    EXPECT_TRUE(d->CancelButton->isEnabled());
    EXPECT_TRUE(d->txtIPAddress[0]->isEnabled());
    EXPECT_TRUE(d->Command1->isEnabled());
    checked = true;
    d->CancelButton->click();
  });
  link->ShowPortSettings();
  EXPECT_TRUE(checked);
  EXPECT_EQ(prompts.texts(), QStringList{EthernetClosedText()});
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
  EXPECT_FALSE(link->socket().IsOpen());
  EXPECT_TRUE(ctx.Link.EthernetLink);  // the error leaves the link choice alone
}

// Esc, pressed in the window that has the keyboard, closes each device
// utilities window and the clock window as their Close button does: at once,
// with a password entry open, and after a command the device did not answer,
// once the communication error dialog over the window is cancelled.
class EscKeyTest : public ShellLinkTest {
 protected:
  // Opens W from the menu, lets `use` work in it, presses Esc and hands the
  // closed window to `closed`.
  template <class W>
  void EscAfter(CommandId command, const std::function<void(W*)>& use, const std::function<void(W*)>& closed = {}) {
    bool reached = false;
    // The locals may be captured by reference because the menu action returns only after the
    // window has closed.
    OnWindow<W>([&](W* d) {
      reached = true;
      EXPECT_TRUE(QTest::qWaitForWindowActive(d));
      if (use) use(d);
      // The user presses Esc once what opened over the window is gone.
      (void)QTest::qWaitFor([d] { return QGuiApplication::focusWindow() == d->windowHandle(); }, 1000);
      // The key goes to whichever window has the focus, as a user's would, rather than straight to
      // d. A window left lying over d would make this check fail.
      QWindow* keyboard = QGuiApplication::focusWindow();
      EXPECT_EQ(keyboard, d->windowHandle()) << "the window does not have the keyboard";
      if (keyboard) QTest::keyClick(keyboard, Qt::Key_Escape);
      if (d->isVisible()) {
        ADD_FAILURE() << "Esc left the window open";
        // A window still open would keep the menu action from returning, so it is closed here and
        // the test fails instead of hanging.
        d->done(QDialog::Rejected);
        return;
      }
      EXPECT_EQ(d->result(), QDialog::Rejected);
      // Runs while the closed window object still exists, so its widgets can be examined.
      if (closed) closed(d);
    });
    w->action(command)->trigger();
    EXPECT_TRUE(reached);
  }
  // The next communication error dialog is cancelled as the user would.
  void CancelTheCommErrorDialog() {
    // Call this before the click that fails: that click does not return until the error dialog is
    // gone.
    OnWindow<frmCommunicationErrorMsg>([this](frmCommunicationErrorMsg* e) {
      ++commErrors;
      e->btCancel->click();
    });
  }
  int commErrors = 0;
};

TEST_F(EscKeyTest, ClosesTheDeviceUtilitiesOfBothKindsAndTheClock) {
  emu.device().slaveId = 5;
  // The same menu item opens a different window depending on the program's model: index 8 gives
  // the first kind, index 0 the other.
  ctx.program.DeviceModelIndex = 8;
  EscAfter<frmDeviceUtilities>(CommandId::mnuConfigDeviceUtilities, {});
  ctx.program.DeviceModelIndex = 0;
  EscAfter<frmDeviceUtilities_Other>(CommandId::mnuConfigDeviceUtilities, {});
  EscAfter<frmClockSettings>(CommandId::mnuTransferDeviceClock, {});

  // An open password entry goes as Close drops it: the entry closed, the typed digits wiped.
  emu.device().SetModel(9);
  EscAfter<frmDeviceUtilities_Other>(
      CommandId::mnuConfigDeviceUtilities,
      [](frmDeviceUtilities_Other* d) {
        // Answers the level question with 1, so that no prompt stands between the click and the
        // entry.
        d->Panel()->askLevel = [](bool) { return 1; };
        d->Panel()->SetPasswordClicked();
        // A failed ASSERT leaves only this lambda; EscAfter still goes on to press Esc and closes
        // the window.
        ASSERT_TRUE(d->Panel()->EntryActive());
        QLineEdit* box = d->Panel()->Box(kBoxNew);
        // The focus is in the text box when Esc comes, so the key must close the window from there
        // as well.
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("12"));
        EXPECT_EQ(box->text(), QStringLiteral("12"));
      },
      [](frmDeviceUtilities_Other* d) {
        EXPECT_FALSE(d->Panel()->EntryActive());
        for (int b = 0; b < kPasswordBoxCount; ++b) EXPECT_TRUE(d->Panel()->Box(b)->text().isEmpty()) << b;
      });
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(EscKeyTest, ClosesThemAfterTheDeviceDidNotAnswer) {
  // The one fault stays in force for all three windows, so each command below ends in a
  // communication error.
  emu.InjectFault(EmulatorFault::Silence, -1);
  ctx.program.DeviceModelIndex = 8;
  EscAfter<frmDeviceUtilities>(CommandId::mnuConfigDeviceUtilities, [this](frmDeviceUtilities* d) {
    CancelTheCommErrorDialog();
    d->btnDeviceStop()->click();
  });
  ctx.program.DeviceModelIndex = 0;
  EscAfter<frmDeviceUtilities_Other>(CommandId::mnuConfigDeviceUtilities, [this](frmDeviceUtilities_Other* d) {
    CancelTheCommErrorDialog();
    d->btnDeviceStart()->click();
  });
  // The clock window keeps the rule choice for the next opening, as after Close.
  EscAfter<frmClockSettings>(CommandId::mnuTransferDeviceClock, [this](frmClockSettings* d) {
    CancelTheCommErrorDialog();
    d->cmdReadClock->click();
    // Set after the failed read, so the choice must survive both the error and closing with Esc.
    d->CheckDST->setChecked(true);
    d->ComDSTDay[0]->setCurrentIndex(3);
  });
  // One error dialog for each window; fewer would mean that a command never reached the silent
  // device.
  EXPECT_EQ(commErrors, 3);
  bool kept = false;
  OnWindow<frmClockSettings>([&](frmClockSettings* d) {
    kept = d->CheckDST->isChecked() && d->ComDSTDay[0]->currentIndex() == 3;
    d->cmdClose->click();
  });
  w->action(CommandId::mnuTransferDeviceClock)->trigger();
  EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace mirvane::test
