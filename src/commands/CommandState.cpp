#include "commands/CommandState.h"

#include "model/ProgramData.h"

#include <array>

namespace mirvane {

CommandSet::CommandSet() {
  for (const auto& e : MainMenuEntries()) {
    MenuItemState s;
    s.caption = QString::fromUtf8(e.caption);
    s.enabled = e.enabled;
    s.visible = e.visible;
    s.checked = e.checked;
    items_.emplace(QString::fromLatin1(e.name), s);
  }
  for (const auto& b : MainToolbarButtons()) {
    ToolbarButtonState s;
    s.toolTip = QString::fromUtf8(b.toolTip);
    // Stop has nothing to stop until a run starts.
    s.enabled = QLatin1String(b.key) != QLatin1String("SimulationEnd");
    buttons_.emplace(QString::fromLatin1(b.key), s);
  }
}

const MenuItemState& CommandSet::Item(const QString& name) const {
  static const MenuItemState none{};
  auto it = items_.find(name);
  return it == items_.end() ? none : it->second;
}

const ToolbarButtonState& CommandSet::Button(const QString& key) const {
  static const ToolbarButtonState none{};
  auto it = buttons_.find(key);
  return it == buttons_.end() ? none : it->second;
}

MenuItemState& CommandSet::MutableItem(const QString& name) {
  auto it = items_.find(name);
  Q_ASSERT_X(it != items_.end(), "CommandSet", qPrintable(name));
  if (it == items_.end()) it = items_.emplace(name, MenuItemState{}).first;
  return it->second;
}

ToolbarButtonState& CommandSet::MutableButton(const QString& key) {
  auto it = buttons_.find(key);
  Q_ASSERT_X(it != buttons_.end(), "CommandSet", qPrintable(key));
  if (it == buttons_.end()) it = buttons_.emplace(key, ToolbarButtonState{}).first;
  return it->second;
}

#define MIRVANE_SET_ITEM(field, value)            \
  MenuItemState& s = MutableItem(name);           \
  if (s.field == value) return;                   \
  s.field = value;                                \
  if (onItemChanged) onItemChanged(name);

void CommandSet::SetEnabled(const QString& name, bool on) { MIRVANE_SET_ITEM(enabled, on) }
void CommandSet::SetVisible(const QString& name, bool on) { MIRVANE_SET_ITEM(visible, on) }
void CommandSet::SetChecked(const QString& name, bool on) { MIRVANE_SET_ITEM(checked, on) }
void CommandSet::SetCaption(const QString& name, const QString& caption) { MIRVANE_SET_ITEM(caption, caption) }
#undef MIRVANE_SET_ITEM

#define MIRVANE_SET_BUTTON(field, value)          \
  ToolbarButtonState& s = MutableButton(key);     \
  if (s.field == value) return;                   \
  s.field = value;                                \
  if (onButtonChanged) onButtonChanged(key);

void CommandSet::SetButtonEnabled(const QString& key, bool on) { MIRVANE_SET_BUTTON(enabled, on) }
void CommandSet::SetButtonPressed(const QString& key, bool on) { MIRVANE_SET_BUTTON(pressed, on) }
void CommandSet::SetButtonToolTip(const QString& key, const QString& tip) { MIRVANE_SET_BUTTON(toolTip, tip) }
#undef MIRVANE_SET_BUTTON

void CommandSet::SetLineNumberButtonsEnabled(bool on) {
  if (lineButtonsEnabled_ == on) return;
  lineButtonsEnabled_ = on;
  if (onLineNumberButtonsChanged) onLineNumberButtonsChanged();
}

namespace {

void SetItems(CommandSet& c, std::initializer_list<const char*> names, bool on) {
  for (const char* n : names) c.SetEnabled(QLatin1String(n), on);
}

void SetButtons(CommandSet& c, std::initializer_list<const char*> keys, bool on) {
  for (const char* k : keys) c.SetButtonEnabled(QLatin1String(k), on);
}

void CopyClipboardState(CommandSet& c) {
  c.SetButtonEnabled(QStringLiteral("Copy"), c.Item(QStringLiteral("mnuEditCopy")).enabled);
  c.SetButtonEnabled(QStringLiteral("Cut"), c.Item(QStringLiteral("mnuEditCut")).enabled);
  c.SetButtonEnabled(QStringLiteral("Paste"), c.Item(QStringLiteral("mnuEditPaste")).enabled);
}

void CopyClipboardToolTips(CommandSet& c) {
  c.SetButtonToolTip(QStringLiteral("Copy"), c.Item(QStringLiteral("mnuEditCopy")).caption);
  c.SetButtonToolTip(QStringLiteral("Cut"), c.Item(QStringLiteral("mnuEditCut")).caption);
  c.SetButtonToolTip(QStringLiteral("Paste"), c.Item(QStringLiteral("mnuEditPaste")).caption);
  c.SetButtonToolTip(QStringLiteral("Find"), c.Item(QStringLiteral("mnuEditFind")).caption);
}

}  // namespace

void EnableEditCommands(CommandSet& c, bool enabled, bool runMode) {
  const bool opposite = !enabled;
  SetItems(c,
           {"mnuFileNew", "mnuFileOpen", "mnuFileSave", "mnuFileSaveAs", "mnuPrint", "mnuFilePrintShort",
            "mnuFilePrintDetail", "mnuFileSend", "mnuFileUpdateFirware", "mnuPrintComments", "mnuPrintParameters"},
           enabled);
  SetButtons(c, {"New", "Open", "Save", "Print"}, enabled);
  EnableClipboardCommands(c, enabled, runMode);
  SetItems(c, {"mnuEditPrintFooter", "mnuViewFuncSelector", "mnuViewFullScreen", "mnuViewErrors"}, enabled);
  SetItems(c, {"mnuViewZKeys", "mnuViewTextDisplay"}, opposite);
  SetItems(c,
           {"mnuViewToolbar", "mnuConfigModel", "mnuConfigDeviceUtilities", "mnuSimulateWithPC",
            "mnuSimulateWithPLC"},
           enabled);
  c.SetEnabled(QStringLiteral("mnuSimulationEnd"), opposite);
  SetButtons(c, {"SimulationWithPC", "SimulationWithPLC"}, enabled);
  c.SetButtonEnabled(QStringLiteral("SimulationEnd"), opposite);
  SetItems(c, {"mnuTransferProg", "mnuTransferDeviceClock"}, enabled);
  SetButtons(c, {"Transfer", "ClockTransfer"}, enabled);
  SetItems(c, {"mnuOptionCommPort", "mnuOptionDevSim", "mnuOptionUSBDrv"}, enabled);
  // In print-footer mode the line-number buttons belong to the footer editing.
  if (c.Item(QStringLiteral("mnuEditPrintFooter")).checked) return;
  c.SetLineNumberButtonsEnabled(enabled);
}

void EnableClipboardCommands(CommandSet& c, bool enabled, bool runMode) {
  const bool on = runMode ? false : enabled;
  SetItems(c, {"mnuEditCopy", "mnuEditCut", "mnuEditPaste"}, on);
  CopyClipboardState(c);
  CopyClipboardToolTips(c);
}

void HideCellPropertyItems(CommandSet& c) {
  SetItems(c, {"mnuEditCopy", "mnuEditCut", "mnuEditPaste"}, false);
  CopyClipboardState(c);
  CopyClipboardToolTips(c);
  for (int i = 0; i < kCellPropertyItems; ++i) c.SetVisible(IndexedName("mnuEditProperties", i), false);
}

void SetToolbarTooltips(CommandSet& c) {
  static const std::array<std::pair<const char*, const char*>, 15> pairs = {{
      {"New", "mnuFileNew"},
      {"Open", "mnuFileOpen"},
      {"Save", "mnuFileSave"},
      {"Copy", "mnuEditCopy"},
      {"Cut", "mnuEditCut"},
      {"Paste", "mnuEditPaste"},
      {"Undo", "mnuEditUndo"},
      {"Redo", "mnuEditRedo"},
      {"Find", "mnuEditFind"},
      {"SimulationWithPC", "mnuSimulateWithPC"},
      {"SimulationWithPLC", "mnuSimulateWithPLC"},
      {"SimulationEnd", "mnuSimulationEnd"},
      {"Parameters", "mnuViewParameters"},
      {"Transfer", "mnuTransferProg"},
      {"ClockTransfer", "mnuTransferDeviceClock"},
  }};
  for (const auto& [key, item] : pairs) c.SetButtonToolTip(QLatin1String(key), c.Item(QLatin1String(item)).caption);
}

void UpdateUndoRedoCommands(CommandSet& c, bool enable, bool runMode, bool canUndo, bool canRedo) {
  const bool active = enable && !runMode;
  c.SetEnabled(QStringLiteral("mnuEditUndo"), active && canUndo);
  c.SetEnabled(QStringLiteral("mnuEditRedo"), active && canRedo);
  c.SetButtonEnabled(QStringLiteral("Undo"), c.Item(QStringLiteral("mnuEditUndo")).enabled);
  c.SetButtonEnabled(QStringLiteral("Redo"), c.Item(QStringLiteral("mnuEditRedo")).enabled);
}

bool IsLineCaption(ClipboardCommand cmd, const QString& caption) {
  static const std::array<std::array<const char*, 3>, 3> captions = {{
      {"Cu&t Line", "Recortar Linha", "Cor&tar línea"},
      {"&Copy Line", "Copiar Linha", "&Copiar línea"},
      {"&Paste Line", "Colar Linha", "&Pegar Línea"},
  }};
  for (const char* line : captions[static_cast<int>(cmd)])
    if (caption == QString::fromUtf8(line)) return true;
  return false;
}

int RetentiveCoilMode(int menu, int index) {
  static const int modes[3][2] = {{CoilImpulseRetentive, CoilImpulse},
                                  {CoilSetRetentive, CoilSet},
                                  {CoilResetRetentive, CoilReset}};
  if (menu < 0 || menu > 2 || index < 0 || index > 1) return 0;
  return modes[menu][index];
}

int TickedViewMode(const CommandSet& c) {
  if (c.Item(QStringLiteral("mnuViewEditModeMode(1)")).checked) return 1;
  if (c.Item(QStringLiteral("mnuViewEditModeMode(2)")).checked) return 2;
  return 0;
}

void TickViewMode(CommandSet& c, int mode) {
  if (mode < 0 || mode > 2) mode = 0;
  for (int i = 0; i < 3; ++i) c.SetChecked(IndexedName("mnuViewEditModeMode", i), i == mode);
}

void TickLanguageItem(CommandSet& c, int languageOffset) {
  static const std::array<std::pair<int, const char*>, 4> items = {
      {{0, "mnuEnglish"}, {900, "mnuPortugese"}, {1800, "mnuPolish"}, {2700, "mnuSpanish"}}};
  for (const auto& [offset, name] : items) c.SetChecked(QLatin1String(name), offset == languageOffset);
}

}  // namespace mirvane
