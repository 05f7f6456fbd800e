#pragma once
// The clipboard text of cut, copy and paste of a ladder line or a single
// element: one line of " OrlixCutCopyPaste: Line: Number of Elements: n,
// c1+0: v, c1+1: v ..." and its reader. The text may come from any program,
// so paste checks every cell it would write before writing any of them.

#include "editor/LineComments.h"
#include "model/ProgramData.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace mirvane {

// The private clipboard type the text is stored under (and the only one paste reads).
inline const QString kClipboardTextMime = QStringLiteral("application/x-mirvane-ladder");

enum class ClipboardForm { Line, Element };

// No text we write comes near this: a line with the longest comment the
// editor keeps is under 1,000 characters. A longer entry is refused before
// it is read.
inline constexpr qsizetype kMaxClipboardTextLength = 64 * 1024;

// The text of line `line` (cells line x 12 .. +11, comment when not empty).
// With `cut` the cells become 128 and the comment empty afterwards; no block
// is cleaned up and nothing is redrawn.
QString CopyLineToText(ProgramData& p, int line, bool cut);

// The text of the element at `selectedCell` (a contact's code cell or a coil's
// letter cell); `selectedCellKind` 0 contact, 2 coil. With `cut` the element's
// cells (and a coil's mode cell) become 128; the links keep their arms.
QString CopyElementToText(ProgramData& p, int selectedCell, int selectedCellKind, bool cut);

// What a clipboard text holds for one form, read but not yet written.
struct ClipboardFields {
  int count = 0;
  std::array<int, 12> numbers{};  // fields 0..11; 0 when the count does not reach them
  QString comment;                // the last text field (count >= 13)
};

enum class ClipboardReadStatus {
  Read,        // fields read
  NotOurs,     // no marker, no count or a missing key: ignored silently
  Failure,     // a malformed field: the caller reports `failure`
};

struct ClipboardReadResult {
  ClipboardReadStatus status = ClipboardReadStatus::NotOurs;
  ClipboardFields fields;
  QString failure;  // description for ClipboardReadStatus::Failure
};

// Reads the numbers 0..11 and, in the line form, the comment; fields a paste
// does not use are skipped. A text over kMaxClipboardTextLength is NotOurs.
ClipboardReadResult ReadClipboardText(const QString& text, ClipboardForm form);

// The numeric reading of a field: leading blanks skipped, the longest number
// prefix (sign, digits, decimal point, exponent), rounded half to even; a text
// without digits is 0. nullopt when the value is outside -32768..32767.
std::optional<int> ClipboardNumber(const QString& field);

// Validity of cell values by grid column. A code cell and its number cell are
// judged together, as are a coil's mode, letter and number.
bool IsValidContactCells(int code, int number);
bool IsValidLinkCell(int value);
bool IsValidCoilCells(int mode, int letter, int number);

// What a paste would write into the grid.
struct PastePlan {
  bool writes = false;           // something is written (then an undo step is taken)
  bool redraw = false;           // the ladder is redrawn afterwards (also for a count of 0)
  std::array<int, 12> cells{};   // the line's cells after the paste (line form)
  int firstCell = 0;             // grid index of cells[0]
  int cellCount = 0;             // cells written from firstCell on
  bool setsComment = false;
  QString comment;               // cut to kLineCommentMaxLength
  int commentLine = 0;
};

enum class PasteStatus {
  Planned,    // the plan may be applied
  Ignored,    // not our text, or an element text of the other kind
  Failure,    // malformed text: report `failure`
  Invalid,    // some cell value does not fit its column: nothing is written
};

struct PasteCheck {
  PasteStatus status = PasteStatus::Ignored;
  PastePlan plan;
  QString failure;
};

// Line form: the text's cells and comment for line `line`.
PasteCheck PlanLinePaste(const ProgramData& p, int line, const QString& text);
// Element form: the text's element for the element at `selectedCell` of kind
// `selectedCellKind` (0 contact, 2 coil).
PasteCheck PlanElementPaste(const ProgramData& p, int selectedCell, int selectedCellKind, const QString& text);

// Writes a plan (the caller took the undo step first).
void ApplyPastePlan(ProgramData& p, const PastePlan& plan);

// What a paste needs of the windows.
class PasteHooks {
 public:
  virtual ~PasteHooks() = default;
  virtual void RecordUndoStep() {}
  virtual void RefreshLadderScreen(bool check) { (void)check; }
  // The half second the ladder rests after a paste, events held back.
  virtual void PauseAfterPaste() {}
};

class Prompts;

// PasteFromText: reads `text` in the line form (element false; into line
// `line`) or the element form (element true; into the element at
// `selectedCell`). The undo step is taken only when a valid text is about to
// be written; a malformed text is reported, a text with a cell that fits no
// column is dropped, and neither changes anything. True when written.
bool PasteFromText(ProgramData& p, int line, int selectedCell, int selectedCellKind, const QString& text,
                   bool element, PasteHooks& hooks, Prompts& prompts);

// The bytes of the clipboard entry and back: in the active code page, as
// program files are. An entry over kMaxClipboardTextLength bytes reads as an
// empty text.
QByteArray ClipboardBytes(const QString& text);
QString ClipboardTextOfBytes(const QByteArray& bytes);

}  // namespace mirvane
