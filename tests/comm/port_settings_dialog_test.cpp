// The port settings dialog against the emulated device: the serial choice
// over the pty (COM 7), Connect over TCP on 127.0.0.1, and what reaches the
// settings file.
#include "comm/LinkFixture.h"
#include "comm/PortSettings.h"
#include "comm/ui/ser_setting_form.h"
#include "model/Config.h"
#include "model/Language.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <memory>

namespace mirvane::test {
namespace {

// Polls with QTest::qWait, so the dialog's events and timers keep running between checks. The
// condition is evaluated once more after the loop, so one that turns true right at the deadline
// still counts; it must therefore tolerate repeated calls.
bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QTest::qWait(5);
  return done();
}

// Reads without text translation, so the CRLF line ends stay visible to the comparisons. A file
// that cannot be opened gives the same empty result as an empty one.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fixture for the dialog tests. A test changes the settings in memory, calls Open() and works the
// widgets; the file changes only when the dialog calls back into Save(). Comparing the file with
// the bytes kept from SetUp() therefore shows whether the dialog stored something.
class PortDialog : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("Config.ini"));
    settings.ModbusId = 1;
    settings.IpAddress = kNoIpAddress;
    // The baseline file has to exist before its bytes are taken, and the prompts are cleared last
    // so that each test counts only what the dialog itself shows.
    ASSERT_TRUE(SaveConfig(settings, path, prompts));
    before = FileBytes(path);
    prompts.clear();
  }
  void TearDown() override {
    // The dialog works on the link and TCP transport of the base fixture, so it goes before the
    // base tears them down.
    dlg.reset();
    LinkFixture::TearDown();
  }

  // Settings and context must be prepared before this call. The new dialog replaces the one from
  // an earlier call, which is destroyed here, so pointers to the old widgets must not be kept
  // across it.
  ser_setting_form* Open() {
    dlg = std::make_unique<ser_setting_form>(pctx);
    dlg->show();
    EXPECT_TRUE(WaitFor([this] { return dlg->activated(); }));
    return dlg.get();
  }
  // Stands in for the application's save routine. The serial parameters are handed to the port
  // only while no Ethernet link is in use; with one, the settings just go to the file.
  void Save() {
    ++saves;
    std::function<void()> apply;
    if (!state.EthernetLink) apply = [this] { ApplyCommSettings(link); };
    SaveConfig(settings, path, prompts, apply);
  }
  // Takes the four address parts and then the port number. QStringList::value() gives an empty
  // string past the end, so a short list clears the remaining boxes. The text is set without key
  // events, so the digit filter and focus moves of typing play no part.
  void SetBoxes(const QStringList& texts) {
    for (int i = 0; i < 4; ++i) dlg->txtIPAddress[static_cast<size_t>(i)]->setText(texts.value(i));
    dlg->txtPortNumber->setText(texts.value(4));
  }
  QString ConfigText() const { return QString::fromLatin1(FileBytes(path)); }

  QTemporaryDir dir;
  QString path;
  QByteArray before;
  // Counts the save requests, so zero shows that the dialog never asked for one, which an
  // unchanged file alone would not prove.
  int saves = 0;
  std::vector<int> candidates{7, 200};  // COM 200 has no device
  // The lambdas read the fixture when they are called, so a test can replace the candidate list up
  // to the moment it opens the dialog.
  PortSettingsContext pctx{link, tcp, 0, nullptr, [this] { Save(); }, [this] { return candidates; }, {}, {}};
  std::unique_ptr<ser_setting_form> dlg;
};

