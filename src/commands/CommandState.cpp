/*
 * Holds the enabled, visible, checked, caption and tool-tip state of the window's commands and the
 * rules that switch them in groups. The constructor fills the state from the menu and toolbar
 * tables by looking up each entry's name; later changes go through the setters, which store a
 * value only when it differs and then call the matching listener. The free functions keep no state
 * of their own: they read and write the CommandSet passed to them. Where a button mirrors a menu
 * item, the item is set first and the button is copied from it, so that order matters.
 */
#include "commands/CommandState.h"

#include "model/ProgramData.h"

#include <array>
#include <optional>

namespace mirvane {

CommandSet::CommandSet() {
  for (const auto& e : MainMenuEntries()) {
    // The table carries names as text, so each one is turned into an id before it can index the
    // array. Row order therefore need not match the enum order.
    const auto id = FindCommandId(QString::fromLatin1(e.name));
    Q_ASSERT_X(id, "CommandSet", e.name);  // every menu-tree entry has an id
    // The assertion vanishes in a release build. An unmatched name is then skipped here instead of
    // indexing the array through an empty optional, and no entry receives its values.
    if (!id) continue;
    MenuItemState& s = items_[static_cast<int>(*id)];
    s.caption = QString::fromUtf8(e.caption);
    s.enabled = e.enabled;
    s.visible = e.visible;
    s.checked = e.checked;
  }
  for (const auto& b : MainToolbarButtons()) {
    const auto id = FindButtonId(QString::fromLatin1(b.key));
    Q_ASSERT_X(id, "CommandSet", b.key);  // every toolbar button has an id
    if (!id) continue;
    ToolbarButtonState& s = buttons_[static_cast<int>(*id)];
    // This is the starting tip from the toolbar table. SetToolbarTooltips later replaces it for
    // the buttons that have a menu item, except Help.
    s.toolTip = QString::fromUtf8(b.toolTip);
    // Stop has nothing to stop until a run starts.
    s.enabled = *id != ButtonId::SimulationEnd;
  }
}

// Shared body of the item setters. The early return keeps a repeated value from notifying again,
// so a listener that writes the same value back does not loop. The new value is stored before the
// call, so a listener that reads Item(id) sees it.
#define MIRVANE_SET_ITEM(field, value)             \
  MenuItemState& s = items_[static_cast<int>(id)]; \
  if (s.field == value) return;                    \
  s.field = value;                                 \
  if (onItemChanged) onItemChanged(id);

void CommandSet::SetEnabled(CommandId id, bool on) { MIRVANE_SET_ITEM(enabled, on) }
void CommandSet::SetVisible(CommandId id, bool on) { MIRVANE_SET_ITEM(visible, on) }
void CommandSet::SetChecked(CommandId id, bool on) { MIRVANE_SET_ITEM(checked, on) }
void CommandSet::SetCaption(CommandId id, const QString& caption) { MIRVANE_SET_ITEM(caption, caption) }
#undef MIRVANE_SET_ITEM

// Same contract as the item setters: no call for an unchanged value, and the state is already
// updated when the listener runs.
#define MIRVANE_SET_BUTTON(field, value)                  \
  ToolbarButtonState& s = buttons_[static_cast<int>(id)]; \
  if (s.field == value) return;                           \
  s.field = value;                                        \
  if (onButtonChanged) onButtonChanged(id);

void CommandSet::SetButtonEnabled(ButtonId id, bool on) { MIRVANE_SET_BUTTON(enabled, on) }
void CommandSet::SetButtonPressed(ButtonId id, bool on) { MIRVANE_SET_BUTTON(pressed, on) }
void CommandSet::SetButtonToolTip(ButtonId id, const QString& tip) { MIRVANE_SET_BUTTON(toolTip, tip) }
#undef MIRVANE_SET_BUTTON

// One flag covers the line-number buttons as a group, so the listener gets no id and has to read
// the flag itself.
void CommandSet::SetLineNumberButtonsEnabled(bool on) {
  if (lineButtonsEnabled_ == on) return;
  lineButtonsEnabled_ = on;
  if (onLineNumberButtonsChanged) onLineNumberButtonsChanged();
}

namespace {

void SetItems(CommandSet& c, std::initializer_list<CommandId> ids, bool on) {
  for (CommandId id : ids) c.SetEnabled(id, on);
}

void SetButtons(CommandSet& c, std::initializer_list<ButtonId> ids, bool on) {
  for (ButtonId id : ids) c.SetButtonEnabled(id, on);
}

// Reads the items as they are now, so call it only after the three menu items have been set.
// Called earlier, it would leave the buttons with the previous state.
void CopyClipboardState(CommandSet& c) {
  c.SetButtonEnabled(ButtonId::Copy, c.Item(CommandId::mnuEditCopy).enabled);
  c.SetButtonEnabled(ButtonId::Cut, c.Item(CommandId::mnuEditCut).enabled);
  c.SetButtonEnabled(ButtonId::Paste, c.Item(CommandId::mnuEditPaste).enabled);
}

void CopyClipboardToolTips(CommandSet& c) {
  c.SetButtonToolTip(ButtonId::Copy, c.Item(CommandId::mnuEditCopy).caption);
  c.SetButtonToolTip(ButtonId::Cut, c.Item(CommandId::mnuEditCut).caption);
  c.SetButtonToolTip(ButtonId::Paste, c.Item(CommandId::mnuEditPaste).caption);
  c.SetButtonToolTip(ButtonId::Find, c.Item(CommandId::mnuEditFind).caption);
}

}  // namespace

// Most commands follow `enabled`, while a few follow its opposite. With enabled = false, New, Open
// and Transfer go off, and Stop, mnuViewZKeys and mnuViewTextDisplay come on. The line-number
// buttons are handled last because that step may be skipped by the early return; anything added
// after that return would be skipped in print-footer mode too.
void EnableEditCommands(CommandSet& c, bool enabled, bool runMode) {
  const bool opposite = !enabled;
  SetItems(c,
           {CommandId::mnuFileNew, CommandId::mnuFileOpen, CommandId::mnuFileSave, CommandId::mnuFileSaveAs,
            CommandId::mnuPrint, CommandId::mnuFilePrintShort, CommandId::mnuFilePrintDetail, CommandId::mnuFileSend,
            CommandId::mnuFileUpdateFirware, CommandId::mnuPrintComments, CommandId::mnuPrintParameters},
           enabled);
  SetButtons(c, {ButtonId::New, ButtonId::Open, ButtonId::Save, ButtonId::Print}, enabled);
  // Passes runMode on because clipboard commands have the stricter rule: enabled = true with
  // runMode = true still leaves them off.
  EnableClipboardCommands(c, enabled, runMode);
  SetItems(c,
           {CommandId::mnuEditPrintFooter, CommandId::mnuViewFuncSelector, CommandId::mnuViewFullScreen,
            CommandId::mnuViewErrors},
           enabled);
  SetItems(c, {CommandId::mnuViewZKeys, CommandId::mnuViewTextDisplay}, opposite);
  SetItems(c,
           {CommandId::mnuViewToolbar, CommandId::mnuConfigModel, CommandId::mnuConfigDeviceUtilities,
            CommandId::mnuSimulateWithPC, CommandId::mnuSimulateWithPLC},
           enabled);
  // The menu item and the toolbar button for Stop are set separately, here and two lines below.
  // Both must get the same value or they would disagree.
  c.SetEnabled(CommandId::mnuSimulationEnd, opposite);
  SetButtons(c, {ButtonId::SimulationWithPC, ButtonId::SimulationWithPLC}, enabled);
  c.SetButtonEnabled(ButtonId::SimulationEnd, opposite);
  SetItems(c, {CommandId::mnuTransferProg, CommandId::mnuTransferDeviceClock}, enabled);
  SetButtons(c, {ButtonId::Transfer, ButtonId::ClockTransfer}, enabled);
  SetItems(c, {CommandId::mnuOptionCommPort, CommandId::mnuOptionDevSim, CommandId::mnuOptionUSBDrv}, enabled);
  // In print-footer mode the line-number buttons belong to the footer editing.
  if (c.Item(CommandId::mnuEditPrintFooter).checked) return;
  c.SetLineNumberButtonsEnabled(enabled);
}

// The tool tips are copied on every call, even if no flag changed, so a caption altered since the
// last call (for example to its line form) reaches the buttons here, along with the caption of
// Find.
void EnableClipboardCommands(CommandSet& c, bool enabled, bool runMode) {
  const bool on = runMode ? false : enabled;
  SetItems(c, {CommandId::mnuEditCopy, CommandId::mnuEditCut, CommandId::mnuEditPaste}, on);
  CopyClipboardState(c);
  CopyClipboardToolTips(c);
}

void HideCellPropertyItems(CommandSet& c) {
  SetItems(c, {CommandId::mnuEditCopy, CommandId::mnuEditCut, CommandId::mnuEditPaste}, false);
  CopyClipboardState(c);
  CopyClipboardToolTips(c);
  for (int i = 0; i < kCellPropertyItems; ++i) c.SetVisible(EditPropertiesItem(i), false);
  // Back to kind None and cell -1, so the record no longer names the previously selected cell once
  // its items are hidden.
  c.CellItemsBuiltFor = {};
}

// Print and Delete reach the default case and give no value, so callers must test the result
// before using it.
std::optional<CommandId> ButtonCommand(ButtonId button) {
  switch (button) {
    case ButtonId::New: return CommandId::mnuFileNew;
    case ButtonId::Open: return CommandId::mnuFileOpen;
    case ButtonId::Save: return CommandId::mnuFileSave;
    case ButtonId::Copy: return CommandId::mnuEditCopy;
    case ButtonId::Cut: return CommandId::mnuEditCut;
    case ButtonId::Paste: return CommandId::mnuEditPaste;
    case ButtonId::Undo: return CommandId::mnuEditUndo;
    case ButtonId::Redo: return CommandId::mnuEditRedo;
    case ButtonId::Find: return CommandId::mnuEditFind;
    case ButtonId::SimulationWithPC: return CommandId::mnuSimulateWithPC;
    case ButtonId::SimulationWithPLC: return CommandId::mnuSimulateWithPLC;
    case ButtonId::SimulationEnd: return CommandId::mnuSimulationEnd;
    case ButtonId::Parameters: return CommandId::mnuViewParameters;
    case ButtonId::Transfer: return CommandId::mnuTransferProg;
    case ButtonId::ClockTransfer: return CommandId::mnuTransferDeviceClock;
    case ButtonId::Help: return CommandId::mnuHelpContents;
    default: return std::nullopt;
  }
}

// Walks the ids by number, which relies on ButtonId running from 0 without gaps. Buttons without a
// menu item keep the tip from the toolbar table. Captions are copied with their ampersands.
void SetToolbarTooltips(CommandSet& c) {
  for (int i = 0; i < kButtonIdCount; ++i) {
    const auto button = static_cast<ButtonId>(i);
    // The Help button keeps its own tip.
    if (button == ButtonId::Help) continue;
    if (const auto item = ButtonCommand(button)) c.SetButtonToolTip(button, c.Item(*item).caption);
  }
}

// Each command needs all its conditions: enable = true, runMode = false, canUndo = true and
// canRedo = false gives Undo on and Redo off. With runMode = true both are off whatever the
// history holds.
void UpdateUndoRedoCommands(CommandSet& c, bool enable, bool runMode, bool canUndo, bool canRedo) {
  const bool active = enable && !runMode;
  c.SetEnabled(CommandId::mnuEditUndo, active && canUndo);
  c.SetEnabled(CommandId::mnuEditRedo, active && canRedo);
  c.SetButtonEnabled(ButtonId::Undo, c.Item(CommandId::mnuEditUndo).enabled);
  c.SetButtonEnabled(ButtonId::Redo, c.Item(CommandId::mnuEditRedo).enabled);
}

// Rows follow the order of ClipboardCommand (Cut, Copy, Paste), because the enum value is the row
// index. The match is exact, including case and ampersand: "Cu&t Line" matches for Cut, but "Cut
// Line" does not. A changed line caption must be changed here as well.
bool IsLineCaption(ClipboardCommand cmd, const QString& caption) {
  static const std::array<std::array<const char*, 3>, 3> captions = {{
      {"Cu&t Line", "Recortar Linha", "Cor&tar línea"},
      {"&Copy Line", "Copiar Linha", "&Copiar línea"},
      {"&Paste Line", "Colar Linha", "&Pegar Línea"},
  }};
  // The accented captions are stored as UTF-8, so they are decoded before the comparison.
  for (const char* line : captions[static_cast<int>(cmd)])
    if (caption == QString::fromUtf8(line)) return true;
  return false;
}

// Rows are the menus and columns are retentive, then non retentive: (1, 0) gives CoilSetRetentive
// and (2, 1) gives CoilReset. A pair outside the table returns 0 before the array is read.
int RetentiveCoilMode(int menu, int index) {
  static const int modes[3][2] = {{CoilImpulseRetentive, CoilImpulse},
                                  {CoilSetRetentive, CoilSet},
                                  {CoilResetRetentive, CoilReset}};
  if (menu < 0 || menu > 2 || index < 0 || index > 1) return 0;
  return modes[menu][index];
}

// Style 0 is the fallback: it is returned when item 0 is ticked and also when none is. If both 1
// and 2 are ticked, 1 wins.
int TickedViewMode(const CommandSet& c) {
  if (c.Item(CommandId::mnuViewEditModeMode_1).checked) return 1;
  if (c.Item(CommandId::mnuViewEditModeMode_2).checked) return 2;
  return 0;
}

// An out-of-range mode such as 7 becomes 0, so one item always ends up ticked. The items change
// one at a time: going from 1 to 2, item 1 is cleared before item 2 is set, so a listener calling
// TickedViewMode in between gets 0.
void TickViewMode(CommandSet& c, int mode) {
  if (mode < 0 || mode > 2) mode = 0;
  for (int i = 0; i < 3; ++i) c.SetChecked(ViewEditModeItem(i), i == mode);
}

// Compares the offset with all four entries, so the old tick is cleared in the same pass. An
// offset of 900 ticks mnuPortugese and clears the other three; 100 clears all four.
void TickLanguageItem(CommandSet& c, int languageOffset) {
  static const std::array<std::pair<int, CommandId>, 4> items = {{{0, CommandId::mnuEnglish},
                                                                  {900, CommandId::mnuPortugese},
                                                                  {1800, CommandId::mnuPolish},
                                                                  {2700, CommandId::mnuSpanish}}};
  for (const auto& [offset, id] : items) c.SetChecked(id, offset == languageOffset);
}

}  // namespace mirvane
