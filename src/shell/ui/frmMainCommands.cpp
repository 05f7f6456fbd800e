// The commands of the main window: the menu items' handlers, the toolbar
// dispatch, and the window side of a model change.

#include "check/ProgramCheckScheduler.h"
#include "check/ui/ErrorListWindow.h"
#include "editor/ToolboxClasses.h"
#include "editor/ui/Form1.h"
#include "editor/ui/FunctionToolbox.h"
#include "model/Language.h"
#include "model/ModelTable.h"
#include "model/UndoRedo.h"
#include "model/ProgramOps.h"
#include "platform/HelpService.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "shell/ModelSelection.h"
#include "shell/StartupShutdown.h"
#include "shell/ui/CellMenusHost.h"
#include "shell/ui/config_form.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/opening_form.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace mirvane {

// An empty handler removes the entry instead of being stored, because HasCommandHandler only
// counts keys and would otherwise report a command that does nothing. A handler given here
// replaces the one RegisterCommands put in, so the window that supplies it takes over the whole
// command.
void frmMain::SetCommandHandler(CommandId menuItem, std::function<void()> handler) {
  if (handler) {
    handlers_[menuItem] = std::move(handler);
  } else {
    handlers_.erase(menuItem);
  }
}

void frmMain::SetPrintHandler(PrintEntryId entryKey, std::function<void()> handler) {
  printHandlers_[entryKey] = std::move(handler);
}

// Looks only at the handler map, not at whether the item is enabled, so a caller that must respect
// that state tests it first, as toolbarMain_ButtonClick does. A command without a handler does
// nothing.
void frmMain::RunCommand(CommandId menuItem) {
  const auto it = handlers_.find(menuItem);
  if (it != handlers_.end() && it->second) it->second();
}

void frmMain::toolbarMain_ButtonClick(ButtonId key) {
  const auto item = ButtonCommand(key);
  if (!item) return;  // Print, Delete
  // A disabled button never reaches here from a click; a run may have changed
  // the state since, so the button's own state decides.
  if (!commands_.Button(key).enabled) return;
  RunCommand(*item);
}

// The entries of the drop-down have no enabled state checked here: the Print button's own state
// decides for all of them. SetPrintHandler may have stored an empty function, so the entry is
// tested as well as looked up, since calling an empty std::function throws.
void frmMain::toolbarMain_ButtonMenuClick(PrintEntryId entryKey) {
  if (!commands_.Button(ButtonId::Print).enabled) return;
  const auto it = printHandlers_.find(entryKey);
  if (it != printHandlers_.end() && it->second) it->second();
}

