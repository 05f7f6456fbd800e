#pragma once
// Shared by the rule groups of the program check. Lines are 0..249 inside the
// grid and 1..250 in rows; contact and link positions 0..2 inside, 1..3 in rows.

#include "check/ProgramErrorList.h"
#include "model/ProgramData.h"

#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

namespace mirvane::checkrules {

// The rule texts exist in three languages; Polish and any unknown offset use English.
enum class CheckLanguage { English, Portuguese, Spanish, Polish };
CheckLanguage CheckLanguageOf(int languageOffset);

// One literal per language.
struct Texts {
  const char* en;
  const char* pt;
  const char* es;
  const char* Pick(CheckLanguage l) const {
    return l == CheckLanguage::Portuguese ? pt : l == CheckLanguage::Spanish ? es : en;
  }
};

// A head and a tail around an element number ("Coil " + "Q" + "3" + tail).
struct HeadTail {
  Texts head;
  Texts tail;
};

// Raised by a rule that meets data no editing produces (a number cell outside
// its block table, a link cell that is no byte). The driver turns it into a row.
struct CheckDataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class RuleContext {
 public:
  RuleContext(const ProgramData& program, int languageOffset, std::vector<ErrorRow>& rows)
      : p(program), languageOffset(languageOffset), lang(CheckLanguageOf(languageOffset)), rows_(rows) {}

  const ProgramData& p;
  const int languageOffset;
  const CheckLanguage lang;

  // Appends a row; `line` and `position` are zero-based (line -1 = no line).
  void Add(int line, ErrorPlace place, int position, const QString& text);
  void AddNoPlace(const QString& text) { Add(-1, ErrorPlaceNone, -1, text); }

  QString Text(const Texts& t) const { return QString::fromUtf8(t.Pick(lang)); }
  QString Text(const HeadTail& t, const QString& middle) const {
    return Text(t.head) + middle + Text(t.tail);
  }

  int16_t Cell(int line, int column) const { return p.Cell(line, column); }

 private:
  std::vector<ErrorRow>& rows_;
};

// Grid helpers.
inline bool ContactIs(int16_t elementCell, int16_t noCode) {
  return elementCell == noCode || elementCell == noCode + kNcOffset;
}
// Number cell of element n (counted from 1), current encoding only.
inline int16_t NumberCell(int n) { return static_cast<int16_t>(209 + n); }
// Whether any line holds a coil of `letter` number n (any coil function).
bool CoilExists(const ProgramData& p, int16_t letter, int n);
// Coils of `letter` number n whose function is `function`.
int CountCoils(const ProgramData& p, int16_t letter, int n, int16_t function);
// Zero-based index of a number cell in either encoding, checked against `count`.
int BlockIndex(int16_t numberCell, int count);

// One step of the check. Unreadable data (CheckDataError or any other
// exception) ends a step that stands alone and the whole check otherwise.
struct RuleStep {
  std::function<void(RuleContext&)> run;
  bool standsAlone = false;
};

// Runs the steps in order. However many fail, the rows hold one "check
// incomplete" row, at the place of the first failure.
void RunRuleSteps(RuleContext& c, const std::vector<RuleStep>& steps);

// Rule groups, in the driver's order.
// Contacts and coils whose number cell holds no number; the block rules skip them.
void CheckElementNumbers(RuleContext& c);
void CheckRungConnections(RuleContext& c);
void CheckCoilUsage(RuleContext& c, int16_t letter, int highestIndex);
void CheckRetentiveSetReset(RuleContext& c, int16_t letter, int highestIndex);
void CheckTimers(RuleContext& c);
void CheckCounters(RuleContext& c);
void CheckTextMessages(RuleContext& c);
// Item tests of the soft text rule; each adds at most one row.
void CheckTextTimerData(RuleContext& c, int parameter, int number, int message);
void CheckTextCounterData(RuleContext& c, int parameter, int number, int message);
void CheckTextHourMeterData(RuleContext& c, int parameter, int number, int message);
void CheckTextAnalogData(RuleContext& c, int number, int message);
void CheckExtensionModulesUsed(RuleContext& c);
void CheckModelRestrictions(RuleContext& c);
void CheckTimeSwitchDays(RuleContext& c);
void CheckCompareCounters(RuleContext& c);
void CheckAnalogBlocks(RuleContext& c);
void CheckHourMeters(RuleContext& c);

}  // namespace mirvane::checkrules
