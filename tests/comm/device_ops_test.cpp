/*
 * Exercises the operations on a device, from block transfer and model, firmware and password
 * checks to run, stop and communication parameters, against the emulator. A typical test puts
 * values into the emulated device, calls an operation and then compares the caller's data, the
 * prompts and the logged request frames. ReplyHook and the fault calls alter or drop what passes
 * between device and link. Log and prompts accumulate within a test, so tests that count them
 * clear them between steps. One test needs no link and checks only how output bytes are packed.
 */
#include "comm/BlockTransfer.h"
#include "comm/DeviceCommands.h"
#include "comm/DeviceIdentity.h"
#include "comm/DeviceParams.h"
#include "comm/LinkFixture.h"
#include "comm/MonitorRequests.h"
#include "model/Language.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace mirvane::test {
namespace {

// QByteArray holds char, which may be signed; without the cast a byte such as 0xAB could compare
// as a negative number.
uint8_t U(const QByteArray& b, int i) { return static_cast<uint8_t>(b[i]); }

// Adds no room for a CRC, unlike Query in the fixture; expected frames spell their CRC out or go
// through WithCrc.
QByteArray Bytes(std::initializer_list<int> bytes) {
  QByteArray b;
  for (int v : bytes) b.append(static_cast<char>(v));
  return b;
}

// Drops the old CRC, sets the given bytes and computes a new CRC, so the link judges the changed
// content and does not reject the frame as damaged. Indexes count from the slave ID at 0 and must
// lie before the CRC.
QByteArray Patched(const QByteArray& reply, std::initializer_list<std::pair<int, int>> bytes) {
  QByteArray r = reply.left(reply.size() - 2);
  for (auto [i, v] : bytes) r[i] = static_cast<char>(v);
  return DeviceEmulator::WithCrc(r);
}

// The division by 200 adds one per segment of 200 bytes, the size in which the blocks travel.
// Segment starts then run 0, 41, 82 and so on (200 * 13 + 1 = 2601, low byte 41), so a swapped or
// repeated segment shows up in a comparison.
DeviceImageBytes PatternImage() {
  DeviceImageBytes image{};
  for (int i = 0; i < kDeviceImageBytes; ++i) image[static_cast<size_t>(i)] = static_cast<uint8_t>((i * 13 + i / 200) & 0xFF);
  return image;
}

class DeviceOps : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    settings.ModbusId = emu.device().slaveId;
  }
  // Returns copies, so the frames stay usable after ClearLog. Frames too short to hold a function
  // code are skipped.
  std::vector<QByteArray> RequestsOf(int fn) const {
    std::vector<QByteArray> out;
    for (const auto& f : emu.Requests())
      if (f.bytes.size() > 1 && U(f.bytes, 1) == fn) out.push_back(f.bytes);
    return out;
  }
  std::vector<QByteArray> ItemRequests(int fn, int item) const {
    std::vector<QByteArray> out;
    for (const auto& f : RequestsOf(fn))
      if (f.size() > 3 && U(f, 3) == item) out.push_back(f);
    return out;
  }
  // Both links in turn: the pty, then TCP on 127.0.0.1.
  template <typename F>
  void OnBothLinks(F body) {
    // The pty has to come first: UseTcp switches the link over and nothing here switches it back.
    // Log and prompts are cleared after connecting, so the body counts from zero on each link,
    // while values held in the device carry over to the second run.
    for (bool tcp : {false, true}) {
      SCOPED_TRACE(tcp ? "tcp" : "pty");
      if (tcp) UseTcp();
      emu.ClearLog();
      prompts.clear();
      body();
    }
  }
};

