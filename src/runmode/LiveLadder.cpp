/*
 * Maps run results onto the visible ladder pictures. For each visible line the program cells give
 * the element codes, which are looked up in the signal image for contacts and through the coil
 * tables in the rung states for coils. The state and the selection then choose a colour, and the
 * canvas is asked to draw only if its present background differs.
 */
#include "runmode/LiveLadder.h"

#include "runmode/SignalImage.h"

namespace mirvane {

int16_t GetElementState(const RunState& run, int code, int index) {
  bool nc = false;
  const SignalBlock* b = SignalBlockOfCode(code, &nc);
  // A number outside the block cannot pass the program check; read as off.
  if (!b || index < 0 || index >= b->count) return 0;
  // A closed contact reads its own entry from ncBase; nothing is inverted here.
  return run.Image[(nc ? b->ncBase : b->onBase) + index];
}

int16_t CoilRungState(const RunState& run, const CoilTables& coils, int function, int letter, int number) {
  const ConstCoilTableRef t = CoilTableFor(coils, function, letter);
  if (!t.entries || number < 0 || number >= t.size) return 0;
  const int16_t rung = t.entries[number];
  if (rung == kNoRung || rung < 0 || rung >= kNetworkStates) return 0;
  return run.Or3State[static_cast<size_t>(rung)];
}

CellScreenPosition GetCellScreenPosition(int cell, int topLine) {
  const int line = cell / kCellsPerLine;
  const int column = cell % kCellsPerLine;
  const int v = line - topLine;
  // Three contacts per line. The second remainder keeps the index from going negative: with 30
  // contacts, a line one above the window gives -3 + 30 = 27.
  const int contact = ((v * 3) % kScreenContacts + kScreenContacts) % kScreenContacts;
  CellScreenPosition p;
  if (column >= 9) {
    p.kind = kKindCoil;
    p.index = (v % kVisibleRows + kVisibleRows) % kVisibleRows;
    return p;
  }
  p.kind = column % 3 == 2 ? kKindLink : kKindContact;
  // Columns 0 to 8 form three groups of contact, number and link cells. Column 5 on the first
  // visible line is link 0 + 5 / 3 = 1.
  p.index = contact + column / 3;
  return p;
}

bool IsSelectedScreenCell(const LadderViewPosition& view, int kind, int index) {
  const int cell = view.SelectedCell;
  if (cell < 0 || cell > kLadderCells - 2) return false;
  const int line = cell / kCellsPerLine;
  // This test has to come before the position lookup, whose indexes wrap round: a selected line
  // scrolled out of view would otherwise match a visible picture.
  if (line < view.TopLine || line > view.TopLine + kVisibleRows - 1) return false;
  const CellScreenPosition p = GetCellScreenPosition(cell, view.TopLine);
  return p.kind == kind && p.index == index;
}

uint32_t RunCellColour(bool on, bool selected, int kind) {
  if (on) return selected ? kRunOnSelectedBack : kRunOnBack;
  if (selected) return kSelectedBack;
  return kind == kKindCoil ? kCoilBack : kContactBack;
}

void ShowCellRunState(const LadderViewPosition& view, LiveCellCanvas& canvas, int index, int16_t state, int kind) {
  if (kind != kKindContact && kind != kKindCoil) return;
  const uint32_t colour = RunCellColour(state != 0, IsSelectedScreenCell(view, kind, index), kind);
  if (canvas.Background(kind, index) == colour) return;
  if (kind == kKindContact) {
    canvas.DrawContact(index, colour);
  } else {
    canvas.DrawCoil(index, colour);
  }
}

void ShowLiveLadderStates(const ProgramData& program, const CoilTables& coils, const RunState& run,
                          const LadderViewPosition& view, bool runMode, LiveCellCanvas& canvas) {
  const int top = view.TopLine;
  for (int v = 0; v < kVisibleRows; ++v) {
    const int line = top + v;
    if (line < 0 || line >= kLadderLines) break;
    for (int c = 0; c < 3; ++c) {
      const int code = program.Cell(line, ContactElementColumn(c));
      const int number = DecodeNumber(program.Cell(line, ContactNumberColumn(c)));
      const int16_t s = GetElementState(run, code, number);
      if (runMode) ShowCellRunState(view, canvas, v * 3 + c, s, kKindContact);
    }
    const int function = program.Cell(line, kColCoilMode);
    const int letter = program.Cell(line, kColCoilElement);
    const int number = DecodeNumber(program.Cell(line, kColCoilNumber));
    const int16_t s = CoilRungState(run, coils, function, letter, number);
    if (!runMode) continue;
    // A line without a coil gets the plain coil colour even when its coil cell is selected.
    if (letter == kCellEmpty) {
      if (canvas.Background(kKindCoil, v) != kCoilBack) canvas.DrawCoil(v, kCoilBack);
    } else {
      ShowCellRunState(view, canvas, v, s, kKindCoil);
    }
  }
}

}  // namespace mirvane
