// The device link over TCP as a user meets it in the real main window:
// Options > Comm Port with Ethernet, Connect and OK, or Ethernet stored in the
// settings file from an earlier run, then Transfer > Program down, up and down
// again against the emulated device on 127.0.0.1.
#include "comm/LinkFixture.h"
#include "comm/TransactionEngine.h"
#include "check/ProgramCheckScheduler.h"
#include "support/CommandPrinters.h"
#include "support/DeviceWindowFixture.h"
#include "support/EditMenuItems.h"
#include "editor/ui/Form1.h"
#include "editor/ui/LadderCell.h"
#include "comm/ui/ser_setting_form.h"
#include "model/Config.h"
#include "model/Language.h"
#include "model/ui/ApplyLanguage.h"
#include "platform/Paths.h"
#include "shell/AppContext.h"
#include "shell/ui/ShellLink.h"
#include "shell/ui/frmMain.h"
#include "support/ProgramBuilder.h"
#include "support/RealMainWindow.h"
#include "support/Screenshots.h"
#include "support/WindowLanguages.h"
#include "support/WindowPolling.h"
#include "transfer/ProgramImage.h"
#include "transfer/ui/transfer_form.h"
#include "utilities/ui/DeviceUtilitiesBase.h"
#include "utilities/ui/frmClockSettings.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace mirvane::test {
namespace {

using namespace mirvane::testing;

QString LeaveRunQuestion() { return ResText(4279, 0) + QStringLiteral("\r\n") + ResText(4282, 0); }
QString BackToRunQuestion() { return ResText(4300, 0) + QStringLiteral("\r\n\r\n\r\n") + ResText(345, 0); }
const QString kReadDone = QStringLiteral("The program has been read successfully.");

class EthernetWindowTest : public ::testing::Test, public DeviceWindowFixture {
 protected:
  void SetUp() override {
    SetTiming(&timing);
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(emu.Start());
    // The dialog's default ID, which the device answers too.
    emu.device().slaveId = 254;
  }
  void TearDown() override {
    pollOwner.reset();
    if (w) CloseRealMainWindow(w);
    SetTiming(nullptr);
  }

  // The program starting: the settings file, then the main window in the
  // language the file names.
  void Start() {
    SetAppDataFolderOverride(dir.filePath("appdata"));
    LoadConfig(ctx.settings, SettingsFilePath(), prompts);
    w = OpenRealMainWindow(ctx, dir, true);
    ApplyLanguage(w.get(), ctx.settings.LanguageOffset);
    link = MainShellLink(w.get());
    ASSERT_NE(link, nullptr);
    link->portSettings().candidatePorts = [] { return std::vector<int>{}; };  // no COM port on this machine
    QApplication::processEvents();
  }
  // Ethernet, IP address and port stored by an earlier run (in `language`).
  void StoreEthernet(quint16 port, int language = kLanguageEnglish) {
    SetAppDataFolderOverride(dir.filePath("appdata"));
    Settings s;
    LoadConfig(s, SettingsFilePath(), prompts);
    s.LanguageOffset = language;
    s.CommPort = 1000;
    s.IpAddress = QStringLiteral("127.0.0.1");
    s.EthernetPort = port;
    ASSERT_TRUE(SaveConfig(s, SettingsFilePath(), prompts));
    prompts.clear();
  }
  // The language chosen in an earlier run.
  void StoreLanguage(int offset) {
    SetAppDataFolderOverride(dir.filePath("appdata"));
    Settings s;
    LoadConfig(s, SettingsFilePath(), prompts);
    s.LanguageOffset = offset;
    s.LanguageDlg = 1;
    ASSERT_TRUE(SaveConfig(s, SettingsFilePath(), prompts));
    prompts.clear();
  }

  // The boxes shown so far, for a failure message.
  std::string Shown() const {
    QStringList out;
    for (const ShownPrompt& p : prompts.shown())
      out << QStringLiteral("[%1] %2").arg(static_cast<int>(p.icon)).arg(p.text);
    return out.join(QStringLiteral("\n")).toStdString();
  }