// Models 9 and 12 use the 11-byte form, 3 and 0 the 8-byte form. The two records start with
// different fill bytes, so a read into the wrong one shows.
TEST_F(DeviceOps, ConfigRecordTakesTheFormOfTheDevicesModel) {
  struct Case {
    int model;
    int size;
  } cases[] = {{9, 11}, {3, 8}, {12, 11}, {0, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    emu.device().SetModel(c.model);
    // The device holds more than the form: only the form's bytes are taken.
    QByteArray held(c.size + 3, '\0');
    for (int i = 0; i < held.size(); ++i) held[i] = static_cast<char>(0x30 + i);
    emu.device().config = held;
    ConfigRecord8 r8;
    r8.fill(0xAA);
    ConfigRecord11 r11;
    r11.fill(0xBB);
    ASSERT_TRUE(ReadConfigBlock(link, r8, r11));
    const uint8_t* got = ConfigRecordFor(r8, r11, c.model);
    for (int i = 0; i < c.size; ++i) EXPECT_EQ(got[i], 0x30 + i);
    // The other form is untouched.
    if (c.size == 11) EXPECT_EQ(r8[0], 0xAA);
    else EXPECT_EQ(r11[0], 0xBB);

    // Blanked first, so the comparison below proves that the write put the bytes there.
    emu.device().config = QByteArray(c.size, '\0');
    emu.ClearLog();
    ASSERT_TRUE(WriteConfigBlock(link, r8, r11));
    EXPECT_EQ(emu.device().config, held.left(c.size));
    const auto writes = ItemRequests(kFnWriteItem, kItemConfig);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(U(writes[0], 5), c.size);
  }
}

// With EndianBig set, the 11-byte form has the words at bytes 0 and 6 swapped, 12 34 becoming 34
// 12, while the 8-byte form has only the first one swapped. With it clear, nothing moves.
TEST_F(DeviceOps, DeviceTransferSwapsThePasswordWordsBothWays) {
  struct Case {
    int model;
    bool big;
    QByteArray device;    // as the device holds it
    QByteArray inMemory;  // as DeviceTransfer delivers it
  } cases[] = {
      {9, true, Bytes({0x12, 0x34, 2, 3, 4, 5, 0x56, 0x78, 8, 9, 10}), Bytes({0x34, 0x12, 2, 3, 4, 5, 0x78, 0x56, 8, 9, 10})},
      {9, false, Bytes({0x12, 0x34, 2, 3, 4, 5, 0x56, 0x78, 8, 9, 10}), Bytes({0x12, 0x34, 2, 3, 4, 5, 0x56, 0x78, 8, 9, 10})},
      {3, true, Bytes({0x12, 0x34, 2, 3, 4, 5, 0x56, 0x78}), Bytes({0x34, 0x12, 2, 3, 4, 5, 0x56, 0x78})},
      {3, false, Bytes({0x12, 0x34, 2, 3, 4, 5, 0x56, 0x78}), Bytes({0x12, 0x34, 2, 3, 4, 5, 0x56, 0x78})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("model %1 big %2").arg(c.model).arg(c.big).toStdString());
    emu.device().SetModel(c.model);
    emu.device().config = c.device;
    settings.EndianBig = c.big;
    ConfigRecord8 r8{};
    ConfigRecord11 r11{};
    ASSERT_TRUE(DeviceTransfer(link, r8, true, r11));
    // got points into the caller's record, so the last check of the loop sees what the write
    // transfer left there.
    const uint8_t* got = ConfigRecordFor(r8, r11, c.model);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(got), c.device.size()), c.inMemory);
    // Written back, the device holds what it had; the caller's record is in device order afterwards.
    emu.device().config = QByteArray(c.device.size(), '\0');
    ASSERT_TRUE(DeviceTransfer(link, r8, false, r11));
    EXPECT_EQ(emu.device().config, c.device);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(got), c.device.size()), c.device);
  }
}

// The model decides which record form to ask for, so without an answer about it no item request
// may go out.
TEST_F(DeviceOps, DeviceTransferWithoutAModelSendsNoBlockRequest) {
  emu.InjectFault(EmulatorFault::Silence, -1);
  ConfigRecord8 r8{};
  ConfigRecord11 r11{};
  // Goes up on busy and down on idle; a final zero means that no busy signal was left standing.
  int busy = 0;
  EXPECT_FALSE(DeviceTransfer(link, r8, true, r11, [&](bool on) { busy += on ? 1 : -1; }));
  EXPECT_EQ(busy, 0);
  EXPECT_FALSE(serial.IsOpen());
  EXPECT_TRUE(RequestsOf(kFnReadItem).empty());
  EXPECT_TRUE(prompts.texts().contains(ResText(521, 0)));
}

// The pairs 04 D2 and 16 2E are 1234 and 5678, high byte first. The device must still hold them
// after the round trip, so the masking may touch only the logged copies, in requests and replies
// alike.
TEST_F(DeviceOps, PasswordBytesNeverReachTheEmulatorLog) {
  emu.device().config = Bytes({0x04, 0xD2, 2, 0, 0, 0, 0x16, 0x2E, 2, 0, 0});
  ConfigRecord8 r8{};
  ConfigRecord11 r11{};
  ASSERT_TRUE(ReadConfigBlock(link, r8, r11));
  ASSERT_TRUE(WriteConfigBlock(link, r8, r11));
  EXPECT_EQ(emu.device().config, Bytes({0x04, 0xD2, 2, 0, 0, 0, 0x16, 0x2E, 2, 0, 0}));
  for (const auto* log : {&emu.Requests(), &emu.Replies()}) {
    for (const auto& f : *log) {
      EXPECT_FALSE(f.bytes.contains(Bytes({0x04, 0xD2}))) << f.bytes.toHex(' ').constData();
      EXPECT_FALSE(f.bytes.contains(Bytes({0x16, 0x2E}))) << f.bytes.toHex(' ').constData();
    }
  }
}

