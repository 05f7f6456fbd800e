// The fixed-size windows: the user cannot resize them, and a window manager
// is asked for no minimise or maximise button on any of them.
#include "blocks/ui/HourMeterFrm.h"
#include "blocks/ui/analog_form.h"
#include "blocks/ui/compare_form.h"
#include "blocks/ui/counter_form.h"
#include "blocks/ui/frmAnalogScaling.h"
#include "blocks/ui/frmTimeswitchBlock.h"
#include "blocks/ui/timer_form.h"
#include "cellmenus/ui/frmAllComments.h"
#include "comm/ui/frmCommunicationErrorMsg.h"
#include "comm/ui/ser_setting_form.h"
#include "editor/ui/frmFind.h"
#include "model/ui/frmSelectLanguage.h"
#include "printing/ui/print_pages_form.h"
#include "runmode/ui/I_O_form.h"
#include "shell/ui/RunModeHost.h"
#include "runmode/ui/run_parameters.h"
#include "shell/AppContext.h"
#include "shell/ui/ShellLink.h"
#include "shell/ui/WindowContexts.h"
#include "shell/ui/config_form.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/opening_form.h"
#include "softtext/ui/dlgSoftMsgEmbeddedData.h"
#include "softtext/ui/run_text_form.h"
#include "support/CommandPrinters.h"
#include "transfer/ui/frmUpdateFirmware.h"
#include "transfer/ui/transfer_form.h"
#include "utilities/ui/frmClockSettings.h"
#include "utilities/ui/frmDeviceUtilities.h"
#include "utilities/ui/frmDeviceUtilities_Other.h"
#include "utilities/ui/frmPasswordCheck.h"
#include "utilities/ui/frmPasswordSelection.h"
#include "utilities/ui/frmSetRstPasswordConf.h"

#include "support/FakeUsbBridgeEnumerator.h"
#include "support/RealMainWindow.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QWindow>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

// Tested with & against a flag word, so one button is enough to count: the two hints are 0x4000
// and 0x8000, and a dialog (0x3) that asks only for minimise gives 0x4003 & 0xC000 = 0x4000, which
// is nonzero.
constexpr Qt::WindowFlags kMinMax = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;

// Gives the test a real main window and a ShellLink over it, because many of the dialogs are built
// from the live contexts these two provide. Faults() does the measuring and the test only collects
// its answers.
class FixedWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    main = test::OpenRealMainWindow(ctx, dir);
    // Comes after the main window because it is handed that window's raw pointer. The fake
    // enumerator is moved in, so ShellLink owns it, and the settings path lies in the temporary
    // folder.
    shell = std::make_unique<ShellLink>(ctx, main.get(), std::make_unique<test::FakeUsbBridgeEnumerator>(),
                                        dir.filePath("Config.ini"));
  }
  void TearDown() override {
    // Goes before the main window, whose raw pointer it was given.
    shell.reset();
    test::CloseRealMainWindow(main);
  }

  // What is wrong with one window: resizable, or asking for either button
  // (in its own flags or those its platform window was given).
  QString Faults(QWidget& w) {
    // The window has to be shown before it is measured: windowHandle() stays null until the
    // platform window is created, and the event pass lets pending show and layout work finish
    // before the sizes are read.
    w.show();
    QApplication::processEvents();
    QStringList out;
    // A fixed size means equal minimum and maximum in both directions, so a window fixed only in
    // width still fails. A plain widget with no limits set would be reported as "resizable (0x0 ..
    // 16777215x16777215)".
    if (w.minimumSize() != w.maximumSize())
      out << QStringLiteral("resizable (%1x%2 .. %3x%4)")
                 .arg(w.minimumWidth())
                 .arg(w.minimumHeight())
                 .arg(w.maximumWidth())
                 .arg(w.maximumHeight());
    // Prints the whole flag word in hex, window type bits included, not just the offending button
    // bits.
    if (w.windowFlags() & kMinMax) out << QStringLiteral("flags 0x%1").arg(int(w.windowFlags()), 0, 16);
    // The platform window holds its own copy of the flags, so it is checked apart from the
    // widget's. The null test skips a widget that has no native window.
    if (w.windowHandle() && (w.windowHandle()->flags() & kMinMax))
      out << QStringLiteral("window flags 0x%1").arg(int(w.windowHandle()->flags()), 0, 16);
    w.close();
    QApplication::processEvents();
    // An empty string means no fault was found; the callers rely on that.
    return out.join(QStringLiteral(", "));
  }

  // Declared first so that it is destroyed last: the folder outlives the members and dialogs given
  // paths inside it.
  QTemporaryDir dir;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  std::unique_ptr<frmMain> main;
  std::unique_ptr<ShellLink> shell;
  ScaleFactors scale;
  // These values are fixture members, so they outlive the dialogs built from them.
  std::array<int16_t, 8> analog{};
  bool monitorActive = false, deviceLinkOpen = false;
  ProgramErrorList errors;
  CompiledNetwork network;
};

