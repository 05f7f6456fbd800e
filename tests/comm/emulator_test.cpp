// The emulated device's side of the contract: items, segmented blocks and
// phases of functions 100/101, its request framing, and the devices the
// standalone emulator's options set up, held against the program's own gates.
#include "LinkFixture.h"

#include "comm/DeviceIdentity.h"
#include "comm/DeviceParams.h"
#include "comm/MonitorRequests.h"
#include "comm/ModbusFrame.h"
#include "support/emulator/StandaloneEmulator.h"
#include "transfer/FirmwarePackage.h"
#include "transfer/FirmwareUpdate.h"
#include "utilities/DeviceClock.h"
#include "utilities/DeviceConfigRecord.h"
#include "utilities/DeviceUtilities.h"
#include "utilities/UtilityFixture.h"

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace mirvane::test {
namespace {

QByteArray Bytes(std::initializer_list<int> bytes) {
  QByteArray b;
  for (int v : bytes) b.append(static_cast<char>(v));
  return b;
}

// The device the standalone program makes from these arguments.
void SetUpAsStandalone(EmulatedDevice& device, const QStringList& arguments) {
  QString error;
  const auto options = ParseStandaloneOptions(QStringList{QStringLiteral("mirvane-device-emulator")} + arguments, &error);
  ASSERT_TRUE(options) << error.toStdString();
  ConfigureStandaloneDevice(device, *options);
}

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

TEST(StandaloneOptions, DefaultsAndRefusedValues) {
  QString error;
  const auto defaults = ParseStandaloneOptions({QStringLiteral("mirvane-device-emulator")}, &error);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->tcpPort, 0);
  EXPECT_EQ(defaults->slaveId, 1);
  EXPECT_EQ(defaults->model, 9);
  EXPECT_EQ(defaults->bootGeneration, 2);
  EXPECT_TRUE(defaults->packagePath.isEmpty());

  const auto chosen = ParseStandaloneOptions(
      {"x", "--tcp-port", "5020", "--slave-id", "247", "--model", "0", "--boot-generation", "1", "--write-package", "f.qovx"},
      &error);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->tcpPort, 5020);
  EXPECT_EQ(chosen->slaveId, 247);
  EXPECT_EQ(chosen->model, 0);
  EXPECT_EQ(chosen->bootGeneration, 1);
  EXPECT_EQ(chosen->packagePath, QStringLiteral("f.qovx"));

  struct Case {
    QStringList args;
    const char* error;
  } cases[] = {
      {{"--slave-id", "0"}, "--slave-id must be a number from 1 to 247, or 254"},
      {{"--slave-id", "248"}, "--slave-id must be a number from 1 to 247, or 254"},
      {{"--slave-id", "253"}, "--slave-id must be a number from 1 to 247, or 254"},
      {{"--slave-id", "255"}, "--slave-id must be a number from 1 to 247, or 254"},
      {{"--model", "-1"}, "--model must be a number from 0 to 99"},
      {{"--model", "nine"}, "--model must be a number from 0 to 99"},
      {{"--boot-generation", "3"}, "--boot-generation must be a number from 1 to 2"},
      {{"--tcp-port", "65536"}, "--tcp-port must be a number from 0 to 65535"},
      {{"--colour", "red"}, "Unknown option 'colour'."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    error.clear();
    EXPECT_FALSE(ParseStandaloneOptions(QStringList{"x"} + c.args, &error));
    EXPECT_EQ(error, QString::fromLatin1(c.error));
  }
}

TEST(StandaloneOptions, WritePackageLeavesAPackageForTheDeviceBeforeServing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("fits.qovx"));
  QString error;
  const auto options = ParseStandaloneOptions(
      {"x", "--model", "3", "--boot-generation", "1", "--write-package", path}, &error);
  ASSERT_TRUE(options);
  DeviceEmulator emu;
  ASSERT_TRUE(StartStandalone(emu, *options, &error)) << error.toStdString();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray package = f.readAll();
  EXPECT_EQ(package, FittingFirmwarePackage(emu.device()));
  // Generation 1, version 06.41.000, compatibility bytes: level 2, model 3, series 1, feature 2.
  EXPECT_FALSE(IsGeneration2Package(package));
  EXPECT_EQ(WalkGeneration1Records(package).value_or(QByteArray()).size(), kGen1ImageSize);
  EXPECT_EQ(package.mid(9, 13), QByteArray("06.41.000") + Bytes({2, 3, 1, 2}));

  // A package that cannot be written stops the start.
  DeviceEmulator other;
  StandaloneOptions unwritable = *options;
  unwritable.packagePath = dir.filePath(QStringLiteral("no/such/folder/fits.qovx"));
  EXPECT_FALSE(StartStandalone(other, unwritable, &error));
  EXPECT_EQ(error, QStringLiteral("cannot write ") + unwritable.packagePath);
  EXPECT_EQ(other.TcpPort(), 0);
}