TEST_F(DeviceOps, ProgramBlocksGoToTheDeviceAndComeBack) {
  OnBothLinks([&] {
    const DeviceImageBytes image = PatternImage();
    TransferProgress bar;
    bar.TransferDialogOpen = true;
    ASSERT_TRUE(WriteLadderBlock(link, image, &bar));
    EXPECT_EQ(bar.Max, 4390);
    EXPECT_EQ(bar.Value, 3000);
    bar.Value = 0;
    ASSERT_TRUE(WriteSfbBlock(link, image, &bar));
    EXPECT_EQ(bar.Value, 1190);
    EXPECT_EQ(emu.device().ladder, QByteArray(reinterpret_cast<const char*>(image.data()), 3000));
    EXPECT_EQ(emu.device().sfb, QByteArray(reinterpret_cast<const char*>(image.data()) + 3000, 1190));
    // 3000 bytes make 15 segments of 200; 1190 bytes make 5 full ones and one of 190.
    EXPECT_EQ(ItemRequests(kFnWriteItem, kItemLadder).size(), 15u);
    EXPECT_EQ(ItemRequests(kFnWriteItem, kItemSfb).size(), 6u);

    DeviceImageBytes back{};
    bar.Value = 0;
    ASSERT_TRUE(ReadLadderBlock(link, back, &bar));
    EXPECT_EQ(bar.Max, 3000);
    EXPECT_EQ(bar.Value, 3000);
    ASSERT_TRUE(ReadSfbBlock(link, back, &bar));
    CloseCommPort(link);
    EXPECT_EQ(back, image);
  });
}

// A read must deliver a whole block or nothing. The fill value 0x77 survives even though 2900 good
// bytes arrived, so received bytes may not go into the image before their total is known.
TEST_F(DeviceOps, AShortBlockFailsTheReadAndLeavesTheImage) {
  emu.device().ladder = QByteArray(2900, '\x11');  // 15 segments, the last one short
  DeviceImageBytes image;
  image.fill(0x77);
  EXPECT_FALSE(ReadLadderBlock(link, image, nullptr));
  CloseCommPort(link);
  EXPECT_EQ(image[0], 0x77);
  EXPECT_TRUE(prompts.texts().contains(QStringLiteral("The device sent 2900 of the 3000 bytes of its block.")));

  // A device that ends early with "last" on its fifth segment.
  emu.device().ladder = QByteArray(3000, '\x22');
  prompts.clear();
  // Rewrites the reply with the fifth segment so that byte 2 says "last"; five segments of 200
  // bytes give the 1000 in the message.
  emu.ReplyHook = [](const QByteArray& req, const QByteArray& reply) {
    if (U(req, 1) == kFnReadItem && U(req, 2) == 1 && U(reply, 4) == 5) return Patched(reply, {{2, 3}});
    return reply;
  };
  EXPECT_FALSE(ReadLadderBlock(link, image, nullptr));
  CloseCommPort(link);
  EXPECT_EQ(image[0], 0x77);
  EXPECT_TRUE(prompts.texts().contains(QStringLiteral("The device sent 1000 of the 3000 bytes of its block.")));
}

TEST_F(DeviceOps, ALostSegmentReplyRestartsTheReadOnce) {
  const DeviceImageBytes image = PatternImage();
  emu.device().ladder = QByteArray(reinterpret_cast<const char*>(image.data()), 3000);
  // Request 1 asks the count, 2 the first segment, 3 the second: its reply is
  // lost, so the device has moved on when the retry comes.
  int seen = 0;
  // The fault is set when the reply is already made, so the device has handled the request and
  // just the answer is lost.
  emu.ReplyHook = [&](const QByteArray& req, const QByteArray& reply) {
    if (U(req, 1) == kFnReadItem && ++seen == 3) emu.InjectFault(EmulatorFault::Silence);
    return reply;
  };
  DeviceImageBytes back{};
  ASSERT_TRUE(ReadLadderBlock(link, back, nullptr));
  CloseCommPort(link);
  EXPECT_TRUE(std::equal(back.begin(), back.begin() + 3000, image.begin()));
  // One count request, the first segment, the second segment twice (lost, then retried), and a
  // full second pass of 15. The count is not asked again.
  EXPECT_EQ(ItemRequests(kFnReadItem, kItemLadder).size(), 1u + 1u + 2u + 15u);

  // Lost again on the second pass: the read fails, no image.
  seen = 0;
  // Of the requests with 1 in byte 2, the first is lost, the second is its retry, and the third
  // belongs to the restarted pass and is lost too. One restart is the limit.
  emu.ReplyHook = [&](const QByteArray& req, const QByteArray& reply) {
    if (U(req, 1) == kFnReadItem && U(req, 2) == 1) {
      ++seen;
      if (seen == 1 || seen == 3) emu.InjectFault(EmulatorFault::Silence);
    }
    return reply;
  };
  back.fill(0x55);
  EXPECT_FALSE(ReadLadderBlock(link, back, nullptr));
  CloseCommPort(link);
  EXPECT_EQ(back[0], 0x55);
}

