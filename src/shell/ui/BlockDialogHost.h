#pragma once
// The open function-block dialogs. Opening: modal in edit mode (returns when
// the dialog closed), modeless and owned by the main window during a run
// (returns at once); a dialog of the same kind that is open is closed first,
// so a dialog always shows the block it was opened for. A dialog opened
// during a run joins the run's window list (AppContext::RunWindows), which
// refreshes it after every pass and closes it when the run ends.
//
// Use from other windows:
//   FindBlockDialogHost(mainWindow)->Open(BlockDialog::Timer, 2);  // T3
// or, without including this, the main window's services().OpenBlockDialog.

#include "editor/CellEditing.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

class QWidget;

namespace mirvane {

struct AppContext;
class BlockParameterDialog;
class frmMain;

class BlockDialogHost : public QObject {
 public:
  using Maker = std::function<BlockParameterDialog*(AppContext& ctx, int block, QWidget* owner)>;

  BlockDialogHost(AppContext& ctx, QWidget* owner);

  // Each dialog kind's maker; a kind without one opens nothing.
  void Register(BlockDialog kind, Maker maker);
  bool HasDialog(BlockDialog kind) const;

  // Opens the dialog of `kind` for zero-based `block`. Returns the dialog
  // while it is open (run mode), nullptr once a modal dialog has closed.
  BlockParameterDialog* Open(BlockDialog kind, int block);

  // Every open dialog's refresh from the run state, in the order timer,
  // counter, analog, time switch, compare counter, hour meter (the run list
  // does the same for the dialogs of a run). A failure is shown (error icon)
  // and gives false.
  bool RefreshFromRun();

  // Closes every open dialog; nothing is stored.
  void CloseAll();

  // The open dialog of `kind`, or nullptr (the loaded flag).
  BlockParameterDialog* OpenDialog(BlockDialog kind) const;

  // Called when a dialog's store wrote its block (the toolbox comments, the ladder captions).
  std::function<void(BlockDialog kind, int block)> onStored;
  // The undo snapshot a store takes before it writes.
  std::function<void()> recordUndoStep;

 private:
  static constexpr int kKinds = 8;
  AppContext& ctx_;
  QWidget* owner_;
  std::array<Maker, kKinds> makers_{};
  std::array<QPointer<BlockParameterDialog>, kKinds> open_{};
};

// Creates the host on the main window with every dialog kind built so far and
// wires it into the main window's services.
BlockDialogHost* InstallBlockDialogs(frmMain& main, AppContext& ctx);
// The host installed on `mainWindow`, or nullptr.
BlockDialogHost* FindBlockDialogHost(QWidget* mainWindow);

}  // namespace mirvane
