// Whole firmware updates against the emulated device: the checks before the
// erase, both generations' packet loops, and the boot-loader detection.

#include "comm/LinkFixture.h"
#include "comm/TransactionEngine.h"
#include "model/Language.h"
#include "support/FirmwarePackages.h"
#include "support/emulator/StandaloneEmulator.h"
#include "transfer/FirmwareUpdate.h"

#include <QTcpSocket>
#include <QTemporaryDir>

namespace mirvane::test {
namespace {

struct CountingHost : FirmwareUpdateHost {
  void InitProgress() override { value = 1; }
  void StepProgress() override { if (value < 768) ++value; ++steps; }
  void FillProgress() override { value = 768; filled = true; }
  void SetNote(const QString& t) override { notes << t; }
  int value = 0;
  int steps = 0;
  bool filled = false;
  QStringList notes;
};

// The parity letter is accepted in either case and a valid setting opens no box. The three wrong
// settings differ from 9600,N,8,1 in one field each (baud rate, parity, stop bits), so no single
// field can go unchecked; the empty text stands for a port with no setting.
TEST(FirmwareLineSettings, OnlyNineSixHundredNoParityEightOneStarts) {
  ScopedScriptedPrompts prompts;
  EXPECT_TRUE(CheckFirmwareLineSettings(QStringLiteral("9600,n,8,1")));
  EXPECT_TRUE(CheckFirmwareLineSettings(QStringLiteral("9600,N,8,1")));
  EXPECT_TRUE(prompts.shown().empty());
  for (const char* text : {"19200,N,8,1", "9600,E,8,1", "9600,N,8,2", ""}) {
    SCOPED_TRACE(text);
    // Cleared per string, so the count of one below belongs to this string and not to the ones
    // before it.
    prompts.clear();
    EXPECT_FALSE(CheckFirmwareLineSettings(QString::fromLatin1(text)));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text,
              QStringLiteral("Change Comm Port settings on both Device and Application Software to \r\n"
                             "Baud Rate <9600>, Parity <NONE>, Stop Bit <1> and then proceed."));
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
  }
}

// Adds the update's own port and package state to the link fixture. SetUp leaves a device and a
// package that agree on all four compatibility values, so a test that expects a refusal has to
// spoil just the one thing it is about. ModbusId must equal the emulated slaveId, or the
// application would not be addressed.
class FirmwareUpdateTest : public LinkFixture {
 protected:
  void SetUp() override {
    // These are in place before the base SetUp and OpenBootPort run. Tests that need other waits
    // change them afterwards in their own body.
    timing.BootReplyTimeoutMs = 300;
    timing.BootEraseGapMs = 20;
    timing.FrameGapMs = 10;  // hundreds of packets; a pty delivers a reply in one piece
    timing.RetryPauseMs = 1;
    LinkFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
    emu.device().slaveId = 9;  // no boot command starts with this byte
    boot.CommPort = kCom;
    boot.ModbusId = 9;
    ASSERT_TRUE(boot.OpenBootPort());
    emu.device().protocolLevel = 1;
    emu.device().compatModel = 4;
    emu.device().series = 2;
    emu.device().featureFlag = 3;
    // The same values in the same order as the device fields above: protocol level 1, model 4,
    // series 2, feature flag 3. Changing one side without the other makes the updates that should
    // succeed end in a compatibility refusal.
    pkgState.Compatibility = {1, 4, 2, 3};
    pkgState.PackageVersionText = QStringLiteral("07.02.015");
  }
  void TearDown() override {
    // Released before the base fixture takes down its own parts, the reverse of the order in
    // SetUp.
    boot.ResetBootPort();
    LinkFixture::TearDown();
  }
  // The file name is fixed, so a second call in the same test reuses the path of the first. The
  // check is EXPECT_TRUE because ASSERT_TRUE returns without a value and cannot be used in a
  // function that returns a QString.
  QString WritePackage(const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("fw.qovx"));
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    return path;
  }
  // Takes the first byte of each logged request, whoever it was meant for. Requests to the
  // application therefore appear as the slave ID, 9 after SetUp, among the boot commands. The cast
  // to uint8_t keeps bytes from 0x80 up from turning into negative numbers.
  std::vector<int> BootCommands() const {
    std::vector<int> cmds;
    for (const auto& f : emu.Requests()) cmds.push_back(static_cast<uint8_t>(f.bytes[0]));
    return cmds;
  }
  // Adds the comparison result, 0 or 1, for each request. It is exact for boot commands because
  // the slave ID chosen in SetUp is not one of them.
  int CountOf(int cmd) const {
    int n = 0;
    for (int c : BootCommands()) n += c == cmd;
    return n;
  }
  // The pty with the update's own port, then TCP on 127.0.0.1.
  template <typename F>
  void OnBothLinks(F body) {
    // The pty has to come first: the switch to TCP is not undone here, so the test goes on over
    // TCP after the last round. An ASSERT that fails inside body leaves just that call, and the
    // other link is still tried.
    for (bool overTcp : {false, true}) {
      SCOPED_TRACE(overTcp ? "tcp" : "pty");
      if (overTcp) {
        // The serial port of the update is let go before the link changes to TCP.
        boot.ResetBootPort();
        UseTcp();
      }
      body();
    }
  }
  // The whole prompt list, one line per box: text, icon and help topic.
  static QString Box(const QString& text, PromptIcon icon, int help = 0) {
    // Help topic 0 is what a box without a help link reports, so callers name a topic only where
    // one is expected.
    return QStringLiteral("%1 [icon %2, help %3]").arg(text).arg(int(icon)).arg(help);
  }
  static std::string Boxes(const QStringList& boxes) { return boxes.join(u'\n').toStdString(); }
  // Goes through the same Box and Boxes as the expected lists. One comparison then covers text,
  // icon, help topic, order and number of boxes, and a surplus box fails it as surely as a missing
  // one.
  std::string Shown() const {
    QStringList out;
    for (const auto& p : prompts.shown()) out << Box(p.text, p.icon, p.helpContextId);
    return Boxes(out);
  }

