/*
 * Gives the clipboard, Find and comments commands their handlers and gathers the editor state that
 * the cell menu items are built from. The handlers keep pointers and references to the main
 * window, the ladder and the context, so these must live as long as a command can run. Without a
 * ladder the clipboard commands get no handler here, and Find opens without its two callbacks.
 */
#include "shell/ui/CellMenusHost.h"

#include "cellmenus/CellContextMenu.h"
#include "cellmenus/ui/frmAllComments.h"
#include "commands/CommandState.h"
#include "editor/ui/Form1.h"
#include "editor/ui/frmFind.h"
#include "platform/Prompts.h"
#include "shell/ui/frmMain.h"

#include <QPointer>

#include <memory>

namespace mirvane {

CellMenuInput CellMenuInputOf(const AppContext& ctx) {
  return CellMenuInput{ctx.program, ctx.editor.SelectedCell, ctx.editor.CoilCellSelected, ctx.RunMode,
                       ctx.settings.LanguageOffset};
}

void ShowCellContextMenu(CommandSet& commands, const AppContext& ctx) {
  ShowCellContextMenu(commands, CellMenuInputOf(ctx));
}

void InstallCellMenus(frmMain& main, AppContext& ctx, Form1* ladder) {
  frmMain* m = &main;
  CommandSet& commands = main.commands();

  // Cut, Copy and Paste act on the line while the line-number bar's menu was the last one built.
  if (ladder) {
    // ClipboardActsOnLine is read when the command runs, so the menu built last decides, not the
    // state at installation.
    main.SetCommandHandler(CommandId::mnuEditCut,
                           [ladder, &commands] { ladder->PerformCutCopy(true, commands.ClipboardActsOnLine); });
    main.SetCommandHandler(CommandId::mnuEditCopy,
                           [ladder, &commands] { ladder->PerformCutCopy(false, commands.ClipboardActsOnLine); });
    main.SetCommandHandler(CommandId::mnuEditPaste,
                           [ladder, &commands] { ladder->PerformPaste(commands.ClipboardActsOnLine); });
  }

  // Edit > Find: one modeless dialog owned by the main window.
  auto find = std::make_shared<QPointer<frmFind>>();
  main.SetCommandHandler(CommandId::mnuEditFind, [m, &ctx, ladder, find] {
    // The pointer is shared with the runStarting handler below. Closing the dialog deletes it and
    // the QPointer turns null, so the next Find builds a new one; while it is open, Find just
    // brings it forward.
    if (!*find) {
      auto* f = new frmFind(ctx.program, ctx.editor, ctx.settings, ctx.scale, AppPrompts(), m);
      f->setAttribute(Qt::WA_DeleteOnClose);
      if (ladder) {
        f->goToCell = [ladder](int cell) { return ladder->GoToCell(cell); };
        f->reselectEditorCell = [ladder] {
          ladder->SaveSelection();
          ladder->RestoreSelection();
        };
      }
      *find = f;
    }
    (*find)->show();
    (*find)->raise();
    (*find)->activateWindow();
  });
  QObject::connect(m, &frmMain::runStarting, m, [find] {
    if (*find) (*find)->close();
  });

  // View > Comments: modal, loaded anew each time.
  main.SetCommandHandler(CommandId::mnuViewComments, [m, &ctx, ladder] {
    frmAllComments dialog(ctx.document, ctx.settings, ctx.scale, m);
    dialog.selectElementClass = [m, &ctx] {
      // The toolbox is looked up at each call, since there may be none.
      if (FunctionToolbox* box = m->toolboxWindow()) box->SelectElementClass(ctx.editor.ToolboxCategory);
    };
    dialog.exec();
  });
}

}  // namespace mirvane
