#pragma once
// The cell popup's items as commands, and the footer fields of the print-footer
// mode as they move between the ladder window and the title block.

#include "editor/CellEditing.h"

#include <QString>

#include <array>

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

// The footer fields of the print-footer mode.
struct FooterFields {
  std::array<QString, 4> text;  // project, author, version, approved by
  int day = 1, month = 1, year = 2000;
  QString page;
  bool dateEdited = false;  // the user changed the picker
};

constexpr int kFooterTextMax = 44;

// show false of ShowControls: the fields from the title block. The picker's
// date stays as `current` when the stored date is empty; false (fields filled,
// date as `current`) when the stored date is no valid day/month/year.
bool FooterFromTitleBlock(const ProgramData& p, FooterFields& f);

// show true of ShowControls: the fields into the title block. Line breaks do
// not reach an entry; ProgramModified is set when an entry changed.
void FooterToTitleBlock(ProgramData& p, const FooterFields& f);

// The path line of the footer panel.
QString FooterPathLine(const ProgramData& p);

}  // namespace mirvane
