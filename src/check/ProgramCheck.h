#pragma once
// The program check: tests the ladder and the block tables against the
// device's rules and lists every violation, grouped by rule in a fixed order.

#include "check/ProgramErrorList.h"
#include "model/ProgramData.h"

#include <vector>

namespace mirvane {

// The rule rows of a program whose used bits are current, in the language at
// `languageOffset` (0 English, 900 Portuguese, 1800 Polish, 2700 Spanish).
// Never stops half-way without saying so: data that no rule can read ends the
// check with a row of its own.
std::vector<ErrorRow> CheckProgramRules(const ProgramData& p, int languageOffset);

// Recomputes the used bits (the function-block rules read them), then refills
// the list with the rule rows.
void RunProgramCheck(ProgramData& p, int languageOffset, ProgramErrorList& list);

// The row that stands for a check that could not be completed.
QString CheckIncompleteText();

}  // namespace mirvane
