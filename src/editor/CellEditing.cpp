/*
 * Changes single elements, wires and junction arms in the ladder grid and keeps block parameters,
 * comments and joining wires in step with them. A placement enters through PlaceElement, which
 * branches to the contact or the coil helper; these clean up after the element being replaced,
 * write the new codes and then wire back towards the left. The cells live in the program's
 * LadderGrid, while selection, pick and scroll position come from EditorState. Work for the
 * windows leaves through the hooks: where an edit records an undo step, it does so before its
 * first grid write, and the redraw follows the last one.
 */
#include "editor/CellEditing.h"

#include <algorithm>

namespace mirvane {
namespace {

constexpr int kSoftTextCode = 88;
constexpr int kSoftTextNcCode = 114;

bool ValidCell(int cell) { return cell >= 0 && cell < kLadderCells; }

// Element positions of a line: the three contact code cells and the coil letter cell.
constexpr int kPositionColumns[4] = {0, 3, 6, kColCoilElement};

int16_t& At(ProgramData& p, int cell) { return p.LadderGrid[static_cast<size_t>(cell)]; }

// ORs the arms in, so arms the link already has survive. A cell outside the grid is skipped, which
// lets callers pass neighbours unchecked.
void AddArms(ProgramData& p, int cell, int arms) {
  if (ValidCell(cell)) At(p, cell) = static_cast<int16_t>(At(p, cell) | arms);
}

bool HasArm(const ProgramData& p, int cell, int arm) {
  return ValidCell(cell) && (p.LadderGrid[static_cast<size_t>(cell)] & arm) != 0;
}

// A link cell joined on by a placement: only the right arm when a branch comes
// down into it (up arm), else a straight wire through it. True when it had the up arm.
bool JoinLink(ProgramData& p, int linkCell) {
  if (HasArm(p, linkCell, kArmUp)) {
    // The branch from the line above already connects here, so callers that would wire further
    // left take true as the signal to stop.
    AddArms(p, linkCell, kArmRight);
    return true;
  }
  AddArms(p, linkCell, kArmLeft | kArmRight);
  return false;
}

// The number cell gets the wire value too. That is why the placement code can test a number cell
// alone: kCellEmpty there means neither an element nor a wire.
void MakeWire(ProgramData& p, int codeCell) {
  At(p, codeCell) = kCellWire;
  At(p, codeCell + 1) = kCellWire;
}

// Block index of a number cell, -1 when outside 0..count-1.
int BlockIndex(int number, int count) {
  const int i = DecodeNumber(number);
  return (i >= 0 && i < count) ? i : -1;
}

// Puts the block's table entry back to its defaults and clears its comment. It does not look at
// the grid, so the caller must first know that nothing else uses the block. A code without a kind,
// or a number outside the kind's count, changes nothing.
void ResetBlock(EditContext& c, int code, int number) {
  ProgramData& p = c.program;
  ElementKind kind{};
  // The closed soft text code is mapped here directly and does not go through KindOfElementCode.
  if (code == kSoftTextNcCode) kind = ElementKind::X;
  else if (!KindOfElementCode(code, &kind)) return;
  const int i = BlockIndex(number, KindInfo(kind).count);
  if (i < 0) return;
  switch (kind) {
    case ElementKind::A:
      p.AnalogTable[i].fill(0);
      p.AnalogTable[i][3] = 128;  // V1 against a reference of 0
      break;
    case ElementKind::C:
      p.CounterTable[i].fill(0);
      p.CounterTable[i][10] = 1;  // pulses 00001
      p.CounterTable[i][15] = 1;  // display units 00001
      c.hooks.BlockReset(kind, i);
      break;
    case ElementKind::H:
      p.HourMeterTable[i].fill(9);  // preset 99999
      p.HourMeterTable[i][0] = 0;
      c.hooks.BlockReset(kind, i);
      break;
    case ElementKind::P:
      p.CompareTable[i].fill(0);
      p.CompareTable[i][0] = 128;  // as a new program holds it
      break;
    case ElementKind::T:
      p.TimerTable[i].fill(0);
      break;
    case ElementKind::X:
      p.SoftTextTable[i].fill(0);
      p.SoftTextUsed[i] = 0;
      break;
    case ElementKind::TimeSwitch:
      p.TimeSwitchTable[i].fill(0);
      break;
    default:
      break;  // inputs, outputs, relays, keys: the comment only
  }
  p.Comment(kind, i).clear();
}

// The order matters: the hook needs the row that held the pick, so PickedRow is reset only after
// ToolboxPickCleared has been given it.
void ConsumePick(EditContext& c) {
  c.hooks.RefreshLadderScreen(true);
  c.hooks.ToolboxPickCleared(c.editor.PickedRow);
  c.editor.PickedRow = kNoPick;
}

bool FitsCoil(int category) {
  switch (category) {
    case 1: case 2: case 3: case 7: case 9: case 11: return true;
    default: return false;
  }
}

void PlaceContact(EditContext& c) {
  ProgramData& p = c.program;
  const EditorState& s = c.editor;
  if (s.PickedCode == kSoftTextCode) return;  // soft texts exist only as coils
  const int index = s.SelectedScreenIndex;
  if (index < 0 || index >= kScreenContacts) return;
  const int cell = CellIndex(s.TopLine + index / 3, (index % 3) * 3);
  if (!ValidCell(cell + 2)) return;
  // The old element must still be in the grid here, because the cleanup counts it as one use.
  // Placing the same element again skips the cleanup, which would otherwise wipe the parameters of
  // a block that stays in use.
  if (!(p.LadderGrid[cell] == s.PickedCode && p.LadderGrid[cell + 1] == s.PickedNumber)) {
    ClearFunctionBlockIfUnused(c, cell);
  }
  At(p, cell) = static_cast<int16_t>(s.PickedCode);
  At(p, cell + 1) = static_cast<int16_t>(s.PickedNumber);
  AddArms(p, cell + 2, kArmLeft);
  const int column = cell % kCellsPerLine;
  if (column == 3) {
    JoinLink(p, cell - 1);
  } else if (column == 6) {
    if (JoinLink(p, cell - 1)) return;
    // From column 6, cell - 1 is the link in column 5, cell - 2 the second contact's number, cell
    // - 3 its code and cell - 4 the link in column 2. An empty second contact becomes a wire; an
    // element or a wire there ends the wiring.
    if (p.LadderGrid[cell - 2] == kCellEmpty) {
      MakeWire(p, cell - 3);
      JoinLink(p, cell - 4);
    }
  }
}

// Writes mode, letter and number of the coil, then wires leftwards until it meets a branch or an
// occupied contact. On an otherwise empty line the second and third contacts become wires and all
// three links get left and right arms; the first contact stays empty for the user to fill.
void PlaceCoil(EditContext& c) {
  ProgramData& p = c.program;
  const EditorState& s = c.editor;
  if (!FitsCoil(s.ToolboxCategory)) return;
  const int row = s.SelectedScreenIndex;
  if (row < 0 || row >= kVisibleRows) return;
  const int line = s.TopLine + row;
  if (line < 0 || line >= kLadderLines) return;
  const int cell = CellIndex(line, kColCoilElement);
  if (!(p.LadderGrid[cell] == s.PickedCode && p.LadderGrid[cell + 1] == s.PickedNumber)) {
    ClearFunctionBlockIfUnused(c, cell);
  }
  At(p, cell) = static_cast<int16_t>(s.PickedCode);
  At(p, cell + 1) = static_cast<int16_t>(s.PickedNumber);
  At(p, cell - 1) = DefaultCoilModeOf(s.PickedCode);
  if (s.PickedCode == kSoftTextCode) {
    const int m = BlockIndex(s.PickedNumber, kSoftTexts);
    if (m >= 0) {
      auto& message = p.SoftTextTable[m];
      // A message that is still all zero is filled with 32; one with any other content is kept, so
      // a second coil on the same soft text does not erase it.
      if (std::all_of(message.begin(), message.end(), [](uint8_t b) { return b == 0; })) message.fill(32);
    }
  }

  // Wiring back from the coil, one link and one contact at a time.
  if (JoinLink(p, CellIndex(line, LinkColumn(2)))) return;  // a branch joins here: no wire, no scroll
  // The lambda confines its early returns to the wiring: whatever stops it, the scroll below is
  // still considered.
  [&] {
    if (p.Cell(line, ContactNumberColumn(2)) != kCellEmpty) return;
    MakeWire(p, CellIndex(line, ContactElementColumn(2)));
    if (JoinLink(p, CellIndex(line, LinkColumn(1)))) return;
    if (p.Cell(line, ContactNumberColumn(1)) != kCellEmpty) return;
    MakeWire(p, CellIndex(line, ContactElementColumn(1)));
    JoinLink(p, CellIndex(line, LinkColumn(0)));
  }();

  // A coil placed in the last visible row brings the next line into view, until the ladder is
  // scrolled to its end.
  if (row == kVisibleRows - 1 && s.TopLine < kMaxTopLine) c.hooks.ScrollLadderTo(s.TopLine + 1);
}

}  // namespace

// The list has gaps between 65 and 90, whereas SetNormallyClosed shifts that whole range. A code
// missing here is taken as a closed one by ClearFunctionBlockIfUnused.
bool IsNormallyOpenCode(int code) {
  switch (code) {
    case 65: case 67: case 72: case 73: case 74: case 75: case 76: case 77:
    case 80: case 81: case 84: case 85: case 86: case 87: case 88: case 90:
    case kTimeSwitchNo:
      return true;
    default:
      return false;
  }
}

bool IsElementUsedTwice(const ProgramData& p, int codeA, int codeB, int number) {
  int count = 0;
  for (int line = 0; line < kLadderLines; ++line) {
    for (int column : kPositionColumns) {
      const int code = p.Cell(line, column);
      if ((code == codeA || code == codeB) && p.Cell(line, column + 1) == number && ++count > 1) return true;
    }
  }
  return false;
}

// Must run before the cell is overwritten or emptied, since the element itself is expected to be
// the one remaining use. Open and closed forms share a block and are counted together: a coil 84
// and a contact 84 with the same number make two uses, so removing either keeps the parameters.
bool ClearFunctionBlockIfUnused(EditContext& c, int cell) {
  if (!ValidCell(cell) || !ValidCell(cell + 1)) return false;
  const int code = c.program.LadderGrid[cell];
  const int number = c.program.LadderGrid[cell + 1];
  if (code == kCellWire) return false;
  int open = code;
  int closed = code;
  if (IsNormallyOpenCode(code)) closed = code == kTimeSwitchNo ? kTimeSwitchNc : code + kNcOffset;
  else open = code == kTimeSwitchNc ? kTimeSwitchNo : code - kNcOffset;
  if (IsElementUsedTwice(c.program, open, closed, number)) return false;
  // ResetBlock may find no block for this code and do nothing; the comment rows are refilled and
  // true is returned all the same.
  ResetBlock(c, code, number);
  c.hooks.RefillToolboxComments();
  return true;
}

int16_t DefaultCoilModeOf(int code) {
  switch (code) {
    case 67: return CoilCount;
    case 72: return CoilEnable;
    case 84: return CoilTrigger;
    case 77: case 81: case 85: case 86: case 87: case 88: return CoilContactor;
    default: return 0;
  }
}

void PlaceElement(EditContext& c) {
  const int kind = c.editor.SelectedCellKind;
  // With a link or no cell selected, the grid stays as it is and no undo step is taken, but the
  // pick is still used up below.
  if (c.editor.PickedRow != kNoPick && (kind == kKindContact || kind == kKindCoil)) {
    c.hooks.RecordUndoStep();
    if (kind == kKindContact) PlaceContact(c);
    else PlaceCoil(c);
  }
  ConsumePick(c);
}

// SelectedCell has to be a code cell, as the value is shifted without looking at its column. Codes
// outside the closed range, such as a wire or an already open element, stay as they are.
void SetNormallyOpen(EditContext& c) {
  const int cell = c.editor.SelectedCell;
  if (ValidCell(cell)) {
    int16_t& code = At(c.program, cell);
    if (code >= 91 && code <= 116) code = static_cast<int16_t>(code - kNcOffset);
    else if (code == kTimeSwitchNc) code = kTimeSwitchNo;
  }
  c.hooks.RefreshLadderScreen(false);
}

void SetNormallyClosed(EditContext& c) {
  const int cell = c.editor.SelectedCell;
  if (ValidCell(cell)) {
    int16_t& code = At(c.program, cell);
    if (code >= 65 && code <= 90) code = static_cast<int16_t>(code + kNcOffset);
    else if (code == kTimeSwitchNo) code = kTimeSwitchNc;
  }
  c.hooks.RefreshLadderScreen(false);
}

// Replaces code and number of the selected contact by a wire. The links on either side keep their
// arms as they are, unlike in ToggleContactWire, which joins them on.
void SetConnection(EditContext& c) {
  const int cell = c.editor.SelectedCell;
  if (ValidCell(cell) && ValidCell(cell + 1)) MakeWire(c.program, cell);
  c.hooks.RefreshLadderScreen(true);
}

void DeleteElement(EditContext& c) {
  if (c.runMode) return;
  ProgramData& p = c.program;
  const int cell = c.editor.SelectedCell;
  // The flag, not the column of SelectedCell, decides between contact and coil. Both must be set
  // together, or the wrong neighbours are emptied.
  const bool coil = c.editor.CoilCellSelected == 1;
  if (!ValidCell(cell) || !ValidCell(cell + 1) || (coil && cell < 1)) return;
  c.hooks.RecordUndoStep();
  ClearFunctionBlockIfUnused(c, cell);
  if (!coil) {
    At(p, cell) = kCellEmpty;
    At(p, cell + 1) = kCellEmpty;
  } else {
    // Counts coils only, this one included, since it is still in the grid. The fill with 32 has to
    // follow the cleanup above, which may have set the same message to zero.
    if (p.LadderGrid[cell] == kSoftTextCode) {
      const int number = p.LadderGrid[cell + 1];
      int users = 0;
      for (int line = 0; line < kLadderLines; ++line) {
        if (p.Cell(line, kColCoilElement) == kSoftTextCode && p.Cell(line, kColCoilNumber) == number) ++users;
      }
      const int m = BlockIndex(number, kSoftTexts);
      if (users <= 1 && m >= 0) p.SoftTextTable[m].fill(32);
    }
    At(p, cell - 1) = kCellEmpty;
    At(p, cell) = kCellEmpty;
    At(p, cell + 1) = kCellEmpty;
  }
  c.hooks.RefreshLadderScreen(true);
}

// The comparisons leave the exact middle to one side: x = 0.5 w is not in the left half and y =
// 0.5 h not in the upper one. On a 40 by 40 link picture, a release at (20, 20) therefore toggles
// the down arm.
bool InMiddleBand(float y, float h) { return y > 0.4f * h && y < 0.6f * h; }
bool InMiddleColumn(float x, float w) { return x > 0.4f * w && x < 0.6f * w; }
bool InLeftHalf(float x, float w) { return x < 0.5f * w; }
bool InUpperHalf(float y, float h) { return y < 0.5f * h; }

// Does not test for a run or a pick, so the caller must rule both out. An element in the cell
// gives false before any undo step is taken.
bool ToggleContactWire(EditContext& c, int index, float x, float y, float w, float h) {
  (void)x;
  (void)w;
  if (index < 0 || index >= kScreenContacts || index % 3 == 0 || !InMiddleBand(y, h)) return false;
  const int cell = CellIndex(c.editor.TopLine + index / 3, (index % 3) * 3);
  if (!ValidCell(cell + 2)) return false;
  ProgramData& p = c.program;
  const int code = p.LadderGrid[cell];
  if (code == kCellWire) {
    c.hooks.RecordUndoStep();
    // Only the wire goes; the arms of the links beside it stay.
    At(p, cell) = kCellEmpty;
    At(p, cell + 1) = kCellEmpty;
  } else if (code == kCellEmpty) {
    c.hooks.RecordUndoStep();
    MakeWire(p, cell);
    AddArms(p, cell - 1, kArmRight);
    AddArms(p, cell + 2, kArmLeft);
  } else {
    return false;
  }
  c.hooks.RefreshLadderScreen(true);
  return true;
}

LinkRelease ToggleLinkArm(EditContext& c, int index, float x, float y, float w, float h) {
  if (c.runMode || index < 0 || index >= kScreenContacts) return LinkRelease::Refused;
  const int cell = CellIndex(c.editor.TopLine + index / 3, (index % 3) * 3 + 2);
  if (!ValidCell(cell)) return LinkRelease::Refused;
  ProgramData& p = c.program;
  // Sets the neighbour's arm to a given state instead of toggling it, so both ends of a junction
  // agree afterwards even if they differed before.
  auto setArm = [&](int other, int arm, bool on) {
    if (!ValidCell(other)) return;
    int16_t& v = At(p, other);
    v = static_cast<int16_t>(on ? (v | arm) : (v & ~arm));
  };
  LinkRelease result = LinkRelease::NoZone;
  // The column is tested before the band, so the centre, which lies in both, toggles a vertical
  // arm. The top and bottom limits refuse before the undo step, leaving no empty step behind.
  if (InMiddleColumn(x, w) && InUpperHalf(y, h)) {
    if (index < 3 && c.editor.TopLine == 0) return LinkRelease::Refused;
    c.hooks.RecordUndoStep();
    At(p, cell) = static_cast<int16_t>(At(p, cell) ^ kArmUp);
    setArm(cell - kCellsPerLine, kArmDown, HasArm(p, cell, kArmUp));
    result = LinkRelease::Toggled;
  } else if (InMiddleColumn(x, w)) {
    if (index > 26 && c.editor.TopLine == kMaxTopLine) return LinkRelease::Refused;
    c.hooks.RecordUndoStep();
    At(p, cell) = static_cast<int16_t>(At(p, cell) ^ kArmDown);
    setArm(cell + kCellsPerLine, kArmUp, HasArm(p, cell, kArmDown));
    result = LinkRelease::Toggled;
  } else if (InMiddleBand(y, h)) {
    c.hooks.RecordUndoStep();
    At(p, cell) = static_cast<int16_t>(At(p, cell) ^ (InLeftHalf(x, w) ? kArmLeft : kArmRight));
    result = LinkRelease::Toggled;
  }
  c.hooks.RefreshLadderScreen(true);
  return result;
}

bool DeleteLink(EditContext& c, int cell) {
  if (c.runMode || !ValidCell(cell)) return false;
  c.hooks.RecordUndoStep();
  At(c.program, cell) = kCellEmpty;
  c.hooks.RefreshLadderScreen(true);
  return true;
}

// Shift must be the only modifier for the line commands: Ctrl+Shift+Delete deletes the element and
// Ctrl+Shift+Insert does nothing. For F4 only Alt matters, so Shift+F4 still opens the properties.
CellKeyAction CellKeyActionFor(int keyCode, int shiftState) {
  switch (keyCode) {
    case kKeyF4:
      return (shiftState & kAltBit) ? CellKeyAction::None : CellKeyAction::Properties;
    case kKeyDelete:
      return shiftState == kShiftBit ? CellKeyAction::DeleteLine : CellKeyAction::DeleteElement;
    case kKeyInsert:
      return shiftState == kShiftBit ? CellKeyAction::InsertLine : CellKeyAction::None;
    default:
      return CellKeyAction::None;
  }
}

bool HasPropertiesDialog(int code) {
  switch (code) {
    case 65: case 67: case 72: case 80: case 84: case 88:
    case 91: case 93: case 98: case 106: case 110: case 114:
    case kTimeSwitchNo: case kTimeSwitchNc:
      return true;
    default:
      return false;
  }
}

// The zones and their order must match ToggleContactWire and ToggleLinkArm, so that the cursor
// announces what a press or release there will do. A pick takes precedence over the zones.
CellCursor CursorFor(const CursorQuery& q) {
  const bool picked = q.picked;
  switch (q.area) {
    case CursorArea::Contact:
      if (q.runMode) return CellCursor::Arrow;
      if (picked) return CellCursor::ArrowContact;
      if (InMiddleBand(q.y, q.h) && q.screenIndex % 3 != 0 &&
          (q.elementCode == kCellEmpty || q.elementCode == kCellWire)) {
        return CellCursor::HorizontalLine;
      }
      return CellCursor::Arrow;
    case CursorArea::Link:
      if (q.runMode) return CellCursor::Arrow;
      if (picked) return CellCursor::ArrowNotAllowed;
      if (InMiddleColumn(q.x, q.w)) return CellCursor::VerticalLine;
      if (InMiddleBand(q.y, q.h)) return CellCursor::HorizontalLine;
      return CellCursor::Arrow;
    case CursorArea::Coil:
      return picked ? CellCursor::ArrowCoil : CellCursor::Arrow;
    case CursorArea::ContactComment:
      if (picked) return CellCursor::ArrowContact;
      // Soft texts are left out for contacts but not for coils, in line with PlaceContact, which
      // refuses to place them.
      return (HasPropertiesDialog(q.elementCode) && q.elementCode != 88 && q.elementCode != 114)
                 ? CellCursor::Properties
                 : CellCursor::Arrow;
    case CursorArea::CoilComment:
      if (picked) return CellCursor::ArrowCoil;
      return HasPropertiesDialog(q.elementCode) ? CellCursor::Properties : CellCursor::Arrow;
  }
  return CellCursor::Arrow;
}

}  // namespace mirvane
