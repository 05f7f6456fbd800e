/*
 * Drives the main window by running its commands, clicking its toolbar, closing it and firing its
 * timers, then checks the effect on actions, buttons, the program data and the stored settings.
 * The tests and the window share one AppContext: a test sets fields there, runs a command and
 * reads the result back from the same object. Both fixtures redirect the registry and the app data
 * folder into a temporary directory before Load. The first fixture replaces the file steps with
 * recorders, the second lets real files be written. Answers to prompts and file dialogs are queued
 * before the command that asks for them.
 */
#include "shell/StartupShutdown.h"
#include "shell/ui/CellMenusHost.h"
#include "shell/ui/frmMain.h"

#include "platform/Paths.h"
#include "platform/Registry.h"
#include "support/CommandPrinters.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <vector>

namespace mirvane {
namespace {

// The main window with its file steps recorded instead of done.
class RecordingMainWindow : public frmMain {
 public:
  using frmMain::frmMain;
  // Keeps the saveAs flag of each call and hands back saveResult. A test picks a failing save by
  // setting anything other than kSaveDone, and no file is involved.
  int SaveProgram(bool saveAs) override {
    saves << saveAs;
    return saveResult;
  }
  void ReleaseProgramFile(const QString& path) override { released << path; }
  // Counts the call and reports success, so closing goes on as if the copy had been written.
  bool WriteExitCopy() override {
    ++exitCopies;
    return true;
  }
  int exitCopies = 0;
  QList<bool> saves;
  QStringList released;
  int saveResult = kSaveDone;
};

class MainWindowTest : public ::testing::Test {
 protected:
  // The overrides come before the window, because Load takes the window position from the
  // registry. Set later, the test would depend on the settings of the machine it runs on.
  void SetUp() override {
    SetRegistryFileOverride(registryDir.filePath("registry.ini"));
    SetAppDataFolderOverride(registryDir.filePath("appdata"));
    ctx.Files.AppFolder = registryDir.filePath("app");
    w = std::make_unique<RecordingMainWindow>(ctx);
    w->Load();
  }
  void TearDown() override {
    SetRegistryFileOverride(QString());
    SetAppDataFolderOverride(QString());
  }
  // Reads through a separate QSettings on the same ini file. A missing key gives an empty string,
  // and numbers are compared as text.
  QString Stored(const QString& key) { return QSettings(registryDir.filePath("registry.ini"), QSettings::IniFormat).value(key).toString(); }

