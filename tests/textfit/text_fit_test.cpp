// Every window of the program in English, Portuguese, Polish and Spanish:
// each label, frame title, button, option, check box, drop-down entry, list
// entry and timing-diagram row caption has the room its control gives it, no
// label runs into the control beside it, and each window fits a 1366 x 768
// screen -- as each window opens and after a user's steps change its
// captions (Find Next, Connect and Disconnect, a run, a transfer, a device
// command under way).
#include "blocks/ui/HourMeterFrm.h"
#include "blocks/ui/TimingDiagramView.h"
#include "blocks/ui/analog_form.h"
#include "blocks/ui/compare_form.h"
#include "blocks/ui/counter_form.h"
#include "blocks/ui/frmAnalogScaling.h"
#include "blocks/ui/frmTimeswitchBlock.h"
#include "blocks/ui/timer_form.h"
#include "cellmenus/ui/frmAllComments.h"
#include "check/Compiler.h"
#include "comm/LinkProbe.h"
#include "comm/ui/frmCommunicationErrorMsg.h"
#include "comm/ui/ser_setting_form.h"
#include "editor/ui/Form1.h"
#include "editor/ui/FunctionToolbox.h"
#include "editor/ui/frmFind.h"
#include "model/Language.h"
#include "model/ui/frmSelectLanguage.h"
#include "platform/TimingProfile.h"
#include "platform/ui/DesktopHelp.h"
#include "printing/ui/print_pages_form.h"
#include "runmode/ui/I_O_form.h"
#include "runmode/ui/run_parameters.h"
#include "shell/AppContext.h"
#include "shell/ui/ShellLink.h"
#include "shell/ui/SimulatorHost.h"
#include "shell/ui/SoftTextScreenHost.h"
#include "shell/ui/WindowContexts.h"
#include "shell/ui/config_form.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/opening_form.h"
#include "simulator/ui/frmDevSimulation.h"
#include "softtext/ui/dlgSoftMsgEmbeddedData.h"
#include "softtext/ui/VirtualKeyboard.h"
#include "softtext/ui/run_text_form.h"
#include "transfer/ui/frmUpdateFirmware.h"
#include "transfer/ui/transfer_form.h"
#include "utilities/ui/frmClockSettings.h"
#include "utilities/ui/frmDeviceUtilities.h"
#include "utilities/ui/frmDeviceUtilities_Other.h"
#include "utilities/ui/frmPasswordCheck.h"
#include "utilities/ui/frmPasswordSelection.h"
#include "utilities/ui/PasswordPanel.h"
#include "utilities/ui/frmSetRstPasswordConf.h"
#include "transfer/TransferFixture.h"
#include "utilities/UtilityFixture.h"

#include "support/CommandPrinters.h"
#include "support/FakeSimulationLibrary.h"
#include "support/FakeUsbBridgeEnumerator.h"
#include "support/FirmwarePackages.h"
#include "support/ProgramBuilder.h"
#include "support/RealMainWindow.h"
#include "support/Screenshots.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedPrompts.h"
#include "support/TextFit.h"
#include "support/WindowLanguages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

const test::UiLanguage kLanguages[] = {{kLanguageEnglish, "English"},
                                       {kLanguagePortuguese, "Portuguese"},
                                       {kLanguagePolish, "Polish"},
                                       {kLanguageSpanish, "Spanish"}};

// A program using the first timer, counter and hour meter with every input
// of their blocks wired, so their windows show the "used" state, a run shows
// each input "not active" (the second blocks: "unconnected") and the soft
// texts can embed their values.
ProgramData SampleProgram() {
  using namespace mirvane::testing;
  ProgramBuilder b;
  b.line(0).contact(T(1)).contact(C(1)).coil(Q(1));
  b.line(1).contact(I(1)).coil(T(1));
  b.line(2).contact(I(2)).coil(T(1), CoilReset);
  b.line(3).contact(I(3)).coil(C(1));
  b.line(4).contact(I(4)).coil(C(1), CoilReset);
  b.line(5).contact(I(5)).coil(C(1), CoilDirection);
  b.line(6).contact(I(6)).coil(H(1));
  return b.build();
}

