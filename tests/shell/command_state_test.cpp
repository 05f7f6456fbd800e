/*
 * Checks the enabled, visible, checked and caption state that a CommandSet keeps for menu items
 * and toolbar buttons. A test that needs a set builds its own, so nothing carries over between
 * tests; it calls a setter or one of the free functions that change the set, then reads the result
 * back through Item() and Button(). The CommandIds tests use no set: they compare the id enums
 * with the menu, toolbar and print tables in both directions. That agreement is what lets a test
 * here walk MainMenuEntries() and turn the names into ids.
 */
#include "commands/CommandState.h"
#include "support/CommandPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace mirvane {
namespace {

// Reads the enabled flag alone. Visibility and the tick are separate flags, so an item can be
// hidden and enabled at once: mnuViewZKeys starts hidden, yet EnableEditCommands below has to
// enable it.
bool On(const CommandSet& c, CommandId item) { return c.Item(item).enabled; }
bool BtnOn(const CommandSet& c, ButtonId key) { return c.Button(key).enabled; }

// Items whose enabled flag follows the second argument of EnableEditCommands. A command added to
// that function has to be added here or to kSwitchedOpposite, or the snapshot comparison below
// reports it as an unexpected change. The last three are also held off by run mode, so the list
// goes all on only with the arguments true and runMode false.
const CommandId kSwitchedWithArgument[] = {CommandId::mnuFileNew,
                                           CommandId::mnuFileOpen,
                                           CommandId::mnuFileSave,
                                           CommandId::mnuFileSaveAs,
                                           CommandId::mnuPrint,
                                           CommandId::mnuFilePrintShort,
                                           CommandId::mnuFilePrintDetail,
                                           CommandId::mnuFileSend,
                                           CommandId::mnuFileUpdateFirware,
                                           CommandId::mnuPrintComments,
                                           CommandId::mnuPrintParameters,
                                           CommandId::mnuEditPrintFooter,
                                           CommandId::mnuViewFuncSelector,
                                           CommandId::mnuViewFullScreen,
                                           CommandId::mnuViewErrors,
                                           CommandId::mnuViewToolbar,
                                           CommandId::mnuConfigModel,
                                           CommandId::mnuConfigDeviceUtilities,
                                           CommandId::mnuSimulateWithPC,
                                           CommandId::mnuSimulateWithPLC,
                                           CommandId::mnuTransferProg,
                                           CommandId::mnuTransferDeviceClock,
                                           CommandId::mnuOptionCommPort,
                                           CommandId::mnuOptionDevSim,
                                           CommandId::mnuOptionUSBDrv,
                                           CommandId::mnuEditCut,
                                           CommandId::mnuEditCopy,
                                           CommandId::mnuEditPaste};
// These move against the argument: passing false enables them and passing true disables them.
const CommandId kSwitchedOpposite[] = {CommandId::mnuViewZKeys, CommandId::mnuViewTextDisplay,
                                       CommandId::mnuSimulationEnd};
// ButtonId::SimulationEnd is left out because it moves the opposite way; the test checks it on its
// own.
const ButtonId kButtonsWithArgument[] = {ButtonId::New,
                                         ButtonId::Open,
                                         ButtonId::Save,
                                         ButtonId::Print,
                                         ButtonId::Cut,
                                         ButtonId::Copy,
                                         ButtonId::Paste,
                                         ButtonId::SimulationWithPC,
                                         ButtonId::SimulationWithPLC,
                                         ButtonId::Transfer,
                                         ButtonId::ClockTransfer};

TEST(CommandState, InitialStateFollowsTheWindowDefinition) {
  CommandSet c;
  // These three items and the SimulationEnd button start in the same state that
  // EnableEditCommands(c, true, false) gives them.
  EXPECT_FALSE(On(c, CommandId::mnuSimulationEnd));
  EXPECT_FALSE(On(c, CommandId::mnuViewTextDisplay));
  EXPECT_FALSE(On(c, CommandId::mnuViewZKeys));
  EXPECT_FALSE(BtnOn(c, ButtonId::SimulationEnd));
  EXPECT_TRUE(On(c, CommandId::mnuFileNew));
  EXPECT_TRUE(c.Item(CommandId::mnuViewErrors).checked);
  EXPECT_TRUE(c.Item(CommandId::mnuViewToolbar).checked);
  EXPECT_FALSE(c.Item(CommandId::mnuViewFuncSelector).checked);
  for (CommandId hidden :
       {CommandId::mnuFileSaveAsBitmap, CommandId::mnuFileMRU_1, CommandId::mnuFileBar5, CommandId::mnuViewProgramMode,
        CommandId::mnuViewFullScreen, CommandId::mnuViewZKeys, CommandId::mnuViewProgram, CommandId::mnuPortugese,
        CommandId::mnuPolish, CommandId::mnuEditBar3, CommandId::mnuLanguage, CommandId::mnuWhatNew,
        CommandId::mnuSpanish, CommandId::mnuOptionUSBDrvVideo})
    EXPECT_FALSE(c.Item(hidden).visible) << hidden;
  for (int i = 0; i < kCellPropertyItems; ++i) EXPECT_FALSE(c.Item(EditPropertiesItem(i)).visible);
}

TEST(CommandState, EnableEditCommandsSwitchesExactlyTheRunSensitiveCommands) {
  CommandSet c;
  // Everything else must keep its state: snapshot it first.
  std::map<CommandId, bool> before;
  // The union of both lists marks the ids that may change. An id outside it is compared with its
  // snapshot after the call.
  std::set<CommandId> switched;
  for (CommandId n : kSwitchedWithArgument) switched.insert(n);
  for (CommandId n : kSwitchedOpposite) switched.insert(n);
  for (const auto& e : MainMenuEntries()) {
    const auto id = FindCommandId(QString::fromLatin1(e.name));
    // ASSERT rather than EXPECT, because the next line dereferences the optional id.
    ASSERT_TRUE(id) << e.name;
    before[*id] = c.Item(*id).enabled;
  }

  EnableEditCommands(c, false, /*runMode=*/true);
  for (CommandId n : kSwitchedWithArgument) EXPECT_FALSE(On(c, n)) << n;
  for (CommandId n : kSwitchedOpposite) EXPECT_TRUE(On(c, n)) << n;
  for (ButtonId k : kButtonsWithArgument) EXPECT_FALSE(BtnOn(c, k)) << k;
  EXPECT_TRUE(BtnOn(c, ButtonId::SimulationEnd));
  EXPECT_FALSE(c.LineNumberButtonsEnabled());
  // The key called name is a CommandId, not text. This loop proves the "exactly" in the test's
  // name: the lists show what changed, and this shows that no other menu item did.
  for (const auto& [name, on] : before) {
    if (!switched.count(name)) {
      EXPECT_EQ(c.Item(name).enabled, on) << name;
    }
  }
  // Buttons have no snapshot, so those that must stay on are named one by one. Undo and Redo
  // belong to UpdateUndoRedoCommands, not to this call.
  for (ButtonId k :
       {ButtonId::Delete, ButtonId::Help, ButtonId::Find, ButtonId::Parameters, ButtonId::Undo, ButtonId::Redo})
    EXPECT_TRUE(BtnOn(c, k)) << k;

  // Runs on the set the first call left behind, so the listed values have to flip back. With a
  // fresh set, a call that did nothing could pass for much of this, since mnuFileNew, for one,
  // starts enabled.
  EnableEditCommands(c, true, /*runMode=*/false);
  for (CommandId n : kSwitchedWithArgument) EXPECT_TRUE(On(c, n)) << n;
  for (CommandId n : kSwitchedOpposite) EXPECT_FALSE(On(c, n)) << n;
  for (ButtonId k : kButtonsWithArgument) EXPECT_TRUE(BtnOn(c, k)) << k;
  EXPECT_FALSE(BtnOn(c, ButtonId::SimulationEnd));
  EXPECT_TRUE(c.LineNumberButtonsEnabled());
}

TEST(CommandState, PrintFooterModeLeavesLineNumberButtonsAlone) {
  CommandSet c;
  // The tick on this item is itself the mode: EnableEditCommands gets no argument for it and has
  // to find it in the set, so the tick must be there before the call.
  c.SetChecked(CommandId::mnuEditPrintFooter, true);
  EnableEditCommands(c, false, false);
  EXPECT_TRUE(c.LineNumberButtonsEnabled());
  EXPECT_FALSE(On(c, CommandId::mnuFileNew));
  // The second half needs the opposite start value. After the first call alone, code that simply
  // turned the buttons on would pass; starting from false and asking for true shows that the flag
  // is not written at all.
  c.SetLineNumberButtonsEnabled(false);
  EnableEditCommands(c, true, false);
  EXPECT_FALSE(c.LineNumberButtonsEnabled());
}

TEST(CommandState, RunModeKeepsClipboardCommandsOff) {
  CommandSet c;
  // Run mode outranks the request: true is asked for, and the three commands still end up off. The
  // same request with runMode false turns the buttons on.
  EnableClipboardCommands(c, true, /*runMode=*/true);
  for (CommandId n : {CommandId::mnuEditCut, CommandId::mnuEditCopy, CommandId::mnuEditPaste}) EXPECT_FALSE(On(c, n));
  for (ButtonId k : {ButtonId::Cut, ButtonId::Copy, ButtonId::Paste}) EXPECT_FALSE(BtnOn(c, k));
  EnableClipboardCommands(c, true, false);
  for (ButtonId k : {ButtonId::Cut, ButtonId::Copy, ButtonId::Paste}) EXPECT_TRUE(BtnOn(c, k));
}

TEST(CommandState, ToolTipsFollowTheCurrentCaptions) {
  CommandSet c;
  c.SetCaption(CommandId::mnuFileNew, "&Nuevo");
  c.SetCaption(CommandId::mnuSimulationEnd, "&Parar");
  SetToolbarTooltips(c);
  // The tooltip keeps the caption's access-key ampersand, so "&Nuevo" arrives unchanged. Whoever
  // needs the plain text passes it through StripAccessKey, which turns "&Parar" into "Parar".
  EXPECT_EQ(c.Button(ButtonId::New).toolTip, "&Nuevo");
  EXPECT_EQ(StripAccessKey(c.Button(ButtonId::SimulationEnd).toolTip), "Parar");
  EXPECT_EQ(c.Button(ButtonId::Help).toolTip, "Help");  // not set from a menu
  EXPECT_EQ(c.Button(ButtonId::Delete).toolTip, "Delete");

  // No second SetToolbarTooltips call follows this change, yet after EnableClipboardCommands the
  // Cut tooltip must already carry the new caption.
  c.SetCaption(CommandId::mnuEditCut, "Cu&t Line");
  EnableClipboardCommands(c, true, false);
  EXPECT_EQ(StripAccessKey(c.Button(ButtonId::Cut).toolTip), "Cut Line");
  // A doubled ampersand stands for a literal one and shrinks to "&", while the single one before
  // "Close" is dropped.
  EXPECT_EQ(StripAccessKey("Save && &Close"), "Save & Close");
}

TEST(CommandState, HideCellPropertyItems) {
  CommandSet c;
  // The separator and the property items start hidden. Showing the separator and a few items first
  // gives the call something to hide, and makes a wrongly hidden separator visible to the test.
  c.SetVisible(CommandId::mnuEditBar3, true);
  for (int i : {0, 5, 18}) c.SetVisible(EditPropertiesItem(i), true);
  HideCellPropertyItems(c);
  for (int i = 0; i < kCellPropertyItems; ++i) EXPECT_FALSE(c.Item(EditPropertiesItem(i)).visible);
  EXPECT_TRUE(c.Item(CommandId::mnuEditBar3).visible);  // left as it was
  // Hiding the items also switches the clipboard commands off, in the menu and on the toolbar.
  // Undo and Find stay enabled.
  for (CommandId n : {CommandId::mnuEditCut, CommandId::mnuEditCopy, CommandId::mnuEditPaste}) EXPECT_FALSE(On(c, n));
  for (ButtonId k : {ButtonId::Cut, ButtonId::Copy, ButtonId::Paste}) EXPECT_FALSE(BtnOn(c, k));
  EXPECT_TRUE(On(c, CommandId::mnuEditUndo));
  EXPECT_TRUE(On(c, CommandId::mnuEditFind));
}

TEST(CommandState, UndoRedoFollowHistoryAndRuns) {
  CommandSet c;
  UpdateUndoRedoCommands(c, true, false, true, false);
  EXPECT_TRUE(On(c, CommandId::mnuEditUndo));
  EXPECT_FALSE(On(c, CommandId::mnuEditRedo));
  EXPECT_TRUE(BtnOn(c, ButtonId::Undo));
  EXPECT_FALSE(BtnOn(c, ButtonId::Redo));
  // With all four flags true both buttons must be off, although the first call had Undo on.
  UpdateUndoRedoCommands(c, true, true, true, true);
  EXPECT_FALSE(BtnOn(c, ButtonId::Undo));
  EXPECT_FALSE(BtnOn(c, ButtonId::Redo));
}

TEST(CommandState, ListenersSeeEveryChangeOnce) {
  CommandSet c;
  std::vector<CommandId> items;
  std::vector<ButtonId> buttons;
  // The listeners are attached after construction and capture the local vectors by reference, so
  // they record only the calls made below.
  c.onItemChanged = [&](CommandId n) { items.push_back(n); };
  c.onButtonChanged = [&](ButtonId k) { buttons.push_back(k); };
  c.SetEnabled(CommandId::mnuFileNew, true);  // no change, no call
  c.SetEnabled(CommandId::mnuFileNew, false);
  c.SetButtonPressed(ButtonId::Parameters, true);
  // Comparing whole vectors catches a repeated notification as well as a missing one.
  EXPECT_EQ(items, std::vector<CommandId>{CommandId::mnuFileNew});
  EXPECT_EQ(buttons, std::vector<ButtonId>{ButtonId::Parameters});
}

TEST(CommandState, LineCaptionsInEveryLanguage) {
  EXPECT_TRUE(IsLineCaption(ClipboardCommand::Cut, "Cu&t Line"));
  EXPECT_TRUE(IsLineCaption(ClipboardCommand::Cut, QString::fromUtf8("Cor&tar línea")));
  EXPECT_TRUE(IsLineCaption(ClipboardCommand::Copy, "Copiar Linha"));
  EXPECT_TRUE(IsLineCaption(ClipboardCommand::Paste, QString::fromUtf8("&Pegar Línea")));
  EXPECT_FALSE(IsLineCaption(ClipboardCommand::Cut, "Cut Line"));    // ampersand matters
  EXPECT_FALSE(IsLineCaption(ClipboardCommand::Copy, "&copy line"));  // case matters
  // The caption is matched per command: this text is a line caption for Cut, as the first check
  // shows, but not for Paste.
  EXPECT_FALSE(IsLineCaption(ClipboardCommand::Paste, "Cu&t Line"));
}

TEST(CommandState, RetentiveSubMenusWriteTheirCoilModes) {
  // The values are spelled out because they follow no simple formula: the second argument takes
  // 150 to 149 in the first pair, but 151 to 83 in the second.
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
  EXPECT_FALSE(c.Item(CommandId::mnuViewEditModeMode_0).checked);
  // The view mode items run from 0 to 2, so 5 matches none. The earlier tick on 2 must not
  // survive, and TickedViewMode answers 0.
  TickViewMode(c, 5);
  EXPECT_EQ(TickedViewMode(c), 0);
  TickLanguageItem(c, 1800);
  EXPECT_TRUE(c.Item(CommandId::mnuPolish).checked);
  EXPECT_FALSE(c.Item(CommandId::mnuEnglish).checked);
  // No language item belongs to 55. The Polish tick set just before has to go too, so an unknown
  // offset leaves all four items unticked.
  TickLanguageItem(c, 55);
  for (CommandId n : {CommandId::mnuEnglish, CommandId::mnuPortugese, CommandId::mnuPolish, CommandId::mnuSpanish})
    EXPECT_FALSE(c.Item(n).checked);
}

TEST(CommandState, EveryToolbarCommandHasAMenuItem) {
  for (const auto& b : MainToolbarButtons()) {
    // Looks at the first character: an empty name marks a button with no menu item. The pointer
    // itself must not be null. The parent check below works the same way.
    if (*b.menuItem) {
      EXPECT_NE(FindMenuEntry(b.menuItem), nullptr) << b.key;
    }
  }
  std::set<QString> names;
  for (const auto& e : MainMenuEntries()) {
    // insert() reports false in second when the name is already there, so a duplicate entry fails
    // here.
    EXPECT_TRUE(names.insert(e.name).second) << e.name;
    if (*e.parent) {
      EXPECT_NE(FindMenuEntry(e.parent), nullptr) << e.name;
    }
  }
}

// The id table and the menu tree name the same entries, both ways, so a typed
// command always reaches its widget and every widget can be named in code.
TEST(CommandIds, AgreeWithTheMenuTreeAndTheToolbar) {
  // The cast relies on the ids being numbered from 0 without gaps up to kCommandIdCount.
  for (int i = 0; i < kCommandIdCount; ++i) {
    const auto id = static_cast<CommandId>(i);
    EXPECT_NE(FindMenuEntry(CommandName(id)), nullptr) << id;
    // The round trip fails if two ids share a name, since the lookup can return only one of them.
    EXPECT_EQ(FindCommandId(CommandName(id)), id) << id;
  }
  for (const auto& e : MainMenuEntries()) {
    const auto id = FindCommandId(QString::fromLatin1(e.name));
    ASSERT_TRUE(id) << e.name;
    EXPECT_EQ(CommandName(*id), QString::fromLatin1(e.name));
  }
  EXPECT_EQ(static_cast<std::size_t>(kCommandIdCount), MainMenuEntries().size());

  for (int i = 0; i < kButtonIdCount; ++i) {
    const auto id = static_cast<ButtonId>(i);
    EXPECT_NE(FindToolbarButton(ButtonName(id)), nullptr) << id;
    EXPECT_EQ(FindButtonId(ButtonName(id)), id) << id;
  }
  for (const auto& b : MainToolbarButtons()) {
    EXPECT_TRUE(FindButtonId(QString::fromLatin1(b.key))) << b.key;
    if (*b.menuItem) {
      EXPECT_TRUE(FindCommandId(QString::fromLatin1(b.menuItem))) << b.key;
    }
  }
  EXPECT_EQ(static_cast<std::size_t>(kButtonIdCount), MainToolbarButtons().size());

  QStringList entries, ids;
  for (const auto& e : PrintDropDownEntries()) entries << QString::fromLatin1(e.key);
  for (int i = 0; i < kPrintEntryIdCount; ++i) ids << PrintEntryName(static_cast<PrintEntryId>(i));
  // Compared as ordered lists, so a PrintEntryId's value must equal its entry's position in the
  // drop-down table.
  EXPECT_EQ(ids, entries);
  for (const QString& key : entries) EXPECT_TRUE(FindPrintEntryId(key)) << key.toStdString();
}

TEST(CommandIds, IndexedFamiliesAndUnknownNames) {
  for (int i = 0; i < kCellPropertyItems; ++i)
    EXPECT_EQ(CommandName(EditPropertiesItem(i)), IndexedName("mnuEditProperties", i));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CommandName(ViewEditModeItem(i)), IndexedName("mnuViewEditModeMode", i));
  // The order here is the meaning of RetentiveItem's first argument: 0, 1 and 2 pick these names
  // in turn.
  const char* retentive[3] = {"mnuEditLevRetNonRet", "mnuEditSetRetNonRet", "mnuEditResetRetNonRet"};
  for (int m = 0; m < 3; ++m)
    for (int i = 0; i < 2; ++i) EXPECT_EQ(CommandName(RetentiveItem(m, i)), IndexedName(retentive[m], i));
  // A name from data that is not a command gives no id, never a stand-in.
  for (const char* unknown : {"mnuFileNw", "", "mnuEditProperties(19)", "mnuEditProperties", "New"})
    EXPECT_FALSE(FindCommandId(QString::fromLatin1(unknown))) << unknown;
  // Menu and button names are separate sets: "mnuFileNew" finds no button, just as "New" finds no
  // command above.
  for (const char* unknown : {"Nwe", "", "mnuFileNew", "PrintMenu"})
    EXPECT_FALSE(FindButtonId(QString::fromLatin1(unknown))) << unknown;
  // The lookup takes keys, not a text with an access-key ampersand.
  EXPECT_FALSE(FindPrintEntryId(QStringLiteral("Program In &Short")));
}

}  // namespace
}  // namespace mirvane
