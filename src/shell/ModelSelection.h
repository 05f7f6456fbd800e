#pragma once
// The model dialog's logic: the four offered models, the grid texts, the
// time-switch check before a program of the older family changes model, and
// the storing of the choice.

#include "model/ProgramData.h"

#include <QString>

#include <array>

namespace mirvane {

class Prompts;

constexpr int kModelGridRows = 4;  // grid rows 1..4; row 0 is the heading

// Row 1..4 -> model 8, 9, 12, 13; 0 for any other row.
int ModelForGridRow(int row);
// The row of a model; row 4 for a model the dialog does not offer.
int GridRowForModel(int model);

// String ids of the grid: heading of columns 1..5, and the six cells of a model row.
std::array<int, 5> ModelGridHeadingIds();
std::array<int, 6> ModelGridRowIds(int row);

// The used time switches whose ON and OFF switching fall on the same minute of
// consecutive days (OFF the day before ON), by number 1..16: "1 ,3".
QString UnconvertibleTimeSwitchList(const ProgramData& p);
bool AnyTimeSwitchUsed(const ProgramData& p);

// Asks before the time switches of an older-family program are converted to
// the day masks of the chosen model; true when the change may go on.
bool CheckTimeSwitchCompatibility(ProgramData& p, const QString& catIdText, int languageOffset, Prompts& prompts);

struct ModelChoice {
  int row = 4;
  std::array<bool, 3> ext{};  // Ext A, B, C ticked
};

// OK's storing part: marks the program modified when the choice differs,
// runs the time-switch check for an older-family program, then stores model
// and modules. False when the user refused (nothing stored).
bool StoreModelChoice(ProgramData& p, const ModelChoice& choice, const QString& catIdText, int languageOffset,
                      Prompts& prompts);

// Models whose program can show the device screen (View > Device Screen).
bool ModelHasDeviceScreen(int model);

}  // namespace mirvane
