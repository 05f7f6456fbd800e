/*
 * Runs block, flag, date and run/stop requests against an emulated device and checks both ends:
 * what the caller gets back, and the frames or device state the emulator holds afterwards. Tests
 * steer the device through its fields or through ReplyHook, which sees each request with its reply
 * and may alter the reply before it goes out. The emulator's request log keeps growing until
 * ClearLog, so a test that counts frames after earlier traffic clears it first. Writes are called
 * straight away, while reads over the serial link need OpenPort before them.
 */
#include "comm/DeviceRequests.h"
#include "comm/LinkFixture.h"
#include "comm/MonitorRequests.h"

#include <gtest/gtest.h>

namespace mirvane::test {
namespace {

// Plain char may be signed, and a count byte of 200 would then compare as -56.
uint8_t U(const QByteArray& b, int i) { return static_cast<uint8_t>(b[i]); }

// A reply with some bytes changed and its CRC made good again.
QByteArray Patched(const QByteArray& reply, std::initializer_list<std::pair<int, int>> bytes) {
  // The old two CRC bytes go first, so that the new CRC covers only the changed frame. Indexes
  // count from the start of the frame.
  QByteArray r = reply.left(reply.size() - 2);
  for (auto [i, v] : bytes) r[i] = static_cast<char>(v);
  return DeviceEmulator::WithCrc(r);
}

// Each 200-byte segment starts 121 higher (mod 256) than the one before: byte 0 is 0, byte 200 is
// 121. Swapped or repeated segments therefore fail a comparison.
QByteArray Pattern(int n) {
  QByteArray d(n, '\0');
  for (int i = 0; i < n; ++i) d[i] = static_cast<char>((i * 7 + i / 200) & 0xFF);
  return d;
}

class DeviceRequests : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    settings.ModbusId = emu.device().slaveId;
  }
  // The reads use the port as their caller opened it.
  void OpenPort() {
    // Over Ethernet there is no serial port to open, so tests can call this on either link.
    if (!state.EthernetLink) {
      ASSERT_TRUE(OpenCommPort(link));
    }
  }
  // Byte 1 of a frame is its function code; the copies keep the order in which they were logged.
  std::vector<QByteArray> RequestsOf(int fn) const {
    std::vector<QByteArray> out;
    for (const auto& f : emu.Requests())
      if (U(f.bytes, 1) == fn) out.push_back(f.bytes);
    return out;
  }
};

TEST_F(DeviceRequests, LadderBlockWritesAsFifteenSegmentsAndReadsBack) {
  for (bool tcp : {false, true}) {
    SCOPED_TRACE(tcp ? "tcp" : "pty");
    if (tcp) UseTcp();
    // Without this the TCP round would also count the 15 write frames of the pty round.
    emu.ClearLog();
    const QByteArray data = Pattern(3000);
    TransferProgress bar;
    bar.TransferDialogOpen = true;
    bar.Max = 4390;
    int steps = 0;
    bar.changed = [&] { ++steps; };
    ASSERT_TRUE(WriteBlock(link, kItemLadder, data, 3000, &bar));
    EXPECT_EQ(steps, 15);
    EXPECT_EQ(bar.Value, 3000);
    const auto frames = RequestsOf(kFnWriteItem);
    ASSERT_EQ(frames.size(), 15u);
    for (int s = 0; s < 15; ++s) {
      const QByteArray& f = frames[static_cast<size_t>(s)];
      // Byte 2 is the phase: 4 for the first segment, 1 for those between, 3 for the last.
      EXPECT_EQ(U(f, 2), s == 0 ? 4 : s == 14 ? 3 : 1) << "segment " << s + 1;
      EXPECT_EQ(U(f, 3), 2);
      EXPECT_EQ(U(f, 4), s + 1);
      EXPECT_EQ(U(f, 5), 200);
      // 6 header bytes, 200 of data and 2 of CRC.
      EXPECT_EQ(f.size(), 208);
      EXPECT_EQ(f.mid(6, 200), data.mid(s * 200, 200));
    }
    EXPECT_EQ(emu.device().ladder, data);

    OpenPort();
    QByteArray back;
    TransferProgress readBar;
    readBar.TransferDialogOpen = true;
    EXPECT_EQ(ReadBlock(link, kItemLadder, back, &readBar), 3000);
    EXPECT_EQ(back, data);
    EXPECT_EQ(readBar.Max, 3000);
    EXPECT_EQ(readBar.Value, 3000);
  }
}