// The row captions a timing diagram draws: each inside its row and the view,
// and together taking at most a third of the view's width from the signals.
QStringList DiagramMisfits(const TimingDiagramView& v, const QString& window, const QString& language) {
  QList<test::TextMisfit> out;
  const QFontMetrics fm(v.font());
  for (int row = 0; row < 3; ++row) {
    const QString where = QStringLiteral("imgTimingDiag row %1").arg(row);
    const QString& text = v.rowName(row);
    const QRect room = v.NameRect(row);
    const QRect ink = fm.boundingRect(room, Qt::AlignLeft | Qt::AlignVCenter, text);
    if (text.isEmpty()) out.push_back({where, text, QStringLiteral("no caption")});
    if (!room.contains(ink) || !v.rect().contains(room))
      out.push_back({where, text,
                     QStringLiteral("needs %1 x %2 px, has %3 x %4 inside %5 x %6")
                         .arg(ink.width())
                         .arg(ink.height())
                         .arg(room.width())
                         .arg(room.height())
                         .arg(v.width())
                         .arg(v.height())});
  }
  const int captions = v.NameRect(0).right() + 1;
  if (3 * captions > v.width())
    out.push_back({QStringLiteral("imgTimingDiag"), QString(),
                   QStringLiteral("captions take %1 px of %2").arg(captions).arg(v.width())});
  return test::DescribeMisfits(out, window, language);
}

// Shows windows in one language, measures every text and takes their pictures.
class WindowLooks {
 public:
  virtual ~WindowLooks() = default;

 protected:
  virtual const test::UiLanguage& Language() const = 0;
  int lang() const { return Language().offset; }

  void Look(QWidget& w, const QString& name) {
    if (!w.isVisible()) w.show();
    QApplication::processEvents();
    const QString language = QString::fromLatin1(Language().name);
    misfits << test::DescribeMisfits(test::TextMisfits(w), name, language);
    // Texts drawn rather than carried by a control.
    for (QWidget* c : w.findChildren<QWidget*>(QStringLiteral("imgTimingDiag")))
      if (auto* diagram = dynamic_cast<TimingDiagramView*>(c)) misfits << DiagramMisfits(*diagram, name, language);
    test::Shot(w, QStringLiteral("textfit_%1_%2").arg(name, language));
  }
  void Look(std::unique_ptr<QWidget> w, const QString& name) {
    Look(*w, name);
    w->close();
  }

  // Measures `w` whenever the texts it shows change while a device command
  // runs: called between the command's frames, so no events are run here.
  void LookWhileBusy(QWidget& w, const QString& name) {
    const QString texts = ShownTexts(w);
    if (busyStates_.contains(texts)) return;
    busyStates_.insert(texts);
    const QString state = QStringLiteral("%1_busy%2").arg(name).arg(busyStates_.size());
    const QString language = QString::fromLatin1(Language().name);
    misfits << test::DescribeMisfits(test::TextMisfits(w), state, language);
    test::Shot(w, QStringLiteral("textfit_%1_%2").arg(state, language));
  }

  void ExpectEverythingFits() {
    if (!misfits.isEmpty())
      ADD_FAILURE() << misfits.size() << " texts do not fit:\n" << misfits.join(u'\n').toStdString();
  }

  QStringList misfits;

 private:
  // The captions a window shows: one line per visible label, button and frame.
  static QString ShownTexts(QWidget& w) {
    QStringList out;
    for (QWidget* c : w.findChildren<QWidget*>()) {
      if (!c->isVisibleTo(&w)) continue;
      if (auto* l = qobject_cast<QLabel*>(c)) out << l->text();
      else if (auto* b = qobject_cast<QAbstractButton*>(c)) out << b->text();
      else if (auto* g = qobject_cast<QGroupBox*>(c)) out << g->title();
    }
    return out.join(u'\n');
  }
  QSet<QString> busyStates_;
};

class TextFit : public ::testing::TestWithParam<test::UiLanguage>, protected WindowLooks {
 protected:
  void SetUp() override {
    ctx.settings.LanguageOffset = lang();
    ctx.program = SampleProgram();
    CompileProgram(ctx.program, ctx.Network);
  }
  const test::UiLanguage& Language() const override { return GetParam(); }

  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  ScaleFactors scale;
};

