#pragma once
// Typed names of the main window's commands. Every menu-tree entry, toolbar
// button and Print drop-down entry has an id, so a misspelt command does not
// compile. The lists below are the one table from id to the object name the
// menu tree, the captions and the settings use.

#include <QString>

#include <optional>

namespace mirvane {

// Every entry of the menu tree (menus, items and separators), in tree order.
// X(name) is the entry `name`; XI(base, i) the indexed entry "base(i)".
#define MIRVANE_MENU_ENTRY_IDS(X, XI) \
  X(mnuFile)                          \
  X(mnuFileNew)                       \
  X(mnuFileOpen)                      \
  X(mnuFileBar0)                      \
  X(mnuFileSave)                      \
  X(mnuFileSaveAs)                    \
  X(mnuFileSaveAsBitmap)              \
  X(mnuFileBar1)                      \
  X(mnuEditPrintFooter)               \
  X(mnuPrint)                         \
  X(mnuFilePrintShort)                \
  X(mnuFilePrintDetail)               \
  X(mnuPrintParameters)               \
  X(mnuPrintComments)                 \
  X(mnuFileBar3)                      \
  X(mnuFileSend)                      \
  X(mnuFileBar4)                      \
  XI(mnuFileMRU, 1)                   \
  XI(mnuFileMRU, 2)                   \
  XI(mnuFileMRU, 3)                   \
  X(mnuFileBar5)                      \
  X(mnuFileUpdateFirware)             \
  X(mnuFileBar6)                      \
  X(mnuFileExit)                      \
  X(mnuEdit)                          \
  X(mnuEditCut)                       \
  X(mnuEditCopy)                      \
  X(mnuEditPaste)                     \
  X(mnuEditBar0)                      \
  X(mnuEditUndo)                      \
  X(mnuEditRedo)                      \
  X(mnuEditBar2)                      \
  X(mnuEditFind)                      \
  X(mnuEditBar3)                      \
  XI(mnuEditProperties, 0)            \
  XI(mnuEditProperties, 1)            \
  XI(mnuEditProperties, 2)            \
  XI(mnuEditProperties, 3)            \
  XI(mnuEditProperties, 4)            \
  XI(mnuEditProperties, 5)            \
  XI(mnuEditProperties, 6)            \
  XI(mnuEditProperties, 7)            \
  XI(mnuEditProperties, 8)            \
  XI(mnuEditProperties, 9)            \
  XI(mnuEditProperties, 10)           \
  XI(mnuEditProperties, 11)           \
  XI(mnuEditProperties, 12)           \
  XI(mnuEditProperties, 13)           \
  XI(mnuEditProperties, 14)           \
  XI(mnuEditProperties, 15)           \
  XI(mnuEditProperties, 16)           \
  XI(mnuEditProperties, 17)           \
  XI(mnuEditProperties, 18)           \
  XI(mnuEditLevRetNonRet, 0)          \
  XI(mnuEditLevRetNonRet, 1)          \
  XI(mnuEditSetRetNonRet, 0)          \
  XI(mnuEditSetRetNonRet, 1)          \
  XI(mnuEditResetRetNonRet, 0)        \
  XI(mnuEditResetRetNonRet, 1)        \
  X(mnuView)                          \
  X(mnuViewProgramMode)               \
  X(mnuViewFullScreen)                \
  X(mnuViewBar0)                      \
  X(mnuViewErrors)                    \
  X(mnuViewFuncSelector)              \
  X(mnuViewBar1)                      \
  X(mnuViewZKeys)                     \
  X(mnuViewTextDisplay)               \
  X(mnuViewBar3)                      \
  X(mnuViewRefresh)                   \
  XI(mnuViewEditModeMode, 0)          \
  XI(mnuViewEditModeMode, 1)          \
  XI(mnuViewEditModeMode, 2)          \
  X(mnuViewBar4)                      \
  X(mnuViewProgram)                   \
  X(mnuViewParameters)                \
  X(mnuViewComments)                  \
  X(mnuViewBar5)                      \
  X(mnuViewToolbar)                   \
  X(mnuConfig)                        \
  X(mnuConfigModel)                   \
  X(mnuConfigDeviceUtilities)         \
  X(mnuSimulation)                    \
  X(mnuSimulateWithPLC)               \
  X(mnuSimulateWithPC)                \
  X(mnuSimulationEnd)                 \
  X(mnuTransfer)                      \
  X(mnuTransferProg)                  \
  X(mnuTransferDeviceClock)           \
  X(mnuOptionS)                       \
  X(mnuOptionCommPort)                \
  X(mnuOptionUSBDrv)                  \
  X(mnuOptionSp1)                     \
  X(mnuOptionDevSim)                  \
  X(mnuLanguage)                      \
  X(mnuEnglish)                       \
  X(mnuPortugese)                     \
  X(mnuPolish)                        \
  X(mnuSpanish)                       \
  X(mnuAnalog)                        \
  X(mnuAnalogScalingConfig)           \
  X(mnuWhatNew)                       \
  X(mnuHelp)                          \
  X(mnuHelpContents)                  \
  X(mnuHelpBar1)                      \
  X(mnuHelpAbout)                     \
  X(mnuHelpBar0)                      \
  X(mnuOptionUSBDrvVideo)

// Every toolbar button by its dispatch key, in toolbar order.
#define MIRVANE_TOOLBAR_BUTTON_IDS(X) \
  X(New)                              \
  X(Open)                             \
  X(Save)                             \
  X(Print)                            \
  X(Cut)                              \
  X(Copy)                             \
  X(Paste)                            \
  X(Delete)                           \
  X(Undo)                             \
  X(Redo)                             \
  X(Find)                             \
  X(SimulationWithPC)                 \
  X(SimulationWithPLC)                \
  X(SimulationEnd)                    \
  X(Parameters)                       \
  X(Transfer)                         \
  X(ClockTransfer)                    \
  X(Help)

#define MIRVANE_ID_PLAIN(name) name,
#define MIRVANE_ID_INDEXED(base, i) base##_##i,
enum class CommandId : int { MIRVANE_MENU_ENTRY_IDS(MIRVANE_ID_PLAIN, MIRVANE_ID_INDEXED) };
enum class ButtonId : int { MIRVANE_TOOLBAR_BUTTON_IDS(MIRVANE_ID_PLAIN) };
#undef MIRVANE_ID_PLAIN
#undef MIRVANE_ID_INDEXED

// The entries of the toolbar's Print drop-down.
enum class PrintEntryId : int { ProgramInShort, ProgramInDetail, Parameters, Comments };

inline constexpr int kCommandIdCount = static_cast<int>(CommandId::mnuOptionUSBDrvVideo) + 1;
inline constexpr int kButtonIdCount = static_cast<int>(ButtonId::Help) + 1;
inline constexpr int kPrintEntryIdCount = static_cast<int>(PrintEntryId::Comments) + 1;

// The object names: "mnuFileNew", "mnuEditProperties(3)", "SimulationEnd", "Program In Short".
QString CommandName(CommandId id);
QString ButtonName(ButtonId id);
QString PrintEntryName(PrintEntryId id);

// The explicit look-ups for names that come from data at run time (the menu
// tree, a widget's object name): no value for a name that is not in the table.
std::optional<CommandId> FindCommandId(const QString& name);
std::optional<ButtonId> FindButtonId(const QString& key);
std::optional<PrintEntryId> FindPrintEntryId(const QString& key);

// The indexed families. An index outside the family is a programming error:
// it asserts, and in a release build gives the family's first member.
CommandId EditPropertiesItem(int index);  // mnuEditProperties(0..18)
CommandId ViewEditModeItem(int index);    // mnuViewEditModeMode(0..2)
// The retentive / non-retentive sub-menus of an M coil: `menu` 0 level change,
// 1 set, 2 reset; `index` 0 retentive, 1 non retentive.
CommandId RetentiveItem(int menu, int index);

}  // namespace mirvane