// Each stored index must appear as the matching list text, for example baud index 2 as 2400 and
// stop bit index 1 as 2 stop bits.
TEST_F(PortDialog, LoadShowsTheStoredChoice) {
  settings.ModbusId = 17;
  settings.BaudIndex = 2;
  settings.ParityIndex = 5;  // outside the list: the first entry
  settings.StopBitIndex = 1;
  Open();
  // Checked against the resource table and against the literal text: the first ties the title to
  // its resource, the second notices when the resource itself changes.
  EXPECT_EQ(dlg->windowTitle(), ResText(4096, 0));
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("COM Port settings"));
  EXPECT_EQ(dlg->Label2->text(), QStringLiteral("Select the Port to which device is connected."));
  EXPECT_EQ(dlg->optUSB->text(), QStringLiteral("Device is connected to USB Port "));
  EXPECT_EQ(dlg->optUART->text(), QStringLiteral("Device is connected to Serial Communication Port"));
  EXPECT_EQ(dlg->optEthernet->text(), QStringLiteral("Device is connected to Ethernet Port"));
  EXPECT_EQ(dlg->Label5->text(), QStringLiteral("Communication Parameters"));
  EXPECT_EQ(dlg->Command1->text(), QStringLiteral("&OK"));
  EXPECT_EQ(dlg->CancelButton->text(), QStringLiteral("Ca&ncel"));
  EXPECT_EQ(dlg->frameEthernet->title(), QStringLiteral("Ethernet Settings"));
  EXPECT_EQ(dlg->txtModbusID->text(), QStringLiteral("17"));
  EXPECT_EQ(dlg->CmbBaud->currentText(), QStringLiteral("2400"));
  EXPECT_EQ(dlg->cmbParity->currentText(), QStringLiteral("NONE"));
  EXPECT_EQ(dlg->cmbStop->currentText(), QStringLiteral("2"));
  // Only the port that opens is listed, and the stored one is selected.
  ASSERT_EQ(dlg->cmbCommPort->count(), 1);
  EXPECT_EQ(dlg->cmbCommPort->currentText(), QStringLiteral("7"));
  EXPECT_TRUE(dlg->optUART->isChecked());
  EXPECT_FALSE(dlg->frameEthernet->isEnabled());
  EXPECT_FALSE(dlg->cmdConnect->isEnabled());
  EXPECT_TRUE(dlg->txtIPAddress[0]->text().isEmpty());  // "1.1.1.1" is no address
  // Finding out which candidates open must not leave the port open behind the dialog.
  EXPECT_FALSE(serial.IsOpen());
  EXPECT_TRUE(dlg->CancelButton->isDefault());
  EXPECT_TRUE(prompts.shown().empty());
}

// OK takes 1..247 and 254, the ID every device answers and the stored default.
TEST_F(PortDialog, ModbusIdOutsideTheRangeStoresNothing) {
  // Covers both edges of the gap between 247 and 254, the values next to the outer limits, and an
  // empty box, which reads as 0.
  for (const char* typed : {"0", "248", "253", "255", ""}) {
    Open();
    dlg->txtModbusID->setText(QString::fromLatin1(typed));
    // Changes a second, valid field as well: if the choice were stored piece by piece, the baud
    // index would become 1 although the ID is refused.
    dlg->CmbBaud->setCurrentIndex(1);
    dlg->Command1->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Modbus ID should be within 1 to 247")}) << typed;
    EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Information);
    EXPECT_TRUE(dlg->isVisible()) << typed;
    // The dialog stays open with the focus back in the box that has to be corrected.
    EXPECT_EQ(dlg->focusWidget(), dlg->txtModbusID);
    EXPECT_EQ(FileBytes(path), before) << typed;
    EXPECT_EQ(settings.BaudIndex, 0);
    EXPECT_EQ(saves, 0);
    prompts.clear();
  }
  // The two ends of the range and the single value above it are accepted. The prompts are not
  // cleared between the rounds, so the check after the loop covers all three.
  for (int id : {1, 247, 254}) {
    Open();
    dlg->txtModbusID->setText(QString::number(id));
    dlg->Command1->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(settings.ModbusId, id);
    EXPECT_TRUE(ConfigText().contains(QStringLiteral("ModbusID:= %1\r\n").arg(id)));
  }
  EXPECT_TRUE(prompts.shown().empty());
}