TEST_P(TextFit, BlockParameterDialogs) {
  auto block = [this] { return BlockDialogContextOf(ctx); };
  // While editing, then during a run with the live values shown as the run refreshes them.
  for (const bool run : {false, true}) {
    ctx.RunMode = run;
    auto look = [&](std::unique_ptr<BlockParameterDialog> w, const QString& name) {
      if (run) w->RefreshFromRun();
      Look(std::move(w), name + (run ? QStringLiteral("_run") : QString()));
    };
    ctx.program.TimerTable[0][2] = 0;
    look(std::make_unique<timer_form>(block(), 0), QStringLiteral("timer_form"));
    look(std::make_unique<timer_form>(block(), 1), QStringLiteral("timer_form_unused"));
    // A mode with an on and an off time.
    ctx.program.TimerTable[0][2] = 3;
    look(std::make_unique<timer_form>(block(), 0), QStringLiteral("timer_form_two_presets"));
    look(std::make_unique<counter_form>(block(), 0), QStringLiteral("counter_form"));
    look(std::make_unique<counter_form>(block(), 1), QStringLiteral("counter_form_unused"));
    {
      // F2 set to a fixed reference count brings up its frame.
      compare_form w(block(), 0);
      Look(w, QStringLiteral("compare_form") + (run ? QStringLiteral("_run") : QString()));
      w.ComboF2->setCurrentIndex(0);
      Q_EMIT w.ComboF2->activated(0);
      ASSERT_TRUE(w.ReferenceFrame->isVisible());
      if (run) w.RefreshFromRun();
      Look(w, QStringLiteral("compare_form_reference") + (run ? QStringLiteral("_run") : QString()));
    }
    look(std::make_unique<frmTimeswitchBlock>(block(), 0), QStringLiteral("frmTimeswitchBlock"));
    look(std::make_unique<HourMeterFrm>(block(), 0), QStringLiteral("HourMeterFrm"));
    look(std::make_unique<HourMeterFrm>(block(), 1), QStringLiteral("HourMeterFrm_unused"));
  }
  ctx.RunMode = false;
  // The time switch of the newer models: days ticked one by one.
  ctx.program.DeviceModelIndex = 13;
  Look(std::make_unique<frmTimeswitchBlock>(block(), 0), QStringLiteral("frmTimeswitchBlock_days"));
  // The analog windows on a model with analog inputs and every extension module.
  ctx.program.DeviceModelIndex = 6;
  ctx.program.ExtModuleSelected = {1, 1, 1};
  {
    // F2 the reference value, then a channel.
    analog_form w(block(), 0);
    Look(w, QStringLiteral("analog_form"));
    w.ComboF2->setCurrentIndex(w.ComboF2->currentIndex() == 0 ? 1 : 0);
    Q_EMIT w.ComboF2->activated(w.ComboF2->currentIndex());
    Look(w, QStringLiteral("analog_form_f2"));
  }
  {
    // The scaling of the main unit and of each module.
    frmAnalogScaling w(block());
    for (int tab = 0; tab < w.tabModule->count(); ++tab) {
      w.tabModule->setCurrentIndex(tab);
      Look(w, QStringLiteral("frmAnalogScaling_%1").arg(tab));
    }
  }
  ExpectEverythingFits();
}

