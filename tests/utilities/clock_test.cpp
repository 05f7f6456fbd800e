/*
 * Checks reading and setting a device's clock and its daylight saving rule, from decoding raw
 * replies up to clicks in the dialog. Decoding is tested with hand-built frames; the commands then
 * run against an emulated device with FakeClockHost in place of the window; last, the real window
 * drives such exchanges itself. Tests compare the prompts shown, the requests the emulator logged
 * and the state left in the emulated device. Answers, faults and typed passwords must be set
 * before a command is called, because it returns when it has finished.
 */
#include "comm/DeviceIdentity.h"
#include "comm/TransactionEngine.h"
#include "support/Screenshots.h"
#include "support/WindowPolling.h"
#include "utilities/DeviceClock.h"
#include "utilities/UtilityFixture.h"
#include "utilities/ui/frmClockSettings.h"
#include "utilities/ui/frmPasswordCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace mirvane::test {
namespace {

// A function-3 reply (address, 3, byte count, the words high byte first).
QByteArray RegisterReply(const std::vector<int>& words) {
  // For six words the header is 1, 3, 12, and a year of 2024, 0x07E8, follows as 07 E8. The two
  // zero bytes at the end just fill the place of the checksum, so the decoders must accept a reply
  // without comparing it.
  QByteArray r = RecordBytes({1, 3, static_cast<int>(words.size() * 2)});
  for (int w : words) {
    r.append(static_cast<char>((w >> 8) & 0xFF));
    r.append(static_cast<char>(w & 0xFF));
  }
  r.append(2, '\0');
  return r;
}

// First Sunday March 02:00 to Last Sunday October 03:00, +1:00.
DstRule MarchToOctober() {
  DstRule r;
  r.on = true;
  // Week, day and month are positions in the window's lists and count from 0: month 2 is March,
  // month 9 is October, day 0 is Sunday and week 4 is Last.
  r.beginWeek = 0, r.beginDay = 0, r.beginMonth = 2, r.beginTime = QTime(2, 0);
  r.endWeek = 4, r.endDay = 0, r.endMonth = 9, r.endTime = QTime(3, 0);
  r.offsetHours = 1, r.offsetMinutes = 0;
  return r;
}

// The same rule as register words, from register 390 on: the on flag, then week, day, month, hour
// and minute of the begin, the same five for the end, and last the offset's hours and minutes.
// That makes 13 words.
const std::vector<uint16_t> kMarchToOctoberWords = {1, 0, 0, 2, 2, 0, 4, 0, 9, 3, 0, 1, 0};

// ------------------------------------------------------------ values

TEST(ClockValues, RegisterRepliesBecomeDatesOnlyWhenEveryValueFits) {
  // The words are day, month, year, hour, minute and second. Each refused row breaks one value of
  // an otherwise good reply, so the missing date can be put down to that value.
  struct Case {
    std::vector<int> words;
    std::optional<QDateTime> shown;
  } cases[] = {
      {{5, 3, 2024, 7, 5, 9}, QDateTime(QDate(2024, 3, 5), QTime(7, 5, 9))},
      {{31, 12, 2099, 23, 59, 59}, QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59))},
      {{5, 13, 2024, 7, 5, 9}, std::nullopt},   // month
      {{0, 3, 2024, 7, 5, 9}, std::nullopt},    // day
      {{30, 2, 2024, 7, 5, 9}, std::nullopt},   // no such day
      {{5, 3, 2024, 24, 5, 9}, std::nullopt},   // hour
      {{5, 3, 2024, 7, 60, 9}, std::nullopt},   // minute
      {{5, 3, 2024, 7, 5, 60}, std::nullopt},   // second, the last field
      {{5, 3, 40000, 7, 5, 9}, std::nullopt},   // year 32768 and above
      {{5, 3, 1500, 7, 5, 9}, std::nullopt},    // before the picker's range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.words[0] << "." << c.words[1] << "." << c.words[2] << " " << c.words[3]
                                    << ":" << c.words[4] << ":" << c.words[5]);
    EXPECT_EQ(DecodeClockRegisters(RegisterReply(c.words), 4), c.shown);
  }
  // Only the whole reply is looked at.
  EXPECT_EQ(DecodeClockRegisters(RegisterReply({5, 3, 2024, 7, 5}), 4), std::nullopt);
  EXPECT_EQ(ClockRegisterWords(QDate(2024, 12, 31), QTime(23, 58, 7)),
            (std::vector<uint16_t>{31, 12, 2024, 23, 58, 7}));
}

TEST(ClockValues, OlderDeviceItems) {
  // The items carry a two-digit year: 24 becomes 2024, a leap year, so 29 February is accepted,
  // while 23 becomes 2023 and the same day is refused.
  EXPECT_EQ(DecodeDeviceDateItem({29, 2, 24}), QDate(2024, 2, 29));
  EXPECT_EQ(DecodeDeviceDateItem({29, 2, 23}), std::nullopt);
  EXPECT_EQ(DecodeDeviceDateItem({1, 0, 24}), std::nullopt);
  EXPECT_EQ(DecodeDeviceTimeItem({23, 59, 59}), QTime(23, 59, 59));
  EXPECT_EQ(DecodeDeviceTimeItem({24, 0, 0}), std::nullopt);
}

TEST(DstValues, WordsAndBeginEndCheck) {
  EXPECT_EQ(DstRegisterWords(MarchToOctober()), kMarchToOctoberWords);
  DstRule same = MarchToOctober();
  // With week and month of the end set to those of the begin, and Sunday in both already, the two
  // dates coincide; the end time of 05:00 does not rescue the rule. Moving just the day to Monday
  // makes them differ.
  same.endWeek = 0, same.endMonth = 2;
  same.endTime = QTime(5, 0);  // times do not count
  EXPECT_FALSE(DstBeginEndDifferent(same));
  same.endDay = 1;
  EXPECT_TRUE(DstBeginEndDifferent(same));
}

