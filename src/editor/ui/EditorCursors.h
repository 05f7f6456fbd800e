#pragma once
// The mouse cursors of the ladder cells and comment labels, drawn in code.

#include "editor/CellEditing.h"

#include <QCursor>

namespace mirvane {

// The cursor of a ladder cell or comment label ("Properties" also serves the
// toolbox's element names). Each is drawn once, on its first use.
QCursor EditorCursor(CellCursor cursor);

}  // namespace mirvane
