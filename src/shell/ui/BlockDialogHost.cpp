/*
 * Opens parameter dialogs for function blocks through a table of makers, one slot per kind,
 * indexed by the enum value. InstallBlockDialogs fills the table and puts a callback into the main
 * window's services, so a caller needs only an int kind and a block number to reach Open. Open
 * keeps the live dialog in a second array of QPointers, which OpenDialog, RefreshFromRun and
 * CloseAll read. In run mode it also hands the run's window list a refresh and a close callback,
 * and takes them back when the dialog finishes or is destroyed.
 */
#include "shell/ui/BlockDialogHost.h"

#include "blocks/ui/BlockParameterDialog.h"
#include "blocks/ui/analog_form.h"
#include "blocks/ui/compare_form.h"
#include "blocks/ui/counter_form.h"
#include "blocks/ui/frmTimeswitchBlock.h"
#include "blocks/ui/HourMeterFrm.h"
#include "blocks/ui/timer_form.h"
#include "platform/Prompts.h"
#include "runmode/RunWindows.h"
#include "shell/AppContext.h"
#include "shell/ui/WindowContexts.h"
#include "shell/ui/frmMain.h"

#include <exception>

namespace mirvane {

namespace {

// Set as the object name in the constructor and searched for by FindBlockDialogHost, so both must
// use this constant.
constexpr char kHostName[] = "BlockDialogHost";

int Slot(BlockDialog kind) { return static_cast<int>(kind); }

// Position of a dialog among the windows the run refreshes. A kind without a position of its own
// gets the one just below kRefreshParameters.
int RefreshOrder(BlockDialog kind) {
  switch (kind) {
    case BlockDialog::Timer: return kRefreshTimerDialog;
    case BlockDialog::Counter: return kRefreshCounterDialog;
    case BlockDialog::Analog: return kRefreshAnalogDialog;
    case BlockDialog::TimeSwitch: return kRefreshTimeSwitchDialog;
    case BlockDialog::Compare: return kRefreshCompareDialog;
    case BlockDialog::HourMeter: return kRefreshHourMeterDialog;
    default: return kRefreshParameters - 1;
  }
}

}  // namespace

BlockDialogHost::BlockDialogHost(AppContext& ctx, QWidget* owner) : QObject(owner), ctx_(ctx), owner_(owner) {
  setObjectName(QString::fromLatin1(kHostName));
}

void BlockDialogHost::Register(BlockDialog kind, Maker maker) {
  const int k = Slot(kind);
  // Slot 0 and values from kKinds up are ignored without an error. Registering a kind again
  // replaces its maker.
  if (k > 0 && k < kKinds) makers_[k] = std::move(maker);
}

bool BlockDialogHost::HasDialog(BlockDialog kind) const {
  const int k = Slot(kind);
  return k > 0 && k < kKinds && makers_[k];
}

BlockParameterDialog* BlockDialogHost::OpenDialog(BlockDialog kind) const {
  const int k = Slot(kind);
  // A closed dialog may wait a moment for its deletion: it counts as gone.
  return k > 0 && k < kKinds && open_[k] && !open_[k]->isHidden() ? open_[k].data() : nullptr;
}

BlockParameterDialog* BlockDialogHost::Open(BlockDialog kind, int block) {
  if (!HasDialog(kind)) return nullptr;
  const int k = Slot(kind);
  // A dialog shows the block it was loaded for; another block means a fresh dialog.
  if (open_[k]) {
    BlockParameterDialog* old = open_[k].data();
    // The slot is emptied first, so code reached from hide or delete finds no open dialog of this
    // kind. Deleting a run dialog emits destroyed, which takes its entry off the run list before
    // the new dialog adds one.
    open_[k].clear();
    old->hide();
    delete old;
  }
  BlockParameterDialog* d = makers_[k](ctx_, block, owner_);
  // The previous dialog is already gone here, so a maker that gives nothing leaves the slot empty.
  if (!d) return nullptr;
  // The undo callback is handed over as it is now, while onStored is looked up on this host at
  // each store, so a later change of onStored reaches open dialogs too.
  d->recordUndoStep = recordUndoStep;
  d->onStored = [this, kind](int b) {
    if (onStored) onStored(kind, b);
  };
  // Filled before exec or show, so OpenDialog finds the dialog while the modal event loop runs.
  open_[k] = d;
  if (ctx_.RunMode) {
    // The run refreshes it after every pass and closes it when it ends.
    QPointer<BlockParameterDialog> live = d;
    const RunWindowList::Handle handle = ctx_.RunWindows.Add(
        RefreshOrder(kind),
        [live] {
          if (live) live->RefreshFromRun();
          return true;
        },
        [live] {
          if (!live) return;
          live->hide();
          live->deleteLater();
        });
    // A finished dialog is deleted later, so both signals can arrive for one dialog and Remove
    // must accept a handle that is already gone.
    connect(d, &QObject::destroyed, this, [this, handle] { ctx_.RunWindows.Remove(handle); });
    connect(d, &QDialog::finished, this, [this, handle] { ctx_.RunWindows.Remove(handle); });
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setModal(false);
    d->show();
    d->raise();
    d->activateWindow();
    return d;
  }
  d->exec();
  // Deleting the dialog empties the QPointer in its slot, so nothing has to be cleared here.
  delete d;
  return nullptr;
}

bool BlockDialogHost::RefreshFromRun() {
  static constexpr BlockDialog kOrder[] = {BlockDialog::Timer,      BlockDialog::Counter, BlockDialog::Analog,
                                           BlockDialog::TimeSwitch, BlockDialog::Compare, BlockDialog::HourMeter};
  try {
    // An exception ends the loop: the dialogs later in the order are not refreshed in this pass.
    for (BlockDialog kind : kOrder) {
      if (BlockParameterDialog* d = OpenDialog(kind)) d->RefreshFromRun();
    }
  } catch (const std::exception& e) {
    AppPrompts().Message(QString::fromLocal8Bit(e.what()), PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
    return false;
  }
  return true;
}

void BlockDialogHost::CloseAll() {
  for (QPointer<BlockParameterDialog>& d : open_) {
    if (!d) continue;
    BlockParameterDialog* dialog = d.data();
    d.clear();
    dialog->hide();
    // Deferred to the event loop, so a dialog may still be running its own code when this is
    // called.
    dialog->deleteLater();
  }
}

BlockDialogHost* InstallBlockDialogs(frmMain& main, AppContext& ctx) {
  auto* host = new BlockDialogHost(ctx, &main);
  host->Register(BlockDialog::Timer, [](AppContext& c, int block, QWidget* owner) -> BlockParameterDialog* {
    return new timer_form(BlockDialogContextOf(c), block, owner);
  });
  host->Register(BlockDialog::Counter, [](AppContext& c, int block, QWidget* owner) -> BlockParameterDialog* {
    return new counter_form(BlockDialogContextOf(c), block, owner);
  });
  host->Register(BlockDialog::Compare, [](AppContext& c, int block, QWidget* owner) -> BlockParameterDialog* {
    return new compare_form(BlockDialogContextOf(c), block, owner);
  });
  host->Register(BlockDialog::TimeSwitch, [](AppContext& c, int block, QWidget* owner) -> BlockParameterDialog* {
    return new frmTimeswitchBlock(BlockDialogContextOf(c), block, owner);
  });
  host->Register(BlockDialog::HourMeter, [](AppContext& c, int block, QWidget* owner) -> BlockParameterDialog* {
    return new HourMeterFrm(BlockDialogContextOf(c), block, owner);
  });
  host->Register(BlockDialog::Analog, [](AppContext& c, int block, QWidget* owner) -> BlockParameterDialog* {
    return new analog_form(BlockDialogContextOf(c), block, owner);
  });
  InstallAnalogScalingCommand(main, ctx);
  // The selected cell is read when the store happens, not now. The lambda holds a reference, so
  // the context must outlive the host.
  host->recordUndoStep = [&ctx] { ctx.document.RecordUndoStep(ctx.editor.SelectedCell); };
  main.services().OpenBlockDialog = [host](int kind, int block) { host->Open(static_cast<BlockDialog>(kind), block); };
  return host;
}

BlockDialogHost* FindBlockDialogHost(QWidget* mainWindow) {
  // Searching direct children is enough because InstallBlockDialogs makes the main window the
  // host's parent.
  return mainWindow ? mainWindow->findChild<BlockDialogHost*>(QString::fromLatin1(kHostName),
                                                              Qt::FindDirectChildrenOnly)
                    : nullptr;
}

}  // namespace mirvane
