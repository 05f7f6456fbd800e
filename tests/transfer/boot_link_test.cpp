// The firmware update's link against the emulated boot loaders, over the pty
// and over TCP on 127.0.0.1.

#include "comm/LinkFixture.h"
#include "comm/TransactionEngine.h"
#include "support/FirmwarePackages.h"
#include "transfer/BootLink.h"

#include <QElapsedTimer>

namespace mirvane::test {
namespace {

// Takes ints so that values above 127, such as 0x8E, can be listed without a narrowing error. The
// CRC is appended by the emulator's own routine.
QByteArray WithCrcBytes(std::initializer_list<int> bytes) {
  QByteArray b;
  for (int v : bytes) b.append(static_cast<char>(v));
  return DeviceEmulator::WithCrc(b);
}

// Runs each reply through both checks, since the same bytes mean different things to them. The
// boot acknowledgement 14, 0 is good for the boot check but comes from the wrong address for the
// Modbus check, which expects 254. Both refusals are the command with bit 7 set: 14 becomes 0x8E
// and 17 becomes 0x91.
TEST(BootReplyChecks, CodesOfTheReplyChecks) {
  struct Case {
    const char* name;
    QByteArray reply;
    int boot;
    int modbus;
  };
  QByteArray badCrc = WithCrcBytes({14, 0});
  // The frame is two bytes plus a two-byte CRC, so index 3 is the last CRC byte. Flipping one bit
  // leaves the content intact and makes only the CRC wrong.
  badCrc[3] = static_cast<char>(badCrc[3] ^ 1);
  const Case cases[] = {
      {"boot ack", WithCrcBytes({14, 0}), kBootOk, kBootWrongAddress},
      {"boot refusal", WithCrcBytes({0x8E, 1}), kBootRefused, kBootWrongAddress},
      {"modbus reply", WithCrcBytes({254, 17, 1, 0}), kBootRefused, kBootOk},
      {"modbus exception", WithCrcBytes({254, 0x91, 2}), kBootRefused, kBootRefused},
      {"bad crc", badCrc, kBootBadCrc, kBootBadCrc},
      {"three bytes", QByteArray(3, '\x0E'), kBootTooShort, kBootTooShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckBootReply(c.reply), c.boot);
    EXPECT_EQ(CheckModbusReply(c.reply, 254), c.modbus);
  }
}

TEST(BootReplyChecks, ReadReplyCountMustMatchItsDataAndTheRequest) {
  // Sets the count byte and the real data length separately, then adds a valid CRC, so a mismatch
  // between the two is the only thing wrong with a reply.
  auto reply = [](int countByte, int dataBytes) {
    QByteArray r;
    r.append('\x07');
    r.append(static_cast<char>(countByte));
    r.append(QByteArray(dataBytes, '\x5A'));
    return DeviceEmulator::WithCrc(r);
  };
  EXPECT_EQ(BootReadReplyCount(reply(200, 200), 200), 200);
  EXPECT_EQ(BootReadReplyCount(reply(10, 10), 200), 10);
  // An empty read is a valid result of 0, which is why a bad reply has to be told apart by -1.
  EXPECT_EQ(BootReadReplyCount(reply(0, 0), 200), 0);
  EXPECT_EQ(BootReadReplyCount(reply(201, 201), 200), -1);  // more than asked for
  EXPECT_EQ(BootReadReplyCount(reply(200, 150), 200), -1);  // claims more than it carries
  EXPECT_EQ(BootReadReplyCount(reply(100, 150), 200), -1);  // carries more than it claims
  EXPECT_EQ(BootReadReplyCount(QByteArray(3, '\0'), 200), -1);
}

TEST(BootFrames, AddressTravelsLowByteFirst) {
  // 65424 is 0xFF90, so 90 goes before ff, and 112 is the count 0x70. The two zero bytes at the
  // end are the places for the CRC, which these builders leave unfilled.
  EXPECT_EQ(BootReadFrame(7, 65424, 112).toHex(' '), "07 90 ff 70 00 00");
  // Command 43 is 2b, address 128 is 80 00, and the count 02 comes from the length of the data,
  // which follows as 61 62.
  EXPECT_EQ(BootWriteFrame(43, 128, QByteArray("ab")).toHex(' '), "2b 80 00 02 61 62 00 00");
  EXPECT_EQ(BootCommandFrame(13).toHex(' '), "0d 00 00 00 00 00");
}

// Puts the emulated device in its boot loader and gives the link short waits, so that tests of
// silence end quickly. The link shares state and stop with the fixture, which lets a test see when
// a failed transaction sets the stop flag.
class BootLinkTest : public LinkFixture {
 protected:
  void SetUp() override {
    timing.BootReplyTimeoutMs = 300;
    timing.BootEraseGapMs = 40;
    LinkFixture::SetUp();
    boot.CommPort = kCom;
    boot.ModbusId = emu.device().slaveId;
    emu.device().bootLoader = true;
  }
  void TearDown() override {
    boot.ResetBootPort();
    LinkFixture::TearDown();
  }
  // The pty with the update's own port, then TCP on 127.0.0.1.
  template <typename F>
  void OnBothLinks(F body) {
    // The serial round comes first because its port has to be released before the switch to TCP.
    // Log, faults, prompts and stop are reset in each round, so the body can check exact counts;
    // anything else it changes on the device or the link carries over into the TCP round.
    for (bool tcp : {false, true}) {
      SCOPED_TRACE(tcp ? "tcp" : "pty");
      if (tcp) {
        boot.ResetBootPort();
        UseTcp();
      } else {
        ASSERT_TRUE(boot.OpenBootPort());
      }
      emu.ClearLog();
      emu.ClearFaults();
      prompts.clear();
      stop = false;
      body();
    }
  }
  SerialTransport bootSerial;
  BootLink boot{state, stop, bootSerial, tcp};
};

TEST_F(BootLinkTest, ThreeBadCrcsThenAGoodReplyIsAccepted) {
  OnBothLinks([&] {
    // The fault covers three replies and a transaction has four tries, so the last try gets a good
    // reply. Four requests in the log confirm that each try sent the frame again.
    emu.InjectFault(EmulatorFault::BadCrc, 3);
    EXPECT_TRUE(boot.PingBootLoader());
    EXPECT_EQ(boot.Tries(), 4);
    EXPECT_FALSE(stop);
    EXPECT_EQ(emu.Requests().size(), 4u);
  });
}

TEST_F(BootLinkTest, AFourthFailureEndsTheTransactionWithStopSet) {
  OnBothLinks([&] {
    emu.InjectFault(EmulatorFault::BadCrc, 4);
    EXPECT_FALSE(boot.PingBootLoader());
    EXPECT_EQ(boot.Tries(), 4);
    EXPECT_EQ(boot.LastCode(), kBootBadCrc);
    EXPECT_TRUE(stop);
    // Four refusals use up all the tries of the reboot. The stop flag is still set from the ping,
    // so the new code also shows that a set flag does not keep the next transaction from running.
    emu.InjectFaultBeforeHandling(EmulatorFault::BootRefusal, 4);  // the device stays in its boot loader
    EXPECT_FALSE(boot.RebootDevice());
    EXPECT_EQ(boot.LastCode(), kBootRefused);
    EXPECT_TRUE(emu.device().bootLoader);
  });
}

// Silence on the serial link is not retried, unlike a bad CRC: one request goes out and the wait
// ends the transaction. ReportTimeout decides only whether a warning is shown; the stop flag is
// set either way.
TEST_F(BootLinkTest, SerialSilenceEndsAfterTheProfiledTimeOutWithOneTry) {
  ASSERT_TRUE(boot.OpenBootPort());
  for (bool report : {false, true}) {
    SCOPED_TRACE(report);
    prompts.clear();
    emu.ClearLog();
    emu.InjectFault(EmulatorFault::Silence);
    boot.ReportTimeout = report;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(boot.PingBootLoader());
    // SetUp made this 300 ms. Only the lower bound is checked, so a slow machine cannot fail the
    // test.
    EXPECT_GE(t.elapsed(), timing.BootReplyTimeoutMs);
    EXPECT_EQ(boot.Tries(), 1);
    EXPECT_EQ(emu.Requests().size(), 1u);
    EXPECT_TRUE(stop);
    if (report) {
      ASSERT_EQ(prompts.shown().size(), 1u);
      EXPECT_EQ(prompts.shown()[0].text, SerialFailureText());
      EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
    } else {
      EXPECT_TRUE(prompts.shown().empty());
    }
  }
}

TEST_F(BootLinkTest, ReplyLongerThanTheLimitEndsTheTransactionWithOneMessage) {
  timing.FrameGapMs = 200;       // the stream never leaves a gap that ends a reply
  timing.ReplyTimeoutMs = 5000;  // nor does the TCP time-out end the wait first
  OnBothLinks([&] {
    emu.InjectFault(EmulatorFault::Stream, 1, 2);
    EXPECT_FALSE(boot.PingBootLoader());
    EXPECT_EQ(boot.Tries(), 1);
    EXPECT_EQ(boot.LastCode(), kBootRuntimeError);
    EXPECT_TRUE(stop);
    EXPECT_TRUE(boot.ErrorShown());
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("The device sent a reply longer than 256 bytes.")});
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
    EXPECT_EQ(emu.Requests().size(), 1u);
    // Until it is cleared, nothing more goes out.
    EXPECT_FALSE(boot.RebootDevice());
    EXPECT_EQ(boot.LastCode(), kBootRuntimeError);
    EXPECT_EQ(emu.Requests().size(), 1u);
    EXPECT_EQ(prompts.shown().size(), 1u);
    // The fault has to go first, so that the ping after ClearError meets a normal reply. The
    // prompt count staying at 1 shows that the success adds no message.
    emu.ClearFaults();
    boot.ClearError();
    EXPECT_TRUE(boot.PingBootLoader());
    EXPECT_EQ(prompts.shown().size(), 1u);
  });
}