  // Members are initialised in the order they are declared: bootSerial has to stand before boot,
  // and dir, boot and pkgState before ctx, which is built from them.
  QTemporaryDir dir;
  SerialTransport bootSerial;
  BootLink boot{state, stop, bootSerial, tcp};
  FirmwarePackageState pkgState;
  FirmwareUpdateContext ctx{boot, state, pkgState, dir.path()};
  CountingHost host;
};

// Damages one byte in record 700 of 768, so a check that stops after the first records would miss
// it. The XOR with 0x40 flips one bit and thus changes the byte whatever random value it holds.
// The device is ready in its boot loader, so an empty request log shows that the file itself was
// the reason for stopping.
TEST_F(FirmwareUpdateTest, Gen2PackageWithOneBadCheckPairIsRefusedBeforeAnyFrame) {
  QByteArray package = MakeGen2Package(RandomGen2Records());
  package[Gen2RecordOffset(700) + 129] = static_cast<char>(package[Gen2RecordOffset(700) + 129] ^ 0x40);
  emu.device().bootLoader = true;
  emu.device().bootGeneration = 2;
  emu.ClearLog();
  EXPECT_FALSE(UpdateFirmwareGen2(ctx, host, true, WritePackage(package)));
  EXPECT_TRUE(emu.Requests().empty());
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Invalid QOVX file selected."));
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
}

// Calls the generation 1 routine directly with a generation 2 file. Besides sending nothing, the
// refusal must leave no unpacked image behind in the working directory.
TEST_F(FirmwareUpdateTest, Gen2PackageOfferedToAGen1DeviceIsRefusedBeforeAnyFrame) {
  emu.device().bootLoader = true;
  emu.ClearLog();
  EXPECT_FALSE(UpdateFirmwareGen1(ctx, host, true, WritePackage(MakeGen2Package(RandomGen2Records()))));
  EXPECT_TRUE(emu.Requests().empty());
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Invalid QOVX file selected."));
  EXPECT_FALSE(QFile::exists(FirmwareImagePath(dir.path())));
}

TEST_F(FirmwareUpdateTest, FullGeneration1UpdateFromTheApplication) {
  const QByteArray image = RandomBytes(kGen1ImageSize, 77);
  const QString path = WritePackage(MakeGen1Package(image));
  emu.device().infoBytes = {0, 0, 0x25, 0, 0};  // generation 1
  // Answers are queued in the order the questions come: first the key message, then the overwrite
  // question.
  prompts.QueueAnswer(PromptAnswer::Ok);        // hold the OK key
  prompts.QueueAnswer(PromptAnswer::Yes);       // overwrite
  emu.ClearLog();
  ASSERT_TRUE(StartFirmwareUpdate(ctx, host, true, path)) << prompts.texts().join("\n").toStdString();
  // One write and one read-back per packet. Packets carry 200 bytes (the third starts at 1024 +
  // 400), so 323 of them cover up to 64600 bytes after the first 1024, with the last one allowed
  // to be shorter.
  EXPECT_EQ(CountOf(bootcmd::kWriteGen1), 323);
  EXPECT_EQ(CountOf(bootcmd::kReadGen1), 323);
  EXPECT_EQ(CountOf(bootcmd::kEraseGen1), 1);
  EXPECT_EQ(BootCommands().back(), bootcmd::kReboot);
  // The packets start at address 1024, so the first 1024 bytes of the image are not written and
  // are left out of the comparison.
  EXPECT_EQ(emu.device().bootMemory.mid(1024), image.mid(1024));
  EXPECT_EQ(emu.device().rebootCount, 1);
  EXPECT_FALSE(emu.device().bootLoader);
  // 323 steps leave the bar well short of its end at 768, which is why FillProgress must also have
  // been called.
  EXPECT_EQ(host.steps, 323);
  EXPECT_TRUE(host.filled);
  EXPECT_EQ(host.notes, (QStringList{"Connecting...", "Updating firmware..."}));
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Now Press and Hold the OK key on Device....."));
  EXPECT_TRUE(prompts.shown()[1].text.startsWith(QStringLiteral("Firmware version - 07.02.015 will overwrite")));
  // The unpacked image is gone after use.
  EXPECT_FALSE(QFile::exists(FirmwareImagePath(dir.path())));
}

