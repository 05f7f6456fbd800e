#pragma once
// Shared by the rule groups of the program check. Lines are 0..249 inside the
// grid and 1..250 in rows; contact and link positions 0..2 inside, 1..3 in rows.

#include "check/ProgramErrorList.h"
#include "model/ProgramData.h"

#include <QString>

#include <array>
#include <charconv>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace mirvane::checkrules {

// The rule texts exist in three languages; Polish and any unknown offset use English.
enum class CheckLanguage { English, Portuguese, Spanish, Polish };
CheckLanguage CheckLanguageOf(int languageOffset);

// One literal per language, its length counted once.
struct Texts {
  std::string_view en;
  std::string_view pt;
  std::string_view es;
  std::string_view Pick(CheckLanguage l) const {
    return l == CheckLanguage::Portuguese ? pt : l == CheckLanguage::Spanish ? es : en;
  }
};

// A head and a tail around an element number ("Coil " + "Q" + "3" + tail).
struct HeadTail {
  Texts head;
  Texts tail;
};

// A number, or an element name ("Q3"), formatted into a buffer of its own.
class ShortText {
 public:
  explicit ShortText(int number) { AppendNumber(number); }
  ShortText(int16_t letter, int number) {
    chars_[size_++] = static_cast<char16_t>(letter);
    AppendNumber(number);
  }
  operator QStringView() const { return QStringView(chars_, size_); }

 private:
  void AppendNumber(int number) {
    char digits[12];
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    for (const char* d = digits; d < end; ++d) chars_[size_++] = static_cast<char16_t>(*d);
  }
  char16_t chars_[16];
  qsizetype size_ = 0;
};

// One part of a row text: a UTF-8 literal or a text already made.
struct TextPart {
  TextPart(const char* literal) : TextPart(std::string_view(literal)) {}
  TextPart(std::string_view literal) : utf8(literal.data()), utf8Size(static_cast<qsizetype>(literal.size())) {}
  TextPart(QStringView text) : view(text) {}
  TextPart(const QString& text) : view(text) {}
  TextPart(const ShortText& text) : view(text) {}
  const char* utf8 = nullptr;
  qsizetype utf8Size = 0;
  QStringView view;
};

// The parts joined into one text, allocated once.
QString Compose(std::initializer_list<TextPart> parts);

// Raised by a rule that meets data no editing produces (a number cell outside
// its block table, a link cell that is no byte). The driver turns it into a row.
struct CheckDataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Grid helpers.
inline bool ContactIs(int16_t elementCell, int16_t noCode) {
  return elementCell == noCode || elementCell == noCode + kNcOffset;
}
// Number cell of element n (counted from 1), current encoding only.
inline int16_t NumberCell(int n) { return static_cast<int16_t>(209 + n); }

// The ladder's coils and contacts by element, gathered in one pass over the
// grid, so that a rule asks about each element without scanning every line
// again. Elements with a letter code 0..255 and a number 1..64 in the current
// encoding are indexed; a question about any other is answered by a scan.
class LadderIndex {
 public:
  static constexpr int kNumbers = 64;

  explicit LadderIndex(const ProgramData& p);

  // Whether any line holds a coil of `letter` number n (any coil function).
  bool CoilExists(int16_t letter, int n) const;
  // Coils of `letter` number n whose function is `function`.
  int CountCoils(int16_t letter, int n, int16_t function) const;
  // Calls visit(line, position) for each contact of `letter` number n, either
  // sense, line by line and left to right, until visit returns true.
  template <class Visit>
  void ForEachContact(int16_t letter, int n, Visit&& visit) const {
    const int head = Head(contactHeads_.data(), letter, n);
    if (head == kUnindexed) {
      for (int line = 0; line < kLadderLines; ++line)
        for (int k = 0; k < 3; ++k)
          if (ContactIs(p_.Cell(line, ContactElementColumn(k)), letter) &&
              p_.Cell(line, ContactNumberColumn(k)) == NumberCell(n) && visit(line, k))
            return;
      return;
    }
    for (int entry = head; entry >= 0; entry = contactNext_[static_cast<size_t>(entry)]) {
      const int contact = entry / 2;  // each contact is listed under its code and under the code less kNcOffset
      if (visit(contact / 3, contact % 3)) return;
    }
  }

 private:
  static constexpr int kUnindexed = -2;
  // Letters beyond this many get no slot; questions about them are answered by a scan.
  static constexpr int kSlots = 64;
  static constexpr uint16_t kNoSlot = 0xFFFF;
  // The coil functions counted as the grid is gathered; coils of any other
  // function are counted when asked for.
  static constexpr int kFunctions = 12;
  static int FunctionIndex(int16_t function);
  int Head(const int16_t* heads, int16_t letter, int n) const;
  void Link(int16_t* heads, int16_t* next, int letter, int n, int entry);

  const ProgramData& p_;
  std::array<uint16_t, 256> slotOf_{};  // letter -> 1 + its slot, 0 when the grid holds none
  int slots_ = 0;
  // Per slot and number: the first coil line / contact entry, -1 none; each
  // entry's next one in the next arrays. Filled as slots are taken.
  std::array<int16_t, kSlots * kNumbers> coilHeads_;
  std::array<int16_t, kSlots * kNumbers> contactHeads_;
  std::array<uint8_t, kSlots * kNumbers * kFunctions> coilCounts_;
  std::array<int16_t, kLadderLines> coilNext_;
  std::array<int16_t, kLadderLines * 3 * 2> contactNext_;
};

class RuleContext {
 public:
  RuleContext(const ProgramData& program, int languageOffset, std::vector<ErrorRow>& rows)
      : p(program), languageOffset(languageOffset), lang(CheckLanguageOf(languageOffset)), rows_(rows) {}

  const ProgramData& p;
  const int languageOffset;
  const CheckLanguage lang;

  // Appends a row; `line` and `position` are zero-based (line -1 = no line).
  void Add(int line, ErrorPlace place, int position, QString text);
  void AddNoPlace(QString text) { Add(-1, ErrorPlaceNone, -1, std::move(text)); }

  QString Text(const Texts& t) const {
    const std::string_view text = t.Pick(lang);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  }
  QString Text(const HeadTail& t, QStringView middle) const {
    return Compose({t.head.Pick(lang), middle, t.tail.Pick(lang)});
  }

  int16_t Cell(int line, int column) const { return p.Cell(line, column); }

  // The coils and contacts of the program, gathered on first use.
  const LadderIndex& Ladder() const {
    if (!ladder_) ladder_.emplace(p);
    return *ladder_;
  }

 private:
  std::vector<ErrorRow>& rows_;
  mutable std::optional<LadderIndex> ladder_;
};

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
// Element and coil mode cells that name nothing, and contacts and coils whose
// number cell holds no number; the block rules skip the latter.
void CheckElementCells(RuleContext& c);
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
