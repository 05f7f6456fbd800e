// Port readiness, USB bridge discovery and COM numbering.
#include "LinkFixture.h"

#include "comm/PortSettings.h"
#include "comm/TransactionEngine.h"
#include "model/Language.h"
#include "platform/ComPortDirectory.h"

#include <QTcpServer>

namespace mirvane::test {
namespace {

using PortReady = LinkFixture;

// Builds a bridge record for the enumerator to report. An empty path describes a bridge whose
// serial device is not known; a test with two bridges gives the second its own serial number.
UsbBridgeInfo Bridge(const QString& path, const QString& serial = QStringLiteral("0001")) {
  UsbBridgeInfo b;
  b.vendorId = UsbBridgeEnumerator::kBridgeVendorId;
  b.productId = 0xEA60;
  b.serialNumber = serial;
  b.portPath = path;
  return b;
}

TEST_F(PortReady, NoLinkChosenAsksForOneAndTestsTheChoice) {
  settings.CommPort = 0;
  int dialogs = 0;
  link.ShowPortSettingsDialog = [&dialogs] { ++dialogs; };
  // The callback leaves CommPort at 0, so the check gives up after one dialog, without a message
  // box.
  EXPECT_FALSE(CheckPortReady(link));
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(prompts.shown().empty());

  // A choice made inside the dialog is tested in the same call: the port is opened and closed
  // again.
  link.ShowPortSettingsDialog = [this] { settings.CommPort = kCom; };
  EXPECT_TRUE(CheckPortReady(link));
  EXPECT_FALSE(serial.IsOpen());
  link.ShowPortSettingsDialog = [this] { settings.CommPort = 9; };  // no such port
  settings.CommPort = 0;
  EXPECT_FALSE(CheckPortReady(link));
  ASSERT_EQ(prompts.shown().size(), 1u);
  // COM 9 is /dev/ttyS8, as number 1 is ttyS0. The reason in the middle of the text can differ
  // between machines, so only the beginning and the end are compared.
  EXPECT_TRUE(prompts.shown()[0].text.startsWith(QStringLiteral("The serial port /dev/ttyS8 could not be opened: ")));
  EXPECT_TRUE(prompts.shown()[0].text.endsWith(SerialFailureText()));
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
}

// Ethernet chosen through Connect earlier, or only stored (CommPort 1000, as
// after a restart): the check connects once with the saved address, takes a
// connected socket as it is, and never tries a COM port.
TEST_F(PortReady, EthernetChosenConnectsOnceWithTheSavedAddress) {
  struct Case {
    const char* name;
    bool ethernetLink;
    int16_t commPort;
  };
  const Case cases[] = {
      {"stored Ethernet only", false, kCommPortTcp},
      {"connected before, Ethernet stored", true, kCommPortTcp},
      {"connected before, a COM port stored", true, kCom},
  };
  int connects = 0;
  // Counts the calls and makes a real connection to the emulator, so the exchange below can run
  // over it.
  link.ConnectSocket = [&] {
    ++connects;
    return ConnectEthernet(link, tcp);
  };
  qputenv("MIRVANE_COM7", "/nonexistent/tty");  // a COM port try would fail aloud
  settings.IpAddress = QStringLiteral("127.0.0.1");
  settings.EthernetPort = emu.TcpPort();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The socket and the state outlive a case, so both are reset; an open socket left over would
    // keep connects at 0.
    tcp.Close();
    emu.ClearLog();
    connects = 0;
    state = LinkState();
    state.EthernetLink = c.ethernetLink;
    settings.CommPort = c.commPort;
    EXPECT_TRUE(CheckPortReady(link));
    // The second check finds the socket open and does not connect again, so the count stays at 1.
    EXPECT_TRUE(CheckPortReady(link));
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(tcp.IsOpen());
    EXPECT_TRUE(state.EthernetLink);
    EXPECT_TRUE(state.EthernetConnected);
    // With EthernetLink set, a stored COM port is neither used nor overwritten.
    EXPECT_EQ(settings.CommPort, c.commPort);
    EXPECT_TRUE(Exchange(Query({1, 100, 0, 6, 0, 0})));
    ASSERT_EQ(emu.Requests().size(), 1u);
    EXPECT_EQ(emu.Requests()[0].channel, EmulatorChannel::Tcp);
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_TRUE(prompts.shown().empty());
  }
  // A link that has no way to connect leaves the socket to the transactions.
  tcp.Close();
  link.ConnectSocket = nullptr;
  EXPECT_TRUE(CheckPortReady(link));
  EXPECT_FALSE(tcp.IsOpen());
  EXPECT_TRUE(prompts.shown().empty());
}

// Ethernet chosen and no connection to be had: the check fails with the
// socket's text, as Connect does, and no box names a COM port. Without a
// saved address nothing is tried at all.
TEST_F(PortReady, EthernetChosenWithoutAConnectionFailsWithTheSocketsText) {
  const quint16 closedPort = ClosedLocalPort();
  ASSERT_NE(closedPort, 0);
  const QString noConnection = SocketErrorText(LinkSocketError::HostNotFound);
  struct Case {
    const char* name;
    QString address;
    int connects;
    QString text;
  };
  const Case cases[] = {
      {"no address saved", kNoIpAddress, 0, noConnection},
      {"empty address", QString(), 0, noConnection},
      {"nothing listens", QStringLiteral("127.0.0.1"), 1,
       QStringLiteral("Invalid Port Number. Please enter a valid Port Number.")},
  };
  int connects = 0;
  link.ConnectSocket = [&] {
    // Counted before the address is compared, so an attempt with no usable address would still be
    // noticed.
    ++connects;
    // Never anywhere but this machine, whatever the case says.
    return settings.IpAddress == QLatin1String("127.0.0.1") && ConnectEthernet(link, tcp);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.clear();
    connects = 0;
    state = LinkState();
    settings.CommPort = kCommPortTcp;
    settings.IpAddress = c.address;
    settings.EthernetPort = closedPort;
    EXPECT_FALSE(CheckPortReady(link));
    EXPECT_EQ(connects, c.connects);
    EXPECT_EQ(prompts.texts(), QStringList{c.text});
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
    // A failed connection does not undo the choice: the link stays Ethernet, merely unconnected.
    EXPECT_TRUE(state.EthernetLink);
    EXPECT_FALSE(state.EthernetConnected);
    EXPECT_FALSE(tcp.IsOpen());
    EXPECT_FALSE(serial.IsOpen());
  }
  EXPECT_TRUE(emu.Requests().empty());
}

TEST_F(PortReady, ComPortIsTestOpenedAndLeftClosed) {
  EXPECT_TRUE(CheckPortReady(link));
  EXPECT_FALSE(serial.IsOpen());
  qputenv("MIRVANE_COM7", "/nonexistent/tty");
  EXPECT_FALSE(CheckPortReady(link));
  EXPECT_FALSE(serial.IsOpen());
  // Which port and why, then the general advice.
  EXPECT_EQ(prompts.texts(),
            QStringList{SerialOpenFailureText(QStringLiteral("/nonexistent/tty"), SerialOpenCause::NotFound) +
                        QStringLiteral("\r\n\r\n") + SerialFailureText()});
}

// In another language both parts are that language's: the message box
// translates a text only whole, so they are translated before they are joined.
TEST_F(PortReady, AComPortThatDoesNotOpenIsReportedWhollyInTheLanguage) {
  qputenv("MIRVANE_COM7", "/nonexistent/tty");
  settings.LanguageOffset = kLanguagePolish;
  EXPECT_FALSE(CheckPortReady(link));
  const QString polish = QString::fromUtf8(
      "Nie można otworzyć portu szeregowego /nonexistent/tty: port nie istnieje.\r\n"
      "Sprawdź, czy kabel jest podłączony i czy numer portu jest właściwy.\r\n\r\n"
      "Komunikacja z urządzeniem nie powiodła się, ponieważ \r\n"
      "1. kabel komunikacyjny może być uszkodzony lub niepodłączony ALBO \r\n"
      "2. urządzenie może nie być zasilane.\r\n"
      "Sprawdź połączenie i spróbuj ponownie. \r\n\r\n"
      "Sprawdź także ustawienia ID MODBUS.");
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, polish);
  // The message box translates what it is given once more, so a text already in Polish must come
  // through unchanged.
  EXPECT_EQ(MessageText(prompts.shown()[0].text, kLanguagePolish), polish);
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
  for (const int language : {kLanguageEnglish, kLanguagePortuguese, kLanguageSpanish}) {
    SCOPED_TRACE(language);
    // The reason is passed through as given and only the advice is translated, hence the same
    // "why" in the three languages.
    EXPECT_EQ(PortFailureMessage(QStringLiteral("why"), SerialFailureText(), language),
              QStringLiteral("why\r\n\r\n") + MessageText(SerialFailureText(), language));
    if (language != kLanguageEnglish) {
      // Without this the comparison above could pass for an advice that has no translation, since
      // both sides would then hold the same English text.
      EXPECT_NE(MessageText(SerialFailureText(), language), SerialFailureText());
      EXPECT_NE(MessageText(EthernetFailureText(), language), EthernetFailureText());
    }
  }
}

