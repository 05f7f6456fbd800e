// A PC run in the main window as the program builds it: Simulation > With PC
// shows the I/O panel, a ticked input lights its lamp and colours the rung,
// Stop ends the run and the editor is usable again with the analog inputs reset.

#include "commands/MenuTree.h"
#include "check/ProgramCheckScheduler.h"
#include "editor/ui/Form1.h"
#include "editor/ui/FunctionToolbox.h"
#include "editor/ui/LadderCell.h"
#include "model/ProgramFile.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "runmode/LiveLadder.h"
#include "shell/ui/RunModeHost.h"
#include "shell/AppContext.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"
#include "support/CommandPrinters.h"
#include "support/RealMainWindow.h"
#include "support/ProgramBuilder.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;

// Fixture that opens a real main window over its own AppContext and temporary folder for each
// test, with scripted answers to prompts. The tests load a program, drive the window through its
// actions and mouse clicks, and read back cells, commands and side windows. A start from With PC
// blocks its caller until the run ends, so whatever must be observed during a run is queued or
// hooked in before the start.
class RunWindowTest : public ::testing::Test {
 protected:
  // The form and host pointers are borrowed from the window and are valid only while w lives. If
  // either is missing, the fatal assertion makes the test body be skipped, but TearDown still
  // closes the window.
  void SetUp() override {
    w = test::OpenRealMainWindow(ctx, dir);
    QApplication::processEvents();
    form = w->findChild<Form1*>();
    host = MainRunMode(w.get());
    ASSERT_TRUE(form && host);
  }
  void TearDown() override {
    test::CloseRealMainWindow(w);
  }
  // The check runs at once here, so the error rows already describe the new program when a test
  // asserts on them.
  void LoadProgram(const ProgramBuilder& b) {
    ctx.document.Replace([&](ProgramData& p) { p = b.build(); });
    w->checker().RunNow();
    QApplication::processEvents();
  }
  bool Enabled(CommandId item) const { return w->action(item)->isEnabled(); }
  uint32_t Back(int kind, int index) const { return form->cell(kind, index)->background(); }
  void Click(QWidget* target) {
    ASSERT_TRUE(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
  }
  // Every menu item and toolbar button as the window shows it, one line each.
  QStringList CommandLook() const {
    // Each line joins the stored command state with what the widget really shows, so a widget that
    // has drifted from its state changes the text too. An entry without an id still gets a line,
    // and "-" stands for an absent action or button.
    QStringList out;
    for (const MenuEntryDef& e : MainMenuEntries()) {
      const QString name = QString::fromLatin1(e.name);
      const auto id = FindCommandId(name);
      if (!id) {
        out << name + QStringLiteral(" has no id");
        continue;
      }
      const MenuItemState& s = w->commands().Item(*id);
      const QAction* a = w->action(*id);
      out << QStringLiteral("%1 enabled=%2 visible=%3 checked=%4 caption=%5 action=%6")
                 .arg(name)
                 .arg(s.enabled)
                 .arg(s.visible)
                 .arg(s.checked)
                 .arg(s.caption)
                 .arg(a ? QStringLiteral("%1/%2").arg(a->isEnabled()).arg(a->isChecked()) : QStringLiteral("-"));
    }
    for (const ToolbarButtonDef& b : MainToolbarButtons()) {
      const QString key = QString::fromLatin1(b.key);
      const auto id = FindButtonId(key);
      if (!id) {
        out << key + QStringLiteral(" has no id");
        continue;
      }
      const ToolbarButtonState& s = w->commands().Button(*id);
      const QToolButton* t = w->toolButton(*id);
      out << QStringLiteral("button %1 enabled=%2 pressed=%3 tip=%4 widget=%5")
                 .arg(key)
                 .arg(s.enabled)
                 .arg(s.pressed)
                 .arg(s.toolTip)
                 .arg(t ? QString::number(t->isEnabled()) : QStringLiteral("-"));
    }
    out << QStringLiteral("line numbers %1").arg(w->commands().LineNumberButtonsEnabled());
    return out;
  }

  // Members are destroyed in reverse order, so the window goes before the context it was opened
  // on, and the prompts and the folder outlive both.
  QTemporaryDir dir;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  std::unique_ptr<frmMain> w;
  Form1* form = nullptr;
  RunModeHost* host = nullptr;
};

TEST_F(RunWindowTest, WithPcRunsTheRungAndStopGivesTheEditorBack) {
  ProgramBuilder b;
  b.model(3);  // analog inputs, no display
  b.line(0).contact(I(1)).coil(Q(1));
  b.line(1).contactNC(I(2)).coil(M(1));
  LoadProgram(b);
  ASSERT_FALSE(ctx.ProgramErrors.HasErrorRows());

  // The flags start false and are only set inside the timer callback, so a callback that never
  // runs or finds no panel fails the expectations below.
  bool sawPanel = false, lampLit = false, cellsLit = false, stopOnly = false, errorsHidden = false;
  bool stopGiven = false;  // its latency is measured by the run benchmark
  // This has to be queued before the start: the start does not return during the run, so the
  // callback can only fire from the run's own event handling.
  QTimer::singleShot(0, [&] {
    I_O_form* panel = host->panel();
    sawPanel = panel && panel->isVisible();
    if (!panel) return;
    stopOnly = Enabled(CommandId::mnuSimulationEnd) && !Enabled(CommandId::mnuSimulateWithPC) &&
               !Enabled(CommandId::mnuFileNew);
    errorsHidden = !w->errorListSubWindow()->isVisible() && !w->toolboxSubWindow()->isVisible();
    // A value other than 0 gives the later check of AnalogInputs[0] something to prove, namely
    // that ending the run resets it.
    panel->bar(0)->setValue(500);
    QTest::mouseClick(panel->input(0), Qt::LeftButton);
    (void)QTest::qWaitFor([&] { return panel->lamp(0)->on() && Back(kKindContact, 0) != kContactBack; }, 3000);
    // The result of the wait is dropped and the lamp is read again, so a timeout after 3 seconds
    // leaves a false flag instead of ending the callback before Stop is given.
    lampLit = panel->lamp(0)->on();
    cellsLit = Back(kKindContact, 0) != kContactBack && Back(kKindCoil, 0) != kCoilBack &&
               Back(kKindContact, 3) != kContactBack;
    test::Shot(*w, "run_main_window");
    test::Shot(*panel, "run_io_panel");
    stopGiven = true;
    // Stop is triggered from inside the run, which lets the blocked With PC call below return.
    w->action(CommandId::mnuSimulationEnd)->trigger();
  });
  // With PC returns once the run has ended.
  w->action(CommandId::mnuSimulateWithPC)->trigger();

  EXPECT_TRUE(sawPanel);
  EXPECT_TRUE(stopOnly);
  EXPECT_TRUE(errorsHidden);
  EXPECT_TRUE(lampLit);
  EXPECT_TRUE(cellsLit);
  EXPECT_TRUE(stopGiven);
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
  // The editor is back: commands, side windows, plain cells, analog inputs at 0.
  EXPECT_FALSE(ctx.RunMode);
  EXPECT_TRUE(Enabled(CommandId::mnuSimulateWithPC));
  EXPECT_FALSE(Enabled(CommandId::mnuSimulationEnd));
  EXPECT_TRUE(Enabled(CommandId::mnuFileNew));
  EXPECT_TRUE(w->errorListSubWindow()->isVisible());
  EXPECT_TRUE(w->toolboxSubWindow()->isVisible());
  EXPECT_TRUE(w->action(CommandId::mnuViewErrors)->isChecked());
  EXPECT_EQ(ctx.Run.AnalogInputs[0], 0);
  EXPECT_EQ(Back(kKindContact, 3), kContactBack);
  EXPECT_NE(Back(kKindCoil, 0), kRunOnBack);
  // The last states of the run stay readable.
  EXPECT_EQ(ctx.Run.Image[kSigQ], 1);
}

TEST_F(RunWindowTest, ARuleErrorIsRefusedOnceWithoutAPanel) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(T(1), CoilReset);  // no trigger coil for T1
  LoadProgram(b);
  ASSERT_TRUE(ctx.ProgramErrors.HasErrorRows());
  bool panelSeen = false;
  // The probe looks for a panel from the event loop, in case one appears while the start is still
  // being handled.
  QTimer::singleShot(0, [&] { panelSeen = host->panel() != nullptr; });
  w->action(CommandId::mnuSimulateWithPC)->trigger();
  // Lets the queued probe fire even if the refused start handled no events; otherwise panelSeen
  // could stay false without having been tested.
  QApplication::processEvents();
  EXPECT_FALSE(panelSeen);
  EXPECT_EQ(prompts.shown().size(), 1u);
  EXPECT_FALSE(ctx.RunMode);
  EXPECT_TRUE(Enabled(CommandId::mnuSimulateWithPC));
  EXPECT_TRUE(w->errorListSubWindow()->isVisible());
}