// The replaced reply has a valid CRC and the right slave ID; only its function code, 3 instead of
// 17, is wrong. The request is still sent three times before 0 is returned.
TEST_F(DeviceOps, AReplyOfAnotherFunctionIsAFailedTry) {
  emu.ReplyHook = [](const QByteArray& req, const QByteArray& reply) {
    if (U(req, 1) == 17) return DeviceEmulator::WithCrc(Bytes({U(reply, 0), 3, 2, 0, 7}));
    return reply;
  };
  QByteArray reply;
  ASSERT_TRUE(OpenCommPort(link));
  EXPECT_EQ(ReadSlaveIdBytes(link, reply), 0);
  CloseCommPort(link);
  EXPECT_EQ(RequestsWithFunction(17), 3);
}

TEST_F(DeviceOps, ModelChecksGiveTheirResults) {
  ASSERT_TRUE(OpenCommPort(link));
  int model = 9;
  int applied = 0;
  // Gives CheckDeviceModel access to the program's model and a callback. Both are used only when
  // AdoptDeviceModel is set; otherwise the codes are compared and the model stays as it is.
  ModelCheckTarget target{model, [&] { ++applied; }};
  emu.device().modelCode = 9;
  EXPECT_TRUE(CheckDeviceModel(link, target));
  EXPECT_EQ(state.DeviceFirmwareText, QStringLiteral("06.10.002"));
  EXPECT_TRUE(prompts.shown().empty());
  model = 8;
  EXPECT_FALSE(CheckDeviceModel(link, target));
  EXPECT_EQ(prompts.texts().value(0), ResText(4296, 0));

  // Adopted: 12 becomes the program's model; 23 is refused; the flag is gone either way.
  prompts.clear();
  emu.device().modelCode = 12;
  state.AdoptDeviceModel = true;
  EXPECT_TRUE(CheckDeviceModel(link, target));
  EXPECT_EQ(model, 12);
  EXPECT_EQ(applied, 1);
  EXPECT_FALSE(state.AdoptDeviceModel);
  emu.device().modelCode = 23;
  state.AdoptDeviceModel = true;
  EXPECT_FALSE(CheckDeviceModel(link, target));
  EXPECT_EQ(model, 12);
  EXPECT_FALSE(state.AdoptDeviceModel);
  EXPECT_EQ(prompts.texts().value(0), ResText(520, 0));
  // No answer: the flag is cleared too.
  emu.InjectFault(EmulatorFault::Silence, 3);
  // The three silences set above use up all tries of one request.
  state.AdoptDeviceModel = true;
  EXPECT_FALSE(CheckDeviceModel(link, target));
  EXPECT_FALSE(state.AdoptDeviceModel);

  struct Group {
    // Pairs are judged by group, not by equality: device 1 goes with program 9 and 3 with 12, yet
    // 8 with 8 is refused.
    int device, program;
    bool accepted;
  } groups[] = {{1, 9, true}, {1, 12, false}, {3, 12, true}, {8, 8, false}, {0, 2, false}};
  for (const auto& g : groups) {
    emu.device().modelCode = g.device;
    prompts.clear();
    EXPECT_EQ(CheckDeviceModelGroup(link, g.program), g.accepted) << g.device << " " << g.program;
    EXPECT_EQ(prompts.texts().contains(ResText(4296, 0)), !g.accepted);
  }
  CloseCommPort(link);
}

// The byte is read as two decimal digits: 0x25 gives 25, not 37. If either half is above 9, as in
// 0x0A or 0xF0, the result is 0.
TEST_F(DeviceOps, VersionCodeIsTwoDecimalDigits) {
  struct Case {
    uint8_t byte, code;
  } cases[] = {{0x25, 25}, {0x07, 7}, {0x0A, 0}, {0xF0, 0}};
  ASSERT_TRUE(OpenCommPort(link));
  for (const auto& c : cases) {
    emu.device().infoBytes[2] = c.byte;
    EXPECT_EQ(ReadDeviceVersionCode(link), c.code) << int(c.byte);
  }
  CloseCommPort(link);
  EXPECT_EQ(ReadDeviceInfoText(link), QString::fromLatin1(emu.device().deviceText));
  EXPECT_EQ(state.DeviceInfoBytes[2], 0xF0);
}

