// The firmware update dialog against the emulated device over the pty: the
// package choice, the line-settings gate, whole updates through Start, and
// Stop, Esc and the close box while an update runs.

#include "comm/LinkFixture.h"
#include "model/Config.h"
#include "model/Language.h"
#include "support/FifoWatchdog.h"
#include "support/FirmwarePackages.h"
#include "support/ScriptedFileDialogs.h"
#include "support/Screenshots.h"
#include "transfer/ui/frmUpdateFirmware.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

namespace mirvane::test {
namespace {

const QString kSettingsRefusal = QStringLiteral(
    "Change Comm Port settings on both Device and Application Software to \r\n"
    "Baud Rate <9600>, Parity <NONE>, Stop Bit <1> and then proceed.");

class FirmwareDialogTest : public LinkFixture {
 protected:
  void SetUp() override {
    timing.BootReplyTimeoutMs = 300;
    timing.BootEraseGapMs = 20;
    timing.FrameGapMs = 10;  // hundreds of packets; a pty delivers a reply in one piece
    timing.RetryPauseMs = 1;
    LinkFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
    emu.device().slaveId = 9;  // no boot command starts with this byte
    settings.ModbusId = 9;
    emu.device().protocolLevel = 1;
    emu.device().compatModel = 4;
    emu.device().series = 2;
    emu.device().featureFlag = 3;
  }
  void TearDown() override {
    emu.ReplyHook = nullptr;
    LinkFixture::TearDown();
  }

  QString WritePackage(const QByteArray& bytes, const QString& name = QStringLiteral("fw.qovx")) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    return path;
  }
  void Choose(frmUpdateFirmware& dlg, const QString& path) {
    files.QueueFile(path);
    dlg.BrowseBinFile->click();
  }
  std::vector<int> BootCommands() {
    std::vector<int> cmds;
    for (const auto& f : emu.Requests())
      if (static_cast<uint8_t>(f.bytes[0]) != emu.device().slaveId) cmds.push_back(static_cast<uint8_t>(f.bytes[0]));
    return cmds;
  }
  int CountOf(int cmd) {
    int n = 0;
    for (int c : BootCommands()) n += c == cmd;
    return n;
  }
  static void ExpectIdle(frmUpdateFirmware& dlg, bool startEnabled) {
    EXPECT_EQ(dlg.WriteHexFileButton->isEnabled(), startEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{dlg.Command1, dlg.BrowseBinFile, dlg.txtBinFile})
      EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(dlg.StopButton->isEnabled());
    EXPECT_FALSE(dlg.prgBar->isVisible());
    EXPECT_FALSE(dlg.lblNote->isVisible());
    EXPECT_FALSE(dlg.Running());
  }
  static void ExpectUpdating(frmUpdateFirmware& dlg) {
    for (QWidget* w : std::initializer_list<QWidget*>{dlg.WriteHexFileButton, dlg.Command1, dlg.BrowseBinFile,
                                                      dlg.txtBinFile})
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(dlg.prgBar->isVisible());
    EXPECT_TRUE(dlg.lblNote->isVisible());
    EXPECT_TRUE(dlg.Running());
  }

  QTemporaryDir dir;
  ScopedScriptedFileDialogs files;
  FirmwareDialogContext dialogCtx{link, tcp, dir.filePath(QStringLiteral("user")), QString(), nullptr, {}};
};

TEST_F(FirmwareDialogTest, OpensIdleAndHelpTogglesTheInstructionPane) {
  frmUpdateFirmware dlg(dialogCtx);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), ResText(4198, 0));
  EXPECT_EQ(dlg.Label8->text(), ResText(4193, 0));
  EXPECT_EQ(dlg.Frame2->title(), ResText(4194, 0));
  EXPECT_EQ(dlg.WriteHexFileButton->text(), ResText(4196, 0));
  EXPECT_TRUE(dlg.txtBinFile->isReadOnly());
  ExpectIdle(dlg, false);
  EXPECT_FALSE(dlg.RichTextBox1->isVisible());
  Shot(dlg, QStringLiteral("firmware-idle"));

  const int first = dlg.height();
  dlg.Check1->click();
  EXPECT_TRUE(dlg.RichTextBox1->isVisible());
  EXPECT_GT(dlg.height(), first + dlg.RichTextBox1->height() / 2);
  // The pane lies wholly inside the dialog.
  EXPECT_LE(dlg.RichTextBox1->geometry().bottom(), dlg.height());
  const QString text = dlg.RichTextBox1->toPlainText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Updating Your Device")));
  EXPECT_TRUE(text.contains(QStringLiteral("4.  Press OK key on the device and then click Start button.")));
  EXPECT_TRUE(text.contains(QStringLiteral("Parity  - NONE ")));
  Shot(dlg, QStringLiteral("firmware-help"));
  dlg.Check1->click();
  EXPECT_EQ(dlg.height(), first);
  EXPECT_FALSE(dlg.RichTextBox1->isVisible());
}

TEST_F(FirmwareDialogTest, CaptionsFitInEveryLanguage) {
  for (int offset : {0, 900, 1800, 2700}) {
    SCOPED_TRACE(offset);
    settings.LanguageOffset = offset;
    frmUpdateFirmware dlg(dialogCtx);
    dlg.show();
    EXPECT_EQ(dlg.Command1->text(), ResText(118, offset));
    for (QPushButton* b : {dlg.BrowseBinFile, dlg.WriteHexFileButton, dlg.Command1, dlg.StopButton, dlg.Check1})
      EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
    for (QLabel* l : {dlg.Label5, dlg.Label6, dlg.Label8})
      EXPECT_LE(l->sizeHint().width(), l->width()) << l->text().toStdString();
    if (offset == 900) Shot(dlg, QStringLiteral("firmware-idle-pt"));
  }
}

