/*
 * Converts between the ladder's visible cells and grid cells, and works out what keys and the
 * wheel do to view and selection. A screen index counts three contacts or links per row but one
 * coil per row, so the conversions depend on the kind. NavigateKey, WheelTopLine and TopLineToShow
 * only return a new position; SelectCellValues and RememberPaintedSelection write to EditorState.
 * The end of the file picks help contexts and popup captions.
 */
#include "editor/LadderNavigation.h"

#include "model/ProgramData.h"

#include <QString>

#include <algorithm>

namespace mirvane {

int GridCellOfScreenCell(int kind, int screenIndex, int topLine) {
  switch (kind) {
    case kKindContact:
      return (topLine + screenIndex / 3) * kCellsPerLine + (screenIndex % 3) * 3;
    case kKindLink:
      return (topLine + screenIndex / 3) * kCellsPerLine + (screenIndex % 3) * 3 + 2;
    case kKindCoil:
      return (topLine + screenIndex) * kCellsPerLine + kColCoilElement;
    default:
      return -1;
  }
}

// Works from s.TopLine, so the view must already be at its new line when this is called. Selecting
// a link leaves CoilCellSelected as the last contact or coil set it.
void SelectCellValues(EditorState& s, int kind, int i) {
  const int r = i / 3;
  switch (kind) {
    case kKindContact:
      s.CoilCellSelected = 0;
      s.SelectedLineStart = (s.TopLine + r) * kCellsPerLine;
      s.SelectedCell = GridCellOfScreenCell(kind, i, s.TopLine);
      break;
    case kKindLink:
      s.SelectedLineStart = (s.TopLine + r) * kCellsPerLine;
      s.SelectedCell = GridCellOfScreenCell(kind, i, s.TopLine);
      break;
    case kKindCoil:
      s.SelectedLineStart = (s.TopLine + i) * kCellsPerLine;
      s.SelectedCell = GridCellOfScreenCell(kind, i, s.TopLine);
      s.CoilCellSelected = 1;
      break;
    default:
      break;
  }
  s.SelectedScreenIndex = i;
  s.SelectedCellKind = kind;
}

void RememberPaintedSelection(EditorState& s) {
  auto remember = [&s](const auto& painted, int kind) {
    for (size_t n = 0; n < painted.size(); ++n) {
      if (!painted[n]) continue;
      s.SavedSelectionKind = kind;
      s.SavedSelectionIndex = static_cast<int>(n);
      return true;
    }
    return false;
  };
  // The short circuit stops at the first group with a painted cell. The saved index is a screen
  // index, so it refers to the view as it was painted.
  if (!remember(s.Painted.contact, 1) && !remember(s.Painted.link, 2)) remember(s.Painted.coil, 3);
}

std::optional<ScreenCell> ScreenCellOfSelection(int selectedCell, int topLine) {
  const int line = selectedCell / kCellsPerLine;
  const int column = selectedCell % kCellsPerLine;
  if (line < topLine || line > topLine + kVisibleRows - 1) return std::nullopt;
  const int r = line - topLine;
  switch (column) {
    case 0: case 1: return ScreenCell{kKindContact, 3 * r};
    case 2: return ScreenCell{kKindLink, 3 * r};
    case 3: case 4: return ScreenCell{kKindContact, 3 * r + 1};
    case 5: return ScreenCell{kKindLink, 3 * r + 1};
    case 6: case 7: return ScreenCell{kKindContact, 3 * r + 2};
    case 8: return ScreenCell{kKindLink, 3 * r + 2};
    default: return ScreenCell{kKindCoil, r};
  }
}

// Steps inside the view return the same top line with a new cell. Up or down at the edge scrolls
// one line and selects nothing new, so the selection stays on its grid cell.
std::optional<KeyMove> NavigateKey(const EditorState& s, int key, bool ctrl) {
  const int v = s.TopLine;
  const int i = s.SelectedScreenIndex;
  const int kind = s.SelectedCellKind;
  auto stay = [&](std::optional<ScreenCell> sel) { return KeyMove{v, sel}; };
  auto down = [&]() -> std::optional<KeyMove> {
    if (v == kMaxTopLine) return std::nullopt;
    return KeyMove{v + 1, std::nullopt};
  };
  auto up = [&]() -> std::optional<KeyMove> {
    if (v == 0) return std::nullopt;
    return KeyMove{v - 1, std::nullopt};
  };

  // Handled before the kind check, so paging and Ctrl+Home or Ctrl+End work with nothing selected.
  // Paging at either end still returns a move, to the same top line.
  switch (key) {
    case kKeyPageUp: return KeyMove{std::max(0, v - 10), std::nullopt};
    case kKeyPageDown: return KeyMove{std::min(kMaxTopLine, v + 10), std::nullopt};
    case kKeyHome: return ctrl ? std::optional<KeyMove>(KeyMove{0, std::nullopt}) : std::nullopt;
    case kKeyEnd: return ctrl ? std::optional<KeyMove>(KeyMove{kMaxTopLine, std::nullopt}) : std::nullopt;
    default: break;
  }
  if (kind != kKindContact && kind != kKindLink && kind != kKindCoil) return std::nullopt;

  // One coil per row, so a row is a step of 1, and left and right do nothing.
  if (kind == kKindCoil) {
    switch (key) {
      case kKeyDown: return i != 9 ? stay(ScreenCell{kind, i + 1}) : down();
      case kKeyUp: return i != 0 ? stay(ScreenCell{kind, i - 1}) : up();
      default: return std::nullopt;
    }
  }
  switch (key) {
    // Indices 27 to 29 are the bottom row; a step of 3 from there would leave the screen.
    case kKeyDown: return i <= 26 ? stay(ScreenCell{kind, i + 3}) : down();
    case kKeyUp: return i >= 3 ? stay(ScreenCell{kind, i - 3}) : up();
    case kKeyLeft:
      if (i != 0) return stay(ScreenCell{kind, i - 1});
      if (v == 0) return std::nullopt;
      // The line above becomes row 0, and index 2 is its last cell of this kind.
      return KeyMove{v - 1, ScreenCell{kind, 2}};
    case kKeyRight:
      if (i != 29) return stay(ScreenCell{kind, i + 1});
      if (v == kMaxTopLine) return std::nullopt;
      // The next line comes in as the bottom row, whose first cell is index 27.
      return KeyMove{v + 1, ScreenCell{kind, 27}};
    default: return std::nullopt;
  }
}

int WheelTopLine(int topLine, int rotation) {
  // Both directions stop at the ends of the program instead of wrapping.
  if (rotation <= 0) return topLine + 1 >= kMaxTopLine ? kMaxTopLine : topLine + 1;
  return 0 >= topLine - 1 ? 0 : topLine - 1;
}

WheelMessage MakeWheelMessage(int rotation, int screenX, int screenY, bool shift, bool ctrl, bool leftButton,
                              bool rightButton, bool middleButton) {
  int32_t keys = 0;
  if (leftButton) keys |= 1;
  if (rightButton) keys |= 2;
  if (shift) keys |= 4;
  if (ctrl) keys |= 8;
  if (middleButton) keys |= 16;
  // The message carries x as an unsigned 16-bit word and y as a signed one.
  return WheelMessage{keys, rotation, screenX & 0xFFFF, static_cast<int16_t>(screenY & 0xFFFF)};
}

std::optional<int> WheelNotches::Add(int delta) {
  constexpr int kNotch = 120;
  if (delta == 0) return std::nullopt;
  if (delta >= kNotch || delta <= -kNotch) {
    // A full notch or more is passed on whole as one message, and any fraction collected before is
    // dropped.
    pending_ = 0;
    return delta;
  }
  // A change of direction starts a new notch.
  if ((pending_ > 0 && delta < 0) || (pending_ < 0 && delta > 0)) pending_ = 0;
  pending_ += delta;
  if (pending_ >= kNotch || pending_ <= -kNotch) {
    const int r = pending_ > 0 ? kNotch : -kNotch;
    // The excess is kept for the next notch: three deltas of 50 make 150, which returns 120 and
    // leaves 30.
    pending_ -= r;
    return r;
  }
  return std::nullopt;
}

std::optional<int> TopLineToShow(int line, int topLine) {
  if (line >= topLine && line <= topLine + kVisibleRows - 1) return std::nullopt;
  // Lines of the first page show from the top; others become the top line themselves, unless that
  // would pass the last top line.
  if (line < kVisibleRows) return 0;
  return std::min(line, kMaxTopLine);
}

QString LineNumberCaption(int topLine, int row) {
  return QStringLiteral("%1").arg(topLine + row + 1, 2, 10, QChar(u'0'));
}

}  // namespace mirvane