// A block that fits one segment is sent with phase 4 alone, never 3. An exact multiple such as 400
// ends with a full segment, not an empty one after it.
TEST_F(DeviceRequests, ShortBlocksSplitAsTheirSizeSays) {
  struct Case {
    int count;
    std::vector<std::pair<int, int>> segments;  // (phase, bytes)
  } cases[] = {
      {200, {{4, 200}}},
      {201, {{4, 200}, {3, 1}}},
      {400, {{4, 200}, {3, 200}}},
      {1190, {{4, 200}, {1, 200}, {1, 200}, {1, 200}, {1, 200}, {3, 190}}},
  };
  for (const auto& c : cases) {
    emu.ClearLog();
    ASSERT_TRUE(WriteBlock(link, kItemSfb, Pattern(c.count), c.count)) << c.count;
    const auto frames = RequestsOf(kFnWriteItem);
    ASSERT_EQ(frames.size(), c.segments.size()) << c.count;
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(U(frames[i], 2), c.segments[i].first) << c.count;
      EXPECT_EQ(U(frames[i], 5), c.segments[i].second) << c.count;
    }
  }
  EXPECT_FALSE(WriteBlock(link, kItemSfb, Pattern(10), 0));
  // 163 full segments hold 32600 bytes, so 32601 is the first size that would need a 164th.
  EXPECT_FALSE(WriteBlock(link, kItemLadder, Pattern(32601), 32601));
}

TEST_F(DeviceRequests, StopEndsABlockWriteAfterTheSecondSegment) {
  int written = 0;
  // The flag is raised while the second reply is on its way, so two segments have already gone out
  // and the third must not.
  emu.ReplyHook = [&](const QByteArray& req, const QByteArray& reply) {
    if (U(req, 1) == kFnWriteItem && ++written == 2) stop = true;
    return reply;
  };
  EXPECT_FALSE(WriteBlock(link, kItemLadder, Pattern(3000), 3000));
  EXPECT_EQ(RequestsOf(kFnWriteItem).size(), 2u);
}

TEST_F(DeviceRequests, EarlyLastPhaseAndTheNoMoreSegmentsQuirk) {
  emu.device().ladder = Pattern(3000);
  OpenPort();
  // The second segment's reply says "last": the read ends with 400 bytes.
  emu.ReplyHook = [](const QByteArray& req, const QByteArray& reply) {
    // Byte 2 of the request is 1 when a further segment is asked for; byte 4 of the reply is that
    // segment's number.
    if (U(req, 1) == kFnReadItem && U(req, 2) == 1 && U(reply, 4) == 2) return Patched(reply, {{2, 3}});
    return reply;
  };
  QByteArray back;
  EXPECT_EQ(ReadBlock(link, kItemLadder, back), 400);
  EXPECT_EQ(back.left(400), emu.device().ladder.left(400));
  // The buffer keeps the full announced size, zero-filled past the data, so only the return value
  // tells how much was read.
  EXPECT_EQ(back.size(), 3000);
  EXPECT_EQ(back.mid(400), QByteArray(2600, '\0'));

  // 1, 2, 2 in bytes 2..4 of a third-segment reply: nothing was read.
  emu.ReplyHook = [](const QByteArray& req, const QByteArray& reply) {
    if (U(req, 1) == kFnReadItem && U(req, 2) == 1 && U(reply, 4) == 3) return Patched(reply, {{2, 1}, {3, 2}, {4, 2}});
    return reply;
  };
  EXPECT_EQ(ReadBlock(link, kItemLadder, back), 0);
  // The same bytes on the second segment are ordinary data.
  emu.ReplyHook = [](const QByteArray& req, const QByteArray& reply) {
    if (U(req, 1) == kFnReadItem && U(req, 2) == 1 && U(reply, 4) == 2) return Patched(reply, {{2, 1}, {3, 2}, {4, 2}});
    return reply;
  };
  EXPECT_EQ(ReadBlock(link, kItemLadder, back), 3000);

  // No segments: nothing more is asked.
  emu.ReplyHook = [](const QByteArray& req, const QByteArray& reply) {
    // Phase 0 is the opening request of a read, and byte 4 of its reply gives the number of
    // segments.
    if (U(req, 2) == 0) return Patched(reply, {{4, 0}});
    return reply;
  };
  emu.ClearLog();
  EXPECT_EQ(ReadBlock(link, kItemLadder, back), 0);
  EXPECT_EQ(emu.Requests().size(), 1u);
}

TEST_F(DeviceRequests, DeviceCountsThatDoNotFitFailTheRead) {
  emu.device().sfb = Pattern(1190);
  OpenPort();
  struct Case {
    const char* what;
    std::function<QByteArray(const QByteArray&, const QByteArray&)> hook;
  } cases[] = {
      {"164 segments",
       [](const QByteArray& req, const QByteArray& r) { return U(req, 2) == 0 ? Patched(r, {{4, 164}}) : r; }},
      {"data count 201",
       [](const QByteArray& req, const QByteArray& r) {
         if (U(req, 2) != 4) return r;
         // One more data byte makes the frame as long as its count claims, so that only the count
         // above 200 can fail the read.
         QByteArray b = r.left(r.size() - 2) + QByteArray(1, 'x');
         b[5] = static_cast<char>(201);
         return DeviceEmulator::WithCrc(b);
       }},
      {"reply shorter than its count",
       [](const QByteArray& req, const QByteArray& r) { return U(req, 2) == 4 ? DeviceEmulator::WithCrc(r.left(100)) : r; }},
  };
  for (const auto& c : cases) {
    emu.ReplyHook = c.hook;
    QByteArray back;
    QString fault;
    EXPECT_EQ(ReadBlock(link, kItemSfb, back, nullptr, &fault), 0) << c.what;
    EXPECT_FALSE(fault.isEmpty()) << c.what;
  }
}

