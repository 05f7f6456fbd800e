/*
 * Runs the check rules over a program and passes their rows to the error list. RunProgramCheck
 * renews the used flags, then CheckProgramRules lines the rules up as steps that RunRuleSteps
 * calls in turn on one RuleContext. Its Add appends to a single row vector, so the order of the
 * steps is the order of the rows. LadderIndex fills its lists from the grid when constructed and
 * does not follow later edits.
 */
#include "check/ProgramCheck.h"

#include "check/CheckRules.h"
#include "model/ProgramOps.h"

#include <algorithm>
#include <exception>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// `size` ASCII bytes as UTF-16 at `out`; false when a byte is not ASCII (what
// was written then is of no use). Sixteen at a time where the machine can.
bool WidenAscii(const unsigned char* in, qsizetype size, char16_t* out) {
  qsizetype i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    // A set top bit in any of the 16 bytes marks a byte that is not ASCII. For ASCII, pairing each
    // byte with a zero byte gives its UTF-16 unit: 0x41 becomes 0x0041.
    if (_mm_movemask_epi8(bytes) != 0) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
  }
#endif
  for (; i < size; ++i) {
    if (in[i] >= 0x80) return false;
    out[i] = in[i];
  }
  return true;
}

}  // namespace

QString Compose(std::initializer_list<TextPart> parts) {
  // A row is short and mostly ASCII: joined on the stack and copied once into
  // its own allocation. A part that is not ASCII, or a text that outgrows the
  // buffer, goes on in a QString from that part on.
  constexpr qsizetype kRoom = 256;
  char16_t joined[kRoom];
  qsizetype n = 0;
  QString text;
  bool onStack = true;
  for (const TextPart& part : parts) {
    if (onStack) {
      if (part.utf8) {
        // n moves only after a part was widened whole, so units left by a failed try lie past n
        // and are never read.
        if (n + part.utf8Size <= kRoom &&
            WidenAscii(reinterpret_cast<const unsigned char*>(part.utf8), part.utf8Size, joined + n)) {
          n += part.utf8Size;
          continue;
        }
      } else if (n + part.view.size() <= kRoom) {
        std::copy_n(part.view.utf16(), part.view.size(), joined + n);
        n += part.view.size();
        continue;
      }
      onStack = false;
      text = QString(reinterpret_cast<const QChar*>(joined), n);
    }
    if (part.utf8) text += QString::fromUtf8(part.utf8, part.utf8Size);
    else text += part.view;
  }
  return onStack ? QString(reinterpret_cast<const QChar*>(joined), n) : text;
}

void RuleContext::Add(int line, ErrorPlace place, int position, QString text) {
  ErrorRow row;
  row.ErrorRowLine = static_cast<int16_t>(line + 1);
  row.ErrorRowPlace = place;
  row.ErrorRowColumn = static_cast<int16_t>(position + 1);
  row.ErrorRowText = std::move(text);
  rows_.push_back(std::move(row));
}

LadderIndex::LadderIndex(const ProgramData& p) : p_(p) {
  // Walked backwards so that each list, built by putting entries in front, runs forwards.
  for (int line = kLadderLines - 1; line >= 0; --line) {
    for (int k = 2; k >= 0; --k) {
      const int n = p.Cell(line, ContactNumberColumn(k)) - NumberCell(0);
      if (n < 1 || n > kNumbers) continue;
      const int element = p.Cell(line, ContactElementColumn(k));
      const int contact = line * 3 + k;
      Link(contactHeads_.data(), contactNext_.data(), element, n, contact * 2);
      Link(contactHeads_.data(), contactNext_.data(), element - kNcOffset, n, contact * 2 + 1);
    }
    const int n = p.Cell(line, kColCoilNumber) - NumberCell(0);
    if (n < 1 || n > kNumbers) continue;
    const int16_t element = p.Cell(line, kColCoilElement);
    Link(coilHeads_.data(), coilNext_.data(), element, n, line);
    const int function = FunctionIndex(p.Cell(line, kColCoilMode));
    if (function >= 0 && Head(coilHeads_.data(), element, n) >= 0) {
      const int slot = slotOf_[static_cast<size_t>(element)];
      ++coilCounts_[static_cast<size_t>(((slot - 1) * kNumbers + n - 1) * kFunctions + function)];
    }
  }
}