// The terminal settings of the emulator's pty as the open port left them.
termios PtyTermios(const QString& ptyPath) {
  termios t{};
  // O_NOCTTY keeps the terminal from becoming the controlling one of the test process, and
  // O_NONBLOCK keeps open() from waiting for a carrier. Terminal settings belong to the device and
  // not to the descriptor, so this second descriptor sees what the port has set.
  const int fd = ::open(ptyPath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  EXPECT_GE(fd, 0);
  if (fd >= 0) {
    EXPECT_EQ(::tcgetattr(fd, &t), 0);
    ::close(fd);
  }
  // After a failed open this is the zeroed structure; the failure is already recorded by then.
  return t;
}

// ID 5, COM 7 and 4800/EVEN/2 reach the settings file and the port, which then
// opens with them and carries a request to the device.
TEST_F(PortDialog, SerialChoiceIsSavedAndThePortOpensWithIt) {
  // Makes the same choice each time except for the parity: ID 5, baud index 1 (4800) and stop bit
  // index 1 (2 stop bits).
  auto choose = [this](int parity) {
    Open();
    dlg->txtModbusID->setText(QStringLiteral("5"));
    dlg->CmbBaud->setCurrentIndex(1);
    dlg->cmbParity->setCurrentIndex(parity);
    dlg->cmbStop->setCurrentIndex(1);
    dlg->Command1->click();
    EXPECT_FALSE(dlg->isVisible());
  };
  // Without parity first, which every pty takes: the terminal runs at 4800
  // baud, 8 data bits, 2 stop bits, and the device answers at ID 5.
  settings.CommPort = 0;
  // The port number was reset to 0 before this, so the port can open below only if OK has stored
  // the COM entry selected in the list.
  choose(0);
  ASSERT_TRUE(OpenCommPort(link)) << serial.ErrorText().toStdString();
  termios t = PtyTermios(emu.PtyPath());
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B4800));
  EXPECT_FALSE(t.c_cflag & PARENB);
  // CSIZE is a mask of several bits, so the character size has to be compared as a whole instead
  // of being tested like the single flags.
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  CloseCommPort(link);
  // The emulator must listen at the ID just chosen. The query starts with the same 5, so a reply
  // shows that request and device agree on it.
  emu.device().slaveId = 5;
  EXPECT_TRUE(Exchange(Query({5, 100, 0, 6, 0, 0})));

  choose(1);
  EXPECT_TRUE(prompts.shown().empty());
  const QString text = ConfigText();
  // Every choice is stored twice, as the list index and as its text: baud index 1 goes with 4800,
  // parity index 1 with EVEN, stop bit index 1 with 2.
  for (const char* line : {"ModbusID:= 5\r\n", "Port:= 7\r\n", "BaudRate:= 1\r\n", "StrBaudRate:= 4800\r\n",
                           "Parity:= 1\r\n", "StrParity:= EVEN\r\n", "StopBit:= 1\r\n", "StrStopBit:= 2\r\n"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line;
  EXPECT_FALSE(state.EthernetLink);
  // Read before the port is opened, so these values come from the apply step of Save() and hold
  // even where the kernel refuses parity.
  const SerialSettings& applied = serial.Settings();
  EXPECT_EQ(applied.baud, 4800);
  EXPECT_EQ(applied.parity, 'E');
  EXPECT_EQ(applied.dataBits, 8);
  EXPECT_EQ(applied.stopBits, 2);
  // Some kernels refuse parity on a pseudo-terminal; where it is taken, the
  // terminal shows it.
  if (OpenCommPort(link)) {
    t = PtyTermios(emu.PtyPath());
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B4800));
    EXPECT_TRUE(t.c_cflag & PARENB);
    // PARENB without PARODD means even parity.
    EXPECT_FALSE(t.c_cflag & PARODD);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    CloseCommPort(link);
  }
}