TEST_F(FixedWindows, HaveNoMinimiseOrMaximiseButton) {
  const int lang = ctx.settings.LanguageOffset;
  // The contexts from here to the owner widget are locals declared ahead of the case table,
  // because its lambdas capture them by reference and run later, in the loop.
  UtilityLink utility{shell->link(), shell->probe(), shell->commandHooks(), {}};
  TransferContext transfer{shell->link(), shell->probe(), ctx.program, network, errors, CompileOptions{},
                           DeviceCommandHooks{}, dir.path()};
  TransferDialogContext transferDialog{transfer, {}, nullptr, nullptr, nullptr};
  FirmwareDialogContext firmware{shell->link(), shell->socket(), dir.filePath("fw"), QString(), nullptr, {}};
  ClockDialogMemory clock;
  QWidget owner;

  struct Case {
    const char* name;
    // Builds the window only when called, and hands ownership to the caller.
    std::function<std::unique_ptr<QWidget>()> make;
  };
  const Case cases[] = {
      {"frmSelectLanguage",
       [&] { return std::make_unique<frmSelectLanguage>(ctx.settings, dir.filePath("Language.ini"), prompts); }},
      {"opening_form", [&] { return std::make_unique<opening_form>(lang, &owner, 60000); }},
      {"about_form", [&] { return std::make_unique<about_form>(lang); }},
      {"config_form", [&] { return std::make_unique<config_form>(ctx); }},
      {"frmFind", [&] { return std::make_unique<frmFind>(ctx.program, ctx.editor, ctx.settings, ctx.scale, prompts); }},
      {"frmAllComments", [&] { return std::make_unique<frmAllComments>(ctx.document, ctx.settings, ctx.scale); }},
      {"print_pages_form", [&] { return std::make_unique<print_pages_form>(lang, scale); }},
      {"timer_form", [&] { return std::make_unique<timer_form>(BlockDialogContextOf(ctx), 0); }},
      {"counter_form", [&] { return std::make_unique<counter_form>(BlockDialogContextOf(ctx), 0); }},
      {"compare_form", [&] { return std::make_unique<compare_form>(BlockDialogContextOf(ctx), 0); }},
      {"analog_form", [&] { return std::make_unique<analog_form>(BlockDialogContextOf(ctx), 0); }},
      {"HourMeterFrm", [&] { return std::make_unique<HourMeterFrm>(BlockDialogContextOf(ctx), 0); }},
      {"frmTimeswitchBlock", [&] { return std::make_unique<frmTimeswitchBlock>(BlockDialogContextOf(ctx), 0); }},
      {"frmAnalogScaling", [&] { return std::make_unique<frmAnalogScaling>(BlockDialogContextOf(ctx)); }},
      {"dlgSoftMsgEmbeddedData", [&] { return std::make_unique<dlgSoftMsgEmbeddedData>(SoftTextContextOf(ctx), prompts); }},
      {"run_text_form", [&] { return std::make_unique<run_text_form>(SoftTextContextOf(ctx), prompts, 0); }},
      {"I_O_form",
       [&] { return std::make_unique<I_O_form>(analog, monitorActive, deviceLinkOpen, lang, nullptr); }},
      {"ser_setting_form", [&] { return std::make_unique<ser_setting_form>(shell->portSettings()); }},
      {"frmCommunicationErrorMsg", [&] { return std::make_unique<frmCommunicationErrorMsg>(shell->probe()); }},
      {"transfer_form", [&] { return std::make_unique<transfer_form>(transferDialog); }},
      {"frmUpdateFirmware", [&] { return std::make_unique<frmUpdateFirmware>(firmware); }},
      {"frmDeviceUtilities", [&] { return std::make_unique<frmDeviceUtilities>(utility, 9, lang); }},
      {"frmDeviceUtilities_Other", [&] { return std::make_unique<frmDeviceUtilities_Other>(utility, 3, lang); }},
      {"frmSetRstPasswordConf", [&] { return std::make_unique<frmSetRstPasswordConf>(utility, lang); }},
      {"frmClockSettings", [&] { return std::make_unique<frmClockSettings>(utility, lang, clock); }},
      {"frmPasswordCheck", [&] { return std::make_unique<frmPasswordCheck>(lang); }},
      {"frmPasswordSelection", [&] { return std::make_unique<frmPasswordSelection>(true, lang); }},
  };
  // Faults are gathered instead of asserted one by one, so a single run names each offending
  // window.
  QStringList faults;
  for (const Case& c : cases) {
    // Destroyed at the end of its pass, so one case's window is gone before the next is made.
    std::unique_ptr<QWidget> w = c.make();
    const QString f = Faults(*w);
    if (!f.isEmpty()) faults << QLatin1String(c.name) + QStringLiteral(": ") + f;
  }
  // The parameters window, as View > Parameters opens it over the main window.
  main->action(CommandId::mnuViewParameters)->trigger();
  QApplication::processEvents();
  // This window is not owned here, so it is held by a plain pointer; Faults() closes it.
  if (run_parameters* p = OpenParametersWindow(main.get())) {
    const QString f = Faults(*p);
    if (!f.isEmpty()) faults << QStringLiteral("run_parameters: ") + f;
  } else {
    // A missing window counts as a fault. Otherwise a disabled menu action, whose trigger() does
    // nothing, would let the check pass without measuring anything.
    faults << QStringLiteral("run_parameters: not opened");
  }
  // Compared as text so that a failure prints the list itself, one window to a line.
  EXPECT_EQ(faults.join(u'\n').toStdString(), "");
}

}  // namespace
}  // namespace mirvane