TEST_P(TextFit, ProgramAndTextDialogs) {
  Look(std::make_unique<config_form>(ctx), QStringLiteral("config_form"));
  Look(std::make_unique<frmFind>(ctx.program, ctx.editor, ctx.settings, ctx.scale, prompts), QStringLiteral("frmFind"));
  Look(std::make_unique<frmAllComments>(ctx.document, ctx.settings, ctx.scale), QStringLiteral("frmAllComments"));
  Look(std::make_unique<print_pages_form>(lang(), scale), QStringLiteral("print_pages_form"));
  {
    // Embedded data: each kind with its number list, and the data options of
    // a counter, an hour meter and timers of one and of two presets.
    dlgSoftMsgEmbeddedData w(SoftTextContextOf(ctx), prompts);
    Look(w, QStringLiteral("dlgSoftMsgEmbeddedData"));
    for (EmbeddedKind kind : {EmbeddedKind::Counter, EmbeddedKind::HourMeter, EmbeddedKind::Timer}) {
      w.kindOption(kind)->click();
      QComboBox* list = w.list(kind);
      ASSERT_GT(list->count(), 0);
      list->setCurrentIndex(0);
      Q_EMIT list->activated(0);
      Look(w, QStringLiteral("dlgSoftMsgEmbeddedData_%1").arg(int(kind)));
    }
  }
  ctx.program.TimerTable[0][2] = 3;
  {
    dlgSoftMsgEmbeddedData w(SoftTextContextOf(ctx), prompts);
    w.kindOption(EmbeddedKind::Timer)->click();
    w.list(EmbeddedKind::Timer)->setCurrentIndex(0);
    Q_EMIT w.list(EmbeddedKind::Timer)->activated(0);
    Look(w, QStringLiteral("dlgSoftMsgEmbeddedData_two_presets"));
  }
  {
    // The soft text editor, then with its virtual keyboard open.
    run_text_form w(SoftTextContextOf(ctx), prompts, 0);
    Look(w, QStringLiteral("run_text_form"));
    w.keyboardToggle()->click();
    ASSERT_TRUE(w.keyboard()->isVisible());
    Look(w, QStringLiteral("run_text_form_keyboard"));
  }
  Look(std::make_unique<about_form>(lang()), QStringLiteral("about_form"));
  QWidget owner;
  opening_form splash(lang(), &owner, 60000);
  Look(splash, QStringLiteral("opening_form"));
  splash.CloseSplash();
  ExpectEverythingFits();
}

TEST_P(TextFit, FirstStartLanguageQuestion) {
  // Asked before any language is known: the same bilingual texts whatever the setting.
  QTemporaryDir dir;
  frmSelectLanguage ask(ctx.settings, dir.filePath(QStringLiteral("Config.ini")), prompts);
  Look(ask, QStringLiteral("frmSelectLanguage"));
  // On its second entry.
  ask.cmbLanguage->setCurrentIndex(1);
  Look(ask, QStringLiteral("frmSelectLanguage_second"));
  ExpectEverythingFits();
}

// The device windows as the main window opens them, on its link.
TEST_P(TextFit, DeviceWindows) {
  QTemporaryDir dir;
  auto main = test::OpenRealMainWindow(ctx, dir);
  auto shellLink = std::make_unique<ShellLink>(ctx, main.get(), std::make_unique<test::FakeUsbBridgeEnumerator>(),
                                               dir.filePath("Config.ini"));
  ShellLink& shell = *shellLink;
  UtilityLink utility{shell.link(), shell.probe(), shell.commandHooks(), {}};
  ProgramErrorList errors;
  CompiledNetwork network;
  TransferContext transfer{shell.link(), shell.probe(), ctx.program, network, errors, CompileOptions{},
                           DeviceCommandHooks{}, dir.path()};
  TransferDialogContext transferDialog{transfer, {}, nullptr, nullptr, nullptr};
  FirmwareDialogContext firmware{shell.link(), shell.socket(), dir.filePath("fw"), QString(), nullptr, {}};
  ClockDialogMemory clock;

  {
    // A model with the parameter buttons; the serial port list, then Ethernet.
    shell.portSettings().deviceModelIndex = 13;
    ser_setting_form w(shell.portSettings());
    Look(w, QStringLiteral("ser_setting_form"));
    w.optUART->click();
    Look(w, QStringLiteral("ser_setting_form_serial"));
    w.optEthernet->click();
    Look(w, QStringLiteral("ser_setting_form_ethernet"));
  }
  Look(std::make_unique<frmCommunicationErrorMsg>(shell.probe()), QStringLiteral("frmCommunicationErrorMsg"));
  Look(std::make_unique<transfer_form>(transferDialog), QStringLiteral("transfer_form"));
  {
    frmUpdateFirmware w(firmware);
    Look(w, QStringLiteral("frmUpdateFirmware"));
    w.Check1->click();  // its instructions
    Look(w, QStringLiteral("frmUpdateFirmware_help"));
  }
  Look(std::make_unique<frmDeviceUtilities>(utility, 9, lang()), QStringLiteral("frmDeviceUtilities"));
  Look(std::make_unique<frmDeviceUtilities_Other>(utility, 3, lang()), QStringLiteral("frmDeviceUtilities_Other"));
  Look(std::make_unique<frmSetRstPasswordConf>(utility, lang()), QStringLiteral("frmSetRstPasswordConf"));
  {
    // The clock with daylight saving ticked: the rule's lists in use.
    frmClockSettings w(utility, lang(), clock);
    w.CheckDST->setChecked(true);
    Look(w, QStringLiteral("frmClockSettings"));
  }
  Look(std::make_unique<frmPasswordCheck>(lang()), QStringLiteral("frmPasswordCheck"));
  Look(std::make_unique<frmPasswordSelection>(true, lang()), QStringLiteral("frmPasswordSelection_set"));
  Look(std::make_unique<frmPasswordSelection>(false, lang()), QStringLiteral("frmPasswordSelection_reset"));
  shellLink.reset();
  test::CloseRealMainWindow(main);
  ExpectEverythingFits();
}