TEST_F(PortDialog, WithoutAnyPortTheSerialChoiceStoresNone) {
  candidates = {200};
  // Starts from a port other than 0, so the 0 checked after OK is a real change and not a
  // leftover.
  settings.CommPort = 3;
  Open();
  EXPECT_FALSE(dlg->cmbCommPort->isEnabled());
  // The warning comes on opening, before a button is pressed.
  EXPECT_EQ(prompts.texts(), QStringList{ResText(4223, 0)});
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
  dlg->Command1->click();
  EXPECT_EQ(settings.CommPort, 0);
  EXPECT_TRUE(ConfigText().contains(QStringLiteral("Port:= 0\r\n")));
}

TEST_F(PortDialog, UsbChoiceWarnsWithoutABridgeAndStoresTheBridgeFlag) {
  Open();
  // Choosing the option is enough to look for a bridge and warn; OK is not needed for that.
  dlg->optUSB->setChecked(true);
  EXPECT_EQ(prompts.texts(),
            QStringList{QStringLiteral("The USB cable is not connected. Please connect it and try again.")});
  EXPECT_TRUE(dlg->cmbCommPort->isHidden());
  // The warning does not block OK. The stored value is the flag bit 0x8000 alone, which reads as
  // -32768 in a signed 16-bit number, hence the text in the file.
  dlg->Command1->click();
  EXPECT_EQ(settings.CommPort, kCommPortUsbFlag);
  EXPECT_TRUE(ConfigText().contains(QStringLiteral("Port:= -32768\r\n")));

  // Reopened with a bridge plugged in: the USB option again, no warning.
  prompts.clear();
  // The settings still hold the flag from the OK above, so the next opening selects USB by itself
  // and looks for a bridge again.
  usb.bridges.push_back({UsbBridgeEnumerator::kBridgeVendorId, 0xEA60, QStringLiteral("0001"), QString()});
  Open();
  EXPECT_TRUE(dlg->optUSB->isChecked());
  EXPECT_TRUE(prompts.shown().empty());
}