namespace mirvane {

// Codes 26 apart share a context, such as 65 and 91; only 146 and 156 pair differently. Codes not
// listed get 10.
int CellHelpContext(int code) {
  switch (code) {
    case 65: case 91: return 110;
    case 67: case 93: return 80;
    case 72: case 98: return 21;
    case 73: case 74: case 75: case 76: case 99: case 100: case 101: case 102: return 40;
    case 77: case 103: return 60;
    case 80: case 106: return 100;
    case 81: case 85: case 86: case 87: case 107: case 111: case 112: case 113: return 50;
    case 84: case 110: return 70;
    case 88: case 114: return 119;
    case 90: case 116: return 130;
    case 146: case 156: return 90;
    default: return 10;
  }
}

// Any offset other than 900 and 2700 gets the English captions.
LineBarCaptions LineBarCaptionsFor(int languageOffset) {
  if (languageOffset == 900)
    return {QStringLiteral("Excluir Linha"), QStringLiteral("Inserir Linha"), QStringLiteral("Recortar Linha"),
            QStringLiteral("Copiar Linha"), QStringLiteral("Colar Linha")};
  if (languageOffset == 2700)
    return {QString::fromUtf8("Eliminar línea"), QString::fromUtf8("&Insertar línea"),
            QString::fromUtf8("Cor&tar línea"), QString::fromUtf8("&Copiar línea"), QString::fromUtf8("&Pegar Línea")};
  return {QStringLiteral("Line &Delete"), QStringLiteral("Line &Insert"), QStringLiteral("Cu&t Line"),
          QStringLiteral("&Copy Line"), QStringLiteral("&Paste Line")};
}

}  // namespace mirvane