TEST_F(FirmwareDialogTest, ChoosingPackages) {
  FirmwareHeaderFields refused;
  refused.compat = {0, 4, 2, 3};
  FirmwareHeaderFields other;
  other.version = "08.00.001";
  const QString good = WritePackage(MakeGen1Package(RandomBytes(kGen1ImageSize, 3)));
  const QString gen2 = WritePackage(MakeGen2Package(RandomGen2Records()), QStringLiteral("g2.qovx"));
  const QString c0 = WritePackage(MakeGen1Package(RandomBytes(kGen1ImageSize, 3), 240, refused), QStringLiteral("c0.qovx"));
  const QString cut = WritePackage(MakeGen1Package(RandomBytes(kGen1ImageSize, 3)).left(40000), QStringLiteral("cut.qovx"));
  const QString big = WritePackage(MakeGen1Package(RandomBytes(kGen1ImageSize + 1, 3)), QStringLiteral("big.qovx"));
  const QString image = FirmwareImagePath(dialogCtx.imageFolder);
  ASSERT_TRUE(QDir().mkpath(dialogCtx.imageFolder));
  {
    frmUpdateFirmware dlg(dialogCtx);
    dlg.show();
    Choose(dlg, good);
    EXPECT_EQ(dlg.txtBinFile->text(), good);
    EXPECT_EQ(dlg.lblVersion->text(), QStringLiteral("07.02.015"));
    EXPECT_EQ(dlg.lblDateTime->text(), QStringLiteral("5/11/24 9:3:0"));
    EXPECT_TRUE(dlg.WriteHexFileButton->isEnabled());
    EXPECT_TRUE(QFile::exists(image));
    ASSERT_EQ(files.shown().size(), 1u);
    EXPECT_EQ(files.shown()[0].request.filter, QStringLiteral("(*.QOVX)|*.qovx"));
    EXPECT_TRUE(files.shown()[0].request.fileMustExist);
    EXPECT_TRUE(prompts.shown().empty());

    // Cancel leaves the package, labels and Start as they were.
    files.QueueCancel();
    dlg.BrowseBinFile->click();
    EXPECT_EQ(dlg.txtBinFile->text(), good);
    EXPECT_EQ(dlg.lblVersion->text(), QStringLiteral("07.02.015"));
    EXPECT_TRUE(dlg.WriteHexFileButton->isEnabled());

    // A generation-2 package is accepted and never unpacked.
    Choose(dlg, gen2);
    EXPECT_TRUE(dlg.WriteHexFileButton->isEnabled());
    EXPECT_FALSE(QFile::exists(image));

    struct Case {
      const char* name;
      QString path;
      QString message;
    };
    const Case cases[] = {
        {"protocol level 0", c0,
         QStringLiteral("Selected .QOVX files's Firmware Version is 07.02.015. Current software does not support \r\n"
                        "this firmware version. \r\nPlease select proper .QOVX file and try again.\r\n\r\n"
                        "See help for more detail.")},
        {"record walk past the end", cut, QStringLiteral("Invalid QOVX file selected.")},
        {"image larger than the device's memory", big, QStringLiteral("Invalid QOVX file selected.")},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Choose(dlg, good);
      prompts.clear();
      Choose(dlg, c.path);
      ASSERT_EQ(prompts.shown().size(), 1u);
      EXPECT_EQ(prompts.shown()[0].text, c.message);
      EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
      // Only the box that sends the user to the help offers it.
      EXPECT_EQ(prompts.shown()[0].helpContextId, c.message.endsWith(QStringLiteral("detail.")) ? 15 : 0);
      EXPECT_TRUE(dlg.txtBinFile->text().isEmpty());
      EXPECT_TRUE(dlg.lblVersion->text().isEmpty());
      EXPECT_TRUE(dlg.lblDateTime->text().isEmpty());
      EXPECT_FALSE(dlg.WriteHexFileButton->isEnabled());
      EXPECT_FALSE(QFile::exists(image));  // the earlier package's image is gone too
    }
    Shot(dlg, QStringLiteral("firmware-refused"));
    Choose(dlg, good);
    EXPECT_TRUE(QFile::exists(image));
  }
  // The unpacked image does not outlive the dialog.
  EXPECT_FALSE(QFile::exists(image));
  EXPECT_TRUE(emu.Requests().empty());
}

TEST_F(FirmwareDialogTest, LineSettingsOtherThan9600N81RefuseStart) {
  const QString path = WritePackage(MakeGen1Package(RandomBytes(kGen1ImageSize, 3)));
  struct Case {
    const char* baud;
    const char* parity;
    const char* stop;
    bool tcp;
  };
  // The port runs with them, so only what a pty takes: it refuses a parity bit
  // (the parity letter's check is a unit test of CheckFirmwareLineSettings).
  const Case cases[] = {
      {"19200", "NONE", "1", false},
      {"4800", "NONE", "1", false},
      {"9600", "NONE", "2", false},
  };
  frmUpdateFirmware dlg(dialogCtx);
  dlg.show();
  Choose(dlg, path);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.baud) + c.parity + c.stop + (c.tcp ? " tcp" : ""));
    prompts.clear();
    emu.ClearLog();
    settings.BaudText = QString::fromLatin1(c.baud);
    settings.ParityText = QString::fromLatin1(c.parity);
    settings.StopBitText = QString::fromLatin1(c.stop);
    ASSERT_TRUE(ApplyCommSettings(link));  // as a save of the settings applies them
    state.EthernetLink = c.tcp;
    settings.CommPort = c.tcp ? kCommPortTcp : kCom;
    settings.IpAddress = QStringLiteral("127.0.0.1");
    settings.EthernetPort = emu.TcpPort();
    dlg.WriteHexFileButton->click();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, kSettingsRefusal);
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
    EXPECT_TRUE(emu.Requests().empty());
    // The port check has connected the socket before; nothing was sent.
    EXPECT_EQ(tcp.IsOpen(), c.tcp);
    ExpectIdle(dlg, true);
  }
}