// The password windows while a password is typed in: the entry boxes of both
// levels, against the emulated device.
class TextFitOnDevice : public test::UtilityFixture,
                        public ::testing::WithParamInterface<test::UiLanguage>,
                        protected WindowLooks {
 protected:
  const test::UiLanguage& Language() const override { return GetParam(); }
};

TEST_P(TextFitOnDevice, PasswordEntry) {
  // The entry's boxes for a device of one password, and for each choice of
  // level on a device of two: their captions differ.
  struct Case {
    int model;
    QByteArray record;
    int level;  // the level chosen, on a device of two
    const char* name;
  };
  const Case cases[] = {
      {3, test::RecordBytes({0x04, 0xD2, 2, 0, 0, 0, 0, 0}), 0, "one_level"},
      {9, test::RecordBytes({0x04, 0xD2, 0x03, 1, 0x05, 0x55, 0x16, 0x2E, 0x0A, 0x99, 0xAA}), 3, "both_levels"},
      {9, test::RecordBytes({0x04, 0xD2, 0x03, 1, 0x05, 0x55, 0x16, 0x2E, 0x0A, 0x99, 0xAA}), 2, "level2"},
  };
  typedPassword = 1234;
  for (const Case& c : cases) {
    emu.device().SetModel(c.model);
    emu.device().config = c.record;
    const QString name = QString::fromLatin1(c.name);
    {
      frmSetRstPasswordConf w(ulink, lang());
      Look(w, QStringLiteral("frmSetRstPasswordConf"));
      w.Panel()->askLevel = [&c](bool) { return c.level; };
      w.Panel()->SetPasswordClicked();
      ASSERT_TRUE(w.Panel()->EntryActive()) << c.name;
      Look(w, QStringLiteral("frmSetRstPasswordConf_entry_") + name);
    }
    {
      frmDeviceUtilities_Other w(ulink, 0, lang());
      Look(w, QStringLiteral("frmDeviceUtilities_Other_display"));
      w.Panel()->askLevel = [&c](bool) { return c.level; };
      w.Panel()->SetPasswordClicked();
      ASSERT_TRUE(w.Panel()->EntryActive()) << c.name;
      Look(w, QStringLiteral("frmDeviceUtilities_Other_entry_") + name);
    }
  }
  ExpectEverythingFits();
}

