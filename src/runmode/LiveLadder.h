#pragma once
// The live colouring of the ladder during a run: the contact cells of the ten
// visible lines show their element's state, the coil cells the state of the
// rung that drives them. A cell is drawn only when its colour changes, so an
// unchanged ladder costs no drawing.

#include "model/CoilTables.h"
#include "model/LadderScreen.h"
#include "model/ProgramData.h"
#include "runmode/RunState.h"

#include <cstdint>

namespace mirvane {

// Run colours (0x00BBGGRR); the off colours are the editor's own.
constexpr uint32_t kRunOnBack = 0x80C0FF;
constexpr uint32_t kRunOnSelectedBack = 0xFFC0C0;

// Where the ladder window stands: its first visible line and the grid index
// of the selected cell (outside the grid: none).
struct LadderViewPosition {
  int TopLine = 0;
  int SelectedCell = 0;
};

// The live state of an element as a contact reads it: the signal image entry
// of its open or closed code, 0 for anything that is not an element.
int16_t GetElementState(const RunState& run, int code, int index);

// The state of the rung that drives the coil of `function` and element
// `letter` with zero-based number `number`; 0 when no rung drives it.
int16_t CoilRungState(const RunState& run, const CoilTables& coils, int function, int letter, int number);

struct CellScreenPosition {
  int kind = kKindContact;  // kKindContact, kKindLink or kKindCoil
  int index = 0;            // picture index: contacts and links 0..29, coils 0..9
};
CellScreenPosition GetCellScreenPosition(int cell, int topLine);

// True when the selected cell is on screen and is this picture.
bool IsSelectedScreenCell(const LadderViewPosition& view, int kind, int index);

// The background a run gives a contact (kind 0) or coil (kind 2) picture.
uint32_t RunCellColour(bool on, bool selected, int kind);

// The visible cell pictures as the live display sees them.
class LiveCellCanvas {
 public:
  virtual ~LiveCellCanvas() = default;
  virtual uint32_t Background(int kind, int index) const = 0;
  virtual void DrawContact(int index, uint32_t back) = 0;
  virtual void DrawCoil(int index, uint32_t back) = 0;
};

// Gives one contact or coil picture the colour of its state (link cells and
// other kinds: nothing); draws only when the colour differs.
void ShowCellRunState(const LadderViewPosition& view, LiveCellCanvas& canvas, int index, int16_t state, int kind);

// Colours the ten visible lines. `runMode` false (a stop processed before
// this pass) leaves every picture as it is.
void ShowLiveLadderStates(const ProgramData& program, const CoilTables& coils, const RunState& run,
                          const LadderViewPosition& view, bool runMode, LiveCellCanvas& canvas);

}  // namespace mirvane
