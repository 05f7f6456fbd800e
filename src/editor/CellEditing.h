#pragma once
// Edits of single ladder cells: placing the toolbox pick, normally open and
// closed, the joining wire, deleting an element, and the wire and junction-arm
// toggles of the mouse. Plain functions over the program and the editor state;
// what they need of the windows (undo snapshot, redraw, scrolling, the toolbox
// rows) goes through EditorHooks, whose defaults do nothing.

#include "editor/EditorState.h"
#include "model/ProgramData.h"

#include <QString>

#include <cstdint>

namespace mirvane {

// The parameter dialog that belongs to an element code (ShowElementProperties).
enum class BlockDialog { None, Analog, Counter, HourMeter, Compare, Timer, SoftText, TimeSwitch };
struct PropertiesTarget {
  BlockDialog dialog = BlockDialog::None;
  int index = 0;          // zero-based block index
  int toolboxClass = -1;  // the toolbox class that lists the element
  int toolboxRows = 0;    // the toolbox rows whose comments are shown again
};

class EditorHooks {
 public:
  virtual ~EditorHooks() = default;

  // Before the first change of a recorded edit: the snapshot, ProgramModified.
  virtual void RecordUndoStep() {}
  // Redraws the visible lines; with `check` also runs the program check.
  virtual void RefreshLadderScreen(bool check) { (void)check; }
  // The ladder's scroll bar moved to `topLine` (its change handler redraws).
  virtual void ScrollLadderTo(int topLine) { (void)topLine; }
  // The toolbox row that held the pick is painted white again.
  virtual void ToolboxPickCleared(int row) { (void)row; }
  // The toolbox's comment boxes are filled again from ElementComments.
  virtual void RefillToolboxComments() {}
  // A counter's or hour meter's block was reset: its run values go too.
  virtual void BlockReset(ElementKind kind, int index) {
    (void)kind;
    (void)index;
  }
  // Opens the block's parameter dialog: modal (returns when it closed) or,
  // during a run, modeless and owned by the main window.
  virtual void OpenBlockDialog(const PropertiesTarget& target, bool modeless) {
    (void)target;
    (void)modeless;
  }
  // The program check, the error list window and the comment labels of the ladder.
  virtual void RunProgramCheck() {}
  virtual void RefreshErrorList() {}
  virtual void ShowVisibleElementComments() {}
};

// What the editing operations work on.
struct EditContext {
  ProgramData& program;
  EditorState& editor;
  const bool& runMode;
  EditorHooks& hooks;
};

// True for the normally-open element codes (letters and the time switch 146).
bool IsNormallyOpenCode(int code);

// Whether more than one element position (contacts and coils of all lines)
// holds codeA or codeB followed by `number`.
bool IsElementUsedTwice(const ProgramData& p, int codeA, int codeB, int number);

// The cleanup rule: when the element at `cell` (a contact code cell or a coil
// letter cell) has no other use, its block parameters and its comment go back
// to their defaults. Returns true when the rule ran to its end (the toolbox
// comment rows are then filled again).
bool ClearFunctionBlockIfUnused(EditContext& c, int cell);

// Places the pick into the selected contact or coil cell (SelectedCellKind,
// SelectedScreenIndex, TopLine), with the wiring and the default coil mode.
// The pick is consumed whether or not anything fitted.
void PlaceElement(EditContext& c);

// The default mode of a coil of this element code (0 for no coil element).
int16_t DefaultCoilModeOf(int code);

// The caller records the undo step.
void SetNormallyOpen(EditContext& c);
void SetNormallyClosed(EditContext& c);
void SetConnection(EditContext& c);

// Deletes the contact or coil at SelectedCell (a coil when CoilCellSelected is 1).
void DeleteElement(EditContext& c);

// Press and release zones of a cell picture, in its own pixel coordinates.
// Products in single precision, every comparison strict.
bool InMiddleBand(float y, float h);
bool InMiddleColumn(float x, float w);
bool InLeftHalf(float x, float w);
bool InUpperHalf(float y, float h);

// A left press on contact picture `index` with nothing picked: the horizontal
// wire toggle of an empty or wired cell in contact columns 2 and 3, when the
// press lies in the middle band. True when the grid changed (the undo step was
// taken and the ladder redrawn with the check).
bool ToggleContactWire(EditContext& c, int index, float x, float y, float w, float h);

enum class LinkRelease {
  Refused,    // at the top or the bottom of the ladder: nothing, no redraw
  NoZone,     // outside every zone: no change, but a redraw
  Toggled,    // one arm toggled after the undo step, then a redraw
};

// A release on link picture `index` outside a run: toggles the junction arm of
// the zone (and the matching arm of the line above or below).
LinkRelease ToggleLinkArm(EditContext& c, int index, float x, float y, float w, float h);

// Delete on a link cell: all four arms go (not while running).
bool DeleteLink(EditContext& c, int cell);

// Keys of contact and coil pictures.
enum class CellKeyAction { None, Properties, DeleteElement, DeleteLine, InsertLine };
constexpr int kKeyInsert = 45, kKeyDelete = 46, kKeyF4 = 115;
constexpr int kShiftBit = 1, kCtrlBit = 2, kAltBit = 4;
CellKeyAction CellKeyActionFor(int keyCode, int shiftState);

// The element codes that have a parameter dialog.
bool HasPropertiesDialog(int code);

// The mouse cursor over a cell picture or a comment label.
enum class CellCursor { Arrow, ArrowCoil, ArrowContact, ArrowNotAllowed, HorizontalLine, VerticalLine, Properties };
enum class CursorArea { Contact, Link, Coil, ContactComment, CoilComment };
struct CursorQuery {
  CursorArea area = CursorArea::Contact;
  bool runMode = false;
  bool picked = false;      // a toolbox row is picked
  int screenIndex = 0;      // contact or link picture index
  int elementCode = 128;    // the contact's code cell or the coil's letter cell
  float x = 0, y = 0, w = 1, h = 1;
};
CellCursor CursorFor(const CursorQuery& q);

}  // namespace mirvane
