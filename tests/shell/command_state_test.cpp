#include "commands/CommandState.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <set>

namespace mirvane {
namespace {

bool On(const CommandSet& c, const char* item) { return c.Item(QLatin1String(item)).enabled; }
bool BtnOn(const CommandSet& c, const char* key) { return c.Button(QLatin1String(key)).enabled; }

const char* const kSwitchedWithArgument[] = {
    "mnuFileNew", "mnuFileOpen", "mnuFileSave", "mnuFileSaveAs", "mnuPrint", "mnuFilePrintShort",
    "mnuFilePrintDetail", "mnuFileSend", "mnuFileUpdateFirware", "mnuPrintComments", "mnuPrintParameters",
    "mnuEditPrintFooter", "mnuViewFuncSelector", "mnuViewFullScreen", "mnuViewErrors", "mnuViewToolbar",
    "mnuConfigModel", "mnuConfigDeviceUtilities", "mnuSimulateWithPC", "mnuSimulateWithPLC", "mnuTransferProg",
    "mnuTransferDeviceClock", "mnuOptionCommPort", "mnuOptionDevSim", "mnuOptionUSBDrv", "mnuEditCut",
    "mnuEditCopy", "mnuEditPaste"};
const char* const kSwitchedOpposite[] = {"mnuViewZKeys", "mnuViewTextDisplay", "mnuSimulationEnd"};
const char* const kButtonsWithArgument[] = {"New", "Open", "Save", "Print", "Cut", "Copy", "Paste",
                                            "SimulationWithPC", "SimulationWithPLC", "Transfer", "ClockTransfer"};

TEST(CommandState, InitialStateFollowsTheWindowDefinition) {
  CommandSet c;
  EXPECT_FALSE(On(c, "mnuSimulationEnd"));
  EXPECT_FALSE(On(c, "mnuViewTextDisplay"));
  EXPECT_FALSE(On(c, "mnuViewZKeys"));
  EXPECT_FALSE(BtnOn(c, "SimulationEnd"));
  EXPECT_TRUE(On(c, "mnuFileNew"));
  EXPECT_TRUE(c.Item("mnuViewErrors").checked);
  EXPECT_TRUE(c.Item("mnuViewToolbar").checked);
  EXPECT_FALSE(c.Item("mnuViewFuncSelector").checked);
  for (const char* hidden : {"mnuFileSaveAsBitmap", "mnuFileMRU(1)", "mnuFileBar5", "mnuViewProgramMode",
                             "mnuViewFullScreen", "mnuViewZKeys", "mnuViewProgram", "mnuPortugese", "mnuPolish",
                             "mnuEditBar3", "mnuLanguage", "mnuWhatNew", "mnuSpanish", "mnuOptionUSBDrvVideo"})
    EXPECT_FALSE(c.Item(hidden).visible) << hidden;
  for (int i = 0; i < kCellPropertyItems; ++i) EXPECT_FALSE(c.Item(IndexedName("mnuEditProperties", i)).visible);
}

TEST(CommandState, EnableEditCommandsSwitchesExactlyTheRunSensitiveCommands) {
  CommandSet c;
  // Everything else must keep its state: snapshot it first.
  std::map<QString, bool> before;
  std::set<QString> switched;
  for (const char* n : kSwitchedWithArgument) switched.insert(n);
  for (const char* n : kSwitchedOpposite) switched.insert(n);
  for (const auto& e : MainMenuEntries()) before[e.name] = c.Item(e.name).enabled;

  EnableEditCommands(c, false, /*runMode=*/true);
  for (const char* n : kSwitchedWithArgument) EXPECT_FALSE(On(c, n)) << n;
  for (const char* n : kSwitchedOpposite) EXPECT_TRUE(On(c, n)) << n;
  for (const char* k : kButtonsWithArgument) EXPECT_FALSE(BtnOn(c, k)) << k;
  EXPECT_TRUE(BtnOn(c, "SimulationEnd"));
  EXPECT_FALSE(c.LineNumberButtonsEnabled());
  for (const auto& [name, on] : before) {
    if (!switched.count(name)) {
      EXPECT_EQ(c.Item(name).enabled, on) << qPrintable(name);
    }
  }
  for (const char* k : {"Delete", "Help", "Find", "Parameters", "Undo", "Redo"}) EXPECT_TRUE(BtnOn(c, k)) << k;

  EnableEditCommands(c, true, /*runMode=*/false);
  for (const char* n : kSwitchedWithArgument) EXPECT_TRUE(On(c, n)) << n;
  for (const char* n : kSwitchedOpposite) EXPECT_FALSE(On(c, n)) << n;
  for (const char* k : kButtonsWithArgument) EXPECT_TRUE(BtnOn(c, k)) << k;
  EXPECT_FALSE(BtnOn(c, "SimulationEnd"));
  EXPECT_TRUE(c.LineNumberButtonsEnabled());
}

TEST(CommandState, PrintFooterModeLeavesLineNumberButtonsAlone) {
  CommandSet c;
  c.SetChecked("mnuEditPrintFooter", true);
  EnableEditCommands(c, false, false);
  EXPECT_TRUE(c.LineNumberButtonsEnabled());
  EXPECT_FALSE(On(c, "mnuFileNew"));
  c.SetLineNumberButtonsEnabled(false);
  EnableEditCommands(c, true, false);
  EXPECT_FALSE(c.LineNumberButtonsEnabled());
}

TEST(CommandState, RunModeKeepsClipboardCommandsOff) {
  CommandSet c;
  EnableClipboardCommands(c, true, /*runMode=*/true);
  for (const char* n : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste"}) EXPECT_FALSE(On(c, n));
  for (const char* k : {"Cut", "Copy", "Paste"}) EXPECT_FALSE(BtnOn(c, k));
  EnableClipboardCommands(c, true, false);
  for (const char* k : {"Cut", "Copy", "Paste"}) EXPECT_TRUE(BtnOn(c, k));
}

TEST(CommandState, ToolTipsFollowTheCurrentCaptions) {
  CommandSet c;
  c.SetCaption("mnuFileNew", "&Nuevo");
  c.SetCaption("mnuSimulationEnd", "&Parar");
  SetToolbarTooltips(c);
  EXPECT_EQ(c.Button("New").toolTip, "&Nuevo");
  EXPECT_EQ(StripAccessKey(c.Button("SimulationEnd").toolTip), "Parar");
  EXPECT_EQ(c.Button("Help").toolTip, "Help");      // not set from a menu
  EXPECT_EQ(c.Button("Delete").toolTip, "Delete");

  c.SetCaption("mnuEditCut", "Cu&t Line");
  EnableClipboardCommands(c, true, false);
  EXPECT_EQ(StripAccessKey(c.Button("Cut").toolTip), "Cut Line");
  EXPECT_EQ(StripAccessKey("Save && &Close"), "Save & Close");
}

TEST(CommandState, HideCellPropertyItems) {
  CommandSet c;
  c.SetVisible("mnuEditBar3", true);
  for (int i : {0, 5, 18}) c.SetVisible(IndexedName("mnuEditProperties", i), true);
  HideCellPropertyItems(c);
  for (int i = 0; i < kCellPropertyItems; ++i) EXPECT_FALSE(c.Item(IndexedName("mnuEditProperties", i)).visible);
  EXPECT_TRUE(c.Item("mnuEditBar3").visible);  // left as it was
  for (const char* n : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste"}) EXPECT_FALSE(On(c, n));
  for (const char* k : {"Cut", "Copy", "Paste"}) EXPECT_FALSE(BtnOn(c, k));
  EXPECT_TRUE(On(c, "mnuEditUndo"));
  EXPECT_TRUE(On(c, "mnuEditFind"));
}

TEST(CommandState, UndoRedoFollowHistoryAndRuns) {
  CommandSet c;
  UpdateUndoRedoCommands(c, true, false, true, false);
  EXPECT_TRUE(On(c, "mnuEditUndo"));
  EXPECT_FALSE(On(c, "mnuEditRedo"));
  EXPECT_TRUE(BtnOn(c, "Undo"));
  EXPECT_FALSE(BtnOn(c, "Redo"));
  UpdateUndoRedoCommands(c, true, true, true, true);
  EXPECT_FALSE(BtnOn(c, "Undo"));
  EXPECT_FALSE(BtnOn(c, "Redo"));
}

TEST(CommandState, ListenersSeeEveryChangeOnce) {
  CommandSet c;
  QStringList items, buttons;
  c.onItemChanged = [&](const QString& n) { items << n; };
  c.onButtonChanged = [&](const QString& k) { buttons << k; };
  c.SetEnabled("mnuFileNew", true);  // no change, no call
  c.SetEnabled("mnuFileNew", false);
  c.SetButtonPressed("Parameters", true);
  EXPECT_EQ(items, QStringList{"mnuFileNew"});
  EXPECT_EQ(buttons, QStringList{"Parameters"});
}

TEST(CommandState, LineCaptionsInEveryLanguage) {
  EXPECT_TRUE(IsLineCaption(ClipboardCommand::Cut, "Cu&t Line"));
  EXPECT_TRUE(IsLineCaption(ClipboardCommand::Cut, QString::fromUtf8("Cor&tar línea")));
  EXPECT_TRUE(IsLineCaption(ClipboardCommand::Copy, "Copiar Linha"));
  EXPECT_TRUE(IsLineCaption(ClipboardCommand::Paste, QString::fromUtf8("&Pegar Línea")));
  EXPECT_FALSE(IsLineCaption(ClipboardCommand::Cut, "Cut Line"));    // ampersand matters
  EXPECT_FALSE(IsLineCaption(ClipboardCommand::Copy, "&copy line"));  // case matters
  EXPECT_FALSE(IsLineCaption(ClipboardCommand::Paste, "Cu&t Line"));
}

TEST(CommandState, RetentiveSubMenusWriteTheirCoilModes) {
  EXPECT_EQ(RetentiveCoilMode(0, 0), 150);
  EXPECT_EQ(RetentiveCoilMode(0, 1), 149);
  EXPECT_EQ(RetentiveCoilMode(1, 0), 151);
  EXPECT_EQ(RetentiveCoilMode(1, 1), 83);
  EXPECT_EQ(RetentiveCoilMode(2, 0), 152);
  EXPECT_EQ(RetentiveCoilMode(2, 1), 82);
}

TEST(CommandState, ViewModeAndLanguageTicks) {
  CommandSet c;
  TickViewMode(c, 2);
  EXPECT_EQ(TickedViewMode(c), 2);
  EXPECT_FALSE(c.Item("mnuViewEditModeMode(0)").checked);
  TickViewMode(c, 5);
  EXPECT_EQ(TickedViewMode(c), 0);
  TickLanguageItem(c, 1800);
  EXPECT_TRUE(c.Item("mnuPolish").checked);
  EXPECT_FALSE(c.Item("mnuEnglish").checked);
  TickLanguageItem(c, 55);
  for (const char* n : {"mnuEnglish", "mnuPortugese", "mnuPolish", "mnuSpanish"}) EXPECT_FALSE(c.Item(n).checked);
}

TEST(CommandState, EveryToolbarCommandHasAMenuItem) {
  for (const auto& b : MainToolbarButtons()) {
    if (*b.menuItem) {
      EXPECT_NE(FindMenuEntry(b.menuItem), nullptr) << b.key;
    }
  }
  std::set<QString> names;
  for (const auto& e : MainMenuEntries()) {
    EXPECT_TRUE(names.insert(e.name).second) << e.name;
    if (*e.parent) {
      EXPECT_NE(FindMenuEntry(e.parent), nullptr) << e.name;
    }
  }
}

}  // namespace
}  // namespace mirvane
