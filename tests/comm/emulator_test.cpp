// The emulated device's side of the contract: items, segmented blocks and
// phases of functions 100/101, and its request framing.
#include "LinkFixture.h"

#include "comm/ModbusFrame.h"

#include <QTcpSocket>

namespace mirvane::test {
namespace {

using Emulator = LinkFixture;

TEST_F(Emulator, SegmentedBlocksGoBothWays) {
  QByteArray ladder(3000, 0);
  for (int i = 0; i < ladder.size(); ++i) ladder[i] = static_cast<char>(i * 7);
  emu.device().ladder = ladder;
  QByteArray reply;
  ASSERT_TRUE(Exchange(Query({1, 100, 0, 2, 0, 0}), &reply));
  ASSERT_EQ(static_cast<int>(reply[4]), 15);
  QByteArray got;
  std::vector<int> phases;
  ASSERT_TRUE(Exchange(Query({1, 100, 4, 2, 0, 0}), &reply));
  for (;;) {
    const int n = static_cast<uint8_t>(reply[5]);
    ASSERT_EQ(reply.size(), 8 + n);
    got += reply.mid(6, n);
    phases.push_back(reply[2]);
    if (reply[2] == 3) break;
    ASSERT_LT(phases.size(), 20u);
    ASSERT_TRUE(Exchange(Query({1, 100, 1, 2, 0, 0}), &reply));
  }
  EXPECT_EQ(got, ladder);
  EXPECT_EQ(phases.size(), 15u);
  EXPECT_EQ(phases.front(), 4);

  // Function-block block: 1,190 bytes as 6 segments, the last of 190 bytes with phase 3.
  QByteArray sfb(1190, 0);
  for (int i = 0; i < sfb.size(); ++i) sfb[i] = static_cast<char>(255 - i % 251);
  for (int s = 1; s <= 6; ++s) {
    const int n = s < 6 ? 200 : 190;
    const int phase = s == 1 ? 4 : (s < 6 ? 1 : 3);
    QByteArray q = Query({1, 101, phase, 3, s, n});
    q.insert(6, sfb.mid((s - 1) * 200, n));
    ASSERT_TRUE(Exchange(q, nullptr, true)) << s;
  }
  EXPECT_EQ(emu.device().sfb, sfb);

  // A segment that would run past the block is refused.
  QByteArray past = Query({1, 101, 1, 4, 2, 5, 1, 2, 3, 4, 5});
  EXPECT_FALSE(Exchange(past));
  EXPECT_EQ(state.LastTryCode, kLinkException);  // 0xE5
}

TEST_F(Emulator, SingleFrameItems) {
  QByteArray reply;
  ASSERT_TRUE(Exchange(Query({1, 100, 0, 1, 0, 0}), &reply));
  EXPECT_EQ(reply.mid(6, 9), emu.device().deviceText);
  EXPECT_EQ(static_cast<uint8_t>(reply[17]), 0x25);
  ASSERT_TRUE(Exchange(Query({1, 101, 0, 5, 0, 3, 29, 2, 24})));
  ASSERT_TRUE(Exchange(Query({1, 101, 0, 6, 0, 3, 23, 59, 58})));
  ASSERT_TRUE(Exchange(Query({1, 3, 1, 128, 0, 6}), &reply));
  EXPECT_EQ(reply.mid(3, 12).toHex(' '), "00 1d 00 02 07 e8 00 17 00 3b 00 3a");
  emu.device().errorFlag = 1;
  ASSERT_TRUE(Exchange(Query({1, 100, 0, 13, 0, 0}), &reply));
  EXPECT_EQ(static_cast<int>(reply[4]), 1);
  ASSERT_TRUE(Exchange(Query({1, 101, 0, 8, 0, 0})));
  EXPECT_TRUE(emu.device().monitoring);
  // Run is 1 and Stop is 3; anything else is refused.
  ASSERT_TRUE(Exchange(Query({1, 101, 0, 9, 0, 1, 3})));
  EXPECT_FALSE(emu.device().running);
  ASSERT_TRUE(Exchange(Query({1, 101, 0, 9, 0, 1, 1})));
  EXPECT_TRUE(emu.device().running);
  EXPECT_FALSE(Exchange(Query({1, 101, 0, 9, 0, 1, 2})));
  EXPECT_TRUE(emu.device().running);
  // A model 0..7 device keeps the 8-byte record.
  emu.device().SetModel(3);
  ASSERT_TRUE(Exchange(Query({1, 100, 4, 4, 0, 0}), &reply));
  EXPECT_EQ(static_cast<int>(reply[5]), 8);
  ASSERT_TRUE(Exchange(Query({1, 17}), &reply));
  EXPECT_EQ(reply.mid(46, 2), "03");
  // Item 4 in one frame: phase 4, 11 data bytes, marked last.
  emu.device().SetModel(9);
  emu.device().config = QByteArray("\x12\x34\x02\x01\x87\x00\x00\x00\x00\x00\x00", 11);
  ASSERT_TRUE(Exchange(Query({1, 100, 4, 4, 0, 0}), &reply));
  EXPECT_EQ(reply.size(), 19);
  EXPECT_EQ(static_cast<int>(reply[2]), 3);
  EXPECT_EQ(reply.mid(6, 11), emu.device().config);
}

TEST_F(Emulator, FramesRequestsByLengthAndSkipsNoise) {
  QTcpSocket s;
  s.connectToHost(QStringLiteral("127.0.0.1"), emu.TcpPort());
  ASSERT_TRUE(s.waitForConnected(2000));
  const QByteArray good = DeviceEmulator::WithCrc(QByteArray("\x01\x64\x00\x06\x00\x00", 6));
  const QByteArray other = DeviceEmulator::WithCrc(QByteArray("\x02\x64\x00\x06\x00\x00", 6));
  // Noise, a request for another slave, then ours in two pieces.
  s.write(QByteArray("\xFF\x07", 2) + other + good.left(3));
  s.flush();
  RunEventsFor(20);
  s.write(good.mid(3));
  s.flush();
  QByteArray got;
  for (int i = 0; i < 50 && got.size() < 11; ++i) {
    RunEventsFor(5);
    got += s.readAll();
  }
  EXPECT_EQ(got.toHex(' '), DeviceEmulator::WithCrc(QByteArray("\x01\x64\x00\x06\x00\x03\x07\x05\x09", 9)).toHex(' '));
  ASSERT_EQ(emu.Requests().size(), 2u);
  EXPECT_EQ(emu.Requests()[0].bytes, other);
  EXPECT_EQ(emu.Requests()[1].bytes, good);
  EXPECT_EQ(emu.Replies().size(), 1u);
}

}  // namespace
}  // namespace mirvane::test