TEST_F(BootLinkTest, TcpSilenceAndOneByteRepliesAreFailedTries) {
  UseTcp();
  // Four silent replies match the four tries, so every one fails. Over TCP a time-out is retried,
  // where the serial link gives up after one.
  emu.InjectFault(EmulatorFault::Silence, 4);
  EXPECT_FALSE(boot.PingBootLoader());
  EXPECT_EQ(boot.Tries(), 4);
  EXPECT_EQ(boot.LastCode(), kBootTimeout);
  // One fault only: the first try gets a single byte and fails, the second gets the full reply,
  // hence two tries.
  emu.InjectFault(EmulatorFault::OneByte, 1);
  EXPECT_TRUE(boot.PingBootLoader());
  EXPECT_EQ(boot.Tries(), 2);
}

TEST_F(BootLinkTest, ClosedPortOrSocketSendsNothing) {
  // Neither OpenBootPort nor UseTcp has been called, so there is nothing to send on. Setting
  // EthernetLink below changes the path without connecting a socket, and there the four tries are
  // used up before stop is set.
  EXPECT_FALSE(boot.PingBootLoader());
  EXPECT_FALSE(stop);  // the closed serial port ends it at once
  state.EthernetLink = true;
  EXPECT_FALSE(boot.PingBootLoader());
  EXPECT_EQ(boot.Tries(), 4);
  EXPECT_TRUE(stop);
  EXPECT_TRUE(emu.Requests().empty());
}