TEST(DstValues, RepliesAreHeldAgainstTheLists) {
  const std::vector<int> good = {1, 0, 0, 2, 2, 0, 4, 0, 9, 3, 0, 1, 0};
  {
    const DstDecoded d = DecodeDstRegisters(RegisterReply(good));
    ASSERT_TRUE(d.rule);
    EXPECT_EQ(*d.rule, MarchToOctober());
    EXPECT_TRUE(d.messages.empty());
  }
  // Each case replaces one word of a good reply, so the message expected belongs to that word
  // alone. The high byte case shows that the whole word is checked: 0x100 has the low byte 0,
  // which would pass as Sunday.
  struct Case {
    const char* what;
    int reg;  // 390 + k
    int value;
    std::vector<int> messages;
  } cases[] = {
      {"begin week 7", 1, 7, {301}},
      {"begin week 5, no list entry", 1, 5, {301}},
      {"begin day 7", 2, 7, {302}},
      {"begin month 12", 3, 12, {303}},
      {"begin hour 24", 4, 24, {299}},
      {"begin minute 60", 5, 60, {300}},
      {"end week 5", 6, 5, {301}},
      {"end month 12", 8, 12, {303}},
      {"end minute 60", 10, 60, {300}},
      {"offset hours 4", 11, 4, {4244}},
      {"offset minutes 60", 12, 60, {4244}},
      {"on = 2", 0, 2, {4244}},
      {"high byte", 2, 0x100, {302}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> words = good;
    words[static_cast<size_t>(c.reg)] = c.value;
    const DstDecoded d = DecodeDstRegisters(RegisterReply(words));
    EXPECT_FALSE(d.rule);
    EXPECT_EQ(d.messages, c.messages);
  }
  // Date and time of the begin both fail: two messages, the end is not looked at.
  std::vector<int> both = good;
  // Word 1 fails as a week, giving 301, and word 4 as an hour, giving 299. Word 6 is a bad week of
  // the end, yet no second 301 follows.
  both[1] = 9, both[4] = 30, both[6] = 9;
  EXPECT_EQ(DecodeDstRegisters(RegisterReply(both)).messages, (std::vector<int>{301, 299}));
  // Off: the rest is still checked, and the offsets no longer matter.
  std::vector<int> off = good;
  // An offset of 9 hours would be refused with 4244 while the rule is on; with word 0 at 0 the
  // reply decodes. Month 12 is still refused with 303 afterwards.
  off[0] = 0, off[11] = 9;
  const DstDecoded d = DecodeDstRegisters(RegisterReply(off));
  ASSERT_TRUE(d.rule);
  EXPECT_FALSE(d.rule->on);
  off[3] = 12;
  EXPECT_EQ(DecodeDstRegisters(RegisterReply(off)).messages, std::vector<int>{303});
}

// ------------------------------------------------------------ commands against the emulator

class FakeClockHost : public ClockDialogHost {
 public:
  // Counts the times the controls were disabled, so a busyCount of 0 proves that a command gave up
  // before it entered its busy phase.
  void EnableControls(bool enabled) override {
    enabledNow = enabled;
    if (!enabled) ++busyCount;
  }
  QDate PickerDate() const override { return date; }
  QTime PickerTime() const override { return time; }
  void ShowClock(const QDate& d, const QTime& t) override {
    date = d;
    time = t;
    ++clockShown;
  }
  DstRule DstChoice() const override { return rule; }
  void ShowDst(const DstRule& r) override {
    // A rule that is off changes the flag alone and leaves the lists as the user set them, so a
    // later look at beginWeek still finds the earlier value.
    if (r.on) rule = r;
    else rule.on = false;
    ++dstShown;
  }
  QDate date{2001, 1, 1};
  QTime time{1, 1, 1};
  DstRule rule;
  bool enabledNow = true;
  int busyCount = 0;
  int clockShown = 0;
  int dstShown = 0;
};

class ClockCommandsTest : public UtilityFixture {
 protected:
  void SetUp() override {
    UtilityFixture::SetUp();
    emu.device().deviceText = "06.10.002";  // a device text this program supports
  }
  std::vector<QByteArray> RegisterWrites() const {
    std::vector<QByteArray> out;
    for (const auto& f : emu.Requests())
      if (f.bytes.size() > 1 && static_cast<uint8_t>(f.bytes[1]) == 16) out.push_back(f.bytes);
    return out;
  }
  // Takes the register values out of a write request: they start at byte 7, after address,
  // function, start register, register count and byte count, and end before the two checksum
  // bytes. The data bytes 00 1F 00 0C yield {31, 12}.
  static std::vector<uint16_t> Words(const QByteArray& frame) {
    std::vector<uint16_t> w;
    for (int i = 7; i + 1 < frame.size() - 2; i += 2)
      w.push_back(static_cast<uint16_t>((static_cast<uint8_t>(frame[i]) << 8) | static_cast<uint8_t>(frame[i + 1])));
    return w;
  }
  static int StartRegister(const QByteArray& frame) {
    return (static_cast<uint8_t>(frame[2]) << 8) | static_cast<uint8_t>(frame[3]);
  }
  // With this byte at 0 the commands go over to the separate date and time items in place of the
  // registers, and the daylight saving commands answer with 304.
  void OldDevice() { emu.device().infoBytes[2] = 0; }
  // Device type 3 (one password, checked by the clock dialog) with 1234 set.
  void PasswordDevice() {
    // The first two bytes hold the password, high byte first: 0x04D2 is 1234. The third byte, 2,
    // puts it in force; the table test further down uses 0 there for an open device.
    emu.device().SetModel(3);
    emu.device().config = RecordBytes({0x04, 0xD2, 2, 0, 0, 0, 0, 0});
  }

  FakeClockHost host;
  ClockCommands cmds{ulink, host, 0};
};

TEST_F(ClockCommandsTest, ReadShowsTheDeviceClockOverPtyAndTcp) {
  for (bool tcp : {false, true}) {
    SCOPED_TRACE(tcp ? "tcp" : "pty");
    if (tcp) UseTcp();
    emu.device().day = 17, emu.device().month = 12, emu.device().year = 2026;
    // The second pass reuses the same host, so the hour differs between the two, 9 and then 8;
    // pickers left over from the first pass would fail the second.
    emu.device().hour = tcp ? 8 : 9, emu.device().minute = 54, emu.device().second = 22;
    prompts.clear();
    emu.ClearLog();
    ReadDeviceClockCommand(cmds);
    EXPECT_EQ(host.date, QDate(2026, 12, 17));
    EXPECT_EQ(host.time, QTime(tcp ? 8 : 9, 54, 22));
    EXPECT_EQ(prompts.texts(), QStringList{ResText(4306, 0)});
    // No model, no record, no password for a read.
    EXPECT_EQ(RequestsWithFunction(17), 0);
    EXPECT_TRUE(ItemRequests(kFnReadItem, kItemConfig).empty());
    EXPECT_TRUE(host.enabledNow);
  }
  EXPECT_EQ(passwordQuestions, 0);
}

TEST_F(ClockCommandsTest, ARefusedRegisterValueChangesNoPickerAndFailsTheRead) {
  // One pass for each of the six values, with good ones in the rest. 99 is out of range for day,
  // month, hour, minute and second; the year gets 40000. No pass updates the pickers, which is why
  // the date can stay at its start value through the whole loop.
  for (int field = 0; field < 6; ++field) {
    SCOPED_TRACE(field);
    EmulatedDevice& d = emu.device();
    d.day = 5, d.month = 3, d.year = 2024, d.hour = 7, d.minute = 5, d.second = 9;
    int* values[6] = {&d.day, &d.month, &d.year, &d.hour, &d.minute, &d.second};
    *values[field] = field == 2 ? 40000 : 99;
    prompts.clear();
    host.clockShown = 0;
    ReadDeviceClockCommand(cmds);
    EXPECT_EQ(host.clockShown, 0);
    EXPECT_EQ(host.date, QDate(2001, 1, 1));
    EXPECT_EQ(prompts.texts(), (QStringList{ResText(4244, 0), ResText(4307, 0)}));
  }
}

TEST_F(ClockCommandsTest, SetWritesRegisters384To389InOrder) {
  host.date = QDate(2025, 12, 31);
  host.time = QTime(23, 59, 58);
  SetDeviceClockCommand(cmds);
  const auto writes = RegisterWrites();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(StartRegister(writes[0]), 384);
  EXPECT_EQ(Words(writes[0]), (std::vector<uint16_t>{31, 12, 2025, 23, 59, 58}));
  EXPECT_EQ(emu.device().year, 2025);
  EXPECT_EQ(emu.device().second, 58);
  EXPECT_EQ(prompts.texts(), QStringList{ResText(4298, 0)});
  EXPECT_TRUE(host.enabledNow);
}

TEST_F(ClockCommandsTest, OverTcpSetClockAndRuleReachTheDevice) {
  UseTcp();
  host.date = QDate(2028, 2, 29);
  host.time = QTime(0, 0, 1);
  host.rule = MarchToOctober();
  SetDeviceClockCommand(cmds);
  SetDstCommand(cmds);
  EXPECT_EQ(prompts.texts(), (QStringList{ResText(4298, 0), ResText(4298, 0)}));
  const EmulatedDevice& d = emu.device();
  EXPECT_EQ(QDateTime(QDate(d.year, d.month, d.day), QTime(d.hour, d.minute, d.second)),
            QDateTime(host.date, host.time));
  EXPECT_EQ(std::vector<uint16_t>(d.dst.begin(), d.dst.end()), kMarchToOctoberWords);
  for (const auto& f : emu.Requests()) EXPECT_EQ(f.channel, EmulatorChannel::Tcp);
}

TEST_F(ClockCommandsTest, TransferSystemClockTakesThePcTimeJustBeforeTheWrite) {
  // The timeout has to exceed the delay of 2000 ms used below, or the slow reply would count as a
  // missing one.
  timing.ReplyTimeoutMs = 3000;
  // The version read is the last exchange before the write: 2 s late.
  int infoReads = 0;
  emu.InjectFaultWhen(
      [&](const QByteArray& q) {
        // The && stops at the first false part, so infoReads grows just for device information
        // reads and the delay hits the second of them.
        return static_cast<uint8_t>(q[1]) == kFnReadItem && static_cast<uint8_t>(q[3]) == kItemDeviceInfo &&
               ++infoReads == 2;
      },
      EmulatorFault::Delay, 1, 2000);
  const QDateTime clicked = QDateTime::currentDateTime();
  // The window fills the pickers from the PC at the click.
  host.date = clicked.date();
  host.time = clicked.time();
  SetDeviceClockCommand(cmds, true);
  const QDateTime done = QDateTime::currentDateTime();
  ASSERT_EQ(prompts.texts(), QStringList{ResText(4298, 0)});
  // Makes sure the delay really fell between the click and the end, for otherwise the next check
  // would prove little. A time taken at the click would be 2 s or more behind; the limit of 1000
  // ms allows for the device holding whole seconds.
  ASSERT_GE(clicked.msecsTo(done), 2000);
  const EmulatedDevice& d = emu.device();
  const QDateTime device(QDate(d.year, d.month, d.day), QTime(d.hour, d.minute, d.second));
  EXPECT_LE(std::abs(device.msecsTo(done)), 1000) << device.toString(Qt::ISODate).toStdString();
  // The pickers show what was written.
  EXPECT_EQ(QDateTime(host.date, host.time), device);
}

TEST_F(ClockCommandsTest, OlderDeviceSetWritesDateThenTimeAfterThePause) {
  OldDevice();
  host.date = QDate(2025, 6, 30);
  host.time = QTime(12, 34, 56);
  // Two lengths show that the configured pause is used: a fixed wait of 20 ms would pass the first
  // round and fail at 150.
  for (int pause : {20, 150}) {
    SCOPED_TRACE(pause);
    timing.DateTimeItemPauseMs = pause;
    emu.ClearLog();
    prompts.clear();
    SetDeviceClockCommand(cmds);
    EXPECT_EQ(prompts.texts(), QStringList{ResText(4298, 0)});
    EXPECT_TRUE(RegisterWrites().empty());
    std::vector<EmulatorFrame> items;
    for (const auto& f : emu.Requests())
      if (static_cast<uint8_t>(f.bytes[1]) == kFnWriteItem) items.push_back(f);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(items[0].bytes[3]), kItemDate);
    EXPECT_EQ(items[0].bytes.mid(6, 3), RecordBytes({30, 6, 25}));
    EXPECT_EQ(static_cast<uint8_t>(items[1].bytes[3]), kItemTime);
    EXPECT_EQ(items[1].bytes.mid(6, 3), RecordBytes({12, 34, 56}));
    EXPECT_GE(items[1].atMs - items[0].atMs, pause);
  }
}

