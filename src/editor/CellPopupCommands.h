#pragma once
// The cell popup's items as commands.

#include "editor/CellEditing.h"

namespace mirvane {

class Prompts;

enum class PopupVerb {
  Nothing,
  SetNormallyOpen,
  SetNormallyClosed,
  DeleteElement,
  SetConnection,
  DeleteLine,
  InsertLine,
  Properties,
  SetMode,
};

// What item `item` of the contact set (coilCellSelected 0) or the coil set
// (1, by the coil letter) does.
struct PopupAction {
  PopupVerb verb = PopupVerb::Nothing;
  int16_t mode = 0;        // SetMode: the new coil function
  int tickItem = -1;       // the item that gets the check mark, -1 none
  int untickFirst = 0;     // items untickFirst..untickLast lose theirs (tickItem excluded)
  int untickLast = -1;
  bool untickRetentive = false;  // both items of the three retentive sub-menus
  friend bool operator==(const PopupAction&, const PopupAction&) = default;
};
PopupAction PopupActionFor(int coilCellSelected, int item, int coilLetter);

// What the popup commands need of the windows beyond the editing hooks.
class PopupHooks {
 public:
  virtual ~PopupHooks() = default;
  virtual void SaveSelection() {}
  virtual void RestoreSelection() {}
  virtual void SelectRung(int row) { (void)row; }
  virtual void SetPopupItemChecked(int item, bool checked) {
    (void)item;
    (void)checked;
  }
  virtual void UncheckRetentiveItems() {}
};

// mnuEditProperties_Click: carries out the chosen item on the selected cell.
void RunPopupItem(EditContext& c, PopupHooks& ui, Prompts& prompts, int languageOffset, int item);

}  // namespace mirvane