TEST_F(DeviceOps, FirmwareSupportFollowsTheDevicesCompatibilityBytes) {
  // The ID is fixed at 1 so that the frame below can be compared whole, its two CRC bytes
  // included.
  settings.ModbusId = 1;
  emu.device().slaveId = 1;
  EXPECT_EQ(CheckFirmwareSupport(link, 0), kFirmwareOk);
  const auto queries = ItemRequests(kFnReadItem, kItemCompat);
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0], Bytes({0x01, 0x64, 0x01, 0x0E, 0x00, 0x04, 0x01, 0x00, 0x01, 0x00, 0x64, 0xA0}));
  EXPECT_FALSE(serial.IsOpen());

  // Each patch lists byte and value in the compatibility reply: 5 is the count, 6 the level, 7 the
  // model and 8 the series, which matters only while the model matches. In the level 5 rows, byte
  // 9 decides whether a question is asked (2) or not (0). Levels 0 and 245 are refused, and 1 has
  // a result of its own.
  struct Case {
    const char* what;
    std::initializer_list<std::pair<int, int>> patch;
    uint8_t argument;
    int result;
    bool notSupportedShown;
    int questions;
  } cases[] = {
      {"series differs", {{8, 2}}, 0, kFirmwareNotSupported, true, 0},
      {"model differs: no series check", {{7, 3}, {8, 2}}, 0, kFirmwareOk, false, 0},
      {"count 2", {{5, 2}}, 0, kFirmwareNotSupported, true, 0},
      {"count 2, dialog", {{5, 2}}, 25, kFirmwareNotSupported, true, 0},
      {"level 1", {{6, 1}, {9, 2}}, 25, kFirmwareLevelOne, false, 0},
      {"level 5, ask, No", {{6, 5}, {9, 2}}, 25, kFirmwareOk, false, 1},
      {"level 5, no question", {{6, 5}, {9, 0}}, 25, kFirmwareOk, false, 0},
      {"level 0", {{6, 0}}, 25, kFirmwareNotSupported, true, 0},
      {"level 245", {{6, 245}}, 25, kFirmwareNotSupported, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto patch = c.patch;
    emu.ReplyHook = [patch](const QByteArray& req, const QByteArray& reply) {
      if (U(req, 1) == kFnReadItem && U(req, 3) == kItemCompat) {
        QByteArray r = reply.left(reply.size() - 2);
        for (auto [i, v] : patch) r[i] = static_cast<char>(v);
        return DeviceEmulator::WithCrc(r);
      }
      return reply;
    };
    prompts.clear();
    int asked = 0;
    // The first callable is the save question, counted and answered No; the second stands for
    // stopping the device and reports success.
    FirmwareQuestions q{[&] {
                          ++asked;
                          return false;
                        },
                        [] { return true; }};
    EXPECT_EQ(CheckFirmwareSupport(link, c.argument, q), c.result);
    EXPECT_EQ(prompts.texts().contains(FirmwareNotSupportedText()), c.notSupportedShown);
    EXPECT_EQ(asked, c.questions);
    EXPECT_FALSE(serial.IsOpen());
  }
  // Yes to saving, and a device that does not stop: 1.
  emu.ReplyHook = [](const QByteArray& req, const QByteArray& reply) {
    return U(req, 3) == kItemCompat ? Patched(reply, {{6, 5}, {9, 2}}) : reply;
  };
  EXPECT_EQ(CheckFirmwareSupport(link, 25, {[] { return true; }, [] { return false; }}), kFirmwareNoAnswer);
  // No answer at all: 1.
  emu.ReplyHook = nullptr;
  emu.InjectFault(EmulatorFault::Silence, 3);
  EXPECT_EQ(CheckFirmwareSupport(link, 0), kFirmwareNoAnswer);
}

TEST_F(DeviceOps, StopWaitsItsPauseThenSendsTheStopItem) {
  timing.StopPauseMs = 120;
  std::vector<bool> enabled;
  DeviceCommandHooks hooks;
  hooks.EnableCommands = [&](bool on) { enabled.push_back(on); };
  QElapsedTimer clock;
  clock.start();
  OnBothLinks([&] {
    emu.device().running = true;
    enabled.clear();
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(SendDeviceStop(link, hooks));
    EXPECT_GE(t.elapsed(), 120);
    EXPECT_FALSE(emu.device().running);
    const auto stops = RequestsOf(kFnWriteItem);
    ASSERT_EQ(stops.size(), 1u);
    // Slave 1, write function 101, item 9 and one data byte with value 3; left(7) cuts off the
    // CRC.
    EXPECT_EQ(stops[0].left(7), Bytes({1, 101, 0, 9, 0, 1, 3}));
    // Commands go off before the stop and come back after it.
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
    ASSERT_TRUE(SendDeviceRun(link, hooks));
    EXPECT_TRUE(emu.device().running);
    ASSERT_TRUE(SendSaveCommand(link));
  });
  EXPECT_EQ(emu.device().saveCount, 2);
  EXPECT_EQ(TimingProfile().StopPauseMs, 400);
}

TEST_F(DeviceOps, StopOnAPortThatDoesNotOpenSendsNothing) {
  qputenv("MIRVANE_COM7", "/nonexistent/tty");
  std::vector<bool> enabled;
  DeviceCommandHooks hooks;
  hooks.EnableCommands = [&](bool on) { enabled.push_back(on); };
  EXPECT_FALSE(SendDeviceStop(link, hooks));
  EXPECT_TRUE(emu.Requests().empty());
  // The commands must be enabled again on the failing path too, or they would stay locked after a
  // port error.
  EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
}

