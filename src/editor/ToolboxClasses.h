#pragma once
// What the function toolbox knows of the element classes: the class table, the
// rows of a class, module and relay page, the used marks, the pick and where a
// typed comment goes. The toolbox window shows what these return.

#include "editor/EditorState.h"
#include "model/ProgramData.h"

#include <QString>

#include <array>
#include <optional>

namespace mirvane {

constexpr int kToolboxRows = 16;
constexpr int kToolboxNoClass = 6;  // no toolbar button selects it
constexpr int kToolboxClassCount = 12;
constexpr int kRelayPages = 4;

struct ToolboxClassInfo {
  const char* key;       // toolbar button key ("" for class 6)
  int rows;              // rows filled (per page for the relays)
  int elements;          // elements of the class (64 for the relays)
  int helpContext;
  int noteId;            // string id of the note, 0 for none
};

// Indexed by class 0..11.
const ToolboxClassInfo& ToolboxClass(int cls);

// The class of a toolbar key, nullopt for any other key.
std::optional<int> ToolboxClassOfKey(const QString& key);

// The three-digit code of a class and module ("073"), empty outside 0..11.
QString PickedCodeTextFor(int cls, int module);

// The element kind of a class and module (the comment array it shows); nullopt for class 6.
std::optional<ElementKind> ToolboxElementKind(int cls, int module);

// One filled row.
struct ToolboxRow {
  bool visible = false;  // label shown, comment box enabled
  QString label;         // "T-5"; the time switches carry character 216
  QString comment;
  bool used = false;     // check mark
};

// What the list shows for the class, module and relay page in the state.
struct ToolboxList {
  QString pickedCodeText;
  bool pageBarVisible = false;
  bool modulePanelVisible = false;
  std::array<ToolboxRow, kToolboxRows> rows{};
};

// The caption of a row: the class letter, "-" and the number.
QString ToolboxRowLabel(const QString& pickedCodeText, int row, int page);

// ShowElementNumberPicker: the rows of the class shown. Sets PickedCodeText
// (kept as it was for a class outside 0..11). `page` counts for the relays only.
ToolboxList ShowElementNumberPicker(EditorState& s, const ProgramData& p, int page);

// MarkUsedNumbersInToolbox: row r is marked when its element stands as a
// contact (either form) or a coil anywhere in the ladder.
std::array<bool, kToolboxRows> MarkUsedNumbersInToolbox(const EditorState& s, const ProgramData& p,
                                                         bool pageBarVisible, int page);

// SelectElementClass: the class is switched and the pick dropped (class 6: nothing).
// True when the class changed, i.e. the rows are to be filled again.
bool SelectElementClass(EditorState& s, int cls);

// p3_common: picks a row whose label is shown. SelectedCellKind becomes "none".
// Returns the formerly picked row (to repaint white), or -1.
int PickToolboxRow(EditorState& s, int row, bool rowVisible, bool pageBarVisible, int page);

// Where a comment typed into row `row` goes; nullopt: nowhere.
struct CommentSlot {
  ElementKind kind;
  int index;
};
std::optional<CommentSlot> ToolboxCommentSlot(int cls, int module, int page, int row);

// Comment boxes refuse these characters.
bool ToolboxCommentCharAllowed(QChar ch);

}  // namespace mirvane