// Assigns straight into the map, so running this after SetCommandHandler would put the built-in
// handlers back over the ones set there. The loops capture their indexes by value because the
// handlers run long after the loops have ended.
void frmMain::RegisterCommands() {
  auto on = [this](CommandId name, std::function<void()> f) { handlers_[name] = std::move(f); };
  on(CommandId::mnuFileNew, [this] { mnuFileNew_Click(); });
  on(CommandId::mnuFileOpen, [this] { mnuFileOpen_Click(); });
  on(CommandId::mnuFileSave, [this] { mnuFileSave_Click(false); });
  on(CommandId::mnuFileSaveAs, [this] { mnuFileSave_Click(true); });
  on(CommandId::mnuFileSend, [this] { mnuFileSend_Click(); });
  on(CommandId::mnuFileExit, [this] { close(); });
  on(CommandId::mnuEditUndo, [this] { UndoCommand(); });
  on(CommandId::mnuEditRedo, [this] { RedoCommand(); });
  for (int m = 0; m < 3; ++m)
    for (int i = 0; i < 2; ++i)
      on(RetentiveItem(m, i), [this, m, i] { mnuRetentive_Click(m, i); });
  on(CommandId::mnuViewErrors, [this] { mnuViewErrors_Click(); });
  on(CommandId::mnuViewFuncSelector, [this] { mnuViewFuncSelector_Click(); });
  on(CommandId::mnuViewToolbar, [this] { mnuViewToolbar_Click(); });
  for (int i = 0; i < 3; ++i)
    on(ViewEditModeItem(i), [this, i] { mnuViewEditModeMode_Click(i); });
  on(CommandId::mnuConfigModel, [this] { mnuConfigModel_Click(); });
  on(CommandId::mnuSimulateWithPC, [this] { mnuSimulateWithPC_Click(); });
  on(CommandId::mnuSimulateWithPLC, [this] { mnuSimulateWithPLC_Click(); });
  on(CommandId::mnuSimulationEnd, [this] { mnuSimulationEnd_Click(); });
  on(CommandId::mnuOptionUSBDrv, [this] { mnuOptionUSBDrv_Click(); });
  on(CommandId::mnuEnglish, [this] { mnuLanguage_Click(0); });
  on(CommandId::mnuPortugese, [this] { mnuLanguage_Click(900); });
  on(CommandId::mnuPolish, [this] { mnuLanguage_Click(1800); });
  on(CommandId::mnuSpanish, [this] { mnuLanguage_Click(2700); });
  on(CommandId::mnuWhatNew, [] {});  // hidden: there is no What's New to show
  on(CommandId::mnuHelpContents, [this] { mnuHelpContents_Click(); });
  on(CommandId::mnuHelpAbout, [this] {
    about_form about(ctx_.settings.LanguageOffset, this);
    about.exec();
  });
  on(CommandId::mnuOptionUSBDrvVideo, [this] { mnuOptionUSBDrvVideo_Click(); });
}

// ------------------------------------------------------------------- File

void frmMain::mnuFileNew_Click() {
  const ProgramData& p = ctx_.document.program();
  auto save = [this] { return SaveProgram(false); };
  // A refusal returns before the toolbox, the file or the document has been touched, so the open
  // program stays as it was.
  if (!ConfirmDiscardForNew(p.ProgramModified, ctx_.settings.LanguageOffset, AppPrompts(), save)) return;
  if (toolbox_) toolbox_->OpenToolBar();
  ResetToolboxModules();
  {
    // The path has to be read before Replace, which clears ProgramPath. A program without a path
    // falls back to the file given on the command line; when both are empty there is nothing to
    // release.
    const QString old = !p.ProgramPath.isEmpty() ? p.ProgramPath : ctx_.Files.CommandLineFile;
    if (!old.isEmpty()) ReleaseProgramFile(old);
  }
  ctx_.document.Replace([this](ProgramData& np) {
    np.ProgramModified = false;
    np.ExtModuleSelected = {0, 0, 0};
    ClearProgramData(np);
    ResetRunState();
    if (ladder_) ladder_->SetTopLine(0);
    np.ProgramTitle = QStringLiteral("Untitled.kw6");
    np.ProgramPath.clear();
    // The undo history is emptied before its folders are assigned, and the new title must already
    // be set because AssignUndoFolders takes it.
    mirvane::ResetUndoRedo(ctx_.Undo);
    AssignUndoFolders(ctx_.Undo, np.ProgramTitle);
  });
  // The view handlers are toggles that read the tick as the present state. Clearing the tick first
  // makes the call below end with the error list shown and ticked, whatever it was before; the
  // function toolbox gets the same treatment further down.
  commands_.SetChecked(CommandId::mnuViewErrors, false);
  mnuViewErrors_Click();
  if (ladder_) ladder_->Diselect_NumberBar();
  commands_.SetChecked(CommandId::mnuViewFuncSelector, false);
  mnuViewFuncSelector_Click();
  if (ladder_) ladder_->SelectFirstContact();
  ctx_.DstDialogState.fill(QStringLiteral("0"));
}