TEST_F(ClockCommandsTest, OlderDeviceSetFailsWhenEitherItemIsRefused) {
  OldDevice();
  struct Case {
    uint8_t item;
    const char* says;
  } cases[] = {{kItemDate, "The date was not written."}, {kItemTime, "The time was not written."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    // The fault has no end of its own, as its count is -1, so the refused date has to be cleared
    // before the time is tested; it would stop the command first.
    emu.ClearFaults();
    emu.InjectFaultWhen(
        [item = c.item](const QByteArray& q) {
          return static_cast<uint8_t>(q[1]) == kFnWriteItem && static_cast<uint8_t>(q[3]) == item;
        },
        EmulatorFault::Refusal, -1);
    prompts.clear();
    SetDeviceClockCommand(cmds);
    ASSERT_FALSE(prompts.texts().isEmpty());
    EXPECT_EQ(prompts.texts().last(), ResText(4299, 0) + QStringLiteral("\r\n") + QLatin1String(c.says));
    EXPECT_FALSE(prompts.texts().contains(ResText(4298, 0)));
  }

  // The named failure follows the chosen language like the text before it.
  cmds.languageOffset = kLanguagePolish;
  prompts.clear();
  SetDeviceClockCommand(cmds);
  ASSERT_FALSE(prompts.texts().isEmpty());
  EXPECT_EQ(prompts.texts().last(), ResText(4299, kLanguagePolish) + QStringLiteral("\r\nNie zapisano godziny."));
}

TEST_F(ClockCommandsTest, OlderDeviceReadNeedsBothItems) {
  OldDevice();
  emu.device().day = 24, emu.device().month = 12, emu.device().year = 2025;
  ReadDeviceClockCommand(cmds);
  EXPECT_EQ(QDateTime(host.date, host.time), QDateTime(QDate(2025, 12, 24), QTime(7, 5, 9)));
  EXPECT_EQ(prompts.texts(), QStringList{ResText(4306, 0)});

  // The time item read after the date is not answered (the probe's time read is).
  host.date = QDate(2001, 1, 1);
  // The flag makes the fault depend on order: a time request before the date has been asked for is
  // answered, one after it is not. Silencing all time requests would already hit the probe, and
  // the reading of the clock itself would go untested.
  bool dateRead = false;
  emu.InjectFaultWhen(
      [&](const QByteArray& q) {
        if (static_cast<uint8_t>(q[1]) != kFnReadItem) return false;
        if (static_cast<uint8_t>(q[3]) == kItemDate) dateRead = true;
        return dateRead && static_cast<uint8_t>(q[3]) == kItemTime;
      },
      EmulatorFault::Silence, -1);
  prompts.clear();
  host.clockShown = 0;
  ReadDeviceClockCommand(cmds);
  EXPECT_TRUE(dateRead);
  EXPECT_FALSE(prompts.texts().contains(ResText(4306, 0)));
  EXPECT_EQ(prompts.texts().last(), ResText(4307, 0));
  EXPECT_EQ(host.clockShown, 0);

  // A time that is no time: 4244, then 4307, nothing shown.
  emu.ClearFaults();
  emu.device().hour = 25;
  prompts.clear();
  ReadDeviceClockCommand(cmds);
  EXPECT_EQ(prompts.texts(), (QStringList{ResText(4244, 0), ResText(4307, 0)}));
  EXPECT_EQ(host.clockShown, 0);
}

TEST_F(ClockCommandsTest, PasswordOfTheDeviceGuardsSetClock) {
  PasswordDevice();
  typedPassword = 1111;
  SetDeviceClockCommand(cmds);
  EXPECT_EQ(passwordQuestions, 1);
  EXPECT_EQ(prompts.texts(), QStringList{ResText(4256, 0)});
  EXPECT_TRUE(RegisterWrites().empty());
  EXPECT_TRUE(host.enabledNow);

  typedPassword.reset();  // cancelled: nothing said, nothing written
  prompts.clear();
  SetDeviceClockCommand(cmds);
  EXPECT_TRUE(prompts.texts().isEmpty());
  EXPECT_TRUE(RegisterWrites().empty());

  typedPassword = 1234;
  prompts.clear();
  SetDeviceClockCommand(cmds);
  EXPECT_EQ(prompts.texts(), QStringList{ResText(4298, 0)});
  EXPECT_EQ(RegisterWrites().size(), 1u);

  // A read never asks.
  passwordQuestions = 0;
  ReadDeviceClockCommand(cmds);
  EXPECT_EQ(passwordQuestions, 0);
}

// Every command that changes the device or reads its rule asks the password
// on every device type whose record has it in force (both record forms), and
// asks it before anything is written and before the save question, whose Yes
// stops the device.
TEST_F(ClockCommandsTest, ThePasswordGuardsEveryDeviceTypeWhoseRecordSetsIt) {
  const ShownPrompt invalid{ResText(4256, 0), PromptIcon::Warning, PromptButtons::Ok, kProductTitle};
  const ShownPrompt written{ResText(4298, 0), PromptIcon::Information, PromptButtons::Ok, kProductTitle};
  const ShownPrompt read{ResText(4306, 0), PromptIcon::Information, PromptButtons::Ok, kProductTitle};
  const ShownPrompt save{ResText(196, 0) + QStringLiteral("\r\n") + ResText(197, 0) + QStringLiteral("\r\n") +
                             ResText(198, 0),
                         PromptIcon::Question, PromptButtons::YesNo, kProductTitle};
  struct Command {
    const char* name;
    // A function pointer carries no default arguments, so SetDeviceClockCommand, which has a
    // second parameter, is wrapped in a lambda while the two rule commands are passed directly.
    void (*run)(ClockCommands&);
    std::vector<ShownPrompt> success;
    bool writes;
  };
  const Command commands[] = {
      {"set clock", [](ClockCommands& c) { SetDeviceClockCommand(c); }, {written}, true},
      {"read DST", &ReadDstCommand, {read}, false},
      {"set DST, saved", &SetDstCommand, {save, written}, true},
  };
  // Type 10 has a level-2 password without a level-1 one and must behave like an open device; type
  // 9 has both.
  struct Case {
    int type;
    bool level1;  // the level-1 (or only) password in force
    bool level2;  // a level-2 password in force (long record only)
    bool pty;     // also over the pseudo-terminal (every case goes over TCP)
  } cases[] = {
      {3, false, false, false},  {3, true, false, true},   {8, false, false, false}, {8, true, false, false},
      {9, true, true, false},    {10, false, true, false}, {12, false, false, false}, {12, true, false, true},
      {15, false, false, false}, {15, true, false, false},
  };
  emu.device().protocolLevel = 2;
  emu.device().featureFlag = 2;  // the device asks for the save question
  // What the device had seen when the password was asked.
  struct AtQuestion {
    // Counts taken at the moment of the question. All three must be 0: no box shown, no stop sent
    // and no register written before the password is known.
    size_t prompts, stops, writes;
    bool operator==(const AtQuestion&) const = default;
  };
  std::vector<AtQuestion> atQuestion;
  hooks.AskPassword = [&]() -> std::optional<int> {
    atQuestion.push_back({prompts.shown().size(), StopFrames(), RegisterWrites().size()});
    return typedPassword;
  };
  for (bool tcp : {false, true}) {
    if (tcp) UseTcp();
    for (const Case& c : cases) {
      if (!tcp && !c.pty) continue;
      for (const Command& cmd : commands) {
        SCOPED_TRACE(testing::Message() << (tcp ? "tcp, " : "pty, ") << "type " << c.type
                                        << (c.level1 ? ", protected, " : ", open, ")
                                        << (c.level2 ? "level 2 set, " : "") << cmd.name);
        EmulatedDevice& d = emu.device();
        d.SetModel(c.type);
        d.compatModel = static_cast<uint8_t>(c.type);  // the compatibility bytes of its own model
        d.config[0] = 0x04, d.config[1] = static_cast<char>(0xD2);  // 1234
        d.config[2] = c.level1 ? 2 : 0;
        // 0x162E is 5678. These bytes belong to the long record, which is why level2 is set just
        // for types 9 and 10.
        if (c.level2) d.config[6] = 0x16, d.config[7] = 0x2E, d.config[8] = 2;  // 5678
        const QByteArray record = d.config;
        // A wrong password (the level-2 one counts as wrong) changes nothing.
        std::vector<int> attempts;
        // A protected device gets a wrong password first and the right one second; with both
        // levels set, the wrong one is 5678. An open device gets one round, in which no question
        // may come.
        if (c.level1) attempts.push_back(c.level2 ? 5678 : 1111);
        attempts.push_back(1234);
        for (int typed : attempts) {
          SCOPED_TRACE(typed);
          const bool right = typed == 1234;
          const bool saved = right && cmd.success.front() == save;
          // State is put back for each round, because a saved rule stops the device and raises
          // saveCount, and a written one fills dst.
          d.running = true;
          d.saveCount = 0;
          d.dst = {};
          host.rule = MarchToOctober();
          typedPassword = typed;
          atQuestion.clear();
          emu.ClearLog();
          prompts.clear();
          prompts.QueueAnswer(PromptAnswer::Yes);  // save permanently
          cmd.run(cmds);
          // Asked once, before any box, stop or write.
          EXPECT_EQ(atQuestion, (c.level1 ? std::vector<AtQuestion>{{0, 0, 0}} : std::vector<AtQuestion>{}));
          EXPECT_EQ(prompts.shown(), right ? cmd.success : std::vector<ShownPrompt>{invalid});
          // The two counts work as a pair: after the right password a command makes either one
          // register write or one register read, and after a wrong one neither.
          EXPECT_EQ(RegisterWrites().size(), right && cmd.writes ? 1u : 0u);
          EXPECT_EQ(RequestsWithFunction(3), right && !cmd.writes ? 1 : 0);  // the rule's read
          EXPECT_EQ(d.running, !saved);
          EXPECT_EQ(d.saveCount, saved ? 1 : 0);
          EXPECT_EQ(d.config, record);
          EXPECT_TRUE(host.enabledNow);
          EXPECT_FALSE(serial.IsOpen());
        }
      }
    }
  }
}

TEST_F(ClockCommandsTest, SetDstWritesTheRuleOrOnlyTheOffRegister) {
  emu.device().dst = {0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
  host.rule = MarchToOctober();
  SetDstCommand(cmds);
  EXPECT_EQ(prompts.texts(), QStringList{ResText(4298, 0)});
  std::vector<uint16_t> held(emu.device().dst.begin(), emu.device().dst.end());
  EXPECT_EQ(held, kMarchToOctoberWords);
  EXPECT_EQ(emu.device().saveCount, 0);

  // Off: register 390 alone, whatever the lists show (begin = end included).
  host.rule.on = false;
  host.rule.endWeek = 0, host.rule.endMonth = 2;
  emu.ClearLog();
  prompts.clear();
  SetDstCommand(cmds);
  const auto writes = RegisterWrites();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(StartRegister(writes[0]), 390);
  EXPECT_EQ(Words(writes[0]), std::vector<uint16_t>{0});
  held.assign(emu.device().dst.begin(), emu.device().dst.end());
  EXPECT_EQ(held[0], 0);
  // The twelve registers after the flag keep the rule of the first write, so switching off does
  // not erase it on the device.
  EXPECT_EQ(std::vector<uint16_t>(held.begin() + 1, held.end()),
            std::vector<uint16_t>(kMarchToOctoberWords.begin() + 1, kMarchToOctoberWords.end()));

  // On with begin = end: 111, and nothing reaches the device.
  host.rule.on = true;
  emu.ClearLog();
  prompts.clear();
  // A busyCount of 0 together with an empty request log shows that the comparison of begin and end
  // comes before the controls are locked and the link is used.
  host.busyCount = 0;
  SetDstCommand(cmds);
  EXPECT_EQ(prompts.texts(), QStringList{ResText(111, 0)});
  EXPECT_TRUE(emu.Requests().empty());
  EXPECT_EQ(host.busyCount, 0);
}

TEST_F(ClockCommandsTest, SaveIsOfferedOnlyWhenTheDeviceAsksAndSentOnlyAfterThisYes) {
  host.rule = MarchToOctober();
  const QString question = ResText(196, 0) + QStringLiteral("\r\n") + ResText(197, 0) + QStringLiteral("\r\n") +
                           ResText(198, 0);
  // None of these pairs brings the question: it takes level 2 and feature 2 together. The row with
  // level 245 rules out a plain check for level 2 or higher.
  struct Case {
    uint8_t level, feature;
    bool asked;
  } cases[] = {{1, 2, false}, {2, 0, false}, {2, 1, false}, {245, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.level) << "/" << int(c.feature));
    emu.device().protocolLevel = c.level;
    emu.device().featureFlag = c.feature;
    prompts.clear();
    SetDstCommand(cmds);
    EXPECT_FALSE(prompts.texts().contains(question));
  }

  // Level 2 and feature 2: asked; Yes stops the device, writes and saves.
  emu.device().protocolLevel = 2;
  emu.device().featureFlag = 2;
  emu.device().dst = {};
  prompts.clear();
  prompts.QueueAnswer(PromptAnswer::Yes);
  SetDstCommand(cmds);
  EXPECT_EQ(prompts.texts(), (QStringList{question, ResText(4298, 0)}));
  EXPECT_EQ(prompts.shown()[0].buttons, PromptButtons::YesNo);
  EXPECT_FALSE(emu.device().running);
  EXPECT_EQ(emu.device().dst[3], 2);
  EXPECT_EQ(emu.device().saveCount, 1);

  // The next exchange asks nothing: the earlier Yes does not save again.
  emu.device().featureFlag = 0;
  prompts.clear();
  SetDstCommand(cmds);
  EXPECT_EQ(prompts.texts(), QStringList{ResText(4298, 0)});
  EXPECT_EQ(emu.device().saveCount, 1);

  // No: written, not saved, device left running.
  emu.device().featureFlag = 2;
  // The earlier Yes left the device stopped; it is set running again so that the check below can
  // tell that No does not stop it.
  emu.device().running = true;
  prompts.clear();
  prompts.QueueAnswer(PromptAnswer::No);
  SetDstCommand(cmds);
  EXPECT_EQ(prompts.texts(), (QStringList{question, ResText(4298, 0)}));
  EXPECT_TRUE(emu.device().running);
  EXPECT_EQ(emu.device().saveCount, 1);
}

TEST_F(ClockCommandsTest, AFailedSaveAlwaysSaysSo) {
  emu.device().protocolLevel = 2;
  emu.device().featureFlag = 2;
  // A rule that is on writes 13 registers and one that is off writes 1, so both ways to the save
  // are tried with a save the device refuses. The success text 4298 must stay away although the
  // registers were accepted.
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    host.rule = MarchToOctober();
    host.rule.on = on;
    emu.ClearFaults();
    emu.InjectFaultWhen([](const QByteArray& q) { return static_cast<uint8_t>(q[1]) == kFnSave; },
                        EmulatorFault::Refusal, -1);
    prompts.clear();
    prompts.QueueAnswer(PromptAnswer::Yes);
    SetDstCommand(cmds);
    EXPECT_FALSE(prompts.texts().contains(ResText(4298, 0)));
    EXPECT_EQ(prompts.texts().last(), SerialFailureText());
    EXPECT_TRUE(host.enabledNow);
  }
}