// Follows one connection through two dialogs: Connect makes it, OK leaves it up, and the second
// dialog finds it and ends it.
TEST_F(PortDialog, ConnectToTheEmulatorAndDisconnect) {
  settings.CommPort = kCommPortTcp;
  Open();
  EXPECT_TRUE(dlg->optEthernet->isChecked());
  EXPECT_TRUE(dlg->frameEthernet->isEnabled());
  EXPECT_TRUE(dlg->cmdConnect->isEnabled());
  SetBoxes({"127", "0", "0", "1", QString::number(emu.TcpPort())});
  // The click returns only after the attempt has ended, so the results can be checked without
  // waiting.
  dlg->cmdConnect->click();
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(u'|').toStdString();
  EXPECT_EQ(dlg->cmdConnect->text(), QStringLiteral("Disconnect"));
  EXPECT_TRUE(state.EthernetLink);
  EXPECT_TRUE(state.EthernetConnected);
  // While connected, Cancel is off and the address is locked; OK or Disconnect remain.
  EXPECT_FALSE(dlg->CancelButton->isEnabled());
  EXPECT_TRUE(dlg->Command1->isEnabled());
  EXPECT_FALSE(dlg->txtIPAddress[0]->isEnabled());
  EXPECT_FALSE(dlg->optUART->isEnabled());
  // Connect itself has already stored the address, before OK is pressed.
  EXPECT_TRUE(ConfigText().contains(QStringLiteral("IP Address:= 127.0.0.1\r\n")));
  EXPECT_TRUE(ConfigText().contains(QStringLiteral("Ethernet Port:= %1\r\n").arg(emu.TcpPort())));

  // OK keeps the connection; the device answers over it.
  dlg->Command1->click();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_TRUE(tcp.IsOpen());
  EXPECT_TRUE(Exchange(Query({1, 100, 0, 6, 0, 0})));
  // The serial transport exists too, so the channel is checked to make sure that the reply came
  // over the socket.
  EXPECT_EQ(emu.Requests().back().channel, EmulatorChannel::Tcp);

  // The next opening shows the connection and Disconnect ends it.
  Open();
  EXPECT_EQ(dlg->txtIPAddress[0]->text(), QStringLiteral("127"));
  EXPECT_EQ(dlg->txtIPAddress[3]->text(), QStringLiteral("1"));
  EXPECT_EQ(dlg->cmdConnect->text(), QStringLiteral("Disconnect"));
  EXPECT_FALSE(dlg->CancelButton->isEnabled());
  // Disconnect has to undo everything Connect did: both state flags, the open socket and the
  // locked controls.
  dlg->cmdConnect->click();
  EXPECT_EQ(dlg->cmdConnect->text(), QStringLiteral("Connect"));
  EXPECT_FALSE(state.EthernetLink);
  EXPECT_FALSE(state.EthernetConnected);
  EXPECT_FALSE(tcp.IsOpen());
  EXPECT_TRUE(dlg->CancelButton->isEnabled());
  EXPECT_TRUE(dlg->txtIPAddress[0]->isEnabled());
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(PortDialog, ConnectToAClosedPortIsRefusedAtOnce) {
  quint16 closedPort = 0;
  {
    QTcpServer probe;
    // Without a port number, listen() lets the system pick a free one. The server closes at the
    // end of this block, so nothing listens there afterwards and a connection to it is refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    closedPort = probe.serverPort();
  }
  settings.CommPort = kCommPortTcp;
  Open();
  SetBoxes({"127", "0", "0", "1", QString::number(closedPort)});
  QElapsedTimer t;
  t.start();
  dlg->cmdConnect->click();
  // A refusal must be reported as it arrives and not after a full connection timeout.
  EXPECT_LT(t.elapsed(), 2000);
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Invalid Port Number. Please enter a valid Port Number.")});
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
  EXPECT_EQ(dlg->cmdConnect->text(), QStringLiteral("Connect"));
  EXPECT_TRUE(dlg->cmdConnect->isEnabled());
  EXPECT_TRUE(dlg->Command1->isEnabled());
  EXPECT_TRUE(dlg->txtIPAddress[0]->isEnabled());
  EXPECT_FALSE(state.EthernetLink);
  EXPECT_FALSE(state.EthernetConnected);
  // The address is stored only by a successful Connect; a failed one leaves the file as it was.
  EXPECT_EQ(FileBytes(path), before);
}

// An empty part or a port of 0 gives the general warning and clears nothing. A value above its
// limit names the allowed range, and its box is cleared and focused: 255 in the last part (limit
// 254), 224 in the first (223), 256 in the second (255), 65536 as the port (65535).
TEST_F(PortDialog, ConnectChecksTheBoxesFirst) {
  struct Case {
    QStringList boxes;
    QString message;
    int clearedBox;  // -1: none
  } cases[] = {
      {{"192", "168", "1", "", "502"}, InvalidIpOrPortText(), -1},
      {{"192", "168", "1", "100", "0"}, InvalidIpOrPortText(), -1},
      {{"192", "168", "1", "255", "502"}, "Please enter a valid IP Address between 1 to 254.", 3},
      {{"224", "168", "1", "100", "502"}, "Please enter a valid IP Address between 1 to 223.", 0},
      {{"10", "256", "1", "100", "502"}, "Please enter a valid IP Address between 0 to 255.", 1},
      {{"10", "1", "1", "100", "65536"}, "Please enter a valid Port Number between 1 to 65535.", 4},
  };
  settings.CommPort = kCommPortTcp;
  Open();
  for (const Case& c : cases) {
    prompts.clear();
    // One dialog serves all cases. All five boxes are rewritten each time, so a box cleared by the
    // case before has no effect on the next.
    SetBoxes(c.boxes);
    dlg->cmdConnect->click();
    EXPECT_EQ(prompts.texts(), QStringList{c.message}) << c.boxes.join(u'.').toStdString();
    EXPECT_EQ(prompts.shown()[0].icon, c.clearedBox < 0 ? PromptIcon::Warning : PromptIcon::Information);
    if (c.clearedBox >= 0) {
      QLineEdit* box = c.clearedBox == kPortBox ? dlg->txtPortNumber
                                                : dlg->txtIPAddress[static_cast<size_t>(c.clearedBox)];
      EXPECT_TRUE(box->text().isEmpty());
      EXPECT_EQ(dlg->focusWidget(), box);
    }
    EXPECT_FALSE(state.EthernetConnected);
  }
  EXPECT_EQ(saves, 0);
  EXPECT_TRUE(emu.Requests().empty());
}

// Unlike a bad Modbus ID, a missing address does not hold the dialog open: the user is warned, and
// the Ethernet choice is stored as port 1000 with no link in use.
TEST_F(PortDialog, OkWithEthernetAndNoAddressWarnsAndStillStores) {
  Open();
  dlg->optEthernet->setChecked(true);
  dlg->Command1->click();
  EXPECT_EQ(prompts.texts(), QStringList{InvalidIpOrPortText()});
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(settings.CommPort, kCommPortTcp);
  EXPECT_TRUE(ConfigText().contains(QStringLiteral("Port:= 1000\r\n")));
  EXPECT_FALSE(state.EthernetLink);
}

TEST_F(PortDialog, StoredAddressFillsTheBoxes) {
  settings.CommPort = kCommPortTcp;
  settings.IpAddress = QStringLiteral("192.168.1.100");
  settings.EthernetPort = 502;
  Open();
  QStringList shown;
  for (QLineEdit* b : dlg->txtIPAddress) shown << b->text();
  EXPECT_EQ(shown, (QStringList{"192", "168", "1", "100"}));
  EXPECT_EQ(dlg->txtPortNumber->text(), QStringLiteral("502"));
  EXPECT_TRUE(prompts.shown().empty());

  // With a single dot only the part before it is taken: 10 fills the first box and 20 is dropped.
  // The address is checked although the stored port is now COM 7, and the port box stays empty
  // although 502 is still in the settings.
  settings.IpAddress = QStringLiteral("10.20");
  settings.CommPort = 7;
  Open();
  EXPECT_EQ(dlg->txtIPAddress[0]->text(), QStringLiteral("10"));
  EXPECT_TRUE(dlg->txtIPAddress[1]->text().isEmpty());
  EXPECT_TRUE(dlg->txtPortNumber->text().isEmpty());
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
}

TEST_F(PortDialog, AddressBoxesAdvanceAsDigitsAreTyped) {
  settings.CommPort = kCommPortTcp;
  Open();
  dlg->activateWindow();
  // QApplication::focusWidget() reports a widget only while its window is active, so the focus
  // checks below depend on this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
  auto& box = dlg->txtIPAddress;
  box[0]->setFocus();
  // The third digit fills the box and moves the focus on.
  QTest::keyClicks(box[0], QStringLiteral("192"));
  EXPECT_EQ(box[0]->text(), QStringLiteral("192"));
  EXPECT_EQ(QApplication::focusWidget(), box[1]);
  // A dot or a letter in an empty box is swallowed and does not move the focus.
  QTest::keyClick(box[1], '.');
  QTest::keyClick(box[1], 'a');
  EXPECT_TRUE(box[1]->text().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), box[1]);
  QTest::keyClicks(box[1], QStringLiteral("168"));
  EXPECT_EQ(QApplication::focusWidget(), box[2]);
  QTest::keyClick(box[2], Qt::Key_Backspace);  // empty third box: back to the second
  EXPECT_EQ(QApplication::focusWidget(), box[1]);
  EXPECT_EQ(box[1]->text(), QStringLiteral("168"));
  // A full box that gets the focus starts a new value with the next digit.
  QTest::qWait(20);
  // The box holds 168, so the result must be 7 and not 1687.
  QTest::keyClick(box[1], '7');
  EXPECT_EQ(box[1]->text(), QStringLiteral("7"));
  QTest::keyClicks(dlg->txtPortNumber, QStringLiteral("50a2"));
  EXPECT_EQ(dlg->txtPortNumber->text(), QStringLiteral("502"));
  dlg->txtPortNumber->clear();
  dlg->txtPortNumber->setFocus();
  // Backspace in the empty port box steps back to the last address box, as it does between the
  // address boxes.
  QTest::keyClick(dlg->txtPortNumber, Qt::Key_Backspace);
  EXPECT_EQ(QApplication::focusWidget(), box[3]);
  QTest::keyClicks(dlg->txtModbusID, QStringLiteral("1x2"));
  // The box already shows the stored ID, so only the two characters typed last are compared; the x
  // between them is filtered out.
  EXPECT_EQ(dlg->txtModbusID->text().right(2), QStringLiteral("12"));
}

