/*
 * Defines the menu tree, the toolbar buttons and the Print drop-down as fixed tables, and offers
 * views of them and look-ups by name. The menu table is assembled once, on the first request, from
 * two literal lists with the generated cell items between them; the other two tables are
 * compile-time constants. Children refer to their parent by name, and a parent's row comes before
 * its children's. Callers get spans and pointers into these shared tables, not copies. The rows
 * hold starting values only; the state that changes at run time is kept in CommandSet.
 */
#include "commands/MenuTree.h"

#include <array>
#include <vector>

namespace mirvane {
namespace {

using K = MenuEntryKind;

// visible, enabled, checkable, checked
#define ITEM(name, parent, id, cap, sc) {name, parent, K::Item, id, cap, sc, true, true, false, false}
// Takes the starting tick as `on` and has no shortcut argument. A checkable row that needs a
// shortcut or starts hidden has to be written out in full.
#define CHECK(name, parent, id, cap, on) {name, parent, K::Item, id, cap, "", true, true, true, on}
// Starts both invisible and disabled, so bringing such an item into use takes two changes. Rows
// that are hidden but enabled, such as mnuFileBar5, are written out in full instead.
#define HIDDEN(name, parent, id, cap) {name, parent, K::Item, id, cap, "", false, false, false, false}
// The empty parent name marks a top-level menu; a sub-menu such as mnuPrint gives the name of the
// menu that holds it.
#define MENU(name, parent, id, cap) {name, parent, K::Menu, id, cap, "", true, true, false, false}
#define SEP(name, parent) {name, parent, K::Separator, 0, "-", "", true, true, false, false}

// Meant to run once, through Entries(). A second run would overwrite the static name buffers
// below, and rows from the first run still point into them.
std::vector<MenuEntryDef> BuildEntries() {
  std::vector<MenuEntryDef> e = {
      MENU("mnuFile", "", 101, "&File"),
      ITEM("mnuFileNew", "mnuFile", 102, "&New", "Ctrl+N"),
      ITEM("mnuFileOpen", "mnuFile", 103, "&Open", "Ctrl+O"),
      SEP("mnuFileBar0", "mnuFile"),
      ITEM("mnuFileSave", "mnuFile", 104, "&Save", "Ctrl+S"),
      ITEM("mnuFileSaveAs", "mnuFile", 105, "Save &As...", ""),
      HIDDEN("mnuFileSaveAsBitmap", "mnuFile", 106, ""),
      SEP("mnuFileBar1", "mnuFile"),
      CHECK("mnuEditPrintFooter", "mnuFile", 107, "Edit Print Foo&ter...", false),
      MENU("mnuPrint", "mnuFile", 4200, "&Print"),
      ITEM("mnuFilePrintShort", "mnuPrint", 4201, "Program In &Short", ""),
      ITEM("mnuFilePrintDetail", "mnuPrint", 4202, "Program In &Detail", ""),
      ITEM("mnuPrintParameters", "mnuPrint", 4203, "&Parameters", ""),
      ITEM("mnuPrintComments", "mnuPrint", 4204, "&Comments", ""),
      SEP("mnuFileBar3", "mnuFile"),
      ITEM("mnuFileSend", "mnuFile", 110, "S&end...", ""),
      SEP("mnuFileBar4", "mnuFile"),
      HIDDEN("mnuFileMRU(1)", "mnuFile", 111, ""),
      HIDDEN("mnuFileMRU(2)", "mnuFile", 112, ""),
      HIDDEN("mnuFileMRU(3)", "mnuFile", 113, ""),
      {"mnuFileBar5", "mnuFile", K::Separator, 0, "-", "", false, true, false, false},
      ITEM("mnuFileUpdateFirware", "mnuFile", 4199, "&Update Firmware...", ""),
      SEP("mnuFileBar6", "mnuFile"),
      ITEM("mnuFileExit", "mnuFile", 114, "E&xit", "Ctrl+Q"),

      MENU("mnuEdit", "", 121, "&Edit"),
      ITEM("mnuEditCut", "mnuEdit", 122, "Cu&t", "Ctrl+X"),
      ITEM("mnuEditCopy", "mnuEdit", 123, "&Copy", "Ctrl+C"),
      ITEM("mnuEditPaste", "mnuEdit", 124, "&Paste", "Ctrl+V"),
      SEP("mnuEditBar0", "mnuEdit"),
      ITEM("mnuEditUndo", "mnuEdit", 125, "&Undo", "Ctrl+Z"),
      ITEM("mnuEditRedo", "mnuEdit", 126, "&Redo", "Ctrl+Y"),
      SEP("mnuEditBar2", "mnuEdit"),
      ITEM("mnuEditFind", "mnuEdit", 127, "&Find", "Ctrl+F"),
      {"mnuEditBar3", "mnuEdit", K::Separator, 0, "-", "", false, true, false, false},
  };
  // The 19 cell items; 11..13 carry the retentive sub-menus of an M coil.
  static std::array<QByteArray, kCellPropertyItems> names;
  // These rows are appended here, between the two literal lists, so that they stay at the end of
  // the Edit menu and ahead of the sub-menu rows that name 11, 12 and 13 as parents.
  for (int i = 0; i < kCellPropertyItems; ++i) {
    // The row keeps only a pointer to its name, so the bytes must outlive this function. The
    // static array owns them; a local QByteArray would leave the pointer dangling.
    names[i] = IndexedName("mnuEditProperties", i).toLatin1();
    const bool parent = (i >= 11 && i <= 13);
    // All of them start hidden and without a caption, but enabled. Index 12 becomes a menu and is
    // not checkable, since it only opens its sub-menu; index 3 becomes a checkable item.
    e.push_back({names[i].constData(), "mnuEdit", parent ? K::Menu : K::Item, 0, "", "", false, true, !parent, false});
  }
  // The parent names here must be spelt exactly as IndexedName builds them, for example
  // "mnuEditProperties(11)". The three pairs share captions and numbers and differ only in name
  // and parent, so code must tell them apart by name.
  const std::vector<MenuEntryDef> rest = {
      CHECK("mnuEditLevRetNonRet(0)", "mnuEditProperties(11)", 4114, "&Retentive", false),
      CHECK("mnuEditLevRetNonRet(1)", "mnuEditProperties(11)", 119, "&Non Retentive", false),
      CHECK("mnuEditSetRetNonRet(0)", "mnuEditProperties(12)", 4114, "&Retentive", false),
      CHECK("mnuEditSetRetNonRet(1)", "mnuEditProperties(12)", 119, "&Non Retentive", false),
      CHECK("mnuEditResetRetNonRet(0)", "mnuEditProperties(13)", 4114, "&Retentive", false),
      CHECK("mnuEditResetRetNonRet(1)", "mnuEditProperties(13)", 119, "&Non Retentive", false),

      MENU("mnuView", "", 141, "&View"),
      HIDDEN("mnuViewProgramMode", "mnuView", 142, "Program &Mode"),
      HIDDEN("mnuViewFullScreen", "mnuView", 143, "&Full Screen"),
      {"mnuViewBar0", "mnuView", K::Separator, 0, "-", "", false, true, false, false},
      CHECK("mnuViewErrors", "mnuView", 144, "Program &Errors", true),
      CHECK("mnuViewFuncSelector", "mnuView", 145, "&Function Toolbox", false),
      SEP("mnuViewBar1", "mnuView"),
      {"mnuViewZKeys", "mnuView", K::Item, 147, "&Z Keys", "", false, false, true, false},
      {"mnuViewTextDisplay", "mnuView", K::Item, 325, "Device Screen", "", true, false, true, false},
      SEP("mnuViewBar3", "mnuView"),
      MENU("mnuViewRefresh", "mnuView", 149, "Edit Mo&de"),
      CHECK("mnuViewEditModeMode(0)", "mnuViewRefresh", 150, "&Tervale", true),
      CHECK("mnuViewEditModeMode(1)", "mnuViewRefresh", 151, "&PLC", false),
      CHECK("mnuViewEditModeMode(2)", "mnuViewRefresh", 152, "&Electrical", false),
      SEP("mnuViewBar4", "mnuView"),
      HIDDEN("mnuViewProgram", "mnuView", 153, "Program"),
      CHECK("mnuViewParameters", "mnuView", 154, "&Parameters...", false),
      ITEM("mnuViewComments", "mnuView", 155, "&Comments...", ""),
      SEP("mnuViewBar5", "mnuView"),
      CHECK("mnuViewToolbar", "mnuView", 156, "&Toolbar", true),

      MENU("mnuConfig", "", 161, "&Configuration"),
      ITEM("mnuConfigModel", "mnuConfig", 162, "PLC &Model...", ""),
      ITEM("mnuConfigDeviceUtilities", "mnuConfig", 163, "Device &Utilities...", ""),

      MENU("mnuSimulation", "", 181, "&Simulation"),
      ITEM("mnuSimulateWithPLC", "mnuSimulation", 182, "With &Device", "Ctrl+F5"),
      ITEM("mnuSimulateWithPC", "mnuSimulation", 183, "With &PC", "F5"),
      {"mnuSimulationEnd", "mnuSimulation", K::Item, 184, "&Stop", "Shift+F5", true, false, false, false},

      MENU("mnuTransfer", "", 201, "&Transfer"),
      ITEM("mnuTransferProg", "mnuTransfer", 202, "&Program...", ""),
      ITEM("mnuTransferDeviceClock", "mnuTransfer", 203, "&Device Clock...", ""),

      MENU("mnuOptionS", "", 261, "&Options"),
      ITEM("mnuOptionCommPort", "mnuOptionS", 265, "Comm &Port", ""),
      ITEM("mnuOptionUSBDrv", "mnuOptionS", 268, "Install &USB Cable Drivers", ""),
      SEP("mnuOptionSp1", "mnuOptionS"),
      ITEM("mnuOptionDevSim", "mnuOptionS", 266, "Device &Simulator", ""),
      {"mnuLanguage", "mnuOptionS", K::Menu, 262, "&Language", "", false, true, false, false},
      CHECK("mnuEnglish", "mnuLanguage", 263, "&English", false),
      {"mnuPortugese", "mnuLanguage", K::Item, 264, "&Portuguese", "", false, true, true, false},
      {"mnuPolish", "mnuLanguage", K::Item, 267, "P&olish", "", false, true, true, false},
      {"mnuSpanish", "mnuLanguage", K::Item, 347, "&Spanish", "", false, true, true, false},

      MENU("mnuAnalog", "", 343, "&Analog"),
      ITEM("mnuAnalogScalingConfig", "mnuAnalog", 4321, "Analog &Scaling Configuration", ""),

      // A command on the menu bar itself, never offered.
      {"mnuWhatNew", "", K::Item, 344, "&What's New?", "", false, true, false, false},

      MENU("mnuHelp", "", 241, "&Help"),
      ITEM("mnuHelpContents", "mnuHelp", 242, "&Contents", ""),
      SEP("mnuHelpBar1", "mnuHelp"),
      ITEM("mnuHelpAbout", "mnuHelp", 243, "&About  Mirvane", ""),
      SEP("mnuHelpBar0", "mnuHelp"),
      {"mnuOptionUSBDrvVideo", "mnuHelp", K::Item, 269, "USB Cable Drivers Installation &Video", "", false, true,
       false, false},
  };
  // Appending the second list last completes the tree order that the id list in CommandIds.h also
  // follows.
  e.insert(e.end(), rest.begin(), rest.end());
  return e;
}

#undef ITEM
#undef CHECK
#undef HIDDEN
#undef MENU
#undef SEP

// The local static is initialised on the first call, and C++ guarantees this happens once even
// with several threads. The vector is const afterwards and never reallocates, which is what keeps
// the spans and pointers handed out below valid.
const std::vector<MenuEntryDef>& Entries() {
  static const std::vector<MenuEntryDef> entries = BuildEntries();
  return entries;
}

// The first column must match a ButtonId name, because CommandSet finds its state through it. The
// fourth names the menu item the button goes with and is empty for Print and Delete. It agrees row
// by row with ButtonCommand, so a change in one place needs the same change in the other.
constexpr ToolbarButtonDef kButtons[] = {
    {"New", "New", "new", "mnuFileNew", false},
    {"Open", "Open", "open", "mnuFileOpen", false},
    {"Save", "Save", "save", "mnuFileSave", false},
    {"Print", "Print", "print", "", false},
    {"Cut", "Cut", "cut", "mnuEditCut", true},
    {"Copy", "Copy", "copy", "mnuEditCopy", false},
    {"Paste", "Paste", "paste", "mnuEditPaste", false},
    {"Delete", "Delete", "delete", "", false},
    {"Undo", "Undo", "undo", "mnuEditUndo", true},
    {"Redo", "Redo", "redo", "mnuEditRedo", false},
    {"Find", "Find", "find", "mnuEditFind", true},
    {"SimulationWithPC", "Simulation on PC", "simulation-pc", "mnuSimulateWithPC", true},
    {"SimulationWithPLC", "Simulation with device", "simulation-device", "mnuSimulateWithPLC", false},
    {"SimulationEnd", "Stop Simulation", "end", "mnuSimulationEnd", false},
    {"Parameters", "Show Parameters", "parameters", "mnuViewParameters", true},
    {"Transfer", "Program transfer", "transfer", "mnuTransferProg", true},
    {"ClockTransfer", "ClockTransfer", "clock", "mnuTransferDeviceClock", false},
    {"Help", "Help", "help", "mnuHelpContents", true},
};

// Kept apart from the mnuPrint rows because the two do not carry the same numbers throughout: the
// first two entries share 4201 and 4202 with the menu, but Parameters and Comments have 4144 and
// 4152 here against 4203 and 4204 there.
constexpr PrintEntryDef kPrintEntries[] = {
    {"Program In Short", 4201},
    {"Program In Detail", 4202},
    {"Parameters", 4144},
    {"Comments", 4152},
};

}  // namespace

// The first call builds the table. The span does not own the rows, so callers may keep it but
// cannot change the rows through it.
std::span<const MenuEntryDef> MainMenuEntries() { return Entries(); }
std::span<const ToolbarButtonDef> MainToolbarButtons() { return kButtons; }
std::span<const PrintEntryDef> PrintDropDownEntries() { return kPrintEntries; }

// Searches from the start and compares exactly, including case and any index: "mnuFileMRU(2)" is
// found, "mnuFileMRU" is not. An unknown or empty name gives nullptr, so the parent name of a
// top-level entry finds nothing. The result points into the shared table and must not be deleted.
const MenuEntryDef* FindMenuEntry(const QString& name) {
  for (const auto& e : Entries())
    if (name == QLatin1String(e.name)) return &e;
  return nullptr;
}

// Expects the key, not the tip: "SimulationEnd" is found, "Stop Simulation" gives nullptr.
const ToolbarButtonDef* FindToolbarButton(const QString& key) {
  for (const auto& b : kButtons)
    if (key == QLatin1String(b.key)) return &b;
  return nullptr;
}

// Builds the one spelling used for indexed entries: ("mnuEditProperties", 3) gives
// "mnuEditProperties(3)". The literal rows use the same form without spaces, so changing the
// pattern would break look-ups by name. The index is not range-checked.
QString IndexedName(const char* base, int index) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(index);
}

// Turns a caption into plain text: "Cu&t" becomes "Cut", and "A && B" becomes "A & B". The caption
// passed in is left unchanged, and an empty one gives an empty string.
QString StripAccessKey(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      // The length test comes first so that an ampersand at the very end does not read past the
      // string; it is simply dropped.
      if (i + 1 < caption.size() && caption[i + 1] == u'&') {
        out += u'&';
        // Steps over the second ampersand of the pair. Otherwise it would be read as a new marker,
        // and "&&&X" would not come out as "&X".
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

}  // namespace mirvane