TEST_F(ClockCommandsTest, RuleCommandsAskTheDevicePasswordAndStopWhenTheCheckIsNotAnswered) {
  PasswordDevice();
  host.rule = MarchToOctober();
  typedPassword = 1111;
  // Two commands and one question each give the count of 2 below. The sum of function 3 and
  // function 16 requests is 0 when neither the rule was read nor anything written.
  for (auto* command : {&ReadDstCommand, &SetDstCommand}) {
    prompts.clear();
    emu.ClearLog();
    command(cmds);
    EXPECT_EQ(prompts.texts(), QStringList{ResText(4256, 0)});
    EXPECT_EQ(RequestsWithFunction(3) + RequestsWithFunction(16), 0);
  }
  EXPECT_EQ(passwordQuestions, 2);

  // The compatibility check goes unanswered: one report, nothing written.
  typedPassword = 1234;
  // The password is now right, so the command gets past the question and fails at the
  // compatibility item; a count of exactly 1 rules out a second report from a later step.
  emu.InjectFaultWhen(
      [](const QByteArray& q) {
        return static_cast<uint8_t>(q[1]) == kFnReadItem && static_cast<uint8_t>(q[3]) == kItemCompat;
      },
      EmulatorFault::Silence, -1);
  prompts.clear();
  SetDstCommand(cmds);
  EXPECT_EQ(prompts.texts().count(SerialFailureText()), 1);
  EXPECT_TRUE(RegisterWrites().empty());
  EXPECT_TRUE(host.enabledNow);
}