  // Options > Comm Port: `act` on the dialog once it is up; the dialog must
  // have closed by the end.
  void CommPortDialog(std::function<void(ser_setting_form*)> act) {
    bool seen = false;
    OnWindow<ser_setting_form>([&](ser_setting_form* d) {
      if (!d->activated()) return;
      seen = true;
      act(d);
      if (d->isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        d->done(QDialog::Rejected);
      }
    });
    w->action(CommandId::mnuOptionCommPort)->trigger();
    EXPECT_TRUE(seen);
  }
  static void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    QTest::keyClicks(box, text);
  }

  void LoadProgram(const ProgramBuilder& b) {
    ctx.document.Replace([&](ProgramData& p) {
      p = b.build();
      p.DeviceModelIndex = 9;
      p.ProgramModified = false;
    });
    w->checker().RunNow();
    QApplication::processEvents();
  }
  ProgramImage Image(const ProgramData& p) const {
    ProgramImage image{};
    EXPECT_TRUE(PackImageTables(p, image, ctx.settings.EndianBig).ok);
    return image;
  }
  void ExpectDeviceHolds(const ProgramImage& image) {
    EXPECT_EQ(emu.device().ladder, QByteArray(reinterpret_cast<const char*>(image.data()), kDeviceLadderBytes));
    EXPECT_EQ(emu.device().sfb,
              QByteArray(reinterpret_cast<const char*>(image.data()) + kDeviceLadderBytes, kDeviceSfbBytes));
  }
  int BlockWrites(int item) const {
    int n = 0;
    for (const auto& f : emu.Requests())
      n += f.bytes.size() > 3 && static_cast<uint8_t>(f.bytes[1]) == kFnWriteItem &&
           static_cast<uint8_t>(f.bytes[3]) == item;
    return n;
  }

  // Transfer > Program: download, upload, a changed program down again, Exit.
  // Each step's status line, the device's image and the frames' channel are checked.
  void DownUpDown() {
    const ProgramBuilder first = ProgramBuilder().line(0).contact(I(1)).coil(Q(1));
    const ProgramBuilder second = ProgramBuilder().line(0).contact(I(2)).contactNC(I(3)).coil(Q(2));
    LoadProgram(first);
    const ProgramData original = ctx.program;
    bool seen = false;
    OnWindow<transfer_form>([&](transfer_form* d) {
      seen = true;
      prompts.QueueAnswer(PromptAnswer::Yes);  // the device may leave Run mode
      prompts.QueueAnswer(PromptAnswer::Yes);  // ... and goes back to Run
      d->pc_to_leg->click();
      EXPECT_EQ(d->Label1->text(), ResText(4298, 0));
      EXPECT_EQ(BlockWrites(kItemLadder), 15);
      ExpectDeviceHolds(Image(original));

      ctx.program = ProgramBuilder().line(5).contact(I(4)).coil(Q(4)).build();  // the editor holds another program
      ctx.program.ProgramModified = false;
      prompts.QueueAnswer(PromptAnswer::Yes);  // the device may leave Run mode
      d->leg_to_pc->click();
      EXPECT_EQ(d->Label1->text(), ResText(4306, 0));
      EXPECT_EQ(ctx.program.LadderGrid, original.LadderGrid);
      EXPECT_EQ(ctx.program.DeviceModelIndex, 9);

      LoadProgram(second);
      prompts.QueueAnswer(PromptAnswer::Yes);
      prompts.QueueAnswer(PromptAnswer::Yes);
      d->pc_to_leg->click();
      EXPECT_EQ(d->Label1->text(), ResText(4298, 0));
      EXPECT_EQ(BlockWrites(kItemLadder), 30);
      ExpectDeviceHolds(Image(ctx.program));
      d->Command2->click();
    });
    w->action(CommandId::mnuTransferProg)->trigger();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(emu.device().running);
    for (const auto& f : emu.Requests()) EXPECT_EQ(f.channel, EmulatorChannel::Tcp);
    EXPECT_TRUE(link->socket().IsOpen());
    EXPECT_TRUE(ctx.Link.EthernetLink);
    EXPECT_TRUE(ctx.Link.EthernetConnected);
  }

  // The boxes of DownUpDown, in order.
  static QStringList DownUpDownPrompts() {
    return {LeaveRunQuestion(), BackToRunQuestion(), LeaveRunQuestion(), kReadDone, LeaveRunQuestion(),
            BackToRunQuestion()};
  }

};

