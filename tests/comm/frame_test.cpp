// CRC, byte-order helpers, reply tests and framing of the device link.
#include "comm/Crc.h"
#include "comm/EndianConv.h"
#include "comm/ModbusFrame.h"
#include "platform/TimingProfile.h"

#include <QString>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

// Takes ints so that values above 127, such as 0xE8, can be listed without a cast at each call;
// only the low eight bits of each are kept.
QByteArray Bytes(std::initializer_list<int> b) {
  QByteArray q;
  for (int v : b) q.append(static_cast<char>(v));
  return q;
}

// The two zero bytes are room that AppendCrc overwrites with the CRC of the bytes before them, so
// a list of 5 values gives a frame of 7 bytes.
QByteArray WithCrc(std::initializer_list<int> b) {
  QByteArray q = Bytes(b);
  q.append(2, '\0');
  AppendCrc(q);
  return q;
}

// The expected bytes are literals, so a fault shared by AppendCrc and its tables can't hide
// itself. They also fix the order on the wire, low byte first: the CRC of 01 11 is 0x2CC0 and goes
// out as c0 2c.
TEST(Crc, AppendCrcGivesTheKnownFrames) {
  QByteArray a = Bytes({0x01, 0x03, 0x03, 0xE8, 0x00, 0x04, 0, 0});
  AppendCrc(a);
  EXPECT_EQ(a.toHex(' '), "01 03 03 e8 00 04 c4 79");
  QByteArray b = Bytes({0x01, 0x11, 0, 0});
  AppendCrc(b);
  EXPECT_EQ(b.toHex(' '), "01 11 c0 2c");
  QByteArray c = Bytes({0x01, 0x10, 0x03, 0xE8, 0x00, 0x04, 0x08, 0x00, 0x05, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0, 0});
  AppendCrc(c);
  EXPECT_EQ(c.right(2).toHex(' '), "28 58");
}

// Entry i is what eight shifts make of i. The table names run against the halves they hold:
// CrcTableHi has the low byte and CrcTableLo the high one. For i = 1 the register ends at 0xC0C1,
// so Hi holds 0xC1 and Lo 0xC0.
TEST(Crc, TablesAreThoseOfTheReflectedA001Algorithm) {
  for (int i = 0; i < 256; ++i) {
    uint16_t crc = static_cast<uint16_t>(i);
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    EXPECT_EQ(CrcTableHi[static_cast<size_t>(i)], crc & 0xFF) << i;
    EXPECT_EQ(CrcTableLo[static_cast<size_t>(i)], crc >> 8) << i;
  }
}

TEST(EndianConv, SwapsAndSplitsTheBitPattern) {
  struct Case { int16_t in; int32_t out; };
  // The swapped word is read as signed again before it is widened: 255 is 0x00FF, swapped 0xFF00,
  // hence -256 and not 65280.
  for (const Case c : {Case{0x1234, 0x3412}, {255, -256}, {-256, 255}, {128, -32768}, {-32768, 128}, {-1, -1}, {1, 256}})
    EXPECT_EQ(SwapBytes16(c.in), c.out) << c.in;
  EXPECT_EQ(static_cast<uint32_t>(SwapBytes32(0x12345678)), 0x78563412u);
  EXPECT_EQ(static_cast<uint32_t>(SwapBytes32(255)), 0xFF000000u);
  EXPECT_EQ(SwapBytes32(128), INT32_MIN);
  EXPECT_EQ(static_cast<uint32_t>(SwapBytes32(-2)), 0xFEFFFFFFu);
  for (int32_t v : {0, 1, -2, 0x12345678, INT32_MIN}) EXPECT_EQ(SwapBytes32(SwapBytes32(v)), v);
  struct Split { int16_t in; uint8_t hi, lo; };
  // The flag picks the low byte when true. 390 is 0x0186, so 1 and 134; -2 is 0xFFFE and must give
  // 255 and 254, with no sign carried over.
  for (const Split s : {Split{390, 1, 134}, {384, 1, 128}, {-2, 255, 254}, {64, 0, 64}}) {
    EXPECT_EQ(GetWordByte(s.in, false), s.hi) << s.in;
    EXPECT_EQ(GetWordByte(s.in, true), s.lo) << s.in;
  }
}