TEST_F(DeviceOps, PasswordGate) {
  // Byte 2 of the record decides whether a password is asked for: 0 lets the caller through even
  // though bytes 0 and 1 hold 1234 (0x04D2), 2 asks. The entry is compared with that first word,
  // high byte first. A cancelled entry fails without the message that a wrong one shows.
  struct Case {
    const char* what;
    int model;
    QByteArray record;               // as the device holds it (password high byte first)
    std::optional<int> entered;      // nullopt: cancelled
    bool result;
    bool asked;
    bool invalidShown;
  } cases[] = {
      {"no password", 9, Bytes({0x04, 0xD2, 0, 0, 0, 0, 0x16, 0x2E, 2, 0, 0}), 1, true, false, false},
      {"right", 9, Bytes({0x04, 0xD2, 2, 0, 0, 0, 0, 0, 0, 0, 0}), 1234, true, true, false},
      {"wrong", 9, Bytes({0x04, 0xD2, 2, 0, 0, 0, 0, 0, 0, 0, 0}), 1235, false, true, true},
      {"cancelled", 9, Bytes({0x04, 0xD2, 2, 0, 0, 0, 0, 0, 0, 0, 0}), std::nullopt, false, true, false},
      {"8-byte record", 3, Bytes({0x00, 0x07, 2, 0, 0, 0, 0, 0}), 7, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    emu.device().SetModel(c.model);
    emu.device().config = c.record;
    prompts.clear();
    bool asked = false;
    DeviceCommandHooks hooks;
    hooks.AskPassword = [&]() -> std::optional<int> {
      asked = true;
      return c.entered;
    };
    EXPECT_EQ(CheckDevicePassword(link, hooks), c.result);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(prompts.texts().contains(ResText(4256, 0)), c.invalidShown);
    for (const auto& p : prompts.shown()) EXPECT_FALSE(p.text.contains(QStringLiteral("1234")));
  }
}

TEST_F(DeviceOps, ModulesMissingInTheDeviceNameTheLastOne) {
  OnBothLinks([&] {
    // Byte 4 of the record holds the modules as bits; 0x02 is B alone.
    emu.device().config = Bytes({0, 0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0});
    // A and C are both missing, but one prompt appears and names the later one.
    EXPECT_FALSE(CheckExtensionModulesInDevice(link, {1, 0, 1}));
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Extension module C is not selected in device.")});
    prompts.clear();
    EXPECT_TRUE(CheckExtensionModulesInDevice(link, {0, 1, 0}));
    EXPECT_TRUE(prompts.shown().empty());
  });
}

// The output bytes a device run writes: Q1..Q4 and U1..U4 in the first byte,
// V1..V4 and W1..W4 in the second; a module that is not selected sends zeros.
TEST(DeviceCoilBytes, OutputsOfSelectedModulesOnly) {
  struct Image : DeviceRunIo {
    std::array<int16_t, 501> entries{};
    int16_t Signal(int devId) const override { return entries[static_cast<size_t>(devId)]; }
  } image;
  // Q2 and Q4 set bits 1 and 3 (0x0A) and U1 sets bit 4 (0x10) of the first byte. V3 sets bit 2
  // (0x04), W1 and W4 set bits 4 and 7 (0x90) of the second. With A selected the first byte is
  // 0x1A; with B and C the second is 0x94.
  for (int devId : {176 + 1, 176 + 3, 184 + 0, 192 + 2, 200 + 0, 200 + 3}) image.entries[static_cast<size_t>(devId)] = 1;
  image.entries[184 + 1] = 2;  // only 1 counts as on
  struct Case {
    std::array<int, 3> modules;
    std::array<uint8_t, 2> bytes;
  } cases[] = {
      {{0, 0, 0}, {0x0A, 0x00}},
      {{1, 0, 0}, {0x1A, 0x00}},
      {{0, 1, 0}, {0x0A, 0x04}},
      {{0, 0, 1}, {0x0A, 0x90}},
      {{1, 1, 1}, {0x1A, 0x94}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.modules));
    EXPECT_EQ(DeviceCoilBytes(image, c.modules), c.bytes);
  }
}

// The settings dialog as the parameter commands see it.
class FakeParamsView : public CommParamsView {
 public:
  PortOption Option() const override { return option; }
  int ComEntryCount() const override { return comEntry.isEmpty() ? 0 : 1; }
  QString SelectedComEntry() const override { return comEntry; }
  QString ModbusIdText() const override { return idText; }
  std::array<int, 3> ListPositions() const override { return positions; }
  void ShowParams(int id, int baud, int parity, int stop) override { shown = {id, baud, parity, stop}; }
  void EnableFrames(bool enable) override { framesEnabled = enable; }
  void SetOkEnabled(bool enable) override { okEnabled = enable; }
  void DisableEthernetBoxes() override { ethernetBoxesDisabled = true; }
  void FocusModbusId() override { focused = true; }

