#pragma once
// Selection and scrolling of the ladder window as plain arithmetic: screen
// index <-> grid cell, the selection operations, the keys, the wheel and the
// reselection after a scroll. The window applies what these return.

#include "editor/EditorState.h"

#include <cstdint>
#include <optional>

namespace mirvane {

// Grid cell of a screen cell at `topLine` (contact: element code cell; link:
// link cell; coil: letter cell).
int GridCellOfScreenCell(int kind, int screenIndex, int topLine);

// Moves the selection values to a cell (no drawing). A kind other than
// contact, link or coil changes nothing but SelectedScreenIndex and the kind.
void SelectCellValues(EditorState& s, int kind, int screenIndex);

// SaveSelection: remembers the first cell painted as selected (contacts, then
// links, then coils); with none painted the former memory stays.
void RememberPaintedSelection(EditorState& s);

// Where the selected cell shows after the view moved to `topLine`: nullopt when
// its line is out of view.
struct ScreenCell {
  int kind;
  int index;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};
std::optional<ScreenCell> ScreenCellOfSelection(int selectedCell, int topLine);

// A key's effect: first the view goes to `topLine` (which reselects the
// selected cell as a scroll does), then `select` is selected when set.
struct KeyMove {
  int topLine;
  std::optional<ScreenCell> select;
  friend bool operator==(const KeyMove&, const KeyMove&) = default;
};

// Key codes of the keyboard handler.
constexpr int kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36;
constexpr int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;

// nullopt: the key does nothing.
std::optional<KeyMove> NavigateKey(const EditorState& s, int keyCode, bool ctrl);

// One line per wheel message: rotation <= 0 (towards the user) scrolls down.
int WheelTopLine(int topLine, int rotation);

// The four values of a wheel message.
struct WheelMessage {
  int32_t keys;      // MK_* flags: 1 left, 2 right, 4 shift, 8 ctrl, 16 middle button
  int32_t rotation;  // 120 per notch, positive away from the user
  int32_t x;         // screen position, 0..65535
  int32_t y;         // screen position, may be negative
  friend bool operator==(const WheelMessage&, const WheelMessage&) = default;
};
WheelMessage MakeWheelMessage(int rotation, int screenX, int screenY, bool shift, bool ctrl, bool leftButton,
                              bool rightButton, bool middleButton);

// Turns wheel events into messages. A classic wheel sends 120 per notch, one
// message each; a fine-grained wheel or touchpad sends fractions, which are
// summed so that it too gives one message per notch.
class WheelNotches {
 public:
  // Rotation of the message to send, or nullopt while a notch is not complete.
  std::optional<int> Add(int delta);

 private:
  int pending_ = 0;
};

// GoToCell's new top line for a cell's line, or nullopt when it is visible.
std::optional<int> TopLineToShow(int line, int topLine);

// Line-number caption of screen row `row`: at least two digits.
QString LineNumberCaption(int topLine, int row);

}  // namespace mirvane

namespace mirvane {

// Help context id of the element code in the selected cell.
int CellHelpContext(int code);

// Captions of the line popup: cell items 6 and 7, then Cut, Copy and Paste.
struct LineBarCaptions {
  QString lineDelete, lineInsert, cut, copy, paste;
};
LineBarCaptions LineBarCaptionsFor(int languageOffset);

}  // namespace mirvane