TEST_F(ClockCommandsTest, ReadDstShowsTheRuleOrRefusesItWhole) {
  for (size_t k = 0; k < 13; ++k) emu.device().dst[k] = kMarchToOctoberWords[k];
  ReadDstCommand(cmds);
  EXPECT_EQ(host.rule, MarchToOctober());
  EXPECT_EQ(prompts.texts(), QStringList{ResText(4306, 0)});

  // Week 5 has no entry: nothing changes.
  host.rule = DstRule{};
  emu.device().dst[6] = 5;
  prompts.clear();
  ReadDstCommand(cmds);
  EXPECT_EQ(host.rule, DstRule{});
  EXPECT_EQ(prompts.texts(), (QStringList{ResText(301, 0), ResText(4307, 0)}));

  // Off: only the check box.
  emu.device().dst[6] = 4;
  emu.device().dst[0] = 0;
  // The rule shown is on, with week 3 where the device has 0. A device rule that is off clears the
  // flag, and the 3 stays.
  host.rule = MarchToOctober();
  host.rule.beginWeek = 3;
  prompts.clear();
  ReadDstCommand(cmds);
  EXPECT_FALSE(host.rule.on);
  EXPECT_EQ(host.rule.beginWeek, 3);

  // An older device has no rule.
  OldDevice();
  for (auto* command : {&ReadDstCommand, &SetDstCommand}) {
    prompts.clear();
    host.rule = MarchToOctober();
    command(cmds);
    EXPECT_EQ(prompts.texts(), QStringList{ResText(304, 0)});
  }
  EXPECT_TRUE(RegisterWrites().empty());
}

TEST_F(ClockCommandsTest, UnsupportedDeviceTextEndsBeforeAnyChange) {
  // The refusal has a Help button to the firmware topic.
  const std::vector<ShownPrompt> refused{
      {FirmwareNotSupportedText(), PromptIcon::Critical, PromptButtons::Ok, kProductTitle, false, 15}};
  emu.device().deviceText = "05.10.002";
  host.rule = MarchToOctober();
  for (auto* command : {&ReadDeviceClockCommand, &ReadDstCommand, &SetDstCommand}) {
    prompts.clear();
    command(cmds);
    EXPECT_EQ(prompts.shown(), refused);
    EXPECT_TRUE(host.enabledNow);
  }
  prompts.clear();
  SetDeviceClockCommand(cmds);
  EXPECT_EQ(prompts.shown(), refused);
  EXPECT_TRUE(RegisterWrites().empty());

  // A device of another series refused by the compatibility check of Set DST.
  emu.device().deviceText = "06.10.002";
  emu.device().SetModel(12);
  emu.device().compatModel = 12;
  emu.device().series = 1;
  prompts.clear();
  SetDstCommand(cmds);
  EXPECT_EQ(prompts.shown(), refused);
  EXPECT_TRUE(RegisterWrites().empty());
  EXPECT_TRUE(host.enabledNow);
}

// ------------------------------------------------------------ the window

class ClockWindow : public ClockCommandsTest {
 protected:
  // Each window gets the fixture's memory, which outlives it; that is how a second window can show
  // the rule set in the first.
  std::unique_ptr<frmClockSettings> Open() {
    auto w = std::make_unique<frmClockSettings>(ulink, 0, memory);
    w->show();
    return w;
  }
  // `act` runs on the window shortly after the clock registers were asked for.
  void WhenRegisterReadArrives(QWidget& w, std::function<void()> act) {
    // The command waits inside the click that started it, so a test can act in between through the
    // event loop. The 30 ms timer lets the request be handled first, and the reply has to be held
    // back longer than that. With the window as context, the connection ends when the window is
    // destroyed.
    QObject::connect(&emu, &DeviceEmulator::RequestReceived, &w, [this, &w, act] {
      const QByteArray& last = emu.Requests().back().bytes;
      if (static_cast<uint8_t>(last[1]) == 3) QTimer::singleShot(30, &w, act);
    });
  }
  ClockDialogMemory memory;
};

TEST_F(ClockWindow, FirstOpeningAndRememberedRule) {
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), ResText(4074, 0));
  EXPECT_FALSE(w->CheckDST->isChecked());
  EXPECT_FALSE(w->ComDSTDay[0]->isEnabled());
  // Boxes 0 to 2 are week, day and month of the begin, 3 to 5 those of the end. The space after
  // February belongs to the list entry and is compared too.
  const QStringList first = {"First", "Sunday", "January", "Second", "Monday", "February "};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(w->ComDSTDay[i]->currentText(), first[static_cast<int>(i)]);
  EXPECT_EQ(w->ComDSTDay[2]->count(), 12);
  EXPECT_EQ(w->cmbDSTOffMin->count(), 60);
  EXPECT_FALSE(w->StopButton->isVisible());
  // The pickers hold the PC clock.
  EXPECT_LE(std::abs(QDateTime(w->dtpDate->date(), w->dtpTime->time()).secsTo(QDateTime::currentDateTime())), 2);
  Shot(*w, QStringLiteral("clock_first_opening"));

  w->CheckDST->setChecked(true);
  EXPECT_TRUE(w->ComDSTDay[0]->isEnabled());
  // Together with the start values this makes the rule of MarchToOctober: boxes 0 and 1 stay at
  // First and Sunday, box 4 goes back from Monday to Sunday, and the offset minutes stay at 0.
  w->ComDSTDay[2]->setCurrentIndex(2);
  w->ComDSTDay[3]->setCurrentIndex(4);
  w->ComDSTDay[5]->setCurrentIndex(9);
  w->DSTSelectByDay_Time[0]->setTime(QTime(2, 0));
  w->DSTSelectByDay_Time[1]->setTime(QTime(3, 0));
  w->cmbDSTOffHr->setCurrentIndex(1);
  w->ComDSTDay[4]->setCurrentIndex(0);
  w->cmdClose->click();
  // The window is destroyed before the next one opens, so what that one shows must have come from
  // memory.
  w.reset();

  auto again = Open();
  EXPECT_TRUE(again->CheckDST->isChecked());
  EXPECT_TRUE(again->ComDSTDay[0]->isEnabled());
  EXPECT_EQ(again->ComDSTDay[5]->currentText(), QStringLiteral("October "));
  EXPECT_EQ(again->DSTSelectByDay_Time[1]->time(), QTime(3, 0));
  EXPECT_EQ(again->cmbDSTOffHr->currentText(), QStringLiteral("1"));
  Shot(*again, QStringLiteral("clock_rule_on"));

  // Set DST from the window sends the rule shown.
  again->CmdSetDst->click();
  std::vector<uint16_t> held(emu.device().dst.begin(), emu.device().dst.end());
  EXPECT_EQ(held, kMarchToOctoberWords);
}

