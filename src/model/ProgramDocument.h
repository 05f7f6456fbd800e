#pragma once
// The open program as a document: it owns the program data, its undo history
// and the modified flag, and it is the one way to change them. A change runs
// inside Change (or Edit, which takes the undo snapshot first, or Replace for
// a whole new program); when the outermost one returns, the document compares
// the program with what it was and announces exactly what changed. Windows
// listen and refresh what changed; the logic never calls them back.

#include "model/ProgramData.h"
#include "model/UndoRedo.h"

#include <QObject>

#include <array>
#include <memory>
#include <utility>

namespace mirvane {

// The function-block tables, as the document names them in its announcements.
enum class BlockTable { Timer, Counter, TimeSwitch, Analog, Compare, HourMeter, Scaling, SoftText };

class ProgramDocument : public QObject {
  Q_OBJECT

 public:
  explicit ProgramDocument(QObject* parent = nullptr);
  ~ProgramDocument() override;

  const ProgramData& program() const { return data_; }
  ClassUndoRedo& history() { return undo_; }
  const ClassUndoRedo& history() const { return undo_; }
  bool modified() const { return data_.ProgramModified; }

  // A change of the program. Editing code that decides for itself whether and
  // when to take the undo snapshot calls RecordUndoStep from inside `apply`,
  // before its first change. Changes nest: the announcements follow the
  // outermost one.
  template <class Fn>
  decltype(auto) Change(Fn&& apply) {
    Scope scope(*this, false);
    return std::forward<Fn>(apply)(data_);
  }
  // A recorded edit: the undo snapshot (the selected cell kept with it), then
  // the change, then the announcements.
  template <class Fn>
  decltype(auto) Edit(int selectedCell, Fn&& apply) {
    Scope scope(*this, false);
    RecordUndoStep(selectedCell);
    return std::forward<Fn>(apply)(data_);
  }
  // Open, New, an upload: a whole program in place of this one. Announced as a
  // replacement when anything changed (an open that was cancelled changed nothing).
  template <class Fn>
  decltype(auto) Replace(Fn&& apply) {
    Scope scope(*this, true);
    return std::forward<Fn>(apply)(data_);
  }
  // Values the check derives from the ladder (the used flags): announced like
  // any change of their tables, but not as an edit that asks for a new check.
  template <class Fn>
  decltype(auto) Derive(Fn&& apply) {
    Scope scope(*this, false, true);
    return std::forward<Fn>(apply)(data_);
  }

  // Before the first change of a recorded edit: the snapshot of the program as
  // it is, and the modified flag. Outside a change it still announces.
  void RecordUndoStep(int selectedCell);

  // Edit > Undo and Redo. The program comes back from the history (announced
  // as a replacement); *cell receives the cell of the undone edit, -1 when
  // nothing came back.
  bool Undo(int* cell);
  bool Redo(int* cell);
  // The history emptied: folders and snapshots removed.
  void ResetHistory();
  bool CanUndo() const { return undo_.CanUndoMore(); }
  bool CanRedo() const { return undo_.CanRedoMore(); }

  // The program for code that still changes it in place and refreshes the
  // windows itself. Such changes are not announced.
  ProgramData& unannounced() { return data_; }

  // True while a change runs (the announcements are still to come).
  bool changing() const { return depth_ > 0; }

 Q_SIGNALS:
  // Ladder cells of lines firstLine..lastLine (zero-based) changed.
  void linesChanged(int firstLine, int lastLine);
  void lineCommentsChanged(int firstLine, int lastLine);
  void elementCommentsChanged();
  // One row of a function-block table (SoftText: a message or its used flag).
  void blockChanged(mirvane::BlockTable table, int index);
  void titleBlockChanged();
  // DeviceModelIndex or ExtModuleSelected.
  void modelChanged();
  // ProgramPath or ProgramTitle.
  void fileChanged();
  // A whole program took this one's place (open, new, upload, undo, redo).
  void programReplaced();
  // The undo or redo history may have grown or shrunk.
  void undoStateChanged();
  void modifiedChanged(bool modified);
  // The content changed by an edit (not by the check's own derived values):
  // what the program check listens to.
  void contentChanged();

 private:
  struct Snapshot;
  class Scope {
   public:
    Scope(ProgramDocument& doc, bool replacing, bool derived = false);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ProgramDocument& doc_;
  };
  void Begin(bool replacing, bool derived);
  void End();
  void Announce(const Snapshot& before);

  ProgramData data_;
  ClassUndoRedo undo_;
  int depth_ = 0;
  bool replacing_ = false;
  bool derivedOnly_ = true;
  bool undoTouched_ = false;
  std::unique_ptr<Snapshot> before_;
};

}  // namespace mirvane
