#pragma once
// The editor's own drawings, which the block and soft-text windows show too:
// the toolbox class buttons, the base unit and expansion module pictures, the
// used check mark and the note sign. Drawn in code so they scale with the
// screen; each is drawn once and handed out again after that.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace mirvane {

// Toolbar images by key: "Inputs", "Relay Outputs", "Timers", "Counters",
// "Real Time Clock", "Z Keys", "Auxilary Relays", "Compare Counters", "Hide",
// "Show", "Analog Functions", "Text", "Hour Meter".
QIcon ToolboxButtonIcon(const QString& imageKey);
// The name a class button's picture is shipped under at its plain size (see
// ShippedPictures.h), and the picture drawn afresh at that size.
QString ShippedToolboxButtonName(const QString& imageKey);
QImage DrawToolboxButtonPicture(const QString& imageKey);

// Module 0 the base unit, 1..3 Ext A, B, C; `side` pixels square.
QPixmap ModulePicture(int module, int side);

QPixmap CheckMarkPicture(int width, int height);
QPixmap NotePicture(int side);

}  // namespace mirvane