// Ethernet chosen, the address typed, Connect, OK with the ID the dialog
// shows (254): the connection carries a download, an upload and a second
// download, and stays up.
TEST_F(EthernetWindowTest, ConnectInTheDialogThenDownloadUploadDownload) {
  Start();
  CommPortDialog([&](ser_setting_form* d) {
    EXPECT_EQ(d->txtModbusID->text(), QStringLiteral("254"));
    d->optEthernet->click();
    Type(d->txtIPAddress[0], QStringLiteral("127"));
    Type(d->txtIPAddress[1], QStringLiteral("0"));
    Type(d->txtIPAddress[2], QStringLiteral("0"));
    Type(d->txtIPAddress[3], QStringLiteral("1"));
    Type(d->txtPortNumber, QString::number(emu.TcpPort()));
    d->cmdConnect->click();
    EXPECT_EQ(d->cmdConnect->text(), QStringLiteral("Disconnect"));
    EXPECT_FALSE(d->CancelButton->isEnabled());
    d->Command1->click();
  });
  // Opening on the serial choice: this machine has no serial port.
  EXPECT_EQ(prompts.texts(), QStringList{ResText(4223, 0)}) << Shown();
  prompts.clear();
  EXPECT_EQ(ctx.settings.CommPort, 1000);
  EXPECT_EQ(ctx.settings.ModbusId, 254);
  EXPECT_EQ(ctx.settings.IpAddress, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(ctx.settings.EthernetPort, emu.TcpPort());
  EXPECT_TRUE(emu.Requests().empty());

  DownUpDown();
  EXPECT_EQ(prompts.texts(), DownUpDownPrompts()) << Shown();
}

// Ethernet stored by an earlier run and no Connect in this one: the first
// device operation connects with the saved address, with or without OK in
// the dialog before it, and no box names a COM port.
TEST_F(EthernetWindowTest, StoredEthernetConnectsOnTheFirstTransfer) {
  StoreEthernet(emu.TcpPort());
  Start();
  EXPECT_FALSE(link->socket().IsOpen());
  DownUpDown();
  EXPECT_EQ(prompts.texts(), DownUpDownPrompts()) << Shown();
  // The next opening of the dialog shows the connection.
  CommPortDialog([&](ser_setting_form* d) {
    EXPECT_EQ(d->cmdConnect->text(), QStringLiteral("Disconnect"));
    d->Command1->click();
  });
}

// A program read from the device ends with its first contact selected,
// focused and clicked: the Edit menu offers that contact's items, not those
// of the coil selected before the transfer.
TEST_F(EthernetWindowTest, AProgramReadFromTheDeviceOffersItsFirstContactsItems) {
  StoreEthernet(emu.TcpPort());
  Start();
  LoadProgram(ProgramBuilder().line(0).contact(I(1)).coil(Q(1)));
  auto* form = w->findChild<Form1*>();
  ASSERT_TRUE(form);
  QTest::mouseClick(form->cell(kKindCoil, 0), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(ctx.editor.CoilCellSelected, 1);
  bool seen = false;
  OnWindow<transfer_form>([&](transfer_form* d) {
    seen = true;
    prompts.QueueAnswer(PromptAnswer::Yes);  // the device may leave Run mode
    prompts.QueueAnswer(PromptAnswer::Yes);  // ... and goes back to Run
    d->pc_to_leg->click();
    prompts.QueueAnswer(PromptAnswer::Yes);
    d->leg_to_pc->click();
    EXPECT_EQ(d->Label1->text(), ResText(4306, 0));
    d->Command2->click();
  });
  w->action(CommandId::mnuTransferProg)->trigger();
  ASSERT_TRUE(seen);
  QApplication::setActiveWindow(w.get());  // the dialog has closed
  QApplication::processEvents();
  LadderCell* first = form->cell(kKindContact, 0);
  EXPECT_EQ(ctx.editor.SelectedCell, 0);
  EXPECT_EQ(QApplication::focusWidget(), first);
  const std::string offered = EditMenuItems(*w);
  QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(offered, EditMenuItems(*w));
}

TEST_F(EthernetWindowTest, StoredEthernetConnectsOnTheFirstTransferAfterOkInTheDialog) {
  StoreEthernet(emu.TcpPort());
  Start();
  CommPortDialog([&](ser_setting_form* d) {
    EXPECT_TRUE(d->optEthernet->isChecked());
    EXPECT_EQ(d->txtIPAddress[0]->text(), QStringLiteral("127"));
    EXPECT_EQ(d->txtPortNumber->text(), QString::number(emu.TcpPort()));
    EXPECT_EQ(d->cmdConnect->text(), QStringLiteral("Connect"));
    d->Command1->click();
  });
  EXPECT_FALSE(link->socket().IsOpen());
  EXPECT_TRUE(emu.Requests().empty());
  DownUpDown();
  EXPECT_EQ(prompts.texts(), DownUpDownPrompts()) << Shown();
}

// Nothing listens at the address: the connection attempt says why in the
// socket's words, once per operation, and nothing names a COM port; the
// Connect button says the same.
TEST_F(EthernetWindowTest, AFailedConnectionShowsTheSocketsText) {
  const quint16 closedPort = ClosedLocalPort();
  ASSERT_NE(closedPort, 0);
  const QString refused = QStringLiteral("Invalid Port Number. Please enter a valid Port Number.");
  StoreEthernet(closedPort);
  Start();
  LoadProgram(ProgramBuilder().line(0).contact(I(1)).coil(Q(1)));
  OnWindow<transfer_form>([&](transfer_form* d) {
    prompts.QueueAnswer(PromptAnswer::Yes);  // the device may leave Run mode
    d->pc_to_leg->click();
    d->leg_to_pc->click();
    d->Command2->click();
  });
  w->action(CommandId::mnuTransferProg)->trigger();
  EXPECT_EQ(prompts.texts(), (QStringList{LeaveRunQuestion(), refused, refused})) << Shown();
  EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Critical);

  prompts.clear();
  CommPortDialog([&](ser_setting_form* d) {
    d->cmdConnect->click();
    EXPECT_EQ(d->cmdConnect->text(), QStringLiteral("Connect"));
    d->CancelButton->click();
  });
  EXPECT_EQ(prompts.texts(), QStringList{refused}) << Shown();
  EXPECT_FALSE(link->socket().IsOpen());
  EXPECT_FALSE(ctx.Link.EthernetConnected);
  EXPECT_TRUE(emu.Requests().empty());
}

// The other device operations behind the menus take the same way: the
// stored Ethernet choice, nothing listening, one box in the socket's words
// after the questions each asks first, and no frame anywhere.
TEST_F(EthernetWindowTest, EveryDeviceOperationConnectsFirst) {
  const quint16 closedPort = ClosedLocalPort();
  ASSERT_NE(closedPort, 0);
  const QString refused = QStringLiteral("Invalid Port Number. Please enter a valid Port Number.");
  StoreEthernet(closedPort);
  Start();
  LoadProgram(ProgramBuilder().line(0).contact(I(1)).coil(Q(1)));
  struct Case {
    const char* name;
    std::function<void()> run;
    QStringList texts;
  };
  const Case cases[] = {
      {"Transfer > Device Clock, Read",
       [&] {
         OnWindow<frmClockSettings>([](frmClockSettings* d) {
           d->cmdReadClock->click();
           d->cmdClose->click();
         });
         w->action(CommandId::mnuTransferDeviceClock)->trigger();
       },
       {refused}},
      {"Device Utilities, Stop",
       [&] {
         OnWindow<DeviceUtilitiesBase>([](DeviceUtilitiesBase* d) {
           d->btnDeviceStop()->click();
           d->Command3()->click();
         });
         w->action(CommandId::mnuConfigDeviceUtilities)->trigger();
       },
       {refused}},
      {"Simulation > With Device",
       [&] {
         prompts.QueueAnswer(PromptAnswer::Yes);  // the device may leave Run mode
         w->action(CommandId::mnuSimulateWithPLC)->trigger();
       },
       {LeaveRunQuestion(), refused}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.clear();
    c.run();
    EXPECT_EQ(prompts.texts(), c.texts) << Shown();
    EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Critical);
    EXPECT_FALSE(link->socket().IsOpen());
    EXPECT_FALSE(ctx.RunMode);
  }
  EXPECT_TRUE(emu.Requests().empty());
}

// Connect and Disconnect in every language: one click connects, the next
// disconnects, and the caption always says what the next click does, in the
// language of the window -- at opening, after each click and after the device
// drops off the network.
struct ConnectCaptions {
  UiLanguage language;
  const char* connect;
  const char* disconnect;
};
void PrintTo(const ConnectCaptions& c, std::ostream* os) { *os << c.language.name; }

const ConnectCaptions kConnectCaptions[] = {
    {{kLanguageEnglish, "English"}, "Connect", "Disconnect"},
    {{kLanguagePortuguese, "Portuguese"}, "Conectar", "Desconectar"},
    {{kLanguagePolish, "Polish"}, "Połącz", "Rozłącz"},
    {{kLanguageSpanish, "Spanish"}, "Conectar", "Desconectar"},
};

class ConnectButtonLanguages : public EthernetWindowTest, public ::testing::WithParamInterface<ConnectCaptions> {};

TEST_P(ConnectButtonLanguages, OneClickConnectsTheNextDisconnects) {
  const int lang = GetParam().language.offset;
  const std::string connectText = GetParam().connect;
  const std::string disconnectText = GetParam().disconnect;
  auto caption = [](ser_setting_form* d) { return d->cmdConnect->text().toStdString(); };
  const QString lost = EthernetClosedText();
  const QString shot = QStringLiteral("ser_setting_form-%1_") + QString::fromLatin1(GetParam().language.name);
  auto connected = [&] { return ctx.Link.EthernetLink && ctx.Link.EthernetConnected && link->socket().IsOpen(); };
  auto disconnected = [&] { return !ctx.Link.EthernetConnected && !link->socket().IsOpen(); };
  StoreLanguage(lang);
  Start();
  ASSERT_EQ(ctx.settings.LanguageOffset, lang);

  // The first opening: Ethernet, the emulator's address, one click.
  CommPortDialog([&](ser_setting_form* d) {
    EXPECT_EQ(caption(d), connectText);
    d->optEthernet->click();
    Type(d->txtIPAddress[0], QStringLiteral("127"));
    Type(d->txtIPAddress[1], QStringLiteral("0"));
    Type(d->txtIPAddress[2], QStringLiteral("0"));
    Type(d->txtIPAddress[3], QStringLiteral("1"));
    Type(d->txtPortNumber, QString::number(emu.TcpPort()));
    d->cmdConnect->click();
    EXPECT_TRUE(connected());
    EXPECT_EQ(caption(d), disconnectText);
    EXPECT_FALSE(d->CancelButton->isEnabled());
    EXPECT_FALSE(d->txtIPAddress[0]->isEnabled());
    EXPECT_EQ(CutOffCaptions(*d).join(u'\n').toStdString(), "");  // the longer caption fits too
    Shot(*d, shot.arg(QStringLiteral("connected")));
    d->Command1->click();
  });
  // Opening on the serial choice: this machine has no serial port.
  EXPECT_EQ(prompts.texts(), QStringList{ResText(4223, lang)}) << Shown();
  prompts.clear();
  EXPECT_TRUE(connected());

  // The next opening shows the connection; one click ends it, one more makes
  // it again, and the device going away gives Connect back.
  CommPortDialog([&](ser_setting_form* d) {
    EXPECT_EQ(caption(d), disconnectText);
    EXPECT_FALSE(d->CancelButton->isEnabled());
    d->cmdConnect->click();
    EXPECT_TRUE(disconnected());
    EXPECT_FALSE(ctx.Link.EthernetLink);
    EXPECT_EQ(caption(d), connectText);
    EXPECT_TRUE(d->CancelButton->isEnabled());
    EXPECT_TRUE(d->txtIPAddress[0]->isEnabled());
    Shot(*d, shot.arg(QStringLiteral("disconnected")));

    d->cmdConnect->click();
    EXPECT_TRUE(connected());
    EXPECT_EQ(caption(d), disconnectText);

    emu.StopTcp();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ctx.Link.EthernetConnected; }, 3000));
    EXPECT_TRUE(disconnected());
    EXPECT_EQ(caption(d), connectText);
    EXPECT_TRUE(d->cmdConnect->isEnabled());
    EXPECT_TRUE(d->CancelButton->isEnabled());
    EXPECT_TRUE(d->Command1->isEnabled());
    EXPECT_TRUE(d->txtIPAddress[0]->isEnabled());
    Shot(*d, shot.arg(QStringLiteral("lost")));
    d->CancelButton->click();
  });
  EXPECT_EQ(prompts.texts(), QStringList{lost}) << Shown();
  EXPECT_TRUE(emu.Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, ConnectButtonLanguages, ::testing::ValuesIn(kConnectCaptions),
                         [](const auto& info) { return std::string(info.param.language.name); });