void frmMain::mnuFileOpen_Click() {
  ctx_.document.Replace([this](ProgramData& p) {
    // The context is built on the program that Replace hands over, not on ctx_.program, so the
    // file code works on the program inside the change.
    FileContext fc = fileContext(p);
    OpenProgramFile(fc);
  });
  if (toolbox_) toolbox_->SelectElementClass(0);
}

void frmMain::mnuFileSave_Click(bool saveAs) { SaveProgram(saveAs); }

void frmMain::mnuFileSend_Click() {
  MailSender& mail = services_.Mail ? *services_.Mail : desktopMail_;
  // Saving and mailing share one Change and one file context, so the mail step sees the program
  // just as the save left it.
  ctx_.document.Change([&](ProgramData& p) {
    FileContext fc = fileContext(p);
    // The mail is prepared whether or not the save took place; only a user who
    // chose to go back and fix texts the file cannot hold stops it here.
    if (Save_File_BeforeSend(fc) == kSaveCancelled) return;
    SendProgramByMail(fc, mail);
  });
}

void frmMain::UndoCommand() { UndoRedoStep(true); }

void frmMain::RedoCommand() { UndoRedoStep(false); }

// Ends as a click on the restored cell, so the Edit menu, the right-click
// menu and the keyboard focus are that cell's, not the one selected before.
void frmMain::UndoRedoStep(bool undo) {
  // Read before the step so that the same toolbox button can be pressed again afterwards. 0 stands
  // for no toolbox, and the test for a class above 0 then skips that part.
  const int pressedClass = toolbox_ ? toolbox_->PressedToolboxButton() : 0;
  if (ladder_) {
    ladder_->SaveSelection();
    ladder_->DeselectPresentCell();
  }
  // Undo and Redo report the cell through this variable; if neither writes to it, GoToCell
  // receives -1.
  int cell = -1;
  if (undo) ctx_.document.Undo(&cell);
  else ctx_.document.Redo(&cell);
  // The document step has already been done here, so undo and redo also work without a ladder
  // window; only the selection steps are left out.
  if (!ladder_) return;
  ladder_->GoToCell(cell);
  if (toolbox_ && pressedClass > 0) {
    const QString key = toolbox_->ButtonKey(pressedClass);
    if (ToolboxClassOfKey(key)) toolbox_->toolBarIOFunction_ButtonClick(key);
  }
  ladder_->Diselect_NumberBar();
  ladder_->RestoreSelection();
}

// ------------------------------------------------------------------- Edit

void frmMain::mnuRetentive_Click(int menu, int index) {
  if (ctx_.RunMode) return;  // a run edits nothing
  // Only while the items are the selected coil's; its mode cell is the one before its letter.
  if (commands_.CellItemsBuiltFor.kind != CommandSet::CellItemsTarget::Kind::Coil ||
      !CellItemsFitSelection(commands_, CellMenuInputOf(ctx_)))
    return;
  // The mode is written one cell before the selected one: with cell 57 selected, cell 56 changes.
  // Edit is still given the selected cell.
  const int cell = ctx_.editor.SelectedCell - 1;
  commands_.SetChecked(EditPropertiesItem(10), false);
  // Leaves one of the six items ticked: for menu 1 and index 0, only RetentiveItem(1, 0) passes
  // the test and the other five are cleared.
  for (int m = 0; m < 3; ++m)
    for (int i = 0; i < 2; ++i) commands_.SetChecked(RetentiveItem(m, i), m == menu && i == index);
  // Like every other coil-mode change: an undo step, and the program counts as changed.
  ctx_.document.Edit(ctx_.editor.SelectedCell, [&](ProgramData& p) {
    p.LadderGrid[cell] = static_cast<int16_t>(RetentiveCoilMode(menu, index));
  });
  if (ladder_) ladder_->RestoreSelection();
}

// ------------------------------------------------------------------- View

