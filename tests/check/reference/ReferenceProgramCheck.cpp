/*
 * Runs the program rules: the entry function builds an ordered list of steps, runs them over one
 * program and returns the error rows collected through a shared context. The two helpers scan the
 * coil column and serve the coil usage, retentive and text rules. Both compare the coil number in
 * its NumberCell encoding, not as a plain number.
 */
#include "CheckReference.h"

namespace mirvane::checkreference {

using namespace checkrules;

bool OldCoilExists(const ProgramData& p, int16_t letter, int n) {
  for (int line = 0; line < kLadderLines; ++line)
    if (p.Cell(line, kColCoilElement) == letter && p.Cell(line, kColCoilNumber) == NumberCell(n)) return true;
  return false;
}

// The mode must match exactly, so plain and retentive forms are separate counts that a caller adds
// where it wants both.
int OldCountCoils(const ProgramData& p, int16_t letter, int n, int16_t function) {
  int count = 0;
  for (int line = 0; line < kLadderLines; ++line)
    if (p.Cell(line, kColCoilElement) == letter && p.Cell(line, kColCoilNumber) == NumberCell(n) &&
        p.Cell(line, kColCoilMode) == function)
      ++count;
  return count;
}

std::vector<ErrorRow> OldCheckProgramRules(const ProgramData& p, int languageOffset) {
  std::vector<ErrorRow> rows;
  RuleContext c(p, languageOffset, rows);
  std::vector<RuleStep> steps{{CheckElementCells}, {CheckRungConnections}};
  for (int16_t letter : {int16_t{81}, int16_t{85}, int16_t{86}, int16_t{87}})
    steps.push_back({[letter](RuleContext& rc) { OldCheckCoilUsage(rc, letter, 3); }, true});
  steps.push_back({[](RuleContext& rc) { OldCheckCoilUsage(rc, 77, 63); }, true});
  steps.push_back({[](RuleContext& rc) { OldCheckRetentiveSetReset(rc, 77, 63); }, true});
  for (auto* rule : {OldCheckTimers, OldCheckCounters, OldCheckTextMessages, OldCheckExtensionModulesUsed,
                     OldCheckModelRestrictions, OldCheckTimeSwitchDays, OldCheckCompareCounters, OldCheckAnalogBlocks,
                     OldCheckHourMeters})
    steps.push_back({rule});
  RunRuleSteps(c, steps);
  return rows;
}

}  // namespace mirvane::checkreference
