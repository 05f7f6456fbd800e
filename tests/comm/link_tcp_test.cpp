// The transaction engine over TCP to the emulated device on 127.0.0.1.
#include "LinkFixture.h"

#include "comm/ModbusFrame.h"
#include "comm/TransactionEngine.h"
#include "model/Language.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace mirvane::test {
namespace {

using LinkTcp = LinkFixture;

TEST_F(LinkTcp, RequestsSucceed) {
  UseTcp();
  EXPECT_TRUE(state.EthernetConnected);
  QByteArray reply;
  ASSERT_TRUE(Exchange(Query({1, 3, 0x03, 0xE8, 0, 4}), &reply));
  EXPECT_EQ(reply.left(3).toHex(' '), "01 03 08");
  ASSERT_TRUE(Exchange(Query({1, 17}), &reply));
  EXPECT_EQ(reply.mid(46, 2), "09");
  ASSERT_TRUE(Exchange(Query({1, 100, 0, 5, 0, 0}), &reply));
  EXPECT_EQ(reply.mid(6, 3).toHex(' '), "05 03 18");
  ASSERT_TRUE(Exchange(Query({1, 101, 0, 9, 0, 1, 1})));
  ASSERT_TRUE(Exchange(Query({1, 15, 0, 0, 0, 16, 2, 0xFF, 0x00})));
  EXPECT_EQ(emu.device().coils[0], 0xFF);
  EXPECT_EQ(emu.Requests().size(), 5u);
  for (const auto& f : emu.Requests()) EXPECT_EQ(f.channel, EmulatorChannel::Tcp);
  EXPECT_TRUE(prompts.shown().empty());
}

// A reply that arrives in two TCP segments is one frame when the rest comes
// within a gap: taken by the length its header announces or, for a reply
// whose header tells no length, by its CRC.
TEST_F(LinkTcp, ReplySplitWithinAGapIsTakenWhole) {
  timing.FrameGapMs = 150;
  timing.ReplyTimeoutMs = 2000;
  UseTcp();
  const QByteArray queries[] = {Query({1, 3, 0x03, 0xE8, 0, 4}), Query({1, 100, 0, 1, 0, 0}), Query({1, 17}),
                                Query({1, 101, 0, 9, 0, 1, 3}), Query({1, 102})};
  for (const QByteArray& q : queries) {
    emu.ClearLog();
    emu.InjectFault(EmulatorFault::SplitWrite, 1, 10);
    QByteArray reply;
    EXPECT_TRUE(Exchange(q, &reply)) << q.toHex(' ').constData();
    EXPECT_EQ(emu.Requests().size(), 1u) << q.toHex(' ').constData();
    EXPECT_EQ(reply, emu.Replies().back().bytes);
  }
  EXPECT_TRUE(prompts.shown().empty());
}

// A reply that stays short of the length its header announces ends after one
// gap of silence, fails its test and is tried again: a short reply never
// holds the link for the whole reply time-out.
TEST_F(LinkTcp, ShortReplyEndsAfterOneGapAndIsTriedAgain) {
  timing.FrameGapMs = 50;
  timing.ReplyTimeoutMs = 3000;
  UseTcp();
  int cut = 0;  // replies still to cut short
  emu.ReplyHook = [&cut](const QByteArray&, const QByteArray& reply) {
    if (cut == 0) return reply;
    if (cut > 0) --cut;
    return reply.left(reply.size() - 3);
  };
  struct Case {
    QByteArray query;
    int cut;
    bool ok;
    int requests;
  };
  const Case cases[] = {
      {Query({1, 3, 0x03, 0xE8, 0, 4}), -1, false, 3},  // every reply short: the invalid-reply text
      {Query({1, 100, 0, 1, 0, 0}), -1, false, 3},
      {Query({1, 100, 4, 2, 1, 0}), 1, true, 2},  // one short segment, then the repeat is whole
      {Query({1, 100, 1, 2, 2, 0}), 1, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query.toHex(' ').constData());
    emu.ClearLog();
    prompts.clear();
    cut = c.cut;
    QElapsedTimer clock;
    clock.start();
    QByteArray reply;
    EXPECT_EQ(Exchange(c.query, &reply, true), c.ok);
    EXPECT_LT(clock.elapsed(), timing.ReplyTimeoutMs);  // three gaps, not three time-outs
    EXPECT_EQ(static_cast<int>(emu.Requests().size()), c.requests);
    if (c.ok) {
      EXPECT_TRUE(prompts.shown().empty());
      EXPECT_EQ(reply, emu.Replies().back().bytes);
    } else {
      EXPECT_EQ(prompts.texts(), QStringList{InvalidResponseText()});
    }
  }
}

// A peer that keeps sending: the buffer never holds more than one byte past
// the longest reply, and each try ends by the reply time-out at the latest.
TEST_F(LinkTcp, PeerThatKeepsSendingIsBounded) {
  UseTcp();
  struct Case {
    const char* name;
    std::function<void()> arm;
    int code;
    QStringList texts;
  };
  const QString overflow = QStringLiteral("Overflow");
  const Case cases[] = {
      {"a byte every 10 ms", [this] { emu.InjectFault(EmulatorFault::Stream, -1, 10); }, kLinkTimeout,
       {EthernetFailureText()}},
      {"64 KB at once",
       [this] {
         emu.ReplyHook = [](const QByteArray&, const QByteArray&) { return QByteArray(64 * 1024, '\x55'); };
       },
       kLinkRefused, {overflow, overflow, overflow, EthernetFailureText()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emu.ClearFaults();
    emu.ReplyHook = nullptr;
    emu.ClearLog();
    prompts.clear();
    c.arm();
    QTimer::singleShot(20000, &emu, [this] { emu.ClearFaults(); });
    EXPECT_FALSE(Exchange(Query({1, 100, 0, 6, 0, 0})));
    EXPECT_EQ(emu.Requests().size(), 3u);
    EXPECT_EQ(state.LastTryCode, c.code);
    EXPECT_EQ(prompts.texts(), c.texts);
    EXPECT_LE(state.EthRxBuffer.size(), kMaxReplyBytes + 1);
  }
  emu.ClearFaults();
  emu.ReplyHook = nullptr;
  prompts.clear();
  QByteArray reply;
  EXPECT_TRUE(Exchange(Query({1, 100, 0, 6, 0, 0}), &reply));
  EXPECT_EQ(reply.mid(6, 3).toHex(' '), "07 05 09");
  EXPECT_TRUE(prompts.shown().empty());
}

// The socket's error and loss signals, as the main window watches them:
// exchanges, a silent try and a late reply among them, raise neither, and
// the connection stays up for the next exchange.
TEST_F(LinkTcp, ExchangesRaiseNoSocketErrorAndKeepTheConnection) {
  UseTcp();
  std::vector<LinkSocketError> errors, losses;
  QObject watch;
  QObject::connect(&tcp, &TcpTransport::SocketError, &watch, [&](LinkSocketError e) { errors.push_back(e); });
  QObject::connect(&tcp, &TcpTransport::ConnectionLost, &watch,
                   [&](LinkSocketError e) { losses.push_back(e); });
  QByteArray reply;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Exchange(Query({1, 100, 0, 6, 0, 0}), &reply));
  // The first try's reply comes late, the second try is answered at once.
  emu.InjectFault(EmulatorFault::Delay, 1, timing.ReplyTimeoutMs + 100);
  EXPECT_TRUE(Exchange(Query({1, 3, 0x03, 0xE8, 0, 4}), &reply));
  EXPECT_EQ(reply, emu.Replies().back().bytes);
  RunEventsFor(200);  // the late reply arrives between exchanges
  ASSERT_TRUE(Exchange(Query({1, 17}), &reply));
  EXPECT_EQ(reply.mid(46, 2), "09");
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(losses.empty());
  EXPECT_TRUE(tcp.IsOpen());
  EXPECT_TRUE(prompts.shown().empty());
}

// The device closes the connection while a request waits for its reply: the
// wait ends at once, and the one message names the cause. It stays the
// cause for the link until a new connection is made; a connection that we
// closed ourselves keeps the design's text. The box has the error icon, as
// when the device closes the connection while the program is idle.
TEST_F(LinkTcp, DeviceClosingTheConnectionIsTheFailuresCause) {
  UseTcp();
  QByteArray reply;
  ASSERT_TRUE(Exchange(Query({1, 100, 0, 6, 0, 0}), &reply));
  emu.ClearLog();
  emu.InjectFault(EmulatorFault::HangUp);
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(Exchange(Query({1, 3, 0x03, 0xE8, 0, 4})));
  EXPECT_LT(clock.elapsed(), timing.ReplyTimeoutMs);  // no try waits for a reply that cannot come
  EXPECT_EQ(emu.Requests().size(), 1u);               // the other tries find no connection
  EXPECT_EQ(prompts.shown(), (std::vector<ShownPrompt>{
                                 {EthernetClosedText(), PromptIcon::Critical, PromptButtons::Ok, kProductTitle}}));
  EXPECT_FALSE(tcp.IsOpen());

  prompts.clear();
  EXPECT_FALSE(Exchange(Query({1, 17})));
  EXPECT_EQ(prompts.texts(), QStringList{EthernetClosedText()});

  // Connected again, the device answers; closed by us, the link is just not connected.
  prompts.clear();
  UseTcp();
  ASSERT_TRUE(Exchange(Query({1, 17}), &reply));
  tcp.Close();
  EXPECT_FALSE(Exchange(Query({1, 17})));
  EXPECT_EQ(prompts.texts(), QStringList{EthernetFailureText()});
}

// The message in the user's language, as the box shows it.
TEST(EthernetClosedText, ReadsInEveryLanguage) {
  const std::pair<int, QString> cases[] = {
      {kLanguageEnglish, QStringLiteral("The device closed the Ethernet connection.\r\n"
                                        "Check that the device is on and its cable is connected, then try again.")},
      {kLanguagePortuguese, QStringLiteral("O dispositivo encerrou a conexão Ethernet.\r\n"
                                           "Verifique se o dispositivo está ligado e o cabo conectado e tente de novo.")},
      {kLanguagePolish, QStringLiteral("Urządzenie zamknęło połączenie Ethernet.\r\nSprawdź, czy urządzenie jest "
                                       "włączone, a kabel podłączony, i spróbuj ponownie.")},
      {kLanguageSpanish, QStringLiteral("El dispositivo cerró la conexión Ethernet.\r\nCompruebe que el dispositivo "
                                        "esté encendido y el cable conectado e inténtelo de nuevo.")},
  };
  for (const auto& [language, text] : cases) EXPECT_EQ(MessageText(EthernetClosedText(), language), text) << language;
}

// Each socket failure and its text: the connection attempt's errors keep the
// design's texts, a connection the device closed says so.
TEST(SocketErrorText, NamesEachFailure) {
  const QString threeCauses = QStringLiteral(
      "Connection with Ethernet Port could not be established because \r\n"
      "1. IP Address may be incorrect or \r\n"
      "2. Communication cable may be faulty or not connected properly or \r\n"
      "3. Ethernet cable may be faulty or not connected properly.");
  const std::pair<LinkSocketError, QString> cases[] = {
      {LinkSocketError::ConnectionRefused, QStringLiteral("Invalid Port Number. Please enter a valid Port Number.")},
      {LinkSocketError::AddressInUse, QStringLiteral("Port Number is busy.\r\nPlease enter a valid available Port Number.")},
      {LinkSocketError::RemoteHostClosed, EthernetClosedText()},
      {LinkSocketError::HostNotFound, threeCauses},
      {LinkSocketError::SocketTimeout, threeCauses},
      {LinkSocketError::Other, threeCauses},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(SocketErrorText(error), text) << static_cast<int>(error);
}

TEST_F(LinkTcp, SilentDeviceGivesTheEthernetFailureText) {
  UseTcp();
  emu.InjectFault(EmulatorFault::Silence, -1);
  EXPECT_FALSE(Exchange(Query({1, 100, 0, 6, 0, 0})));
  EXPECT_EQ(emu.Requests().size(), 3u);
  EXPECT_EQ(prompts.texts(), QStringList{EthernetFailureText()});
  EXPECT_TRUE(stop);
}

TEST_F(LinkTcp, WrongAddressAndRefusal) {
  UseTcp();
  emu.InjectFault(EmulatorFault::WrongAddress, -1);
  EXPECT_FALSE(Exchange(Query({1, 100, 0, 6, 0, 0})));
  EXPECT_EQ(state.LastTryCode, kLinkWrongAddress);
  EXPECT_EQ(prompts.texts(), QStringList{InvalidResponseText()});
  emu.ClearFaults();
  emu.InjectFault(EmulatorFault::Refusal, -1);
  EXPECT_FALSE(Exchange(Query({1, 100, 0, 6, 0, 0})));
  EXPECT_EQ(state.LastTryCode, kLinkRefused);
}

TEST_F(LinkTcp, UnconnectedSocketFailsAfterThreeImmediateTries) {
  state.EthernetLink = true;
  settings.CommPort = kCommPortTcp;
  EXPECT_FALSE(Exchange(Query({1, 100, 0, 6, 0, 0})));
  EXPECT_TRUE(emu.Requests().empty());
  EXPECT_EQ(prompts.texts(), QStringList{EthernetFailureText()});
  EXPECT_EQ(state.LastTryCode, kLinkRefused);
  EXPECT_TRUE(stop);
}

TEST_F(LinkTcp, RefusedConnectionShowsThePortText) {
  const quint16 closedPort = ClosedLocalPort();
  ASSERT_NE(closedPort, 0);
  state.EthernetLink = true;
  settings.IpAddress = QStringLiteral("127.0.0.1");
  settings.EthernetPort = closedPort;
  EXPECT_FALSE(ConnectEthernet(link, tcp));
  EXPECT_FALSE(state.EthernetConnected);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Invalid Port Number. Please enter a valid Port Number."));
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
  // Send on a socket that is not connected tries to connect and sends nothing.
  prompts.clear();
  EXPECT_FALSE(SendEthernet(link, tcp, QByteArray("\x01\x11", 2)));
  EXPECT_EQ(prompts.shown().size(), 1u);
}

// A listener on 127.0.0.1 that never accepts and whose queue is full: further
// connection attempts get no answer at all, like an address with no device.
class UnansweringListener {
 public:
  UnansweringListener() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(listener_, 0) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return;
    port_ = ntohs(addr.sin_port);
    // Fill the queue until a connection attempt stays unanswered.
    for (int i = 0; i < 16; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      fillers_.push_back(fd);
      connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 200) == 0) {
        full_ = true;
        return;
      }
    }
  }
  ~UnansweringListener() {
    for (int fd : fillers_) close(fd);
    if (listener_ >= 0) close(listener_);
  }
  bool full() const { return full_; }
  quint16 port() const { return port_; }