TEST(ReplyTest, CodesInTheirOrder) {
  const QByteArray query = WithCrc({0x01, 0x03, 0x03, 0xE8, 0x00, 0x04});
  QByteArray good = WithCrc({0x01, 0x03, 0x02, 0x00, 0x07});
  QByteArray badCrc = good;
  // XOR with a nonzero value is sure to change the byte, whatever the CRC came to.
  badCrc[badCrc.size() - 1] = static_cast<char>(badCrc[badCrc.size() - 1] ^ 0x55);
  struct Case { QByteArray reply; int code; };
  // Apart from the short and the damaged frames, the replies carry a valid CRC, so the code
  // returned comes from the address or function byte. 0x83 is the query's function 3 with bit 7
  // set and counts as an exception; 0xE4 and 0xE5 belong to 100 and 101, so they don't.
  const Case cases[] = {
      {good, kLinkOk},
      {Bytes({0x01, 0x03}), kLinkTooShort},
      {Bytes({0x01, 0x03, 0x00}), kLinkTooShort},
      {badCrc, kLinkCrcError},
      {WithCrc({0x02, 0x03, 0x02, 0x00, 0x07}), kLinkWrongAddress},
      {WithCrc({0x01, 0xE4, 0x01}), kLinkRefused},
      {WithCrc({0x01, 0x83, 0x02}), kLinkException},
      // An answer to another function, or another function's exception, is no answer.
      {WithCrc({0x01, 0xE5, 0x02}), kLinkRefused},
      {WithCrc({0x01, 0x04, 0x02, 0x00, 0x07}), kLinkRefused},
  };
  for (const Case& c : cases) {
    // Both arguments can be changed by the call, so each case works on copies and the shared query
    // stays as built.
    QByteArray r = c.reply;
    QByteArray q = query;
    EXPECT_EQ(CheckResponse(r, q), c.code) << c.reply.toHex(' ').constData();
  }
  // After the test the reply carries the computed CRC.
  QByteArray r = badCrc;
  // Because the check repairs the frame in place, a second check of the same array would pass. The
  // result of the first one has to be kept.
  CheckCrc(r);
  EXPECT_EQ(r, good);
}

TEST(ReplyTest, CompatibilityRefusalHandsTheDevicesValuesToTheRetry) {
  QByteArray query = WithCrc({0x01, 100, 1, 14, 0, 4, 1, 0, 1, 0});
  QByteArray refusal = WithCrc({0x01, 0xE4, 1, 14, 0, 4, 3, 9, 7, 2});
  EXPECT_EQ(CheckResponse(refusal, query), kLinkRefused);
  EXPECT_EQ(query.mid(6, 4).toHex(' '), "03 09 02 02");  // byte 8: the series of model 9
  // A model byte past the table keeps the series byte; byte 3 may carry bit 7.
  QByteArray q2 = WithCrc({0x01, 100, 1, 14, 0, 4, 1, 0, 1, 0});
  // 142 is 14 with bit 7 set. Model 20 has no series in the table, so byte 8 stays at the query's
  // own 1 and doesn't take the refusal's 7.
  QByteArray r2 = WithCrc({0x01, 0xE4, 1, 142, 0, 4, 2, 20, 7, 0});
  EXPECT_EQ(CheckResponse(r2, q2), kLinkRefused);
  EXPECT_EQ(q2.mid(6, 4).toHex(' '), "02 14 01 00");
  // A short query is never written past its end.
  QByteArray shortQuery = WithCrc({0x01, 100, 1, 14});
  // The refusal itself is complete; it is the query that ends at byte 5, before the four places at
  // 6 to 9 that would be filled in.
  QByteArray r3 = WithCrc({0x01, 0xE4, 1, 14, 0, 4, 2, 3, 7, 0});
  EXPECT_EQ(CheckResponse(r3, shortQuery), kLinkRefused);
  EXPECT_EQ(shortQuery.size(), 6);
}