// The port dialog's Connect button, pressed against the emulated device on
// 127.0.0.1 until the link is up, then once more to take it down.
TEST_P(TextFitOnDevice, PortSettingsConnectAndDisconnect) {
  settings.LanguageOffset = lang();
  settings.CommPort = kCom;
  PortSettingsContext port{link, tcp, 13, nullptr, {}, [] { return std::vector<int>{kCom}; }, {}, {}};
  ser_setting_form w(port);
  w.show();
  for (int i = 0; i < 100 && !w.activated(); ++i) test::RunEventsFor(5);
  ASSERT_TRUE(w.activated());
  w.optEthernet->click();
  const QStringList address = {"127", "0", "0", "1"};
  for (int i = 0; i < 4; ++i) w.txtIPAddress[static_cast<size_t>(i)]->setText(address[i]);
  w.txtPortNumber->setText(QString::number(emu.TcpPort()));
  Look(w, QStringLiteral("ser_setting_form_address"));
  for (int press = 1; press <= 2 && !state.EthernetConnected; ++press) {
    w.cmdConnect->click();
    Look(w, QStringLiteral("ser_setting_form_connect%1").arg(press));
  }
  ASSERT_TRUE(state.EthernetConnected) << prompts.texts().join(u'|').toStdString();
  w.cmdConnect->click();
  ASSERT_FALSE(state.EthernetConnected);
  Look(w, QStringLiteral("ser_setting_form_disconnected"));
  ExpectEverythingFits();
}

// The clock window while it reads the device's clock: Stop shows in the
// place of the other buttons.
TEST_P(TextFitOnDevice, ClockWhileReading) {
  emu.device().deviceText = "06.10.002";
  ClockDialogMemory memory;
  frmClockSettings w(ulink, lang(), memory);
  Look(w, QStringLiteral("frmClockSettings_idle"));
  bool busy = false;
  emu.ReplyHook = [&](const QByteArray&, const QByteArray& reply) {
    if (w.StopButton->isVisible()) {
      busy = true;
      LookWhileBusy(w, QStringLiteral("frmClockSettings"));
    }
    return reply;
  };
  w.cmdReadClock->click();
  emu.ReplyHook = nullptr;
  EXPECT_TRUE(busy);
  ExpectEverythingFits();
}

// The communication error as a failed probe of the device shows it, then
// while Scan Modbus ID looks for the device's address.
TEST_P(TextFitOnDevice, CommunicationErrorAndScan) {
  timing.ReplyTimeoutMs = 100;
  settings.LanguageOffset = lang();
  settings.ModbusId = 5;
  emu.device().slaveId = 17;
  InstallCommErrorDialog(probe);
  bool scanned = false;
  // The dialog runs its own loop: it is driven once it shows.
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [&, poll] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<frmCommunicationErrorMsg*>(top);
      if (!d || !d->isVisible()) continue;
      Look(*d, QStringLiteral("frmCommunicationErrorMsg_probe"));
      emu.ReplyHook = [&, d](const QByteArray&, const QByteArray& reply) {
        scanned = true;
        LookWhileBusy(*d, QStringLiteral("frmCommunicationErrorMsg_scan"));
        return reply;
      };
      d->btScanModbusID->click();
      return;
    }
    QTimer::singleShot(10, *poll);
  };
  QTimer::singleShot(10, *poll);
  EXPECT_TRUE(ProbeDeviceLink(probe));
  emu.ReplyHook = nullptr;
  EXPECT_TRUE(scanned);
  EXPECT_EQ(settings.ModbusId, 17);
  ExpectEverythingFits();
}

