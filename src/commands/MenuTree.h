#pragma once
// The main window's menu tree and toolbar as data: names, string ids, design
// captions, shortcuts and the state each item has when the window loads.
// The window builds its menus from these tables; the command-state logic
// works on the same names.

#include <QString>

#include <span>

namespace mirvane {

enum class MenuEntryKind { Menu, Item, Separator };

struct MenuEntryDef {
  const char* name;       // control name; indexed items carry their index: "mnuEditProperties(3)"
  const char* parent;     // enclosing menu, "" for the menu bar
  MenuEntryKind kind;
  int stringId;           // caption id (plus LanguageOffset), 0 when none
  const char* caption;    // design caption, used when the string table has no text
  const char* shortcut;   // QKeySequence text, "" when none
  bool visible;
  bool enabled;
  bool checkable;
  bool checked;
};

struct ToolbarButtonDef {
  const char* key;        // the dispatch key
  const char* toolTip;    // design tool tip
  const char* icon;       // picture name under :/pictures/toolbar/, "" for none
  const char* menuItem;   // the menu item whose command it runs, "" for none
  bool separatorBefore;
};

struct PrintEntryDef {
  const char* key;        // the entry's English design text
  int stringId;           // displayed text
};

std::span<const MenuEntryDef> MainMenuEntries();
std::span<const ToolbarButtonDef> MainToolbarButtons();
std::span<const PrintEntryDef> PrintDropDownEntries();

const MenuEntryDef* FindMenuEntry(const QString& name);
const ToolbarButtonDef* FindToolbarButton(const QString& key);

// "mnuEditProperties" + 3 -> "mnuEditProperties(3)".
QString IndexedName(const char* base, int index);

// A caption as shown in a tool tip: access-key ampersands removed, "&&" kept as "&".
QString StripAccessKey(const QString& caption);

constexpr int kCellPropertyItems = 19;

}  // namespace mirvane