  QTemporaryDir registryDir;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  // Declared last so that it is destroyed first, while the context it was built on still exists.
  std::unique_ptr<RecordingMainWindow> w;
};

TEST_F(MainWindowTest, LoadGivesMenusToolbarAndStatusBar) {
  EXPECT_EQ(w->windowTitle(), "Mirvane");
  w->UpdateCaption();
  // A new program has no path yet, so the second pair of brackets holds only its two blanks.
  EXPECT_EQ(w->windowTitle(), "Mirvane      ( Untitled.kw6 )  (  )");
  for (CommandId hidden : {CommandId::mnuWhatNew, CommandId::mnuOptionUSBDrvVideo, CommandId::mnuSpanish,
                           CommandId::mnuLanguage, CommandId::mnuViewZKeys})
    EXPECT_FALSE(w->action(hidden)->isVisible()) << hidden;
  EXPECT_TRUE(w->action(CommandId::mnuEnglish)->isChecked());
  EXPECT_TRUE(w->action(CommandId::mnuViewErrors)->isChecked());
  EXPECT_FALSE(w->action(CommandId::mnuSimulationEnd)->isEnabled());
  EXPECT_EQ(w->action(CommandId::mnuFileNew)->shortcut(), QKeySequence("Ctrl+N"));
  EXPECT_EQ(w->action(CommandId::mnuSimulateWithPC)->shortcut(), QKeySequence("F5"));
  EXPECT_EQ(w->action(CommandId::mnuFileNew)->text(), "&New");
  EXPECT_EQ(w->toolButton(ButtonId::New)->toolTip(), "New");  // from the menu caption
  EXPECT_EQ(w->toolButton(ButtonId::SimulationWithPC)->toolTip(), "With PC");
  EXPECT_EQ(w->toolButton(ButtonId::Help)->toolTip(), "Help");
  EXPECT_FALSE(w->toolButton(ButtonId::New)->icon().isNull());
  // Model 0: status bar name, analog menu off.
  EXPECT_EQ(w->statusPanel()->text(), "110-240 V AC - TervaleM1");
  EXPECT_FALSE(w->action(CommandId::mnuAnalog)->isEnabled());
  // Window position from an empty registry: the defaults.
  EXPECT_EQ(w->geometry().width(), 6500 / 15);
  // Without an argument this is the window's own help number; with a command it is the number of
  // that item.
  EXPECT_EQ(w->HelpContextId(), 10);
  EXPECT_EQ(w->HelpContextId(CommandId::mnuConfigModel), 290);
  EXPECT_EQ(w->HelpContextId(CommandId::mnuFilePrintShort), 310);
}

TEST_F(MainWindowTest, CommandStateReachesMenusAndButtons) {
  // These flags give the state during a run: ending the simulation and the text display are on,
  // saving and printing are off. The opposite pair below must undo it on menus and buttons alike.
  EnableEditCommands(w->commands(), false, true);
  EXPECT_TRUE(w->action(CommandId::mnuSimulationEnd)->isEnabled());
  EXPECT_TRUE(w->toolButton(ButtonId::SimulationEnd)->isEnabled());
  EXPECT_TRUE(w->action(CommandId::mnuViewTextDisplay)->isEnabled());
  EXPECT_FALSE(w->toolButton(ButtonId::Save)->isEnabled());
  EXPECT_FALSE(w->menu(CommandId::mnuPrint)->menuAction()->isEnabled());
  EnableEditCommands(w->commands(), true, false);
  EXPECT_FALSE(w->action(CommandId::mnuSimulationEnd)->isEnabled());
  EXPECT_FALSE(w->toolButton(ButtonId::SimulationEnd)->isEnabled());
  EXPECT_TRUE(w->toolButton(ButtonId::Save)->isEnabled());

  // The tooltip follows the menu caption but drops the mnemonic mark: "Cu&t Line" in the menu
  // reads "Cut Line" on the button.
  w->commands().SetCaption(CommandId::mnuEditCut, "Cu&t Line");
  EnableClipboardCommands(w->commands(), true, false);
  EXPECT_EQ(w->toolButton(ButtonId::Cut)->toolTip(), "Cut Line");
  EXPECT_EQ(w->action(CommandId::mnuEditCut)->text(), "Cu&t Line");
}

TEST_F(MainWindowTest, ToolbarDispatchesByKey) {
  std::vector<CommandId> ran;
  for (CommandId item :
       {CommandId::mnuFileOpen, CommandId::mnuEditUndo, CommandId::mnuTransferProg, CommandId::mnuSimulationEnd})
    w->SetCommandHandler(item, [&ran, item] { ran.push_back(item); });
  w->toolbarMain_ButtonClick(ButtonId::Open);
  w->toolbarMain_ButtonClick(ButtonId::Undo);  // nothing to undo yet: the button is off
  // Turns undo on, so the same click that was ignored a moment ago now reaches its handler.
  UpdateUndoRedoCommands(w->commands(), true, false, true, false);
  w->toolbarMain_ButtonClick(ButtonId::Undo);
  // Neither Print nor Delete has a recording handler here, so these two clicks add nothing to the
  // list. Printing is checked below through the entries of the button's menu.
  w->toolbarMain_ButtonClick(ButtonId::Print);
  w->toolbarMain_ButtonClick(ButtonId::Delete);
  w->toolbarMain_ButtonClick(ButtonId::SimulationEnd);  // disabled outside a run
  // A real click has to end in the same dispatch as the direct calls above.
  w->toolButton(ButtonId::Transfer)->click();
  EXPECT_EQ(ran, (std::vector<CommandId>{CommandId::mnuFileOpen, CommandId::mnuEditUndo, CommandId::mnuTransferProg}));

  QStringList printed;
  for (PrintEntryId key :
       {PrintEntryId::ProgramInShort, PrintEntryId::ProgramInDetail, PrintEntryId::Parameters, PrintEntryId::Comments})
    w->SetPrintHandler(key, [&printed, key] { printed << PrintEntryName(key); });
  const auto entries = w->toolButton(ButtonId::Print)->menu()->actions();
  ASSERT_EQ(entries.size(), 4);
  for (QAction* a : entries) a->trigger();
  EXPECT_EQ(printed, (QStringList{"Program In Short", "Program In Detail", "Parameters", "Comments"}));
}

TEST_F(MainWindowTest, CheckableItemsFollowTheCommandNotTheClick) {
  w->SetCommandHandler(CommandId::mnuViewParameters, [] {});  // a command that does not tick its item
  // Qt flips a checkable action before its handler runs. The handler here leaves the tick alone,
  // so the window itself must put it back to the command's state.
  w->action(CommandId::mnuViewParameters)->trigger();
  EXPECT_FALSE(w->action(CommandId::mnuViewParameters)->isChecked());
  // The edit modes exclude each other: choosing mode 2 takes the tick from mode 0 and stores the
  // index.
  w->action(CommandId::mnuViewEditModeMode_2)->trigger();
  EXPECT_TRUE(w->action(CommandId::mnuViewEditModeMode_2)->isChecked());
  EXPECT_FALSE(w->action(CommandId::mnuViewEditModeMode_0)->isChecked());
  EXPECT_EQ(Stored("Startup/ViewMode"), "2");
  w->action(CommandId::mnuViewToolbar)->trigger();
  EXPECT_FALSE(w->action(CommandId::mnuViewToolbar)->isChecked());
  // Asks isHidden and not isVisible: the window is never shown in this test, so isVisible would be
  // false even with the toolbar switched on.
  EXPECT_TRUE(w->toolbar()->isHidden());
}

TEST_F(MainWindowTest, RetentiveSubMenuWritesCoilModeWithUndoStep) {
  int undoSteps = 0;
  const int cell = CellIndex(3, kColCoilMode);
  // The selected coil is the M coil of line 3: its mode cell is the one before its letter.
  ctx.editor.CoilCellSelected = 1;
  ctx.editor.SelectedCell = CellIndex(3, kColCoilElement);
  ShowCellContextMenu(w->commands(), ctx);  // the menu a selection of the coil builds
  // Connected after the menu is built, so only changes caused by the commands are counted.
  QObject::connect(&ctx.document, &ProgramDocument::undoStateChanged, w.get(), [&] { ++undoSteps; });
  // Ticked by hand first, so that the later check proves the command cleared it.
  w->commands().SetChecked(CommandId::mnuEditProperties_10, true);
  w->RunCommand(CommandId::mnuEditSetRetNonRet_0);
  EXPECT_EQ(ctx.program.LadderGrid[cell], 151);
  EXPECT_EQ(undoSteps, 1);
  EXPECT_TRUE(ctx.program.ProgramModified);
  EXPECT_TRUE(w->action(CommandId::mnuEditSetRetNonRet_0)->isChecked());
  EXPECT_FALSE(w->action(CommandId::mnuEditProperties_10)->isChecked());
  w->RunCommand(CommandId::mnuEditResetRetNonRet_1);
  EXPECT_EQ(ctx.program.LadderGrid[cell], 82);
  EXPECT_FALSE(w->action(CommandId::mnuEditSetRetNonRet_0)->isChecked());
  EXPECT_TRUE(w->action(CommandId::mnuEditResetRetNonRet_1)->isChecked());
}

TEST_F(MainWindowTest, FileNewKeepsModelAndClearsTheRest) {
  ctx.program.DeviceModelIndex = 9;
  ctx.program.ExtModuleSelected = {1, 1, 0};
  ctx.program.ProgramPath = "/tmp/x/Pump.kw6";
  ctx.program.ProgramTitle = "Pump.kw6";
  ctx.program.LadderGrid[0] = 73;
  ctx.program.ProgramModified = true;

  prompts.QueueAnswer(PromptAnswer::Cancel);
  w->RunCommand(CommandId::mnuFileNew);
  EXPECT_EQ(ctx.program.LadderGrid[0], 73);
  prompts.QueueAnswer(PromptAnswer::Yes);
  w->saveResult = 61;  // the save failed: nothing is dropped
  w->RunCommand(CommandId::mnuFileNew);
  EXPECT_EQ(ctx.program.LadderGrid[0], 73);
  // One entry for two attempts: Cancel stops before any save, and Yes saves once, without asking
  // for a new name.
  EXPECT_EQ(w->saves, QList<bool>{false});

  prompts.QueueAnswer(PromptAnswer::No);
  w->RunCommand(CommandId::mnuFileNew);
  EXPECT_EQ(ctx.program.LadderGrid[0], kCellEmpty);
  EXPECT_EQ(ctx.program.DeviceModelIndex, 9);
  EXPECT_EQ(ctx.program.ExtModuleSelected, (std::array<int, 3>{0, 0, 0}));
  EXPECT_FALSE(ctx.program.ProgramModified);
  // The old path is released although the program no longer holds it, and just once: the two
  // abandoned attempts released nothing.
  EXPECT_EQ(w->released, QStringList{"/tmp/x/Pump.kw6"});
  EXPECT_EQ(w->windowTitle(), "Mirvane      ( Untitled.kw6 )  (  )");
  EXPECT_TRUE(w->action(CommandId::mnuViewErrors)->isChecked());
  EXPECT_TRUE(w->action(CommandId::mnuViewFuncSelector)->isChecked());
}

TEST_F(MainWindowTest, CloseWritesExitCopyPositionAndReleasesTheLock) {
  w->show();
  w->setGeometry(40, 50, 700, 500);
  ctx.program.ProgramPath = "/tmp/y/Tank.kw6";
  EXPECT_TRUE(w->close());
  EXPECT_EQ(w->exitCopies, 1);
  EXPECT_EQ(w->released, QStringList{"/tmp/y/Tank.kw6"});
  // The registry keeps the width at 15 units per pixel, so 700 pixels are stored as 10500. Load
  // divides again, which is why the default 6500 gives 433.
  EXPECT_EQ(Stored("Settings/MainWidth"), QString::number(700 * 15));
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(MainWindowTest, FailedSaveAtExitKeepsTheProgramRunning) {
  w->show();
  ctx.program.ProgramModified = true;
  w->saveResult = 75;
  prompts.QueueAnswer(PromptAnswer::Yes);
  // A failed save makes the window refuse the close event, so close() returns false and nothing of
  // the exit work is done.
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->exitCopies, 0);
  // The program still counts as modified, so the second attempt asks again and needs its own
  // answer.
  prompts.QueueAnswer(PromptAnswer::No);
  EXPECT_TRUE(w->close());
  EXPECT_EQ(w->exitCopies, 0);  // "No": no exit copy
}

TEST_F(MainWindowTest, CloseDuringRunWaitsForTheRunToEnd) {
  w->show();
  bool closedInsideLoop = false;
  ctx.RunMode = true;
  // The body stands in for the run loop. Closing inside it may only request the stop; the window
  // has to outlive the loop that is still using it.
  w->RunFramed([&] {
    EXPECT_TRUE(w->action(CommandId::mnuSimulationEnd)->isEnabled());
    prompts.QueueAnswer(PromptAnswer::Yes);
    w->close();
    // The run loop sees the stop request and ends; the window is still there.
    EXPECT_TRUE(ctx.StopRequest);
    EXPECT_FALSE(ctx.RunMode);
    // Gives a postponed close its chance to act too early, which the check after the run would
    // reveal.
    QCoreApplication::processEvents();
    closedInsideLoop = !w->isVisible();
  });
  EXPECT_FALSE(closedInsideLoop);
  EXPECT_FALSE(w->action(CommandId::mnuSimulationEnd)->isEnabled());
  // The postponed close is carried out by the event loop once the run has returned, so events must
  // be processed before the window is gone.
  QCoreApplication::processEvents();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->exitCopies, 1);
}

TEST_F(MainWindowTest, TimersSetTheirFlags) {
  ASSERT_NE(w->timer("tmrTimeOut"), nullptr);
  EXPECT_EQ(w->timer("tmrPrint")->interval(), 1000);
  EXPECT_EQ(w->timer("tmrTestPortTimeOut")->interval(), 200);
  EXPECT_EQ(w->timer("tmrAttemptQuery")->interval(), 2000);
  EXPECT_FALSE(w->timer("tmrTimeOut")->isActive());
  ctx.PrintWait = true;
  w->timer("tmrPrint")->start();
  // Fires the timeout at once instead of waiting a full second. The timer is started beforehand,
  // so finding it inactive afterwards shows that the handler stopped it.
  QMetaObject::invokeMethod(w->timer("tmrPrint"), "timeout", Qt::DirectConnection);
  EXPECT_FALSE(ctx.PrintWait);
  EXPECT_FALSE(w->timer("tmrPrint")->isActive());
  w->timer("tmrTimeOut")->start();
  QMetaObject::invokeMethod(w->timer("tmrTimeOut"), "timeout", Qt::DirectConnection);
  EXPECT_TRUE(ctx.Link.ReplyTimeout);
  EXPECT_FALSE(w->timer("tmrTimeOut")->isActive());
}

TEST_F(MainWindowTest, ModelChangeUpdatesStatusBarAndAnalogMenu) {
  ctx.program.DeviceModelIndex = 13;
  w->ApplyModelSelection();
  EXPECT_EQ(w->statusPanel()->text(), "12-24 V DC - TervaleM4");
  EXPECT_TRUE(w->action(CommandId::mnuAnalog)->isEnabled());
  ctx.program.DeviceModelIndex = 40;  // outside the table: nothing changes
  w->ApplyModelSelection();
  EXPECT_EQ(w->statusPanel()->text(), "12-24 V DC - TervaleM4");
}

}  // namespace
}  // namespace mirvane