// The gate looks at what the serial port runs with, and only on the serial
// link: settings read at start from no file or from a file without the
// texts, texts never filled in, or the TCP link with other serial settings
// all go straight to the update. One device per case.
class FirmwareLineGateTest;
struct LineGateCase {
  const char* name;
  void (FirmwareLineGateTest::*setUp)();
};
void PrintTo(const LineGateCase& c, std::ostream* os) { *os << c.name; }

class FirmwareLineGateTest : public FirmwareDialogTest, public ::testing::WithParamInterface<LineGateCase> {
 public:
  QString Config() const { return dir.filePath(QStringLiteral("Config.ini")); }
  // As the program starts: the settings read, then applied to the serial port.
  void LoadAtStart() {
    settings = Settings();  // what the program holds before the file is read
    LoadConfig(settings, Config(), prompts);
    settings.CommPort = kCom;  // the emulated device
    settings.ModbusId = 9;
    ASSERT_TRUE(ApplyCommSettings(link));
  }
  void NoFile() {
    QFile::remove(Config());
    LoadAtStart();
  }
  void FileWithoutTexts() {
    Settings old;
    old.LanguageDlg = 1;
    const QByteArray bytes = ConfigFileText(old);
    ASSERT_TRUE(bytes.contains("StrBaudRate:= \r\n"));
    ASSERT_TRUE(WriteFileBytes(Config(), bytes));
    LoadAtStart();
  }
  void TextsNeverFilled() {
    settings.BaudText.clear();
    settings.ParityText.clear();
    settings.StopBitText.clear();
  }
  void TcpWithOtherSerialSettings() {
    settings.BaudText = QStringLiteral("4800");
    settings.StopBitText = QStringLiteral("2");
    ASSERT_TRUE(ApplyCommSettings(link));
    UseTcp();
  }
};

TEST_P(FirmwareLineGateTest, APortAlreadyAt9600N81IsNotAskedToChange) {
  const QString path = WritePackage(MakeGen2Package(RandomGen2Records()));
  (this->*GetParam().setUp)();
  emu.device().bootLoader = true;
  emu.device().bootGeneration = 2;
  frmUpdateFirmware dlg(dialogCtx);
  dlg.show();
  Choose(dlg, path);
  prompts.clear();
  emu.ClearLog();
  // Past the gate the boot loader is asked first. Over the pty, where a whole
  // update is another test's and slow, the update is stopped there.
  if (!state.EthernetLink) {
    emu.ReplyHook = [&dlg](const QByteArray&, const QByteArray& reply) {
      dlg.StopButton->click();
      return reply;
    };
  }
  dlg.WriteHexFileButton->click();
  emu.ReplyHook = nullptr;
  EXPECT_FALSE(prompts.texts().contains(kSettingsRefusal));
  if (state.EthernetLink) {
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Successful!")});
  }
  ASSERT_FALSE(BootCommands().empty());
  EXPECT_EQ(BootCommands().front(), 14);
  if (state.EthernetLink) {
    EXPECT_EQ(BootCommands().back(), bootcmd::kReboot);
  }
  ExpectIdle(dlg, true);
}

INSTANTIATE_TEST_SUITE_P(
    SettingsAsTheyStand, FirmwareLineGateTest,
    ::testing::Values(LineGateCase{"FirstStart", &FirmwareLineGateTest::NoFile},
                      LineGateCase{"FileWithEmptyTexts", &FirmwareLineGateTest::FileWithoutTexts},
                      LineGateCase{"TextsNeverFilledPortAt9600N81", &FirmwareLineGateTest::TextsNeverFilled},
                      LineGateCase{"TcpWithTheSerialPortAt4800N82", &FirmwareLineGateTest::TcpWithOtherSerialSettings}),
    [](const ::testing::TestParamInfo<LineGateCase>& info) { return std::string(info.param.name); });

