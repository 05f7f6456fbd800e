/*
 * Runs the monitoring, clock and model requests and the search for a device's Modbus ID against an
 * emulated device, checking both the frames the device receives and what the caller gets back. The
 * emulator plays the device: tests set its registers, inject faults or rewrite its replies, then
 * read its request log and the recorded prompts. The request ID and the emulator's slave ID must
 * agree for an answer, so one group of tests aligns them at set-up while the other makes them
 * differ on purpose. Request logs and prompts build up within a test, so they are cleared before a
 * new count.
 */
#include "comm/DeviceRequests.h"
#include "comm/LinkFixture.h"
#include "comm/LinkProbe.h"
#include "comm/MonitorRequests.h"
#include "model/Language.h"

#include <gtest/gtest.h>

namespace mirvane::test {
namespace {

// QByteArray holds char, which may be signed. Without the cast the low year byte 0xE8 could read
// as -24 and spoil the value it is combined into.
uint8_t U(const QByteArray& b, int i) { return static_cast<uint8_t>(b[i]); }

// Drops the reply's two CRC bytes, overwrites the given positions and adds a fresh CRC, so the
// altered reply passes the frame check and fails only on its content. Positions count from the
// start of the frame and must lie before the CRC.
QByteArray Patched(const QByteArray& reply, std::initializer_list<std::pair<int, int>> bytes) {
  QByteArray r = reply.left(reply.size() - 2);
  for (auto [i, v] : bytes) r[i] = static_cast<char>(v);
  return DeviceEmulator::WithCrc(r);
}

// Writes a bound as a sign column, 45 for negative and 0 otherwise, followed by five columns of
// digit values, not characters. The loop fills from the last digit backwards: -100 gives 45, 0, 0,
// 1, 0, 0. Magnitudes above 99999 would lose their leading digits.
void SetBound(ScalingRows& t, int ch, int signColumn, int value) {
  auto& row = t[static_cast<size_t>(ch)];
  row[static_cast<size_t>(signColumn)] = value < 0 ? 45 : 0;
  int m = std::abs(value);
  for (int i = 5; i >= 1; --i, m /= 10) row[static_cast<size_t>(signColumn + i)] = static_cast<uint8_t>(m % 10);
}

class Monitoring : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    settings.ModbusId = emu.device().slaveId;
  }
};

TEST_F(Monitoring, RequestFramesAreExact) {
  // The expected frames begin with 01, so both sides are fixed to that ID.
  settings.ModbusId = 1;
  emu.device().slaveId = 1;
  ASSERT_TRUE(OpenCommPort(link));
  // The hex text is compared as a prefix, so a row may leave out the CRC. An empty text checks
  // only that the call succeeds with a single request.
  struct Case {
    const char* what;
    std::function<bool()> call;
    const char* hex;
  } cases[] = {
      {"DST off", [&] { return WriteDstRegister(link, 1, 2); }, "0110018600010200 00a936"},
      {"DST write", [&] { return WriteDstRegisters(link, 13, 26, std::vector<uint16_t>(13, 1)); }, ""},
      {"clock write", [&] { return WriteClockRegisters(link, 6, 12, {31, 12, 2024, 23, 59, 58}); },
       "011001800006 0c001f000c07e80017003b003a"},
      {"monitor start", [&] { return SendMonitorStartItem(link); }, "016500080000"},
      {"coils", [&] { return WriteCoils(link, 0, 16, QByteArray::fromHex("a503")); }, "010f0000001002a503"},
  };
  for (const auto& c : cases) {
    emu.ClearLog();
    ASSERT_TRUE(c.call()) << c.what;
    ASSERT_EQ(emu.Requests().size(), 1u) << c.what;
    const QByteArray sent = emu.Requests()[0].bytes;
    const QByteArray want = QByteArray::fromHex(QByteArray(c.hex).replace(" ", ""));
    if (!want.isEmpty()) {
      EXPECT_EQ(sent.left(want.size()), want) << c.what << " " << sent.toHex().constData();
    }
  }
  // The rows run in order: the first clears this register and the second writes ones over it, so 1
  // shows that the later write arrived.
  EXPECT_EQ(emu.device().dst[0], 1);
  EXPECT_EQ(emu.device().year, 2024);
  EXPECT_EQ(emu.device().second, 58);
  EXPECT_EQ(emu.device().coils[0], 0xA5);
  EXPECT_TRUE(emu.device().monitoring);
  CloseCommPort(link);
}