TEST_F(FirmwareUpdateTest, Generation2UpdateSendsTheCommandSequence) {
  const auto records = RandomGen2Records();
  const QString path = WritePackage(MakeGen2Package(records));
  // TCP comes first here and the pty second, so the else branch has to go back to serial itself by
  // clearing EthernetLink and opening the boot port again. Inside the loop the name tcp means this
  // flag and hides the fixture's transport.
  for (bool tcp : {true, false}) {
    SCOPED_TRACE(tcp ? "tcp" : "pty");
    if (tcp) {
      boot.ResetBootPort();
      UseTcp();
    } else {
      state.EthernetLink = false;
      ASSERT_TRUE(boot.OpenBootPort());
    }
    // Already in its boot loader: detected without the key message or the overwrite question.
    emu.device().bootLoader = true;
    emu.device().bootGeneration = 2;
    // Emptied so that the second round cannot pass on the bytes the first one wrote; the reboot
    // count is reset for the same reason.
    emu.device().bootMemory.clear();
    emu.device().rebootCount = 0;
    emu.ClearLog();
    prompts.clear();
    host = CountingHost();
    ASSERT_TRUE(StartFirmwareUpdate(ctx, host, true, path)) << prompts.texts().join("\n").toStdString();
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("\n").toStdString();
    const std::vector<int> cmds = BootCommands();
    // The application query first (unanswered in the boot loader), then the boot loader's own.
    std::vector<int> boots;
    // Drops the requests that carry the slave ID, and frames under 6 bytes, so the list begins
    // with the first full boot command. The compatibility command, 45, is the third of the six
    // compared below.
    for (const auto& f : emu.Requests())
      if (f.bytes.size() >= 6 && static_cast<uint8_t>(f.bytes[0]) != emu.device().slaveId) boots.push_back(static_cast<uint8_t>(f.bytes[0]));
    const std::vector<int> head(boots.begin(), boots.begin() + 6);
    EXPECT_EQ(head, (std::vector<int>{14, 35, 45, 42, 24, 23}));
    // Each sum runs over three command codes, so the test fixes the total at one frame per record
    // without saying how the 768 records are shared among the codes. The second sum demands an
    // equal number from the other group.
    EXPECT_EQ(CountOf(43) + CountOf(29) + CountOf(28), 768);
    EXPECT_EQ(CountOf(44) + CountOf(34) + CountOf(33), 768);
    EXPECT_EQ(cmds.back(), bootcmd::kReboot);
    // The records joined in order are what the device memory must hold, with nothing before,
    // between or after them.
    QByteArray expected;
    for (const auto& r : records) expected += r;
    EXPECT_EQ(emu.device().bootMemory, expected);
    EXPECT_EQ(emu.device().rebootCount, 1);
    EXPECT_TRUE(host.filled);
    EXPECT_EQ(host.steps, 768);
  }
}