TEST_F(FirmwareDialogTest, FullGeneration1UpdateFromTheApplication) {
  const QByteArray image = RandomBytes(kGen1ImageSize, 77);
  const QString path = WritePackage(MakeGen1Package(image));
  emu.device().infoBytes = {0, 0, 0x25, 0, 0};  // generation 1
  frmUpdateFirmware dlg(dialogCtx);
  dlg.show();
  Choose(dlg, path);
  int writes = 0;
  bool checked = false;
  emu.ReplyHook = [&](const QByteArray& req, const QByteArray& reply) {
    if (emu.device().bootLoader && static_cast<uint8_t>(req[0]) == bootcmd::kWriteGen1 && ++writes == 100) {
      checked = true;
      ExpectUpdating(dlg);
      EXPECT_TRUE(dlg.StopButton->isEnabled());
      EXPECT_EQ(dlg.lblNote->text(), QStringLiteral("Updating firmware..."));
      EXPECT_EQ(dlg.prgBar->maximum(), 768);
      EXPECT_EQ(dlg.prgBar->value(), 100);  // 99 packets done
      Shot(dlg, QStringLiteral("firmware-updating"));
    }
    return reply;
  };
  prompts.QueueAnswer(PromptAnswer::Ok);   // hold the OK key
  prompts.QueueAnswer(PromptAnswer::Yes);  // overwrite
  emu.ClearLog();
  dlg.WriteHexFileButton->click();
  EXPECT_TRUE(checked);
  ASSERT_EQ(prompts.shown().size(), 3u) << prompts.texts().join("\n").toStdString();
  EXPECT_EQ(prompts.shown()[0].text, ResText(328, 0));
  EXPECT_TRUE(prompts.shown()[1].text.startsWith(QStringLiteral("Firmware version - 07.02.015 will overwrite")));
  EXPECT_EQ(prompts.shown()[2].text, QStringLiteral("Successful!"));
  EXPECT_EQ(prompts.shown()[2].icon, PromptIcon::Information);
  EXPECT_EQ(CountOf(bootcmd::kWriteGen1), 323);
  EXPECT_EQ(CountOf(bootcmd::kReadGen1), 323);
  EXPECT_EQ(BootCommands().back(), bootcmd::kReboot);
  EXPECT_EQ(emu.device().bootMemory.mid(1024), image.mid(1024));
  EXPECT_EQ(emu.device().rebootCount, 1);
  EXPECT_FALSE(emu.device().bootLoader);
  ExpectIdle(dlg, true);
  EXPECT_FALSE(dlg.bootLink().IsBootPortOpen());
  EXPECT_FALSE(QFile::exists(FirmwareImagePath(dialogCtx.imageFolder)));
}

TEST_F(FirmwareDialogTest, DeviceAlreadyInItsBootLoaderIsUpdatedWithoutQuestions) {
  const auto records = RandomGen2Records();
  const QString path = WritePackage(MakeGen2Package(records));
  emu.device().bootLoader = true;
  emu.device().bootGeneration = 2;
  frmUpdateFirmware dlg(dialogCtx);
  dlg.show();
  Choose(dlg, path);
  emu.ClearLog();
  dlg.WriteHexFileButton->click();
  ASSERT_EQ(prompts.shown().size(), 1u) << prompts.texts().join("\n").toStdString();
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Successful!"));
  const std::vector<int> cmds = BootCommands();
  ASSERT_GE(cmds.size(), 6u);
  EXPECT_EQ(std::vector<int>(cmds.begin(), cmds.begin() + 6), (std::vector<int>{14, 35, 45, 42, 24, 23}));
  EXPECT_EQ(CountOf(43) + CountOf(29) + CountOf(28), 768);
  EXPECT_EQ(cmds.back(), bootcmd::kReboot);
  QByteArray expected;
  for (const auto& r : records) expected += r;
  EXPECT_EQ(emu.device().bootMemory, expected);
  ExpectIdle(dlg, true);
}

