#pragma once
// The main window: the multiple-document parent of the ladder window, the
// function toolbox and the program-error list, with the menu tree, the main
// toolbar, the status bar and the main window's timers.

#include "commands/CommandState.h"
#include "editor/ui/Form1.h"
#include "editor/ui/FunctionToolbox.h"
#include "model/FileHandling.h"
#include "model/ProgramView.h"
#include "platform/MailSender.h"
#include "shell/AppContext.h"

#include <QHash>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>

#include <functional>
#include <map>

class QAction;
namespace mirvane {
class ErrorListWindow;
class ProgramCheckScheduler;
}
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;

namespace mirvane {

// What the main window asks of the windows it does not build itself. Each
// member may stay empty until its window exists; the main window then skips
// that step.
struct MainWindowServices {
  // Simulation
  std::function<void()> RunSimulationWithPc;  // returns when the run has ended
  std::function<void()> SimulateWithDevice;   // the device run command after the Find window is gone

  // Opens a function-block dialog (blocks/ui/BlockDialogHost.h; `kind` a
  // BlockDialog value): modal in edit mode, modeless during a run, when it
  // joins the run's window list.
  std::function<void(int kind, int block)> OpenBlockDialog;

  // File > Send hands the program to this mail program; null: the desktop's own.
  MailSender* Mail = nullptr;
};

class frmMain : public QMainWindow, public ProgramView, private ToolboxPlacement {
  Q_OBJECT

 public:
  explicit frmMain(AppContext& ctx, QWidget* parent = nullptr);
  ~frmMain() override;

  AppContext& context() { return ctx_; }
  CommandSet& commands() { return commands_; }
  // The program check that follows the document's changes.
  ProgramCheckScheduler& checker() { return *checker_; }
  MainWindowServices& services() { return services_; }

  // The Load of the window: menus translated, hidden items, language tick,
  // help ids, caption, stored position, tool tips, per-user folders.
  void Load();

  // Child windows, hosted as frameless sub-windows of the MDI area.
  // The ladder window and the toolbox are called directly; null until they exist.
  void SetLadderWindow(Form1* w);
  void SetToolboxWindow(FunctionToolbox* w);
  Form1* ladderWindow() const { return ladder_; }
  FunctionToolbox* toolboxWindow() const { return toolbox_; }
  void SetErrorListWindow(ErrorListWindow* w);
  QMdiSubWindow* ladderSubWindow() const { return ladderSub_; }
  QMdiSubWindow* toolboxSubWindow() const { return toolboxSub_; }
  QMdiSubWindow* errorListSubWindow() const { return errorSub_; }
  void ArrangeChildWindows();

  // Runs a command as its menu item does (the toolbar and tests use this).
  void RunCommand(CommandId menuItem);
  // Replaces or adds the command behind a menu item (later windows wire theirs here).
  void SetCommandHandler(CommandId menuItem, std::function<void()> handler);
  bool HasCommandHandler(CommandId menuItem) const { return handlers_.count(menuItem) != 0; }

  // The toolbar: a click dispatches by the button's key; the Print drop-down by entry key.
  void toolbarMain_ButtonClick(ButtonId key);
  void toolbarMain_ButtonMenuClick(PrintEntryId entryKey);
  // Print commands of the drop-down, set by the printing code.
  void SetPrintHandler(PrintEntryId entryKey, std::function<void()> handler);

  // A run of the program, framed as the simulation commands frame it. A close
  // asked for during the run is carried out after `loop` has returned.
  void RunFramed(const std::function<void()>& loop);
  // The same for a run that may still be refused (program errors, a device that
  // does not fit): the commands switch to the run only at RunAccepted, so a
  // refused start leaves them exactly as they were.
  void RunFramedOnceAccepted(const std::function<void()>& loop);
  void RunAccepted();
  // The editing commands, the toolbar's editing buttons, the ladder area and
  // the function toolbox, off while the device simulator runs the program.
  void EnableEditMenus(bool enabled);

  // The main window caption for the open program.
  void UpdateCaption();
  // Status bar panel 1 and the model-dependent commands.
  void ApplyModelSelection();

  // What the program-file and undo code asks of the windows.
  void SetLadderAreaEnabled(bool enabled) override;
  void StartReenableTimer() override;
  void ProgramOpened() override;
  void ProgramRenewed() override;
  void ResetRunState() override;

