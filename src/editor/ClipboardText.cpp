/*
 * Writes ladder lines and single elements as clipboard text, and turns such text back into a
 * checked paste. The writers build a marker, a count and numbered fields, and clear the source
 * cells on a cut. For a paste, ReadClipboardText parses the fields, and PlanLinePaste or
 * PlanElementPaste lays them over a copy of the current cells and validates the result.
 * PasteFromText then records an undo step and lets ApplyPastePlan change the program. A text that
 * fails at any stage before that leaves the program as it was and adds no undo step.
 */
#include "editor/ClipboardText.h"

#include "model/CodePage.h"
#include "platform/Prompts.h"

#include <algorithm>

#include <cmath>

namespace mirvane {

namespace {

// The reader searches for these strings exactly as the writers put them down, blanks included, so
// changing one makes texts copied earlier unreadable. ReadClipboardText also counts on the marker
// ending in a blank.
const QString kMarker = QStringLiteral(" OrlixCutCopyPaste: ");
const QString kLineForm = QStringLiteral("Line: ");
const QString kElementForm = QStringLiteral("Element: ");
const QString kCountKey = QStringLiteral("Number of Elements: ");

QString FieldKey(int k) { return QStringLiteral("c1+%1: ").arg(k); }

// Neighbours beyond either end of the grid read as 0, which PlanElementPaste takes as no value.
int CellOrZero(const ProgramData& p, int index) {
  return (index >= 0 && index < kLadderCells) ? p.LadderGrid[static_cast<size_t>(index)] : 0;
}

// A write outside the grid is dropped without notice. The value must fit 16 bits, which
// ClipboardNumber ensures for pasted fields.
void SetCell(ProgramData& p, int index, int value) {
  if (index >= 0 && index < kLadderCells) p.LadderGrid[static_cast<size_t>(index)] = static_cast<int16_t>(value);
}

QString BuildText(const QString& form, int count, const auto& fieldText) {
  QString t = kMarker + form + kCountKey + QString::number(count);
  // Fields are numbered from 0 and each starts with a comma, so the third one reads ", c1+2: " and
  // its value. No comma follows the last field, and the reader takes that one to the end of the
  // text.
  for (int k = 0; k < count; ++k) t += QStringLiteral(", ") + FieldKey(k) + fieldText(k);
  return t;
}

// Removes blanks (character 32 only) at both ends.
QString TrimBlanks(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b] == u' ') ++b;
  while (e > b && s[e - 1] == u' ') --e;
  return s.mid(b, e - b);
}

// Either number encoding; no kind has more than 64 elements, so the two ranges stay apart.
bool NumberFits(int count, int number) {
  const int n = DecodeNumber(number);
  return n >= 0 && n < count;
}

// The element count of a contact code, 0 for a code that is no contact.
int ContactCount(int code) {
  constexpr int16_t kSoftTextNc = 114;  // a soft text also stands as closed contact
  // This code is caught before the general lookup, so its count does not depend on what
  // KindOfElementCode makes of it.
  if (code == kSoftTextNc) return KindInfo(ElementKind::X).count;
  ElementKind kind{};
  if (!KindOfElementCode(code, &kind)) return 0;
  return KindInfo(kind).count;
}

}  // namespace

// ---------------------------------------------------------------- writers

QString CopyLineToText(ProgramData& p, int line, bool cut) {
  // A line outside the ladder gives a header with count 0 and no fields, and a cut clears nothing.
  if (line < 0 || line >= kLadderLines) return kMarker + kLineForm + kCountKey + QStringLiteral("0");
  const int s = line * kCellsPerLine;
  const QString comment = p.LineComments[static_cast<size_t>(line)];
  // The comment goes last because the reader takes it to the end of the text, so commas inside it
  // survive.
  const int count = comment.isEmpty() ? 12 : 13;
  const QString text = BuildText(kLineForm, count, [&](int k) {
    return k < 12 ? QString::number(p.LadderGrid[static_cast<size_t>(s + k)]) : comment;
  });
  // The cells are cleared only after the text is built, which would otherwise hold the empty
  // codes.
  if (cut) {
    for (int k = 0; k < kCellsPerLine; ++k) p.LadderGrid[static_cast<size_t>(s + k)] = kCellEmpty;
    p.LineComments[static_cast<size_t>(line)].clear();
  }
  return text;
}