TEST_F(FirmwareDialogTest, StopEscAndCloseOnlyAskTheUpdateToStop) {
  const QString path = WritePackage(MakeGen1Package(RandomBytes(kGen1ImageSize, 5)));
  struct Case {
    const char* name;
    std::function<void(frmUpdateFirmware&)> press;
  };
  const Case cases[] = {
      {"Stop", [](frmUpdateFirmware& d) { d.StopButton->click(); }},
      {"Esc", [](frmUpdateFirmware& d) { d.reject(); }},
      {"close box", [](frmUpdateFirmware& d) { d.close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emu.device().bootLoader = false;
    emu.device().infoBytes = {0, 0, 0x25, 0, 0};
    frmUpdateFirmware dlg(dialogCtx);
    dlg.show();
    Choose(dlg, path);
    prompts.clear();
    prompts.QueueAnswer(PromptAnswer::Ok);
    prompts.QueueAnswer(PromptAnswer::Yes);
    emu.ClearLog();
    int writes = 0;
    size_t framesAtStop = 0;
    emu.ReplyHook = [&](const QByteArray& req, const QByteArray& reply) {
      if (emu.device().bootLoader && static_cast<uint8_t>(req[0]) == bootcmd::kWriteGen1 && ++writes == 5) {
        framesAtStop = emu.Requests().size();
        c.press(dlg);
        // Only asked: the dialog stays, and its buttons wait for the end.
        EXPECT_TRUE(dlg.isVisible());
        ExpectUpdating(dlg);
        EXPECT_FALSE(dlg.StopButton->isEnabled());
      }
      return reply;
    };
    dlg.WriteHexFileButton->click();
    emu.ReplyHook = nullptr;
    ASSERT_GT(framesAtStop, 0u);
    // Nothing went to the device after the request in flight.
    EXPECT_EQ(emu.Requests().size(), framesAtStop);
    ASSERT_FALSE(prompts.shown().empty());
    const QString last = prompts.shown().back().text;
    EXPECT_TRUE(last == QStringLiteral("Unable to write into program memory. See help for more detail.") ||
                last == QStringLiteral("Unable to read the programmed data. See help for more detail."))
        << last.toStdString();
    EXPECT_EQ(prompts.shown().back().helpContextId, 15);
    EXPECT_FALSE(prompts.texts().contains(QStringLiteral("Successful!")));
    EXPECT_TRUE(dlg.isVisible());
    ExpectIdle(dlg, true);
    if (QString(c.name) == QStringLiteral("Stop")) Shot(dlg, QStringLiteral("firmware-stopped"));
    // Idle again, Esc closes.
    dlg.reject();
    EXPECT_FALSE(dlg.isVisible());
  }
}

TEST_F(FirmwareDialogTest, StopDuringTheFirstQueryIsNotLostByTheNextRequest) {
  // A device in its boot loader leaves the application query unanswered; Stop
  // pressed while it waits must end the update before the boot loader is asked,
  // with nothing more to say, over either link and with either kind of package.
  for (const bool tcp : {false, true}) {
    for (const int generation : {1, 2}) {
     for (const bool inBootLoader : {true, false}) {
      SCOPED_TRACE((tcp ? "tcp, generation " : "pty, generation ") + std::to_string(generation) +
                   (inBootLoader ? ", boot loader" : ", application"));
      const QString path = WritePackage(generation == 1 ? MakeGen1Package(RandomBytes(kGen1ImageSize, 5))
                                                        : MakeGen2Package(RandomGen2Records()));
      if (tcp) UseTcp();
      emu.device().bootLoader = inBootLoader;
      emu.device().infoBytes = {0, static_cast<uint8_t>(generation == 2 ? 1 : 0), 0x25, 0, 0};
      // The query waits for Stop, answered or not.
      emu.InjectFault(EmulatorFault::Silence, 1);
      frmUpdateFirmware dlg(dialogCtx);
      dlg.show();
      Choose(dlg, path);
      prompts.clear();
      emu.ClearLog();
      QTimer::singleShot(50, &dlg, [&dlg] { dlg.StopButton->click(); });
      dlg.WriteHexFileButton->click();
      EXPECT_LE(emu.Requests().size(), 1u) << "only the query that was waiting when Stop came";
      EXPECT_EQ(emu.device().eraseCount, 0);
      EXPECT_EQ(prompts.texts(), QStringList()) << prompts.texts().join('|').toStdString();
      ExpectIdle(dlg, true);
      emu.ClearFaults();
     }
    }
  }
}

TEST_F(FirmwareDialogTest, DeviceThatNeverStopsSendingGetsOneBoxAndTheNextStartRunsAfresh) {
  const QString path = WritePackage(MakeGen1Package(RandomBytes(kGen1ImageSize, 61)));
  emu.device().infoBytes = {0, 0, 0x25, 0, 0};  // generation 1
  frmUpdateFirmware dlg(dialogCtx);
  dlg.show();
  Choose(dlg, path);
  timing.FrameGapMs = 200;  // the stream never leaves a gap that ends a reply
  emu.InjectFault(EmulatorFault::Stream, -1, 2);
  emu.ClearLog();
  dlg.WriteHexFileButton->click();
  ASSERT_EQ(prompts.shown().size(), 1u) << prompts.texts().join("\n").toStdString();
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("The device sent a reply longer than 256 bytes."));
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
  EXPECT_EQ(emu.Requests().size(), 1u);
  ExpectIdle(dlg, true);

  // Quiet again: the next Start is a whole update.
  emu.ClearFaults();
  timing.FrameGapMs = 10;
  prompts.clear();
  prompts.QueueAnswer(PromptAnswer::Ok);   // hold the OK key
  prompts.QueueAnswer(PromptAnswer::Yes);  // overwrite
  dlg.WriteHexFileButton->click();
  ASSERT_EQ(prompts.shown().size(), 3u) << prompts.texts().join("\n").toStdString();
  EXPECT_EQ(prompts.shown()[0].text, ResText(328, 0));
  EXPECT_TRUE(prompts.shown()[1].text.startsWith(QStringLiteral("Firmware version - 07.02.015 will overwrite")));
  EXPECT_EQ(prompts.shown()[2].text, QStringLiteral("Successful!"));
  EXPECT_EQ(emu.device().rebootCount, 1);
  ExpectIdle(dlg, true);
}

// A damaged package never reaches the device: Browse refuses it, or Start when
// the file was damaged after Browse, or the device's own check at Start; the
// device's memory is not erased. The intact package still flashes.
TEST_F(FirmwareDialogTest, DamagedPackagesAreRefusedBeforeTheDeviceIsErased) {
  const QString invalid = QStringLiteral("Invalid QOVX file selected.");
  struct Run {
    int generation;
    int language;
  };
  for (const Run run : {Run{1, 0}, Run{2, 2700}}) {
    SCOPED_TRACE(run.generation);
    settings.LanguageOffset = run.language;
    const bool gen2 = run.generation == 2;
    const QByteArray image = RandomBytes(kGen1ImageSize, 90);
    const auto records = RandomGen2Records(kGen2RecordCount, 91);
    const QByteArray intact = gen2 ? MakeGen2Package(records) : MakeGen1Package(image);
    auto flipped = [&](qint64 offset, int bit) {
      QByteArray b = intact;
      b[offset] = static_cast<char>(b[offset] ^ (1 << bit));
      return b;
    };
    struct Case {
      const char* name;
      QByteArray package;
      bool damagedAfterBrowse;
      QString message;
    };
    std::vector<Case> cases = {
        {"maker tag", flipped(1, 0), false, invalid},
        {"version digit", flipped(kFirmwareVersionOffset + 4, 6), false, invalid},  // 07.0r.015
        {"series byte", flipped(kFirmwareCompatOffset + 2, 1), false, invalid},
        {"1,000 bytes added", intact + RandomBytes(1000, 92), false, invalid},
        {"last byte cut after Browse", intact.chopped(1), true, invalid},
        {"a byte added after Browse", intact + QByteArray(1, '\0'), true, invalid},
    };
    if (gen2) {
      cases.push_back({"a record's check byte after Browse", flipped(Gen2RecordOffset(700) + 129, 2), true, invalid});
      // Device type 5 has the package's series: only the device can tell.
      cases.push_back({"device type", flipped(kFirmwareCompatOffset + 1, 0), false,
                       QStringLiteral("The connected device type and selected 'QOVX' file types are different.")});
    } else {
      cases.push_back({"a record's length", flipped(kGen1FirstRecordOffset + 100 * 242, 3), false, invalid});
    }
    const QString path = dir.filePath(QStringLiteral("fw%1.qovx").arg(run.generation));
    const int memory = gen2 ? 3 * 32768 : kGen1ImageSize;
    const QByteArray before(memory, '\x5A');
    EmulatedDevice& device = emu.device();
    device.SetBootGeneration(run.generation);  // and the application says so in item 1
    frmUpdateFirmware dlg(dialogCtx);
    dlg.show();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      device.bootLoader = false;
      device.bootMemory = before;
      device.eraseCount = 0;
      prompts.clear();
      // Answers that would let a flawed update go all the way.
      prompts.QueueAnswer(PromptAnswer::Ok);
      prompts.QueueAnswer(PromptAnswer::Yes);
      ASSERT_TRUE(WriteFileBytes(path, c.damagedAfterBrowse ? intact : c.package));
      Choose(dlg, path);
      if (c.damagedAfterBrowse) {
        ASSERT_TRUE(prompts.shown().empty());
        ASSERT_TRUE(WriteFileBytes(path, c.package));
      }
      emu.ClearLog();
      dlg.WriteHexFileButton->click();  // refused at Browse: a disabled Start does nothing
      ASSERT_EQ(prompts.shown().size(), 1u) << prompts.texts().join("\n").toStdString();
      EXPECT_EQ(prompts.shown()[0].text, c.message);
      EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
      EXPECT_EQ(device.eraseCount, 0);
      EXPECT_EQ(device.bootMemory, before);
      EXPECT_FALSE(device.bootLoader);
      for (const auto& f : emu.Requests())  // at most the application's queries
        EXPECT_EQ(static_cast<uint8_t>(f.bytes[0]), device.slaveId);
      // Refused by Browse or by Start, the package is gone from the dialog;
      // refused by the device, it stays for another try.
      const bool packageRefused = c.message == invalid;
      if (c.damagedAfterBrowse) {
        EXPECT_TRUE(emu.Requests().empty());
      }
      ExpectIdle(dlg, !packageRefused);
      EXPECT_EQ(dlg.lblVersion->text().isEmpty(), packageRefused);
      EXPECT_EQ(dlg.txtBinFile->text().isEmpty(), packageRefused);
    }

    // The intact package flashes.
    device.bootLoader = false;
    device.bootMemory = before;
    prompts.clear();
    prompts.QueueAnswer(PromptAnswer::Ok);   // hold the OK key
    prompts.QueueAnswer(PromptAnswer::Yes);  // overwrite
    ASSERT_TRUE(WriteFileBytes(path, intact));
    Choose(dlg, path);
    dlg.WriteHexFileButton->click();
    ASSERT_EQ(prompts.shown().size(), 3u) << prompts.texts().join("\n").toStdString();
    EXPECT_EQ(prompts.shown()[0].text, ResText(328, run.language));
    EXPECT_EQ(prompts.shown()[2].text, QStringLiteral("Successful!"));
    QByteArray expected = image;
    if (gen2) {
      expected.clear();
      for (const auto& r : records) expected += r;
    }
    EXPECT_EQ(device.bootMemory.mid(gen2 ? 0 : 1024), expected.mid(gen2 ? 0 : 1024));
    EXPECT_EQ(device.eraseCount, gen2 ? 3 : 1);
  }
}


