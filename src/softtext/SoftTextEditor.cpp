// Editing of one soft text message in its 36 cells.

#include "softtext/SoftTextEditor.h"

#include "model/Cp1252.h"
#include "model/Language.h"

namespace mirvane {
namespace {

// Holds one message as 36 one-character cells while it is edited, next to a background colour per
// cell and two item labels per row. A stored message is drawn into the cells, keys and clicks
// change them, and Store hands them back to the program table. An embedded item occupies a run of
// red cells that begins with a marker; typing and erasing leave red cells alone, and an item is
// inserted or deleted as a whole. Most edits stop the cursor's blinking first and restart it at
// the end, since both write the same backgrounds.
constexpr int kStrSp = 4047, kStrPv = 4116, kStrTimerSp = 4117, kStrTimerPv = 4118, kStrSpOff = 4119;
constexpr int kStrMt = 4319, kStrOt = 4320, kStrDate = 4050, kStrTime = 4051;
constexpr int kLastCell = kSoftTextBytes - 1;

// A cell may be empty or hold one space; both count as free.
bool IsBlankText(const QString& t) { return t.isEmpty() || t == QStringLiteral(" "); }

// The number a cell's text starts with; 0 for a blank or no digit.
int CellNumber(const QString& t) {
  const QString s = t.trimmed();
  int v = 0;
  for (QChar ch : s) {
    if (!ch.isDigit()) break;
    v = v * 10 + ch.digitValue();
  }
  return v;
}

QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Parameter 0 of a two-preset timer is labelled as the "off" preset, matching the swap in
// ParameterOfOption; parameter 2 falls through to the general set point text.
QString TimerLabel(int parameter, int timerMode, int lang) {
  if (parameter == 1) return ResText(kStrTimerPv, lang);
  if (parameter == 0 && IsTwoPresetMode(timerMode)) return ResText(kStrSpOff, lang);
  return ResText(kStrTimerSp, lang);
}

}  // namespace

// Captions for items drawn from a stored message. ItemCaptionAtInsert spaces most of them wider,
// so one item can read differently after it has been stored and shown again.
QString ItemCaptionFromTable(uint8_t type, int number, int parameter, int timerMode, int lang) {
  switch (type) {
    case ItemCounter:
      return parameter == 0 ? QStringLiteral("C  ") + Two(number) + QStringLiteral(" :-  ") + ResText(kStrSp, lang)
                            : QStringLiteral("C  ") + Two(number) + QStringLiteral(" :- ") + ResText(kStrPv, lang);
    case ItemTimer:
      return QStringLiteral("T  ") + Two(number) + QStringLiteral(" :- ") + TimerLabel(parameter, timerMode, lang);
    case ItemHourMeter:
      if (parameter == 0) return QStringLiteral("H  ") + Two(number) + QStringLiteral(" :-  ") + ResText(kStrSp, lang);
      if (parameter == 1 || parameter == 2)
        return QStringLiteral("H  ") + Two(number) + QStringLiteral(" :- ") +
               ResText(parameter == 1 ? kStrMt : kStrOt, lang);
      return QStringLiteral(" ");
    case ItemAnalog: return QStringLiteral("V  ") + Two(number);
    case ItemDateTime:
      return QStringLiteral(" ") + ResText(parameter == kDateTimeDate ? kStrDate : kStrTime, lang);
    default: return QStringLiteral(" ");
  }
}

QString ItemCaptionAtInsert(uint8_t type, int number, int parameter, int timerMode, int lang) {
  const QString head = QStringLiteral("  ") + Two(number);
  switch (type) {
    case ItemCounter:
      return QStringLiteral("C") + head + QStringLiteral(" :-   ") + ResText(parameter == 0 ? kStrSp : kStrPv, lang);
    case ItemTimer:
      return QStringLiteral("T") + head + QStringLiteral(" :-  ") + TimerLabel(parameter, timerMode, lang);
    case ItemHourMeter:
      if (parameter == 0) return QStringLiteral("H") + head + QStringLiteral(" :-   ") + ResText(kStrSp, lang);
      if (parameter == 1 || parameter == 2)
        return QStringLiteral("H") + head + QStringLiteral(" :-   ") + ResText(parameter == 1 ? kStrMt : kStrOt, lang);
      return QStringLiteral("H") + head + QStringLiteral(" :-  ");
    // Analog and date/time items have the same caption in both cases.
    default: return ItemCaptionFromTable(type, number, parameter, timerMode, lang);
  }
}

int TimerModeOf(const ProgramData& p, int number) {
  // Guards the table index; -1 is also what the other functions take as "no timer".
  if (number < 1 || number > kTimers) return -1;
  return p.TimerTable[number - 1][2];
}

QString SoftTextEditor::Text(int id) const { return ResText(id, languageOffset_); }

void SoftTextEditor::Clear() {
  for (QString& c : cells) c.clear();
  back.fill(kSoftCellNormal);
  for (SoftTextLabel& l : labels) l = SoftTextLabel{};
  CursorCol = CursorRow = 0;
  MessageChanged = false;
  InsertColumn = NewItemLabel = SelectedItemLabel = 0;
  CtrlHeld = DeleteEnabled = ClearAllEnabled = BlinkRunning = false;
}

// Row r owns labels 2r and 2r + 1, so row 2 has 4 and 5. A result of -1 means that the row already
// shows two items.
int SoftTextEditor::FirstHiddenLabel(int row) const {
  if (!labels[2 * row].visible) return 2 * row;
  if (!labels[2 * row + 1].visible) return 2 * row + 1;
  return -1;
}

// Leaves the label's colour alone; the callers set it afterwards, white when drawn and selected
// when inserted.
void SoftTextEditor::PlaceLabel(int label, int cell, int width, const QString& text) {
  SoftTextLabel& l = labels[label];
  l.visible = true;
  l.cell = cell;
  l.width = width;
  l.caption = text;
}

void SoftTextEditor::LabelsWhite() {
  for (SoftTextLabel& l : labels) l.back = kSoftLabelNormal;
}

// Draws the stored bytes into cells, backgrounds and labels. The program is not const because zero
// bytes met on the way are replaced by blanks. MessageChanged is left as it was, so drawing alone
// does not count as an edit.
void SoftTextEditor::ShowSoftTextMessage(ProgramData& p, int message) {
  // Has to happen before the loop, as FirstHiddenLabel hands out labels by looking for hidden
  // ones.
  for (SoftTextLabel& l : labels) l.visible = false;
  if (message < 0 || message >= kSoftTexts) return;
  auto& bytes = p.SoftTextTable[message];
  caption = Text(kStrSoftTextCaption) + QStringLiteral(" ") + QString::number(message + 1);
  ClearAllEnabled = false;
  const auto red = [&](int from, int count) {
    for (int i = from; i < from + count && i <= kLastCell; ++i) back[i] = kSoftCellProtected;
  };
  // Numbers below ten get a blank in the tens cell: 7 fills the two cells with " " and "7".
  const auto setNumber = [&](int at, int n) {
    cells[at] = n < 10 ? QStringLiteral(" ") : QString::number((n / 10) % 10);
    cells[at + 1] = QString::number(n % 10);
  };
  int pos = 0;
  while (pos <= kLastCell) {
    if (cells[pos].isEmpty()) cells[pos] = QStringLiteral(" ");
    const uint8_t type = pos + 1 <= kLastCell ? bytes[pos + 1] : 0;
    // A marker whose type has no stored span gives 0 and is drawn like ordinary text.
    const int span = bytes[pos] == kSoftTextMarker ? SoftTextStoredSpan(type, pos + 3 <= kLastCell ? bytes[pos + 3] : 0)
                                                    : 0;
    if (span > 0) {
      // A damaged message whose item runs past the last cell ends the drawing here.
      if (pos + span - 1 > kLastCell) return;
      const int row = pos / kSoftTextColumns;
      // A third item in a row gets -1: its cells are still drawn, but no label is placed.
      const int label = FirstHiddenLabel(row);
      ClearAllEnabled = true;
      cells[pos] = QStringLiteral("`");
      back[pos] = kSoftCellNormal;
      const int number = bytes[pos + 2];
      const int parameter = bytes[pos + 3];
      const int width = SoftTextDisplayWidth(type, type == ItemDateTime ? bytes[pos + 3] : 0);
      // The display width is coloured, not the stored span, so the cells the value will cover
      // during a run are reserved as well.
      red(pos, width);
      cells[pos + 1] = QString::number(type);
      // One less than the width, because the loop's own step adds the last column.
      int advance = width - 1;
      switch (type) {
        case ItemCounter:
        case ItemTimer:
          setNumber(pos + 2, number);
          cells[pos + 4] = QString::number(parameter);
          break;
        case ItemAnalog:
          cells[pos + 2] = QString::number(number);
          cells[pos + 3] = QStringLiteral(" ");
          break;
        case ItemDateTime:
          cells[pos + 2] = QStringLiteral(" ");
          cells[pos + 3] = QString::number(parameter);
          for (int i = pos + 4; i < pos + span; ++i) cells[i] = QStringLiteral(" ");
          break;
        case ItemHourMeter:
          cells[pos + 2] = QStringLiteral(" ");
          cells[pos + 3] = QString::number(number);
          cells[pos + 4] = QString::number(parameter);
          break;
        default: break;
      }
      if (label >= 0) {
        const int mode = type == ItemTimer ? TimerModeOf(p, number) : -1;
        PlaceLabel(label, pos, width,
                   ItemCaptionFromTable(type, number, parameter, mode,
                                        languageOffset_));
        labels[label].back = kSoftLabelNormal;
      }
      pos += advance;
    } else {
      const uint8_t b = bytes[pos];
      if (b != 0) {
        const QChar ch(Cp1252ToUnicode(b));
        cells[pos] = QString(ch);
        if (ch != QLatin1Char(' ')) ClearAllEnabled = true;
      } else {
        cells[pos] = QStringLiteral(" ");
      }
      back[pos] = kSoftCellNormal;
    }
    // After an item `pos` is on its last display cell, which can lie past the message even though
    // the stored span fitted; hence the range test before the byte is touched.
    if (pos <= kLastCell && bytes[pos] == 0) bytes[pos] = kSoftTextBlank;
    ++pos;
  }
  // Not reached when a damaged item ended the drawing above; the cursor then stays where it was.
  PlaceCursorAtFirstFreeCell();
}

bool SoftTextEditor::Store(ProgramData& p, int message) {
  return StoreSoftTextMessage(cells, p, message, MessageChanged);
}

// Also sets DeleteEnabled, true only when the cursor would stand on a marker, so calling it is not
// a mere question. Other cells within an item's span are refused: a type 1 item with its marker in
// column 3 blocks columns 4 to 7. The loop can stop at column 9, since the shortest span is four
// cells.
bool SoftTextEditor::CanPlaceCursor(int col, int row) {
  bool result = true;
  for (int k = 0; k <= 9; ++k) {
    const int cell = row * kSoftTextColumns + k;
    if (!IsMarker(cell)) continue;
    if (k == col) {
      DeleteEnabled = true;
      return true;
    }
    int span = 0;
    const QString& type = cells[cell + 1];
    if (type == QStringLiteral("2") || type == QStringLiteral("1") || type == QStringLiteral("8")) span = 5;
    else if (type == QStringLiteral("4")) span = 4;
    else if (type == QStringLiteral("7")) span = cells[cell + 3] == QStringLiteral("1") ? 5 : 8;
    else continue;
    if (col > k && col < k + span) result = false;
  }
  DeleteEnabled = false;
  return result;
}

void SoftTextEditor::MoveCursor(int col, int row) {
  if (col < 0 || col >= kSoftTextColumns || row < 0 || row >= kSoftTextRows) return;
  if (CanPlaceCursor(col, row)) {
    CursorCol = col;
    CursorRow = row;
  } else {
    // The refused test has just cleared DeleteEnabled; asking again for the cell the cursor stays
    // on restores the right value.
    CanPlaceCursor(CursorCol, CursorRow);
  }
}

void SoftTextEditor::PlaceCursorAtFirstFreeCell() {
  BlinkRunning = false;
  // Takes the first cell that is not red; if there is none, the cursor does not move.
  for (int cell = 0; cell < kSoftTextBytes; ++cell) {
    if (!IsProtected(cell)) {
      MoveCursor(cell % kSoftTextColumns, cell / kSoftTextColumns);
      break;
    }
  }
  BlinkRunning = true;
}

void SoftTextEditor::BlinkTick() {
  ClampCursor();
  const int cursor = CursorIndex();
  if (IsProtected(cursor)) return;
  // Wipes the highlight the cursor may have left on a cell it has moved away from.
  for (int i = 0; i < kSoftTextBytes; ++i) {
    if (i != cursor && !IsProtected(i)) back[i] = kSoftCellNormal;
  }
  // The exclusive-or switches between two colours, so a second tick brings back the first.
  back[cursor] ^= kSoftCursorMask;
}

void SoftTextEditor::ClampCursor() {
  // Cell 35 also takes this branch, but is set to column 11 of row 2, which is cell 35 again.
  // Column 12 of the last row gives index 36 and is brought back to the same place.
  if (CursorCol < 0 || CursorRow < 0 || CursorIndex() > kLastCell - 1) {
    if (CursorCol < 0 || CursorRow < 0) {
      CursorCol = 0;
      CursorRow = 0;
    } else {
      CursorCol = kSoftTextColumns - 1;
      CursorRow = kSoftTextRows - 1;
    }
  }
}

bool SoftTextEditor::KeyDown(SoftKey key, bool ctrlOnly) {
  // KeyPress reads this flag to drop characters typed with Ctrl, so the key-down event has to
  // arrive first.
  CtrlHeld = ctrlOnly;
  BlinkRunning = false;
  ClampCursor();
  const int cursor = CursorIndex();
  if (IsProtected(cursor)) return key != SoftKey::Other;
  // Removes a highlight in mid-blink before the cursor can leave the cell.
  back[cursor] = kSoftCellNormal;
  bool consumed = true;
  switch (key) {
    case SoftKey::Backspace:
      // While DeleteEnabled is set, the cursor is on a marker or a label is selected; blanking a
      // single cell would then break the item, so nothing is erased.
      if (!DeleteEnabled) {
        cells[cursor].clear();
        MoveCursor(CursorCol - 1, CursorRow);
        ClearAllEnabled = true;
        MessageChanged = true;
      }
      break;
    // On the last row this asks for row 3, which MoveCursor ignores.
    case SoftKey::Enter: MoveCursor(0, CursorRow + 1); break;
    case SoftKey::Left:
    case SoftKey::Right:
    case SoftKey::Up:
    case SoftKey::Down: {
      const int dc = key == SoftKey::Left ? -1 : key == SoftKey::Right ? 1 : 0;
      const int dr = key == SoftKey::Up ? -1 : key == SoftKey::Down ? 1 : 0;
      const int col = CursorCol + dc, row = CursorRow + dr;
      const bool inside = col >= 0 && col < kSoftTextColumns && row >= 0 && row < kSoftTextRows;
      // The inside test comes first because column 12 would otherwise give the index of the next
      // row's first cell.
      if (inside && !IsProtected(row * kSoftTextColumns + col)) MoveCursor(col, row);
      break;
    }
    case SoftKey::Delete:
      if (!DeleteEnabled) {
        cells[cursor].clear();
        MessageChanged = true;
      }
      break;
    case SoftKey::Other: consumed = false; break;
  }
  BlinkRunning = true;
  return consumed;
}

bool SoftTextEditor::KeyPress(int code, QChar ch) {
  if (CtrlHeld) return true;
  // Enter and Backspace were already handled in KeyDown. A typed marker is dropped because the
  // cell would be taken for the start of an item.
  if (code < 0 || code == kSoftTextMarker || code == 13 || code == 8 || code > 128) return true;
  ClampCursor();
  BlinkRunning = false;
  if (IsProtected(CursorIndex())) {
    if (CursorCol > 0) --CursorCol;
    BlinkRunning = true;
    return true;
  }
  const int cell = CursorIndex();
  // A typed space is kept as an empty cell, which IsBlankText treats alike.
  cells[cell] = ch == QLatin1Char(' ') ? QString() : QString(ch);
  back[cell] = kSoftCellNormal;
  ++CursorCol;
  // Stays on the typed cell if the next one is red. At the right border the index already means
  // the next row's first cell: from column 11 of row 0 it is 12, so a row that begins with an item
  // is not entered.
  if (CursorIndex() <= kLastCell - 1 && IsProtected(CursorIndex())) --CursorCol;
  if (CursorCol >= kSoftTextColumns) {
    if (CursorRow < kSoftTextRows - 1) {
      CursorCol = 0;
      ++CursorRow;
    } else {
      // At the very last cell the cursor stays, and further characters replace the one there.
      CursorCol = kSoftTextColumns - 1;
    }
  }
  BlinkRunning = true;
  ClearAllEnabled = true;
  MessageChanged = true;
  return true;
}

void SoftTextEditor::CellClick(int cell) {
  if (cell < 0 || cell >= kSoftTextBytes || IsProtected(cell)) return;
  BlinkRunning = false;
  MoveCursor(cell % kSoftTextColumns, cell / kSoftTextColumns);
  BlinkRunning = true;
  LabelsWhite();
}

void SoftTextEditor::LabelClick(int label) {
  if (label < 0 || label >= kSoftTextLabels) return;
  BlinkRunning = false;
  LabelsWhite();
  labels[label].back = kSoftLabelSelected;
  SelectedItemLabel = label;
  DeleteEnabled = true;
  ClampCursor();
  // Must run before CursorRow changes, since CursorIndex would then name another cell and the old
  // one could keep its blink colour.
  back[CursorIndex()] = IsProtected(CursorIndex()) ? kSoftCellProtected : kSoftCellNormal;
  CursorRow = label / 2;
}

void SoftTextEditor::VirtualErase() {
  ClampCursor();
  if (IsProtected(CursorIndex()) || DeleteEnabled) return;
  cells[CursorIndex()].clear();
  if (CursorCol > 0) --CursorCol;
  MessageChanged = true;
}

// Returns the item's width when it fits, 0 for no room or an unknown code, and 1 for occupied
// cells. The real widths start at 5, so they cannot be mistaken for the two refusals. InsertColumn
// is set on success for InsertEmbeddedItem.
int SoftTextEditor::CheckEmbeddedSpace(const QString& code, int col, int row) {
  int width = 0;
  if (code.size() >= 2) {
    const QChar type = code[1];
    if (type == QLatin1Char('2') || type == QLatin1Char('8')) width = 7;
    else if (type == QLatin1Char('1')) width = 5;
    else if (type == QLatin1Char('4')) width = 8;
    else if (type == QLatin1Char('7') && code.size() >= 4)
      width = code[3] == QLatin1Char('0') ? 8 : code[3] == QLatin1Char('1') ? 5 : 0;
  }
  const int first = row * kSoftTextColumns;
  // An item may not run over the right border: width 7 at column 6 would need 13 columns. A cursor
  // cell that is itself taken is reported as occupied instead.
  if (col + width > kSoftTextColumns) return IsBlankText(cells[first + col]) && !IsProtected(first + col) ? 0 : 1;
  for (int c = col; c < col + width; ++c) {
    // A red cell belongs to another item even where it shows no character.
    if (!IsBlankText(cells[first + c]) || IsProtected(first + c)) return 1;
  }
  InsertColumn = col;
  return width;
}

InsertResult SoftTextEditor::InsertEmbeddedItem(const QString& code, const ProgramData& p) {
  BlinkRunning = false;
  if (code.isEmpty()) {
    BlinkRunning = true;
    return InsertResult::Nothing;
  }
  ClampCursor();
  const int row = CursorRow;
  const int a = CheckEmbeddedSpace(code, CursorCol, row);
  const int label = FirstHiddenLabel(row);
  // Everything is checked before the first cell is written, so a refusal leaves the message as it
  // was. A row without a free label counts as occupied.
  if (a == 0 || a == 1 || label < 0) {
    BlinkRunning = true;
    return a == 0 ? InsertResult::NoRoom : InsertResult::Occupied;
  }
  CursorCol = InsertColumn;
  NewItemLabel = label;
  const int start = row * kSoftTextColumns + CursorCol;
  ClearAllEnabled = true;
  MessageChanged = true;
  // The item can be wider than its code; the cells past the code keep their blank text but still
  // turn red.
  for (int i = 0; i < a; ++i) {
    if (i < code.size()) cells[start + i] = QString(code[i]);
    back[start + i] = kSoftCellProtected;
  }
  LabelsWhite();
  // Type, number and parameter are read back from the cells just filled. The two number cells are
  // combined as tens and units, and a blank tens cell counts as 0.
  const uint8_t type = static_cast<uint8_t>(CellNumber(cells[start + 1]));
  int number = 0, parameter = 0;
  if (type == ItemAnalog) {
    number = CellNumber(cells[start + 2]);
  } else if (type == ItemDateTime) {
    parameter = CellNumber(cells[start + 3]);
  } else {
    number = 10 * CellNumber(cells[start + 2]) + CellNumber(cells[start + 3]);
    parameter = CellNumber(cells[start + 4]);
  }
  PlaceLabel(label, start, a,
             ItemCaptionAtInsert(type, number, parameter, type == ItemTimer ? TimerModeOf(p, number) : -1,
                                 languageOffset_));
  labels[label].back = kSoftLabelSelected;
  SelectedItemLabel = label;
  // Puts the cursor behind the item, else at the start of the next row. On the last row it goes to
  // the cell before the item; that column exists, because an item of at most 8 cells reaching the
  // border starts at column 4 or later.
  if (InsertColumn + a <= kSoftTextColumns - 1) MoveCursor(InsertColumn + a, row);
  else if (row < kSoftTextRows - 1) MoveCursor(0, row + 1);
  else MoveCursor(InsertColumn - 1, row);
  BlinkRunning = true;
  return InsertResult::Inserted;
}

// Gives the same widths CheckEmbeddedSpace reserves, but taken from the cells; 0 means no marker
// or an unknown type.
int SoftTextEditor::ItemDisplayWidth(int row, int col) const {
  const int cell = row * kSoftTextColumns + col;
  if (!IsMarker(cell) || cell + 1 > kLastCell) return 0;
  const QString& type = cells[cell + 1];
  if (type == QStringLiteral("2") || type == QStringLiteral("8")) return 7;
  if (type == QStringLiteral("1")) return 5;
  if (type == QStringLiteral("4")) return 8;
  if (type == QStringLiteral("7") && cell + 3 <= kLastCell) {
    if (cells[cell + 3] == QStringLiteral("0")) return 8;
    if (cells[cell + 3] == QStringLiteral("1")) return 5;
  }
  return 0;
}

// Tells whether, from `col` on, an item's display width crosses the border or covers another
// marker. Stored items can stand closer together than their display widths: a type 2 item in
// column 0 is 7 wide, so a marker in column 5 makes the row irregular.
bool SoftTextEditor::RowHasIrregularItem(int col, int row) const {
  const int first = row * kSoftTextColumns;
  for (int k = col; k < kSoftTextColumns; ++k) {
    if (!IsMarker(first + k)) continue;
    const int w = ItemDisplayWidth(row, k);
    if (k + w > kSoftTextColumns) return true;
    for (int c = k + 4; c < k + w; ++c) {
      if (IsMarker(first + c)) return true;
    }
  }
  return false;
}

int SoftTextEditor::CellsToNextItem(int col, int row) const {
  const int first = row * kSoftTextColumns;
  int k = col + 1;
  while (k < kSoftTextColumns && !IsMarker(first + k)) ++k;
  return k - col;
}

void SoftTextEditor::DeleteEmbeddedItem() {
  BlinkRunning = false;
  // The selected label names the item; with none shown, the item whose marker the cursor is on.
  int label = SelectedItemLabel;
  // A label that has been hidden since it was selected no longer names an item, so the cursor's
  // cell decides.
  if (label < 0 || label >= kSoftTextLabels || !labels[label].visible) {
    label = -1;
    for (int i = 0; i < kSoftTextLabels; ++i) {
      if (labels[i].visible && labels[i].cell == CursorIndex()) label = i;
    }
    if (label < 0) {
      BlinkRunning = true;
      return;
    }
  }
  const int row = label / 2;
  CursorCol = 0;
  CursorRow = row;
  const int c = labels[label].cell % kSoftTextColumns;
  // Without a marker under the label there is no item to measure, and clearing would hit ordinary
  // text.
  if (!IsMarker(row * kSoftTextColumns + c)) {
    BlinkRunning = true;
    return;
  }
  // In an irregular row the full width could wipe the start of the neighbour, so only the cells up
  // to the next marker go. With markers in columns 0 and 5, deleting the first clears 5 cells and
  // not 7.
  const int d = RowHasIrregularItem(c, row) ? CellsToNextItem(c, row) : ItemDisplayWidth(row, c);
  labels[label].visible = false;
  labels[label].back = kSoftLabelNormal;
  for (int i = row * kSoftTextColumns + c; i < row * kSoftTextColumns + c + d && i <= kLastCell; ++i) {
    cells[i].clear();
    // The red has to go together with the text, or the freed cells would still refuse typing.
    back[i] = kSoftCellNormal;
  }
  CursorCol = c;
  // The marker is gone, so Backspace and Delete must work on single characters again.
  DeleteEnabled = false;
  MessageChanged = true;
  BlinkRunning = true;
}

// Unlike Clear, this is an edit of the open message: the cells become spaces and MessageChanged is
// set. SelectedItemLabel keeps its value, but with all labels hidden DeleteEmbeddedItem finds
// nothing to delete.
void SoftTextEditor::ClearAll() {
  BlinkRunning = false;
  for (SoftTextLabel& l : labels) l.visible = false;
  for (int i = 0; i < kSoftTextBytes; ++i) {
    cells[i] = QStringLiteral(" ");
    back[i] = kSoftCellNormal;
  }
  CursorCol = CursorRow = 0;
  BlinkRunning = true;
  DeleteEnabled = false;
  ClearAllEnabled = false;
  MessageChanged = true;
}

}  // namespace mirvane