TEST_F(RunWindowTest, ARefusedStartLeavesEveryCommandAsItWas) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(T(1), CoilReset);  // no trigger coil for T1
  LoadProgram(b);
  ASSERT_TRUE(ctx.ProgramErrors.HasErrorRows());
  // Two placements and one undo: Undo and Redo are both offered.
  auto* box = w->findChild<FunctionToolbox*>();
  ASSERT_TRUE(box);
  for (int contact : {1, 2}) {
    Click(box->button(QStringLiteral("Inputs")));
    Click(box->findChild<QLabel*>(QStringLiteral("lblElement_0")));
    Click(form->cell(kKindContact, contact));
  }
  ASSERT_EQ(ctx.program.Cell(0, 6), 'I');
  w->action(CommandId::mnuEditUndo)->trigger();
  QApplication::processEvents();
  // The undo takes back only the second placement: column 6 is wire again and column 3 keeps its
  // contact, which leaves one step to undo and one to redo.
  ASSERT_EQ(ctx.program.Cell(0, 6), kCellWire);
  ASSERT_EQ(ctx.program.Cell(0, 3), 'I');
  ASSERT_TRUE(Enabled(CommandId::mnuEditUndo));
  ASSERT_TRUE(Enabled(CommandId::mnuEditRedo));
  // The edits must not have cured the rule error, or the start below would not be refused.
  ASSERT_TRUE(ctx.ProgramErrors.HasErrorRows());

  const QStringList before = CommandLook();
  ASSERT_FALSE(Enabled(CommandId::mnuSimulationEnd));
  QStringList whileOpen;
  // Starts true so that the check fails if the prompt hook never runs; whileOpen, left empty,
  // would then differ from the snapshot as well.
  bool stopShown = true;
  prompts.whileShown = [&](const test::ShownPrompt&) {
    whileOpen = CommandLook();
    stopShown = w->toolButton(ButtonId::SimulationEnd)->isEnabled() || Enabled(CommandId::mnuSimulationEnd);
  };
  // Goes in through the toolbar handler, whereas the other tests start from the menu action.
  w->toolbarMain_ButtonClick(ButtonId::SimulationWithPC);
  QApplication::processEvents();
  // The hook refers to locals of this test while prompts belongs to the fixture and outlives them,
  // so it is removed before they go out of scope.
  prompts.whileShown = nullptr;

  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Few errors have been noticed while compiling the program. "
                                                        "Please verify the program before proceeding.")});
  EXPECT_FALSE(stopShown) << "the box is over the editor, not over a run";
  EXPECT_EQ(whileOpen, before);
  EXPECT_EQ(CommandLook(), before);
  EXPECT_FALSE(ctx.RunMode);
  EXPECT_EQ(host->panel(), nullptr);
  // Undo and Redo still work on the program as it was.
  w->action(CommandId::mnuEditRedo)->trigger();
  QApplication::processEvents();
  EXPECT_EQ(ctx.program.Cell(0, 6), 'I');
}