TEST_F(PortDialog, ParameterButtonsFollowTheModel) {
  pctx.deviceModelIndex = 12;
  Open();
  EXPECT_FALSE(dlg->btnReadPara->isHidden());
  EXPECT_FALSE(dlg->btnWritePara->isHidden());
  // Taken now because the next Open() destroys this dialog.
  const int tall = dlg->height();
  pctx.deviceModelIndex = 8;
  Open();
  EXPECT_TRUE(dlg->btnReadPara->isHidden());
  EXPECT_TRUE(dlg->btnWritePara->isHidden());
  // Hiding the buttons shortens the window, and OK has to move up with it: still below the frame
  // and inside the window.
  EXPECT_LT(dlg->height(), tall);
  EXPECT_GT(dlg->Command1->y(), dlg->Frame1->geometry().bottom());
  EXPECT_LE(dlg->Command1->geometry().bottom(), dlg->height());
}

TEST_F(PortDialog, EnterPressesCancelAndEscWaitsWhileBusy) {
  Open();
  dlg->txtModbusID->setText(QStringLiteral("99"));
  // Cancel is the default button, so Enter in a text box discards the typed 99 instead of storing
  // it.
  QTest::keyClick(dlg->txtModbusID, Qt::Key_Return);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dlg->result(), QDialog::Rejected);
  EXPECT_EQ(settings.ModbusId, 1);
  EXPECT_EQ(FileBytes(path), before);

  Open();
  // Disabled frames stand for a running operation. Escape and close() reach the dialog by
  // different routes, and both must be ignored until the frames are enabled again.
  dlg->EnableFrames(false);
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  dlg->close();
  EXPECT_TRUE(dlg->isVisible());
  dlg->EnableFrames(true);
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_FALSE(dlg->isVisible());
}

