#include "check/ProgramCheck.h"

#include "check/CheckRules.h"
#include "model/ProgramOps.h"

#include <exception>

namespace mirvane {

namespace checkrules {

CheckLanguage CheckLanguageOf(int languageOffset) {
  switch (languageOffset) {
    case 900: return CheckLanguage::Portuguese;
    case 1800: return CheckLanguage::Polish;
    case 2700: return CheckLanguage::Spanish;
    default: return CheckLanguage::English;
  }
}

void RuleContext::Add(int line, ErrorPlace place, int position, const QString& text) {
  ErrorRow row;
  row.ErrorRowLine = static_cast<int16_t>(line + 1);
  row.ErrorRowPlace = place;
  row.ErrorRowColumn = static_cast<int16_t>(position + 1);
  row.ErrorRowText = text;
  rows_.push_back(std::move(row));
}

bool CoilExists(const ProgramData& p, int16_t letter, int n) {
  for (int line = 0; line < kLadderLines; ++line)
    if (p.Cell(line, kColCoilElement) == letter && p.Cell(line, kColCoilNumber) == NumberCell(n)) return true;
  return false;
}

int CountCoils(const ProgramData& p, int16_t letter, int n, int16_t function) {
  int count = 0;
  for (int line = 0; line < kLadderLines; ++line)
    if (p.Cell(line, kColCoilElement) == letter && p.Cell(line, kColCoilNumber) == NumberCell(n) &&
        p.Cell(line, kColCoilMode) == function)
      ++count;
  return count;
}

int BlockIndex(int16_t numberCell, int count) {
  const int index = DecodeNumber(numberCell);
  if (index < 0 || index >= count) throw CheckDataError("number cell outside the block table");
  return index;
}

}  // namespace checkrules

using namespace checkrules;

QString CheckIncompleteText() {
  return QStringLiteral("Program check incomplete: the program holds data that cannot be checked");
}

void checkrules::RunRuleSteps(RuleContext& c, const std::vector<RuleStep>& steps) {
  bool incomplete = false;
  for (const RuleStep& step : steps) {
    try {
      step.run(c);
    } catch (const std::exception&) {
      // The rows so far stay; the missing rules must not let the list pass as clean.
      if (!incomplete) c.AddNoPlace(CheckIncompleteText());
      incomplete = true;
      if (!step.standsAlone) return;
    }
  }
}

std::vector<ErrorRow> CheckProgramRules(const ProgramData& p, int languageOffset) {
  std::vector<ErrorRow> rows;
  RuleContext c(p, languageOffset, rows);
  // The coil rules stand alone: a failure ends only the letter at hand.
  std::vector<RuleStep> steps{{CheckElementNumbers}, {CheckRungConnections}};
  for (int16_t letter : {int16_t{81}, int16_t{85}, int16_t{86}, int16_t{87}})
    steps.push_back({[letter](RuleContext& rc) { CheckCoilUsage(rc, letter, 3); }, true});
  steps.push_back({[](RuleContext& rc) { CheckCoilUsage(rc, 77, 63); }, true});
  steps.push_back({[](RuleContext& rc) { CheckRetentiveSetReset(rc, 77, 63); }, true});
  for (auto* rule : {CheckTimers, CheckCounters, CheckTextMessages, CheckExtensionModulesUsed, CheckModelRestrictions,
                     CheckTimeSwitchDays, CheckCompareCounters, CheckAnalogBlocks, CheckHourMeters})
    steps.push_back({rule});
  RunRuleSteps(c, steps);
  return rows;
}

void RunProgramCheck(ProgramData& p, int languageOffset, ProgramErrorList& list) {
  UpdateBlockUsedFlags(p);
  list.SetRows(CheckProgramRules(p, languageOffset), languageOffset);
}

}  // namespace mirvane