// The mode sets the top two bits of byte 4: 1 gives 10, 2 gives 01, 3 gives 00. The low six stay,
// so 0x87 with mode 2 becomes 0x47.
TEST_F(DeviceRequests, ConfigFlagsChangeOnlyTheResetPasswordBits) {
  struct Case {
    uint8_t before, mode, after;
  } cases[] = {{0x87, 2, 0x47}, {0x87, 3, 0x07}, {0x47, 1, 0x87}, {0x3F, 1, 0xBF}};
  for (const auto& c : cases) {
    QByteArray rec(11, '\x11');
    rec[4] = static_cast<char>(c.before);
    emu.device().config = rec;
    ASSERT_TRUE(SetConfigFlags(link, c.mode));
    rec[4] = static_cast<char>(c.after);
    EXPECT_EQ(emu.device().config, rec) << int(c.before) << " mode " << int(c.mode);
  }
  emu.device().config = QByteArray(8, '\0');  // the short record of models 0..7
  EXPECT_FALSE(SetConfigFlags(link, 1));
  EXPECT_EQ(prompts.texts().back(), QStringLiteral("Error in setting data in device."));
}

// Stands in for the system's formats, so results don't depend on the machine's regional settings.
class FixedFormats : public DateFormatProvider {
 public:
  explicit FixedFormats(QString f) : format(std::move(f)) {}
  QString ShortDateFormat() const override { return format; }
  QString LongTimeText(const QTime& t) const override { return t.toString(QStringLiteral("h:mm:ss AP")); }
  QString format;
};

// The format decides only the order of the parts; the text has slashes and a four-digit year
// whatever the separators. Matching is strict: "M/d/yyyy" is accepted, but "d/M/yyyy" and capital
// "DD/MM/YYYY" give empty text and one prompt.
TEST_F(DeviceRequests, DeviceDateFollowsTheShortDateFormat) {
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"dd.MM.yyyy", "05/03/2024"}, {"dd/MMM/yy", "05/03/2024"}, {"M/d/yyyy", "03/05/2024"},
      {"MM.dd.yy", "03/05/2024"},   {"yyyy-MM-dd", "2024/03/05"}, {"yy.MM.dd", "2024/03/05"},
      {"d/M/yyyy", ""},             {"DD/MM/YYYY", ""},
  };
  for (const auto& c : cases) {
    FixedFormats f(QString::fromLatin1(c.format));
    SetDateFormats(&f);
    prompts.clear();
    EXPECT_EQ(DeviceDateText(5, 3, 24), QString::fromLatin1(c.text)) << c.format;
    EXPECT_EQ(prompts.shown().size(), *c.text ? 0u : 1u) << c.format;
  }
  // Prompts are cleared for each case, so this one comes from the last, refused format.
  EXPECT_EQ(prompts.texts().front(),
            QStringLiteral("Please change Regional date format computer settings to either dd/mm/yyyy or mm/dd/yyyy."));
  FixedFormats dayFirst(QStringLiteral("dd/MM/yyyy"));
  SetDateFormats(&dayFirst);
  OpenPort();
  EXPECT_EQ(ReadDeviceDateOrTime(link, kItemDate), QStringLiteral("05/03/2024"));
  EXPECT_EQ(ReadDeviceDateOrTime(link, kItemTime), QStringLiteral("7:05:09 AM"));
  // dayFirst is a local, so it is unregistered before it goes out of scope.
  SetDateFormats(nullptr);
}

TEST_F(DeviceRequests, DateTimeAndRunStopItems) {
  UseTcp();
  ASSERT_TRUE(WriteDateOrTimeItem(link, QDateTime(QDate(2024, 12, 31), QTime(23, 58, 7)), kItemDate));
  ASSERT_TRUE(WriteDateOrTimeItem(link, QDateTime(QDate(2024, 12, 31), QTime(23, 58, 7)), kItemTime));
  EXPECT_EQ(emu.device().year, 2024);
  EXPECT_EQ(emu.device().day, 31);
  EXPECT_EQ(emu.device().hour, 23);
  EXPECT_EQ(emu.device().second, 7);
  const auto writes = RequestsOf(kFnWriteItem);
  // After the item number 05 and a zero come the count 03, then day 31 (1f), month 12 (0c) and the
  // year as two digits, 24 (18).
  EXPECT_EQ(writes[0].left(9), QByteArray::fromHex("0165000500031f0c18"));
  // Stopping first makes the later run request a visible change of state.
  ASSERT_TRUE(SetDeviceRunStop(link, 3));
  EXPECT_FALSE(emu.device().running);
  ASSERT_TRUE(SetDeviceRunStop(link, 1));
  EXPECT_TRUE(emu.device().running);
  EXPECT_EQ(RequestsOf(kFnWriteItem).back().left(7), QByteArray::fromHex("01650009000101"));
}

}  // namespace
}  // namespace mirvane::test