void frmMain::mnuViewErrors_Click() {
  // The tick, not the window, is the record of what is shown, so it is read before anything
  // changes and inverted at the end, even when there is no window yet.
  const bool shown = commands_.Item(CommandId::mnuViewErrors).checked;
  if (errorList_) {
    if (shown) {
      errorList_->HideList();
    } else {
      errorList_->ShowList();
    }
  } else if (errorSub_) {
    // Used only while no ErrorListWindow is set; otherwise the list shows and hides itself.
    errorSub_->setVisible(!shown);
  }
  commands_.SetChecked(CommandId::mnuViewErrors, !shown);
}

void frmMain::mnuViewFuncSelector_Click() {
  if (commands_.Item(CommandId::mnuViewFuncSelector).checked) {
    commands_.SetChecked(CommandId::mnuViewFuncSelector, false);
    if (toolboxSub_) {
      toolboxSub_->hide();
      // The ladder window takes over the room of the hidden toolbox, less 8 pixels (120 / 15). A
      // toolbox 200 wide and a ladder window 600 wide give 792. The height stays the same.
      if (ctx_.WidenEditor && ladderSub_) ladderSub_->resize(toolboxSub_->width() + ladderSub_->width() - 120 / 15,
                                                            ladderSub_->height());
    }
  } else {
    commands_.SetChecked(CommandId::mnuViewFuncSelector, true);
    if (toolboxSub_) toolboxSub_->show();
  }
}

void frmMain::mnuViewToolbar_Click() {
  // Measured before the visibility changes. A hidden toolbar may not have been laid out yet, so
  // its size hint is used instead of its height.
  const int h = toolbar_->isVisible() ? toolbar_->height() : toolbar_->sizeHint().height();
  const bool show = !commands_.Item(CommandId::mnuViewToolbar).checked;
  commands_.SetChecked(CommandId::mnuViewToolbar, show);
  toolbar_->setVisible(show);
  auto grow = [](QMdiSubWindow* w, int dh) {
    if (w) w->resize(w->width(), w->height() + dh);
  };
  if (!show) {
    grow(errorSub_, h);
    grow(toolboxSub_, h);
    // Remembers that the toolbar's height was handed to the error list and the toolbox, so it is
    // taken back only after it was given. With a height of 40, a 200 high list grows to 240 and
    // returns to 200; showing the toolbar without an earlier hide shrinks nothing.
    ToolbarSpaceGiven = true;
  } else if (ToolbarSpaceGiven) {
    grow(errorSub_, -h);
    grow(toolboxSub_, -h);
    ToolbarSpaceGiven = false;
  }
}

void frmMain::mnuViewEditModeMode_Click(int index) {
  SetViewMode(index);
  if (ladder_) ladder_->RefreshKeepingSelection(false);
  // Saving comes after SetViewMode because the mode is read from the ticked menu item, which must
  // be the new one by then.
  SaveViewMode();
}

// ---------------------------------------------------------- Configuration

void frmMain::mnuConfigModel_Click() {
  config_form dialog(ctx_, this);
  // Must be set before exec, which does not return until the dialog is closed.
  dialog.afterStore = [this] { ModelDialogStored(); };
  dialog.exec();
}

// Brings the windows in line with the stored model. The selection is saved first and restored
// last, because the toolbox and ladder steps between may disturb it.
void frmMain::ModelDialogStored() {
  const ProgramData& p = ctx_.document.program();
  if (ladder_) ladder_->SaveSelection();
  if (toolbox_)
    for (int i = 0; i < 3; ++i) toolbox_->ShowModulePicture(i + 1, p.ExtModuleSelected[i] != 0);
  checker_->RunNow();
  if (toolbox_) {
    toolbox_->SelectElementClass(ctx_.editor.ToolboxCategory);
    toolbox_->OpenToolBar();
  }
  ResetToolboxModules();
  ApplyModelSelection();
  if (ladder_) {
    ladder_->Diselect_NumberBar();
    ladder_->RestoreSelection();
  }
  const bool screen = ModelHasDeviceScreen(p.DeviceModelIndex);
  commands_.SetVisible(CommandId::mnuViewTextDisplay, screen);
  commands_.SetVisible(CommandId::mnuViewBar3, screen);
}