// The firmware window with a package chosen (its version and build date
// shown), then through a whole update of a device of the first generation:
// each note and the Stop button as the update shows them.
TEST_P(TextFitOnDevice, FirmwareUpdate) {
  timing.BootReplyTimeoutMs = 300;
  timing.BootEraseGapMs = 20;
  timing.FrameGapMs = 10;  // hundreds of packets; a pty delivers a reply in one piece
  timing.RetryPauseMs = 1;
  settings.LanguageOffset = lang();
  emu.device().slaveId = 9;  // no boot command starts with this byte
  settings.ModbusId = 9;
  emu.device().protocolLevel = 1;
  emu.device().compatModel = 4;
  emu.device().series = 2;
  emu.device().featureFlag = 3;
  emu.device().infoBytes = {0, 0, 0x25, 0, 0};  // generation 1
  QTemporaryDir dir;
  const QString package = dir.filePath(QStringLiteral("fw.qovx"));
  ASSERT_TRUE(test::WriteFileBytes(package, test::MakeGen1Package(test::RandomBytes(kGen1ImageSize, 77))));
  test::ScopedScriptedFileDialogs files;
  FirmwareDialogContext firmware{link, tcp, dir.filePath(QStringLiteral("user")), QString(), nullptr, {}};
  frmUpdateFirmware w(firmware);
  Look(w, QStringLiteral("frmUpdateFirmware_idle"));
  files.QueueFile(package);
  w.BrowseBinFile->click();
  ASSERT_TRUE(w.WriteHexFileButton->isEnabled());
  Look(w, QStringLiteral("frmUpdateFirmware_package"));
  int updating = 0;
  emu.ReplyHook = [&](const QByteArray&, const QByteArray& reply) {
    if (w.Running()) {
      ++updating;
      LookWhileBusy(w, QStringLiteral("frmUpdateFirmware"));
    }
    return reply;
  };
  prompts.QueueAnswer(PromptAnswer::Ok);   // hold the OK key
  prompts.QueueAnswer(PromptAnswer::Yes);  // overwrite
  w.WriteHexFileButton->click();
  emu.ReplyHook = nullptr;
  EXPECT_GT(updating, 0) << prompts.texts().join(u'|').toStdString();
  EXPECT_EQ(emu.device().rebootCount, 1) << prompts.texts().join(u'|').toStdString();
  Look(w, QStringLiteral("frmUpdateFirmware_updated"));
  ExpectEverythingFits();
}

// The transfer window while it writes the program into the emulated device
// and reads it back: Stop and each status text in turn.
class TextFitTransfer : public test::TransferFixture,
                        public ::testing::WithParamInterface<test::UiLanguage>,
                        protected WindowLooks {
 protected:
  const test::UiLanguage& Language() const override { return GetParam(); }
  TransferDialogContext dialogCtx{ctx, [this] { return rig.ctx(); }, &rig.document, nullptr, nullptr};
};

TEST_P(TextFitTransfer, WhileWritingAndReading) {
  settings.LanguageOffset = lang();
  rig.program = test::FullProgram();
  transfer_form w(dialogCtx);
  Look(w, QStringLiteral("transfer_form"));
  emu.ReplyHook = [&](const QByteArray&, const QByteArray& reply) {
    LookWhileBusy(w, QStringLiteral("transfer_form"));
    return reply;
  };
  box.QueueAnswer(PromptAnswer::Yes);  // the device leaves Run mode
  w.pc_to_leg->click();
  ASSERT_FALSE(ItemRequests(kFnWriteItem, kItemSfb).empty()) << box.texts().join(u'|').toStdString();
  Look(w, QStringLiteral("transfer_form_written"));
  box.QueueAnswer(PromptAnswer::Yes);
  w.leg_to_pc->click();
  emu.ReplyHook = nullptr;
  ASSERT_FALSE(ItemRequests(kFnReadItem, kItemSfb).empty()) << box.texts().join(u'|').toStdString();
  Look(w, QStringLiteral("transfer_form_read"));
  ExpectEverythingFits();
}