TEST_F(BootLinkTest, PacketsAreWrittenAndReadBackInTheirSizes) {
  OnBothLinks([&] {
    for (int gen : {1, 2}) {
      SCOPED_TRACE(gen);
      emu.device().bootGeneration = gen;
      emu.device().bootMemory.clear();
      boot.FirmwareGeneration = gen;
      const uint8_t write = gen == 1 ? bootcmd::kWriteGen1 : bootcmd::kWriteRegion2;
      const uint8_t read = gen == 1 ? bootcmd::kReadGen1 : bootcmd::kReadRegion2;
      const int packet = gen == 1 ? 200 : 128;
      // Two full packets and a rest of 50 bytes: 450 bytes for generation 1 (200, 200, 50) and 306
      // for generation 2 (128, 128, 50). Both make three requests, the last with 50 in its count
      // byte.
      const QByteArray data = RandomBytes(2 * packet + 50, gen);
      emu.ClearLog();
      ASSERT_TRUE(boot.WriteImagePackets(write, data, static_cast<int>(data.size()), 1024));
      ASSERT_EQ(emu.Requests().size(), 3u);
      EXPECT_EQ(static_cast<uint8_t>(emu.Requests()[2].bytes[3]), 50);
      QByteArray back;
      EXPECT_EQ(boot.ReadImagePackets(read, back, static_cast<int>(data.size()), 1024), data.size());
      EXPECT_EQ(back, data);
      // The region 2 commands address the upper half of the emulator's memory: address 1024 in the
      // frame lands at 33792 there, while generation 1 lands at 1024 itself.
      const int base = gen == 1 ? 0 : 32768;
      EXPECT_EQ(emu.device().bootMemory.mid(base + 1024, data.size()), data);

      emu.ClearLog();
      // The size is an exact multiple of the packet, where a loop could easily send an extra empty
      // one. Together with the next call the log must hold two requests.
      EXPECT_TRUE(boot.WriteImagePackets(write, data, packet, 0));  // exactly one packet
      EXPECT_TRUE(boot.WriteImagePackets(write, data, 0, 0));       // one packet without data
      ASSERT_EQ(emu.Requests().size(), 2u);
      EXPECT_EQ(static_cast<uint8_t>(emu.Requests()[1].bytes[3]), 0);
      emu.ClearLog();
      // A read of zero bytes sends nothing, whereas a write of zero bytes still sends one packet.
      EXPECT_EQ(boot.ReadImagePackets(read, back, 0, 0), 0);
      EXPECT_TRUE(emu.Requests().empty());
    }
  });
}

