#pragma once
// A window opened over a dialog (a message, the communication error dialog, a
// child dialog) gives the keyboard back to the dialog when it closes. A window
// manager usually does that; without one no window of the program would have
// the keyboard afterwards, and keys such as Esc would reach nothing.

class QWidget;

namespace mirvane {

// From now on, for as long as `dialog` lives.
void ReturnKeyboardAfterChildWindows(QWidget* dialog);

}  // namespace mirvane
