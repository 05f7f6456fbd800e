#pragma once
// What a press, a release, a click, a double click and a key on the ladder's
// cells do: selection, placing the pick, the wire and junction-arm toggles,
// the cell keys and the popup. The ladder window forwards its cell events
// here; what this asks back of the windows goes through LadderWindowOps.

#include "editor/CellEditing.h"
#include "editor/CellPopupCommands.h"

namespace mirvane {

class Prompts;

constexpr int kButtonLeft = 1;
constexpr int kButtonRight = 2;

// The ladder window, the main window's menus and the toolbox, as the cell
// events use them. Defaults do nothing.
class LadderWindowOps {
 public:
  virtual ~LadderWindowOps() = default;
  // Selection (the window paints and remembers).
  virtual void SelectCell(int kind, int index) { (void)kind, (void)index; }
  virtual void DeselectPresentCell() {}
  virtual void ShowNewSelection(int kind, int index) { (void)kind, (void)index; }  // show_new_*_selection
  virtual void DrawCell(int kind, int index, uint32_t back) { (void)kind, (void)index, (void)back; }
  virtual void FocusCell(int kind, int index) { (void)kind, (void)index; }
  virtual void SelectRung(int row) { (void)row; }
  virtual void SaveSelection() {}
  virtual void RestoreSelection() {}
  // Drawing and scrolling.
  virtual void RefreshLadderScreen(bool check) { (void)check; }
  virtual void SetTopLine(int topLine) { (void)topLine; }
  virtual void ShowElementComments() {}
  // The Edit menu as the cell popup.
  virtual void ShowCellContextMenu() {}
  virtual void HideCellPropertyItems() {}
  virtual void SetPopupItemEnabled(int item, bool enabled) { (void)item, (void)enabled; }
  virtual void SetPopupItemChecked(int item, bool checked) { (void)item, (void)checked; }
  virtual void UncheckRetentiveItems() {}
  virtual void PopupEditMenu() {}
  // Program services.
  virtual void RecordUndoStep() {}
  virtual void RunProgramCheck() {}
  virtual void OpenBlockDialog(const PropertiesTarget& t, bool modeless) { (void)t, (void)modeless; }
  virtual void BlockReset(ElementKind kind, int index) { (void)kind, (void)index; }
  // The toolbox.
  virtual void ToolboxPickCleared(int row) { (void)row; }
  virtual void RefillToolboxComments() {}
};

class CellMouseEditing : private EditorHooks, private PopupHooks {
 public:
  CellMouseEditing(ProgramData& program, EditorState& editor, const bool& runMode, LadderWindowOps& ops,
                   Prompts& prompts, const int& languageOffset);

  EditContext& context() { return ctx_; }

  // The window's public operations.
  void ContactClick(int index, int button);
  void CoilClick(int index, int button);
  void Pict_contact_Click(int index);
  void Pict_coil_Click(int index);

  // Events. Positions are in the cell picture's drawing area (w x h).
  void ContactPress(int index, int button, float x, float y, float w, float h);
  void LinkRelease(int index, int button, float x, float y, float w, float h);
  void CoilPress(int index, int button);
  // A press on the element label of a contact (kind contact) or coil (kind coil).
  void ElementLabelPress(int kind, int index, int button);
  // The comment caption of a contact or coil.
  void CommentPress(int kind, int index, int button);
  void CommentClick(int kind, int index);
  void CommentDoubleClick();
  // Keys; shiftState bits 1 Shift, 2 Ctrl, 4 Alt. True when the key was used.
  bool CellKeyDown(int kind, int keyCode, int shiftState);
  void CellKeyUp(int kind, int index);

  // The chosen item of the cell popup (mnuEditProperties_Click).
  void mnuEditProperties_Click(int item);
  void ShowElementProperties();

 private:
  // EditorHooks
  void RecordUndoStep() override { ops_.RecordUndoStep(); }
  void RefreshLadderScreen(bool check) override { ops_.RefreshLadderScreen(check); }
  void ScrollLadderTo(int topLine) override { ops_.SetTopLine(topLine); }
  void ToolboxPickCleared(int row) override { ops_.ToolboxPickCleared(row); }
  void RefillToolboxComments() override { ops_.RefillToolboxComments(); }
  void BlockReset(ElementKind kind, int index) override { ops_.BlockReset(kind, index); }
  void OpenBlockDialog(const PropertiesTarget& t, bool modeless) override { ops_.OpenBlockDialog(t, modeless); }
  void RunProgramCheck() override { ops_.RunProgramCheck(); }
  void ShowVisibleElementComments() override { ops_.ShowElementComments(); }
  // PopupHooks
  void SaveSelection() override { ops_.SaveSelection(); }
  void RestoreSelection() override { ops_.RestoreSelection(); }
  void SelectRung(int row) override { ops_.SelectRung(row); }
  void SetPopupItemChecked(int item, bool checked) override { ops_.SetPopupItemChecked(item, checked); }
  void UncheckRetentiveItems() override { ops_.UncheckRetentiveItems(); }

  bool Picked() const { return editor_.PickedRow != kNoPick; }
  void RepaintPresentSelection();
  void SetContactCells(int index);
  void SetCoilCells(int index);

  EditorState& editor_;
  const bool& runMode_;
  LadderWindowOps& ops_;
  Prompts& prompts_;
  const int& languageOffset_;
  EditContext ctx_;
};

}  // namespace mirvane