TEST(PortSettingsLogic, BoxValuesAndComEntries) {
  EXPECT_EQ(BoxValue(QString()), 0);
  // Reading stops at the first character that is not a digit, and a number too large for int is
  // held at the maximum instead of wrapping.
  EXPECT_EQ(BoxValue(QStringLiteral("12a")), 12);
  EXPECT_EQ(BoxValue(QStringLiteral("99999999999999")), std::numeric_limits<int>::max());
  const QStringList entries{"1", "7", "33"};
  EXPECT_EQ(ComEntryFor(entries, 7), 1);
  // The flag bit is ignored in the search: 0x8000 with 33 still finds entry 33 at index 2.
  EXPECT_EQ(ComEntryFor(entries, static_cast<int16_t>(0x8000 | 33)), 2);
  EXPECT_EQ(ComEntryFor(entries, 9), 2);  // none matches: the last stays selected
  EXPECT_EQ(ComEntryFor({}, 7), -1);
  IpBoxes boxes;
  // The result is the number of dots in both cases, 2 and 4. Only the first three dots split the
  // text, so a surplus part stays in the last box, here as 1.5.
  EXPECT_EQ(SplitIpAddress(QStringLiteral("1.2.3"), boxes), 2);
  EXPECT_EQ(SplitIpAddress(QStringLiteral("10.0.0.1.5"), boxes), 4);
  EXPECT_EQ(boxes[3], QStringLiteral("1.5"));
}

}  // namespace
}  // namespace mirvane::test