// Browse onto something that is no file (a named pipe called x.qovx, a
// folder): one box, which names the path and the cause in the chosen
// language, as File > Open does; nothing waits on the pipe, and the dialog
// holds no package afterwards.
TEST_F(FirmwareDialogTest, BrowseOntoANamedPipeSaysOnceWhichPathAndWhy) {
  const QString good = WritePackage(MakeGen1Package(RandomBytes(kGen1ImageSize, 3)));
  const QString pipe = dir.filePath(QStringLiteral("x.qovx"));
  ASSERT_TRUE(MakeFifo(pipe));
  const QString folder = dir.filePath(QStringLiteral("folder.qovx"));
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const UnreadablePackageTexts& c : kUnreadablePackageTexts) {
    SCOPED_TRACE(c.language);
    settings.LanguageOffset = c.language;
    frmUpdateFirmware dlg(dialogCtx);
    dlg.show();
    for (const auto& [path, text] : {std::pair{pipe, c.pipe}, std::pair{folder, c.folder}}) {
      SCOPED_TRACE(path.toStdString());
      Choose(dlg, good);
      ASSERT_TRUE(dlg.WriteHexFileButton->isEnabled());
      prompts.clear();
      FifoWatchdog watchdog(pipe, std::chrono::seconds(5));
      Choose(dlg, path);
      EXPECT_FALSE(watchdog.Release()) << "Browse waited on the pipe";
      ASSERT_EQ(prompts.shown().size(), 1u) << prompts.texts().join("\n").toStdString();
      EXPECT_EQ(prompts.shown()[0].text, QString::fromUtf8(text).arg(path));
      EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
      EXPECT_EQ(prompts.shown()[0].title, kProductTitle);
      EXPECT_TRUE(dlg.txtBinFile->text().isEmpty());
      EXPECT_TRUE(dlg.lblVersion->text().isEmpty());
      EXPECT_TRUE(dlg.lblDateTime->text().isEmpty());
      ExpectIdle(dlg, false);
      EXPECT_FALSE(QFile::exists(FirmwareImagePath(dialogCtx.imageFolder)));
    }
    if (c.language == kLanguagePolish) Shot(dlg, QStringLiteral("firmware-pipe-refused-pl"));
  }
  EXPECT_TRUE(emu.Requests().empty());
}