TEST_F(ClockWindow, ReadFillsThePickersAndBusyShowsOnlyStop) {
  auto w = Open();
  emu.device().day = 1, emu.device().month = 2, emu.device().year = 2030;
  emu.device().hour = 4, emu.device().minute = 5, emu.device().second = 6;
  // Look at the window while the read waits for the device.
  bool seenBusy = false;
  // The reply is held for 150 ms, so the action that starts about 30 ms after the request finds
  // the window busy.
  emu.InjectFaultWhen([](const QByteArray& q) { return static_cast<uint8_t>(q[1]) == 3; }, EmulatorFault::Delay, 1,
                      150);
  WhenRegisterReadArrives(*w, [&] {
    seenBusy = w->StopButton->isVisible() && !w->cmdClose->isEnabled() && !w->cmdSetClock->isEnabled() &&
               !w->CheckDST->isEnabled();
    Shot(*w, QStringLiteral("clock_busy"));
    w->cmdClose->click();  // refused while busy
    w->close();
  });
  w->cmdReadClock->click();
  EXPECT_TRUE(seenBusy);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->dtpDate->date(), QDate(2030, 2, 1));
  EXPECT_EQ(w->dtpTime->time(), QTime(4, 5, 6));
  EXPECT_FALSE(w->StopButton->isVisible());
  EXPECT_TRUE(w->cmdClose->isEnabled());
  EXPECT_EQ(prompts.texts(), QStringList{ResText(4306, 0)});
}

// A user with a protected device of the long-record family: Set DST in the
// window opens Verify password before the save question, and the rule is
// written and saved once the password was right.
TEST_F(ClockWindow, SetDstOnAProtectedType12AsksVerifyPasswordFirst) {
  EmulatedDevice& d = emu.device();
  d.SetModel(12);
  d.compatModel = 12;
  d.config[0] = 0x04, d.config[1] = static_cast<char>(0xD2), d.config[2] = 2;  // 1234 in force
  d.protocolLevel = 2;
  d.featureFlag = 2;
  auto w = Open();
  // Replaces the fixture's counting hook with the real dialog, so passwordQuestions plays no part
  // here; the window must exist first, as it is handed to the dialog.
  hooks.AskPassword = [&w] { return AskDevicePassword(w.get(), 0); };
  // 99 is a start value that cannot pass the checks for 0, so they also fail if the password
  // dialog does not appear.
  size_t promptsAtPassword = 99, stopsAtPassword = 99;
  QString passwordTitle;
  OnWindow<frmPasswordCheck>(w.get(), [&](frmPasswordCheck* dlg) {
    passwordTitle = dlg->windowTitle();
    promptsAtPassword = prompts.shown().size();
    stopsAtPassword = StopFrames();
    QTest::keyClicks(dlg->Text1(), QStringLiteral("1234"));
    dlg->OKButton()->click();
  });
  w->CheckDST->setChecked(true);
  w->ComDSTDay[2]->setCurrentIndex(2);
  w->ComDSTDay[3]->setCurrentIndex(4);
  w->ComDSTDay[4]->setCurrentIndex(0);
  w->ComDSTDay[5]->setCurrentIndex(9);
  w->DSTSelectByDay_Time[0]->setTime(QTime(2, 0));
  w->DSTSelectByDay_Time[1]->setTime(QTime(3, 0));
  w->cmbDSTOffHr->setCurrentIndex(1);
  prompts.QueueAnswer(PromptAnswer::Yes);  // save permanently
  w->CmdSetDst->click();
  EXPECT_EQ(passwordTitle, QStringLiteral("Verify password"));
  EXPECT_EQ(promptsAtPassword, 0u);
  EXPECT_EQ(stopsAtPassword, 0u);
  const std::vector<ShownPrompt> shown{
      {ResText(196, 0) + QStringLiteral("\r\n") + ResText(197, 0) + QStringLiteral("\r\n") + ResText(198, 0),
       PromptIcon::Question, PromptButtons::YesNo, kProductTitle},
      {ResText(4298, 0), PromptIcon::Information, PromptButtons::Ok, kProductTitle}};
  EXPECT_EQ(prompts.shown(), shown);
  EXPECT_EQ(std::vector<uint16_t>(d.dst.begin(), d.dst.end()), kMarchToOctoberWords);
  EXPECT_EQ(d.saveCount, 1);
  EXPECT_FALSE(d.running);
  EXPECT_TRUE(w->CmdSetDst->isEnabled());
}

TEST_F(ClockWindow, StopEndsTheWaitingCommand) {
  auto w = Open();
  emu.InjectFaultWhen([](const QByteArray& q) { return static_cast<uint8_t>(q[1]) == 3; }, EmulatorFault::Silence,
                      -1);
  WhenRegisterReadArrives(*w, [&] { w->StopButton->click(); });
  QElapsedTimer t;
  t.start();
  w->cmdReadClock->click();
  // click() returns when the command ends, so the elapsed time covers it whole. A stopped read is
  // reported with 4307, like a failed one.
  EXPECT_LT(t.elapsed(), 3 * timing.ReplyTimeoutMs);
  EXPECT_EQ(prompts.texts().last(), ResText(4307, 0));
  EXPECT_TRUE(w->cmdReadClock->isEnabled());
  EXPECT_FALSE(w->StopButton->isVisible());
}

}  // namespace
}  // namespace mirvane::test