TEST_F(Monitoring, DiscreteInputsAndErrorFlag) {
  emu.device().slaveId = settings.ModbusId = 3;
  emu.device().discreteInputs = {0x81, 0x02, 0x00, 0xF0, 0x0F};
  uint8_t buf[5] = {};
  // 40 inputs at eight to a byte fill exactly the five bytes of the buffer.
  ASSERT_TRUE(ReadDiscreteInputs(link, 0, 40, 5, buf));
  EXPECT_EQ(buf[0], 0x81);
  EXPECT_EQ(buf[3], 0xF0);
  EXPECT_EQ(buf[4], 0x0F);
  EXPECT_TRUE(serial.IsOpen());
  EXPECT_FALSE(ReadDeviceErrorFlag(link));
  emu.device().errorFlag = 1;
  EXPECT_TRUE(ReadDeviceErrorFlag(link));
  EXPECT_TRUE(serial.IsOpen());
  // The flag is set, so the false result below can come only from the silent link: a failed read
  // looks the same as no error.
  emu.device().errorFlag = 1;
  emu.InjectFault(EmulatorFault::Silence, -1);
  EXPECT_FALSE(ReadDeviceErrorFlag(link));
}

// Each value is turned back into a raw count of 0 to 1000 by its place between Min and Max. With
// -100 to 400, 150 gives (150 + 100) * 1000 / 500 = 500. The inverted channel 3 works alike: 300
// gives (300 - 400) * 1000 / -500 = 200. Channel 6 has no span to divide by and gives 0.
TEST_F(Monitoring, AnalogValuesAreRangeCheckedAndUnscaled) {
  UseTcp();
  ScalingRows scaling{};
  for (int ch = 0; ch < 8; ++ch) {
    SetBound(scaling, ch, kScalingColMinSign, -100);
    SetBound(scaling, ch, kScalingColMaxSign, 400);
  }
  SetBound(scaling, 3, kScalingColMinSign, 400);  // inverted channel
  SetBound(scaling, 3, kScalingColMaxSign, -100);
  SetBound(scaling, 6, kScalingColMinSign, 9);    // Max = Min
  SetBound(scaling, 6, kScalingColMaxSign, 9);
  emu.device().analogInputs = {-100, 150, 400, 300, 0, 0, 9, -100};
  std::array<int16_t, 8> raw{};
  ASSERT_TRUE(ReadAnalogInputs(link, scaling, raw));
  EXPECT_EQ(raw, (std::array<int16_t, 8>{0, 500, 1000, 200, 200, 200, 0, 0}));
  EXPECT_TRUE(prompts.shown().empty());

  // Each row puts one channel just or far outside its bounds. The string number here is 4252 plus
  // half the channel, rounded down: channel 5 gives 4254. The last row shows that an inverted
  // channel is checked against its lower end too.
  struct Case {
    int channel;
    int16_t value;
    int string;
  } cases[] = {{0, -101, 4252}, {2, 401, 4253}, {5, 500, 4254}, {6, 10, 4255}, {3, -101, 4253}};
  for (const auto& c : cases) {
    prompts.clear();
    auto values = emu.device().analogInputs;
    // These values are within bounds for every channel, 9 being the only one channel 6 accepts, so
    // the value set next is the only fault.
    emu.device().analogInputs = {0, 0, 0, 0, 0, 0, 9, 0};
    emu.device().analogInputs[static_cast<size_t>(c.channel)] = c.value;
    // 77 is a marker that none of these inputs converts to, so finding it afterwards proves the
    // element was not written.
    raw.fill(77);
    EXPECT_FALSE(ReadAnalogInputs(link, scaling, raw)) << c.channel;
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, ResText(c.string, 0));
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
    EXPECT_EQ(raw[static_cast<size_t>(c.channel)], 77);  // not stored
    if (c.channel > 0) {
      // Channels are stored as they are checked, so a failed call leaves the array partly updated:
      // channel 0 at value 0 has already become 200.
      EXPECT_EQ(raw[0], 200);  // the ones before are
    }
    emu.device().analogInputs = values;
  }
}