  // The fields down to positions are what the dialog answers; the rest record what the commands
  // did to it. The two enable flags start true, so a test sees their final state, not a disabling
  // in between.
  PortOption option = PortOption::Serial;
  QString comEntry = QStringLiteral("7");
  QString idText = QStringLiteral("5");
  std::array<int, 3> positions{1, 1, 1};
  std::optional<std::array<int, 4>> shown;
  bool framesEnabled = true, okEnabled = true, ethernetBoxesDisabled = false, focused = false;
};

TEST_F(DeviceOps, ReadParametersAlwaysAsksSlaveOneAt9600N81) {
  UseBaud("1200");
  settings.ModbusId = 17;
  // Register order is ID, baud, parity, stop bits. The last three are list positions from zero: 1,
  // 1, 1 reads as 4800, EVEN and 2.
  emu.device().serialParams = {5, 1, 1, 1};
  FakeParamsView view;
  ReadParametersCommand(link, view);
  const auto reads = RequestsOf(3);
  ASSERT_EQ(reads.size(), 1u);
  // Slave 1, function 3, four registers from 1000 (0x03E8), then the CRC.
  EXPECT_EQ(reads[0], Bytes({0x01, 0x03, 0x03, 0xE8, 0x00, 0x04, 0xC4, 0x79}));
  // The port settings show the speed used for the query; the texts checked below already hold the
  // device's values.
  EXPECT_EQ(serial.Settings().baud, 9600);
  EXPECT_EQ(serial.Settings().parity, 'N');
  EXPECT_EQ(serial.Settings().stopBits, 1);
  ASSERT_TRUE(view.shown.has_value());
  EXPECT_EQ(*view.shown, (std::array<int, 4>{5, 1, 1, 1}));
  EXPECT_EQ(settings.ModbusId, 5);
  EXPECT_EQ(settings.BaudText, QStringLiteral("4800"));
  EXPECT_EQ(settings.ParityText, QStringLiteral("EVEN"));
  EXPECT_EQ(settings.StopBitText, QStringLiteral("2"));
  EXPECT_TRUE(prompts.texts().contains(ResText(4306, 0)));
  EXPECT_TRUE(view.framesEnabled);
  EXPECT_TRUE(view.okEnabled);
  EXPECT_FALSE(serial.IsOpen());
}

TEST_F(DeviceOps, ParametersOverTcpAndTheEthernetWarning) {
  FakeParamsView view;
  view.option = PortOption::Ethernet;
  // Not connected: the warning, nothing sent, the dialog usable.
  ReadParametersCommand(link, view);
  EXPECT_TRUE(emu.Requests().empty());
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_TRUE(prompts.shown()[0].text.endsWith(QStringLiteral("To connect with Ethernet click on Connect button.")));
  EXPECT_TRUE(view.framesEnabled);

  UseTcp();
  prompts.clear();
  emu.device().serialParams = {9, 3, 2, 1};
  ReadParametersCommand(link, view);
  ASSERT_EQ(RequestsOf(3).size(), 1u);
  EXPECT_EQ(U(RequestsOf(3)[0], 0), 1);
  EXPECT_EQ(settings.ModbusId, 9);
  EXPECT_EQ(settings.BaudText, QStringLiteral("1200"));
  EXPECT_TRUE(view.ethernetBoxesDisabled);

  view.ethernetBoxesDisabled = false;
  view.idText = QStringLiteral("12");
  // Position 0 is a valid choice in all three lists and must reach the registers as 0.
  view.positions = {0, 0, 0};
  WriteParametersCommand(link, view, {});
  EXPECT_EQ(emu.device().serialParams, (std::array<uint16_t, 4>{12, 0, 0, 0}));
  EXPECT_TRUE(view.ethernetBoxesDisabled);
}

// Ethernet stored from an earlier run and not connected in this one: both
// commands ask for the dialog's Connect, connect nothing by themselves, send
// nothing and name no COM port.
TEST_F(DeviceOps, ParametersWithEthernetStoredAndNoConnectionAskForConnect) {
  // Only the settings name TCP; the link itself is not connected.
  settings.CommPort = kCommPortTcp;
  settings.IpAddress = QStringLiteral("127.0.0.1");
  settings.EthernetPort = emu.TcpPort();
  const QString notConnected = QStringLiteral(
      "Please check IP Address and/or Port Number may be wrong OR\r\nMay not be connected to Ethernet.\r\n");
  FakeParamsView view;
  view.option = PortOption::Ethernet;
  ReadParametersCommand(link, view);
  WriteParametersCommand(link, view, {});
  // The two texts differ in one word, "with" for reading and "to" for writing.
  EXPECT_EQ(prompts.texts(), (QStringList{notConnected + QStringLiteral("To connect with Ethernet click on Connect button."),
                                          notConnected + QStringLiteral("To connect to Ethernet click on Connect button.")}));
  EXPECT_TRUE(emu.Requests().empty());
  EXPECT_FALSE(tcp.IsOpen());
  EXPECT_FALSE(serial.IsOpen());
  EXPECT_TRUE(view.framesEnabled);
  EXPECT_TRUE(view.okEnabled);
}

