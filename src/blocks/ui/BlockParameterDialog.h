#pragma once
// The frame every function-block dialog is built on. One dialog edits one row
// of one block table, shows one block at a time and steps to another through
// its block list (asking to save a changed block first). In edit mode it is
// modal with OK and Cancel; during a run it is modeless with Update and Close,
// shows the block's live state in its "Current status" frame, and the run
// loop calls RefreshFromRun() once per scan. A store writes only when the user
// changed something, and then takes exactly one undo step.

#include "blocks/BlockParams.h"
#include "check/ProgramErrorList.h"
#include "model/CompiledNetwork.h"
#include "model/ProgramData.h"
#include "model/ProgramDocument.h"
#include "model/Settings.h"
#include "platform/WindowScaling.h"
#include "runmode/RunClock.h"
#include "runmode/RunState.h"

#include <QChar>
#include <QDialog>
#include <QEvent>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mirvane {

class ValueBoxFilter;

// Runs a function when the watched box loses the focus (the dialogs' clamping
// and normalisation of a typed value).
class FocusOutHook : public QObject {
 public:
  FocusOutHook(QObject* parent, std::function<void()> fn) : QObject(parent), fn_(std::move(fn)) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusOut) fn_();
    return false;
  }

 private:
  std::function<void()> fn_;
};

// The application state the block dialogs read and change, filled by the main
// window. The flags are read live: a dialog follows a run that starts or ends.
struct BlockDialogContext {
  ProgramData& program;
  ProgramDocument& document;       // a store is a change of it, announced when it ends
  const Settings& settings;
  const ScaleFactors& scale;
  RunState& Run;                   // the run's live values (run mode)
  const CompiledNetwork& Network;  // the coils of the last compile
  RunClock& Clock;                 // the time switches' "now"
  ProgramErrorList& ProgramErrors; // refilled by a store that may change the check's result
  const bool& RunMode;
  const QChar& DecimalSeparator;
};

// What a dialog kind gives the frame.
struct BlockFrameValues {
  ElementKind kind = ElementKind::T;  // element codes, coil letter and comment table
  int blockCount = 0;
  int helpContextId = 0;
  int saveQuestionId = 0;             // "Save Timer "
  QString listPrefix;                 // block list entries prefix + 1-based number
};

class BlockParameterDialog : public QDialog {
  Q_OBJECT

 public:
  BlockParameterDialog(const BlockDialogContext& ctx, BlockFrameValues values, int block, QWidget* parent);
  ~BlockParameterDialog() override;

  const BlockFrameValues& frameValues() const { return values_; }
  int currentBlock() const { return current_; }
  bool changed() const { return changed_; }
  bool runMode() const;
  bool activated() const { return activated_; }

  // The run loop's refresh: the "Current status" frame from the run state. It
  // writes nothing of the program. Dialogs without a run display do nothing.
  virtual void RefreshFromRun() {}

  // The store (save_*_params): normalises, then writes the block when it was
  // changed. True when it wrote.
  bool SaveParams();
  // The buttons, as a click does: OK / Update, Cancel / Close.
  void OkClicked();
  void CancelClicked();
  // The user's choice of another block in the block list.
  void SelectBlock(int index);
  // The first activation's work; later calls do nothing.
  void Activate();

  // Called after a store has written the block (for the windows that show it).
  std::function<void(int block)> onStored;
  // The undo snapshot taken before a store writes; ProgramModified is set in any case.
  std::function<void()> recordUndoStep;

  // The frame's controls, for tests.
  QComboBox* Combo1 = nullptr;         // block list
  QRadioButton* LockedYes = nullptr;   // Option1(0)
  QRadioButton* LockedNo = nullptr;    // Option1(1)
  QCheckBox* UsedInProgram = nullptr;  // disabled, display only
  QLineEdit* CommentBox = nullptr;     // at most 50 characters
  QGroupBox* StatusFrame = nullptr;    // "Current status", run mode only
  QPushButton* OkButton = nullptr;     // OK / Update
  QPushButton* CancelButton = nullptr; // Cancel / Close

 protected:
  // --- what each dialog gives
  // Loads the current block into the controls.
  virtual void LoadBlock() = 0;
  // Brings the value boxes into their formats and limits (every store path).
  virtual void NormalizeValues() {}
  // Writes the controls into the current block's row (the flags byte's Locked bit is the frame's).
  virtual void WriteBlock() = 0;
  virtual uint8_t& FlagsByte() = 0;
  // Checks ahead of a store; false after a message keeps the dialog as it is.
  virtual bool CheckOk() { return true; }
  virtual bool CheckUpdate() { return true; }
  virtual bool CheckBlockSwitch() { return true; }
  // After the store of OK (before the dialog closes) and of Update.
  virtual void AfterOk() {}
  virtual void AfterUpdate() {}
  // Run mode: the dialog's own enabling beyond the frame's lists.
  virtual void ApplyRunState() {}

  // --- what the frame offers
  const BlockDialogContext& ctx() const { return ctx_; }
  ProgramData& program();
  int language() const;
  void MarkChanged() { changed_ = true; }
  void ClearChanged() { changed_ = false; }
  bool loading() const { return loading_; }
  bool lockedChosen() const;
  // A value box: the frame's text-box behaviour with `filter`; every change marks the dialog changed.
  ValueBoxFilter* AddValueBox(QLineEdit* box, BoxKeyFilter filter);
  // Controls usable in edit mode only, and those a run leaves usable for an unlocked block.
  void AddEditControl(QWidget* w) { editControls_.push_back(w); }
  void AddRunEditable(QWidget* w) { runEditable_.push_back(w); }
  // Once the window is built: language, help id, block list, scaling, wiring.
  void FinishLoad();
  // Loads block `current` and the frame's share of it (Locked, comment, used).
  void LoadCurrentBlock();
  // Edit mode: the window loses the height by which the "Current status"
  // frame outgrows `commentFrame`, with the buttons moved up (once).
  void FitEditModeHeight(QWidget* commentFrame);
  // A message box with the application's title.
  void Message(const QString& text);

  void showEvent(QShowEvent* event) override;

 private:
  void ApplyModeToControls();

  BlockDialogContext ctx_;
  BlockFrameValues values_;
  int current_;
  bool changed_ = false;
  bool activated_ = false;
  bool loading_ = false;
  bool fitted_ = false;
  std::vector<QWidget*> editControls_;
  std::vector<QWidget*> runEditable_;
};

}  // namespace mirvane