TEST_F(FirmwareUpdateTest, Generation2FromTheApplicationRunsItsChecksFirst) {
  const auto records = RandomGen2Records();
  const QString path = WritePackage(MakeGen2Package(records));
  UseTcp();
  emu.device().infoBytes = {0, 1, 0x25, 0, 0};  // generation 2
  emu.device().bootGeneration = 2;
  emu.device().SetModel(12);                    // RUN/STOP key group
  // Set after SetModel, so the value is 4, as in the package, whatever that call assigns.
  // Otherwise the update could end in the different-device refusal.
  emu.device().compatModel = 4;
  prompts.QueueAnswer(PromptAnswer::Ok);
  prompts.QueueAnswer(PromptAnswer::Yes);
  emu.ClearLog();
  ASSERT_TRUE(StartFirmwareUpdate(ctx, host, true, path)) << prompts.texts().join("\n").toStdString();
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Now Press and Hold the RUN/STOP key on Device....."));
  // Application: device info, item 14, device info (versions), report slave ID, enter boot loader.
  std::vector<QByteArray> app;
  // A Modbus request without data, such as report slave ID, is 4 bytes long: address, function
  // code and two CRC bytes. The limit of 4 therefore keeps it in the list, while boot commands
  // fall out by their first byte.
  for (const auto& f : emu.Requests())
    if (static_cast<uint8_t>(f.bytes[0]) == emu.device().slaveId && f.bytes.size() >= 4) app.push_back(f.bytes);
  ASSERT_GE(app.size(), 5u);
  // Byte 1 of a request is the function code and byte 3 the item asked for. The positions in app
  // matter: the compatibility question (item 14) must come before the request with function 101
  // that starts the boot loader, so an unsuitable device is left in its application.
  EXPECT_EQ(static_cast<uint8_t>(app[1][3]), 14);
  EXPECT_EQ(static_cast<uint8_t>(app[3][1]), 17);
  EXPECT_EQ(static_cast<uint8_t>(app[4][1]), 101);
  QByteArray expected;
  for (const auto& r : records) expected += r;
  EXPECT_EQ(emu.device().bootMemory, expected);
}

// Each row spoils one value and leaves the rest matching the package: status 16 instead of 0,
// level 2 instead of 1, model 5 instead of 4. The erase count is not reset between rows, so it
// must still be 0 after the last one.
TEST_F(FirmwareUpdateTest, BootCompatibilityRefusalErasesNothing) {
  emu.device().bootLoader = true;
  emu.device().bootGeneration = 2;
  emu.device().bootMemory = QByteArray(3 * 32768, '\x5A');
  struct Case {
    uint8_t status, level, model, feature;
    QString text;
  };
  const Case cases[] = {
      {16, 1, 4, 3, QStringLiteral("The current software version does not support the connected device's firmware version.\r\n\r\nSee help for more detail.")},
      {0, 2, 4, 3, QStringLiteral("Firmware version is incompatible.\r\n\r\nSee help for more detail.")},
      {0, 1, 5, 3, QStringLiteral("The connected device type and selected 'QOVX' file type is different.")},
  };
  const QString path = WritePackage(MakeGen2Package(RandomGen2Records()));
  for (const Case& c : cases) {
    prompts.clear();
    emu.device().bootStatus = c.status;
    emu.device().protocolLevel = c.level;
    emu.device().compatModel = c.model;
    emu.device().featureFlag = c.feature;
    EXPECT_FALSE(StartFirmwareUpdate(ctx, host, true, path));
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().text, c.text);
    // The two texts that end by pointing to the help carry topic 15; the text about a different
    // device type carries none.
    EXPECT_EQ(prompts.shown().back().helpContextId, c.text.endsWith(QStringLiteral("detail.")) ? 15 : 0);
    EXPECT_EQ(emu.device().eraseCount, 0);
  }
}

// Holds the version from SetUp's package state, so it suits tests that leave pkgState alone. A
// package read from a file brings its own version into the question.
const QString kOverwriteQuestion = QStringLiteral(
    "Firmware version - 07.02.015 will overwrite the present firmware in device.\r\n"
    "If you still want to continue release OK key of device and press Yes button.");
// The same box serves both stages: the application's answer to item 14 and the boot loader's
// answer to command 45.
const QString kNotSupported = QStringLiteral(
    "The current software version does not support the connected device's firmware version.\r\n\r\n"
    "See help for more detail.");

