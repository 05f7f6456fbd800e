#include "shell/StartupShutdown.h"
#include "shell/ui/frmMain.h"

#include "platform/Paths.h"
#include "platform/Registry.h"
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

namespace mirvane {
namespace {

// The main window with its file steps recorded instead of done.
class RecordingMainWindow : public frmMain {
 public:
  using frmMain::frmMain;
  int SaveProgram(bool saveAs) override {
    saves << saveAs;
    return saveResult;
  }
  void ReleaseProgramFile(const QString& path) override { released << path; }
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
  QString Stored(const QString& key) { return QSettings(registryDir.filePath("registry.ini"), QSettings::IniFormat).value(key).toString(); }

  QTemporaryDir registryDir;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  std::unique_ptr<RecordingMainWindow> w;
};

TEST_F(MainWindowTest, LoadGivesMenusToolbarAndStatusBar) {
  EXPECT_EQ(w->windowTitle(), "Mirvane");
  w->UpdateCaption();
  EXPECT_EQ(w->windowTitle(), "Mirvane      ( Untitled.kw6 )  (  )");
  for (const char* hidden : {"mnuWhatNew", "mnuOptionUSBDrvVideo", "mnuSpanish", "mnuLanguage", "mnuViewZKeys"})
    EXPECT_FALSE(w->action(hidden)->isVisible()) << hidden;
  EXPECT_TRUE(w->action("mnuEnglish")->isChecked());
  EXPECT_TRUE(w->action("mnuViewErrors")->isChecked());
  EXPECT_FALSE(w->action("mnuSimulationEnd")->isEnabled());
  EXPECT_EQ(w->action("mnuFileNew")->shortcut(), QKeySequence("Ctrl+N"));
  EXPECT_EQ(w->action("mnuSimulateWithPC")->shortcut(), QKeySequence("F5"));
  EXPECT_EQ(w->action("mnuFileNew")->text(), "&New");
  EXPECT_EQ(w->toolButton("New")->toolTip(), "New");                    // from the menu caption
  EXPECT_EQ(w->toolButton("SimulationWithPC")->toolTip(), "With PC");
  EXPECT_EQ(w->toolButton("Help")->toolTip(), "Help");
  EXPECT_FALSE(w->toolButton("New")->icon().isNull());
  // Model 0: status bar name, analog menu off.
  EXPECT_EQ(w->statusPanel()->text(), "110-240 V AC - TervaleM1");
  EXPECT_FALSE(w->action("mnuAnalog")->isEnabled());
  // Window position from an empty registry: the defaults.
  EXPECT_EQ(w->geometry().width(), 6500 / 15);
  EXPECT_EQ(w->HelpContextId(), 10);
  EXPECT_EQ(w->HelpContextId("mnuConfigModel"), 290);
  EXPECT_EQ(w->HelpContextId("mnuFilePrintShort"), 310);
}

TEST_F(MainWindowTest, CommandStateReachesMenusAndButtons) {
  EnableEditCommands(w->commands(), false, true);
  EXPECT_TRUE(w->action("mnuSimulationEnd")->isEnabled());
  EXPECT_TRUE(w->toolButton("SimulationEnd")->isEnabled());
  EXPECT_TRUE(w->action("mnuViewTextDisplay")->isEnabled());
  EXPECT_FALSE(w->toolButton("Save")->isEnabled());
  EXPECT_FALSE(w->menu("mnuPrint")->menuAction()->isEnabled());
  EnableEditCommands(w->commands(), true, false);
  EXPECT_FALSE(w->action("mnuSimulationEnd")->isEnabled());
  EXPECT_FALSE(w->toolButton("SimulationEnd")->isEnabled());
  EXPECT_TRUE(w->toolButton("Save")->isEnabled());

  w->commands().SetCaption("mnuEditCut", "Cu&t Line");
  EnableClipboardCommands(w->commands(), true, false);
  EXPECT_EQ(w->toolButton("Cut")->toolTip(), "Cut Line");
  EXPECT_EQ(w->action("mnuEditCut")->text(), "Cu&t Line");
}

TEST_F(MainWindowTest, ToolbarDispatchesByKey) {
  QStringList ran;
  for (const char* item : {"mnuFileOpen", "mnuEditUndo", "mnuTransferProg", "mnuSimulationEnd"})
    w->SetCommandHandler(item, [&ran, item] { ran << item; });
  w->toolbarMain_ButtonClick("Open");
  w->toolbarMain_ButtonClick("Undo");  // nothing to undo yet: the button is off
  UpdateUndoRedoCommands(w->commands(), true, false, true, false);
  w->toolbarMain_ButtonClick("Undo");
  w->toolbarMain_ButtonClick("Print");
  w->toolbarMain_ButtonClick("Delete");
  w->toolbarMain_ButtonClick("SimulationEnd");  // disabled outside a run
  w->toolButton("Transfer")->click();
  EXPECT_EQ(ran, (QStringList{"mnuFileOpen", "mnuEditUndo", "mnuTransferProg"}));

  QStringList printed;
  for (const char* key : {"Program In Short", "Program In Detail", "Parameters", "Comments"})
    w->SetPrintHandler(key, [&printed, key] { printed << key; });
  const auto entries = w->toolButton("Print")->menu()->actions();
  ASSERT_EQ(entries.size(), 4);
  for (QAction* a : entries) a->trigger();
  EXPECT_EQ(printed, (QStringList{"Program In Short", "Program In Detail", "Parameters", "Comments"}));
}

TEST_F(MainWindowTest, CheckableItemsFollowTheCommandNotTheClick) {
  w->SetCommandHandler("mnuViewParameters", [] {});  // a command that does not tick its item
  w->action("mnuViewParameters")->trigger();
  EXPECT_FALSE(w->action("mnuViewParameters")->isChecked());
  w->action("mnuViewEditModeMode(2)")->trigger();
  EXPECT_TRUE(w->action("mnuViewEditModeMode(2)")->isChecked());
  EXPECT_FALSE(w->action("mnuViewEditModeMode(0)")->isChecked());
  EXPECT_EQ(Stored("Startup/ViewMode"), "2");
  w->action("mnuViewToolbar")->trigger();
  EXPECT_FALSE(w->action("mnuViewToolbar")->isChecked());
  EXPECT_TRUE(w->toolbar()->isHidden());
}

TEST_F(MainWindowTest, RetentiveSubMenuWritesCoilModeWithUndoStep) {
  int undoSteps = 0;
  const int cell = CellIndex(3, kColCoilMode);
  // The selected coil is the M coil of line 3: its mode cell is the one before its letter.
  ctx.editor.CoilCellSelected = 1;
  ctx.editor.SelectedCell = CellIndex(3, kColCoilElement);
  QObject::connect(&ctx.document, &ProgramDocument::undoStateChanged, w.get(), [&] { ++undoSteps; });
  w->commands().SetChecked("mnuEditProperties(10)", true);
  w->RunCommand("mnuEditSetRetNonRet(0)");
  EXPECT_EQ(ctx.program.LadderGrid[cell], 151);
  EXPECT_EQ(undoSteps, 1);
  EXPECT_TRUE(ctx.program.ProgramModified);
  EXPECT_TRUE(w->action("mnuEditSetRetNonRet(0)")->isChecked());
  EXPECT_FALSE(w->action("mnuEditProperties(10)")->isChecked());
  w->RunCommand("mnuEditResetRetNonRet(1)");
  EXPECT_EQ(ctx.program.LadderGrid[cell], 82);
  EXPECT_FALSE(w->action("mnuEditSetRetNonRet(0)")->isChecked());
  EXPECT_TRUE(w->action("mnuEditResetRetNonRet(1)")->isChecked());
}

TEST_F(MainWindowTest, FileNewKeepsModelAndClearsTheRest) {
  ctx.program.DeviceModelIndex = 9;
  ctx.program.ExtModuleSelected = {1, 1, 0};
  ctx.program.ProgramPath = "/tmp/x/Pump.kw6";
  ctx.program.ProgramTitle = "Pump.kw6";
  ctx.program.LadderGrid[0] = 73;
  ctx.program.ProgramModified = true;

  prompts.QueueAnswer(PromptAnswer::Cancel);
  w->RunCommand("mnuFileNew");
  EXPECT_EQ(ctx.program.LadderGrid[0], 73);
  prompts.QueueAnswer(PromptAnswer::Yes);
  w->saveResult = 61;  // the save failed: nothing is dropped
  w->RunCommand("mnuFileNew");
  EXPECT_EQ(ctx.program.LadderGrid[0], 73);
  EXPECT_EQ(w->saves, QList<bool>{false});

  prompts.QueueAnswer(PromptAnswer::No);
  w->RunCommand("mnuFileNew");
  EXPECT_EQ(ctx.program.LadderGrid[0], kCellEmpty);
  EXPECT_EQ(ctx.program.DeviceModelIndex, 9);
  EXPECT_EQ(ctx.program.ExtModuleSelected, (std::array<int, 3>{0, 0, 0}));
  EXPECT_FALSE(ctx.program.ProgramModified);
  EXPECT_EQ(w->released, QStringList{"/tmp/x/Pump.kw6"});
  EXPECT_EQ(w->windowTitle(), "Mirvane      ( Untitled.kw6 )  (  )");
  EXPECT_TRUE(w->action("mnuViewErrors")->isChecked());
  EXPECT_TRUE(w->action("mnuViewFuncSelector")->isChecked());
}

TEST_F(MainWindowTest, CloseWritesExitCopyPositionAndReleasesTheLock) {
  w->show();
  w->setGeometry(40, 50, 700, 500);
  ctx.program.ProgramPath = "/tmp/y/Tank.kw6";
  EXPECT_TRUE(w->close());
  EXPECT_EQ(w->exitCopies, 1);
  EXPECT_EQ(w->released, QStringList{"/tmp/y/Tank.kw6"});
  EXPECT_EQ(Stored("Settings/MainWidth"), QString::number(700 * 15));
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(MainWindowTest, FailedSaveAtExitKeepsTheProgramRunning) {
  w->show();
  ctx.program.ProgramModified = true;
  w->saveResult = 75;
  prompts.QueueAnswer(PromptAnswer::Yes);
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->exitCopies, 0);
  prompts.QueueAnswer(PromptAnswer::No);
  EXPECT_TRUE(w->close());
  EXPECT_EQ(w->exitCopies, 0);  // "No": no exit copy
}

TEST_F(MainWindowTest, CloseDuringRunWaitsForTheRunToEnd) {
  w->show();
  bool closedInsideLoop = false;
  ctx.RunMode = true;
  w->RunFramed([&] {
    EXPECT_TRUE(w->action("mnuSimulationEnd")->isEnabled());
    prompts.QueueAnswer(PromptAnswer::Yes);
    w->close();
    // The run loop sees the stop request and ends; the window is still there.
    EXPECT_TRUE(ctx.StopRequest);
    EXPECT_FALSE(ctx.RunMode);
    QCoreApplication::processEvents();
    closedInsideLoop = !w->isVisible();
  });
  EXPECT_FALSE(closedInsideLoop);
  EXPECT_FALSE(w->action("mnuSimulationEnd")->isEnabled());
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
  EXPECT_TRUE(w->action("mnuAnalog")->isEnabled());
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
    QDir().mkpath(dir.filePath("app"));
    ctx.Files.AppFolder = dir.filePath("app");
    w = std::make_unique<frmMain>(ctx);
    w->Load();
  }
  void TearDown() override {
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
  w->RunCommand("mnuFileSaveAs");
  ASSERT_TRUE(QFileInfo::exists(path)) << prompts.texts().join("|").toStdString();
  EXPECT_FALSE(ctx.program.ProgramModified);
  EXPECT_EQ(w->windowTitle(), "Mirvane      ( Pump.kw6 )  ( " + ctx.program.ProgramPath + " )");
  EXPECT_TRUE(QFileInfo::exists(path + ".temp"));  // the lock companion

  w->RunCommand("mnuFileNew");
  EXPECT_EQ(w->windowTitle(), "Mirvane      ( Untitled.kw6 )  (  )");
  EXPECT_EQ(ctx.program.LadderGrid[0], kCellEmpty);
  EXPECT_FALSE(QFileInfo::exists(path + ".temp"));  // released

  dialogs.QueueFile(path);
  w->RunCommand("mnuFileOpen");
  EXPECT_EQ(ctx.program.LadderGrid[0], 73);
  EXPECT_EQ(ctx.program.ProgramTitle, "Pump.kw6");

  w->show();
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("app/def.txt")));
  EXPECT_FALSE(QFileInfo::exists(path + ".temp"));
}

}  // namespace
}  // namespace mirvane