TEST_F(RunWindowTest, EnableEditMenusLocksTheMainWindowButAnalogAndWhatsNew) {
  // The analog entry is compared with its earlier state, not with a fixed value, because the lock
  // must leave it as it was, enabled or not.
  const bool analogBefore = Enabled(CommandId::mnuAnalog);
  // Called directly with no run going on, so the lock is tested apart from starting and stopping.
  host->EnableEditMenus(false);
  for (CommandId menu : {CommandId::mnuFile, CommandId::mnuEdit, CommandId::mnuView, CommandId::mnuConfig,
                         CommandId::mnuSimulation, CommandId::mnuTransfer, CommandId::mnuOptionS, CommandId::mnuHelp})
    EXPECT_FALSE(Enabled(menu)) << menu;
  EXPECT_EQ(Enabled(CommandId::mnuAnalog), analogBefore);
  EXPECT_FALSE(w->toolbar()->isEnabled());
  EXPECT_FALSE(form->gridArea()->isEnabled());
  host->EnableEditMenus(true);
  EXPECT_TRUE(Enabled(CommandId::mnuFile));
  EXPECT_TRUE(Enabled(CommandId::mnuHelp));
  EXPECT_TRUE(w->toolbar()->isEnabled());
  EXPECT_TRUE(form->gridArea()->isEnabled());
}

}  // namespace
}  // namespace mirvane
