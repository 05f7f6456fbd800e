#pragma once
// The ladder editor's selection, view and toolbox pick. One live instance sits
// in AppContext; the logic takes it by reference so tests make their own.

#include "model/LadderScreen.h"

#include <QString>

#include <array>
#include <cstdint>

namespace mirvane {

constexpr int kNoPick = 100;  // PickedRow with nothing picked

// Which cells are painted with the selection background right now. Kept as the
// cells are drawn so that "the cell shown as selected" is known without ever
// looking at pixels.
struct PaintedSelection {
  std::array<bool, kScreenContacts> contact{};
  std::array<bool, kScreenContacts> link{};
  std::array<bool, kVisibleRows> coil{};
  void Clear() { contact.fill(false); link.fill(false); coil.fill(false); }
};

struct EditorState {
  int TopLine = 0;               // first visible line 0..240
  int SelectedCell = 0;          // LadderGrid index of the selected cell
  int SelectedLineStart = 0;     // line x 12 of that cell
  int SelectedCellKind = kKindNone;
  int SelectedScreenIndex = 0;   // contact and link 0..29, coil 0..9
  int CoilCellSelected = 0;      // 1 after a coil was selected, 0 after a contact
  int SelectedRung = -1;         // screen row picked with the line-number bar, -1 none

  // The remembered selection of SaveSelection: 0 none, 1 contact, 2 link, 3 coil.
  int SavedSelectionKind = 0;
  int SavedSelectionIndex = 0;
  PaintedSelection Painted;

  // Toolbox pick (filled by the function toolbox).
  int ToolboxCategory = 0;
  int ToolboxModule = 0;
  int PickedRow = kNoPick;
  QString PickedCodeText;
  int PickedCode = 0;
  int PickedNumber = 0;

  // Comment boxes and window flags.
  bool CommentFillActive = false;    // the program itself is writing comment boxes
  bool LineCommentHasFocus = false;
  bool SkipNextCutCopy = false;
  bool CellClickGuard = false;
  bool PrintingPages = false;        // the detailed print scrolls page by page

  // Symbol style of the ladder: 0 device family, 1 PLC, 2 electrical.
  int ViewMode = 0;
  // Symbol colour and link background; printing switches them and back.
  uint32_t DrawColour = kDefaultDrawColour;
  uint32_t LinkBackColour = kLinkBack;
};

}  // namespace mirvane
