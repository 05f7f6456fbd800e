/*
 * Runs each press of the Find button as a small state machine held in FindState. While
 * FindFirstCell is -1, a press checks and stores the entries; later presses reuse the stored ones.
 * The search starts behind the selected cell, goes back to cell 0 when that finds nothing, and
 * ends once it returns to the cell found first. The ladder window is reached only through the
 * FindTarget callbacks, messages through Prompts.
 */
#include "editor/FindSearch.h"

#include "model/Language.h"
#include "model/TextHelpers.h"
#include "platform/Prompts.h"

#include <array>

namespace mirvane {

namespace {

constexpr std::array<FindCategoryDef, 17> kCategories = {{
    {"A", ElementKind::A},
    {"C", ElementKind::C},
    {"H", ElementKind::H},
    {"I", ElementKind::I},
    {"J", ElementKind::J},
    {"K", ElementKind::K},
    {"L", ElementKind::L},
    {"M", ElementKind::M},
    {"P", ElementKind::P},
    {"Q", ElementKind::Q},
    {"RTC", ElementKind::TimeSwitch},
    {"T", ElementKind::T},
    {"U", ElementKind::U},
    {"V", ElementKind::V},
    {"W", ElementKind::W},
    {"Z", ElementKind::Z},
    {"X", ElementKind::X},
}};

// FindElement: the grid search, then GoToCell with what it found (or -1).
bool FindElement(const ProgramData& p, const QString& category, int numberCode, int startCell,
                 const FindTarget& target, Prompts& prompts) {
  const int cell = FindElementCell(p.LadderGrid, category, numberCode, -1, startCell, prompts);
  // Without a goToCell callback the search counts as not found, just as when the callback refuses
  // the cell.
  return target.goToCell ? target.goToCell(cell) : false;
}

}  // namespace

std::span<const FindCategoryDef> FindCategories() { return kCategories; }

bool ValidateFindInput(FindState& s, const QString& categoryText, const QString& numberText, int languageOffset,
                       Prompts& prompts) {
  s.FindCategory = categoryText;
  int highest = -1;
  for (const auto& c : kCategories)
    if (categoryText == QLatin1String(c.text)) highest = KindInfo(c.kind).count;
  // Still -1 when the text matched no list entry exactly.
  if (highest < 0) {
    prompts.Message(ResText(kFindStrSelectCategory, languageOffset), PromptIcon::Information, PromptButtons::Ok);
    return false;
  }
  // The box takes at most two digits; anything else counts as no number.
  bool ok = false;
  const int value = numberText.trimmed().toInt(&ok);
  s.FindNumberCode = ok ? value : 0;
  if (s.FindNumberCode <= 0 || s.FindNumberCode > highest) {
    prompts.Message(ResText(kFindStrBadNumber, languageOffset), PromptIcon::Warning, PromptButtons::Ok);
    return false;
  }
  // Added only after the range check, so an accepted 5 is stored as 214.
  s.FindNumberCode += 209;
  return true;
}

bool PressFind(FindState& s, const ProgramData& p, const QString& categoryText, const QString& numberText,
               int languageOffset, const FindTarget& target, Prompts& prompts) {
  const bool newSearch = s.FindFirstCell == -1;
  if (newSearch && !ValidateFindInput(s, categoryText, numberText, languageOffset, prompts)) return false;
  const int selected = target.selectedCell ? target.selectedCell() : 0;
  // Starting one past the selection keeps a repeated press from stopping at the same cell: with
  // cell 30 selected it starts at 31.
  bool found = FindElement(p, s.FindCategory, s.FindNumberCode, selected + 1, target, prompts);
  // This second pass can land on the selected cell itself, which is how a single match ends the
  // search at the second press.
  if (!found) found = FindElement(p, s.FindCategory, s.FindNumberCode, 0, target, prompts);
  if (!found) {
    prompts.Message(ResText(kFindStrNotFound, languageOffset), PromptIcon::Information, PromptButtons::Ok);
    s.FindFirstCell = -1;
    if (target.setButtonCaption) target.setButtonCaption(kFindStrFind);
    return false;
  }
  // Read again because goToCell has moved the selection since `selected` was taken.
  const int now = target.selectedCell ? target.selectedCell() : 0;
  if (newSearch) {
    s.FindFirstCell = now;
    if (target.setButtonCaption) target.setButtonCaption(kFindStrFindNext);
  } else if (now == s.FindFirstCell) {
    s.FindFirstCell = -1;
    if (target.setButtonCaption) target.setButtonCaption(kFindStrFind);
    prompts.Message(ResText(kFindStrSearchedAll, languageOffset), PromptIcon::Information, PromptButtons::Ok);
  }
  return true;
}

}  // namespace mirvane