// The device closes the connection, in the user's language: while the
// program is idle one box says so (and no more follow), the next operation
// connects again; the user's own Disconnect shows nothing; a request in
// flight when the device closes fails with the same cause, once.
class DeviceClosesTheConnection : public EthernetWindowTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    EthernetWindowTest::SetUp();
    emu.device().deviceText = "06.10.002";  // a device whose clock this program reads
  }
  // Transfer > Device Clock, Read, Close: a device operation, which connects first.
  void ReadClock() {
    bool seen = false;
    OnWindow<frmClockSettings>([&](frmClockSettings* d) {
      seen = true;
      d->cmdReadClock->click();
      d->cmdClose->click();
    });
    w->action(CommandId::mnuTransferDeviceClock)->trigger();
    EXPECT_TRUE(seen);
  }
  // The clock was read: its one box, which the next step does not need.
  void ReadClockDone() {
    ReadClock();
    ASSERT_EQ(prompts.shown().size(), 1u) << Shown();
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Information) << Shown();
    prompts.clear();
  }
};

TEST_P(DeviceClosesTheConnection, OneBoxNamesTheCause) {
  const int language = GetParam();
  const std::map<int, QString> shown = {
      {kLanguageEnglish, QStringLiteral("The device closed the Ethernet connection.\r\n"
                                        "Check that the device is on and its cable is connected, then try again.")},
      {kLanguagePolish, QStringLiteral("Urządzenie zamknęło połączenie Ethernet.\r\nSprawdź, czy urządzenie jest "
                                       "włączone, a kabel podłączony, i spróbuj ponownie.")},
  };
  const ShownPrompt closedIdle{EthernetClosedText(), PromptIcon::Critical, PromptButtons::Ok, kProductTitle};
  StoreEthernet(emu.TcpPort(), language);
  Start();
  ASSERT_EQ(ctx.settings.LanguageOffset, language);
  ReadClockDone();
  ASSERT_TRUE(link->socket().IsOpen());

  // Idle: the device hangs up.
  emu.HangUp();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts.shown().empty(); }, 3000));
  RunEventsFor(300);
  EXPECT_EQ(prompts.shown(), std::vector<ShownPrompt>{closedIdle}) << Shown();
  EXPECT_EQ(MessageText(prompts.shown().at(0).text, language), shown.at(language));
  EXPECT_FALSE(ctx.Link.EthernetConnected);
  EXPECT_FALSE(link->socket().IsOpen());

  // The next operation connects again; the user then disconnects on purpose.
  prompts.clear();
  ReadClockDone();
  EXPECT_TRUE(link->socket().IsOpen());
  CommPortDialog([&](ser_setting_form* d) {
    EXPECT_TRUE(ctx.Link.EthernetConnected);
    d->cmdConnect->click();  // Disconnect
    d->Command1->click();
  });
  RunEventsFor(300);
  EXPECT_FALSE(link->socket().IsOpen());
  EXPECT_TRUE(prompts.shown().empty()) << Shown();

  // In flight: the device reads the request and hangs up instead of answering.
  ReadClockDone();
  ASSERT_TRUE(link->socket().IsOpen());
  emu.ClearLog();
  emu.InjectFault(EmulatorFault::HangUp);
  ReadClock();  // connected already: the read's first request is the one in flight
  RunEventsFor(300);
  ASSERT_EQ(prompts.shown().size(), 1u) << Shown();
  EXPECT_EQ(prompts.shown()[0].text, EthernetClosedText());
  EXPECT_EQ(MessageText(prompts.shown()[0].text, language), shown.at(language));
  EXPECT_EQ(emu.Requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Languages, DeviceClosesTheConnection, ::testing::Values(kLanguageEnglish, kLanguagePolish));

}  // namespace
}  // namespace mirvane::test