  // The program-file operations on this window's program.
  // Inside a change of the document, on the program it hands over.
  FileContext fileContext(ProgramData& p) { return FileContext{p, ctx_.Files, ctx_.Undo, ctx_.settings, *this, ctx_.RunMode}; }
  FileContext fileContext() { return fileContext(ctx_.program); }
  // The file steps of New, Open, Save and closing (tests stand in for them).
  virtual int SaveProgram(bool saveAs);
  virtual void ReleaseProgramFile(const QString& path);
  virtual bool WriteExitCopy();  // def.txt
  // The symbol style of the ticked View > Edit Mode item, and storing it.
  int ViewMode() const { return TickedViewMode(commands_); }
  void LoadViewMode();
  void SetViewMode(int mode);
  void SaveViewMode();

  QAction* action(CommandId name) const { return actions_.value(CommandName(name)); }
  QMenu* menu(CommandId name) const { return menus_.value(CommandName(name)); }
  QToolButton* toolButton(ButtonId key) const { return buttons_.value(ButtonName(key)); }
  QToolBar* toolbar() const { return toolbar_; }
  QLabel* statusPanel() const { return statusModel_; }
  QMdiArea* mdiArea() const { return mdi_; }
  QTimer* timer(const QString& name) const;

  // The context id F1 opens for the window or a highlighted menu item.
  int HelpContextId() const;
  int HelpContextId(CommandId menuItem) const;

 Q_SIGNALS:
  // A run is about to start: the Find window must not move the selection under it.
  void runStarting();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolbar();
  void BuildStatusBar();
  void BuildTimers();
  void RegisterCommands();
  void ApplyMenuLanguage();
  void SetMainHelpContextIDs();
  void SyncItem(CommandId name);
  void SyncButton(ButtonId key);
  void Unload();
  // The screen's available area for a maximised window nobody maximised.
  void TakeScreenWithoutWindowManager();
  // ToolboxPlacement: the room the toolbox docks in, beside the ladder window.
  int InnerWidth() const override;
  int OuterHeight() const override;
  int LadderWidth() const override;
  void DockLadder(int width) override;
  void SetLadderWidth(int width) override;
  bool WidenEditor() const override;
  // The toolbox and ladder steps that follow a model change or a new program.
  void ResetToolboxModules();

  // Command handlers with steps of their own.
  void mnuFileNew_Click();
  void mnuFileOpen_Click();
  void mnuFileSave_Click(bool saveAs);
  void mnuFileSend_Click();
  void mnuRetentive_Click(int menu, int index);
  void mnuLanguage_Click(int offset);
  void mnuOptionUSBDrv_Click();
  void mnuOptionUSBDrvVideo_Click();
  void mnuHelpContents_Click();
  void mnuViewToolbar_Click();
  void mnuViewFuncSelector_Click();
  void mnuViewErrors_Click();
  void mnuViewEditModeMode_Click(int index);
  void mnuConfigModel_Click();
  void ModelDialogStored();
  void mnuSimulateWithPC_Click();
  void mnuSimulateWithPLC_Click();
  void mnuSimulationEnd_Click();
  void UndoCommand();
  void RedoCommand();
  void UndoRedoStep(bool undo);

  QMdiSubWindow* Host(QWidget* w, QPointer<QMdiSubWindow>& slot);
  void FollowLadderWindow();

  AppContext& ctx_;
  ProgramCheckScheduler* checker_ = nullptr;
  CommandSet commands_;
  MainWindowServices services_;
  XdgMailSender desktopMail_;
  QHash<QString, QAction*> actions_;
  QHash<QString, QMenu*> menus_;
  QHash<QString, QToolButton*> buttons_;
  std::map<CommandId, std::function<void()>> handlers_;
  std::map<PrintEntryId, std::function<void()>> printHandlers_;
  std::map<CommandId, int> helpIds_;
  QToolBar* toolbar_ = nullptr;
  QLabel* statusModel_ = nullptr;
  QMdiArea* mdi_ = nullptr;
  QTimer* tmrPrint_ = nullptr;
  QTimer* tmrTestPortTimeOut_ = nullptr;
  QTimer* tmrAttemptQuery_ = nullptr;
  QTimer* tmrTimeOut_ = nullptr;
  QPointer<QMdiSubWindow> ladderSub_, toolboxSub_, errorSub_;
  QPointer<ErrorListWindow> errorList_;
  QPointer<Form1> ladder_;
  QPointer<FunctionToolbox> toolbox_;
  bool ToolbarSpaceGiven = false;
  bool closeAfterRun_ = false;
  int runDepth_ = 0;
  bool runCommandsSwitched_ = false;  // the innermost framed run has switched the commands
  bool closing_ = false;
  bool arrangeOnResize_ = false;  // children arranged for a maximised size not applied yet
  bool maximiseFallbackArmed_ = false;
};

}  // namespace mirvane