// An endless reply must be cut off by its length, so both waits are made long enough not to end it
// first. The first case breaks off before anything is changed. The second breaks off in the packet
// loop, when the memory has already been erased once; the update must then stop without a retry
// and without a reboot.
TEST_F(FirmwareUpdateTest, DeviceThatNeverStopsSendingEndsTheUpdateWithOneMessage) {
  timing.FrameGapMs = 200;       // the stream never leaves a gap that ends a reply
  timing.ReplyTimeoutMs = 5000;  // nor does the TCP time-out end the wait first
  const QString path = WritePackage(MakeGen1Package(RandomBytes(kGen1ImageSize, 41)));
  const QString overflow = Box(QStringLiteral("The device sent a reply longer than 256 bytes."), PromptIcon::Warning);
  struct Case {
    const char* name;
    std::function<bool(const QByteArray&)> startsStreaming;
    QStringList boxes;
    int erases;
  };
  const Case cases[] = {
      {"at the first query", [](const QByteArray&) { return true; }, {overflow}, 0},
      {"while writing the third packet",
       [this](const QByteArray& req) {
         // The byte after the command is the low part of the packet address. The first three
         // packets go to 1024, 1224 and 1424, whose low bytes are 0, 200 and 144, so 144 is met
         // first at the third packet.
         return emu.device().bootLoader && static_cast<uint8_t>(req[0]) == bootcmd::kWriteGen1 &&
                static_cast<uint8_t>(req[1]) == ((1024 + 400) & 0xFF);
       },
       {Box(ResText(328, 0), PromptIcon::Information), Box(kOverwriteQuestion, PromptIcon::Information), overflow},
       1},
  };
  OnBothLinks([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The predicate of the last round refers to locals that are gone by now, so the faults are
      // cleared before events run again. The 20 ms then let bytes still on their way arrive before
      // the new update listens.
      emu.ClearFaults();
      RunEventsFor(20);
      // The second case leaves the device in its boot loader, so each round puts it back in the
      // application.
      emu.device().bootLoader = false;
      emu.device().infoBytes = {0, 0, 0x25, 0, 0};  // generation 1, in its application
      emu.device().eraseCount = 0;
      emu.device().rebootCount = 0;
      size_t framesAtFault = 0;
      emu.InjectFaultWhen(
          [&](const QByteArray& req) {
            // Fires once: after the first match framesAtFault is no longer 0. The number it keeps
            // includes the request that set off the stream, so an equal count after the update
            // means that nothing followed.
            if (framesAtFault != 0 || !c.startsStreaming(req)) return false;
            framesAtFault = emu.Requests().size();
            return true;
          },
          EmulatorFault::Stream, 1, 2);
      prompts.clear();
      prompts.QueueAnswer(PromptAnswer::Ok);   // hold the OK key
      prompts.QueueAnswer(PromptAnswer::Yes);  // overwrite
      emu.ClearLog();
      host = CountingHost();
      EXPECT_FALSE(StartFirmwareUpdate(ctx, host, true, path));
      EXPECT_EQ(Shown(), Boxes(c.boxes));
      // Nothing was sent after the request the stream answered.
      ASSERT_GT(framesAtFault, 0u);
      EXPECT_EQ(emu.Requests().size(), framesAtFault);
      EXPECT_EQ(emu.device().eraseCount, c.erases);
      EXPECT_EQ(emu.device().rebootCount, 0);
      EXPECT_FALSE(host.filled);
    }
    emu.ClearFaults();
  });
}

