#include "shell/ui/CellMenusHost.h"

#include "cellmenus/CellContextMenu.h"
#include "cellmenus/ui/frmAllComments.h"
#include "commands/CommandState.h"
#include "editor/ClipboardText.h"
#include "editor/ui/Form1.h"
#include "editor/ui/frmFind.h"
#include "platform/Prompts.h"
#include "platform/TimingProfile.h"
#include "shell/ui/frmMain.h"

#include <QPointer>
#include <QThread>

#include <memory>

namespace mirvane {

namespace {

// The paste's redraw and undo go to the main window's services.
class HostPasteHooks : public PasteHooks {
 public:
  explicit HostPasteHooks(frmMain* m) : m_(m) {}
  void RecordUndoStep() override {
    if (m_->services().RecordUndoStep) m_->services().RecordUndoStep();
  }
  void RefreshLadderScreen(bool check) override {
    if (m_->services().RefreshLadderScreen) m_->services().RefreshLadderScreen(check);
  }
  // The ladder rests a moment after a paste; window events wait meanwhile.
  void PauseAfterPaste() override { QThread::msleep(static_cast<unsigned long>(Timing().PastePauseMs)); }

 private:
  frmMain* m_;
};

}  // namespace

void ShowCellContextMenu(CommandSet& commands, const AppContext& ctx) {
  ShowCellContextMenu(commands, CellMenuInput{ctx.program, ctx.editor.SelectedCell, ctx.editor.CoilCellSelected,
                                              ctx.RunMode, ctx.settings.LanguageOffset});
}

void InstallCellMenus(frmMain& main, AppContext& ctx, Form1* ladder) {
  frmMain* m = &main;
  CommandSet& commands = main.commands();

  // Cut, Copy and Paste act on the line while the line-number bar's menu was the last one built.
  if (ladder) {
    Form1::Hooks& h = ladder->hooks;
    h.copyLineToText = [&ctx](int line, bool cut) { return CopyLineToText(ctx.program, line, cut); };
    h.copyElementToText = [m, &ctx](bool cut) {
      const QString text =
          CopyElementToText(ctx.program, ctx.editor.SelectedCell, ctx.editor.SelectedCellKind, cut);
      if (cut && m->services().RefreshLadderScreen) m->services().RefreshLadderScreen(true);
      return text;
    };
    h.pasteFromText = [m, &ctx](int line, const QString& text, bool element) {
      HostPasteHooks hooks(m);
      PasteFromText(ctx.program, line, ctx.editor.SelectedCell, ctx.editor.SelectedCellKind, text, element, hooks,
                    AppPrompts());
    };
    main.SetCommandHandler(CommandId::mnuEditCut,
                           [ladder, &commands] { ladder->PerformCutCopy(true, commands.ClipboardActsOnLine); });
    main.SetCommandHandler(CommandId::mnuEditCopy,
                           [ladder, &commands] { ladder->PerformCutCopy(false, commands.ClipboardActsOnLine); });
    main.SetCommandHandler(CommandId::mnuEditPaste,
                           [ladder, &commands] { ladder->PerformPaste(commands.ClipboardActsOnLine); });
  }

  // The retentive sub-menus of an M coil write the mode cell before the selected coil's letter.
  main.services().SelectedCoilFunctionCell = [&ctx] {
    const EditorState& e = ctx.editor;
    if (e.CoilCellSelected != 1 || e.SelectedCell < 0 || e.SelectedCell >= kLadderCells ||
        e.SelectedCell % kCellsPerLine != kColCoilElement)
      return -1;
    return e.SelectedCell - 1;
  };

  // Edit > Find: one modeless dialog owned by the main window.
  auto find = std::make_shared<QPointer<frmFind>>();
  main.SetCommandHandler(CommandId::mnuEditFind, [m, &ctx, ladder, find] {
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
  main.services().UnloadFindWindow = [find] {
    if (*find) (*find)->close();
  };

  // View > Comments: modal, loaded anew each time.
  main.SetCommandHandler(CommandId::mnuViewComments, [m, &ctx, ladder] {
    frmAllComments dialog(ctx.program, ctx.settings, ctx.scale, m);
    if (ladder) dialog.showVisibleElementComments = [ladder] { ladder->ShowElementComments(); };
    dialog.selectElementClass = [m] {
      const MainWindowServices& s = m->services();
      if (s.SelectElementClass && s.ToolboxCategory) s.SelectElementClass(s.ToolboxCategory());
    };
    dialog.exec();
  });
}

}  // namespace mirvane