TEST(ReplyTest, WholeReplyByLengthOrCrc) {
  const QByteArray f3 = WithCrc({0x01, 0x03, 0x04, 0, 1, 0, 2});
  // Each proper prefix must be turned down, including those too short to hold the count byte. The
  // whole is 3 + 4 data bytes + 2 of CRC = 9.
  for (int n = 0; n < f3.size(); ++n) EXPECT_FALSE(IsWholeReply(f3.left(n))) << n;
  EXPECT_TRUE(IsWholeReply(f3));
  const QByteArray item = WithCrc({0x01, 100, 0, 6, 0, 3, 7, 5, 9});
  EXPECT_FALSE(IsWholeReply(item.left(8)));
  EXPECT_TRUE(IsWholeReply(item));
  EXPECT_TRUE(IsWholeReply(WithCrc({0x01, 0x83, 0x02})));
  EXPECT_TRUE(IsWholeReply(WithCrc({0x01, 0x10, 0x03, 0xE8, 0x00, 0x04})));
  // Function 101 and the refusal say nothing of their length: the CRC decides.
  const QByteArray ack = WithCrc({0x01, 101, 4, 2, 1, 0});
  EXPECT_FALSE(IsWholeReply(ack.left(5)));
  EXPECT_TRUE(IsWholeReply(ack));
  const QByteArray refusal = WithCrc({0x01, 0xE4, 1, 14, 0, 4, 3, 9, 7, 2});
  EXPECT_FALSE(IsWholeReply(refusal.left(7)));
  EXPECT_TRUE(IsWholeReply(refusal));
  // The CRC only counts while the bytes could be one frame.
  QByteArray longest(kMaxReplyBytes - 2, '\x55');
  longest[1] = static_cast<char>(101);
  QByteArray withCrc = longest + QByteArray(2, '\0');
  AppendCrc(withCrc);
  EXPECT_TRUE(IsWholeReply(withCrc));
  // One byte over the limit. The CRC is shown to be valid first, so the refusal can only come from
  // the length.
  QByteArray tooLong = QByteArray(1, '\x55') + longest + QByteArray(2, '\0');
  AppendCrc(tooLong);
  EXPECT_TRUE(HasValidCrc(tooLong));
  EXPECT_FALSE(IsWholeReply(tooLong));
}

// Below 9600 baud the gap grows by 9600 / baud: 80 ms at 2400 becomes 80 * 4 = 320. Faster rates
// don't shorten it, and text that is no number leaves it as given.
TEST(FrameGap, ScaledByBaud) {
  struct Case { const char* baud; int gap; int ms; };
  const Case cases[] = {{"9600", 80, 80}, {"19200", 80, 80}, {"4800", 80, 160}, {"2400", 80, 320}, {"1200", 80, 640},
                        {"9600", 50, 50}, {"4800", 50, 100}, {"2400", 50, 200}, {"1200", 50, 400},
                        {"", 80, 80}, {"abc", 80, 80}};
  for (const Case& c : cases) EXPECT_EQ(FrameGapInterval(c.gap, QString::fromLatin1(c.baud)), c.ms) << c.baud;
}

// Holds only while no override is set, so a test that calls SetTiming has to undo it before it
// ends.
TEST(TimingProfileDefaults, AreTheProgramsRealValues) {
  const TimingProfile& t = Timing();
  EXPECT_EQ(t.ReplyTimeoutMs, 3000);
  EXPECT_EQ(t.ScanReplyTimeoutMs, 250);
  EXPECT_EQ(t.FrameGapMs, 80);
  EXPECT_EQ(t.CompatFrameGapMs, 50);
  EXPECT_EQ(t.RetryPauseMs, 50);
  EXPECT_EQ(t.StopPauseMs, 400);
  EXPECT_EQ(t.BacklightPauseMs, 200);
  EXPECT_EQ(t.DateTimeItemPauseMs, 20);
  EXPECT_EQ(t.PastePauseMs, 500);
  EXPECT_EQ(t.SplashMs, 4000);
  TimingProfile shortOne;
  shortOne.ReplyTimeoutMs = 5;
  SetTiming(&shortOne);
  EXPECT_EQ(Timing().ReplyTimeoutMs, 5);
  // Null brings the defaults back. Without this call the override would outlast shortOne, which is
  // local to this test.
  SetTiming(nullptr);
  EXPECT_EQ(Timing().ReplyTimeoutMs, 3000);
}

}  // namespace
}  // namespace mirvane