// The first case exceeds the limit by a single byte, the smallest excess there is, and the second
// by 1000 bytes. The memory is filled with known bytes beforehand, so a partial write would show
// as well as an erase.
TEST_F(FirmwareUpdateTest, Generation1ImageLargerThanTheDeviceIsRefusedBeforeAnyErase) {
  emu.device().infoBytes = {0, 0, 0x25, 0, 0};  // generation 1, in its application
  const QByteArray before = RandomBytes(kGen1ImageSize, 50);
  struct Case {
    const char* name;
    QByteArray package;
  };
  const Case cases[] = {
      {"one byte more", MakeGen1Package(RandomBytes(kGen1ImageSize + 1, 51))},
      {"a record more", MakeGen1Package(RandomBytes(kGen1ImageSize + 1000, 52), 1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emu.device().bootMemory = before;
    prompts.clear();
    // Answers that would let a flawed update go all the way.
    prompts.QueueAnswer(PromptAnswer::Ok);
    prompts.QueueAnswer(PromptAnswer::Yes);
    emu.ClearLog();
    EXPECT_FALSE(StartFirmwareUpdate(ctx, host, true, WritePackage(c.package)));
    EXPECT_EQ(Shown(), Boxes({Box(kInvalidFirmwarePackageText, PromptIcon::Critical)}));
    // Start checks the package before it asks the device anything.
    EXPECT_TRUE(emu.Requests().empty());
    EXPECT_EQ(emu.device().eraseCount, 0);
    EXPECT_FALSE(emu.device().bootLoader);
    EXPECT_EQ(emu.device().bootMemory, before);
    EXPECT_FALSE(QFile::exists(FirmwareImagePath(dir.path())));
  }
}

// A reply that is too short for the compatibility values can still carry a verdict, and that
// verdict has to win over the complaint about the length. Without one, the user sees the
// short-reply message followed by the link failure text.
TEST_F(FirmwareUpdateTest, ShortCompatibilityReplyIsJudgedByItsStatusFirst) {
  const QString path = WritePackage(MakeGen2Package(RandomGen2Records()));
  emu.device().infoBytes = {0, 1, 0x25, 0, 0};  // generation 2, in its application
  emu.device().bootGeneration = 2;
  const int id = emu.device().slaveId;
  auto frame = [](std::initializer_list<int> bytes) {
    QByteArray b;
    for (int v : bytes) b.append(static_cast<char>(v));
    // The CRC adds two bytes, so the lists of seven and three values below become the replies of 9
    // and 5 bytes named in the cases.
    return DeviceEmulator::WithCrc(b);
  };
  struct Case {
    const char* name;
    QByteArray reply;
    bool tooShort;
  };
  // A normal reply gives its status in byte 5, where 1 means not supported. A refusal has 128
  // added to the function code, 100 + 128 = 228, and gives its reason in byte 2, where 13 means
  // not supported. The third row shows that the reason decides there: its byte 5 is 4, yet the
  // verdict stands.
  const Case cases[] = {
      {"not supported in 9 bytes", frame({id, 100, 0, 14, 0, 1, 0}), false},
      {"refused as not supported in 5 bytes", frame({id, 228, 13}), false},
      {"refused as not supported in 9 bytes", frame({id, 228, 13, 14, 0, 4, 1}), false},
      {"9 bytes with another status", frame({id, 100, 0, 14, 0, 4, 1}), true},
      {"refused otherwise in 9 bytes", frame({id, 228, 0, 14, 0, 4, 1}), true},
      {"refused otherwise in 5 bytes", frame({id, 228, 1}), true},
  };
  OnBothLinks([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Replaces the answer to item 14 alone. The generation query before it gets the emulator's
      // real reply, without which the update would not reach the compatibility question.
      emu.ReplyHook = [&](const QByteArray& req, const QByteArray& reply) {
        return static_cast<uint8_t>(req[1]) == 100 && static_cast<uint8_t>(req[3]) == 14 ? c.reply : reply;
      };
      prompts.clear();
      emu.ClearLog();
      EXPECT_FALSE(StartFirmwareUpdate(ctx, host, true, path));
      const QStringList expected =
          c.tooShort ? QStringList{Box(QStringLiteral("The device's reply is too short."), PromptIcon::None),
                                   Box(LinkFailureText(state), PromptIcon::Critical)}
                     : QStringList{Box(kNotSupported, PromptIcon::Critical, 15)};
      EXPECT_EQ(Shown(), Boxes(expected));
      // The device heard the generation query and the compatibility query, nothing more.
      ASSERT_FALSE(emu.Requests().empty());
      // Slave ID 9, function 100, then item 14 in byte 3. As this is the last request, no command
      // to start the boot loader followed it.
      EXPECT_EQ(emu.Requests().back().bytes.left(4).toHex(' '), QByteArray("09 64 00 0e"));
      EXPECT_FALSE(emu.device().bootLoader);
      EXPECT_EQ(emu.device().eraseCount, 0);
    }
    emu.ReplyHook = nullptr;
  });
  EXPECT_EQ(LinkFailureText(state), EthernetFailureText());  // the TCP round did show the TCP text
}


// A compatibility exchange that fails on the link (no answer, a garbled
// reply, the connection closed) is a communication error, whatever bytes a
// garbled reply holds; only a whole reply gives the device's verdict.
TEST_F(FirmwareUpdateTest, FailedCompatibilityExchangeIsACommunicationError) {
  timing.ReplyTimeoutMs = 250;  // TCP tries that go unanswered
  const QString path = WritePackage(MakeGen2Package(RandomGen2Records()));
  QByteArray verdict;  // the application's "not supported" (byte 5 = 1)
  for (int b : {int(emu.device().slaveId), 100, 0, 14, 0, 1, 0}) verdict.append(static_cast<char>(b));
  const QByteArray notSupported = DeviceEmulator::WithCrc(verdict);
  // None delivers the verdict intact; the other three are ways for the exchange to fail. BadCrc is
  // the telling one, because the reply still holds the bytes for not supported and they must not
  // be believed.
  enum class Death { None, BadCrc, Silence, ConnectionClosed };
  struct Case {
    const char* name;
    bool bootCheck;  // command 45 to the boot loader, else item 14 to the application
    Death death;
    bool tcpOnly;
  };
  const Case cases[] = {
      {"item 14 says not supported", false, Death::None, false},
      {"item 14 says not supported, CRC broken", false, Death::BadCrc, false},
      {"item 14 unanswered", false, Death::Silence, false},
      {"item 14 closes the connection", false, Death::ConnectionClosed, true},
      {"command 45 says not supported", true, Death::None, false},
      {"command 45 says not supported, CRC broken", true, Death::BadCrc, false},
      {"command 45 unanswered", true, Death::Silence, false},
      {"command 45 closes the connection", true, Death::ConnectionClosed, true},
  };
  // Picks out the compatibility question of either stage. The same predicate drives the reply hook
  // and the injected faults, so both act on the same request.
  auto isQuery = [](bool bootCheck) {
    return [bootCheck](const QByteArray& q) {
      return bootCheck ? static_cast<uint8_t>(q[0]) == bootcmd::kCompatibility
                       : q.size() > 3 && static_cast<uint8_t>(q[1]) == 100 && static_cast<uint8_t>(q[3]) == 14;
    };
  };
  OnBothLinks([&] {
    for (const Case& c : cases) {
      // A serial line has no connection to close, so these rows run in the TCP round alone.
      if (c.tcpOnly && !state.EthernetLink) continue;
      SCOPED_TRACE(c.name);
      emu.ClearFaults();
      RunEventsFor(20);
      // An earlier row may have closed the connection, and the next one needs it open again.
      if (state.EthernetLink && !tcp.IsOpen()) UseTcp();
      EmulatedDevice& device = emu.device();
      device.bootLoader = c.bootCheck;  // command 45 is asked of a device already in its boot loader
      device.SetBootGeneration(2);
      device.bootStatus = 16;            // the boot loader's "not supported"
      device.eraseCount = 0;
      const auto query = isQuery(c.bootCheck);
      emu.ReplyHook = [&](const QByteArray& q, const QByteArray& reply) {
        if (!query(q)) return reply;
        if (c.death == Death::ConnectionClosed) {
          // The close is queued, so it happens when control is back in the event loop and not in
          // the middle of the socket's own handling of the request. The empty reply keeps an
          // answer from getting out ahead of it.
          for (QTcpSocket* s : emu.findChildren<QTcpSocket*>())
            QMetaObject::invokeMethod(s, &QTcpSocket::disconnectFromHost, Qt::QueuedConnection);
          return QByteArray();
        }
        // With bootStatus at 16 the boot loader's own reply already says not supported; the
        // application's answer has to be supplied.
        return c.bootCheck ? reply : notSupported;
      };
      if (c.death == Death::BadCrc) emu.InjectFaultWhen(query, EmulatorFault::BadCrc, -1);
      if (c.death == Death::Silence) emu.InjectFaultWhen(query, EmulatorFault::Silence, -1);
      prompts.clear();
      emu.ClearLog();
      EXPECT_FALSE(StartFirmwareUpdate(ctx, host, true, path));
      QStringList expected;
      if (c.death == Death::None) {
        expected << Box(kNotSupported, PromptIcon::Critical, 15);
      } else {
        // A silent serial device also trips the update's own time-out, which
        // speaks up while the application is being asked.
        if (c.death == Death::Silence && !state.EthernetLink && !c.bootCheck)
          expected << Box(SerialFailureText(), PromptIcon::Warning);
        expected << Box(LinkFailureText(state), PromptIcon::Critical);
      }
      EXPECT_EQ(Shown(), Boxes(expected));
      EXPECT_EQ(device.eraseCount, 0);
      emu.ReplyHook = nullptr;
    }
  });
  emu.ClearFaults();
}

// The boot loader does not answer once the application was told to start
// it: the hint to check the OK key comes whole in the chosen language, the
// link's own failure text inside it too.
TEST_F(FirmwareUpdateTest, TheOkKeyHintIsWhollyInTheLanguage) {
  const QString path = WritePackage(MakeGen2Package(RandomGen2Records()));
  struct Case {
    int language;
    const char* hold;  // the request to hold the key, before the switch
    const char* text;
  };
  const Case cases[] = {
      {kLanguageEnglish, "Now Press and Hold the OK key on Device.....",
       "The communication with the device was unsuccessful because \r\n"
       "1. The communication cable may be faulty or not connected OR \r\n"
       "2. The device may not be powered ON.\r\n"
       "Please verify the proper connection and try again. \r\n\r\n"
       "Please also verify the MODBUS ID settings.\r\n\r\n"
       "Also verify that OK key of device is pressed."},
      {kLanguagePortuguese, "Agora pressione e segure a tecla OK no dispositivo.....",
       "A comunicação com o dispositivo falhou porque \r\n"
       "1. O cabo de comunicação pode estar com defeito ou desconectado OU \r\n"
       "2. O dispositivo pode não estar ligado.\r\n"
       "Verifique a conexão e tente de novo. \r\n\r\n"
       "Verifique também as configurações de ID MODBUS.\r\n\r\n"
       "Verifique também se a tecla OK do dispositivo está pressionada."},
      {kLanguagePolish, "Teraz naciśnij i przytrzymaj klawisz OK na urządzeniu.....",
       "Komunikacja z urządzeniem nie powiodła się, ponieważ \r\n"
       "1. kabel komunikacyjny może być uszkodzony lub niepodłączony ALBO \r\n"
       "2. urządzenie może nie być zasilane.\r\n"
       "Sprawdź połączenie i spróbuj ponownie. \r\n\r\n"
       "Sprawdź także ustawienia ID MODBUS.\r\n\r\n"
       "Sprawdź też, czy klawisz OK urządzenia jest wciśnięty."},
      {kLanguageSpanish, "Ahora mantenga pulsada la tecla OK del dispositivo.....",
       "La comunicación con el dispositivo falló porque \r\n"
       "1. El cable de comunicación puede estar dañado o desconectado O \r\n"
       "2. El dispositivo puede no estar encendido.\r\n"
       "Verifique la conexión e inténtelo de nuevo. \r\n\r\n"
       "Verifique también la configuración del ID MODBUS.\r\n\r\n"
       "Compruebe también que la tecla OK del dispositivo esté pulsada."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ctx.languageOffset = c.language;
    emu.ClearFaults();
    emu.device().bootLoader = false;
    emu.device().SetBootGeneration(2);
    emu.device().eraseCount = 0;
    emu.InjectFaultWhen([](const QByteArray& q) { return static_cast<uint8_t>(q[0]) == bootcmd::kConnect; },
                        EmulatorFault::Silence, -1);
    prompts.clear();
    EXPECT_FALSE(StartFirmwareUpdate(ctx, host, true, path));
    const QString expected = QString::fromUtf8(c.text);
    EXPECT_EQ(Shown(),
              Boxes({Box(QString::fromUtf8(c.hold), PromptIcon::Information), Box(expected, PromptIcon::Critical)}));
    // Text that is already in the chosen language must pass through the lookup unchanged, or the
    // box would show something other than what was compared above.
    EXPECT_EQ(MessageText(expected, c.language), expected) << "as the message box shows it";
    EXPECT_EQ(emu.device().eraseCount, 0);
  }
  emu.ClearFaults();
}

// What a user does with the standalone emulator: its package, written for its
// device, taken by the update of either boot-loader generation.
TEST_F(FirmwareUpdateTest, TheStandaloneDeviceTakesThePackageWrittenForIt) {
  for (int generation : {1, 2}) {
    SCOPED_TRACE(generation);
    QString error;
    const auto options = ParseStandaloneOptions(
        {QStringLiteral("mirvane-device-emulator"), QStringLiteral("--boot-generation"), QString::number(generation)},
        &error);
    ASSERT_TRUE(options) << error.toStdString();
    ConfigureStandaloneDevice(emu.device(), *options);
    // Replaces the 9 from SetUp, because ConfigureStandaloneDevice has given the device a new
    // configuration and the update must address the ID it now has.
    boot.ModbusId = 1;
    const QByteArray package = FittingFirmwarePackage(emu.device());
    const QString path = WritePackage(package);
    // As the dialog reads the chosen package.
    ASSERT_TRUE(CheckFirmwareFileSupported(path, pkgState));
    EXPECT_EQ(ReadFirmwareVersionText(path, pkgState), QStringLiteral("06.41.000"));
    // Reading the package has replaced the {1, 4, 2, 3} from SetUp, so the update below is judged
    // by the values in the file.
    EXPECT_EQ(pkgState.Compatibility, (CompatibilityBytes{2, 9, 2, 2}));
    EXPECT_EQ(IsGeneration2Package(package), generation == 2);

    prompts.clear();
    prompts.QueueAnswer(PromptAnswer::Ok);   // hold the OK key
    prompts.QueueAnswer(PromptAnswer::Yes);  // overwrite
    host = CountingHost();
    ASSERT_TRUE(StartFirmwareUpdate(ctx, host, true, path)) << prompts.texts().join("\n").toStdString();
    EXPECT_EQ(prompts.texts(),
              (QStringList{QStringLiteral("Now Press and Hold the OK key on Device....."),
                           QStringLiteral("Firmware version - 06.41.000 will overwrite the present firmware in device.\r\n"
                                          "If you still want to continue release OK key of device and press Yes button.")}));
    QByteArray written;
    if (generation == 1) {
      // If the records cannot be walked, the empty array makes the comparison fail instead of
      // stopping the test on a missing value.
      written = WalkGeneration1Records(package).value_or(QByteArray());
      EXPECT_EQ(emu.device().bootMemory.mid(1024), written.mid(1024));
    } else {
      // Takes just the data part of each record; the bytes between one record's data and the next
      // record are not stored in the device.
      for (int r = 0; r < kGen2RecordCount; ++r) written += package.mid(Gen2RecordOffset(r), kGen2RecordData);
      EXPECT_EQ(emu.device().bootMemory, written);
    }
    // The loop does not reset this count itself, so the second round relies on
    // ConfigureStandaloneDevice to start it from zero.
    EXPECT_EQ(emu.device().rebootCount, 1);
    EXPECT_FALSE(emu.device().bootLoader);
    EXPECT_TRUE(host.filled);
  }
}

}  // namespace
}  // namespace mirvane::test