// The clock window as the commands see it: the pickers and the rule.
struct ClockHost : ClockDialogHost {
  void EnableControls(bool) override {}
  QDate PickerDate() const override { return QDate(2026, 3, 29); }
  QTime PickerTime() const override { return QTime(1, 59, 30); }
  void ShowClock(const QDate& d, const QTime& t) override { shown = QDateTime(d, t); }
  DstRule DstChoice() const override { return rule; }
  void ShowDst(const DstRule&) override {}
  QDateTime shown;
  DstRule rule;
};

using StandaloneModels = UtilityFixture;

// Each model the program knows, set up by --model, passes the checks a transfer,
// a run with the device and the clock window make before they act.
TEST_F(StandaloneModels, EveryModelPassesTheIdentityCompatibilityAndClockGates) {
  struct Row {
    int model, series, recordSize;
  } rows[] = {{0, 1, 8},   {1, 1, 8},   {2, 1, 8},   {3, 1, 8},   {4, 1, 8},   {5, 1, 8},
              {6, 1, 8},   {7, 1, 8},   {8, 2, 11},  {9, 2, 11},  {10, 2, 11}, {11, 2, 11},
              {12, 2, 11}, {13, 2, 11}, {14, 2, 11}, {15, 2, 11}};
  ClockHost host;
  host.rule.on = true;
  host.rule.beginMonth = 2, host.rule.endMonth = 9;
  ClockCommands clock{ulink, host, 0};
  const QString saveQuestion =
      ResText(196, 0) + QStringLiteral("\r\n") + ResText(197, 0) + QStringLiteral("\r\n") + ResText(198, 0);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.model);
    SetUpAsStandalone(emu.device(), {QStringLiteral("--model"), QString::number(r.model)});
    emu.device().day = 28, emu.device().month = 2, emu.device().year = 2027;
    emu.device().hour = 23, emu.device().minute = 0, emu.device().second = 4;
    prompts.clear();
    emu.ClearLog();

    // The model a transfer compares with the program's, and the firmware text a run tests.
    int programModel = r.model;
    ASSERT_TRUE(OpenCommPort(link));
    EXPECT_TRUE(CheckDeviceModel(link, {programModel, {}}));
    CloseCommPort(link);
    EXPECT_EQ(state.DeviceFirmwareText, QStringLiteral("06.40.001"));

    // The compatibility query: refused once with the device's own bytes, then answered with them.
    EXPECT_EQ(CheckFirmwareSupport(link, 0), kFirmwareOk);
    const QByteArray own = Bytes({2, r.model, r.series, 2});
    const auto queries = ItemRequests(kFnReadItem, kItemCompat);
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0].mid(6, 4), Bytes({1, 0, 1, 0}));
    EXPECT_EQ(queries[1].mid(6, 4), own);
    EXPECT_EQ(emu.Replies().back().bytes, DeviceEmulator::WithCrc(Bytes({1, 100, 1, 14, 0, 4}) + own));

    // The configuration record in the model's size.
    DeviceConfigRecord record;
    EXPECT_TRUE(ReadDeviceConfig(link, r.model, record));
    EXPECT_EQ(record.Size, r.recordSize);

    // The clock window: the device's clock read, and the rule written after the save question.
    ReadDeviceClockCommand(clock);
    EXPECT_EQ(host.shown, QDateTime(QDate(2027, 2, 28), QTime(23, 0, 4)));
    prompts.QueueAnswer(PromptAnswer::No);
    SetDstCommand(clock);
    EXPECT_EQ(emu.device().dst[0], 1);
    EXPECT_EQ(emu.device().dst[3], 2);
    EXPECT_EQ(prompts.texts(), (QStringList{ResText(4306, 0), saveQuestion, ResText(4298, 0)}))
        << prompts.texts().join(QStringLiteral(" | ")).toStdString();
  }
}