TEST_P(TextFit, MainWindowItsChildWindowsAndRunWindows) {
  QTemporaryDir dir;
  TimingProfile timing;
  timing.RunPassMs = 0;
  timing.RunRepaintMs = 0;
  timing.SimLibraryWaitMs = 0;
  SetTiming(&timing);
  auto w = test::OpenRealMainWindow(ctx, dir);
  // The sample program in place of the start-up one: Find and the run use it.
  ctx.document.Replace([](ProgramData& p) { p = SampleProgram(); });
  testing::FakeSimulationLibraries libs;
  SimulatorHost* sim = InstallDeviceSimulator(*w, ctx, &libs);
  sim->showMaximized = false;
  QApplication::processEvents();
  // The menu bar, the ladder window, the error list and the toolbox on the inputs.
  Look(*w, QStringLiteral("frmMain"));

  // The toolbox on every class.
  FunctionToolbox* box = w->toolboxWindow();
  ASSERT_TRUE(box);
  for (int i = 1; !box->ButtonKey(i).isEmpty(); ++i) {
    const QString key = box->ButtonKey(i);
    if (key == QLatin1String("Hide") || key == QLatin1String("Show")) continue;
    box->toolBarIOFunction_ButtonClick(key);
    Look(*box, QStringLiteral("toolbox_") + QString(key).remove(u' '));
  }

  // Print-footer mode over the ladder window.
  w->action(CommandId::mnuEditPrintFooter)->trigger();
  QApplication::processEvents();
  Look(*w->ladderWindow(), QStringLiteral("Form1_print_footer"));
  w->action(CommandId::mnuEditPrintFooter)->trigger();
  QApplication::processEvents();

  // Find Q1: after the first hit its button reads Find Next.
  w->action(CommandId::mnuEditFind)->trigger();
  QApplication::processEvents();
  QPointer<frmFind> find = w->findChild<frmFind*>();
  ASSERT_TRUE(find);
  Look(*find, QStringLiteral("frmFind_main"));
  find->categoryList()->setCurrentText(QStringLiteral("Q"));
  find->numberBox()->setText(QStringLiteral("1"));
  find->findButton()->click();
  ASSERT_EQ(find->findButton()->text(), ResText(kFindStrFindNext, lang()));
  Look(*find, QStringLiteral("frmFind_next"));
  find->closeButton()->click();
  QApplication::processEvents();

  // A run with the PC of a small program the check passes: every window the
  // run shows, in the run.
  {
    ctx.document.Replace([](ProgramData& p) {
      using namespace mirvane::testing;
      p = ProgramBuilder().line(0).contact(I(1)).coil(Q(1)).line(1).contact(I(2)).coil(M(1)).build();
    });
    QApplication::processEvents();
    ASSERT_FALSE(ctx.ProgramErrors.HasErrorRows());
    bool ran = false;
    QTimer::singleShot(0, w.get(), [&] {
      ran = true;
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top == w.get() || qobject_cast<QMenu*>(top)) continue;
        Look(*top, QStringLiteral("run_") + top->objectName());
      }
      Look(*w, QStringLiteral("frmMain_run"));
      w->action(CommandId::mnuSimulationEnd)->trigger();
    });
    w->action(CommandId::mnuSimulateWithPC)->trigger();
    ASSERT_TRUE(ran);
    ASSERT_FALSE(ctx.RunMode);
    QApplication::processEvents();
  }

  w->action(CommandId::mnuViewParameters)->trigger();
  QApplication::processEvents();
  run_parameters* parameters = OpenParametersWindow(w.get());
  ASSERT_TRUE(parameters);
  for (int tab = 0; tab < parameters->tabs()->count(); ++tab) {
    parameters->tabs()->setCurrentIndex(tab);
    Look(*parameters, QStringLiteral("run_parameters_%1").arg(tab));
  }
  // All six tabs in view at once, none behind the scroll buttons.
  const QTabBar* tabs = parameters->tabs()->tabBar();
  EXPECT_LE(tabs->sizeHint().width(), tabs->width());
  parameters->close();
  QApplication::processEvents();

  std::array<int16_t, 8> analog{};
  bool monitorActive = false, deviceLinkOpen = false;
  {
    I_O_form panel(analog, monitorActive, deviceLinkOpen, lang(), nullptr);
    panel.SetModel(true, {1, 1, 1});
    Look(panel, QStringLiteral("I_O_form"));
  }

  w->RunCommand(CommandId::mnuOptionDevSim);
  QApplication::processEvents();
  ASSERT_TRUE(sim->window());
  Look(*sim->window(), QStringLiteral("frmDevSimulation"));
  sim->window()->close();
  QApplication::processEvents();

  SoftTextScreenHost* screen = DeviceScreenOf(*w);
  ASSERT_TRUE(screen);
  screen->LoadHidden();
  screen->SetUpForPc();
  ASSERT_TRUE(screen->window());
  Look(*screen->window(), QStringLiteral("device_screen"));
  screen->Unload();
  QApplication::processEvents();

  test::CloseRealMainWindow(w);
  SetTiming(nullptr);

  // The help window of our own, when the desktop has no browser for the pages.
  HelpBrowserWindow help;
  Look(help, QStringLiteral("HelpWindow"));
  ExpectEverythingFits();
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Languages, TextFitOnDevice, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Languages, TextFitTransfer, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirvane
