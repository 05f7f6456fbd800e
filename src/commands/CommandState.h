#pragma once
// The state of the main window's commands, kept apart from the widgets: each
// menu item's caption, enabled, visible and checked flags, each toolbar
// button's enabled flag, tool tip and pressed look. The window mirrors every
// change through the listeners; the procedures below only touch this state.

#include "commands/CommandIds.h"
#include "commands/MenuTree.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace mirvane {

struct MenuItemState {
  QString caption;
  bool enabled = true;
  bool visible = true;
  bool checked = false;
};

struct ToolbarButtonState {
  bool enabled = true;
  bool pressed = false;
  QString toolTip;  // may hold access-key ampersands; shown without them
};

class CommandSet {
 public:
  // Every item and button in the state the window definition gives it.
  CommandSet();

  const MenuItemState& Item(CommandId id) const { return items_[static_cast<int>(id)]; }
  const ToolbarButtonState& Button(ButtonId id) const { return buttons_[static_cast<int>(id)]; }

  void SetEnabled(CommandId id, bool on);
  void SetVisible(CommandId id, bool on);
  void SetChecked(CommandId id, bool on);
  void SetCaption(CommandId id, const QString& caption);

  void SetButtonEnabled(ButtonId id, bool on);
  void SetButtonPressed(ButtonId id, bool on);
  void SetButtonToolTip(ButtonId id, const QString& tip);

  // The ten line-number buttons of the ladder window.
  bool LineNumberButtonsEnabled() const { return lineButtonsEnabled_; }
  void SetLineNumberButtonsEnabled(bool on);

  // Cut, Copy and Paste act on the selected line (set by the line-number
  // bar's menu) rather than on the selected element (every cell rebuild).
  bool ClipboardActsOnLine = false;

  // The cell the Edit menu's cell items were last built for. An item means
  // different things for a contact, each kind of coil and a line, so one left
  // over from another selection must not act on the cell selected now.
  struct CellItemsTarget {
    enum class Kind { None, Contact, Coil, Line };
    Kind kind = Kind::None;
    int cell = -1;  // LadderGrid index of the contact's code or the coil's letter
    int code = 0;   // what the cell held: the contact's code or the coil's letter
  };
  CellItemsTarget CellItemsBuiltFor;

  // Called after every change of an item, a button or the line-number buttons.
  std::function<void(CommandId id)> onItemChanged;
  std::function<void(ButtonId id)> onButtonChanged;
  std::function<void()> onLineNumberButtonsChanged;

 private:
  std::array<MenuItemState, kCommandIdCount> items_;
  std::array<ToolbarButtonState, kButtonIdCount> buttons_;
  bool lineButtonsEnabled_ = true;
};

// Switches the commands that must not run during a run, print-footer mode or a
// device run/stop request (false before, true after).
void EnableEditCommands(CommandSet& c, bool enabled, bool runMode);

// Cut, Copy and Paste (always off while a run is active) and their tool tips.
void EnableClipboardCommands(CommandSet& c, bool enabled, bool runMode);

// Clears the cell items of the Edit menu (a junction cell is selected).
void HideCellPropertyItems(CommandSet& c);

// Tool tips of the toolbar buttons := the captions of their menu items.
void SetToolbarTooltips(CommandSet& c);

// The menu item a toolbar button runs; none for Print and Delete.
std::optional<CommandId> ButtonCommand(ButtonId button);

// Undo and Redo by the history, off while a run is active or when not enabled.
void UpdateUndoRedoCommands(CommandSet& c, bool enable, bool runMode, bool canUndo, bool canRedo);

// Cut/Copy/Paste act on the line when the item's caption is one of its line captions.
enum class ClipboardCommand { Cut, Copy, Paste };
bool IsLineCaption(ClipboardCommand cmd, const QString& caption);

// The coil mode written by the retentive / non-retentive sub-menus: `menu` is
// 0 level change, 1 set, 2 reset; `index` 0 retentive, 1 non retentive.
int RetentiveCoilMode(int menu, int index);

// The symbol style (0..2) of the ticked View > Edit Mode item.
int TickedViewMode(const CommandSet& c);
void TickViewMode(CommandSet& c, int mode);

// Ticks the language item of `languageOffset` (none for an unknown offset).
void TickLanguageItem(CommandSet& c, int languageOffset);

}  // namespace mirvane
