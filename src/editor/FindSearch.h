#pragma once
// The Find dialog's search: the category list, the check of the typed entry
// and what one press of the Find button does. The dialog window only shows
// the state kept here.

#include "model/ProgramData.h"

#include <QString>

#include <functional>
#include <span>

namespace mirvane {

class Prompts;

struct FindCategoryDef {
  const char* text;   // list text, also the category passed to the grid search
  ElementKind kind;   // its element count is the highest number the entry takes
};

// The 17 categories in the order of the list.
std::span<const FindCategoryDef> FindCategories();

// String ids of the dialog.
constexpr int kFindStrSelectCategory = 4228;
constexpr int kFindStrBadNumber = 4229;
constexpr int kFindStrNotFound = 4230;
constexpr int kFindStrSearchedAll = 4231;
constexpr int kFindStrFind = 4128;
constexpr int kFindStrFindNext = 4129;

// The dialog's search state while it is loaded.
struct FindState {
  int FindFirstCell = -1;      // -1: the next press starts a new search
  QString FindCategory;
  int FindNumberCode = 0;      // 209 + the typed number
  int ButtonCaptionId() const { return FindFirstCell == -1 ? kFindStrFind : kFindStrFindNext; }
  // Any change of the entries ends a running search.
  void EndSearch() { FindFirstCell = -1; }
};

// Takes the entries; shows 4228 or 4229 through `prompts` and gives false
// for a wrong entry.
bool ValidateFindInput(FindState& s, const QString& categoryText, const QString& numberText, int languageOffset,
                       Prompts& prompts);

// What the press needs of the ladder window: the selected cell, and GoToCell
// (scroll to a cell's line and select it; false for a cell outside 0..2998).
struct FindTarget {
  std::function<int()> selectedCell;
  std::function<bool(int cell)> goToCell;
  std::function<void(int captionId)> setButtonCaption;  // the Find button's caption id
};

// btnFind's Click. True when a cell was found and selected.
bool PressFind(FindState& s, const ProgramData& p, const QString& categoryText, const QString& numberText,
               int languageOffset, const FindTarget& target, Prompts& prompts);

}  // namespace mirvane
