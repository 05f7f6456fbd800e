#pragma once
// The editor's own drawings: the toolbox class buttons, the base unit and
// expansion module pictures, the used check mark, the note sign and the mouse
// cursors of the ladder cells. Drawn in code so they scale with the screen.

#include "editor/CellEditing.h"

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace mirvane {

// Toolbar images by key: "Inputs", "Relay Outputs", "Timers", "Counters",
// "Real Time Clock", "Z Keys", "Auxilary Relays", "Compare Counters", "Hide",
// "Show", "Analog Functions", "Text", "Hour Meter".
QIcon ToolboxButtonIcon(const QString& imageKey);

// Module 0 the base unit, 1..3 Ext A, B, C; `side` pixels square.
QPixmap ModulePicture(int module, int side);

QPixmap CheckMarkPicture(int width, int height);
QPixmap NotePicture(int side);

// The cursor of a ladder cell or comment label ("Properties" also serves the
// toolbox's element names).
QCursor EditorCursor(CellCursor cursor);

}  // namespace mirvane