void frmMain::ApplyModelSelection() {
  const auto view = ModelSelectionFor(ctx_.document.program().DeviceModelIndex);
  // A model index without an entry changes nothing: the status bar, the toolbox and the menu keep
  // what the last known model gave them.
  if (!view) return;
  if (toolbox_) {
    toolbox_->SetAnalogButtonEnabled(view->analogFunctionsButton);
    toolbox_->SetDisplayButtonsEnabled(view->textDisplayButton);
  }
  statusModel_->setText(view->name);
  if (toolbox_) toolbox_->SetModelLabel(view->name);
  commands_.SetEnabled(CommandId::mnuAnalog, view->analogMenu);
}

int frmMain::SaveProgram(bool saveAs) {
  // Change passes on the result of SaveProgramFile, so callers such as the New command learn how
  // the save ended.
  return ctx_.document.Change([&](ProgramData& p) {
    FileContext fc = fileContext(p);
    return SaveProgramFile(fc, saveAs);
  });
}

void frmMain::ReleaseProgramFile(const QString& path) {
  FileContext fc = fileContext();
  ReleaseFile(fc, path);
}

bool frmMain::WriteExitCopy() {
  FileContext fc = fileContext();
  // The namespace is needed: inside the class the plain name finds this member, which takes no
  // argument, and hides the free function.
  return mirvane::WriteExitCopy(fc);
}

// -------------------------------------------------------------- Simulation

// A run must not have Find moving the selection under it: both runs close it first.
void frmMain::mnuSimulateWithPC_Click() {
  Q_EMIT runStarting();
  // The signal goes out even if no simulation is connected. Since the run may still be refused,
  // the commands are switched only when RunAccepted is called.
  if (services_.RunSimulationWithPc) RunFramedOnceAccepted(services_.RunSimulationWithPc);
}

void frmMain::mnuSimulateWithPLC_Click() {
  Q_EMIT runStarting();
  if (services_.SimulateWithDevice) services_.SimulateWithDevice();
}

// Only sets flags and returns at once, without waiting for the run to finish. RunMode is false
// from here on, so code that tests it, such as mnuRetentive_Click, no longer sees a run.
void frmMain::mnuSimulationEnd_Click() {
  ctx_.StopRequest = true;
  ctx_.RunMode = false;
  ctx_.MonitorActive = false;
}

// ---------------------------------------------------------------- Options

void frmMain::mnuOptionUSBDrv_Click() {
  const QString program = QDir(ApplicationFolder()).filePath(QStringLiteral("Bring Driver Window Top.exe"));
  // Only a program that is really there is started; without it the command ends quietly.
  if (!QFileInfo(program).isFile() || !QProcess::startDetached(program, {})) return;
  // Reached only when the program was started. It is detached, so its result is not known here and
  // the flag records the start alone.
  ctx_.settings.DriverInstalled = 1;
}

// The offset selects the language of the texts, 0 for English and 900 for Portuguese. The message
// is fetched with the new offset, so it already appears in the language just chosen.
void frmMain::mnuLanguage_Click(int offset) {
  ctx_.settings.LanguageOffset = offset;
  TickLanguageItem(commands_, offset);
  AppPrompts().Message(ResText(4213, offset), PromptIcon::Information);
}

// ------------------------------------------------------------------- Help

void frmMain::mnuHelpContents_Click() {
  AppHelp().ShowTopic(0);
}

void frmMain::mnuOptionUSBDrvVideo_Click() {
  const QString page = QDir(ApplicationFolder()).filePath(QStringLiteral("Orlix.htm"));
  // The file test comes first, so a missing page ends the command without a message. fromLocalFile
  // gives the path its file scheme, which a QUrl made from the bare path would lack.
  if (QFileInfo(page).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(page))) QApplication::beep();
}

}  // namespace mirvane