// The package changes on disk between Browse and Start. Start reads it again
// and checks the bytes it read: a package that now fails its checks is
// refused as Browse refuses one (its message, the labels and the path box
// cleared, Start disabled) and nothing reaches the device; a valid package
// with other compatibility bytes, another version or other data is what
// Start shows and sends, whatever Browse read.
TEST_F(FirmwareDialogTest, APackageChangedAfterBrowseIsCheckedAndSentAsStartReadsIt) {
  EmulatedDevice& device = emu.device();
  device.SetBootGeneration(2);  // the application answers and names generation 2
  const auto records = RandomGen2Records(kGen2RecordCount, 21);
  const QByteArray browsed = MakeGen2Package(records);  // 07.02.015, compatibility 1,4,1,3
  FirmwareHeaderFields typeFive;                         // a device type the device is not
  typeFive.version = "08.00.001";
  typeFive.date = {1, 2, 25};
  typeFive.time = {10, 20, 30};
  typeFive.compat = {1, 5, 1, 3};
  FirmwareHeaderFields levelZero;
  levelZero.compat = {0, 4, 1, 3};
  const QString path = dir.filePath(QStringLiteral("fw.qovx"));
  const QString invalid = QStringLiteral("Invalid QOVX file selected.");
  auto itemFourteen = [this] {
    std::vector<QByteArray> out;
    for (const auto& f : emu.Requests())
      if (f.bytes.size() >= 10 && static_cast<uint8_t>(f.bytes[0]) == emu.device().slaveId &&
          static_cast<uint8_t>(f.bytes[1]) == 100 && static_cast<uint8_t>(f.bytes[3]) == 14)
        out.push_back(f.bytes.mid(6, 4));
    return out;
  };
  auto bootCompat = [this] {
    std::vector<QByteArray> out;
    for (const auto& f : emu.Requests())
      if (f.bytes.size() >= 8 && static_cast<uint8_t>(f.bytes[0]) == bootcmd::kCompatibility)
        out.push_back(f.bytes.mid(4, 4));
    return out;
  };
  const QByteArray before(3 * 32768, '\x5A');

  struct Refusal {
    const char* name;
    std::function<void()> change;
    QString message;
    int help;
  };
  const Refusal refusals[] = {
      {"its last byte cut", [&] { ASSERT_TRUE(WriteFileBytes(path, browsed.chopped(1))); }, invalid, 0},
      {"a record's check byte damaged",
       [&] {
         QByteArray b = browsed;
         b[Gen2RecordOffset(700) + 129] = static_cast<char>(b[Gen2RecordOffset(700) + 129] ^ 4);
         ASSERT_TRUE(WriteFileBytes(path, b));
       },
       invalid, 0},
      {"a protocol level this program does not take",
       [&] { ASSERT_TRUE(WriteFileBytes(path, MakeGen2Package(records, levelZero))); },
       QStringLiteral("Selected .QOVX files's Firmware Version is 07.02.015. Current software does not support \r\n"
                      "this firmware version. \r\nPlease select proper .QOVX file and try again.\r\n\r\n"
                      "See help for more detail."),
       15},
      {"replaced by a named pipe",
       [&] {
         ASSERT_TRUE(QFile::remove(path));
         ASSERT_TRUE(MakeFifo(path));
       },
       QStringLiteral("Unable to open file. ") + path + QStringLiteral("\r\nThis is a named pipe, not a file."), 0},
  };
  frmUpdateFirmware dlg(dialogCtx);
  dlg.show();
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    QFile::remove(path);
    ASSERT_TRUE(WriteFileBytes(path, browsed));
    device.bootLoader = false;
    device.bootMemory = before;
    device.eraseCount = 0;
    Choose(dlg, path);
    ASSERT_TRUE(dlg.WriteHexFileButton->isEnabled());
    ASSERT_EQ(dlg.lblVersion->text(), QStringLiteral("07.02.015"));
    r.change();
    prompts.clear();
    prompts.QueueAnswer(PromptAnswer::Ok);  // answers that would let a flawed update go on
    prompts.QueueAnswer(PromptAnswer::Yes);
    emu.ClearLog();
    FifoWatchdog watchdog(path, std::chrono::seconds(5));
    dlg.WriteHexFileButton->click();
    EXPECT_FALSE(watchdog.Release()) << "Start waited on the pipe";
    ASSERT_EQ(prompts.shown().size(), 1u) << prompts.texts().join("\n").toStdString();
    EXPECT_EQ(prompts.shown()[0].text, r.message);
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
    EXPECT_EQ(prompts.shown()[0].helpContextId, r.help);
    EXPECT_TRUE(emu.Requests().empty()) << "the refused package reached the device";
    EXPECT_EQ(device.eraseCount, 0);
    EXPECT_EQ(device.bootMemory, before);
    EXPECT_TRUE(dlg.txtBinFile->text().isEmpty());
    EXPECT_TRUE(dlg.lblVersion->text().isEmpty());
    EXPECT_TRUE(dlg.lblDateTime->text().isEmpty());
    ExpectIdle(dlg, false);
    if (std::string(r.name) == "its last byte cut") Shot(dlg, QStringLiteral("firmware-refused-at-start"));
    // A disabled Start sends nothing more.
    dlg.WriteHexFileButton->click();
    EXPECT_EQ(prompts.shown().size(), 1u);
  }

  // Valid, but for another device type and of another version: the labels
  // show what Start read, and the device is asked with those bytes, refuses
  // them, and nothing is erased. The package stays for another try.
  QFile::remove(path);
  ASSERT_TRUE(WriteFileBytes(path, browsed));
  device.bootLoader = false;
  Choose(dlg, path);
  ASSERT_TRUE(WriteFileBytes(path, MakeGen2Package(records, typeFive)));
  prompts.clear();
  emu.ClearLog();
  dlg.WriteHexFileButton->click();
  ASSERT_EQ(prompts.shown().size(), 1u) << prompts.texts().join("\n").toStdString();
  EXPECT_EQ(prompts.shown()[0].text,
            QStringLiteral("The connected device type and selected 'QOVX' file types are different."));
  // The device's refusal fails the exchange's check, so the query goes out on every try.
  const std::vector<QByteArray> asked = itemFourteen();
  ASSERT_FALSE(asked.empty());
  for (const QByteArray& bytes : asked) EXPECT_EQ(bytes, QByteArray("\x01\x05\x01\x03", 4));
  EXPECT_TRUE(bootCompat().empty());
  EXPECT_EQ(device.eraseCount, 0);
  EXPECT_EQ(dlg.lblVersion->text(), QStringLiteral("08.00.001"));
  EXPECT_EQ(dlg.lblDateTime->text(), QStringLiteral("1/2/25 10:20:30"));
  EXPECT_EQ(dlg.txtBinFile->text(), path);
  ExpectIdle(dlg, true);

  // The other way round: Browse reads the package for type 5, the file then
  // becomes a package for the device's type 4 with other records and another
  // version. Both compatibility queries carry the new bytes, the overwrite
  // question names the new version, and the device holds the new records.
  FirmwareHeaderFields fitting;
  fitting.version = "07.03.000";
  const auto newRecords = RandomGen2Records(kGen2RecordCount, 22);
  ASSERT_TRUE(WriteFileBytes(path, MakeGen2Package(records, typeFive)));
  Choose(dlg, path);
  ASSERT_EQ(dlg.lblVersion->text(), QStringLiteral("08.00.001"));
  ASSERT_TRUE(WriteFileBytes(path, MakeGen2Package(newRecords, fitting)));
  device.bootLoader = false;
  device.bootMemory = before;
  prompts.clear();
  prompts.QueueAnswer(PromptAnswer::Ok);   // hold the key
  prompts.QueueAnswer(PromptAnswer::Yes);  // overwrite
  emu.ClearLog();
  dlg.WriteHexFileButton->click();
  ASSERT_EQ(prompts.shown().size(), 3u) << prompts.texts().join("\n").toStdString();
  EXPECT_TRUE(prompts.shown()[1].text.startsWith(QStringLiteral("Firmware version - 07.03.000 will overwrite")));
  EXPECT_EQ(prompts.shown()[2].text, QStringLiteral("Successful!"));
  const QByteArray fourType4("\x01\x04\x01\x03", 4);
  EXPECT_EQ(itemFourteen(), std::vector<QByteArray>{fourType4});
  EXPECT_EQ(bootCompat(), std::vector<QByteArray>{fourType4});
  QByteArray expected;
  for (const auto& rec : newRecords) expected += rec;
  EXPECT_EQ(device.bootMemory, expected);
  EXPECT_EQ(dlg.lblVersion->text(), QStringLiteral("07.03.000"));
  ExpectIdle(dlg, true);
}