QString CopyElementToText(ProgramData& p, int s, int selectedCellKind, bool cut) {
  // Field 0 holds the cell kind, and fields 1 to 7 hold the cells from s - 3 to s + 3. Thus field
  // 3 is the cell before s, field 4 is s and field 5 the one after, which are the three a paste
  // uses.
  const QString text = BuildText(kElementForm, 8, [&](int k) {
    return QString::number(k == 0 ? selectedCellKind : CellOrZero(p, s + k - 4));
  });
  if (cut) {
    // A coil also keeps its mode in the cell before s, so it clears three cells where a contact
    // clears two.
    if (selectedCellKind == 2) SetCell(p, s - 1, kCellEmpty);
    SetCell(p, s, kCellEmpty);
    SetCell(p, s + 1, kCellEmpty);
  }
  return text;
}

// ---------------------------------------------------------------- reader

std::optional<int> ClipboardNumber(const QString& field) {
  // Reads the number at the start of the field and ignores what follows it: "12abc" gives 12 and
  // "1.5E2" gives 150. A field without digits gives 0, while nullopt means that the value does not
  // fit, which the reader reports as an overflow.
  qsizetype i = 0;
  const qsizetype n = field.size();
  while (i < n && (field[i] == u' ' || field[i] == u'\t')) ++i;
  QString num;
  if (i < n && (field[i] == u'-' || field[i] == u'+')) num += field[i++];
  bool digits = false;
  // isDigit also accepts digits of other scripts, so the limit of 128 leaves just 0 to 9.
  while (i < n && field[i].isDigit() && field[i].unicode() < 128) {
    num += field[i++];
    digits = true;
  }
  if (i < n && field[i] == u'.') {
    num += field[i++];
    while (i < n && field[i].isDigit() && field[i].unicode() < 128) {
      num += field[i++];
      digits = true;
    }
  }
  if (!digits) return 0;
  if (i < n && (field[i] == u'E' || field[i] == u'e' || field[i] == u'D' || field[i] == u'd')) {
    qsizetype j = i + 1;
    QString exp = QStringLiteral("e");
    if (j < n && (field[j] == u'-' || field[j] == u'+')) exp += field[j++];
    bool expDigits = false;
    while (j < n && field[j].isDigit() && field[j].unicode() < 128) {
      exp += field[j++];
      expDigits = true;
    }
    if (expDigits) num += exp;
  }
  bool ok = false;
  const double v = num.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  const double r = std::nearbyint(v);  // default rounding: half to even
  // The range is tested after rounding: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768
  // and is refused.
  if (r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<int>(r);
}

// An early return of r leaves the status at NotOurs, which a paste passes over silently. That
// covers a missing marker, count key or field key. A missing comma or a number too large is a
// Failure with a message.
ClipboardReadResult ReadClipboardText(const QString& text, ClipboardForm form) {
  ClipboardReadResult r;
  // Larger than anything we write: not ours, and not worth a search.
  if (text.size() > kMaxClipboardTextLength) return r;
  // The form is part of the searched marker, so a line text is not taken for an element or the
  // reverse.
  const QString marker = kMarker + (form == ClipboardForm::Line ? kLineForm : kElementForm);
  if (!text.contains(marker)) return r;
  // From the marker's closing blank on, whatever stands before the marker.
  const QString rest = TrimBlanks(text.mid(marker.size() - 1));

  auto fail = [&r](const QString& why) {
    r.status = ClipboardReadStatus::Failure;
    r.failure = why;
    return r;
  };
  const QString invalidCall = QStringLiteral("Invalid procedure call or argument");
  const QString overflow = QStringLiteral("Overflow");

  const qsizetype countAt = rest.indexOf(kCountKey);
  if (countAt < 0) return r;
  const qsizetype countStart = countAt + kCountKey.size();
  const qsizetype countEnd = rest.indexOf(u',', countStart);
  if (countEnd < 0) return fail(invalidCall);
  const std::optional<int> count = ClipboardNumber(rest.mid(countStart, countEnd - countStart));
  if (!count) return fail(overflow);
  r.fields.count = *count;

  // Only the fields a paste uses are read: the twelve numbers and, for a
  // line, the last field as its comment. A count may announce thousands of
  // fields; each key is searched from the one before, never from the start.
  qsizetype from = 0;
  // The search position moves behind each key found, so the fields must stand in rising order. The
  // returned position is where the value starts.
  auto findKey = [&rest, &from](int k) -> qsizetype {
    const QString key = FieldKey(k);
    const qsizetype at = rest.indexOf(key, from);
    if (at < 0) return -1;
    from = at + key.size();
    return from;
  };
  // The limit of 12 keeps k inside the numbers array. A count of 0 or less skips the loop, and the
  // text still ends up as Read with no numbers taken.
  const int numbers = std::min(r.fields.count, 12);
  for (int k = 0; k < numbers; ++k) {
    const qsizetype start = findKey(k);
    if (start < 0) return r;  // NotOurs
    QString value;
    // The last announced field has no comma to end it, so it runs to the end of the text.
    if (k == r.fields.count - 1) {
      value = rest.mid(start);
    } else {
      const qsizetype end = rest.indexOf(u',', start);
      if (end < 0) return fail(invalidCall);
      value = rest.mid(start, end - start);
    }
    const std::optional<int> v = ClipboardNumber(value);
    if (!v) return fail(overflow);
    r.fields.numbers[static_cast<size_t>(k)] = *v;
  }
  if (form == ClipboardForm::Line && r.fields.count >= 13) {
    // With count 13 this is field c1+12, right after the numbers. A larger count takes its last
    // field and skips those between.
    const qsizetype start = findKey(r.fields.count - 1);
    if (start < 0) return r;  // NotOurs
    r.fields.comment = rest.mid(start);
  }
  r.status = ClipboardReadStatus::Read;
  return r;
}

// ---------------------------------------------------------------- validity

bool IsValidContactCells(int code, int number) {
  // Without an element there is no number to hold, so the number cell may only carry one of the
  // same two codes.
  if (code == kCellEmpty || code == kCellWire) return number == kCellEmpty || number == kCellWire;
  const int count = ContactCount(code);
  return count > 0 && NumberFits(count, number);
}

bool IsValidLinkCell(int value) { return value >= 128 && value <= 128 + 15; }

bool IsValidCoilCells(int mode, int letter, int number) {
  // An empty coil must be empty in all three cells, so a mode or number left without a letter is
  // refused.
  if (letter == kCellEmpty) return mode == kCellEmpty && number == kCellEmpty;
  ElementKind kind{};
  if (!KindOfElementCode(letter, &kind) || KindInfo(kind).noCode != letter || !KindInfo(kind).coil) return false;
  if (!NumberFits(KindInfo(kind).count, number)) return false;
  // Each kind takes only some modes: CoilReset passes for T, C and H but not for X, and the
  // retentive modes pass only in the default branch.
  switch (kind) {
    case ElementKind::T: return mode == CoilTrigger || mode == CoilReset;
    case ElementKind::C: return mode == CoilCount || mode == CoilReset || mode == CoilDirection;
    case ElementKind::H: return mode == CoilEnable || mode == CoilReset || mode == CoilResetAll;
    case ElementKind::X: return mode == CoilContactor;
    default:
      return mode == CoilContactor || mode == CoilImpulse || mode == CoilImpulseRetentive || mode == CoilSet ||
             mode == CoilSetRetentive || mode == CoilReset || mode == CoilResetRetentive;
  }
}

// ---------------------------------------------------------------- paste

namespace {

// Meant for results other than Read. A failure keeps its message, and a foreign text becomes
// Ignored.
PasteCheck FromRead(const ClipboardReadResult& r) {
  PasteCheck c;
  c.status = r.status == ClipboardReadStatus::Failure ? PasteStatus::Failure : PasteStatus::Ignored;
  c.failure = r.failure;
  return c;
}

// The column helpers index from the start of a line, so the array must hold a whole line from its
// first cell.
bool IsValidLine(const std::array<int, 12>& cells) {
  for (int k = 0; k < 3; ++k) {
    if (!IsValidContactCells(cells[ContactElementColumn(k)], cells[ContactNumberColumn(k)])) return false;
    if (!IsValidLinkCell(cells[LinkColumn(k)])) return false;
  }
  return IsValidCoilCells(cells[kColCoilMode], cells[kColCoilElement], cells[kColCoilNumber]);
}

}  // namespace

PasteCheck PlanLinePaste(const ProgramData& p, int line, const QString& text) {
  const ClipboardReadResult r = ReadClipboardText(text, ClipboardForm::Line);
  if (r.status != ClipboardReadStatus::Read) return FromRead(r);
  PasteCheck c;
  if (line < 0 || line >= kLadderLines) return c;
  PastePlan& plan = c.plan;
  plan.firstCell = line * kCellsPerLine;
  // The plan starts as a copy of the present line, so a short text replaces just its own cells:
  // count 4 changes cells 0 to 3 and keeps the rest.
  for (int k = 0; k < kCellsPerLine; ++k) plan.cells[static_cast<size_t>(k)] = p.LadderGrid[static_cast<size_t>(plan.firstCell + k)];
  const int count = r.fields.count;
  plan.cellCount = std::clamp(count, 0, kCellsPerLine);
  for (int k = 0; k < plan.cellCount; ++k) plan.cells[static_cast<size_t>(k)] = r.fields.numbers[static_cast<size_t>(k)];
  // A line copied without a comment has 12 fields, so pasting it keeps the comment of the target
  // line.
  plan.setsComment = count >= 13;
  plan.comment = r.fields.comment.left(kLineCommentMaxLength);
  plan.commentLine = line;
  plan.redraw = true;
  plan.writes = plan.cellCount > 0 || plan.setsComment;
  // A partial text is judged by the line it leaves behind.
  if (plan.cellCount > 0 && !IsValidLine(plan.cells)) {
    c.status = PasteStatus::Invalid;
    c.plan = PastePlan{};
    return c;
  }
  c.status = PasteStatus::Planned;
  return c;
}

PasteCheck PlanElementPaste(const ProgramData& p, int s, int selectedCellKind, const QString& text) {
  const ClipboardReadResult r = ReadClipboardText(text, ClipboardForm::Element);
  if (r.status != ClipboardReadStatus::Read) return FromRead(r);
  PasteCheck c;
  const auto& f = r.fields.numbers;
  if (f[0] != selectedCellKind) return c;  // a coil text on a contact, or the reverse
  const bool coil = selectedCellKind == 2;
  if (selectedCellKind != 0 && !coil) return c;
  const int first = coil ? s - 1 : s;
  // The whole span from first to s + 1 is tested before the grid is read. A coil at s 0 would
  // start at -1.
  if (first < 0 || s + 1 >= kLadderCells) return c;
  PastePlan& plan = c.plan;
  plan.firstCell = first;
  plan.cellCount = coil ? 3 : 2;
  for (int k = 0; k < plan.cellCount; ++k) plan.cells[static_cast<size_t>(k)] = p.LadderGrid[static_cast<size_t>(first + k)];
  // Points at the letter cell in both layouts. The coil's mode takes cells[0], so its letter and
  // number are cells 1 and 2, while a contact has them in cells 0 and 1.
  int* code = &plan.cells[coil ? 1 : 0];
  // A zero keeps the present mode. A negative mode is taken over here and left for
  // IsValidCoilCells to refuse, whereas the letter and number must be positive to be taken at all.
  if (coil && f[3] != 0) plan.cells[0] = f[3];
  if (f[4] > 0) code[0] = f[4];
  if (f[5] > 0) code[1] = f[5];
  plan.redraw = true;
  plan.writes = (coil && f[3] != 0) || f[4] > 0 || f[5] > 0;
  const bool valid = coil ? IsValidCoilCells(plan.cells[0], plan.cells[1], plan.cells[2])
                          : IsValidContactCells(plan.cells[0], plan.cells[1]);
  // When the text brings no values, the cells already in the grid are not judged, and the paste
  // counts as planned with nothing to write.
  if (plan.writes && !valid) {
    c.status = PasteStatus::Invalid;
    c.plan = PastePlan{};
    return c;
  }
  c.status = PasteStatus::Planned;
  return c;
}

// Applies the plan without judging its codes, so call it only with one whose check came back as
// Planned.
void ApplyPastePlan(ProgramData& p, const PastePlan& plan) {
  for (int k = 0; k < plan.cellCount; ++k) SetCell(p, plan.firstCell + k, plan.cells[static_cast<size_t>(k)]);
  if (plan.setsComment && plan.commentLine >= 0 && plan.commentLine < kLadderLines)
    p.LineComments[static_cast<size_t>(plan.commentLine)] = plan.comment;
}

// Returns true only when the plan had something to write. A Failure shows its message, while
// Ignored and Invalid pastes end silently with false.
bool PasteFromText(ProgramData& p, int line, int selectedCell, int selectedCellKind, const QString& text,
                   bool element, PasteHooks& hooks, Prompts& prompts) {
  const PasteCheck c = element ? PlanElementPaste(p, selectedCell, selectedCellKind, text)
                               : PlanLinePaste(p, line, text);
  if (c.status == PasteStatus::Failure) {
    prompts.Message(c.failure, PromptIcon::None, PromptButtons::Ok);
    return false;
  }
  if (c.status != PasteStatus::Planned) return false;
  if (c.plan.writes) {
    // The step is recorded while the program still holds its old cells, and a paste that only
    // redraws adds none.
    hooks.RecordUndoStep();
    ApplyPastePlan(p, c.plan);
  }
  if (c.plan.redraw) {
    hooks.RefreshLadderScreen(true);
    hooks.PauseAfterPaste();
  }
  return c.plan.writes;
}

QByteArray ClipboardBytes(const QString& text) { return ToAnsi(text); }
QString ClipboardTextOfBytes(const QByteArray& bytes) {
  // The size is tested before decoding. The empty text returned here holds no marker, so
  // ReadClipboardText treats it as not ours.
  if (bytes.size() > kMaxClipboardTextLength) return QString();  // one byte per character
  return FromAnsi(bytes);
}

}  // namespace mirvane
