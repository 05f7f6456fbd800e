#pragma once
// The program check's coil and block rules as they were before the check
// gathered the ladder's coils and contacts in one pass: every query scans the
// whole ladder again. Slow but plainly right; the randomised comparison holds
// the real check to the rows of this one.

#include "check/CheckRules.h"

#include <vector>

namespace mirvane::checkreference {

using checkrules::RuleContext;

bool OldCoilExists(const ProgramData& p, int16_t letter, int n);
int OldCountCoils(const ProgramData& p, int16_t letter, int n, int16_t function);

void OldCheckCoilUsage(RuleContext& c, int16_t letter, int highestIndex);
void OldCheckRetentiveSetReset(RuleContext& c, int16_t letter, int highestIndex);
void OldCheckTimers(RuleContext& c);
void OldCheckCounters(RuleContext& c);
void OldCheckTextMessages(RuleContext& c);
void OldCheckTextTimerData(RuleContext& c, int parameter, int number, int message);
void OldCheckTextCounterData(RuleContext& c, int parameter, int number, int message);
void OldCheckTextHourMeterData(RuleContext& c, int parameter, int number, int message);
void OldCheckTextAnalogData(RuleContext& c, int number, int message);
void OldCheckExtensionModulesUsed(RuleContext& c);
void OldCheckModelRestrictions(RuleContext& c);
void OldCheckTimeSwitchDays(RuleContext& c);
void OldCheckCompareCounters(RuleContext& c);
void OldCheckAnalogBlocks(RuleContext& c);
void OldCheckHourMeters(RuleContext& c);

// The whole rule check in the old way, in the driver's order.
std::vector<ErrorRow> OldCheckProgramRules(const ProgramData& p, int languageOffset);

}  // namespace mirvane::checkreference