// With the USB flag in CommPort the check asks the enumerator: no bridge and two bridges are
// refused with different messages, and a single one is taken if it has a path. The number found is
// stored with the flag kept.
TEST_F(PortReady, UsbBridgeCountDecides) {
  struct Case {
    std::vector<UsbBridgeInfo> bridges;
    bool ready;
    int16_t commPort;
    QString text;
    PromptIcon icon;
  };
  qunsetenv("MIRVANE_COM7");  // the pty is COM 12 here
  qputenv("MIRVANE_COM12", emu.PtyPath().toLocal8Bit());
  // A found number is stored as 0x8000 + n in an int16_t and so turns negative: 0x8000 + 12 =
  // 32780 becomes -32756. /dev/ttyUSB3 is number 33 + 3 = 36.
  const Case cases[] = {
      {{}, false, kCommPortUsbFlag,
       QStringLiteral("The USB cable is not connected. Please connect it and try again."), PromptIcon::Information},
      {{Bridge(QStringLiteral("/dev/ttyUSB0")), Bridge(QStringLiteral("/dev/ttyUSB1"), QStringLiteral("0002"))}, false,
       kCommPortUsbFlag, ResText(333, 0) + QStringLiteral("\r\n") + ResText(332, 0), PromptIcon::Warning},
      {{Bridge(emu.PtyPath())}, true, static_cast<int16_t>(0x8000 + 12), QString(), PromptIcon::None},
      {{Bridge(QStringLiteral("/dev/ttyUSB3"))}, true, static_cast<int16_t>(0x8000 + 36), QString(), PromptIcon::None},
      {{Bridge(QString())}, false, kCommPortUsbNotFound,
       QStringLiteral("USB Port is unavailable, it may be busy or cable driver are not properly installed.\r\n\r\n"
                      "Please check details and try again."),
       PromptIcon::Critical},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    prompts.clear();
    usb.bridges = c.bridges;
    // The check overwrites CommPort with its result, so the bare flag is put back for each case.
    settings.CommPort = kCommPortUsbFlag;
    EXPECT_EQ(CheckPortReady(link), c.ready);
    EXPECT_EQ(settings.CommPort, c.commPort);
    if (c.text.isEmpty()) {
      EXPECT_TRUE(prompts.shown().empty());
    } else {
      ASSERT_EQ(prompts.shown().size(), 1u);
      EXPECT_EQ(prompts.shown()[0].text, c.text);
      EXPECT_EQ(prompts.shown()[0].icon, c.icon);
    }
  }
  qunsetenv("MIRVANE_COM12");
}

TEST_F(PortReady, ReplugIsFollowedAndTheFoundPortCarriesTransactions) {
  qunsetenv("MIRVANE_COM7");
  qputenv("MIRVANE_COM12", emu.PtyPath().toLocal8Bit());
  usb.bridges = {Bridge(QStringLiteral("/dev/ttyUSB1"))};
  settings.CommPort = kCommPortUsbFlag;
  ASSERT_TRUE(CheckPortReady(link));
  EXPECT_EQ(settings.CommPort, static_cast<int16_t>(0x8000 + 34));
  usb.bridges = {Bridge(emu.PtyPath())};  // plugged into another socket
  // The stored 0x8000 + 34 still carries the USB flag, so the bridge is looked up again and the
  // number follows it to COM 12.
  ASSERT_TRUE(CheckPortReady(link));
  EXPECT_EQ(settings.CommPort & 0x7FFF, 12);
  EXPECT_TRUE(Exchange(Query({1, 100, 0, 6, 0, 0})));
  EXPECT_EQ(emu.Requests().size(), 1u);
  qunsetenv("MIRVANE_COM12");
}

// Numbers come in blocks of 32: ttyS from 1, ttyUSB from 33 and ttyACM from 65, each counting its
// devices from 0. Most cases sit at the edge of a block, where an off-by-one would show.
TEST(ComPortNumbers, PathsBothWays) {
  struct Case { int n; const char* path; };
  for (const Case c : {Case{1, "/dev/ttyS0"}, {32, "/dev/ttyS31"}, {33, "/dev/ttyUSB0"}, {40, "/dev/ttyUSB7"},
                       {65, "/dev/ttyACM0"}, {96, "/dev/ttyACM31"}}) {
    EXPECT_EQ(ComPortDirectory::PathForNumber(c.n), QString::fromLatin1(c.path));
    EXPECT_EQ(ComPortDirectory::NumberForPath(QString::fromLatin1(c.path)), c.n);
  }
  EXPECT_TRUE(ComPortDirectory::PathForNumber(0).isEmpty());
  EXPECT_TRUE(ComPortDirectory::PathForNumber(256).isEmpty());
  // ttyUSB32 would come out as 33 + 32 = 65, which is ttyACM0, so a path past its block gets -1
  // instead of another device's number.
  EXPECT_EQ(ComPortDirectory::NumberForPath(QStringLiteral("/dev/ttyUSB32")), -1);
  EXPECT_EQ(ComPortDirectory::NumberForPath(QStringLiteral("/dev/null")), -1);
  // A MIRVANE_COM variable gives its number a path of its own, and the lookup then works in both
  // directions; 200 lies outside the three blocks.
  qputenv("MIRVANE_COM200", "/tmp/some-tty");
  EXPECT_EQ(ComPortDirectory::PathForNumber(200), QStringLiteral("/tmp/some-tty"));
  EXPECT_EQ(ComPortDirectory::NumberForPath(QStringLiteral("/tmp/some-tty")), 200);
  qunsetenv("MIRVANE_COM200");
}

