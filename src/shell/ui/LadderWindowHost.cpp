#include "shell/ui/LadderWindowHost.h"

#include "cellmenus/CellContextMenu.h"
#include "commands/CommandState.h"
#include "editor/ui/Form1.h"
#include "shell/ui/frmMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace mirvane {

Form1* InstallLadderWindow(frmMain& main, AppContext& ctx) {
  auto* form = new Form1(ctx);
  main.SetLadderWindow(form);
  frmMain* m = &main;
  CommandSet& commands = main.commands();

  Form1::Hooks& h = form->hooks;
  h.symbolStyle = [m] { return m->ViewMode(); };
  h.runProgramCheck = [m] {
    if (m->services().RunProgramCheck) m->services().RunProgramCheck();
  };
  h.updateCaption = [m] { m->UpdateCaption(); };
  h.enableClipboardCommands = [&commands, &ctx](bool on) { EnableClipboardCommands(commands, on, ctx.RunMode); };
  h.updateUndoRedoCommands = [m, &commands, &ctx](bool on) {
    const MainWindowServices& s = m->services();
    UpdateUndoRedoCommands(commands, on, ctx.RunMode, s.CanUndo && s.CanUndo(), s.CanRedo && s.CanRedo());
  };
  h.hideCellPropertyItems = [&commands] { HideCellPropertyItems(commands); };
  // The line-number bar's menu; Cut, Copy and Paste then act on the line.
  h.showLinePopupItems = [&commands](int languageOffset) { ShowLinePopupItems(commands, languageOffset); };
  h.popupEditMenu = [m](const QPoint& at) {
    if (QMenu* menu = m->menu(CommandId::mnuEdit)) menu->popup(at);
  };
  // A dropped program file opens as File > Open opens a chosen one.
  h.openDroppedFile = [m, &ctx](const QString& path) {
    ctx.Files.CommandLineFile = path;
    ctx.Files.PendingFileFlag = true;
    m->RunCommand(CommandId::mnuFileOpen);
  };
  h.recordUndoStep = [m] {
    if (m->services().RecordUndoStep) m->services().RecordUndoStep();
  };

  MainWindowServices& s = main.services();
  // A full redraw paints every cell in its normal colour; the cell that was
  // shown as selected is shown so again (a change of symbol style keeps it).
  s.RefreshLadderScreen = [form, &ctx](bool check) {
    const EditorState& e = ctx.editor;
    const int i = e.SelectedScreenIndex;
    bool shown = false;
    switch (e.SelectedCellKind) {
      case kKindContact: shown = i >= 0 && i < kScreenContacts && e.Painted.contact[i]; break;
      case kKindLink: shown = i >= 0 && i < kScreenContacts && e.Painted.link[i]; break;
      case kKindCoil: shown = i >= 0 && i < kVisibleRows && e.Painted.coil[i]; break;
      default: break;
    }
    form->RefreshLadderScreen(check);
    if (shown) form->SelectCell(e.SelectedCellKind, i);
  };
  // What the document announces, the window redraws: changed lines, comments,
  // or everything when another program took this one's place.
  ProgramDocument& doc = ctx.document;
  QObject::connect(&doc, &ProgramDocument::linesChanged, form, &Form1::RefreshLines);
  QObject::connect(&doc, &ProgramDocument::lineCommentsChanged, form, &Form1::ShowLineComments);
  QObject::connect(&doc, &ProgramDocument::elementCommentsChanged, form,
                   qOverload<>(&Form1::ShowElementComments));
  QObject::connect(&doc, &ProgramDocument::programReplaced, form, [m] {
    if (m->services().RefreshLadderScreen) m->services().RefreshLadderScreen(false);
  });
  s.ScrollLadderToTop = [form] { form->SetTopLine(0); };
  s.GoToCell = [form](int cell) { form->GoToCell(cell); };
  s.DiselectNumberBar = [form] { form->Diselect_NumberBar(); };
  s.SelectFirstContact = [form] {
    form->show_new_contact_selection(0);
    if (LadderCell* c = form->cell(kKindContact, 0)) c->setFocus();
  };
  s.SaveSelection = [form] { form->SaveSelection(); };
  s.RestoreSelection = [form] { form->RestoreSelection(); };

  // Activation of the MDI child.
  auto wasActive = std::make_shared<bool>(false);
  QObject::connect(main.mdiArea(), &QMdiArea::subWindowActivated, form, [m, form, wasActive](QMdiSubWindow* w) {
    const bool active = w != nullptr && w == m->ladderSubWindow();
    if (active && !*wasActive) form->Form_Activate();
    if (!active && *wasActive) form->Form_Deactivate();
    *wasActive = active;
  });
  // Drawn again now that the window knows the main window's symbol style.
  form->RefreshLadderScreen(false);
  return form;
}

}  // namespace mirvane