// The results are positions within a number's group in coilCounts_, so they must stay distinct and
// below kFunctions. With -1 the coil is left out of the counts, and CountCoils walks the list
// instead.
int LadderIndex::FunctionIndex(int16_t function) {
  switch (function) {
    case CoilContactor: return 0;
    case CoilImpulse: return 1;
    case CoilImpulseRetentive: return 2;
    case CoilSet: return 3;
    case CoilSetRetentive: return 4;
    case CoilReset: return 5;
    case CoilResetRetentive: return 6;
    case CoilTrigger: return 7;
    case CoilCount: return 8;
    case CoilDirection: return 9;
    case CoilEnable: return 10;
    case CoilResetAll: return 11;
    default: return -1;
  }
}

// Puts entry at the front of the list for letter and n. Slots are handed out from 1 in order of
// first use, and 0 means none yet. Once all kSlots are taken, a new letter is marked kNoSlot for
// good and its coil lookups fall back to the grid.
void LadderIndex::Link(int16_t* heads, int16_t* next, int letter, int n, int entry) {
  if (letter < 0 || letter >= static_cast<int>(slotOf_.size())) return;
  uint16_t& slot = slotOf_[static_cast<size_t>(letter)];
  if (slot == 0) {
    if (slots_ == kSlots) {
      slot = kNoSlot;
      return;
    }
    slot = static_cast<uint16_t>(++slots_);
    // Both head tables are cleared, whichever one the entry is for, because coils and contacts
    // share the letter's slot.
    std::fill_n(coilHeads_.begin() + (slot - 1) * kNumbers, kNumbers, int16_t{-1});
    std::fill_n(contactHeads_.begin() + (slot - 1) * kNumbers, kNumbers, int16_t{-1});
    std::fill_n(coilCounts_.begin() + (slot - 1) * kNumbers * kFunctions, kNumbers * kFunctions, uint8_t{0});
  }
  if (slot == kNoSlot) return;
  int16_t& head = heads[(slot - 1) * kNumbers + n - 1];
  next[entry] = head;
  head = static_cast<int16_t>(entry);
}

// Gives one of three answers: kUnindexed when the lists cannot tell and the caller must search the
// grid, -1 when the letter has no entry with that number, else the first entry.
int LadderIndex::Head(const int16_t* heads, int16_t letter, int n) const {
  if (letter < 0 || letter >= static_cast<int>(slotOf_.size()) || n < 1 || n > kNumbers) return kUnindexed;
  const int slot = slotOf_[static_cast<size_t>(letter)];
  if (slot == kNoSlot) return kUnindexed;
  return slot == 0 ? -1 : heads[(slot - 1) * kNumbers + n - 1];
}

bool LadderIndex::CoilExists(int16_t letter, int n) const {
  const int head = Head(coilHeads_.data(), letter, n);
  if (head != kUnindexed) return head >= 0;
  for (int line = 0; line < kLadderLines; ++line)
    if (p_.Cell(line, kColCoilElement) == letter && p_.Cell(line, kColCoilNumber) == NumberCell(n)) return true;
  return false;
}

// Takes the cheapest route that can answer: a grid scan for an unindexed letter, the ready count
// for a function that FunctionIndex knows, and a walk of the coil list for any other function.
int LadderIndex::CountCoils(int16_t letter, int n, int16_t function) const {
  int count = 0;
  const int head = Head(coilHeads_.data(), letter, n);
  if (head == kUnindexed) {
    for (int line = 0; line < kLadderLines; ++line)
      if (p_.Cell(line, kColCoilElement) == letter && p_.Cell(line, kColCoilNumber) == NumberCell(n) &&
          p_.Cell(line, kColCoilMode) == function)
        ++count;
    return count;
  }
  if (head < 0) return 0;
  const int counted = FunctionIndex(function);
  if (counted >= 0) {
    const int slot = slotOf_[static_cast<size_t>(letter)];
    return coilCounts_[static_cast<size_t>(((slot - 1) * kNumbers + n - 1) * kFunctions + counted)];
  }
  for (int line = head; line >= 0; line = coilNext_[static_cast<size_t>(line)])
    if (p_.Cell(line, kColCoilMode) == function) ++count;
  return count;
}

// Throws instead of returning an index outside 0..count-1, so a rule stops before it reads past a
// block table.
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
      // After a step that stands alone the next one still runs. After any other the check ends
      // here, and the incomplete row comes last unless an earlier failure already added it.
      if (!step.standsAlone) return;
    }
  }
}

std::vector<ErrorRow> CheckProgramRules(const ProgramData& p, int languageOffset) {
  std::vector<ErrorRow> rows;
  rows.reserve(256);
  RuleContext c(p, languageOffset, rows);
  // The coil rules stand alone: a failure ends only the letter at hand.
  std::vector<RuleStep> steps{{CheckElementCells}, {CheckRungConnections}};
  // Each letter gets a step of its own, so a failure at 81 still leaves 85, 86 and 87 to be
  // checked.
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