// Generation 1: the image Start sends is the walk of the bytes it read, not
// the image Browse unpacked from the file as it was then.
TEST_F(FirmwareDialogTest, AGeneration1PackageChangedAfterBrowseSendsTheImageStartRead) {
  emu.device().SetBootGeneration(1);
  const QByteArray first = RandomBytes(kGen1ImageSize, 31);
  const QByteArray second = RandomBytes(kGen1ImageSize, 32);
  FirmwareHeaderFields later;
  later.version = "07.04.002";
  const QString path = WritePackage(MakeGen1Package(first));
  frmUpdateFirmware dlg(dialogCtx);
  dlg.show();
  Choose(dlg, path);
  ASSERT_TRUE(dlg.WriteHexFileButton->isEnabled());
  ASSERT_TRUE(WriteFileBytes(path, MakeGen1Package(second, 200, later)));
  prompts.QueueAnswer(PromptAnswer::Ok);   // hold the OK key
  prompts.QueueAnswer(PromptAnswer::Yes);  // overwrite
  emu.ClearLog();
  dlg.WriteHexFileButton->click();
  ASSERT_EQ(prompts.shown().size(), 3u) << prompts.texts().join("\n").toStdString();
  EXPECT_TRUE(prompts.shown()[1].text.startsWith(QStringLiteral("Firmware version - 07.04.002 will overwrite")));
  EXPECT_EQ(prompts.shown()[2].text, QStringLiteral("Successful!"));
  EXPECT_EQ(emu.device().bootMemory.mid(1024), second.mid(1024));
  EXPECT_EQ(dlg.lblVersion->text(), QStringLiteral("07.04.002"));
  ExpectIdle(dlg, true);
}
}  // namespace
}  // namespace mirvane::test