TEST_F(DeviceOps, CodesOutsideTheirListsAreRefused) {
  // Each row puts one register a step past its list: baud ends at 3, parity at 2, stop bits at 1.
  // Checking has to finish before anything is stored, since the valid ID 5 in the same reply must
  // not replace 17.
  struct Case {
    std::array<uint16_t, 4> regs;
    const char* text;
  } cases[] = {
      {{5, 4, 0, 0}, "Invalid Baud Rate."},
      {{5, 0, 3, 0}, "Invalid Parity."},
      {{5, 0, 0, 2}, "Invalid Stop Bits."},
  };
  for (const auto& c : cases) {
    settings.ModbusId = 17;
    settings.BaudIndex = 0;
    emu.device().serialParams = c.regs;
    prompts.clear();
    ASSERT_TRUE(OpenCommPort(link));
    EXPECT_FALSE(ReadDeviceCommParams(link));
    CloseCommPort(link);
    EXPECT_EQ(settings.ModbusId, 17);
    EXPECT_EQ(settings.BaudIndex, 0);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.shown()[0].text.startsWith(QString::fromLatin1(c.text)));
  }
}

TEST_F(DeviceOps, WriteParametersChangesTheDevicesRegisters) {
  settings.ModbusId = 17;
  FakeParamsView view;
  WriteParametersCommand(link, view, {});
  const auto writes = RequestsOf(16);
  ASSERT_EQ(writes.size(), 1u);
  // Function 16 writes the four registers from 1000 as 8 data bytes. It goes to slave 1 although
  // the stored ID is 17.
  EXPECT_EQ(writes[0], Bytes({0x01, 0x10, 0x03, 0xE8, 0x00, 0x04, 0x08, 0x00, 0x05, 0x00, 0x01, 0x00, 0x01, 0x00,
                              0x01, 0x28, 0x58}));
  EXPECT_EQ(emu.device().serialParams, (std::array<uint16_t, 4>{5, 1, 1, 1}));
  EXPECT_EQ(settings.ModbusId, 5);
  EXPECT_EQ(settings.BaudIndex, 1);
  EXPECT_TRUE(prompts.texts().contains(ResText(4298, 0)));
  EXPECT_TRUE(view.framesEnabled);

  // An ID outside 1..247 writes nothing and leaves the dialog usable.
  emu.ClearLog();
  prompts.clear();
  view.idText = QStringLiteral("248");
  WriteParametersCommand(link, view, {});
  EXPECT_TRUE(RequestsOf(16).empty());
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Modbus ID should be within 1 to 247")});
  EXPECT_TRUE(view.framesEnabled);
  EXPECT_TRUE(view.focused);
}

TEST_F(DeviceOps, EmulatorKeepsARequestAfterACutOffFrame) {
  ASSERT_TRUE(OpenCommPort(link));
  // The first bytes of a block write that announces 200 data bytes, then nothing more.
  serial.Write(Bytes({1, 101, 1, 2, 2, 200, 9, 9, 9}));
  // The pause is what ends the cut-off frame; without it the next request could be taken for the
  // rest of the 200 bytes.
  RunEventsFor(60);
  QByteArray query = ItemRequest(1, kFnReadItem, 0, kItemTime);
  QByteArray reply;
  EXPECT_TRUE(ExecuteTransaction(link, query, reply, Timing().FrameGapMs));
  CloseCommPort(link);
  // Zero failed tries matters: a retry would also make the transaction succeed and hide a lost
  // request.
  EXPECT_EQ(state.LastFailedTries, 0);
}

TEST_F(DeviceOps, EmulatorFaultsBeforeHandlingLeaveTheDeviceAlone) {
  emu.device().running = true;
  // Here the request is dropped before the device acts on it, whereas InjectFault loses only the
  // answer. Three faults cover all tries, hence the three writes below.
  emu.InjectFaultBeforeHandling(EmulatorFault::Silence, 3);
  EXPECT_FALSE(SendDeviceStop(link));
  EXPECT_TRUE(emu.device().running);
  EXPECT_EQ(RequestsOf(kFnWriteItem).size(), 3u);
  // An unknown function gets exception 1.
  emu.ClearLog();
  // Answer is called directly, without the link. An exception reply repeats the function with the
  // top bit set, 0x2B becoming 0xAB, followed by the code 1.
  EXPECT_EQ(emu.Answer(DeviceEmulator::WithCrc(Bytes({1, 0x2B, 0x0E, 1, 0}))), DeviceEmulator::WithCrc(Bytes({1, 0xAB, 1})));
}

}  // namespace
}  // namespace mirvane::test
