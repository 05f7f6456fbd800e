#pragma once
// F1 opens the help topic of the window (or control) that has the focus.

#include <QObject>

class QWidget;

namespace mirvane {

// The help context id of a window or control; 0 clears it.
void SetHelpContextId(QWidget* w, int contextId);
// The id of `w` or of the nearest parent that has one; 0 when none has.
int HelpContextIdOf(const QWidget* w);

// Application-wide F1 handling through AppHelp() for dialogs and other top-level
// windows; a main window handles its own F1. Install once on the application.
class HelpKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace mirvane