// Two failures share one return code and differ by message: string 520 when a model was read but
// is not supported, 521 when it could not be read.
TEST_F(Monitoring, ModelCodeFromReportSlaveId) {
  QString firmware;
  emu.device().modelCode = 9;
  EXPECT_EQ(ReadDeviceModelCode(link, firmware), 9);
  EXPECT_EQ(firmware, QStringLiteral("06.10.002"));
  EXPECT_FALSE(serial.IsOpen());
  emu.device().modelCode = 16;
  EXPECT_EQ(ReadDeviceModelCode(link, firmware), kModelCodeUnknown);
  EXPECT_EQ(prompts.texts().back(), ResText(520, 0));
  // Model bytes that are not digits: the model is not supported.
  emu.ReplyHook = [](const QByteArray& req, const QByteArray& r) {
    // The colon directly follows '9' in ASCII, so it tests the upper edge of the digit check.
    return U(req, 1) == 17 ? Patched(r, {{46, '0'}, {47, ':'}}) : r;
  };
  EXPECT_EQ(ReadDeviceModelCode(link, firmware), kModelCodeUnknown);
  EXPECT_EQ(prompts.texts().back(), ResText(520, 0));
  // A reply too short for the model digits: the type was not read.
  emu.ReplyHook = [](const QByteArray& req, const QByteArray& r) {
    if (U(req, 1) != 17) return r;
    QByteArray s = r.left(40);
    // The 40 bytes kept are a 3-byte header and 37 of data. Correcting the count keeps the frame
    // consistent, so only the missing model digits at 46 and 47 make it fail.
    s[2] = 37;
    return DeviceEmulator::WithCrc(s);
  };
  prompts.clear();
  firmware = QStringLiteral("kept");
  EXPECT_EQ(ReadDeviceModelCode(link, firmware), kModelCodeUnknown);
  EXPECT_EQ(prompts.texts(), QStringList{ResText(521, 0)});
  EXPECT_EQ(firmware, QStringLiteral("kept"));
  emu.ReplyHook = nullptr;
  emu.InjectFault(EmulatorFault::Silence, -1);
  prompts.clear();
  EXPECT_EQ(ReadDeviceModelCode(link, firmware), kModelCodeUnknown);
  EXPECT_EQ(prompts.texts().back(), ResText(521, 0));
}

// Stands in for the clock dialog and picks fields straight from the reply. Registers are two
// bytes, high byte first, and pos points at the low byte of the day, so month is at pos + 2 and
// the year spans pos + 3 and pos + 4.
class RecordingClock : public ClockDialogReceiver {
 public:
  void SetClockSettings(const QByteArray& rx, int pos) override {
    day = U(rx, pos);
    month = U(rx, pos + 2);
    year = U(rx, pos + 3) << 8 | U(rx, pos + 4);
    hour = U(rx, pos + 6);
    second = U(rx, pos + 10);
  }
  bool SetDSTSettings(const QByteArray& rx) override {
    dstOn = U(rx, 4);
    // Data starts at byte 3, so the low byte of register 11 is at 3 + 2 * 11 + 1 = 26.
    offsetHours = U(rx, 26);
    return accept;
  }
  int day = 0, month = 0, year = 0, hour = 0, second = 0, dstOn = -1, offsetHours = -1;
  bool accept = true;
};