TEST(CommSettings, TextFromTheSettings) {
  Settings s;
  s.BaudText = QStringLiteral("9600");
  s.ParityText = QStringLiteral("NONE");
  s.StopBitText = QStringLiteral("1");
  // The parts are the baud rate, the first letter of the parity, 8 data bits and the stop bits.
  EXPECT_EQ(CommSettingsText(s), QStringLiteral("9600,N,8,1"));
  s.BaudText = QStringLiteral("2400");
  s.ParityText = QStringLiteral("EVEN");
  s.StopBitText = QStringLiteral("2");
  EXPECT_EQ(CommSettingsText(s), QStringLiteral("2400,E,8,2"));
  const SerialSettings p = ParseSerialSettingsText(CommSettingsText(s));
  EXPECT_TRUE(p.valid);
  EXPECT_EQ(p.baud, 2400);
  EXPECT_EQ(p.parity, 'E');
  EXPECT_EQ(p.stopBits, 2);
  // In turn: empty, a missing field, a baud rate that is no number, an unknown parity, three stop
  // bits and a baud rate of zero. The parser reports these through valid, so look at it before
  // using the other fields.
  for (const char* bad : {"", "9600,N,8", "x,N,8,1", "9600,Q,8,1", "9600,N,8,3", "0,N,8,1"})
    EXPECT_FALSE(ParseSerialSettingsText(QString::fromLatin1(bad)).valid) << bad;
}

}  // namespace
}  // namespace mirvane::test
