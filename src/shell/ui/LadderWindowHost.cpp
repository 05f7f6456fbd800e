#include "shell/ui/LadderWindowHost.h"

#include "cellmenus/CellContextMenu.h"
#include "check/ProgramCheckScheduler.h"
#include "commands/CommandState.h"
#include "editor/ui/Form1.h"
#include "shell/ui/frmMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace mirvane {

Form1* InstallLadderWindow(frmMain& main, AppContext& ctx) {
  auto* form = new Form1(LadderWindowContext{ctx.document, ctx.editor, ctx.settings, ctx.RunMode});
  main.SetLadderWindow(form);
  frmMain* m = &main;
  CommandSet& commands = main.commands();

  QObject::connect(form, &Form1::programCheckRequested, &main.checker(), &ProgramCheckScheduler::RunNow);
  QObject::connect(form, &Form1::activated, m, [m, &commands, &ctx] {
    m->UpdateCaption();
    UpdateUndoRedoCommands(commands, true, ctx.RunMode, ctx.document.CanUndo(), ctx.document.CanRedo());
  });
  QObject::connect(form, &Form1::deactivated, m, [&commands, &ctx] {
    EnableClipboardCommands(commands, false, ctx.RunMode);
    UpdateUndoRedoCommands(commands, false, ctx.RunMode, ctx.document.CanUndo(), ctx.document.CanRedo());
  });
  QObject::connect(form, &Form1::clipboardCommandsEnabled, m,
                   [&commands, &ctx](bool on) { EnableClipboardCommands(commands, on, ctx.RunMode); });
  QObject::connect(form, &Form1::cellPropertyItemsHidden, m, [&commands] { HideCellPropertyItems(commands); });
  // The line-number bar's menu; Cut, Copy and Paste then act on the line.
  QObject::connect(form, &Form1::lineMenuItemsWanted, m,
                   [&commands](int languageOffset) { ShowLinePopupItems(commands, languageOffset); });
  QObject::connect(form, &Form1::editMenuWanted, m, [m](const QPoint& at) {
    if (QMenu* menu = m->menu(CommandId::mnuEdit)) menu->popup(at);
  });
  // A dropped program file opens as File > Open opens a chosen one.
  QObject::connect(form, &Form1::fileDropped, m, [m, &ctx](const QString& path) {
    ctx.Files.CommandLineFile = path;
    ctx.Files.PendingFileFlag = true;
    m->RunCommand(CommandId::mnuFileOpen);
  });

  // What the document announces, the window redraws: changed lines, comments,
  // or everything when another program took this one's place.
  ProgramDocument& doc = ctx.document;
  QObject::connect(&doc, &ProgramDocument::linesChanged, form, &Form1::RefreshLines);
  QObject::connect(&doc, &ProgramDocument::lineCommentsChanged, form, &Form1::ShowLineComments);
  QObject::connect(&doc, &ProgramDocument::elementCommentsChanged, form,
                   qOverload<>(&Form1::ShowElementComments));
  QObject::connect(&doc, &ProgramDocument::programReplaced, form, [form] { form->RefreshKeepingSelection(false); });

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