TEST_F(Monitoring, ClockAndDstRegistersReachTheClockDialog) {
  ASSERT_TRUE(OpenCommPort(link));
  emu.device().slaveId = settings.ModbusId;
  emu.device().dst = {1, 5, 7, 3, 2, 0, 5, 7, 10, 3, 0, 1, 0};
  RecordingClock clock;
  ASSERT_TRUE(ReadClockRegisters(link, clock));
  EXPECT_EQ(clock.day, 5);
  EXPECT_EQ(clock.month, 3);
  EXPECT_EQ(clock.year, 2024);
  EXPECT_EQ(clock.hour, 7);
  EXPECT_EQ(clock.second, 9);
  ASSERT_TRUE(ReadDstRegisters(link, clock));
  EXPECT_EQ(clock.dstOn, 1);
  EXPECT_EQ(clock.offsetHours, 1);
  // The dialog's refusal becomes the result of the read, even though the exchange itself
  // succeeded.
  clock.accept = false;
  EXPECT_FALSE(ReadDstRegisters(link, clock));
  EXPECT_EQ(emu.Requests()[0].bytes.left(6), QByteArray::fromHex("010301800006"));
  EXPECT_EQ(emu.Requests()[1].bytes.left(6), QByteArray::fromHex("01030186000d"));
  CloseCommPort(link);
}

class Probe : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    timing.ReplyTimeoutMs = 150;  // silent attempts need not take long here
  }
  std::vector<QByteArray> Queries() const {
    std::vector<QByteArray> out;
    for (const auto& f : emu.Requests()) out.push_back(f.bytes);
    return out;
  }
  ProbeState probe;
  int saves = 0;
  ProbeContext ctx{link, probe, [this] { ++saves; }};
};

// An ID without an answer costs three tries before the next is used: device 254 is found on query
// 3 + 1 = 4 and device 1 on 3 + 3 + 1 = 7. Settings are saved only when the ID found differs from
// the saved one.
TEST_F(Probe, SavedIdThenBroadcastIdThenOne) {
  struct Case {
    int deviceId;
    int attempts;  // queries seen by the device
    bool saved;
  } cases[] = {{5, 1, false}, {254, 4, true}, {1, 7, true}};
  for (const auto& c : cases) {
    emu.ClearLog();
    saves = 0;
    settings.ModbusId = 5;
    emu.device().slaveId = static_cast<uint8_t>(c.deviceId);
    EXPECT_TRUE(ProbeDeviceLink(ctx)) << c.deviceId;
    EXPECT_EQ(settings.ModbusId, c.deviceId);
    EXPECT_EQ(saves, c.saved ? 1 : 0);
    const auto q = Queries();
    ASSERT_EQ(static_cast<int>(q.size()), c.attempts) << c.deviceId;
    for (int i = 0; i < 3 && i < c.attempts - 1; ++i) EXPECT_EQ(U(q[static_cast<size_t>(i)], 0), 5);
    if (c.deviceId == 254) {
      EXPECT_EQ(q[3], QByteArray::fromHex("fe6400060000840c"));
    }
    EXPECT_FALSE(state.CommErrorDialogMode);
    EXPECT_EQ(state.CommFailCount, 0);
    EXPECT_FALSE(serial.IsOpen());
  }
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(Probe, ScanFromTheErrorDialogFindsTheDeviceAt17) {
  settings.ModbusId = 5;
  emu.device().slaveId = 17;
  int dialogs = 0;
  ScanProgress bar;
  std::vector<int> shownIds;
  bar.showTrialId = [&](int id) { shownIds.push_back(id); };
  // The scan runs inside this callback, while the probe is still waiting for it, and the ID it
  // finds makes the probe succeed.
  link.ShowCommErrorDialog = [&] {
    ++dialogs;
    EXPECT_EQ(Queries().size(), 9u);  // three attempts of three tries
    CommErrorScanStart(ctx, bar);
    ScanModbusId(ctx, bar);
    CommErrorUnload(state);
  };
  EXPECT_TRUE(ProbeDeviceLink(ctx));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(settings.ModbusId, 17);
  EXPECT_EQ(saves, 1);
  const auto q = Queries();
  ASSERT_EQ(q.size(), 9u + 16u);
  // The scan gives each ID a single try, so IDs 2 to 17 add 16 queries after the first nine.
  for (int id = 2; id <= 17; ++id) EXPECT_EQ(U(q[static_cast<size_t>(9 + id - 2)], 0), id);
  EXPECT_EQ(bar.Value, bar.Max);
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("ModBus ID modified\r\nDevice ModBus ID =17")});
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Information);
}

// Both choices make the probe return false without querying again; the caller tells them apart by
// the flags.
TEST_F(Probe, DialogChoicesEndTheProbe) {
  settings.ModbusId = 5;
  emu.device().slaveId = 99;
  link.ShowCommErrorDialog = [&] { CommErrorTryAgain(state); CommErrorUnload(state); };
  EXPECT_FALSE(ProbeDeviceLink(ctx));
  EXPECT_TRUE(state.CommRetryChosen);
  EXPECT_EQ(Queries().size(), 9u);
  state.CommRetryChosen = false;
  emu.ClearLog();
  link.ShowCommErrorDialog = [&] { CommErrorCancel(state); CommErrorUnload(state); };
  EXPECT_FALSE(ProbeDeviceLink(ctx));
  EXPECT_TRUE(state.CommCancelChosen);
  EXPECT_EQ(Queries().size(), 9u);
  EXPECT_EQ(settings.ModbusId, 5);
  EXPECT_EQ(saves, 0);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(Probe, ScanWithoutAnyAnswerReportsAndKeepsTheId) {
  settings.ModbusId = 5;
  emu.device().slaveId = 250;  // no valid ID reaches it
  timing.ScanReplyTimeoutMs = 15;
  ScanProgress bar;
  link.ShowCommErrorDialog = [&] {
    CommErrorScanStart(ctx, bar);
    ScanModbusId(ctx, bar);
    CommErrorUnload(state);
  };
  EXPECT_FALSE(ProbeDeviceLink(ctx));
  // The scan asks 2 .. 247 in order (a heavily loaded machine may lose a
  // frame on the pty, so the order is checked rather than the count).
  const auto q = Queries();
  ASSERT_GT(q.size(), 9u + 200u);
  EXPECT_EQ(U(q[9], 0), 2);
  EXPECT_EQ(U(q.back(), 0), 247);
  // Strictly rising IDs also prove that none is asked twice.
  for (size_t i = 10; i < q.size(); ++i) EXPECT_GT(U(q[i], 0), U(q[i - 1], 0));
  EXPECT_EQ(settings.ModbusId, 5);
  EXPECT_EQ(prompts.texts(), QStringList{ResText(270, 0) + QStringLiteral("\r\n") + ResText(271, 0)});
}

// With Max 3 the value goes 1, 2 and back to 1, so the bar never looks full while nothing answers.
// Once the device has answered, a step sets it to Max whatever it held, here from 7 to 3.
TEST_F(Probe, ScanProgressStartsAgainWhileNothingAnswers) {
  ScanProgress bar;
  bar.Max = 3;
  LinkState s;
  StepScanProgress(bar, s);
  StepScanProgress(bar, s);
  EXPECT_EQ(bar.Value, 2);
  StepScanProgress(bar, s);
  EXPECT_EQ(bar.Value, 1);
  bar.Value = 7;
  s.DeviceAnswered = true;
  StepScanProgress(bar, s);
  EXPECT_EQ(bar.Value, 3);
}

}  // namespace
}  // namespace mirvane::test