 private:
  int listener_ = -1;
  quint16 port_ = 0;
  bool full_ = false;
  std::vector<int> fillers_;
};

TEST_F(LinkTcp, UnansweredConnectGivesUpAfterTheTimeOut) {
  UnansweringListener silent;
  if (!silent.full()) GTEST_SKIP() << "this kernel answers every connection attempt on 127.0.0.1";
  timing.TcpConnectTimeoutMs = 300;
  state.EthernetLink = true;
  settings.IpAddress = QStringLiteral("127.0.0.1");
  settings.EthernetPort = silent.port();
  EXPECT_FALSE(ConnectEthernet(link, tcp));
  EXPECT_FALSE(state.EthernetConnected);
  EXPECT_FALSE(state.WaitActive);
  EXPECT_FALSE(tcp.IsOpen());
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_TRUE(prompts.shown()[0].text.startsWith(QStringLiteral("Connection with Ethernet Port could not be established")));
}

// A peer of our own on 127.0.0.1, to put bytes into the system's buffers
// while no event of ours runs.
TEST(TcpTransportDiscard, DropsWaitingBytesWithoutWaitingAndOnlyAPeerCloseIsALoss) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  TcpTransport t;
  std::vector<LinkSocketError> errors, losses;
  QObject::connect(&t, &TcpTransport::SocketError, [&](LinkSocketError e) { errors.push_back(e); });
  QObject::connect(&t, &TcpTransport::ConnectionLost, [&](LinkSocketError e) { losses.push_back(e); });
  auto connectPeer = [&]() -> QTcpSocket* {
    t.ConnectToHost(QStringLiteral("127.0.0.1"), server.serverPort());
    if (!QTest::qWaitFor([&] { return t.IsOpen() && server.hasPendingConnections(); }, 3000)) return nullptr;
    return server.nextPendingConnection();
  };
  QTcpSocket* peer = connectPeer();
  ASSERT_NE(peer, nullptr);

  // Nothing waiting: no wait, no error.
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < 20; ++i) t.Discard();
  EXPECT_LT(clock.elapsed(), 100);

  // More than our read buffer holds, all in the system's buffers.
  const qint64 sent = 3 * TcpTransport::kReadBufferBytes + 17;
  peer->write(QByteArray(sent, 'x'));
  ASSERT_TRUE(peer->waitForBytesWritten(2000));
  QThread::msleep(100);  // the loopback delivers; none of our events run meanwhile
  t.Discard();
  RunEventsFor(50);
  EXPECT_EQ(t.ReadAll(), QByteArray());
  // What the peer sends afterwards arrives whole.
  peer->write("ab");
  ASSERT_TRUE(peer->waitForBytesWritten(2000));
  QByteArray later;
  (void)QTest::qWaitFor([&] { later += t.ReadAll(); return later.size() >= 2; }, 2000);
  EXPECT_EQ(later, "ab");
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(losses.empty());
  EXPECT_TRUE(t.IsOpen());

  // The peer closes: one loss, with the socket's own reason.
  peer->close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !losses.empty(); }, 3000));
  EXPECT_EQ(losses, std::vector<LinkSocketError>{LinkSocketError::RemoteHostClosed});
  EXPECT_FALSE(t.IsOpen());

  // Our own close of a connection that is up is no loss.
  losses.clear();
  peer = connectPeer();
  ASSERT_NE(peer, nullptr);
  t.Close();
  RunEventsFor(50);
  EXPECT_TRUE(losses.empty());
  EXPECT_FALSE(t.IsOpen());
}

}  // namespace
}  // namespace mirvane::test
