#pragma once
// Soft text messages in the editor's cell form: the item codes the
// embedded-data dialog hands the editor, and the conversion of the cells into
// the stored bytes of a message.

#include "model/ProgramData.h"
#include "model/SoftTextLayout.h"

#include <QString>

#include <array>
#include <cstdint>

namespace mirvane {

// The 36 cells of the editor window, each a text of zero or one character.
using SoftTextCells = std::array<QString, kSoftTextBytes>;

// The item code string with which the embedded-data dialog hands a new item to
// the editor: one character per cell from the marker. `number` is 1-based (the
// channel 1..8 for analog); `parameter` is the item's parameter digit, or for
// a date/time item its selector (0 date, 1 time).
QString EmbeddedItemCode(uint8_t type, int number, int parameter);

// Converts the editor's cells into message `message` of the soft text table.
// Empty cells become " " in `cells`, as the editor shows them. Sets
// ProgramModified when `messageChanged`. An item that would run past the last
// cell (which the editor never produces) ends the conversion there: the cells
// before the item are stored, the item's cells and all after it keep their old
// bytes, ProgramModified is left alone, and the result is false.
bool StoreSoftTextMessage(SoftTextCells& cells, ProgramData& p, int message, bool messageChanged);

}  // namespace mirvane
