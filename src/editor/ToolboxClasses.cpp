/*
 * Supplies the contents of the function toolbox from the editor state and the program, without
 * touching any window. A class number, with a module for inputs and outputs, leads to an element
 * kind, and the kind to the code text, row labels, comments and used marks.
 * ShowElementNumberPicker stores PickedCodeText in the state, and PickToolboxRow later reads the
 * code from it, so the list has to be filled for a class before a row is picked. The relay class
 * alone is spread over pages of 16 rows.
 */
#include "editor/ToolboxClasses.h"

#include "model/Cp1252.h"

namespace mirvane {
namespace {

// The position in the table is the class number used by the switch below and by
// PropertiesTargetOf. Keys are compared character for character, so a key spelled differently from
// its toolbar button is not found. The relays fill 16 rows at a time out of 64 elements, which
// makes four pages.
constexpr std::array<ToolboxClassInfo, kToolboxClassCount> kClasses = {{
    {"Inputs", 8, 8, 40, 0},
    {"Timers", 16, 16, 70, 0},
    {"Counters", 16, 16, 80, 0},
    {"Relay Outputs", 4, 4, 50, 0},
    {"Analog Functions", 12, 12, 110, 4281},
    {"Real Time Clock", 16, 16, 90, 0},
    {"", 0, 0, 30, 0},
    {"Auxilury Relay", 16, 64, 60, 0},
    {"Z Keys", 4, 4, 130, 4280},
    {"Text Display", 16, 16, 119, 0},
    {"Compare Counters", 16, 16, 100, 0},
    {"Hour Meter", 4, 4, 21, 0},
}};

bool ValidClass(int cls) { return cls >= 0 && cls < kToolboxClassCount; }

int Module(int module) { return module >= 0 && module <= 3 ? module : 0; }

}  // namespace

// An invalid class gets entry 6, whose row and element counts are zero, so loops over the result
// do nothing.
const ToolboxClassInfo& ToolboxClass(int cls) { return kClasses[static_cast<size_t>(ValidClass(cls) ? cls : 6)]; }

std::optional<int> ToolboxClassOfKey(const QString& key) {
  // Class 6 has an empty key and would otherwise match.
  if (key.isEmpty()) return std::nullopt;
  for (int cls = 0; cls < kToolboxClassCount; ++cls) {
    if (key == QLatin1String(kClasses[static_cast<size_t>(cls)].key)) return cls;
  }
  return std::nullopt;
}

std::optional<ElementKind> ToolboxElementKind(int cls, int module) {
  static constexpr ElementKind inputs[4] = {ElementKind::I, ElementKind::J, ElementKind::K, ElementKind::L};
  static constexpr ElementKind outputs[4] = {ElementKind::Q, ElementKind::U, ElementKind::V, ElementKind::W};
  switch (cls) {
    case 0: return inputs[Module(module)];
    case 1: return ElementKind::T;
    case 2: return ElementKind::C;
    case 3: return outputs[Module(module)];
    case 4: return ElementKind::A;
    case 5: return ElementKind::TimeSwitch;
    case 7: return ElementKind::M;
    case 8: return ElementKind::Z;
    case 9: return ElementKind::X;
    case 10: return ElementKind::P;
    case 11: return ElementKind::H;
    default: return std::nullopt;
  }
}

// The code is padded to three digits because other functions compare the text with "077" and read
// its first three characters. Class 6 is answered first, since it has no element kind and would
// give an empty text.
QString PickedCodeTextFor(int cls, int module) {
  if (cls == kToolboxNoClass) return QStringLiteral("128");
  const auto kind = ToolboxElementKind(cls, module);
  if (!kind) return QString();
  return QStringLiteral("%1").arg(KindInfo(*kind).noCode, 3, 10, QLatin1Char('0'));
}

// Code text "077", row 2, page 1 gives the letter of code 77 and 2 + 1 + 16 = 19, so "M-19". For
// other codes the page is ignored. The time switches get their character directly, as their code
// is not used as a letter.
QString ToolboxRowLabel(const QString& pickedCodeText, int row, int page) {
  const int code = pickedCodeText.left(3).toInt();
  const QChar letter = code == kTimeSwitchNo ? QChar(0x00D8) : Cp1252ToUnicode(static_cast<uint8_t>(code));
  const int number = row + 1 + (pickedCodeText == QLatin1String("077") ? 16 * page : 0);
  return QString(letter) + QLatin1Char('-') + QString::number(number);
}

ToolboxList ShowElementNumberPicker(EditorState& s, const ProgramData& p, int page) {
  ToolboxList list;
  const int cls = s.ToolboxCategory;
  // For an invalid class the former text stays and still decides whether the page bar shows, but
  // every row comes back hidden.
  if (ValidClass(cls)) s.PickedCodeText = PickedCodeTextFor(cls, s.ToolboxModule);
  list.pickedCodeText = s.PickedCodeText;
  list.pageBarVisible = s.PickedCodeText == QLatin1String("077");
  list.modulePanelVisible = cls == 0 || cls == 3;
  if (!ValidClass(cls)) return list;
  // A page left over from the relays must not shift the rows of another class.
  const int shownPage = list.pageBarVisible ? page : 0;
  const auto kind = ToolboxElementKind(cls, s.ToolboxModule);
  const int rows = ToolboxClass(cls).rows;
  for (int r = 0; r < rows && kind; ++r) {
    ToolboxRow& row = list.rows[static_cast<size_t>(r)];
    row.visible = true;
    row.label = ToolboxRowLabel(s.PickedCodeText, r, shownPage);
    row.comment = p.Comment(*kind, r + 16 * shownPage);
  }
  const auto marks = MarkUsedNumbersInToolbox(s, p, list.pageBarVisible, shownPage);
  for (int r = 0; r < kToolboxRows; ++r) list.rows[static_cast<size_t>(r)].used = marks[static_cast<size_t>(r)];
  return list;
}

std::array<bool, kToolboxRows> MarkUsedNumbersInToolbox(const EditorState& s, const ProgramData& p,
                                                         bool pageBarVisible, int page) {
  std::array<bool, kToolboxRows> marks{};
  const int cls = s.ToolboxCategory;
  const auto kind = ToolboxElementKind(cls, s.ToolboxModule);
  if (!kind) return marks;
  const ElementKindInfo& info = KindInfo(*kind);
  // This kind takes 114 as its second code, the same pair 88 and 114 that PropertiesTargetOf
  // accepts.
  const int16_t nc = *kind == ElementKind::X ? 114 : info.ncCode;
  const int count = ToolboxClass(cls).elements;
  // Sized for the largest class, the 64 relays; `count` keeps numbers beyond the class out.
  std::array<bool, 64> used{};
  auto look = [&](int16_t code, int16_t number) {
    if (code != info.noCode && code != nc) return;
    const int i = DecodeNumber(number);
    if (i >= 0 && i < count) used[static_cast<size_t>(i)] = true;
  };
  for (int line = 0; line < kLadderLines; ++line) {
    for (int k = 0; k < 3; ++k) look(p.Cell(line, ContactElementColumn(k)), p.Cell(line, ContactNumberColumn(k)));
    look(p.Cell(line, kColCoilElement), p.Cell(line, kColCoilNumber));
  }
  const int first = pageBarVisible ? 16 * page : 0;
  for (int r = 0; r < kToolboxRows; ++r) {
    // Rows past the end of the class stay unmarked: with 4 elements, rows 4 to 15 are false.
    const int i = first + r;
    if (i < count) marks[static_cast<size_t>(r)] = used[static_cast<size_t>(i)];
  }
  return marks;
}

bool SelectElementClass(EditorState& s, int cls) {
  if (cls == kToolboxNoClass) return false;
  s.ToolboxCategory = cls;
  // A row number means another element in another class, so the pick cannot be carried over.
  // Choosing the class already shown drops it as well.
  s.PickedRow = kNoPick;
  return true;
}

int PickToolboxRow(EditorState& s, int row, bool rowVisible, bool pageBarVisible, int page) {
  if (!rowVisible || row < 0 || row >= kToolboxRows) return -1;
  s.SelectedCellKind = kKindNone;
  // Read before PickedRow is overwritten, so the caller can repaint the old row.
  const int former = s.PickedRow == kNoPick ? -1 : s.PickedRow;
  s.PickedRow = row;
  s.PickedCode = s.PickedCodeText.left(3).toInt();
  // Row 4 on relay page 1 gives kNumberBase + 20.
  s.PickedNumber = kNumberBase + row + 16 * (pageBarVisible ? page : 0);
  return former;
}

std::optional<CommentSlot> ToolboxCommentSlot(int cls, int module, int page, int row) {
  const auto kind = ToolboxElementKind(cls, module);
  if (!kind || row < 0 || row >= kToolboxRows) return std::nullopt;
  // The page counts for the relays alone: page 1, row 2 is index 18. The test against the kind's
  // count then turns away rows that have no element behind them.
  const int index = *kind == ElementKind::M ? 16 * page + row : row;
  if (index < 0 || index >= KindInfo(*kind).count) return std::nullopt;
  return CommentSlot{*kind, index};
}

bool ToolboxCommentCharAllowed(QChar ch) { return ch != QLatin1Char(',') && ch != QLatin1Char('&'); }

}  // namespace mirvane