// The default device also opens the gates of the password and reset-function windows.
TEST_F(StandaloneModels, TheDefaultDeviceHasTwoPasswordLevelsAndTheResetFunction) {
  SetUpAsStandalone(emu.device(), {});
  const int type = ReadDeviceModelCode(link);
  EXPECT_EQ(type, 9);
  EXPECT_TRUE(HasTwoPasswordLevels(type));
  EXPECT_EQ(ResetFirmwareRefusal(state.ReportedFirmwareText), 0);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(Emulator, SerialParameterRegistersAnswerAtSlaveAddressOneWhateverItsOwnId) {
  timing.ReplyTimeoutMs = 250;  // several requests below go unanswered; the answered ones must not miss it on a busy machine
  SetUpAsStandalone(emu.device(), {QStringLiteral("--slave-id"), QStringLiteral("5"), QStringLiteral("--model"),
                                   QStringLiteral("12")});
  ASSERT_TRUE(OpenCommPort(link));
  EXPECT_TRUE(ReadDeviceCommParams(link));
  EXPECT_TRUE(WriteDeviceCommParams(link, 7, 1, 2, 1));
  CloseCommPort(link);
  EXPECT_EQ(settings.ModbusId, 5);
  EXPECT_EQ(emu.device().serialParams, (std::array<uint16_t, 4>{7, 1, 2, 1}));
  ASSERT_EQ(emu.Replies().size(), 2u);
  EXPECT_EQ(emu.Replies()[0].bytes, DeviceEmulator::WithCrc(Bytes({1, 3, 8, 0, 5, 0, 0, 0, 0, 0, 0})));
  EXPECT_EQ(emu.Replies()[1].bytes, DeviceEmulator::WithCrc(Bytes({1, 16, 3, 0xE8, 0, 4})));

  // Only those four registers answer there: not the others, nor any other request.
  const QByteArray notAtOne[] = {
      Query({1, 17}),
      Query({1, 100, 0, 6, 0, 0}),
      Query({1, 3, 1, 128, 0, 6}),
      Query({1, 3, 3, 0xE7, 0, 4}),
      Query({1, 3, 3, 0xE9, 0, 4}),
      Query({1, 16, 3, 0xEB, 0, 2, 4, 0, 1, 0, 1}),
  };
  for (const QByteArray& q : notAtOne) {
    SCOPED_TRACE(q.toHex(' ').toStdString());
    EXPECT_FALSE(Exchange(q));
  }
  // At its own address it answers them as usual.
  EXPECT_TRUE(Exchange(Query({5, 3, 3, 0xE8, 0, 4})));
  EXPECT_TRUE(Exchange(Query({5, 100, 0, 6, 0, 0})));
}

// 254, the address the port settings dialog offers first, is one the device
// can be given: it answers there, on both channels, and nowhere else.
TEST_F(Emulator, ServesSlaveAddress254) {
  timing.ReplyTimeoutMs = 250;  // the request to address 1 goes unanswered; the others must not miss it on a busy machine
  SetUpAsStandalone(emu.device(), {QStringLiteral("--slave-id"), QStringLiteral("254")});
  EXPECT_EQ(emu.device().serialParams[0], 254);
  settings.ModbusId = 254;
  for (bool tcp : {false, true}) {
    SCOPED_TRACE(tcp ? "tcp" : "pty");
    if (tcp) UseTcp();
    emu.ClearLog();
    EXPECT_EQ(ReadDeviceModelCode(link), 9);
    QByteArray reply;
    ASSERT_TRUE(Exchange(Query({254, 100, 0, 6, 0, 0}), &reply));
    EXPECT_EQ(static_cast<uint8_t>(reply[0]), 254);
    EXPECT_FALSE(Exchange(Query({1, 100, 0, 6, 0, 0})));
    for (const auto& r : emu.Replies()) EXPECT_EQ(static_cast<uint8_t>(r.bytes[0]), 254);
  }
}

TEST_F(Emulator, BootLoaderGenerationIsChosenByItsOption) {
  timing.BootReplyTimeoutMs = 100;  // a generation-1 boot loader leaves command 35 unanswered
  timing.BootEraseGapMs = 20;
  QTemporaryDir dir;
  SerialTransport bootSerial;
  BootLink boot{state, stop, bootSerial, tcp};
  FirmwarePackageState package;
  FirmwareUpdateContext ctx{boot, state, package, dir.path()};
  boot.CommPort = kCom;
  boot.ModbusId = 1;
  for (int generation : {1, 2}) {
    SCOPED_TRACE(generation);
    SetUpAsStandalone(emu.device(), {QStringLiteral("--boot-generation"), QString::number(generation)});
    ASSERT_TRUE(boot.OpenBootPort());
    // The application names the generation, and so does its boot loader.
    EXPECT_EQ(DetectFirmwareGeneration(ctx), generation);
    EXPECT_TRUE(boot.EnterBootLoader());
    EXPECT_TRUE(boot.PingBootLoader());
    EXPECT_EQ(boot.QueryBootGeneration(), generation == 2);
    EXPECT_EQ(boot.SendBootCommand(bootcmd::kEraseGen1), generation == 1);
    EXPECT_EQ(boot.SendBootCommand(bootcmd::kEraseGen2A), generation == 2);
    EXPECT_TRUE(boot.RebootDevice());
    EXPECT_FALSE(emu.device().bootLoader);
    boot.ResetBootPort();
  }
}

}  // namespace
}  // namespace mirvane::test
