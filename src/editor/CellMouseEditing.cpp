/*
 * Turns mouse and key events on the ladder's cells into selection changes and calls to the cell
 * editing functions. Events from pictures, labels and comments mostly meet in ContactClick and
 * CoilClick, which record the chosen cell in EditorState, place a waiting pick and prepare the
 * popup menu. The object is itself the hooks of its edit context, so requests made during an edit
 * return here and go on to LadderWindowOps. Left presses on contacts with no pick and releases on
 * links take their own path to the wire and arm toggles.
 */
#include "editor/CellMouseEditing.h"

#include "editor/LineOperations.h"

namespace mirvane {
namespace {

constexpr int kJoiningLinkItem = 4;

uint32_t NormalBack(int kind) {
  switch (kind) {
    case kKindContact: return kContactBack;
    case kKindLink: return kLinkBack;
    default: return kCoilBack;
  }
}

}  // namespace

// Program, editor state, run mode and language offset are kept as references, so they must outlive
// this object and later changes to them are seen at once. ctx_ gets *this as its hooks.
CellMouseEditing::CellMouseEditing(ProgramData& program, EditorState& editor, const bool& runMode,
                                   LadderWindowOps& ops, Prompts& prompts, const int& languageOffset)
    : editor_(editor),
      runMode_(runMode),
      ops_(ops),
      prompts_(prompts),
      languageOffset_(languageOffset),
      ctx_{program, editor, runMode, *this} {}

void CellMouseEditing::SetContactCells(int index) {
  editor_.SelectedLineStart = (editor_.TopLine + index / 3) * kCellsPerLine;
  editor_.SelectedCell = editor_.SelectedLineStart + (index % 3) * 3;
}

void CellMouseEditing::SetCoilCells(int index) {
  editor_.SelectedLineStart = (editor_.TopLine + index) * kCellsPerLine;
  editor_.SelectedCell = editor_.SelectedLineStart + kColCoilElement;
}

// Must be called before SelectedCellKind and SelectedScreenIndex are overwritten, as they are what
// tells which cell to give its normal colour back.
void CellMouseEditing::RepaintPresentSelection() {
  const int kind = editor_.SelectedCellKind;
  if (kind == kKindContact || kind == kKindLink || kind == kKindCoil) {
    ops_.DrawCell(kind, editor_.SelectedScreenIndex, NormalBack(kind));
  }
}

// A left click with a pick places it, while a right click only marks the cell and leaves the pick
// waiting. In a run no element is placed. An index off the screen changes nothing.
void CellMouseEditing::ContactClick(int index, int button) {
  if (index < 0 || index >= kScreenContacts) return;
  SetContactCells(index);
  editor_.CoilCellSelected = 0;
  ops_.ShowCellContextMenu();
  if (button == kButtonLeft) {
    if (runMode_) {
      ops_.ShowNewSelection(kKindContact, index);
    } else if (!Picked()) {
      ops_.DeselectPresentCell();
      editor_.SelectedCellKind = kKindContact;
      editor_.SelectedScreenIndex = index;
      ops_.SelectCell(kKindContact, index);
    } else {
      RepaintPresentSelection();
      ops_.DeselectPresentCell();
      editor_.SelectedCellKind = kKindContact;
      editor_.SelectedScreenIndex = index;
      ops_.DrawCell(kKindContact, index, kSelectedBack);
      PlaceElement(ctx_);
      // PlaceElement has redrawn the ladder, so the selection is shown again afterwards.
      ops_.SelectCell(editor_.SelectedCellKind, editor_.SelectedScreenIndex);
    }
  } else if (button == kButtonRight) {
    if (runMode_ || !Picked()) {
      ops_.ShowNewSelection(kKindContact, index);
    } else {
      RepaintPresentSelection();
      editor_.SelectedCellKind = kKindContact;
      editor_.SelectedScreenIndex = index;
      ops_.DrawCell(kKindContact, index, kSelectedBack);
    }
    // Set once more after the selection calls, so that the popup's commands work on the clicked
    // contact. In the first contact column the joining wire is switched off, just as
    // ToggleContactWire refuses it there.
    SetContactCells(index);
    if (index % 3 == 0) ops_.SetPopupItemEnabled(kJoiningLinkItem, false);
    ops_.PopupEditMenu();
  }
}

void CellMouseEditing::CoilClick(int index, int button) {
  if (index < 0 || index >= kVisibleRows) return;
  editor_.CoilCellSelected = 1;
  if (button == kButtonLeft || button == kButtonRight) {
    if (runMode_ || !Picked()) {
      ops_.ShowNewSelection(kKindCoil, index);
    } else {
      // The cell shown selected so far goes back to its colour, as a contact placement does.
      RepaintPresentSelection();
      editor_.SelectedCellKind = kKindCoil;
      editor_.SelectedScreenIndex = index;
      ops_.DrawCell(kKindCoil, index, kSelectedBack);
      if (button == kButtonLeft) {
        SetCoilCells(index);
        PlaceElement(ctx_);
        ops_.SelectCell(editor_.SelectedCellKind, editor_.SelectedScreenIndex);
      }
    }
    // Computed again because a coil placed in the last row can scroll the ladder; if TopLine has
    // moved on by one, the same screen row stands for the next line.
    SetCoilCells(index);
    ops_.ShowCellContextMenu();
    if (button == kButtonRight) ops_.PopupEditMenu();
  }
}

// Outside a run ContactPress has the work of selecting and placing, so the click only updates the
// flag and the menu. During a run it counts as a full left click.
void CellMouseEditing::Pict_contact_Click(int index) {
  if (runMode_) {
    ContactClick(index, kButtonLeft);
    return;
  }
  editor_.CoilCellSelected = 0;
  ops_.ShowCellContextMenu();
}

void CellMouseEditing::Pict_coil_Click(int index) {
  if (runMode_) {
    CoilClick(index, kButtonLeft);
    return;
  }
  editor_.CoilCellSelected = 1;
  ops_.ShowCellContextMenu();
}

void CellMouseEditing::ContactPress(int index, int button, float x, float y, float w, float h) {
  if (index < 0 || index >= kScreenContacts) return;
  ops_.SelectRung(-1);
  ops_.ShowNewSelection(kKindContact, index);
  if (button != kButtonLeft || runMode_ || Picked()) {
    ContactClick(index, button);
    return;
  }
  // Reached only for a left press with no run and no pick, which is what ToggleContactWire relies
  // on. A successful toggle redraws the ladder, hence the renewed selection.
  if (ToggleContactWire(ctx_, index, x, y, w, h)) {
    ops_.DeselectPresentCell();
    ops_.SelectCell(editor_.SelectedCellKind, editor_.SelectedScreenIndex);
  }
}

void CellMouseEditing::LinkRelease(int index, int button, float x, float y, float w, float h) {
  (void)button;
  if (index < 0 || index >= kScreenContacts) return;
  ops_.SelectRung(-1);
  // The guard works once: it swallows this release, so no arm is toggled, and is cleared for the
  // next one.
  if (editor_.CellClickGuard) {
    editor_.CellClickGuard = false;
    if (!runMode_) {
      ops_.ShowNewSelection(kKindLink, index);
      ops_.HideCellPropertyItems();
    }
    return;
  }
  if (runMode_) return;
  ops_.HideCellPropertyItems();
  ops_.ShowNewSelection(kKindLink, index);
  SetContactCells(index);
  // SetContactCells gives the contact's code cell; the link lies two cells further right.
  // DeleteLink later acts on this SelectedCell.
  editor_.SelectedCell += 2;
  if (ToggleLinkArm(ctx_, index, x, y, w, h) != mirvane::LinkRelease::Refused) {
    ops_.SelectCell(editor_.SelectedCellKind, editor_.SelectedScreenIndex);
  }
}

void CellMouseEditing::CoilPress(int index, int button) {
  ops_.SelectRung(-1);
  CoilClick(index, button);
}

void CellMouseEditing::ElementLabelPress(int kind, int index, int button) {
  ops_.SelectRung(-1);
  // Here the guard drops the whole press, including the focus change.
  if (editor_.CellClickGuard) {
    editor_.CellClickGuard = false;
    return;
  }
  if (kind == kKindCoil) CoilClick(index, button);
  else ContactClick(index, button);
  ops_.FocusCell(kind, index);
}

void CellMouseEditing::CommentPress(int kind, int index, int button) {
  ops_.SelectRung(-1);
  if (kind == kKindCoil) CoilClick(index, button);
  else ContactClick(index, button);
  ops_.FocusCell(kind, index);
}

// When a left press has already placed the pick, the click that follows finds none and merely
// selects the cell again.
void CellMouseEditing::CommentClick(int kind, int index) {
  if (kind == kKindCoil) CoilClick(index, kButtonLeft);
  else ContactClick(index, kButtonLeft);
  ops_.FocusCell(kind, index);
}

void CellMouseEditing::CommentDoubleClick() { ShowElementProperties(); }

bool CellMouseEditing::CellKeyDown(int kind, int keyCode, int shiftState) {
  if (kind == kKindLink) {
    if (keyCode != kKeyDelete) return false;
    // The key counts as used even when DeleteLink refuses during a run, so it is not passed on.
    DeleteLink(ctx_, editor_.SelectedCell);
    return true;
  }
  switch (CellKeyActionFor(keyCode, shiftState)) {
    case CellKeyAction::None: return keyCode == kKeyF4;  // Alt+F4 on a cell opens nothing
    case CellKeyAction::Properties: ShowElementProperties(); return true;
    case CellKeyAction::DeleteElement: DeleteElement(ctx_); return true;
    case CellKeyAction::DeleteLine: DeleteLineCommand(ctx_); return true;
    case CellKeyAction::InsertLine: InsertLineCommand(ctx_, prompts_, languageOffset_); return true;
  }
  return false;
}

void CellMouseEditing::CellKeyUp(int kind, int index) {
  (void)index;
  if (runMode_ || kind == kKindLink) return;
  // The release can reach a cell the key's command moved the selection away
  // from (a shortcut's command, an undo): the items follow the selected cell.
  switch (editor_.SelectedCellKind) {
    case kKindContact:
    case kKindCoil:
      // DeleteElement chooses between contact and coil by this flag, so it has to follow the cell
      // that is selected now.
      editor_.CoilCellSelected = editor_.SelectedCellKind == kKindCoil ? 1 : 0;
      ops_.ShowCellContextMenu();
      break;
    case kKindLink: ops_.HideCellPropertyItems(); break;
    default: break;
  }
}

void CellMouseEditing::mnuEditProperties_Click(int item) {
  // *this serves twice: as the popup's own hooks and, inside ctx_, as the editing hooks.
  RunPopupItem(ctx_, *this, prompts_, languageOffset_, item);
}

// The qualifier is needed: unqualified, the name would find this method, which takes no argument.
void CellMouseEditing::ShowElementProperties() { mirvane::ShowElementProperties(ctx_); }

}  // namespace mirvane