namespace mirvane {
namespace {

// The main window on the real program-file code: no hooks.
class MainWindowFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRegistryFileOverride(dir.filePath("registry.ini"));
    SetAppDataFolderOverride(dir.filePath("appdata"));
    // The folder must exist here, since closing writes a real file into it.
    QDir().mkpath(dir.filePath("app"));
    ctx.Files.AppFolder = dir.filePath("app");
    w = std::make_unique<frmMain>(ctx);
    w->Load();
  }
  void TearDown() override {
    // The window goes before the overrides are lifted, so whatever it does while being destroyed
    // still meets the temporary paths.
    w.reset();
    SetRegistryFileOverride(QString());
    SetAppDataFolderOverride(QString());
  }
  QTemporaryDir dir;
  test::ScopedScriptedPrompts prompts;
  test::ScopedScriptedFileDialogs dialogs;
  AppContext ctx;
  std::unique_ptr<frmMain> w;
};

TEST_F(MainWindowFilesTest, SaveAsOpenNewAndExitFollowTheProgram) {
  const QString path = dir.filePath("Pump.kw6");
  ctx.program.LadderGrid[0] = 73;
  ctx.program.ProgramModified = true;
  dialogs.QueueFile(path);
  w->RunCommand(CommandId::mnuFileSaveAs);
  ASSERT_TRUE(QFileInfo::exists(path)) << prompts.texts().join("|").toStdString();
  EXPECT_FALSE(ctx.program.ProgramModified);
  EXPECT_EQ(w->windowTitle(), "Mirvane      ( Pump.kw6 )  ( " + ctx.program.ProgramPath + " )");
  EXPECT_TRUE(QFileInfo::exists(path + ".temp"));  // the lock companion

  // The save cleared the modified flag, so no prompt answer is queued for this command.
  w->RunCommand(CommandId::mnuFileNew);
  EXPECT_EQ(w->windowTitle(), "Mirvane      ( Untitled.kw6 )  (  )");
  EXPECT_EQ(ctx.program.LadderGrid[0], kCellEmpty);
  EXPECT_FALSE(QFileInfo::exists(path + ".temp"));  // released

  dialogs.QueueFile(path);
  w->RunCommand(CommandId::mnuFileOpen);
  // The grid was emptied by New, so the 73 can only have come back from the file.
  EXPECT_EQ(ctx.program.LadderGrid[0], 73);
  EXPECT_EQ(ctx.program.ProgramTitle, "Pump.kw6");

  w->show();
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("app/def.txt")));
  // Opening the file took the lock again, and closing the window has to give it up.
  EXPECT_FALSE(QFileInfo::exists(path + ".temp"));
}

}  // namespace
}  // namespace mirvane