TEST_F(BootLinkTest, ReadReplyWhoseCountDoesNotFitIsRefused) {
  struct Case {
    const char* name;
    int extraData;   // bytes added to the reply's data
    int countShift;  // added to its count byte
  };
  const Case cases[] = {{"more data than asked, count to match", 1, 1},
                        {"count above its data", 0, 1},
                        {"data beyond its count", 1, 0}};
  OnBothLinks([&] {
    emu.device().bootMemory = QByteArray(65536, '\x11');
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Alters a genuine reply on its way back. The old CRC is cut off and a new one added after
      // the change, so the reply fails for its length and not for its CRC. For 100 bytes asked,
      // the cases give count 101 with 101 bytes, 101 with 100, and 100 with 101.
      emu.ReplyHook = [&](const QByteArray&, const QByteArray& reply) {
        QByteArray r = reply.left(reply.size() - 2);
        r[1] = static_cast<char>(static_cast<uint8_t>(r[1]) + c.countShift);
        r.append(QByteArray(c.extraData, '\x22'));
        return DeviceEmulator::WithCrc(r);
      };
      emu.ClearLog();
      QByteArray back;
      EXPECT_EQ(boot.ReadImagePackets(bootcmd::kReadGen1, back, 100, 1024), 0);
      EXPECT_EQ(boot.LastCode(), kBootBadLength);
      EXPECT_EQ(emu.Requests().size(), 5u);  // five attempts, then the read fails
      EXPECT_TRUE(back.isEmpty());
    }
    // The hook refers to a case of this loop's array, so it must not outlive the body.
    emu.ReplyHook = nullptr;
  });
}

TEST_F(BootLinkTest, ApplicationRequestsUseTheModbusCheck) {
  // SetUp started the boot loader, but these requests are for the application. The slave ID is set
  // on both sides, since the Modbus check compares the reply's address with it.
  emu.device().bootLoader = false;
  emu.device().slaveId = 254;
  boot.ModbusId = 254;
  emu.device().infoBytes = {0, 1, 0x25, 0, 0};
  OnBothLinks([&] {
    EXPECT_EQ(boot.BCL_SendReadDeviceInfoQry(), QString::fromLatin1(emu.device().deviceText));
    EXPECT_EQ(state.DeviceInfoBytes[1], 1);
    QByteArray rx;
    EXPECT_EQ(boot.BCL_ReadSlaveId(rx), 48);
    EXPECT_TRUE(boot.EnterBootLoader());
    EXPECT_TRUE(emu.device().bootLoader);
    EXPECT_TRUE(boot.PingBootLoader());
    // The reboot brings the device back to its application, which the TCP round needs as its
    // starting point.
    EXPECT_TRUE(boot.RebootDevice());
    EXPECT_FALSE(emu.device().bootLoader);
  });
}

}  // namespace
}  // namespace mirvane::test

namespace mirvane::test {
namespace {

TEST(BootTimingDefaults, AreTheProgramsRealValues) {
  // A new profile, not the one the fixture shortens to 300 and 40 ms, so this checks the values
  // that hold when nothing overrides them.
  const TimingProfile defaults;
  EXPECT_EQ(defaults.BootReplyTimeoutMs, 5000);
  EXPECT_EQ(defaults.BootEraseGapMs, 2000);
}

}  // namespace
}  // namespace mirvane::test
